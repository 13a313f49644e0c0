// Ending the printer-link thread, as the main window does when it closes: a running upload is
// cancelled, the connection ends by request and is released, and the thread ends. A process of its
// own, since the manager's thread does not come back.
#include <gtest/gtest.h>

#include "PrinterTestKit.h"
#include "TcpServer.h"

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/WaitFlag.h"
#include "ui/printer/ComStartPrint.h"

namespace {

TEST(ExitThread, CancelsTheUploadAndEndsTheConnectionByRequest) {
    printersim::Printer printer(printersim::Framing::TcpPackets);
    printersim::Faults faults;
    faults.ackDelayMs = 5;  // long enough that the upload is still running when the thread ends
    printer.setFaults(faults);
    printersim::PrinterData data;
    data.infoLines[0] = "Machine Type: Mondrel GORSK";
    printer.setData(data);
    printersim::TcpServer server(printer);
    testkit::TempDir dir;
    const std::string file = (dir.path() / "long.gx").string();
    std::ofstream(file, std::ios::binary) << std::string(8 * 1024 * 1024, 'g');

    ComMgr* mgr = ComMgr::instance();
    mgr->setTiming(printertest::fastTiming());
    QStringList events;  // written on the link thread, read after it ended
    QObject::connect(mgr, &ComMgr::connectChanged, mgr, [&](bool c) { events << QStringLiteral("changed %1").arg(c); },
                     Qt::DirectConnection);
    QObject::connect(mgr, &ComMgr::disconnectDone, mgr, [&] { events << QStringLiteral("disconnectDone"); },
                     Qt::DirectConnection);
    WaitFlag connected;
    QObject::connect(mgr, &ComMgr::connectDone, mgr, [&](bool ok) { connected.set(ok); }, Qt::DirectConnection);
    ASSERT_TRUE(mgr->requestConnectWifi(QStringLiteral("127.0.0.1"), server.port()));
    while (!connected.get()) connected.waitSet(-1);

    WaitFlag uploading;
    auto* print = new ComStartPrint(QString::fromStdString(file),
                                    [](int percent, float, void* flag) {
                                        if (percent > 0) static_cast<WaitFlag*>(flag)->set(true);
                                    },
                                    &uploading);
    QObject::connect(print, &ComStartPrint::execAborted, [&] { events << QStringLiteral("aborted"); });
    ASSERT_TRUE(mgr->addCmd(print, 3, false));
    while (!uploading.get()) uploading.waitSet(-1);
    mgr->exitThread(-1);

    EXPECT_TRUE(mgr->isFinished());
    EXPECT_FALSE(mgr->isConnected());
    EXPECT_EQ(events, (QStringList{"changed 1", "aborted", "disconnectDone", "changed 0"}));
    EXPECT_LT(printer.files()["0:/user/long.gx"].data.size(), 8u * 1024 * 1024);
    EXPECT_EQ(printer.commands().back(), "~M602\r");
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    testkit::TempDir home;
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() / ".config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home.path() / ".cache").c_str(), 1);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
