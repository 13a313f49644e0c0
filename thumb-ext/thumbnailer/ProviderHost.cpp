/*
 * Turns a file extension into a thumbnail image by calling a COM-style provider loaded from a
 * shared library. Key store lookups yield the class id and library path; these lead from class
 * factory to initialised object to thumbnail interface, and a negative result ends the chain.
 * Smart pointers own the interface references, while library handles stay open because the
 * objects' code lives in them.
 */
#include "ProviderHost.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "FileStream.h"
#include "KeyStore.h"
#include "Registration.h"

using namespace thumb;

namespace thumbhost {

bool findProvider(const std::string& extension, ProviderEntry* out) {
    std::string classId, library;
    const std::string handler = handlerKey(extension) + "\\shellex\\" + THUMBNAIL_HANDLER_KEY;
    // The class id goes straight into out, so it may already be changed when the library lookup
    // below fails; callers must go by the return value.
    if (regQueryString(handler, "", MAX_PATH_CHARS, &classId) != 0 || !guidFromString(classId.c_str(), &out->classId))
        return false;
    if (regQueryString("CLSID\\" + classId + "\\InprocServer32", "", MAX_PATH_CHARS, &library) != 0) return false;
    out->library = library;
    return true;
}

namespace {
void* loadLibrary(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

template <class T>
struct Releaser {
    void operator()(T* p) const {
        if (p) p->Release();
    }
};
template <class T>
using ComPtr = std::unique_ptr<T, Releaser<T>>;
}  // namespace

Thumbnail runProvider(const ProviderEntry& provider, const std::string& file, std::uint32_t size) {
    Thumbnail out;
    void* module = loadLibrary(provider.library);
    if (!module) return out;
    auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(module, "DllGetClassObject"));
    if (!getClassObject) return out;

    IClassFactory* rawFactory = nullptr;
    if ((out.result = getClassObject(provider.classId, IID_IClassFactory, reinterpret_cast<void**>(&rawFactory))) < 0)
        return out;
    ComPtr<IClassFactory> factory(rawFactory);
    IInitializeWithStream* rawInit = nullptr;
    if ((out.result = factory->CreateInstance(nullptr, IID_IInitializeWithStream, reinterpret_cast<void**>(&rawInit))) < 0)
        return out;
    ComPtr<IInitializeWithStream> init(rawInit);
    factory.reset();

    ComPtr<FileStream> stream(FileStream::open(file));
    if (!stream) return out.result = hresultFromWin32(ERROR_FILE_NOT_FOUND), out;
    if ((out.result = init->Initialize(stream.get(), 0)) < 0) return out;
    // Gives up the host's own reference; a provider that reads later, in GetThumbnail, must have
    // taken one in Initialize.
    stream.reset();
    IThumbnailProvider* rawProvider = nullptr;
    if ((out.result = init->QueryInterface(IID_IThumbnailProvider, reinterpret_cast<void**>(&rawProvider))) < 0)
        return out;
    ComPtr<IThumbnailProvider> thumbnails(rawProvider);
    HBITMAP bitmap = nullptr;
    WTS_ALPHATYPE alpha = WTSAT_UNKNOWN;
    out.result = thumbnails->GetThumbnail(size, &bitmap, &alpha);
    if (out.result >= 0 && bitmap) out.image = dibToImage(*bitmap, alpha);
    // free requires a bitmap allocated with malloc; the pixels have already been copied into
    // out.image, and a null bitmap does no harm.
    std::free(bitmap);
    // Success without a usable picture becomes a failure, so a result of zero or more means that
    // the image is not null.
    if (out.result >= 0 && out.image.isNull()) out.result = E_FAIL;
    return out;
}

HRESULT registerLibrary(const std::string& library, bool unregister) {
    void* module = loadLibrary(library);
    if (!module) return E_FAIL;
    auto run = reinterpret_cast<DllRegisterServerFn>(
        dlsym(module, unregister ? "DllUnregisterServer" : "DllRegisterServer"));
    return run ? run() : E_FAIL;
}

QImage dibToImage(const DibSection& dib, WTS_ALPHATYPE alpha) {
    const int rows = dib.height < 0 ? -dib.height : dib.height;
    QImage image(dib.width, rows, QImage::Format_ARGB32);
    if (image.isNull()) return image;
    for (int y = 0; y < rows; ++y) {
        // Positive height means bottom-up storage: with 3 rows, y = 0 reads stored row 2, while
        // height -3 reads row 0.
        const unsigned char* src = dib.pixels + std::size_t(dib.stride) * std::size_t(dib.height < 0 ? y : rows - 1 - y);
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < dib.width; ++x) {
            if (dib.bitsPerPixel == 32) {
                const unsigned char* p = src + 4 * x;
                dst[x] = qRgba(p[2], p[1], p[0], alpha == WTSAT_ARGB ? p[3] : 255);
            } else if (dib.bitsPerPixel == 24) {
                const unsigned char* p = src + 3 * x;
                dst[x] = qRgb(p[2], p[1], p[0]);
            } else {  // 5-5-5, each channel widened to eight bits as the shell draws it
                const unsigned v = src[2 * x] | src[2 * x + 1] << 8;
                // Repeating the top three bits in the low ones covers the full range: 31 gives 248
                // | 7 = 255, and 16 gives 128 | 4 = 132.
                const auto widen = [](unsigned c) { return int(c << 3 | c >> 2); };
                dst[x] = qRgb(widen(v >> 10 & 31), widen(v >> 5 & 31), widen(v & 31));
            }
        }
    }
    return image;
}

}  // namespace thumbhost
