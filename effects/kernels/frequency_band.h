// Frequency band filter (filter 253, effect type 114): the spectrum of each channel is scaled
// in three rings around the zero frequency and transformed back; a log-magnitude picture of
// the spectrum is drawn on the way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/effects_api.h"

namespace tessera {

struct FrequencyBandSettings {
    int32_t channels;  // 1, 3 or 4
    int32_t width;
    int32_t height;
    int32_t mode;         // parameter 2; no effect on the result
    int32_t innerRadius;  // r1, in frequency steps
    int32_t outerRadius;  // r2
    int32_t gainLow;      // 0..100 percent each
    int32_t gainMiddle;
    int32_t gainHigh;
};

// The pixels of the spectrum picture, P x Q, row 0 first in memory, channel k of the filter
// in byte k of each pixel.
struct SpectrumView {
    uint8_t* pixels;
    int32_t width;
    int32_t height;
    ptrdiff_t rowBytes;
    int32_t bytesPerPixel;
};

// The padded transform size: the smallest powers of two not below width and height.
void FrequencyPaddedSize(int32_t width, int32_t height, int32_t* paddedWidth,
                         int32_t* paddedHeight);
// Bytes per pixel of the spectrum picture for a channel count: 1 (image mode 5) for one
// channel, 4 (mode 3) for four, 3 (mode 1) otherwise.
int32_t SpectrumBytesPerPixel(int32_t channels);

// Filters the whole width x height image. picture may be null (no picture is drawn); a
// picture of another size than P x Q is refused. 0, -1 when memory cannot be had or the
// sizes are refused, -99 after an abort (channels already finished stay written).
int32_t FrequencyBandFilter(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride,
                            ptrdiff_t dstStride, const FrequencyBandSettings& settings,
                            const SpectrumView* picture, ProgressProc progress, AbortProc abort);

}  // namespace tessera
