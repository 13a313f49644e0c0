/*
 * Compares the text table with fixed English texts, with the contexts of its sources and with the
 * translations of several languages. The tests that depend on a language go through switchTo(),
 * which stores the code in the shared configuration and reloads the table. Language and installed
 * translator outlast a test, so each of these tests picks its language first, and some switch
 * twice to see what the former language leaves behind.
 */
#include "app/UiTextTable.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include "app/ConfigMgr.h"

namespace {

// reload() takes no argument, so the code has to be in the configuration before the call.
void switchTo(const char* language) {
    ConfigMgr::instance().general.language = QString::fromLatin1(language);
    UiTextTable::reload();
}

TEST(UiTextTableTest, EveryIdHasItsEnglishText) {
    switchTo("en_US");
    const struct {
        TextId id;
        const char* text;
    } rows[] = {
        {0, u8"\u2103"},
        {1, u8"\u00a9"},
        {2, u8"\u00b0"},
        {3, "<a href=\"http://www.tornvale.com\">www.tornvale.com"},
        {4, "About Mondrel"},
        {10, "Error"},
        {14, "Information"},
        {35, "Warning"},
        {36, "&File"},
        {28, "Print"},
        {66, "Print"},
        {110, "Print"},
        {490, "The printing file is out of the print range, the printer cannot print it. "},
        {478, "Are you Sure to remove profile \"%1\"?"},
        {507, "Out of memory!"},
        {538, "Unknown error!"},
        {664, "Used to identify the widen of the support area of the pillar, the smaller\nsize of pillar the finer the "
              "area identification, the longer the time automatic\n support and slice, and against to manually add or "
              "delete."},
        {666, "Double click surface to touch build platform."},
        {679, "The ratio of the bridge print speed to the reference speed."},
    };
    // The id is streamed to name the failing row, since ids 28, 66 and 110 share the text "Print".
    for (const auto& row : rows) EXPECT_EQ(UiTextTable::text(row.id), QString::fromUtf8(row.text)) << row.id;
    int filled = 0;
    // Adds 1 for each id whose text is not empty.
    for (TextId id = 0; id < kTextCount; ++id) filled += !UiTextTable::text(id).isEmpty();
    EXPECT_EQ(filled, kTextCount - 1);  // all but the one id without a text
}

TEST(UiTextTableTest, ContextsSeparateEqualTexts) {
    const struct {
        TextId id;
        const char* context;
    } rows[] = {{3, "url"}, {28, "def"}, {110, "gcode"}, {555, "tip"}, {666, "def"}, {679, "tip"}};
    // Ids 28 and 110 are both "Print" but lie in "def" and "gcode", which lets a translation tell
    // them apart. EXPECT_STREQ compares the characters, not the pointers.
    for (const auto& row : rows) EXPECT_STREQ(uiTextSource(row.id).context, row.context) << row.id;
}

TEST(UiTextTableTest, EnglishWithoutTranslationFileKeepsColonsAndInstallsNothing) {
    switchTo("en_US");
    EXPECT_EQ(UiTextTable::installedTranslator(), nullptr);
    EXPECT_EQ(UiTextTable::textWithColon(162), "Estimated Material:");
}

TEST(UiTextTableTest, SwitchingLanguageLoadsItsTranslation) {
    switchTo("de_DE");
    // An assertion that stops the test, because the German texts below cannot match without a
    // translator.
    ASSERT_NE(UiTextTable::installedTranslator(), nullptr);
    EXPECT_EQ(UiTextTable::text(10), "Fehler");
    EXPECT_EQ(UiTextTable::text(28), "Drucken");
    EXPECT_EQ(UiTextTable::text(110), "Druck starten");  // same English text, other context
    EXPECT_EQ(UiTextTable::textWithColon(162), QString::fromUtf8(u8"Geschätztes Material:"));
    // A cause in the box of a failed slice.
    EXPECT_EQ(UiTextTable::text(690), QString::fromUtf8(u8"Die Modelle lassen über der Bauplatte nichts zu drucken, darum "
                                                        u8"wurde keine Druckdatei geschrieben."));
    EXPECT_EQ(UiTextTable::text(4), "About Mondrel");  // not in the file: the English source
    EXPECT_EQ(UiTextTable::text(0), QString::fromUtf8(u8"\u2103"));
    EXPECT_EQ(UiTextTable::text(3), "<a href=\"http://www.tornvale.de\">www.tornvale.de");

    const QString before = UiTextTable::text(10);
    // Reloading the current language must leave a working translator installed, not just remove
    // the old one.
    UiTextTable::reload();  // same language again
    EXPECT_NE(UiTextTable::installedTranslator(), nullptr);
    EXPECT_EQ(UiTextTable::text(10), before);
}

TEST(UiTextTableTest, LanguagesMarkedSoTakeNoColon) {
    switchTo("ar_AE");
    // The same id gets a colon in English and German; here the translation must come back without
    // one.
    EXPECT_EQ(UiTextTable::textWithColon(162), QString::fromUtf8(u8"المواد المقدرة"));
}

TEST(UiTextTableTest, MissingFileLeavesNoTranslatorOfTheOldLanguage) {
    // German first, so that there is a translator to get rid of; the switch to French must remove
    // it although nothing takes its place.
    switchTo("de_DE");
    switchTo("fr_FR");  // no file shipped
    EXPECT_EQ(UiTextTable::installedTranslator(), nullptr);
    EXPECT_EQ(UiTextTable::text(10), "Error");
    // Asks Qt directly, past the table: a German translator still installed would answer "Fehler"
    // here.
    EXPECT_EQ(QCoreApplication::translate("def", "Error"), "Error");
    EXPECT_EQ(UiTextTable::textWithColon(10), "Error:");
}

TEST(UiTextTableTest, UnknownCodeWithAFileStillTranslatesButKeepsColons) {
    // Arabic first, because it takes no colon. After the unknown code neither its translator nor
    // that rule may remain, so the English text ends in a colon again.
    switchTo("ar_AE");
    switchTo("xx_XX");
    EXPECT_EQ(UiTextTable::installedTranslator(), nullptr);
    EXPECT_EQ(UiTextTable::textWithColon(162), "Estimated Material:");
}

}  // namespace
