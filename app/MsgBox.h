#pragma once
// Every message box of the program goes through here, parented to the process-wide parent (the main
// window sets itself before it builds anything else). Tests script the answers instead of showing
// boxes, and read back what was asked.
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <deque>
#include <vector>

class MsgBox {
public:
    static void setParent(QWidget* parent);
    static QWidget* parent();

    // A box of the given kind (title, text, buttons, default button); returns the button chosen.
    static QMessageBox::StandardButton show(QMessageBox::Icon icon, const QString& title, const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // A standard button shown with a text of its own; the answer is still the standard button.
    struct Label {
        QMessageBox::StandardButton button;
        QString text;
    };
    // The same with relabelled buttons and the button that Escape and closing the box choose.
    static QMessageBox::StandardButton show(QMessageBox::Icon icon, const QString& title, const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton,
                                            const std::vector<Label>& labels,
                                            QMessageBox::StandardButton escapeButton);

    struct Asked {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
        std::vector<Label> labels;
    };
    // Tests: while scripting is on no box is shown; each box takes the next scripted answer (or
    // NoButton when none is left) and is recorded. GUI thread only.
    static void script(std::deque<QMessageBox::StandardButton> answers);
    static void stopScript();
    static const std::vector<Asked>& asked();
};
