#pragma once
// What one provider library is: its constants, its module state and the hooks each library fills
// with its own code. The skeleton (exports, class factory, provider object) is shared by all four;
// each library's own source defines THIS_PROVIDER and the three hooks.
#include <atomic>
#include <cstdint>

#include "ComAbi.h"
#include "StreamReader.h"

namespace thumb {

struct ProviderInfo {
    GUID classId;
    const char* classIdText;  // the braced upper-case form written into the registry
    const char* className;
    const char* extension;
    std::uint32_t blockSize;        // stream reads per refill
    std::uint32_t directThreshold;  // a larger remainder bypasses the buffer
};

extern const ProviderInfo THIS_PROVIDER;

// Made ready on the first DllGetClassObject, since a library constructor cannot fail a load; a
// failure there answers E_FAIL and is tried again on the next call.
bool prepareProvider();
// Run by the library destructor, as the module's detach.
void releaseProvider();
// The thumbnail of the stream behind the reader; raises ThumbError (or bad_alloc) on any failure.
HBITMAP makeThumbnail(StreamReader& reader, std::uint32_t requestedSize, WTS_ALPHATYPE* alpha);

// Live class factories, live providers and outstanding server locks.
extern std::atomic<std::int32_t> objectCount;

}  // namespace thumb
