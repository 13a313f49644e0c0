// The four exports of a provider library and its load and unload, in place of the shell's module
// entry. Only these four names leave the library (hidden visibility and a version script).
#include "Module.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <new>
#include <string>

#include "ClassFactory.h"
#include "KeyStore.h"
#include "Registration.h"

namespace thumb {

std::atomic<std::int32_t> objectCount{0};

namespace {

// The file name this library was loaded by, as the loader knows it (possibly relative).
const char* moduleFile = nullptr;

// The full path of this library's file, as the registry records it; limited like the shell's.
HRESULT modulePath(std::string* out) {
    char resolved[PATH_MAX];
    if (!moduleFile || !realpath(moduleFile, resolved)) return hresultFromWin32(ERROR_FILE_NOT_FOUND);
    *out = resolved;
    if (wideLength(*out) >= MAX_PATH_CHARS) return hresultFromWin32(ERROR_INSUFFICIENT_BUFFER);
    return S_OK;
}

__attribute__((constructor)) void attachModule() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&attachModule), &info)) moduleFile = info.dli_fname;
}

__attribute__((destructor)) void detachModule() { releaseProvider(); }

}  // namespace
}  // namespace thumb

using namespace thumb;

#define THUMB_EXPORT extern "C" __attribute__((visibility("default")))

THUMB_EXPORT HRESULT DllGetClassObject(const GUID& clsid, const GUID& iid, void** out) {
    if (out) *out = nullptr;
    if (clsid != THIS_PROVIDER.classId) return CLASS_E_CLASSNOTAVAILABLE;
    if (!prepareProvider()) return E_FAIL;
    auto* factory = new (std::nothrow) ClassFactory;
    if (!factory) return E_OUTOFMEMORY;
    const HRESULT hr = factory->QueryInterface(iid, out);
    factory->Release();
    return hr;
}

THUMB_EXPORT HRESULT DllCanUnloadNow() { return objectCount > 0 ? S_FALSE : S_OK; }

THUMB_EXPORT HRESULT DllRegisterServer() {
    std::string path;
    HRESULT hr = modulePath(&path);
    if (hr < 0) return hr;
    hr = registerServer(THIS_PROVIDER.classIdText, THIS_PROVIDER.className, path);
    if (hr >= 0) hr = registerThumbnailHandler(THIS_PROVIDER.extension, THIS_PROVIDER.classIdText);
    if (hr >= 0) notifyAssociationChanged();
    return hr;
}

THUMB_EXPORT HRESULT DllUnregisterServer() {
    std::string path;
    HRESULT hr = modulePath(&path);
    if (hr < 0) return hr;
    hr = unregisterServer(THIS_PROVIDER.classIdText);
    if (hr < 0) return hr;
    return unregisterThumbnailHandler(THIS_PROVIDER.extension);
}
