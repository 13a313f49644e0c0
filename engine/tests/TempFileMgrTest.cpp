// Temporary file names and the purge of files left by ended processes, with a second "instance"
// played by a real process that holds its lock file the way the program does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include "engine/TempFileMgr.h"
#include "testkit/RunningInstance.h"
#include "testkit/TempDir.h"

namespace {

QString own() { return QString::number(QCoreApplication::applicationPid()); }

void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(TempFileMgr, NamesCarryTheProcessId) {
    testkit::TempDir dir;
    TempFileMgr* mgr = TempFileMgr::instance();
    mgr->setDir(QString::fromStdString(dir.file("a/b")));
    const QString folder = QString::fromStdString(dir.file("a/b"));
    EXPECT_EQ(folder, mgr->dir());
    EXPECT_EQ(folder + "/TVTemp_" + own() + ".gcode", mgr->tempName("TVTemp.gcode"));
    EXPECT_EQ(folder + "/TVTempConf_" + own() + ".cfg", mgr->tempName("TVTempConf.x.cfg"));
    EXPECT_EQ(folder + "/TVTemp0_" + own(), mgr->tempName("TVTemp0"));
    EXPECT_TRUE(mgr->isAlive(own()));
}

TEST(TempFileMgr, PurgeKeepsRunningInstancesAndRemovesEndedOnes) {
    testkit::TempDir dir;
    const QString folder = QString::fromStdString(dir.path().string());
    TempFileMgr* mgr = TempFileMgr::instance();
    mgr->setDir(folder);
    testkit::RunningInstance other(folder);
    ASSERT_TRUE(mgr->isAlive(other.pid()));
    const QString mine = mgr->tempName("TVTemp.gcode");
    const QString theirs = folder + "/TVTemp_" + other.pid() + ".gcode";
    const QString ended = folder + "/TVTempConf_999999999.cfg";
    const QString noPid = folder + "/TVTemp.gcode";
    const QString unrelated = folder + "/Other_1.txt";
    for (const QString& path : {mine, theirs, ended, noPid, unrelated}) touch(path);
    touch(folder + "/SV_999999999.lock");

    mgr->purgeStale("TVTemp");
    EXPECT_TRUE(QFile::exists(mine));
    EXPECT_TRUE(QFile::exists(theirs));
    EXPECT_FALSE(QFile::exists(ended));
    EXPECT_FALSE(QFile::exists(noPid));
    EXPECT_TRUE(QFile::exists(unrelated));
    EXPECT_FALSE(QFile::exists(folder + "/SV_999999999.lock"));
    EXPECT_TRUE(QFile::exists(folder + "/SV_" + other.pid() + ".lock"));

    // The kernel drops the lock with the process, however it ends.
    other.end();
    EXPECT_FALSE(mgr->isAlive(other.pid()));
    mgr->purgeStale("TVTemp");
    EXPECT_FALSE(QFile::exists(theirs));
    EXPECT_TRUE(QFile::exists(mine));
    EXPECT_FALSE(QFile::exists(folder + "/SV_" + other.pid() + ".lock"));
}

}  // namespace
