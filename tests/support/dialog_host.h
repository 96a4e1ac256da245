// What the dialog test harnesses share of a host: the host mode and image mode of a channel
// count, the host's preview of a document and the pixels of an image read back top down.
#pragma once

#include <cstdint>
#include <vector>

#include "support/scripted_host.h"

namespace tessera {
struct RasterImage;
}

namespace tessera::testing {

int32_t PreviewImageModeFor(int32_t channels);
int16_t HostModeForChannels(int32_t channels);
// The same pixels as the host image, stored bottom-up as raster images are; null on failure.
RasterImage* MakeHostPreview(const HostImage& image);
std::vector<uint8_t> PackedTopDown(const RasterImage* image);
// Fills a host record for a dialog over the whole image: white background, black foreground,
// 72 dots per inch, and the extension procedure when one is given (null: no extension).
void PrepareDialogHostRecord(HostFilterRecord& record, const HostImage& image,
                             HostExtensionProc extension);

}  // namespace tessera::testing
