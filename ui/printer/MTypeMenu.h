#pragma once
// The Print menu's choice of the machine type: one checkable entry per machine of the catalogue,
// following the current machine, and disabled while a printer is connected (the printer decides).
#include <QActionGroup>
#include <QMenu>

class MTypeMenu : public QMenu {
    Q_OBJECT
public:
    explicit MTypeMenu(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onActionToggled(bool checked);
    void onConnectChanged(bool connect);
    void onMachineIdChanged(int machineId, int lastMachineId, QObject* src);

private:
    QActionGroup group_;
};
