#pragma once
// The binary interface between a thumbnail provider library and its host, in the shape of the
// shell's COM interfaces: result codes, class ids and abstract structs whose virtual functions sit in
// the same slot order, so that a host calls a provider exactly as the shell calls a shell extension.
// Nothing here is taken from a platform header; the numbers are those the shell's callers rely on.
#include <cstddef>
#include <cstdint>

namespace thumb {

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
constexpr HRESULT STRSAFE_E_INSUFFICIENT_BUFFER = static_cast<HRESULT>(0x8007007A);

constexpr std::uint32_t ERROR_FILE_NOT_FOUND = 2;
constexpr std::uint32_t ERROR_ACCESS_DENIED = 5;
constexpr std::uint32_t ERROR_INSUFFICIENT_BUFFER = 122;
constexpr std::uint32_t ERROR_MORE_DATA = 234;
constexpr std::uint32_t ERROR_BADDB = 1009;
constexpr std::uint32_t ERROR_ALREADY_INITIALIZED = 1247;

constexpr HRESULT hresultFromWin32(std::uint32_t code) {
    return static_cast<HRESULT>(code) <= 0 ? static_cast<HRESULT>(code)
                                           : static_cast<HRESULT>((code & 0xFFFF) | 0x80070000u);
}

struct GUID {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];
};
inline bool operator==(const GUID& a, const GUID& b) {
    if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.data4[i] != b.data4[i]) return false;
    return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

constexpr GUID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID IID_IClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID IID_IStream{0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID IID_IInitializeWithStream{
    0xB824B49D, 0x22AC, 0x4161, {0xAC, 0x8A, 0x99, 0x16, 0xE8, 0xE3, 0xD6, 0x4A}};
constexpr GUID IID_IThumbnailProvider{
    0xE357FCCD, 0xA995, 0x4576, {0xB0, 0x1F, 0x23, 0x46, 0x30, 0x15, 0x4E, 0x96}};

// Writes the class id in the braced upper-case form ("{69D1CD14-748A-...}").
void guidToString(const GUID& id, char out[39]);
// Reads that form back (either case); false for anything else.
bool guidFromString(const char* text, GUID* out);

// The bitmap a provider hands out: one allocation made with std::malloc holding this record followed
// by the pixel rows; the caller releases it with std::free. Rows are `stride` bytes (a multiple of
// four); a positive height means the bottom row comes first. 32 bits per pixel are B, G, R, A bytes,
// 24 bits B, G, R, 16 bits little-endian 5-5-5 with the top bit unused.
struct DibSection {
    std::int32_t width;
    std::int32_t height;
    std::uint16_t bitsPerPixel;
    std::uint32_t stride;
    unsigned char* pixels;  // points into the same allocation, just after the record
};
using HBITMAP = DibSection*;

enum WTS_ALPHATYPE : std::uint32_t { WTSAT_UNKNOWN = 0, WTSAT_RGB = 1, WTSAT_ARGB = 2 };

struct IUnknown {
    virtual HRESULT QueryInterface(const GUID& iid, void** out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, const GUID& iid, void** out) = 0;
    virtual HRESULT LockServer(int lock) = 0;

protected:
    ~IClassFactory() = default;
};

enum STREAM_SEEK : std::uint32_t { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };
constexpr std::uint32_t STATFLAG_DEFAULT = 0;
constexpr std::uint32_t STATFLAG_NONAME = 1;

struct FILETIME {
    std::uint32_t low;
    std::uint32_t high;
};

struct STATSTG {
    char16_t* name;  // allocated by the stream unless STATFLAG_NONAME; never asked for here
    std::uint32_t type;
    std::uint64_t size;
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    std::uint32_t mode;
    std::uint32_t locksSupported;
    GUID clsid;
    std::uint32_t stateBits;
    std::uint32_t reserved;
};

struct IStream : IUnknown {
    virtual HRESULT Read(void* destination, ULONG count, ULONG* read) = 0;
    virtual HRESULT Write(const void* source, ULONG count, ULONG* written) = 0;
    virtual HRESULT Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* newPosition) = 0;
    virtual HRESULT SetSize(std::uint64_t size) = 0;
    virtual HRESULT CopyTo(IStream* target, std::uint64_t count, std::uint64_t* read, std::uint64_t* written) = 0;
    virtual HRESULT Commit(std::uint32_t flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT LockRegion(std::uint64_t offset, std::uint64_t count, std::uint32_t type) = 0;
    virtual HRESULT UnlockRegion(std::uint64_t offset, std::uint64_t count, std::uint32_t type) = 0;
    virtual HRESULT Stat(STATSTG* status, std::uint32_t flags) = 0;
    virtual HRESULT Clone(IStream** out) = 0;

protected:
    ~IStream() = default;
};

struct IInitializeWithStream : IUnknown {
    virtual HRESULT Initialize(IStream* stream, std::uint32_t mode) = 0;

protected:
    ~IInitializeWithStream() = default;
};

struct IThumbnailProvider : IUnknown {
    virtual HRESULT GetThumbnail(std::uint32_t cx, HBITMAP* bitmap, WTS_ALPHATYPE* alpha) = 0;

protected:
    ~IThumbnailProvider() = default;
};

// The four functions every provider library exports, by these names.
using DllGetClassObjectFn = HRESULT (*)(const GUID& clsid, const GUID& iid, void** out);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();

// Key under which the shell looks for a file type's thumbnail handler ("<type>\shellex\<this>").
constexpr const char* THUMBNAIL_HANDLER_KEY = "{e357fccd-a995-4576-b01f-234630154e96}";

}  // namespace thumb
