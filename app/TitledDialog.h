#pragma once
// A dialog titled with a UI text, which follows a language change. The dialogs of later layers
// that are still being built start from it.
#include <QDialog>
#include <QEvent>

#include "UiTextTable.h"

class TitledDialog : public QDialog {
public:
    TitledDialog(QWidget* parent, TextId title) : QDialog(parent), title_(title) {
        setWindowTitle(UiTextTable::text(title_));
    }

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::LanguageChange) setWindowTitle(UiTextTable::text(title_));
        QDialog::changeEvent(event);
    }

private:
    const TextId title_;
};
