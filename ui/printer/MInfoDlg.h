#pragma once
// What the connected printer reported about itself: model, name, firmware, serial number, build
// volume and extruder count. The values follow every information record, also while it is closed.
#include <QDialog>
#include <QLabel>

class MInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit MInfoDlg(QWidget* parent = nullptr);

    // The build volume as the dialog writes it: "X 140MM, Y 150MM, Z 140.5MM".
    static QString sizeText(float x, float y, float z);

public slots:
    // Connects first (through the connect dialog when needed); 0 without a printer.
    int exec() override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void onComInfoUpdated();
    void onConnectChanged(bool connect);
    void onFontSizeChanged();

private:
    enum { TypeRow, NameRow, FirmwareRow, SerialRow, SizeRow, CountRow, RowCount };
    void retranslate();

    QLabel captions_[RowCount];
    QLabel values_[RowCount];
    bool adjustPending_ = true;
};
