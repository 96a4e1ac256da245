// A copy of delivered source rows with full margins on every side, for kernels that need
// their neighbours where the host could not deliver them (at the image's edges).
#pragma once

#include <cstddef>
#include <cstdint>

#include "tessera/host_api.h"

namespace tessera {

struct BandBuffer {
    uint8_t* rows;       // first byte of the top margin row
    ptrdiff_t rowBytes;  // padded row length
};

// Copies the delivered source (rect `source`, first byte `pixels`, `stride`) into a buffer
// that covers `result` grown by `margin` on every side, repeating the nearest delivered row
// or column where one is missing. Null when memory fails.
BandBuffer* MakeBandBuffer(const uint8_t* pixels, ptrdiff_t stride, const HostRect& source,
                           const HostRect& result, int32_t margin, int32_t bytesPerPixel);
void FreeBandBuffer(BandBuffer* buffer);

}  // namespace tessera
