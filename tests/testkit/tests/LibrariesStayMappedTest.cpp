// Test programs keep every library mapped until they exit, whoever closes it: memory that only a
// closed library points to stays reachable for the leak check.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "testkit/GlContext.h"

namespace {

using Close = int (*)(void*);

// The dlclose that a library's own call reaches: the first in the process's lookup order.
Close libraryDlclose() { return reinterpret_cast<Close>(dlsym(RTLD_DEFAULT, "dlclose")); }

bool isMapped(const char* path) {
    void* handle = dlopen(path, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle) return false;
    dlclose(handle);
    return true;
}

// Loads the library, lets it take its block and closes it as another library would.
void holdAndClose() {
    void* library = dlopen(HELD_BLOCK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto hold = reinterpret_cast<void (*)()>(dlsym(library, "holdBlock"));
    ASSERT_NE(hold, nullptr);
    hold();
    EXPECT_EQ(libraryDlclose()(library), 0);
}

// The first loaded library whose path contains the text, or an empty string.
std::string loadedLibrary(const char* part) {
    struct Search {
        const char* part;
        std::string found;
    } search{part, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_name && std::string(info->dlpi_name).find(s->part) != std::string::npos) {
                s->found = info->dlpi_name;
                return 1;
            }
            return 0;
        },
        &search);
    return search.found;
}

TEST(LibrariesStayMapped, AClosedLibraryStaysMapped) {
    holdAndClose();
    EXPECT_TRUE(isMapped(HELD_BLOCK_LIBRARY));
}

TEST(LibrariesStayMapped, ABlockOnlyAClosedLibraryHoldsIsNoLeakAtExit) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only sanitizer builds check for leaks at exit";
#endif
    // LeakSanitizer's exit-time check fails the process when it finds a leak.
    EXPECT_EXIT(
        {
            holdAndClose();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(LibrariesStayMapped, TheOpenGlDriverOutlivesItsDisplay) {
    std::string driver;
    {
        static int argc = 1;
        static char name[] = "libraries-test";
        static char* argv[] = {name, nullptr};
        QGuiApplication app(argc, argv);
        std::unique_ptr<QOpenGLContext> context = testkit::createCompatibilityContext(nullptr);
        ASSERT_TRUE(context);
        QOffscreenSurface surface;
        surface.setFormat(context->format());
        surface.create();
        ASSERT_TRUE(context->makeCurrent(&surface));
        EXPECT_NE(context->functions()->glGetString(GL_RENDERER), nullptr);
        driver = loadedLibrary("_dri.so");
        ASSERT_FALSE(driver.empty()) << "no Mesa driver loaded";
        context->doneCurrent();
    }
    // The display connection has closed with the application.
    EXPECT_TRUE(isMapped(driver.c_str())) << driver;
}

}  // namespace
