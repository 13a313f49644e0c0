#pragma once
// Every user-visible text by id, in the language chosen in the settings.
#include <QString>

#include <memory>

#include "UiTextList.h"

class QTranslator;

// Created and reloaded in the GUI thread only; texts may be read from any thread. A reload builds
// the new array aside and swaps it in as a whole, so a reader sees either the old or the new set.
class UiTextTable {
public:
    static QString text(TextId id);
    static QString textWithColon(TextId id);
    // Re-reads the language from the settings, replaces the installed translator and the texts.
    static void reload();

    UiTextTable(const UiTextTable&) = delete;
    UiTextTable& operator=(const UiTextTable&) = delete;

    // The translator the table has installed, null when no translation file was found (for tests).
    static const QTranslator* installedTranslator();

private:
    struct Texts {
        QString entries[kTextCount];
        bool noColon = false;
    };

    UiTextTable();
    ~UiTextTable();
    static UiTextTable& instance();
    void loadTranslator();
    void fillTexts();
    std::shared_ptr<const Texts> current() const;

    std::unique_ptr<QTranslator> translator_;
    bool noColon_ = false;
    std::shared_ptr<const Texts> texts_;
};
