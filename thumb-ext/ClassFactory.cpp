/*
 * Hands out thumbnail providers through a reference-counted factory. Factories and server locks
 * share the module's objectCount, which DllCanUnloadNow reads to decide its answer.
 */
#include "ClassFactory.h"

#include <new>

#include "Module.h"
#include "ThumbnailProvider.h"

namespace thumb {

ClassFactory::ClassFactory() { ++objectCount; }
ClassFactory::~ClassFactory() { --objectCount; }

HRESULT ClassFactory::QueryInterface(const GUID& iid, void** out) {
    if (!out) return E_POINTER;
    if (iid == IID_IClassFactory || iid == IID_IUnknown) {
        *out = static_cast<IClassFactory*>(this);
        // The caller gets a reference of its own. DllGetClassObject then drops the creation
        // reference, so the count goes 1, 2, 1, or straight to 0 when the interface is refused.
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG ClassFactory::AddRef() { return ++refs_; }

ULONG ClassFactory::Release() {
    // The new count is kept in a local because refs_ is gone once the object has deleted itself.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, const GUID& iid, void** out) {
    if (out) *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* provider = new (std::nothrow) ThumbnailProvider;
    if (!provider) return E_OUTOFMEMORY;
    const HRESULT hr = provider->QueryInterface(iid, out);
    provider->Release();
    return hr;
}

HRESULT ClassFactory::LockServer(int lock) {
    if (lock) ++objectCount;
    else --objectCount;
    return S_OK;
}

}  // namespace thumb
