#pragma once
#include <atomic>

#include "ComAbi.h"

namespace thumb {

// Makes provider objects for the host; it and every object it makes count as live objects of the
// module until released.
class ClassFactory final : public IClassFactory {
public:
    ClassFactory();
    HRESULT QueryInterface(const GUID& iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown* outer, const GUID& iid, void** out) override;
    HRESULT LockServer(int lock) override;

private:
    ~ClassFactory();
    std::atomic<ULONG> refs_{1};
};

}  // namespace thumb
