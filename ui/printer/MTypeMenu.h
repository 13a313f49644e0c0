#pragma once
// The Print menu's choice of the machine type. For now an empty sub-menu under its title; the
// machines of the catalogue come with its entries.
#include <QMenu>

class MTypeMenu : public QMenu {
    Q_OBJECT
public:
    explicit MTypeMenu(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
};
