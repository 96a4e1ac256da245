// The tone filters (gamma, brightness and contrast, bit planes, posterize, solarize, colour
// balance, invert): each channel value goes through a table built from the filter's values.
#include "effects/tone_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "effects/effect_instance.h"
#include "effects/four_channel_rows.h"
#include "effects/tone_fast_rows.h"
#include "imaging/fast_rows.h"
#include "platform/memory.h"

namespace tessera {
namespace {

// Long rows are mapped two bytes per lookup through a table of byte pairs, indexed by the two
// bytes as one 16-bit word read from memory. The pair table is built when the byte table
// changes and kept for the following rows of the run (one per thread).
struct PairTable {
    // A copy of the bytes, not the table's address: ApplyToneTable rebuilds its tables in place,
    // so one address can hold different values later and only a comparison of contents shows it.
    uint8_t source[256];
    uint16_t pairs[65536];
    bool valid = false;
};

// Shorter rows stay with single lookups, so they do not pay for filling 65536 pairs. Three equal
// channel tables reach the limit at 1366 pixels (4098 bytes).
constexpr int64_t kPairRowBytes = 4096;

// The result points into the calling thread's cache and holds until that thread asks for a
// different table.
const uint16_t* PairsFor(const uint8_t* table) {
    thread_local PairTable cache;
    if (!cache.valid || std::memcmp(cache.source, table, 256) != 0) {
        std::memcpy(cache.source, table, 256);
        for (uint32_t word = 0; word < 65536; ++word) {
            // Going through memcpy both ways keeps the two bytes in memory order, so the pairs are
            // right on little-endian and big-endian processors alike.
            const auto index = static_cast<uint16_t>(word);
            uint8_t bytes[2];
            std::memcpy(bytes, &index, 2);
            bytes[0] = table[bytes[0]];
            bytes[1] = table[bytes[1]];
            std::memcpy(&cache.pairs[word], bytes, 2);
        }
        cache.valid = true;
    }
    return cache.pairs;
}

bool IsInversion(const uint8_t* table) {
    for (int32_t i = 0; i < 256; ++i) {
        if (table[i] != 255 - i) return false;
    }
    return true;
}

// Each fast path leaves i at the first byte it has not mapped, and the last loop finishes from
// there. That loop also does the whole row when neither path applies.
void MapBytes(const uint8_t* in, uint8_t* out, int64_t n, const uint8_t* table) {
    int64_t i = 0;
    if (FastRowsOn() && IsInversion(table)) {
        i = InvertBytesFast(in, out, n);
    } else if (n >= kPairRowBytes) {
        const uint16_t* pairs = PairsFor(table);
        for (; i + 8 <= n; i += 8) {
            uint16_t v[4];
            std::memcpy(v, in + i, 8);
            for (auto& x : v) x = pairs[x];
            std::memcpy(out + i, v, 8);
        }
    }
    for (; i < n; ++i) out[i] = table[in[i]];
}

// A value not above 0 becomes 0, a value not below 255 becomes 255.
int32_t ClampTone(int32_t v) {
    return v <= 0 ? 0 : (v >= 255 ? 255 : v);
}

// Gamma: 255 (v / 255) ^ (100 / amount); amount 100 is the identity. A small lift keeps exact
// values exact through the floating point.
constexpr double kGammaInputScale = 1.0 / 255.0;
constexpr double kGammaOutputScale = 255.0;
constexpr double kGammaE0 = 0.01;
constexpr double kGammaE1 = 1.0;

struct Rgbx {
    int32_t r, g, b, x;
};

// The clamp keeps the divisor above zero and the exponent within 0.1 to 10. Amount 200 gives
// exponent 0.5, so 64 becomes 127 (127.75 truncated).
Rgbx Gamma(int32_t i, int32_t amount) {
    amount = std::clamp(amount, 10, 1000);
    const double exponent = kGammaE1 / (kGammaE0 * amount);
    const auto v =
        static_cast<int32_t>(kGammaOutputScale * std::pow(kGammaInputScale * i, exponent) + 1e-9);
    const int32_t t = ClampTone(v);
    return {t, t, t, t};
}

// Contrast turns about the middle of the range, then the gain scales the result, then brightness
// shifts it. With ct = 50, q is 63 and f is 381: 0 goes to -63, 128 stays 128 and 255 goes to 318.
// Clamping waits until the end, so a brightness shift can still bring such values back into range.
Rgbx BrightnessContrast(int32_t i, int32_t br, int32_t ct, int32_t gn) {
    const int32_t offset = br * 255 / 100;
    const int32_t q = (ct * 255 / 100) / 2;
    const int32_t f = 255 + 2 * q;
    const int32_t gain = static_cast<int16_t>(gn);
    int32_t w = i * f / 255 - q;
    w = w + w * gain / 100;
    const int32_t t = ClampTone(w + offset);
    return {t, t, t, t};
}

// Each of the three outputs shows one bit of the value as full or zero. For 200 (binary 11001000),
// bit 3 gives 255 and bit 0 gives 0.
Rgbx BitPlanes(int32_t i, int32_t a, int32_t b, int32_t c) {
    auto plane = [&](int32_t bit) {
        bit = std::clamp(bit, 0, 7);
        return ((i >> bit) & 1) != 0 ? 255 : 0;
    };
    return {plane(a), plane(b), plane(c), i};
}

// Rounds to the nearest multiple of the step. Four levels give step 85, so 100 becomes 85 and 128
// becomes 170. At least two levels are needed or the division by levels - 1 fails; with 32 levels
// the step is 8 and 255 rounds to 256, which ClampTone brings back.
Rgbx Posterize(int32_t i, int32_t levels) {
    levels = std::clamp(levels, 2, 32);
    const int32_t step = 255 / (levels - 1);
    const int32_t half = step / 2;
    const int32_t t = ClampTone((i + half) / step * step);
    return {t, t, t, t};
}

// The threshold itself is not inverted. At 0 or below nothing changes; at 256 or above every value
// is inverted.
Rgbx Solarize(int32_t i, int32_t threshold) {
    const int32_t t = i < threshold ? 255 - i : i;
    return {t, t, t, i};
}

Rgbx ColourBalance(int32_t i, int32_t s0, int32_t s1, int32_t s2, int32_t wd, int32_t wm,
                   int32_t wl, bool keep) {
    int32_t r = i, g = i, b = i;
    // The weights add up to 1000 and the three values are equal here, so this is exactly i.
    const int32_t lum0 = (299 * r + 587 * g + 114 * b) / 1000;
    // Blends linearly from wd at 0 through wm at 128 towards wl at 256; the divisions by 128 below
    // remove the scale. With wd = 0 and wm = 1, a shift of 10 adds 5 at i = 64 and 10 at i = 128.
    const int32_t weight = i <= 128 ? (128 - i) * wd + i * wm : (i - 128) * wl + (256 - i) * wm;
    r += weight * s0 / 128;
    g += weight * s1 / 128;
    b += weight * s2 / 128;
    if (keep) {
        const int32_t lum1 = (299 * r + 587 * g + 114 * b) / 1000;
        // All three move by the same amount, which restores the luminance up to rounding while
        // keeping their differences. Red raised from 128 to 138 gives lum1 = 130, so the result is
        // 136, 126, 126. This precedes clamping, which may still alter the luminance.
        r -= lum1 - lum0;
        g -= lum1 - lum0;
        b -= lum1 - lum0;
    }
    return {ClampTone(r), ClampTone(g), ClampTone(b), i};
}

}  // namespace

// An id without a case leaves identity tables.
void BuildToneTables(ChannelTables* tables, int32_t channels, int32_t amountA, int32_t amountB,
                     int32_t amountC, int32_t option, int32_t flagA, int32_t flagB, int32_t flagC,
                     int32_t filterId) {
    for (int32_t i = 0; i < 256; ++i) {
        Rgbx t{i, i, i, i};
        switch (filterId) {
            case 226:
                t = Gamma(i, amountA);
                break;
            case 227:
                t = BrightnessContrast(i, amountA, amountB, amountC);
                break;
            case 228:
                t = BitPlanes(i, amountA, amountB, amountC);
                break;
            case 229:
                t = Posterize(i, amountA);
                break;
            case 230:
                t = Solarize(i, amountA);
                break;
            case 231:
            case 234:
                // Here option, flagA and flagB carry the weights for dark, middle and light
                // values, and flagC only switches luminance keeping on.
                t = ColourBalance(i, amountA, amountB, amountC, option, flagA, flagB, flagC != 0);
                break;
            case 236:
                t = {255 - i, 255 - i, 255 - i, i};
                break;
            default:
                break;
        }
        tables->table[0][i] = static_cast<uint8_t>(t.r);
        if (channels == 3 || channels == 4) {
            tables->table[1][i] = static_cast<uint8_t>(t.g);
            tables->table[2][i] = static_cast<uint8_t>(t.b);
            tables->table[3][i] = static_cast<uint8_t>(t.x);
        } else {
            // With one channel only the first table carries the tone curve, and MapToneRows reads
            // no other for such rows.
            tables->table[1][i] = tables->table[2][i] = tables->table[3][i] =
                static_cast<uint8_t>(i);
        }
    }
}

// Bad arguments give -1 even for an empty area, because the size is tested after them.
int32_t MapToneRows(const uint8_t* src, int32_t width, int32_t rows, uint8_t* dst,
                    ptrdiff_t srcStride, ptrdiff_t dstStride, int32_t channels,
                    const ChannelTables* tables, ProgressProc progress, AbortProc abort) {
    if (channels != 1 && channels != 3 && channels != 4) return -1;
    if (src == nullptr || dst == nullptr || tables == nullptr) return -1;
    if (width <= 0 || rows <= 0) return 0;
    const uint8_t* red = tables->table[0];
    const uint8_t* green = tables->table[1];
    const uint8_t* blue = tables->table[2];
    uint8_t* work = nullptr;
    if (channels == 4) {
        work = static_cast<uint8_t*>(AllocMemoryLarge(static_cast<int64_t>(width) * 4));
        if (work == nullptr) return -1;
    }
    // When the three tables agree, a byte's channel does not matter and a three-channel row can go
    // through MapBytes as one run of bytes.
    const bool sameTables = std::memcmp(red, green, 256) == 0 && std::memcmp(red, blue, 256) == 0;
    RowProgress rowProgress{progress, abort, rows, 0};
    int32_t result = 0;
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t* in = src + y * srcStride;
        uint8_t* out = dst + y * dstStride;
        if (channels == 1) {
            MapBytes(in, out, width, red);
        } else if (channels == 3 && sameTables) {
            MapBytes(in, out, static_cast<int64_t>(width) * 3, red);
        } else if (channels == 3) {
            // Pixels are stored blue, green, red, while table 0 is red, so the tables apply in
            // reverse order.
            for (int32_t x = 0; x < width; ++x) {
                out[3 * x] = blue[in[3 * x]];
                out[3 * x + 1] = green[in[3 * x + 1]];
                out[3 * x + 2] = red[in[3 * x + 2]];
            }
        } else {
            // Four-channel rows are converted to three channels in work, mapped there in place and
            // converted back.
            Row4To3Channels(nullptr, work, in, width, 1);
            for (int32_t x = 0; x < width; ++x) {
                work[3 * x] = blue[work[3 * x]];
                work[3 * x + 1] = green[work[3 * x + 1]];
                work[3 * x + 2] = red[work[3 * x + 2]];
            }
            Row3To4Channels(nullptr, out, work, width, 1);
        }
        // A stop is noticed after the row is written, so rows up to y stay in dst; the break still
        // reaches the release of work.
        if (rowProgress.RowDone(y)) {
            result = kKernelAborted;
            break;
        }
    }
    FreeMemory(work);
    return result;
}

