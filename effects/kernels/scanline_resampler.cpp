// Area-weighted line resampling in fixed point, 256 units per output pixel. Every count the
// positions produce is bounded by the line, so positions outside the output (corners dragged
// off the frame, mesh nodes beyond the image) never write past the line or read past the
// source.
#include "effects/kernels/scanline_resampler.h"

#include <algorithm>
#include <cmath>

#include "platform/memory.h"

namespace tessera {
namespace {

constexpr double kUnitsPerPixel = 256.0;  // K
constexpr int32_t kEndMarker = -257;
constexpr double kTableLimit = 1073741824.0;  // keeps table entries and their sums in 32 bits
// Positions computed in floats (spline and projective coordinates) land a hair below whole
// units; this much is taken as the whole unit, so that an unmoved grid keeps its pixels.
constexpr double kUnitSnap = 1.0 / 64.0;

int32_t ToTableUnits(double v) {
    if (!(v == v)) return 0;  // not a number
    const double units = std::clamp(v * kUnitsPerPixel, -kTableLimit, kTableLimit);
    return static_cast<int32_t>(units + (units < 0 ? -kUnitSnap : kUnitSnap));
}

void ResampleChannel(const int32_t* table, const uint8_t* src, uint8_t* out, int32_t n, int32_t m,
                     ptrdiff_t srcStep, ptrdiff_t outStep, uint8_t fill, int32_t firstSum) {
    int32_t o = 0;
    int32_t s = 0;
    auto put = [&](int32_t value) {
        out[o * outStep] = static_cast<uint8_t>(std::min(value, 255));
        ++o;
    };
    const int32_t start = table[0];
    if (start < 0) {
        // Whole source pixels before the output start are skipped; the table's widths are not
        // consumed for them.
        s = static_cast<int32_t>(std::min<int64_t>((-int64_t{start}) >> 8, n - 1));
    } else {
        const int32_t count = std::min(start >> 8, m);
        while (o < count) put(fill);
    }
    if (n == 1) {
        // A single source pixel covers everything from the start on.
        while (o < m) put(src[0]);
        return;
    }
    auto value = [&]() { return int32_t{src[s * srcStep]}; };
    auto advance = [&]() {
        if (s < n - 1) ++s;
    };
    int32_t acc = start & 255;
    int32_t sum = firstSum;
    int32_t ti = 1;
    while (o < m) {
        int32_t w = table[ti];
        if (ti < n - 1) ++ti;
        while (static_cast<uint32_t>(acc) + static_cast<uint32_t>(w) < 256u) {
            sum += w * value();
            advance();
            acc += w;
            w = table[ti];
            if (ti < n - 1) ++ti;
        }
        const int32_t part = 256 - acc;
        sum += part * value();
        put(sum >> 8);
        if (o >= m) break;
        const int32_t rest = w - part;
        const int32_t whole = rest >> 8;
        if (whole < 0) {
            const int32_t v = value();
            while (o < m) put(v);
            break;
        }
        const int32_t copies = std::min(whole, m - o);
        const int32_t v = value();
        for (int32_t i = 0; i < copies; ++i) put(v);
        if (o >= m) break;
        acc = rest & 255;
        sum = value() * acc;
        advance();
    }
}

}  // namespace

PlaneSet PlanesOf(uint8_t* buffer, int32_t channels) {
    PlaneSet planes{};
    const int32_t count = channels < 1 ? 0 : channels > 4 ? 4 : channels;
    for (int32_t c = 0; c < count; ++c) planes.channel[c] = buffer + c;
    return planes;
}

int32_t PlaneChannelCount(const PlaneSet& planes) {
    if (planes.channel[3] != nullptr) return 4;
    if (planes.channel[2] != nullptr) return 3;
    if (planes.channel[0] != nullptr) return 1;
    return 0;
}

int32_t ResamplerStartUnits(float position) {
    return ToTableUnits(static_cast<double>(position));
}

int32_t ResamplerFirstSum(int32_t channels) {
    return channels == 4 ? 255 : 0;
}

uint8_t ResamplerFillByte(const uint8_t* fillColour, int32_t channels, int32_t k) {
    if (fillColour == nullptr) return channels == 4 ? 0 : 255;
    if (channels == 3) return fillColour[2 - k];
    return fillColour[k];
}

int32_t ScanlineResampler(const float* positions, const PlaneSet& source, const PlaneSet& output,
                          int32_t n, int32_t m, ptrdiff_t sourceStep, ptrdiff_t outputStep,
                          const uint8_t* fillColour) {
    const int32_t channels = PlaneChannelCount(source);
    if (channels == 0 || positions == nullptr || n <= 0 || m <= 0) return 0;
    for (int32_t k = 0; k < channels; ++k) {
        if (source.channel[k] == nullptr || output.channel[k] == nullptr) return 0;
    }
    auto* table = static_cast<int32_t*>(
        AllocMemoryLarge((int64_t{n} + 2) * static_cast<int64_t>(sizeof(int32_t))));
    if (table == nullptr) return -1;
    table[0] = ToTableUnits(positions[0]);
    for (int32_t k = 1; k <= n - 2; ++k) {
        table[k] = std::max(0, ToTableUnits(static_cast<double>(positions[k]) -
                                            static_cast<double>(positions[k - 1])));
    }
    if (n >= 2) table[n - 1] = kEndMarker;
    for (int32_t k = 0; k < channels; ++k) {
        ResampleChannel(table, source.channel[k], output.channel[k], n, m, sourceStep, outputStep,
                        ResamplerFillByte(fillColour, channels, k), ResamplerFirstSum(channels));
    }
    FreeMemoryBlock(table);
    return 0;
}

}  // namespace tessera
