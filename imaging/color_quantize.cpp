// Reduced colour tables for the pixels of a colour sample source, and the sample source
// over a 24-bit image.
//
// Method 0 (popularity): the most frequent cells of a 32 x 32 x 32 histogram, each given the
// mean colour of its pixels. Method 1 (median cut): the histogram's cells are split at the
// median of the widest channel until there are enough boxes; each box gives its pixels' mean.
// Method 2 (exact): the image's own colours when there are no more than asked for, else as
// method 1.
#include <algorithm>
#include <cstring>

#include "imaging/color_sample_source.h"
#include "imaging/color_table.h"
#include "imaging/raster_image.h"
#include "platform/memory.h"

namespace tessera {
namespace {

constexpr int32_t kHistogramCells = 32 * 32 * 32;

// The sums need 64 bits: a counter may reach 0xFFFFFFFF and each pixel adds up to 255. The record
// takes close to a megabyte, so it is allocated rather than put on the stack.
struct Histogram {
    uint32_t count[kHistogramCells];
    uint64_t sumB[kHistogramCells];
    uint64_t sumG[kHistogramCells];
    uint64_t sumR[kHistogramCells];
};

// Keeps the top five bits of each channel, with p[0] (blue) lowest and p[2] (red) highest. The
// bytes 255, 128, 8 give 1 << 10 | 16 << 5 | 31 = 1567.
int32_t CellOf(const uint8_t* p) {
    return ((p[2] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[0] >> 3);
}

// Makes one pass over the source and returns a block the caller must release with MemFree, or null
// when the source has no callbacks, cannot seek or memory is short.
Histogram* BuildHistogram(ColorSampleSource* source) {
    if (source->seek == nullptr || source->nextRow == nullptr) return nullptr;
    auto* h = static_cast<Histogram*>(MemAlloc(static_cast<int64_t>(sizeof(Histogram))));
    if (h == nullptr) return nullptr;
    std::memset(h, 0, sizeof(Histogram));
    if (source->seek(source, 0, 0) == 0) {
        MemFree(h);
        return nullptr;
    }
    for (int32_t y = 0; y < source->height; ++y) {
        const uint8_t* row = source->nextRow(source);
        for (int32_t x = 0; x < source->width; ++x) {
            const uint8_t* p = row + 3 * x;
            const int32_t c = CellOf(p);
            // A full counter leaves the pixel out of the sums as well, so count and sums still
            // describe the same pixels. Wrapping to 0 would make a busy cell look unused.
            if (h->count[c] == 0xFFFFFFFFu) continue;
            ++h->count[c];
            h->sumB[c] += p[0];
            h->sumG[c] += p[1];
            h->sumR[c] += p[2];
        }
    }
    return h;
}

// Adding n / 2 rounds to the nearest value: a sum of 5 over 2 pixels gives (5 + 1) / 2 = 3. n must
// not be 0, so callers pass only cells or boxes that hold pixels.
void WriteMean(uint8_t* entry, uint64_t n, uint64_t b, uint64_t g, uint64_t r) {
    entry[0] = static_cast<uint8_t>((b + n / 2) / n);
    entry[1] = static_cast<uint8_t>((g + n / 2) / n);
    entry[2] = static_cast<uint8_t>((r + n / 2) / n);
}

int32_t QuantizeColorsMethod0(ColorSampleSource* source, uint8_t* entries, int32_t maxColors) {
    Histogram* h = BuildHistogram(source);
    if (h == nullptr) return 0;
    auto* order = static_cast<int32_t*>(MemAlloc(int64_t{kHistogramCells} * 4));
    if (order == nullptr) {
        MemFree(h);
        return 0;
    }
    int32_t used = 0;
    for (int32_t c = 0; c < kHistogramCells; ++c) {
        if (h->count[c] != 0) order[used++] = c;
    }
    const int32_t n = std::min(used, maxColors);
    // Only the first n places need to be in order. Equal counts fall back to the lower cell
    // number, which makes the choice of colours repeatable.
    std::partial_sort(order, order + n, order + used, [h](int32_t a, int32_t b) {
        return h->count[a] != h->count[b] ? h->count[a] > h->count[b] : a < b;
    });
    for (int32_t i = 0; i < n; ++i) {
        const int32_t c = order[i];
        WriteMean(entries + 3 * i, h->count[c], h->sumB[c], h->sumG[c], h->sumR[c]);
    }
    MemFree(order);
    MemFree(h);
    return n;
}

// A half-open range of the cell list. The boxes together cover the list without overlap, and each
// holds at least one used cell.
struct Box {
    int32_t first;  // into the cell list
    int32_t last;   // exclusive
};

int32_t QuantizeColorsMethod1(ColorSampleSource* source, uint8_t* entries, int32_t maxColors) {
    Histogram* h = BuildHistogram(source);
    if (h == nullptr) return 0;
    auto* cells = static_cast<int32_t*>(MemAlloc(int64_t{kHistogramCells} * 4));
    auto* boxes =
        static_cast<Box*>(MemAlloc(int64_t{maxColors} * static_cast<int64_t>(sizeof(Box))));
    if (cells == nullptr || boxes == nullptr) {
        MemFree(cells);
        MemFree(boxes);
        MemFree(h);
        return 0;
    }
    int32_t used = 0;
    for (int32_t c = 0; c < kHistogramCells; ++c) {
        if (h->count[c] != 0) cells[used++] = c;
    }
    int32_t boxCount = 0;
    // A source without pixels leaves no box, so the function returns 0 and the caller drops the
    // table.
    if (used > 0) boxes[boxCount++] = Box{0, used};
    // Undoes the packing of CellOf: axis 0 is blue, 1 green and 2 red, each from 0 to 31.
    auto channel = [](int32_t cell, int32_t axis) { return (cell >> (5 * axis)) & 31; };
    while (boxCount < maxColors) {
        // Split the box with the widest channel range that has more than one cell.
        int32_t pick = -1;
        int32_t pickAxis = 0;
        int32_t pickRange = 0;
        for (int32_t i = 0; i < boxCount; ++i) {
            if (boxes[i].last - boxes[i].first < 2) continue;
            for (int32_t axis = 0; axis < 3; ++axis) {
                int32_t lo = 31;
                int32_t hi = 0;
                for (int32_t k = boxes[i].first; k < boxes[i].last; ++k) {
                    lo = std::min(lo, channel(cells[k], axis));
                    hi = std::max(hi, channel(cells[k], axis));
                }
                // The strict comparison keeps the earliest box and axis on a tie. Cells in a box
                // are distinct, so two or more of them differ in some channel and give a range
                // above 0.
                if (hi - lo > pickRange) {
                    pickRange = hi - lo;
                    pick = i;
                    pickAxis = axis;
                }
            }
        }
        // Every box is down to one cell, so fewer than maxColors boxes are returned.
        if (pick < 0) break;
        Box& box = boxes[pick];
        // Sorting reorders only this box's part of the list, so the ranges of the other boxes stay
        // valid.
        std::sort(cells + box.first, cells + box.last, [&](int32_t a, int32_t b) {
            return channel(a, pickAxis) != channel(b, pickAxis)
                       ? channel(a, pickAxis) < channel(b, pickAxis)
                       : a < b;
        });
        uint64_t total = 0;
        for (int32_t k = box.first; k < box.last; ++k) total += h->count[cells[k]];
        uint64_t running = 0;
        int32_t split = box.first + 1;
        // Stops before the last cell so that neither half is empty. Counts 5, 1, 2 split after the
        // first cell, as 2 * 5 >= 8; counts 1, 1, 6 never reach half and split before the last.
        for (int32_t k = box.first; k < box.last - 1; ++k) {
            running += h->count[cells[k]];
            split = k + 1;
            if (2 * running >= total) break;
        }
        // The new box must take the old end before box.last is cut back to the split. The array
        // was allocated for maxColors boxes, so the reference box stays valid.
        boxes[boxCount++] = Box{split, box.last};
        box.last = split;
    }
    for (int32_t i = 0; i < boxCount; ++i) {
        uint64_t n = 0, b = 0, g = 0, r = 0;
        for (int32_t k = boxes[i].first; k < boxes[i].last; ++k) {
            const int32_t c = cells[k];
            n += h->count[c];
            b += h->sumB[c];
            g += h->sumG[c];
            r += h->sumR[c];
        }
        WriteMean(entries + 3 * i, n, b, g, r);
    }
    MemFree(cells);
    MemFree(boxes);
    MemFree(h);
    return boxCount;
}

// Collects distinct colours in order of first appearance by searching the entries found so far, a
// search bounded by maxColors.
int32_t QuantizeColorsMethod2(ColorSampleSource* source, uint8_t* entries, int32_t maxColors) {
    if (source->seek == nullptr || source->nextRow == nullptr || source->seek(source, 0, 0) == 0) {
        return 0;
    }
    int32_t found = 0;
    bool tooMany = false;
    for (int32_t y = 0; y < source->height && !tooMany; ++y) {
        const uint8_t* row = source->nextRow(source);
        for (int32_t x = 0; x < source->width; ++x) {
            const uint8_t* p = row + 3 * x;
            int32_t k = 0;
            while (k < found && std::memcmp(entries + 3 * k, p, 3) != 0) ++k;
            if (k < found) continue;
            // Reached only by a colour not yet in the table, so an image with exactly maxColors
            // colours still counts as exact.
            if (found == maxColors) {
                tooMany = true;
                break;
            }
            std::memcpy(entries + 3 * found++, p, 3);
        }
    }
    if (!tooMany) return found;
    // The source is partly read by now; BuildHistogram seeks back to the start, and the entries
    // gathered so far are overwritten from the first.
    return QuantizeColorsMethod1(source, entries, maxColors);
}

int32_t SeekImage(ColorSampleSource* source, int32_t x, int32_t y) {
    const RasterImage* image = source->image;
    if (image == nullptr || image->mode != kModeRgb) return 0;
    source->cursor = image->pixels + y * source->rowBytes + 3 * static_cast<ptrdiff_t>(x);
    return 1;
}

// Returns the current row and then steps on by rowBytes, which keeps the x offset set by the seek.
// There is no end check, so callers must stop after height rows.
const uint8_t* NextImageRow(ColorSampleSource* source) {
    const uint8_t* row = source->cursor;
    source->cursor += source->rowBytes;
    return row;
}

int32_t FinishImage(ColorSampleSource*) {
    return 1;
}

}  // namespace

// The source borrows the image and its pixels, so both must outlive it; that is also why
// FinishImage has nothing to release.
int32_t InitImageSampleSource(ColorSampleSource* source, const RasterImage* image) {
    if (source == nullptr || image == nullptr || image->mode != kModeRgb ||
        image->pixels == nullptr) {
        return 0;
    }
    source->width = image->width;
    source->height = image->height;
    source->rowBytes = image->rowBytes;
    source->seek = SeekImage;
    source->nextRow = NextImageRow;
    source->finish = FinishImage;
    source->image = image;
    source->cursor = image->pixels;
    return 1;
}

ColorTable* QuantizedColorTable(ColorSampleSource* source, int32_t method, int32_t maxColors) {
    if (source == nullptr || maxColors < 1 || maxColors > 256) return nullptr;
    if (method < 0 || method > 2) return nullptr;
    ColorTable* table = CreateColorTable(kTableCustom, maxColors);
    if (table == nullptr) return nullptr;
    int32_t found = 0;
    switch (method) {
        case 0:
            found = QuantizeColorsMethod0(source, table->entries, maxColors);
            break;
        case 1:
            found = QuantizeColorsMethod1(source, table->entries, maxColors);
            break;
        default:
            found = QuantizeColorsMethod2(source, table->entries, maxColors);
            break;
    }
    // Runs after success and failure alike, before the result is tested, so a source can clean up
    // even when no colours were found.
    if (source->finish != nullptr) source->finish(source);
    if (found <= 0) {
        FreeColorTable(table);
        return nullptr;
    }
    // Unused places are filled from the fixed colours first and the grey ramp after. With 10
    // colours found of 256, the first call is offered 246 places, and its result moves found on
    // for the second.
    if (found < maxColors) {
        found += CopyFixedEntries(table->entries + 3 * found, maxColors - found, kTableFixed236);
    }
    if (found < maxColors) {
        CopyFixedEntries(table->entries + 3 * found, maxColors - found, kTableGrayRamp);
    }
    return table;
}

}  // namespace tessera
