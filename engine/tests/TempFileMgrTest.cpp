// Temporary file names and the purge of files left by ended processes, with a second "instance"
// played by a real process that holds its lock file the way the program does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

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

// Names of ended copies that are not plain files of this user: a link (to a file elsewhere, or
// dangling), or another user's file (only root can make one), stay as they are, and so does what a
// link names; a link in place of this process's lock is not followed.
TEST(TempFileMgr, SweepAndLockNeverFollowLinksNorTouchAnotherUsersFiles) {
    testkit::TempDir dir;
    const QString folder = QString::fromStdString(dir.file("work"));
    const QString elsewhere = QString::fromStdString(dir.file("elsewhere"));
    touch(elsewhere);
    const QString missing = QString::fromStdString(dir.file("missing"));
    ASSERT_EQ(mkdir(QFile::encodeName(folder).constData(), 0700), 0);
    const QString linked = folder + "/TVTemp_999999999.gcode";
    const QString dangling = folder + "/TVTempErr_999999999.log";
    const QString lockLink = folder + "/SV_999999998.lock";
    const QString ownLock = folder + "/SV_" + own() + ".lock";
    for (const QString& link : {linked, lockLink}) ASSERT_TRUE(QFile::link(elsewhere, link));
    for (const QString& link : {dangling, ownLock}) ASSERT_TRUE(QFile::link(missing, link));
    const QString foreign = folder + "/TVTempConf_999999999.cfg";
    const QString foreignLock = folder + "/SV_999999997.lock";
    const bool root = geteuid() == 0;
    for (const QString& path : {foreign, foreignLock}) {
        touch(path);
        if (root) {
            ASSERT_EQ(chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        }
    }

    TempFileMgr* mgr = TempFileMgr::instance();
    mgr->setDir(folder);
    mgr->purgeStale("TVTemp");
    mgr->removeOwn("TVTemp");
    for (const QString& path : {linked, dangling, lockLink, ownLock})
        EXPECT_TRUE(QFileInfo(path).isSymLink()) << path.toStdString();
    EXPECT_EQ(root, QFile::exists(foreign));
    EXPECT_EQ(root, QFile::exists(foreignLock));
    QFile target(elsewhere);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(0, target.size());
    EXPECT_FALSE(QFile::exists(missing));
}

}  // namespace
