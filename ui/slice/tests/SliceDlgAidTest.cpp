// The output name under the printer's limit and the questions shared by both slicing dialogs.
#include "SliceTestKit.h"

namespace {

struct NameCase {
    const char* name;
    QString fileName;
    int limit;
    QString expected;
};

QString times(const QString& piece, int n) { return piece.repeated(n); }

class FitFileNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(FitFileNameTest, CutsWholeCharactersToTheLimit) {
    const NameCase& c = GetParam();
    const QString fitted = SliceDlgAid::fitFileName(QFileInfo(QStringLiteral("/some/folder/") + c.fileName), c.limit);
    EXPECT_EQ(c.expected, fitted);
    const QByteArray utf8 = fitted.toUtf8();
    EXPECT_LE(utf8.size(), c.limit);
    EXPECT_EQ(fitted, QString::fromUtf8(utf8));  // valid UTF-8 both ways
}

INSTANTIATE_TEST_SUITE_P(
    Names, FitFileNameTest,
    testing::Values(
        NameCase{"Ascii40To36", times("a", 37) + ".gx", 36, times("a", 33) + ".gx"},
        NameCase{"Umlauts", times(QStringLiteral("ä"), 20) + ".gx", 36, times(QStringLiteral("ä"), 16) + ".gx"},
        // Four bytes and two UTF-16 units each: never half of one.
        NameCase{"Emoji", times(QStringLiteral("\U0001F600"), 10) + ".gx", 36,
                 times(QStringLiteral("\U0001F600"), 8) + ".gx"},
        // The accent stays with its letter: a cut before it would leave a bare "e".
        NameCase{"CombiningMarks", "x" + times(QStringLiteral("e\u0301"), 11) + ".gx", 36,
                 "x" + times(QStringLiteral("e\u0301"), 10) + ".gx"},
        NameCase{"X3gLimit30", times("b", 40) + ".x3g", 30, times("b", 26) + ".x3g"},
        NameCase{"SuffixLongerThanTheLimit", "a." + times("s", 40), 36, "a." + times("s", 34)}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

class ChooseOutputFileTest : public testing::Test {
protected:
    void SetUp() override { UiStateMgr::instance().setMachineId(9, nullptr); }
    void TearDown() override { MsgBox::stopScript(); }
    QString path(const QString& name) const { return QString::fromStdString(dir.path().string()) + "/" + name; }

    testkit::TempDir dir;
};

TEST_F(ChooseOutputFileTest, ANameWithinTheLimitPassesUnchanged) {
    MsgBox::script({});
    const QString name = times("n", 33) + ".gx";
    nameInSaveDialog(path(name));
    QString chosen;
    EXPECT_TRUE(SliceDlgAid::get().chooseOutputFile(chosen, nullptr));
    EXPECT_EQ(path(name), chosen);
    EXPECT_TRUE(MsgBox::asked().empty());
}

TEST_F(ChooseOutputFileTest, YesShortensAndAnExistingShortNameIsKeptUntilTheSliceReplacesIt) {
    const QString shortName = times("a", 33) + ".gx";
    QFile old(path(shortName));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old print");
    old.close();
    MsgBox::script({QMessageBox::Yes, QMessageBox::Yes});
    nameInSaveDialog(path(times("a", 37) + ".gx"));
    QString chosen;
    EXPECT_TRUE(SliceDlgAid::get().chooseOutputFile(chosen, nullptr));
    EXPECT_EQ(path(shortName), chosen);
    ASSERT_EQ(2u, MsgBox::asked().size());
    EXPECT_EQ(UiTextTable::text(526).arg(shortName), MsgBox::asked()[0].text);
    EXPECT_TRUE(MsgBox::asked()[1].text.contains(shortName));
    EXPECT_EQ("old print", contents(path(shortName)));
}

TEST_F(ChooseOutputFileTest, NoOpensTheSaveDialogAgainAndCancellingEnds) {
    MsgBox::script({QMessageBox::No});
    const QString longName = path(times("a", 37) + ".gx");
    whenModal<FileSaveDlg>([=](FileSaveDlg* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(longName);
        QMetaObject::invokeMethod(dialog, "accept");
        nameInSaveDialog(QString());  // the second save dialog is cancelled
    });
    QString chosen;
    EXPECT_FALSE(SliceDlgAid::get().chooseOutputFile(chosen, nullptr));
    EXPECT_EQ(1u, MsgBox::asked().size());
}

struct TempCase {
    const char* name;
    int machineId;
    bool rightUsed, leftUsed;
    float rightTemp, leftTemp;
    PairList rightList, leftList;
    std::deque<QMessageBox::StandardButton> answers;
    bool result;
    int questions;
    TextId text;  // of the question, when one was asked
};

class TemperatureLimitTest : public testing::TestWithParam<TempCase> {};

TEST_P(TemperatureLimitTest, AsksOnceAboveTheMachinesLimit) {
    const TempCase& c = GetParam();
    UiStateMgr::instance().setMachineId(c.machineId, nullptr);
    MsgBox::script(c.answers);
    EXPECT_EQ(c.result, checkTemperatureLimit(c.rightUsed, c.leftUsed, c.rightTemp, c.leftTemp, c.rightList, c.leftList));
    ASSERT_EQ(static_cast<size_t>(c.questions), MsgBox::asked().size());
    if (c.questions) {
        const float limit = MachineTable::machine(c.machineId).highTempThreshold;
        EXPECT_EQ(UiTextTable::text(c.text).arg(QString::number(limit) + UiTextTable::text(0)),
                  MsgBox::asked()[0].text);
    }
    MsgBox::stopScript();
}

INSTANTIATE_TEST_SUITE_P(
    Temperatures, TemperatureLimitTest,
    testing::Values(TempCase{"WithinTheLimit", 12, true, true, 300, 300, {}, {}, {}, true, 0, 0},
                    TempCase{"RightAboveYes", 9, true, true, 250, 300, {}, {}, {QMessageBox::Yes}, true, 1, 474},
                    TempCase{"RightAboveNo", 9, true, false, 250, 0, {}, {}, {QMessageBox::No}, false, 1, 474},
                    TempCase{"LeftAboveOnly", 9, true, true, 200, 250, {}, {}, {QMessageBox::Yes}, true, 1, 474},
                    TempCase{"LeftUnusedDoesNotCount", 9, true, false, 200, 300, {}, {{5, 300}}, {}, true, 0, 0},
                    TempCase{"HighTemperatureNozzle", 10, true, false, 250, 0, {}, {}, {QMessageBox::Yes}, true, 1,
                             475},
                    TempCase{"AListAboveTheLimit", 9, true, false, 200, 0, {{5, 250}}, {}, {QMessageBox::No}, false,
                             1, 474}),
    [](const testing::TestParamInfo<TempCase>& info) { return std::string(info.param.name); });

}  // namespace
