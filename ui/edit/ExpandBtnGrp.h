#pragma once
// The exclusive group of the edit menu's panel buttons: when one button opens or closes its panel,
// the others forget that they were ready to open theirs, so each needs its own first click again.
#include <QButtonGroup>

class ImgExpandBtn;

class ExpandBtnGrp : public QButtonGroup {
    Q_OBJECT
public:
    explicit ExpandBtnGrp(QObject* parent = nullptr);

    void addButton(ImgExpandBtn* button);

public slots:
    void onReady(bool ready);
};
