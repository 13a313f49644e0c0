#pragma once
// Registering a provider class as the shell's thumbnail handler of one file extension, in the key
// store. Results are HRESULTs; every path is limited to 260 wide characters with its terminator.
#include <string>

#include "ComAbi.h"

namespace thumb {

constexpr std::size_t MAX_PATH_CHARS = 260;

// Creates or opens the key and sets the value (name null: the default value) when data is given.
HRESULT writeRegistryString(const std::string& subKey, const std::string* name, const std::string* data);
// "CLSID\<id>" with the class name, its "InprocServer32" with the module path and "Apartment".
HRESULT registerServer(const std::string& classId, const std::string& className, const std::string& modulePath);
// "<handler key>\shellex\{e357fccd-...}" with the class id, where the handler key is the
// extension's ProgID when the extension key names one, else the extension itself.
HRESULT registerThumbnailHandler(const std::string& extension, const std::string& classId);
HRESULT unregisterThumbnailHandler(const std::string& extension);
// Deletes "CLSID\<id>" with everything below it.
HRESULT unregisterServer(const std::string& classId);

// The key under which the shell looks for the extension's thumbnail handler.
std::string handlerKey(const std::string& extension);

}  // namespace thumb