int32_t ApplyToneTable(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst,
                       ptrdiff_t srcStride, ptrdiff_t dstStride, int32_t pixelMode, int32_t amountA,
                       int32_t amountB, int32_t amountC, int32_t option, int32_t flagA,
                       int32_t flagB, int32_t flagC, int32_t filterId, ProgressProc progress,
                       AbortProc abort) {
    // A run maps one row per call with the same values: the tables of the last call are kept
    // and built again only when a value changes.
    struct Built {
        int32_t key[9];
        ChannelTables tables;
        bool valid = false;
    };
    // One per thread, so concurrent runs with different values neither share tables nor need a
    // lock.
    thread_local Built last;
    const int32_t key[9] = {pixelMode, amountA, amountB, amountC, option,
                            flagA,     flagB,   flagC,   filterId};
    // The key is a plain array of nine integers without padding, so comparing bytes compares
    // values. A new parameter that affects the tables must join it, or stale tables would be used.
    if (!last.valid || std::memcmp(last.key, key, sizeof key) != 0) {
        BuildToneTables(&last.tables, pixelMode, amountA, amountB, amountC, option, flagA, flagB,
                        flagC, filterId);
        std::memcpy(last.key, key, sizeof key);
        last.valid = true;
    }
    return MapToneRows(src, width, height, dst, srcStride, dstStride, pixelMode, &last.tables,
                       progress, abort);
}

}  // namespace tessera
