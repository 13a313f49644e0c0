/*
 * Shows message boxes, or in scripted mode answers them from a queue and records each request. One
 * process-wide state holds the parent, the mode, the answers and the record. Both show() overloads
 * end in the longer one, which checks the mode before it creates a box.
 */
#include "MsgBox.h"

#include <QAbstractButton>

namespace {
struct State {
    // A QPointer turns null when the parent is destroyed, so a later box has no parent instead of
    // a dangling one.
    QPointer<QWidget> parent;
    bool scripted = false;
    std::deque<QMessageBox::StandardButton> answers;
    std::vector<MsgBox::Asked> asked;
};

State& state() {
    static State s;
    return s;
}
}  // namespace

void MsgBox::setParent(QWidget* parent) { state().parent = parent; }

QWidget* MsgBox::parent() { return state().parent; }

QMessageBox::StandardButton MsgBox::show(QMessageBox::Icon icon, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) {
    // NoButton leaves the choice of the Escape button to Qt.
    return show(icon, title, text, buttons, defaultButton, {}, QMessageBox::NoButton);
}

QMessageBox::StandardButton MsgBox::show(QMessageBox::Icon icon, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton,
                                         const std::vector<Label>& labels,
                                         QMessageBox::StandardButton escapeButton) {
    State& s = state();
    if (s.scripted) {
        // Recorded before an answer is taken, so a question that finds the queue empty is still
        // seen.
        s.asked.push_back(Asked{icon, title, text, buttons, defaultButton, labels});
        if (s.answers.empty()) return QMessageBox::NoButton;
        const QMessageBox::StandardButton answer = s.answers.front();
        s.answers.pop_front();
        return answer;
    }
    QMessageBox box(icon, title, text, buttons, s.parent);
    // Boxes quote file names and what printers and servers say: shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    for (const Label& label : labels) {
        // button() gives null for a button the box does not have; its label is then skipped.
        if (QAbstractButton* button = box.button(label.button)) button->setText(label.text);
    }
    if (escapeButton != QMessageBox::NoButton) box.setEscapeButton(escapeButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void MsgBox::script(std::deque<QMessageBox::StandardButton> answers) {
    State& s = state();
    s.scripted = true;
    s.answers = std::move(answers);
    // Cleared here but not in stopScript(), so the record can still be read after scripting ends.
    s.asked.clear();
}

void MsgBox::stopScript() {
    State& s = state();
    s.scripted = false;
    s.answers.clear();
}

const std::vector<MsgBox::Asked>& MsgBox::asked() { return state().asked; }
