#pragma once
// The dialogs and panels in English and German at the three font size levels: each one's texts
// checked to fit and its window to lie within the screen with every control in reach (always), and
// its picture saved for a person to look at (when MONDREL_SHOT_DIR names a folder). For the test
// programs of the UI layers; the German translation must lie in the data folder beside the test
// program.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTabWidget>
#include <QVector>

#include <functional>

#include "app/ConfigMgr.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "testkit/QStringPrint.h"
#include "testkit/TextFit.h"

namespace testkit {

// The font size levels a run checks: 0, 1 and 2, or those that MONDREL_TEST_LEVELS lists ("01" for a
// run on a screen that a first start gives a smaller level).
inline QVector<int> levelsOfTheRun() {
    const QString listed = qEnvironmentVariable("MONDREL_TEST_LEVELS", QStringLiteral("012"));
    QVector<int> levels;
    for (int level = 0; level < 3; ++level)
        if (listed.contains(QChar('0' + level))) levels << level;
    return levels;
}

// Runs body(prefix) in English and German at the font levels of the run, switched as the preferences
// switch them, with prefixes "en-level0" to "de-level2"; English at level 0 again afterwards.
inline void forEveryLanguageAndLevel(const std::function<void(const QString& prefix)>& body) {
    GeneralConfig& general = ConfigMgr::instance().general;
    for (const QString& language : {QStringLiteral("en_US"), QStringLiteral("de_DE")}) {
        general.language = language;
        UiTextTable::reload();
        if (language != QLatin1String("en_US") && !UiTextTable::installedTranslator()) {
            ADD_FAILURE() << "no translation for " << language.toStdString();
            continue;
        }
        for (const int level : levelsOfTheRun()) {
            SCOPED_TRACE(QStringLiteral("%1 level %2").arg(language).arg(level).toStdString());
            general.fontSize = level;
            UiStateMgr::instance().setFontSize(level, nullptr);
            body(QStringLiteral("%1-level%2").arg(language.left(2)).arg(level));
        }
    }
    general.language = QStringLiteral("en_US");
    UiTextTable::reload();
    general.fontSize = 0;
    UiStateMgr::instance().setFontSize(0, nullptr);
}

// The font size the main window sets for all its dialogs, for one shown without the window.
inline void styleAsWindow(QWidget& dialog) {
    dialog.setStyleSheet(QStringLiteral("QWidget{font-size:%1px;}").arg(UiStateMgr::instance().pixels()[0]));
}

// Fails with the list of the shown widget's texts that do not fit.
inline void expectTextsFit(const QWidget& widget, const QString& name) {
    QCoreApplication::processEvents();
    const QStringList unfit = unfitTexts(widget);
    EXPECT_TRUE(unfit.isEmpty()) << name.toStdString() << ":\n  " << unfit.join(QStringLiteral("\n  ")).toStdString();
}

// Saves the picture as name.png into the folder MONDREL_SHOT_DIR names, when it is set (into its
// sub-folder named by the screen size of a run on a screen of its own).
inline void savePicture(const QImage& picture, const QString& name) {
    QString folder = qEnvironmentVariable("MONDREL_SHOT_DIR");
    if (folder.isEmpty()) return;
    if (qEnvironmentVariableIsSet("MONDREL_TEST_SCREEN")) folder += QLatin1Char('/') + qEnvironmentVariable("MONDREL_TEST_SCREEN");
    QDir().mkpath(folder);
    EXPECT_TRUE(picture.save(QDir(folder).filePath(name + QStringLiteral(".png")))) << name.toStdString();
}

// Fails when the shown widget's window does not lie within its screen's available area or has
// controls that cannot be reached.
inline void expectWithinScreen(QWidget& widget, const QString& name) {
    EXPECT_EQ(offScreen(*widget.window()).toStdString(), "") << name.toStdString();
    const QStringList unreachable = unreachableControls(*widget.window());
    EXPECT_TRUE(unreachable.isEmpty()) << name.toStdString() << ":\n  " << unreachable.join(QStringLiteral("\n  ")).toStdString();
}

// All three for a shown widget, pictured as it draws itself. A widget with tabs is checked and
// pictured on each tab of its first tab widget (name-tab0.png, ...).
inline void checkAndShoot(QWidget& widget, const QString& name) {
    const auto checkOne = [&widget](const QString& shot) {
        expectTextsFit(widget, shot);
        if (!qEnvironmentVariableIsEmpty("MONDREL_SHOT_DIR")) savePicture(widget.grab().toImage(), shot);
        expectWithinScreen(widget, shot);
    };
    QTabWidget* tabs = widget.findChild<QTabWidget*>();
    if (!tabs || !tabs->isVisible()) {
        checkOne(name);
        return;
    }
    const int current = tabs->currentIndex();
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        checkOne(QStringLiteral("%1-tab%2").arg(name).arg(tab));
    }
    tabs->setCurrentIndex(current);
}

}  // namespace testkit
