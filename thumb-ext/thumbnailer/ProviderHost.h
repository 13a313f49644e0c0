#pragma once
// Hosting the thumbnail providers as the shell does: finding a file type's provider in the key
// store, loading its library and running its objects over a file stream; and registering libraries.
#include <QImage>
#include <QString>

#include <string>

#include "ComAbi.h"

namespace thumbhost {

struct ProviderEntry {
    std::string library;  // the module path registered under the class id
    thumb::GUID classId{};
};

// The provider of an extension (".stl"): the extension's ProgID (or the extension itself), its
// thumbnail handler's class id and that class's library. False when the store names none.
bool findProvider(const std::string& extension, ProviderEntry* out);

struct Thumbnail {
    thumb::HRESULT result = thumb::E_FAIL;
    QImage image;  // in 32-bit ARGB when result is S_OK
};

// Loads the library, asks it for the class, makes one provider, hands it the file and asks for a
// thumbnail of the size; the library stays loaded for the rest of the process, as the shell keeps
// modules until it is idle.
Thumbnail runProvider(const ProviderEntry& provider, const std::string& file, std::uint32_t size);

// Runs the library's DllRegisterServer or DllUnregisterServer; E_FAIL when it cannot be loaded.
thumb::HRESULT registerLibrary(const std::string& library, bool unregister);

// The section as an image: rows turned top-down, B, G, R (, A) bytes read as colours, the alpha kept
// only for WTSAT_ARGB.
QImage dibToImage(const thumb::DibSection& dib, thumb::WTS_ALPHATYPE alpha);

}  // namespace thumbhost
