/*
 * Builds the whole set of translated texts and publishes it as one read-only snapshot. Loading has
 * to come before filling, because filling translates through the installed translator and copies
 * the colon setting that loading found. Readers take the shared pointer atomically and index the
 * snapshot without a lock.
 */
#include "UiTextTable.h"

#include <QCoreApplication>
#include <QTranslator>

#include <atomic>
#include <stdexcept>

#include "ConfigMgr.h"
#include "MachineTable.h"
#include "PathTable.h"

UiTextTable::UiTextTable() {
    loadTranslator();
    fillTexts();
}

UiTextTable::~UiTextTable() = default;

UiTextTable& UiTextTable::instance() {
    // Never destroyed: background jobs may still read texts while the process ends.
    static UiTextTable* table = new UiTextTable;
    return *table;
}

std::shared_ptr<const UiTextTable::Texts> UiTextTable::current() const { return std::atomic_load(&texts_); }

// The temporary pointer keeps the snapshot alive until the QString is copied out, even if a reload
// swaps in between. The id is not range-checked.
QString UiTextTable::text(TextId id) { return instance().current()->entries[id]; }

QString UiTextTable::textWithColon(TextId id) {
    // One snapshot serves both the colon setting and the text, so a reload cannot mix two
    // languages here.
    const auto texts = instance().current();
    return texts->noColon ? texts->entries[id] : texts->entries[id] + QLatin1Char(':');
}

void UiTextTable::reload() {
    UiTextTable& table = instance();
    // Taken out while it still exists: loadTranslator replaces the pointer, which destroys the old
    // translator.
    if (table.translator_) QCoreApplication::removeTranslator(table.translator_.get());
    table.loadTranslator();
    table.fillTexts();
}

const QTranslator* UiTextTable::installedTranslator() { return instance().translator_.get(); }

void UiTextTable::loadTranslator() {
    translator_ = std::make_unique<QTranslator>();
    const QString code = ConfigMgr::instance().general.language;
    const QString file = joinPath(PathTable::path(DataDir), QStringLiteral("language_%1.qm").arg(code));
    if (translator_->load(file)) {
        QCoreApplication::installTranslator(translator_.get());
        try {
            noColon_ = MachineTable::language(code).noColon;
        } catch (const std::exception&) {
            // A translation file whose code MachineTable does not know still counts; its texts
            // just get the colon.
            noColon_ = false;
        }
    } else {
        translator_.reset();
        noColon_ = false;
    }
}

void UiTextTable::fillTexts() {
    auto texts = std::make_shared<Texts>();
    texts->entries[0] = QString::fromUtf8(u8"\u2103");
    texts->entries[1] = QString::fromUtf8(u8"\u00a9");
    texts->entries[2] = QString::fromUtf8(u8"\u00b0");
    for (TextId id = 3; id < kTextCount; ++id) {
        const UiTextSource& row = uiTextSource(id);
        // With no translator installed, translate returns the English source. Ids without a
        // context keep a null QString.
        if (row.context) texts->entries[id] = QCoreApplication::translate(row.context, row.source);
    }
    texts->noColon = noColon_;
    std::atomic_store(&texts_, std::shared_ptr<const Texts>(std::move(texts)));
}
