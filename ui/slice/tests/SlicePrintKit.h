#pragma once
// Print after slicing, from either slicing dialog, to the simulated printer's program on 127.0.0.1:
// the printers, the connection, and what the printer stored and the boxes asked on the way. Apart
// from SliceTestKit.h because only the window tests run the simulator.
// First: the simulated printer's headers name a member emit, which Qt's headers define away.
#include "PrinterTestKit.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <vector>

#include "ui/main/tests/window/WindowTestKit.h"
#include "ui/slice/tests/SliceTestKit.h"

// The simulator's options for a printer of one extruder reporting that machine type.
inline const QStringList kUnoPrinter = {QStringLiteral("--machine-type"), QStringLiteral("Tornvale BriscoIII"),
                                        QStringLiteral("--tools"), QStringLiteral("1")};
inline const QStringList kOneExtruder57 = {QStringLiteral("--machine-type"), QStringLiteral("Mondrel 57"),
                                           QStringLiteral("--tools"), QStringLiteral("1")};

inline bool connectTo(const printertest::SimProgram& sim) {
    ComMgr* m = ComMgr::instance();
    m->setTiming(printertest::fastTiming());
    ComDatMgr::instance();
    printertest::ComEvents events;
    return m->requestConnectWifi(QStringLiteral("127.0.0.1"), sim.port()) &&
           events.waitFor(QStringLiteral("connectChanged 1"));
}

// Declared after the printer: the connection ends before the printer does, so no loss is reported.
struct DisconnectAtEnd {
    DisconnectAtEnd() = default;
    DisconnectAtEnd(const DisconnectAtEnd&) = delete;
    DisconnectAtEnd& operator=(const DisconnectAtEnd&) = delete;
    ~DisconnectAtEnd() {
        TaskMgr::instance().waitIdle(-1);
        printertest::disconnectAll();
    }
};

// The printer stored the sliced file once, whole and as written (stored), or stored no file at all.
inline void expectStored(const printertest::SimProgram& sim, const QString& output, bool stored) {
    const QByteArray file = contents(output);
    ASSERT_GE(file.size(), 100);
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(file, QCryptographicHash::Md5).toHex());
    const QString line =
        QStringLiteral("# stored 0:/user/%1 %2 %3").arg(QFileInfo(output).fileName()).arg(file.size()).arg(md5);
    EXPECT_EQ(stored ? 1 : 0, sim.count(line)) << sim.transcript().join('|').toStdString();
    EXPECT_EQ(stored ? 1 : 0, sim.count(QStringLiteral("# stored ")));
}

// The boxes asked were these, in this order; compared up to the file name that some texts end with.
inline void expectAsked(const std::vector<TextId>& expected) {
    const QStringList asked = askedTexts();
    ASSERT_EQ(expected.size(), static_cast<size_t>(asked.size())) << asked.join('|').toStdString();
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(asked[static_cast<int>(i)].startsWith(UiTextTable::text(expected[i]))) << expected[i];
}
