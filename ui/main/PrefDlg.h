#pragma once
// Preferences: UI language, font size level, update check at start, automatic arrangement of
// loaded models, preferred extruder and the kind of slicing dialog, all in the "general_" settings.
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

#include "ConfigDlg.h"

class PrefDlg : public ConfigDlg {
    Q_OBJECT
public:
    explicit PrefDlg(QWidget* parent);

public slots:
    // Shows the stored values, then runs the dialog.
    int exec() override;

private slots:
    void onFontSizeChanged(int size);
    void onOk();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QTabWidget tabWidget;
    QWidget generalPage;
    QLabel languageLabel;
    QComboBox languageCombo;
    QLabel fontLabel;
    QComboBox fontCombo;
    QLabel updateLabel;
    QComboBox updateCombo;
    QWidget printPage;
    QLabel layoutLabel;
    QComboBox layoutCombo;
    QLabel extruderLabel;
    QComboBox extruderCombo;
    QLabel modeLabel;
    QComboBox modeCombo;
};
