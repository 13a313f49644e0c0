#pragma once
// The dialogs and panels in English and German at the three font size levels: each one's texts
// checked to fit (always) and its picture saved for a person to look at (when MONDREL_SHOT_DIR
// names a folder). For the test programs of the UI layers; the German translation must lie in the
// data folder beside the test program.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTabWidget>

#include <functional>

#include "app/ConfigMgr.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "testkit/QStringPrint.h"
#include "testkit/TextFit.h"

namespace testkit {

// Runs body(prefix) in English and German at font levels 0, 1 and 2, switched as the preferences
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
        for (int level = 0; level < 3; ++level) {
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

// Saves the picture as name.png into the folder MONDREL_SHOT_DIR names, when it is set.
inline void savePicture(const QImage& picture, const QString& name) {
    const QString folder = qEnvironmentVariable("MONDREL_SHOT_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    EXPECT_TRUE(picture.save(QDir(folder).filePath(name + QStringLiteral(".png")))) << name.toStdString();
}

// Both for a shown widget, pictured as it draws itself. A widget with tabs is checked and pictured
// on each tab of its first tab widget (name-tab0.png, ...).
inline void checkAndShoot(QWidget& widget, const QString& name) {
    const auto checkOne = [&widget](const QString& shot) {
        expectTextsFit(widget, shot);
        if (!qEnvironmentVariableIsEmpty("MONDREL_SHOT_DIR")) savePicture(widget.grab().toImage(), shot);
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
