/*
 * Supplies the pixel sizes, 16.16 arithmetic and in-place buffer operations used by the pattern
 * fill. The functions keep no state, and FixedDiv builds on FixedMul.
 */
#include "patternfill/fixed_point.h"

#include <cstring>

#include "platform/memory.h"

namespace tessera {

int16_t BytesPerPixel(int16_t mode) {
    switch (mode) {
        case kPatternRgb:
            return 3;
        case kPatternQuad:
        case kPatternSkipFirst:
            return 4;
        default:
            return 1;
    }
}

int16_t ColourBytes(int16_t mode) {
    switch (mode) {
        case kPatternRgb:
        case kPatternSkipFirst:
            return 3;
        case kPatternQuad:
            return 4;
        default:
            return 1;
    }
}

int32_t FixedMul(int32_t a, int32_t b) {
    const uint32_t ah = static_cast<uint32_t>(a >> 16);
    const uint32_t al = static_cast<uint32_t>(a) & 0xFFFFu;
    const uint32_t bh = static_cast<uint32_t>(b >> 16);
    const uint32_t bl = static_cast<uint32_t>(b) & 0xFFFFu;
    // The high halves carry the sign, and unsigned sums make overflow wrap. For 1.5 * 2.5 the
    // terms are 163840 + 65536 + 16384 = 245760, which is 3.75.
    const uint32_t sum = ah * static_cast<uint32_t>(b) + al * bh + ((al * bl) >> 16);
    return static_cast<int32_t>(sum);
}

int32_t FixedDiv(int32_t a, int32_t b) {
    const int32_t quarter = b >> 2;
    if (quarter == 0) return 0;
    // Dividing both sides by 4 keeps the reciprocal within 32 bits. For 6.0 / 3.0 it is 21845, and
    // the result is 131070, two below 2.0.
    const int32_t reciprocal = static_cast<int32_t>((int64_t{1} << 30) / quarter);
    return FixedMul(a, reciprocal);
}

int32_t FixedSqrt(int32_t x) {
    if (x < 0) return 0;
    // Beyond this limit p would overflow 32 bits in the loop below and never exceed rest.
    if (x >= 0x40000000) return 0x800000;
    uint32_t rest = static_cast<uint32_t>(x);
    uint32_t p = 1;
    uint32_t q = 1;
    while (p <= rest) {
        p <<= 2;
        q <<= 1;
    }
    uint32_t root = 0;
    uint32_t t = 0;
    while (q > 1 && rest > 0) {
        p >>= 2;
        q >>= 1;
        if (rest >= (t | p)) {
            rest -= t | p;
            root |= q;
            t |= p << 1;
        }
        t >>= 1;
    }
    // The loop yields the integer root of the raw value, and the root of 65536 is 256, hence the
    // shift. For 2.0 the root of 131072 is 362, giving 92672, about 1.414.
    return static_cast<int32_t>(root << 8);
}

int32_t DoubleToFixed(double d) {
    // NaN fails the comparison too and gives 0.
    if (!(d > -32768.0)) return d != d ? 0 : INT32_MIN;
    if (!(d < 32768.0)) return INT32_MAX;
    const auto whole = static_cast<int32_t>(d);
    return whole * 65536 + static_cast<int32_t>((d - whole) * 65536.0);
}

int32_t FlipRowsVertically(uint8_t* data, ptrdiff_t rowBytes, int32_t rows) {
    if (rows < 2 || rowBytes == 0) return 1;
    // A negative rowBytes means that rows run downwards in memory from data; the copy length must
    // still be positive.
    const ptrdiff_t length = rowBytes < 0 ? -rowBytes : rowBytes;
    auto* temp = static_cast<uint8_t*>(MemAlloc(length));
    if (temp == nullptr) return 0;
    // The loop stops at the middle, so with 5 rows, row 2 stays in place.
    for (int32_t k = 0; k < rows - 1 - k; ++k) {
        uint8_t* a = data + k * rowBytes;
        uint8_t* b = data + static_cast<ptrdiff_t>(rows - 1 - k) * rowBytes;
        std::memcpy(temp, a, static_cast<size_t>(length));
        std::memcpy(a, b, static_cast<size_t>(length));
        std::memcpy(b, temp, static_cast<size_t>(length));
    }
    MemFree(temp);
    return 1;
}

int32_t InvertBytes(uint8_t* data, int64_t width, int32_t rows) {
    const int64_t count = width * rows;
    for (int64_t i = 0; i < count; ++i) data[i] = static_cast<uint8_t>(255 - data[i]);
    return 1;
}

}  // namespace tessera
