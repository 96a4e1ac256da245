// Image builders and a seeded generator shared by the transfer tests (digests: support/digest.h).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imaging/byte_plane.h"
#include "imaging/color_table.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "imaging/region.h"
#include "platform/memory.h"
#include "support/digest.h"
#include "support/test_random.h"

namespace tessera::testing {

// The project generator, so that campaigns give the same cases everywhere.
using Prng = TestRandom;

// Builds the images, alpha planes and region masks that the transfer tests work on, and flattens
// an image to bytes for comparison. The deleters tie each library object to a unique_ptr, so a
// test that stops at a failed assertion still releases what it made. Planes and masks take another
// path: they are created here, handed to the image through a setter, and whatever the setter
// returns as replaced is freed. Random content comes from the caller's generator, so the order of
// the calls decides the data.
struct ImageDeleter {
    void operator()(RasterImage* image) const { DestroyRasterImage(image); }
};
using ImagePtr = std::unique_ptr<RasterImage, ImageDeleter>;

struct TableDeleter {
    void operator()(ColorTable* table) const { FreeColorTable(table); }
};
using TablePtr = std::unique_ptr<ColorTable, TableDeleter>;

struct StateDeleter {
    void operator()(PaintState* state) const { DestroyPaintState(state); }
};
using StatePtr = std::unique_ptr<PaintState, StateDeleter>;

// The fill is a byte, not a pixel value: in a 1-bit image 0x5A is a pattern over eight pixels, and
// in an RGB image every channel gets it. If creation fails, the result is an empty pointer.
inline ImagePtr MakeImage(int32_t mode, int32_t w, int32_t h, uint8_t fill = 0) {
    ImagePtr image(CreateRasterImage(mode, w, h, 0, 0));
    if (image) {
        FillImageBytes(image.get(), fill);
    }
    return image;
}

// The caller keeps ownership of the table, and one table may serve several images. The tests
// declare it before the images, so it is destroyed after them.
inline ImagePtr MakeIndexed(ColorTable* table, int32_t w, int32_t h, uint8_t fill = 0) {
    ImagePtr image(CreateIndexedImage(table, w, h, 8, 1, 0, 0));
    if (image) {
        FillImageBytes(image.get(), fill);
    }
    return image;
}

inline void FillRandom(RasterImage* image, Prng& rng) {
    // Row padding is filled as well, so a routine that wrongly reads past the width meets noise,
    // not zeros.
    for (int32_t i = 0; i < image->imageBytes; ++i) {
        image->pixels[i] = rng.Byte();
    }
    // Random bytes must be valid indices, so they are wrapped to the table size: with 236 entries,
    // 250 becomes 14. Images with fewer than 8 bits per pixel are left alone, because there a byte
    // is not one index.
    if (image->mode == kModeIndexed && image->colorTable != nullptr && image->bitsPerPixel == 8) {
        const int32_t count = image->colorTable->count;
        for (int32_t i = 0; i < image->imageBytes; ++i) {
            image->pixels[i] = static_cast<uint8_t>(image->pixels[i] % count);
        }
    }
}

inline BytePlane* AddAlpha(RasterImage* image, Prng& rng) {
    BytePlane* plane = CreateBytePlane(image->width, image->height);
    for (int32_t i = 0; i < plane->size; ++i) {
        plane->data[i] = rng.Byte();
    }
    BytePlane* old = SetImageAlphaPlane(image, plane);
    FreeBytePlane(old);
    // The image owns the plane by now; the returned pointer is for reading or editing and must not
    // be freed by the caller.
    return plane;
}

inline void AddAlphaValue(RasterImage* image, uint8_t value) {
    BytePlane* plane = CreateBytePlane(image->width, image->height);
    FillBytePlane(plane, value);
    FreeBytePlane(SetImageAlphaPlane(image, plane));
}

// A region mask from a picture of rows, top row first: '#' inside, anything else outside.
inline void AddRegionFromRows(RasterImage* image, const std::vector<std::string>& topDown) {
    RegionMask* mask = CreateRegionMask(image->width, image->height);
    std::vector<std::vector<RegionRun>> runs(static_cast<size_t>(image->height));
    for (int32_t y = 0; y < image->height && y < static_cast<int32_t>(topDown.size()); ++y) {
        // Row 0 is the bottom row, so the picture is read from its end: with three strings, y = 0
        // takes the third and y = 2 the first. Rows without a string stay empty.
        const std::string& line = topDown[topDown.size() - 1 - static_cast<size_t>(y)];
        for (int32_t x = 0; x < static_cast<int32_t>(line.size()) && x < image->width; ++x) {
            if (line[static_cast<size_t>(x)] == '#') {
                // Each '#' becomes a run of its own with length 1, so "..##" gives {2, 1} and {3,
                // 1}.
                runs[static_cast<size_t>(y)].push_back({x, 1});
            }
        }
    }
    std::vector<const RegionRun*> ptrs;
    std::vector<int32_t> counts;
    // The pointers refer to the buffers inside runs, which must not change before SetRegionRows
    // has been called. An empty row is passed as null with count 0.
    for (auto& r : runs) {
        ptrs.push_back(r.empty() ? nullptr : r.data());
        counts.push_back(static_cast<int32_t>(r.size()));
    }
    SetRegionRows(mask, ptrs.data(), counts.data());
    FreeRegionMask(SetImageRegionMask(image, mask));
}

inline void AddRandomRegion(RasterImage* image, Prng& rng) {
    RegionMask* mask = CreateRegionMask(image->width, image->height);
    std::vector<std::vector<RegionRun>> runs(static_cast<size_t>(image->height));
    for (auto& row : runs) {
        const int32_t n = rng.Below(4);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t start = rng.Below(image->width);
            // The length is at least 1 and never passes the right edge: at width 9 and start 6 it
            // is 1 to 3. Runs are neither sorted nor kept apart, so a row may hold overlapping
            // ones.
            row.push_back({start, 1 + rng.Below(image->width - start)});
        }
    }
    std::vector<const RegionRun*> ptrs;
    std::vector<int32_t> counts;
    for (auto& r : runs) {
        ptrs.push_back(r.empty() ? nullptr : r.data());
        counts.push_back(static_cast<int32_t>(r.size()));
    }
    SetRegionRows(mask, ptrs.data(), counts.data());
    FreeRegionMask(SetImageRegionMask(image, mask));
}

// The meaningful bytes of an image (row padding and bits past the width left out).
inline std::vector<uint8_t> Meaningful(const RasterImage* image) {
    std::vector<uint8_t> out;
    for (int32_t y = 0; y < image->height; ++y) {
        for (int32_t x = 0; x < image->width; ++x) {
            // Every pixel takes four bytes, lowest first, whatever the mode, so two results are
            // comparable only for images of the same size and mode.
            const uint32_t v = ReadPixelValue(image, x, y);
            out.push_back(static_cast<uint8_t>(v));
            out.push_back(static_cast<uint8_t>(v >> 8));
            out.push_back(static_cast<uint8_t>(v >> 16));
            out.push_back(static_cast<uint8_t>(v >> 24));
        }
    }
    return out;
}

}  // namespace tessera::testing
