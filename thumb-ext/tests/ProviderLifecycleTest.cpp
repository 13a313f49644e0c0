// The provider libraries through their four exports only, as the host loads them.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "Fixtures.h"
#include "KeyStore.h"
#include "MemoryStream.h"
#include "testkit/TempDir.h"

using namespace thumb;
using namespace thumbtest;

namespace {

// Plain pointers to constant text, so copies made for the test parameter still point to the same
// strings.
struct Library {
    const char* name;
    const char* path;
    const char* classId;
    const char* className;
    const char* extension;
};

// GoogleTest finds this by argument lookup and prints the library's name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const Library& lib, std::ostream* os) { *os << lib.name; }

// The Registry tests that use a single library take the first entry and write ".gx" out, so GxPeek
// has to stay first. StlPeek joins when the build defines its path, and the loops and counts below
// follow the array's size.
const Library libraries[] = {
    {"GxPeek", THUMB_GXPEEK, "{50AB5272-755A-4E00-B85E-F9D8F5311966}", "GxPeekThumbnailHandler.ThumbnailProvider Class", ".gx"},
    {"SvgxPeek", THUMB_SVGXPEEK, "{49FADCEF-EAB8-48AF-B35C-CE83D47F8CEF}", "GxPeekThumbnailHandler.ThumbnailProvider Class", ".svgx"},
    {"SvpPeek", THUMB_SVPPEEK, "{0C048A7F-A9E0-4AB6-8677-77190C9AD7F7}", "GxPeekThumbnailHandler.ThumbnailProvider Class", ".svp"},
#ifdef THUMB_STLPEEK
    {"StlPeek", THUMB_STLPEEK, "{69D1CD14-748A-4A73-B909-572FA3DACAA2}", "StlPeekThumbnailHandler.ThumbnailProvider Class", ".stl"},
#endif
};

// Gives back what the command wrote to standard output, or nothing when it could not be started.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// One library's entry points, looked up by name as the host does it.
struct Exports {
    DllGetClassObjectFn getClassObject;
    DllCanUnloadNowFn canUnloadNow;
    DllRegisterServerFn registerServer;
    DllUnregisterServerFn unregisterServer;
};

// Loaded once and kept, as the shell keeps a module while it may still be asked for thumbnails.
Exports load(const Library& lib) {
    // The libraries export the same four names, so RTLD_LOCAL keeps them out of the global scope
    // and each lookup goes through its own handle. Opening a path again yields the module already
    // loaded, with its counters as the last test left them; a test that leaks an object or a lock
    // therefore disturbs the next one.
    void* module = dlopen(lib.path, RTLD_NOW | RTLD_LOCAL);
    // An EXPECT, because the ASSERT macros need a function that returns void.
    EXPECT_TRUE(module) << dlerror();
    return {reinterpret_cast<DllGetClassObjectFn>(dlsym(module, "DllGetClassObject")),
            reinterpret_cast<DllCanUnloadNowFn>(dlsym(module, "DllCanUnloadNow")),
            reinterpret_cast<DllRegisterServerFn>(dlsym(module, "DllRegisterServer")),
            reinterpret_cast<DllUnregisterServerFn>(dlsym(module, "DllUnregisterServer"))};
}

GUID guid(const char* text) {
    GUID id{};
    EXPECT_TRUE(guidFromString(text, &id)) << text;
    return id;
}

class Providers : public ::testing::TestWithParam<Library> {};

TEST_P(Providers, ExportExactlyTheFourEntryPointsAndLinkNothingOfQtOrEachOther) {
    // The third column of nm is the symbol's name, and sorting makes the list independent of the
    // order in the file.
    const std::string exported = run("nm -D --defined-only " + std::string(GetParam().path) + " | awk '{print $3}' | sort");
    EXPECT_EQ(exported, "DllCanUnloadNow\nDllGetClassObject\nDllRegisterServer\nDllUnregisterServer\n");
    const std::string needed = run("readelf -d " + std::string(GetParam().path) + " | grep NEEDED");
    EXPECT_EQ(needed.find("Qt"), std::string::npos) << needed;
    // The provider libraries carry "Peek" in their names, so this catches one that links to
    // another.
    EXPECT_EQ(needed.find("Peek"), std::string::npos) << needed;
    EXPECT_EQ(needed.find("mondrel"), std::string::npos) << needed;
}

TEST_P(Providers, CountObjectsUntilEveryFactoryProviderAndLockIsGone) {
    const Exports dll = load(GetParam());
    // Holds just when earlier tests gave back their factories, providers and locks.
    ASSERT_EQ(dll.canUnloadNow(), S_OK);
    // Not null, so that the check in the loop shows that a refused call clears the pointer.
    void* out = reinterpret_cast<void*>(1);
    for (const Library& other : libraries) {
        // Comparing pointers is enough here, as the parameter is a copy of an array entry and
        // shares its strings.
        if (other.path == GetParam().path) continue;
        EXPECT_EQ(dll.getClassObject(guid(other.classId), IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE) << other.name;
        EXPECT_EQ(out, nullptr);
    }
    IClassFactory* factory = nullptr;
    // The class id is right this time, so the refusal is about the interface and has a different
    // code.
    EXPECT_EQ(dll.getClassObject(guid(GetParam().classId), IID_IStream, &out), E_NOINTERFACE);
    ASSERT_EQ(dll.getClassObject(guid(GetParam().classId), IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    EXPECT_EQ(dll.canUnloadNow(), S_FALSE);

    MemoryStream outer("");
    EXPECT_EQ(factory->CreateInstance(&outer, IID_IUnknown, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    IUnknown* unknown = nullptr;
    // One object, now with one reference; the QueryInterface below adds a second, which is why the
    // releases further down return 1 and then 0.
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    IThumbnailProvider* thumbnails = nullptr;
    ASSERT_EQ(unknown->QueryInterface(IID_IThumbnailProvider, reinterpret_cast<void**>(&thumbnails)), S_OK);
    EXPECT_EQ(static_cast<void*>(thumbnails), static_cast<void*>(unknown));  // IUnknown is the first interface
    EXPECT_EQ(factory->Release(), 0u);
    EXPECT_EQ(dll.canUnloadNow(), S_FALSE);  // the provider still lives
    EXPECT_EQ(thumbnails->Release(), 1u);
    EXPECT_EQ(unknown->Release(), 0u);
    EXPECT_EQ(dll.canUnloadNow(), S_OK);

    // The factory is asked for as IUnknown but used as IClassFactory, which relies on both having
    // the same address.
    ASSERT_EQ(dll.getClassObject(guid(GetParam().classId), IID_IUnknown, reinterpret_cast<void**>(&factory)), S_OK);
    EXPECT_EQ(factory->LockServer(1), S_OK);
    factory->Release();
    // No object is left, so it is the lock alone that keeps the module in use.
    EXPECT_EQ(dll.canUnloadNow(), S_FALSE);
    ASSERT_EQ(dll.getClassObject(guid(GetParam().classId), IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    // The lock is undone through a different factory than the one that took it, so it has to be
    // counted for the module and not in the factory.
    EXPECT_EQ(factory->LockServer(0), S_OK);
    factory->Release();
    EXPECT_EQ(dll.canUnloadNow(), S_OK);
}

TEST_P(Providers, ServeOneStreamAndKeepNoneAfterwards) {
    const Exports dll = load(GetParam());
    IClassFactory* factory = nullptr;
    ASSERT_EQ(dll.getClassObject(guid(GetParam().classId), IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    IInitializeWithStream* init = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IInitializeWithStream, reinterpret_cast<void**>(&init)), S_OK);
    factory->Release();
    MemoryStream first("not a thumbnail"), second("");
    EXPECT_EQ(init->Initialize(&first, 0), S_OK);
    // The test's own reference and the one that the provider took.
    EXPECT_EQ(first.refs, 2u);
    EXPECT_EQ(init->Initialize(&second, 0), static_cast<HRESULT>(0x800704DF));
    // The refused stream must not gain a reference, since nobody would release it.
    EXPECT_EQ(second.refs, 1u);
    IThumbnailProvider* thumbnails = nullptr;
    ASSERT_EQ(init->QueryInterface(IID_IThumbnailProvider, reinterpret_cast<void**>(&thumbnails)), S_OK);
    // Starts as a non-null value, so the null check below proves that the failed call cleared it.
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(1);
    WTS_ALPHATYPE alpha{};
    EXPECT_EQ(thumbnails->GetThumbnail(96, &bitmap, &alpha), E_FAIL);  // garbage: no thumbnail
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(first.refs, 1u);  // released whatever the outcome
    // Having served its stream does not make the provider ready for another: it takes one in its
    // whole life.
    EXPECT_EQ(init->Initialize(&second, 0), static_cast<HRESULT>(0x800704DF));
    // The stream was given up in the first call, so there is nothing left to read.
    EXPECT_EQ(thumbnails->GetThumbnail(96, &bitmap, &alpha), E_FAIL);
    thumbnails->Release();
    init->Release();
    EXPECT_EQ(dll.canUnloadNow(), S_OK);

    // A provider released before it served its stream lets go of it.
    ASSERT_EQ(dll.getClassObject(guid(GetParam().classId), IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IInitializeWithStream, reinterpret_cast<void**>(&init)), S_OK);
    factory->Release();
    MemoryStream kept("x");
    EXPECT_EQ(init->Initialize(&kept, 0), S_OK);
    EXPECT_EQ(init->Release(), 0u);
    EXPECT_EQ(kept.refs, 1u);
}

// Registration in a key store of the test's own.
class Registry : public ::testing::Test {
protected:
    // The loaded libraries run in this process, so the variable leads them and the test's own
    // queries to the same store. The directory is new for each test, and so is the store.
    void SetUp() override { setenv("MONDREL_THUMB_REGISTRY", store_.c_str(), 1); }
    void TearDown() override { unsetenv("MONDREL_THUMB_REGISTRY"); }
    // A query that fails gives "<missing>", which keeps an absent value apart from an empty one.
    // The limit of 1 MiB is far above the lengths used here.
    std::string value(const std::string& key, const std::string& name = "") {
        std::string v;
        return regQueryString(key, name, 1 << 20, &v) == 0 ? v : "<missing>";
    }
    std::string notifications() { return testkit::readFile(store_ + ".log"); }
    testkit::TempDir dir_;
    // Must stay declared after dir_, which its initialiser uses.
    std::string store_ = dir_.file("sub/registry");
};

// The subkey under which the shell looks up a file type's thumbnail handler, appended to an
// extension or to a ProgID.
const std::string shellex = "\\shellex\\{e357fccd-a995-4576-b01f-234630154e96}";

TEST_F(Registry, WritesTheClassAndTheHandlerUnderTheExtensionOrItsProgId) {
    for (const Library& lib : libraries) {
        SCOPED_TRACE(lib.name);
        const Exports dll = load(lib);
        const std::string ext = lib.extension;
        ASSERT_EQ(dll.registerServer(), S_OK);
        const std::string classKey = std::string("CLSID\\") + lib.classId;
        EXPECT_EQ(value(classKey), lib.className);
        char real[4096];
        // Registration stores the full path with links resolved, so the build's path is resolved
        // the same way before comparing.
        ASSERT_TRUE(realpath(lib.path, real));
        EXPECT_EQ(value(classKey + "\\InprocServer32"), real);
        EXPECT_EQ(value(classKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
        // The extension has no default value yet, so the handler goes directly under it.
        EXPECT_EQ(value(ext + shellex), lib.classId);

        // With a ProgID named by the extension key, the handler goes under the ProgID.
        const std::string progId = "Mondrel" + ext.substr(1) + "File", empty;
        // A null name sets the key's default value, where the ProgID is looked up. For ".svgx" it
        // becomes "MondrelsvgxFile".
        ASSERT_EQ(regSetString(ext, nullptr, &progId), 0u);
        ASSERT_EQ(dll.registerServer(), S_OK);
        EXPECT_EQ(value(progId + shellex), lib.classId);

        // Unregistering removes the class and the ProgID's handler, and leaves the extension alone.
        ASSERT_EQ(dll.unregisterServer(), S_OK);
        EXPECT_EQ(value(classKey), "<missing>");
        EXPECT_EQ(value(progId + shellex), "<missing>");
        EXPECT_EQ(value(ext), progId);
        // Left from the first registration: unregistering follows the ProgID now, so it does not
        // reach this entry.
        EXPECT_EQ(value(ext + shellex), lib.classId);
        // The class key is already gone, and a second removal reports that instead of succeeding.
        EXPECT_EQ(dll.unregisterServer(), hresultFromWin32(ERROR_FILE_NOT_FOUND));

        // An empty default value is no ProgID.
        ASSERT_EQ(regSetString(ext, nullptr, &empty), 0u);
        ASSERT_EQ(dll.registerServer(), S_OK);
        ASSERT_EQ(dll.unregisterServer(), S_OK);
        // With the ProgID emptied, both calls use the extension's key again, so the entry left
        // over from the first registration goes as well.
        EXPECT_EQ(value(ext + shellex), "<missing>");
    }
    std::string expected;
    // Three successful registrations per library: without a ProgID, with one, and with an empty
    // one. Three libraries give 9 lines, four give 12.
    for (std::size_t i = 0; i < 3 * std::size(libraries); ++i) expected += "SHCNE_ASSOCCHANGED 0x08000000\n";
    EXPECT_EQ(notifications(), expected);  // registration notifies, unregistration does not
}

TEST_F(Registry, PathsLongerThanTheirBufferFail) {
    const Exports dll = load(libraries[0]);
    // A ProgID that fits its own buffer but not the handler path built on it.
    const std::string progId(250, 'P');
    // The 250 letters can still be read as a ProgID, but with the 47 characters of the handler's
    // subkey the path comes to 297 and does not fit.
    ASSERT_EQ(regSetString(".gx", nullptr, &progId), 0u);
    EXPECT_EQ(dll.registerServer(), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(value(std::string("CLSID\\") + libraries[0].classId), libraries[0].className);  // earlier steps stay
    // The notification comes after the handler is written, so a registration that stops before
    // that announces nothing.
    EXPECT_EQ(notifications(), "");
    // A default value longer than the ProgID buffer cannot be read: the extension is the key.
    const std::string tooLong(300, 'Q');
    // Replaces the first ProgID, so the next registration meets the unreadable value.
    ASSERT_EQ(regSetString(".gx", nullptr, &tooLong), 0u);
    EXPECT_EQ(dll.registerServer(), S_OK);
    EXPECT_EQ(value(".gx" + shellex), libraries[0].classId);
}

TEST_F(Registry, ADamagedStoreIsReportedAndLeftAsItIs) {
    const Exports dll = load(libraries[0]);
    ASSERT_EQ(dll.registerServer(), S_OK);
    // Starts from a store that a registration has just written, so the added line is what makes it
    // unreadable.
    const std::string damaged = testkit::readFile(store_) + "garbage line\n";
    testkit::writeFile(store_, damaged);
    EXPECT_EQ(dll.registerServer(), hresultFromWin32(ERROR_BADDB));
    // Compares the whole file: a failed registration must not rewrite the store, or the entries in
    // it would be lost.
    EXPECT_EQ(testkit::readFile(store_), damaged);
}

// Runs each Providers test once per library. The names become part of the test names, so they must
// be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(All, Providers, ::testing::ValuesIn(libraries),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
