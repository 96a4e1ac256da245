// Maps pixels through four 256-byte channel tables (the curve filter 237 and its previews).
#include "effects/kernels/kernel_rows.h"

namespace tessera {

int32_t ApplyChannelTables(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst,
                           ptrdiff_t srcStride, ptrdiff_t dstStride, int32_t pixelMode,
                           const uint8_t* tables, ProgressProc progress, AbortProc abort) {
    // An empty area or a missing pointer counts as success, with nothing written.
    if (src == nullptr || dst == nullptr || tables == nullptr || width <= 0 || height <= 0) {
        return 0;
    }
    const uint8_t* t0 = tables;
    const uint8_t* t1 = tables + 256;
    const uint8_t* t2 = tables + 512;
    // The tables lie one after another, so the four-channel mode needs 1024 bytes.
    const uint8_t* t3 = tables + 768;
    RowPercentProgress rowProgress{progress, abort, height};
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = RowAt(src, srcStride, y);
        uint8_t* d = RowAt(dst, dstStride, y);
        switch (pixelMode) {
            case 1:
                for (int32_t x = 0; x < width; ++x) d[x] = t0[s[x]];
                break;
            case 3:
                for (int32_t x = 0; x < width; ++x, s += 3, d += 3) {
                    // Table 0 belongs to red, which is byte 2 of a three-byte pixel, so tables 0
                    // and 2 are exchanged here. Four-channel pixels use the tables in byte order.
                    d[0] = t2[s[0]];
                    d[1] = t1[s[1]];
                    d[2] = t0[s[2]];
                }
                break;
            case 4:
                for (int32_t x = 0; x < width; ++x, s += 4, d += 4) {
                    d[0] = t0[s[0]];
                    d[1] = t1[s[1]];
                    d[2] = t2[s[2]];
                    d[3] = t3[s[3]];
                }
                break;
            default:
                // An unknown mode leaves dst untouched, though progress still advances row by row.
                break;
        }
        // Receives the number of finished rows. On abort those rows keep their new values in dst.
        if (rowProgress.AfterRow(y + 1)) return kKernelAborted;
    }
    return 0;
}

}  // namespace tessera
