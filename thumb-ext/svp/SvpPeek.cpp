// SvpPeek: the thumbnail of a ".svp" file is the preview the program embedded in it.
#include "Module.h"
#include "PreviewExtractors.h"

namespace thumb {

const ProviderInfo THIS_PROVIDER{{0x0C048A7F, 0xA9E0, 0x4AB6, {0x86, 0x77, 0x77, 0x19, 0x0C, 0x9A, 0xD7, 0xF7}},
                                 "{0C048A7F-A9E0-4AB6-8677-77190C9AD7F7}",
                                 "GxPeekThumbnailHandler.ThumbnailProvider Class",
                                 ".svp",
                                 4096,
                                 2048};

bool prepareProvider() { return true; }
void releaseProvider() {}

// The preview keeps its own size: the host scales a larger bitmap down.
HBITMAP makeThumbnail(StreamReader& reader, std::uint32_t, WTS_ALPHATYPE* alpha) { return findSvpImage(reader, alpha); }

}  // namespace thumb
