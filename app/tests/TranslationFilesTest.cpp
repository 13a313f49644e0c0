// The translation sources must use exactly the (context, English text) keys of the text list and
// of the material names, which are shown translated in the context "def".
#include <QFile>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "app/MachineTable.h"
#include "app/UiTextList.h"

namespace {

using Key = QPair<QString, QString>;

// The key is the pair, so the same English text in two contexts counts twice, while repeats within
// one context fall together.
QSet<Key> listKeys() {
    QSet<Key> keys;
    for (TextId id = 0; id < kTextCount; ++id) {
        const UiTextSource& row = uiTextSource(id);
        // Ids without a context are left out and so must not appear in the source template either.
        if (row.context) keys.insert({QString::fromLatin1(row.context), QString::fromUtf8(row.source)});
    }
    for (const MaterialDef& m : MachineTable::instance().materials) keys.insert({QStringLiteral("def"), m.name});
    return keys;
}

QSet<Key> fileKeys(const char* name) {
    QFile file(QStringLiteral(MONDREL_SOURCE_DIR "/app/translations/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    QXmlStreamReader xml(&file);
    QSet<Key> keys;
    QString context;
    // After malformed XML the reader never reaches EndDocument, so the error check is what ends
    // the loop.
    while (xml.readNext() != QXmlStreamReader::EndDocument && !xml.hasError()) {
        if (!xml.isStartElement()) continue;
        // A context's name comes before its messages in a .ts file, so it holds for each source
        // text up to the next name.
        if (xml.name() == QLatin1String("name")) context = xml.readElementText();
        if (xml.name() == QLatin1String("source")) keys.insert({context, xml.readElementText()});
    }
    EXPECT_FALSE(xml.hasError()) << name << ": " << xml.errorString().toStdString();
    return keys;
}

// Equality works both ways: a missing text and a leftover one both fail.
TEST(TranslationFilesTest, SourceTemplateHoldsEveryText) { EXPECT_EQ(fileKeys("source.ts"), listKeys()); }

TEST(TranslationFilesTest, TranslationsUseOnlyKnownKeys) {
    const QSet<Key> known = listKeys();
    for (const char* name : {"language_de_DE.ts", "language_ar_AE.ts"}) {
        const QSet<Key> keys = fileKeys(name);
        // Without this an empty file would pass, as the loop below would check nothing.
        EXPECT_FALSE(keys.isEmpty()) << name;
        for (const Key& key : keys) EXPECT_TRUE(known.contains(key)) << name << ": " << key.second.toStdString();
    }
}

}  // namespace
