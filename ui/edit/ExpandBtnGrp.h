#pragma once
// The exclusive group of the edit menu's panel buttons. While a panel is open every button is ready,
// so one click on another button moves the open panel there; once it is closed the others stop
// being ready, so their first click only selects their mode again.
#include <QButtonGroup>

class ImgExpandBtn;

class ExpandBtnGrp : public QButtonGroup {
    Q_OBJECT
public:
    explicit ExpandBtnGrp(QObject* parent = nullptr);

    // Ready exactly when it is checked.
    void addButton(ImgExpandBtn* button);

private slots:
    // Gives every other button of the group the sender's ready state.
    void onReady(bool ready);
};
