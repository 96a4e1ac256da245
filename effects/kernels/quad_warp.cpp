// Perspective warp in two separable passes: every row is moved to its projected columns, then
// every column of that result to its projected rows, with the fill colour outside the span.
// The work buffers belong to the call, so warps may run one inside another's progress.
#include "effects/kernels/quad_warp.h"

#include <algorithm>
#include <cmath>

#include "effects/kernels/kernel_rows.h"
#include "filters/host_calls.h"
#include "platform/memory.h"

namespace tessera {
namespace {

constexpr float kDegenerate = 1e-12f;

struct WarpProgress {
    ProgressProc progress;
    AbortProc abort;
    int64_t total;
    int64_t counter = 0;
    int32_t last = 0;

    bool Step() {
        ++counter;
        // W + H lines are counted against W + H - 2: the last ones would pass 100.
        const auto percent = static_cast<int32_t>(std::min<int64_t>(counter * 100 / total, 100));
        if (percent > last) {
            last = percent;
            ReportProgress(progress, percent, 100);
            if (AbortByte(abort) != 0) return true;
        }
        return false;
    }
};

// Mixes the fill colour into the part of the last pixel of a span that lies past its end: the
// resampler carried the line's last value to the end of the line.
uint8_t MixBoundary(uint8_t resampled, uint8_t fill, float covered) {
    const float c = std::clamp(covered, 0.0f, 1.0f);
    const float v = static_cast<float>(resampled) * c + static_cast<float>(fill) * (1.0f - c);
    return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

// Adds the fill's share to the first pixel of a span: the resampler left the part before the
// start empty, so that pixel holds only the picture's share. The fill's share rounds the other
// way from the picture's, so a picture of the fill colour meets the fill without a seam.
uint8_t AddFillBefore(uint8_t resampled, uint8_t fill, int32_t emptyUnits, int32_t channels) {
    const int32_t product = emptyUnits * fill;
    const int32_t share = ResamplerFirstSum(channels) != 0 ? product >> 8 : (product + 255) >> 8;
    return static_cast<uint8_t>(std::min(resampled + share, 255));
}

float Fraction(float v) {
    return v - std::floor(v);
}

// Positions past the line or not finite are brought into a range whose integer parts exist.
int32_t SpanIndex(float v, int32_t count) {
    if (!(v == v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -1.0f, static_cast<float>(count)));
}

// Paints the pixels of one line outside [first, last] and blends the two boundary pixels.
void PaintOutsideSpan(uint8_t* const* line, int32_t channels, ptrdiff_t step, int32_t count,
                      const float* positions, const uint8_t* fillColour) {
    const float p0 = positions[0];
    const float p1 = positions[count - 1];
    const int32_t first = SpanIndex(p0, count);
    const int32_t last = SpanIndex(p1, count);
    const int32_t startUnits = ResamplerStartUnits(p0);
    const int32_t startPixel = startUnits >> 8;
    const int32_t emptyUnits = startUnits & 255;
    for (int32_t k = 0; k < channels; ++k) {
        const uint8_t fill = ResamplerFillByte(fillColour, channels, k);
        uint8_t* p = line[k];
        for (int32_t i = 0; i < std::min(first, count); ++i) p[i * step] = fill;
        for (int32_t i = std::max(last + 1, 0); i < count; ++i) p[i * step] = fill;
        if (startPixel >= 0 && startPixel < count && emptyUnits > 0) {
            p[startPixel * step] = AddFillBefore(p[startPixel * step], fill, emptyUnits, channels);
        }
        if (last >= 0 && last < count - 1 && last != first && last != startPixel) {
            p[last * step] = MixBoundary(p[last * step], fill, Fraction(p1));
        }
    }
}

}  // namespace

int32_t ProjectiveFromQuad(ProjectiveMatrix* matrix, const float quadX[4], const float quadY[4],
                           float width, float height) {
    if (matrix == nullptr || !(width != 0.0f) || !(height != 0.0f) || !std::isfinite(width) ||
        !std::isfinite(height)) {
        return -1;
    }
    for (int k = 0; k < 4; ++k) {
        if (!std::isfinite(quadX[k]) || !std::isfinite(quadY[k])) return -1;
    }
    // Corners in order around the rectangle.
    const float x0 = quadX[0], y0 = quadY[0];
    const float x1 = quadX[1], y1 = quadY[1];
    const float x2 = quadX[3], y2 = quadY[3];
    const float x3 = quadX[2], y3 = quadY[2];
    const float sx = x0 - x1 + x2 - x3;
    const float sy = y0 - y1 + y2 - y3;
    const float dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
    const float d = dx1 * dy2 - dx2 * dy1;
    if (std::fabs(d) <= kDegenerate) return -1;
    const float g = (sx * dy2 - dx2 * sy) / d;
    const float h = (dx1 * sy - sx * dy1) / d;
    auto& m = matrix->m;
    m[0][0] = (x1 - x0 + g * x1) / width;
    m[0][1] = (y1 - y0 + g * y1) / width;
    m[0][2] = g / width;
    m[1][0] = (x3 - x0 + h * x3) / height;
    m[1][1] = (y3 - y0 + h * y3) / height;
    m[1][2] = h / height;
    m[2][0] = x0;
    m[2][1] = y0;
    m[2][2] = 1.0f;
    for (const auto& row : m) {
        for (float v : row) {
            if (!std::isfinite(v)) return -1;
        }
    }
    return 0;
}

int32_t PerspectiveWarp(const PlaneSet& source, int32_t rows, int32_t columns, const float quadX[4],
                        const float quadY[4], const PlaneSet& destination,
                        const uint8_t* fillColour, ptrdiff_t sourceStride,
                        ptrdiff_t destinationStride, ProgressProc progress, AbortProc abort) {
    const int32_t H = rows;
    const int32_t W = columns;
    int32_t channels = 0;
    if (source.channel[0] != nullptr) {
        channels = source.channel[1] == nullptr ? 1 : source.channel[3] != nullptr ? 4 : 3;
    }
    if (channels == 0 || H <= 0 || W <= 0) return -2;
    for (int32_t k = 0; k < channels; ++k) {
        if (source.channel[k] == nullptr || destination.channel[k] == nullptr) return -2;
    }
    ProjectiveMatrix pm{};
    if (ProjectiveFromQuad(&pm, quadX, quadY, static_cast<float>(W), static_cast<float>(H)) != 0) {
        ReportProgress(progress, 0, 100);
        return -2;
    }
    const auto& m = pm.m;
    WarpProgress steps{progress, abort, std::max<int64_t>(1, int64_t{W} + H - 2)};
    int32_t result = 0;
    float* positions = nullptr;
    uint8_t* columnRead = nullptr;
    uint8_t* columnWrite = nullptr;

    auto finish = [&](int32_t rc) {
        FreeMemoryBlock(positions);
        FreeMemoryBlock(columnRead);
        FreeMemoryBlock(columnWrite);
        if (rc != 0 && progress != nullptr) progress(0, 100);
        return rc;
    };

    positions = static_cast<float*>(AllocMemoryLarge((int64_t{W} + 2) * 4));
    if (positions == nullptr) return finish(-1);
    const int32_t step = channels;  // interleaved pixels along a row
    // Columns the row pass gives some picture; every other column holds only the fill, and the
    // column pass leaves it so (resampling it would blend a boundary pixel along the extension
    // of the top or bottom edge into the fill).
    int32_t pictureFirst = W;
    int32_t pictureLast = -1;
    for (int32_t r = 0; r < H; ++r) {
        const auto fr = static_cast<float>(r);
        for (int32_t q = 0; q < W; ++q) {
            const auto fq = static_cast<float>(q);
            const float w = m[0][2] * fq + m[1][2] * fr + m[2][2];
            if (w == 0.0f) return finish(-4);
            positions[q] = std::max(0.0f, (m[0][0] * fq + m[1][0] * fr + m[2][0]) / w);
        }
        PlaneSet srcRow{};
        PlaneSet dstRow{};
        uint8_t* dstLine[4] = {};
        for (int32_t k = 0; k < channels; ++k) {
            srcRow.channel[k] = source.channel[k] + r * sourceStride;
            dstRow.channel[k] = destination.channel[k] + r * destinationStride;
            dstLine[k] = dstRow.channel[k];
        }
        if (ScanlineResampler(positions, srcRow, dstRow, W, W, step, step, fillColour) != 0) {
            return finish(-1);
        }
        PaintOutsideSpan(dstLine, channels, step, W, positions, fillColour);
        const int32_t first = std::max(SpanIndex(positions[0], W), 0);
        const int32_t last = std::min(SpanIndex(positions[W - 1], W), W - 1);
        if (first <= last) {
            pictureFirst = std::min(pictureFirst, first);
            pictureLast = std::max(pictureLast, last);
        }
        if (steps.Step()) return finish(kKernelAborted);
    }
    FreeMemoryBlock(positions);
    positions = static_cast<float*>(AllocMemoryLarge((int64_t{H} + 2) * 4));
    if (positions == nullptr) return finish(-5);
    const int64_t columnBytes = (int64_t{H} + 2) * 4;
    columnRead = static_cast<uint8_t*>(AllocMemoryLarge(columnBytes * channels));
    if (columnRead == nullptr) return finish(-6);
    columnWrite = static_cast<uint8_t*>(AllocMemoryLarge(columnBytes * channels));
    if (columnWrite == nullptr) return finish(-7);
    PlaneSet readPlanes{};
    PlaneSet writePlanes{};
    uint8_t* writeLine[4] = {};
    for (int32_t k = 0; k < channels; ++k) {
        readPlanes.channel[k] = columnRead + k * columnBytes;
        writePlanes.channel[k] = columnWrite + k * columnBytes;
        writeLine[k] = writePlanes.channel[k];
    }
    for (int32_t q = 0; q < W; ++q) {
        if (q < pictureFirst || q > pictureLast) {
            if (steps.Step()) return finish(kKernelAborted);
            continue;
        }
        const auto fq = static_cast<float>(q);
        const float w1 = m[0][2] * fq - m[0][0];
        if (w1 == 0.0f) return finish(-8);
        for (int32_t r = 0; r < H; ++r) {
            const auto fr = static_cast<float>(r);
            const float u = (m[1][0] * fr + m[2][0] - fq * (m[1][2] * fr + m[2][2])) / w1;
            const float w2 = m[0][2] * u + m[1][2] * fr + m[2][2];
            if (w2 == 0.0f) return finish(-9);
            positions[r] = std::max(0.0f, (m[0][1] * u + m[1][1] * fr + m[2][1]) / w2);
            for (int32_t k = 0; k < channels; ++k) {
                readPlanes.channel[k][r] = destination.channel[k][r * destinationStride + q * step];
            }
        }
        if (ScanlineResampler(positions, readPlanes, writePlanes, H, H, 1, 1, fillColour) != 0) {
            return finish(-5);
        }
        PaintOutsideSpan(writeLine, channels, 1, H, positions, fillColour);
        for (int32_t r = 0; r < H; ++r) {
            for (int32_t k = 0; k < channels; ++k) {
                destination.channel[k][r * destinationStride + q * step] =
                    writePlanes.channel[k][r];
            }
        }
        if (steps.Step()) return finish(kKernelAborted);
    }
    return finish(result);
}

void FlipRowsInPlace(uint8_t* buffer, ptrdiff_t stride, int32_t rows) {
    if (buffer == nullptr || rows < 2) return;
    const ptrdiff_t bytes = stride < 0 ? -stride : stride;
    for (int32_t k = 0; k < rows / 2; ++k) {
        uint8_t* a = buffer + k * stride;
        uint8_t* b = buffer + (rows - 1 - k) * stride;
        std::swap_ranges(a, a + bytes, b);
    }
}

}  // namespace tessera
