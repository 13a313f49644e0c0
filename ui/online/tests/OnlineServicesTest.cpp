// The main window's calls: the process-wide workers start at its first show and end at its close.
#include <gtest/gtest.h>

#include "TestServer.h"
#include "ui/online/AdDlg.h"
#include "ui/online/AdMgr.h"
#include "ui/online/CheckUpdateDlg.h"
#include "ui/online/FirmwareMgr.h"
#include "ui/online/OnlineServices.h"

namespace {

TEST(OnlineServicesTest, StartAtFirstShowAndEndAtClose) {
    int closedPort = 0;
    {
        // The server lives only within this block. Its port is left with nothing listening, so the
        // workers' requests are refused at once instead of reaching a real service.
        auto gone = startFaultServer();
        closedPort = gone->port();
    }
    qputenv("MONDREL_SERVICE_HOST", QByteArray("127.0.0.1:") + QByteArray::number(closedPort));
    AdDlg adDlg;
    CheckUpdateDlg checkUpdate;
    startOnlineServices(&adDlg);
    EXPECT_TRUE(FirmwareMgr::instance().isRunning());
    EXPECT_FALSE(AdMgr::instance().isRunning()) << "started by the queued call";
    // waitUntil() lets the event loop run, which the queued start of this worker needs.
    ASSERT_TRUE(waitUntil([] { return AdMgr::instance().isRunning(); }));
    // Nothing is waited for after this call, so it must itself have seen the three workers end
    // before it returns.
    stopOnlineServices(checkUpdate, -1);
    EXPECT_TRUE(FirmwareMgr::instance().isFinished());
    EXPECT_TRUE(AdMgr::instance().isFinished());
    EXPECT_TRUE(checkUpdate.worker().isFinished());
    qunsetenv("MONDREL_SERVICE_HOST");
}

}  // namespace
