/*
 * Gives dialog tests a host's view of one test image. The channel count alone picks both the
 * preview's image mode and the host mode, so the two agree. MakeHostPreview and PackedTopDown each
 * flip the row order, so packing an untouched preview yields the host image's rows in their first
 * order.
 */
#include "support/dialog_host.h"

#include <cstring>

#include "imaging/raster_image.h"

namespace tessera::testing {

// Counts other than 1 and 4 fall through to RGB, here and in HostModeForChannels alike.
int32_t PreviewImageModeFor(int32_t channels) {
    if (channels == 1) return kModeGray;
    return channels == 4 ? kModeQuad : kModeRgb;
}

int16_t HostModeForChannels(int32_t channels) {
    if (channels == 1) return kHostModeGrey;
    return channels == 4 ? kHostModeFourChannel : kHostModeRgb;
}

// The caller owns the returned raster.
RasterImage* MakeHostPreview(const HostImage& image) {
    RasterImage* raster =
        CreateRasterImage(PreviewImageModeFor(image.channels), image.width, image.height, 72, 72);
    if (raster == nullptr) return nullptr;
    const size_t rowBytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.channels);
    for (int32_t y = 0; y < image.height; ++y) {
        // Row 0 of a 30-row image lands in raster row 29. Only the pixel bytes are copied, since
        // the strides may differ.
        std::memcpy(PixelAddress(raster, 0, image.height - 1 - y), image.Row(y), rowBytes);
    }
    return raster;
}

// A null image gives an empty vector. At 24 bits per pixel a 40-pixel row adds 120 bytes, without
// padding.
std::vector<uint8_t> PackedTopDown(const RasterImage* image) {
    std::vector<uint8_t> bytes;
    if (image == nullptr) return bytes;
    const size_t rowBytes =
        static_cast<size_t>(image->width) * static_cast<size_t>(image->bitsPerPixel / 8);
    for (int32_t y = image->height - 1; y >= 0; --y) {
        const uint8_t* row = PixelAddress(image, 0, y);
        bytes.insert(bytes.end(), row, row + rowBytes);
    }
    return bytes;
}

// Fields not named here keep the caller's values.
void PrepareDialogHostRecord(HostFilterRecord& record, const HostImage& image,
                             HostExtensionProc extension) {
    record.imageWidth = static_cast<int16_t>(image.width);
    record.channelCount = static_cast<int16_t>(image.channels);
    record.hostImageMode = HostModeForChannels(image.channels);
    // The order is top, left, bottom, right: a 40 x 30 image gives {0, 0, 30, 40}.
    record.targetRect =
        HostRect{0, 0, static_cast<int16_t>(image.height), static_cast<int16_t>(image.width)};
    record.horizontalResolution = 72 << 16;
    std::memset(record.backgroundColor, 255, 4);
    std::memset(record.foregroundColor, 0, 4);
    record.extensionSignature = extension != nullptr ? TESSERA_EXTENSION_SIGNATURE : 0;
    record.extensionProc = extension;
}

}  // namespace tessera::testing
