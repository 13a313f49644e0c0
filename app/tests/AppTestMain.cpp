// The foundation's tests run with a private home folder, so that the folder table, the settings
// store and the text table build themselves there and never touch the user's own files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TestHome.h"
#include "app/Application.h"
#include "base/ThreadsAtExit.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (at build time, without a display) needs no application.
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    // The widgets of these tests are never shown: the minimal platform needs no X server.
    setenv("QT_QPA_PLATFORM", "minimal", 1);
    const std::filesystem::path home = usePrivateHome();
    base::waitForOtherThreadsAtExit();
    Application app(argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(home.parent_path(), ec);
    return result;
}
