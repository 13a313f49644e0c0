/*
 * Implements the COM object that turns one stream into one bitmap. Initialize takes a reference to
 * the stream; GetThumbnail wraps the stream in a StreamReader, hands that to makeThumbnail and
 * drops the reference. The destructor drops it if GetThumbnail never did. objectCount follows the
 * number of live providers, and a provider deletes itself when its last reference goes.
 */
#include "ThumbnailProvider.h"

#include "Module.h"
#include "StreamReader.h"

namespace thumb {

ThumbnailProvider::ThumbnailProvider() { ++objectCount; }

ThumbnailProvider::~ThumbnailProvider() {
    if (stream_) stream_->Release();
    --objectCount;
}

// IUnknown comes back as the thumbnail interface, the first of the two the object answers for.
HRESULT ThumbnailProvider::QueryInterface(const GUID& iid, void** out) {
    if (!out) return E_POINTER;
    if (iid == IID_IThumbnailProvider || iid == IID_IUnknown) *out = static_cast<IThumbnailProvider*>(this);
    else if (iid == IID_IInitializeWithStream) *out = static_cast<IInitializeWithStream*>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG ThumbnailProvider::AddRef() { return ++refs_; }

ULONG ThumbnailProvider::Release() {
    // The count is kept in a local because the object may be gone by the return.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT ThumbnailProvider::Initialize(IStream* stream, std::uint32_t) {
    // served_ is needed besides stream_, which is null again after GetThumbnail.
    if (stream_ || served_) return hresultFromWin32(ERROR_ALREADY_INITIALIZED);
    if (!stream) return E_POINTER;
    return stream->QueryInterface(IID_IStream, reinterpret_cast<void**>(&stream_));
}

HRESULT ThumbnailProvider::GetThumbnail(std::uint32_t cx, HBITMAP* bitmap, WTS_ALPHATYPE* alpha) {
    if (!bitmap || !alpha) return E_POINTER;
    *bitmap = nullptr;
    HRESULT hr = E_FAIL;
    try {
        // Without a successful Initialize the stream is null and this constructor throws, which
        // ends as E_FAIL.
        StreamReader reader(stream_, THIS_PROVIDER.blockSize, THIS_PROVIDER.directThreshold);
        WTS_ALPHATYPE type = WTSAT_UNKNOWN;
        if (HBITMAP made = makeThumbnail(reader, cx, &type)) {
            *bitmap = made;
            *alpha = type;
            hr = S_OK;
        }
    } catch (...) {
        // Every failure ends as E_FAIL: the host then shows its own icon.
    }
    if (stream_) stream_->Release();
    stream_ = nullptr;
    served_ = true;
    return hr;
}

}  // namespace thumb
