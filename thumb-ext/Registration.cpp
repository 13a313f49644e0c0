/*
 * Writes and deletes the key-store entries through which the shell finds a thumbnail class.
 * registerServer describes the class itself, and registerThumbnailHandler points an extension at
 * it under the key that handlerKey resolves. The register and unregister functions build their
 * full paths and check the length before they touch the store, so an overlong path changes
 * nothing.
 */
#include "Registration.h"

#include "KeyStore.h"

namespace thumb {

namespace {
HRESULT fromRegError(RegError e) { return hresultFromWin32(e); }

// The registry path as formatted into its fixed buffer; false when it would not fit.
bool fits(const std::string& path) { return wideLength(path) < MAX_PATH_CHARS; }

std::string shellexKey(const std::string& handler) { return handler + "\\shellex\\" + THUMBNAIL_HANDLER_KEY; }
}  // namespace

HRESULT writeRegistryString(const std::string& subKey, const std::string* name, const std::string* data) {
    return fromRegError(regSetString(subKey, name, data));
}

HRESULT registerServer(const std::string& classId, const std::string& className, const std::string& modulePath) {
    const std::string classKey = "CLSID\\" + classId;
    const std::string serverKey = classKey + "\\InprocServer32";
    if (!fits(classKey) || !fits(serverKey)) return STRSAFE_E_INSUFFICIENT_BUFFER;
    const std::string threading = "ThreadingModel", apartment = "Apartment";
    // Stops at the first failure and returns it; values written before that stay in place.
    HRESULT hr = writeRegistryString(classKey, nullptr, &className);
    if (hr >= 0) hr = writeRegistryString(serverKey, nullptr, &modulePath);
    if (hr >= 0) hr = writeRegistryString(serverKey, &threading, &apartment);
    return hr;
}

// If ".stl" names the ProgID "Model.1", the result is "Model.1". A failed query, an empty value or
// a name without a leading dot gives the argument back.
std::string handlerKey(const std::string& extension) {
    std::string progId;
    if (!extension.empty() && extension[0] == '.' && regQueryString(extension, "", MAX_PATH_CHARS, &progId) == 0 &&
        !progId.empty())
        return progId;
    return extension;
}

HRESULT registerThumbnailHandler(const std::string& extension, const std::string& classId) {
    const std::string key = shellexKey(handlerKey(extension));
    if (!fits(key)) return STRSAFE_E_INSUFFICIENT_BUFFER;
    return writeRegistryString(key, nullptr, &classId);
}

// The ProgID is looked up again here, so this reaches the key written earlier only while the
// extension still names the same one.
HRESULT unregisterThumbnailHandler(const std::string& extension) {
    const std::string key = shellexKey(handlerKey(extension));
    if (!fits(key)) return STRSAFE_E_INSUFFICIENT_BUFFER;
    return fromRegError(regDeleteTree(key));
}

HRESULT unregisterServer(const std::string& classId) {
    const std::string classKey = "CLSID\\" + classId;
    if (!fits(classKey)) return STRSAFE_E_INSUFFICIENT_BUFFER;
    return fromRegError(regDeleteTree(classKey));
}

}  // namespace thumb
