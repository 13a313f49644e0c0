// GxPeek: the thumbnail of a ".gx" file is the preview the program embedded in it.
#include "Module.h"
#include "PreviewExtractors.h"

namespace thumb {

const ProviderInfo THIS_PROVIDER{{0x50AB5272, 0x755A, 0x4E00, {0xB8, 0x5E, 0xF9, 0xD8, 0xF5, 0x31, 0x19, 0x66}},
                                 "{50AB5272-755A-4E00-B85E-F9D8F5311966}",
                                 "GxPeekThumbnailHandler.ThumbnailProvider Class",
                                 ".gx",
                                 4096,
                                 2048};

bool prepareProvider() { return true; }
void releaseProvider() {}

// The preview keeps its own size: the host scales a larger bitmap down.
HBITMAP makeThumbnail(StreamReader& reader, std::uint32_t, WTS_ALPHATYPE* alpha) { return findGxImage(reader, alpha); }

}  // namespace thumb
