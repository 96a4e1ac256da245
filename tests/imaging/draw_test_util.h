// Helpers of the drawing tests: small images, text pictures of them, and a plain stepping of
// the run-length slice line to compare the drawing code with.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "imaging/rect.h"
#include "imaging/region.h"

namespace tessera::testing {

// A grey or 1-bit image cleared to 0.
inline RasterImage* ClearedImage(int32_t mode, int32_t width, int32_t height) {
    RasterImage* image = CreateRasterImage(mode, width, height, 0, 0);
    if (image != nullptr) {
        FillImageBytes(image, 0);
    }
    return image;
}

// The image as text, top row first: '.' for 0, '#' for a non-zero pixel (grey or bit), or the
// character map gives for a grey value.
inline std::string Picture(const RasterImage* image) {
    std::string out;
    for (int32_t y = image->height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < image->width; ++x) {
            out += ReadPixelValue(image, x, y) != 0 ? '#' : '.';
        }
        out += '\n';
    }
    return out;
}

// Joins picture rows given top row first.
inline std::string Rows(std::initializer_list<const char*> rows) {
    std::string out;
    for (const char* r : rows) {
        out += r;
        out += '\n';
    }
    return out;
}

// A paint state with a grey pen and a solid grey fill.
inline PaintState* GreyState(uint8_t pen, uint8_t fill, int32_t fillRule = 0) {
    PaintState* s = CreatePaintState();
    if (s == nullptr) return nullptr;
    const ColorValue p = MakeGrayColor(pen);
    SetPenColor(nullptr, s, &p);
    const ColorValue f = MakeGrayColor(fill);
    SetFillDescriptor(s->fill, kFillSolid, 1, 1, &f, nullptr, nullptr, nullptr, 0, 0, 0, 0, nullptr,
                      nullptr, fillRule);
    return s;
}

// Pixels of the plain run-length slice line from p0 to p1 with skips, stepped run by run as
// the incremental algorithm does (ends ordered by y, skips following their ends).
inline std::vector<PixelPoint> ReferenceLine(PixelPoint p0, PixelPoint p1, int32_t skipStart,
                                             int32_t skipEnd) {
    std::vector<PixelPoint> out;
    if (p0.y > p1.y) {
        std::swap(p0, p1);
        std::swap(skipStart, skipEnd);
    }
    const int32_t dx = p1.x - p0.x, dy = p1.y - p0.y;
    const int32_t adx = dx < 0 ? -dx : dx, s = dx < 0 ? -1 : 1;
    if (dy == 0) {
        const int32_t from = p0.x < p1.x ? p0.x + skipStart : p1.x + skipEnd;
        const int32_t to = p0.x < p1.x ? p1.x - skipEnd : p0.x - skipStart;
        for (int32_t x = from; x <= to; ++x) out.push_back({x, p0.y});
        return out;
    }
    if (dx == 0 || adx == dy) {
        for (int32_t i = skipStart; i <= dy - skipEnd; ++i)
            out.push_back({p0.x + (dx == 0 ? 0 : s * i), p0.y + i});
        return out;
    }
    const bool yMajor = adx < dy;
    const int32_t major = yMajor ? dy : adx, minor = yMajor ? adx : dy;
    const int32_t whole = major / minor, adjUp = 2 * (major % minor), adjDown = 2 * minor;
    int32_t error = (major % minor) - 2 * minor + ((whole & 1) != 0 ? minor : 0);
    const int32_t initial = whole / 2 + 1 - ((adjUp == 0 && (whole & 1) == 0) ? 1 : 0);
    const int32_t final = whole / 2 + 1;
    int32_t at = 0;  // major offset of the next run
    auto run = [&](int32_t k, int32_t first, int32_t length) {
        for (int32_t i = 0; i < length; ++i) {
            const int32_t m = first + i;
            out.push_back(yMajor ? PixelPoint{p0.x + s * k, p0.y + m}
                                 : PixelPoint{p0.x + s * m, p0.y + k});
        }
    };
    run(0, skipStart, initial - skipStart);
    at = initial;
    for (int32_t k = 1; k < minor; ++k) {
        error += adjUp;
        int32_t length = whole;
        if (error > 0) {
            ++length;
            error -= adjDown;
        }
        run(k, at, length);
        at += length;
    }
    run(minor, at, final - skipEnd);
    return out;
}

// The pixels of a grey or 1-bit image that are not 0.
inline std::vector<PixelPoint> SetPixels(const RasterImage* image) {
    std::vector<PixelPoint> out;
    for (int32_t y = 0; y < image->height; ++y) {
        for (int32_t x = 0; x < image->width; ++x) {
            if (ReadPixelValue(image, x, y) != 0) out.push_back({x, y});
        }
    }
    return out;
}

}  // namespace tessera::testing
