// A test's wait for events sleeps while nothing happens, and an event that comes meanwhile ends it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <thread>

#include "testkit/EventWait.h"

namespace {

int argc = 1;
char name[] = "testkit_tests";
char* argv[] = {name, nullptr};

TEST(AwaitEvents, WithNothingPendingSleepsUntilItsBound) {
    QCoreApplication app(argc, argv);
    QCoreApplication::processEvents();  // what the start of the application posted
    QElapsedTimer clock;
    clock.start();
    testkit::awaitEvents(50);
    EXPECT_GE(clock.elapsed(), 50) << "returned at once: a loop of it spins";
}

TEST(AwaitEvents, AnEventFromAnotherThreadIsRunAndEndsTheWait) {
    QCoreApplication app(argc, argv);
    bool ran = false;
    std::thread poster([&app, &ran] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        QMetaObject::invokeMethod(&app, [&ran] { ran = true; }, Qt::QueuedConnection);
    });
    QElapsedTimer clock;
    clock.start();
    while (!ran && !clock.hasExpired(30000)) testkit::awaitEvents(60000);
    poster.join();
    EXPECT_TRUE(ran);
    EXPECT_LT(clock.elapsed(), 30000) << "waited for its bound, not for the event";
}

}  // namespace
