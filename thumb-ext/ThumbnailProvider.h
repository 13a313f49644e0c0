#pragma once
#include <atomic>

#include "ComAbi.h"

namespace thumb {

// One provider serves one stream: Initialize keeps it, GetThumbnail uses and releases it, and the
// provider takes no other afterwards.
class ThumbnailProvider final : public IInitializeWithStream, public IThumbnailProvider {
public:
    ThumbnailProvider();
    HRESULT QueryInterface(const GUID& iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Initialize(IStream* stream, std::uint32_t mode) override;
    HRESULT GetThumbnail(std::uint32_t cx, HBITMAP* bitmap, WTS_ALPHATYPE* alpha) override;

private:
    ~ThumbnailProvider();
    std::atomic<ULONG> refs_{1};
    IStream* stream_ = nullptr;
    bool served_ = false;
};

}  // namespace thumb
