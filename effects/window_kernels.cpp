// The window kernels of the whole-image effect types: mean, median, minimum and maximum over a
// (2R + 1) x (2R + 1) window, and the weighted 5 x 5 window of the user kernel and the
// neighbourhood mask. Positions outside the block take the nearest pixel of the block.
//
// The costs do not grow with the square of the window: the mean keeps column sums, the median
// keeps one histogram per column and slides a window histogram along the row, and minimum
// and maximum are separable and use block prefix and suffix extremes in both directions.
// At small radii vector rows take the windows directly (window_fast_rows.h); these plain
// paths stay the reference they are tested against.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "effects/effect_instance.h"
#include "effects/window_fast_rows.h"
#include "filters/host_calls.h"
#include "imaging/fast_rows.h"
#include "platform/memory.h"

namespace tessera {
namespace {

// Repeats the edge for positions outside 0 to n - 1: with n = 5, -2 gives 0 and 7 gives 4. n must
// be at least 1, which ValidBlock ensures for width and height.
inline int32_t ClampIndex(int32_t i, int32_t n) {
    return i < 0 ? 0 : (i >= n ? n - 1 : i);
}

// Cleared work memory of a 64-bit size; freed when the holder goes.
struct WorkBlock {
    // Null when the size is not positive or the allocation fails; the kernels test it before use
    // and return -1.
    void* p = nullptr;
    explicit WorkBlock(int64_t bytes) : p(bytes > 0 ? AllocMemoryLarge(bytes) : nullptr) {}
    ~WorkBlock() { FreeMemory(p); }
    // The holder owns the block, so a copy would lead to a second release of the same memory.
    WorkBlock(const WorkBlock&) = delete;
    WorkBlock& operator=(const WorkBlock&) = delete;
    template <typename T>
    T* As() const {
        return static_cast<T*>(p);
    }
};

// The source as the kernels read it. When the source and destination blocks share memory the
// source is copied first, so that written rows are never read as input.
struct SourceRows {
    // Address of row 0. With a negative stride the later rows lie below it in memory.
    const uint8_t* base = nullptr;
    ptrdiff_t stride = 0;
    // Owned here, and null when the rows are read straight from the caller's block. Pass the
    // struct by reference, since a copy of it would release the same memory again.
    uint8_t* copy = nullptr;
    ~SourceRows() { FreeMemory(copy); }
    const uint8_t* Row(int32_t y) const { return base + y * stride; }
};

// Gives the half-open address range from the lowest byte to one past the highest, for either sign
// of the stride. With p at 1000, stride -100, 3 rows and 90 bytes a row, the last row is at 800
// and the range is 800 to 1090.
void ByteRange(const uint8_t* p, ptrdiff_t stride, int32_t rows, int64_t rowBytes, uintptr_t* lo,
               uintptr_t* hi) {
    const auto a = reinterpret_cast<uintptr_t>(p);
    const auto lastRow = reinterpret_cast<uintptr_t>(p + (rows - 1) * stride);
    *lo = std::min(a, lastRow);
    *hi = std::max(a, lastRow) + static_cast<uintptr_t>(rowBytes);
}

// Must come before the first write to the destination. On false nothing has been written, and the
// kernels return -1.
bool OpenSource(SourceRows* s, const uint8_t* src, ptrdiff_t srcStride, const uint8_t* dst,
                ptrdiff_t dstStride, int32_t width, int32_t height, int32_t channels) {
    const int64_t rowBytes = static_cast<int64_t>(width) * channels;
    uintptr_t sLo, sHi, dLo, dHi;
    ByteRange(src, srcStride, height, rowBytes, &sLo, &sHi);
    ByteRange(dst, dstStride, height, rowBytes, &dLo, &dHi);
    // Ranges that only touch do not overlap. The test compares whole ranges, so two blocks side by
    // side in one larger image also count as overlapping; that costs a copy but does not change
    // the result.
    if (sHi <= dLo || dHi <= sLo) {
        s->base = src;
        s->stride = srcStride;
        return true;
    }
    // The copy is packed, with row 0 first and no padding, so its stride is rowBytes whatever the
    // caller's stride was.
    s->copy = static_cast<uint8_t*>(AllocMemoryLarge(rowBytes * height));
    if (s->copy == nullptr) return false;
    for (int32_t y = 0; y < height; ++y) {
        std::memcpy(s->copy + y * rowBytes, src + y * srcStride, static_cast<size_t>(rowBytes));
    }
    s->base = s->copy;
    s->stride = static_cast<ptrdiff_t>(rowBytes);
    return true;
}

// Progress (y + 1, height) after every row with an even index, then the abort test.
bool RowFinished(int32_t y, int32_t height, ProgressProc progress, AbortProc abort) {
    // Odd rows return before the abort test as well, so a request is seen only after an even row.
    // With height 5 the reports are 1, 3 and 5; with height 4 they are 1 and 3.
    if ((y & 1) != 0) return false;
    ReportProgress(progress, y + 1, height);
    return AbortRequested(abort);
}

// Guards what the kernels divide by, clamp against and index with. Strides and the effect's
// parameters are not checked here.
bool ValidBlock(const uint8_t* src, const uint8_t* dst, int32_t width, int32_t height,
                const EffectInstance* e) {
    return src != nullptr && dst != nullptr && e != nullptr && width > 0 && height > 0 &&
           (e->channelCount == 1 || e->channelCount == 3 || e->channelCount == 4);
}

// Moves v towards target by amount percent, where 0 keeps v and 100 gives target. The division
// truncates towards zero: v = 100, target = 50 and amount = 25 give -1250 / 100 = -12, so 88.
inline uint8_t Blend(int32_t v, int32_t target, int32_t amount) {
    return ClampByte(v + (target - v) * amount / 100);
}

// ---- minimum and maximum ----

struct MaxOp {
    static uint8_t Apply(uint8_t a, uint8_t b) { return a > b ? a : b; }
};
struct MinOp {
    static uint8_t Apply(uint8_t a, uint8_t b) { return a < b ? a : b; }
};

// Extreme of each run of k values along a padded line: window [x, x + k - 1] is the suffix of
// its first block and the prefix of the next.
template <typename Op>
void SlidingExtreme(const uint8_t* padded, int32_t length, int32_t k, uint8_t* prefix,
                    uint8_t* suffix, int32_t outCount, uint8_t* out, ptrdiff_t outStep) {
    // Example for the maximum with k = 3 over 5 1 4 2 3: the prefixes are 5 5 5 2 3 and the
    // suffixes 5 4 4 3 3. The window at 1 covers 1, 4 and 2 and takes suffix[1] = 4 and prefix[3]
    // = 2, so 4.
    for (int32_t start = 0; start < length; start += k) {
        // The last block may be shorter than k; its suffix then starts from the real end of the
        // line.
        const int32_t end = std::min(start + k, length);
        prefix[start] = padded[start];
        for (int32_t i = start + 1; i < end; ++i) prefix[i] = Op::Apply(prefix[i - 1], padded[i]);
        suffix[end - 1] = padded[end - 1];
        for (int32_t i = end - 2; i >= start; --i) suffix[i] = Op::Apply(suffix[i + 1], padded[i]);
    }
    for (int32_t x = 0; x < outCount; ++x) {
        // When x is a multiple of k, both terms cover the same block, which does no harm to a
        // minimum or maximum. The length must be at least outCount + k - 1, as it is for a line
        // padded by the radius on both sides.
        out[x * outStep] = Op::Apply(suffix[x], prefix[x + k - 1]);
    }
}

// Work lines for the horizontal pass. The pointers are borrowed from the WorkBlock in RunMinMax,
// and HorizontalRow overwrites the lines for each channel although it is const, so one instance
// can serve only one row at a time.
template <typename Op>
struct MinMaxWork {
    int32_t width, height, channels, radius, k;
    int64_t rowBytes;
    uint8_t* padded;  // width + 2R values of one channel
    uint8_t* prefix;
    uint8_t* suffix;

    // Horizontal extremes of padded row i (source row i - R, clamped) into out.
    void HorizontalRow(const SourceRows& s, int32_t i, uint8_t* out) const {
        const uint8_t* row = s.Row(ClampIndex(i - radius, height));
        const int32_t length = width + 2 * radius;
        for (int32_t c = 0; c < channels; ++c) {
            for (int32_t p = 0; p < length; ++p) {
                // Padding by clamped index repeats the edge pixels: width 4 and radius 2 read
                // pixels 0 0 0 1 2 3 3 3.
                padded[p] = row[ClampIndex(p - radius, width) * channels + c];
            }
            SlidingExtreme<Op>(padded, length, k, prefix, suffix, width, out + c, channels);
        }
    }
};

// Folds b into a, so a holds the extreme of the rows combined so far.
inline void CombineRows(uint8_t* a, const uint8_t* b, int64_t n, bool takeMax) {
    if (takeMax) {
        for (int64_t i = 0; i < n; ++i) a[i] = a[i] > b[i] ? a[i] : b[i];
    } else {
        for (int64_t i = 0; i < n; ++i) a[i] = a[i] < b[i] ? a[i] : b[i];
    }
}

// Takes horizontal extremes of padded rows, then applies the same block scheme vertically: suffix
// rows of the current block meet a running prefix of the next. Each padded row passes through
// HorizontalRow once, so the cost per pixel does not depend on the radius. Returns 0, -1 when
// memory fails, or kKernelAborted, in which case the rows finished so far stay written.
template <typename Op>
int32_t RunMinMax(const SourceRows& s, uint8_t* dst, ptrdiff_t dstStride, int32_t width,
                  int32_t height, int32_t channels, int32_t radius, int32_t amount,
                  ProgressProc progress, AbortProc abort) {
    // Reads the direction from the operator itself, so the vertical CombineRows cannot disagree
    // with the horizontal SlidingExtreme.
    const bool takeMax = Op::Apply(0, 1) == 1;
    const int32_t k = 2 * radius + 1;
    const int64_t rowBytes = static_cast<int64_t>(width) * channels;
    const int64_t line = width + 2 * static_cast<int64_t>(radius);
    // Two blocks of k rows, one prefix row, one result row and three padded lines, sized in 64
    // bits.
    WorkBlock work(rowBytes * (2 * static_cast<int64_t>(k) + 2) + 3 * line);
    if (work.p == nullptr) return -1;
    uint8_t* blockA = work.As<uint8_t>();     // suffix rows of the current block
    uint8_t* blockB = blockA + rowBytes * k;  // rows of the next block
    uint8_t* prefixRow = blockB + rowBytes * k;
    uint8_t* extreme = prefixRow + rowBytes;
    MinMaxWork<Op> m{width,
                     height,
                     channels,
                     radius,
                     k,
                     rowBytes,
                     extreme + rowBytes,
                     extreme + rowBytes + line,
                     extreme + rowBytes + 2 * line};
    // Padded row i stands for source row i - radius, so the window of output row y is padded rows
    // y to y + k - 1.
    const int32_t paddedRows = height + 2 * radius;
    auto rowOf = [&](uint8_t* block, int32_t off) { return block + off * rowBytes; };

    // Only the first block is filled ahead. Later blocks are collected row by row in blockB while
    // the block before them is written.
    for (int32_t off = 0; off < k && off < paddedRows; ++off)
        m.HorizontalRow(s, off, rowOf(blockA, off));
    for (int32_t b = 0; static_cast<int64_t>(b) * k < height; ++b) {
        // blockB now holds the plain horizontal rows of this block, gathered during the previous
        // one; the old block's memory is reused for the next.
        if (b > 0) std::swap(blockA, blockB);
        const int32_t first = b * k;
        // The last block may have fewer than k padded rows, and the suffixes must not take in
        // stale rows beyond them.
        const int32_t rows = std::min(k, paddedRows - first);
        // Works from the bottom up in place, so that row off becomes the extreme of rows off to
        // rows - 1.
        for (int32_t off = rows - 2; off >= 0; --off) {
            CombineRows(rowOf(blockA, off), rowOf(blockA, off + 1), rowBytes, takeMax);
        }
        for (int32_t off = 0; off < k; ++off) {
            const int32_t y = first + off;
            if (y >= height) break;
            // With radius 1, output row 4 needs padded rows 4, 5 and 6. It is row 1 of the block
            // that starts at 3, so the suffix gives rows 4 and 5 and the prefix row gives row 6.
            std::memcpy(extreme, rowOf(blockA, off), static_cast<size_t>(rowBytes));
            // At off 0 the window is exactly the current block and the prefix row still belongs to
            // the block before. The prefix must be used here, before the code below extends it for
            // row y + 1.
            if (off > 0) CombineRows(extreme, prefixRow, rowBytes, takeMax);
            // The next block's row that enters the window of row y + 1.
            if (y + 1 < height) {
                // The row is kept unmerged in blockB as well as folded into prefixRow, because the
                // next block needs the separate rows to build its suffixes.
                uint8_t* next = rowOf(blockB, off);
                m.HorizontalRow(s, first + k + off, next);
                if (off == 0) {
                    std::memcpy(prefixRow, next, static_cast<size_t>(rowBytes));
                } else {
                    CombineRows(prefixRow, next, rowBytes, takeMax);
                }
            }
            const uint8_t* v = s.Row(y);
            uint8_t* out = dst + y * dstStride;
            if (amount == 100) {
                std::memcpy(out, extreme, static_cast<size_t>(rowBytes));
            } else {
                for (int64_t i = 0; i < rowBytes; ++i) out[i] = Blend(v[i], extreme[i], amount);
            }
            if (RowFinished(y, height, progress, abort)) return kKernelAborted;
        }
    }
    return 0;
}

// ---- direct windows at small radii ----
//
// Minimum and maximum are taken down the window's columns, then along the row; the median of
// 3 x 3 and 5 x 5 windows by exchange networks over the columns sorted once per row. The vector
// rows cover the bytes whose window lies inside the row; the plain code here takes the edges
// (where columns repeat) and the last bytes short of a vector.

constexpr int32_t kMaxDirectExtremeRadius = 16;
// Only networks for three and five rows exist, so a larger radius would need new ones. The
// constant also sizes the pointer arrays and the window buffer of RunMedianDirect.
constexpr int32_t kMaxDirectMedianRadius = 2;

// The bytes [begin, end) of a row whose horizontal window of the radius lies inside the row.
struct InnerBytes {
    // Both stay 0 when the row is no wider than 2 * radius; the vector call then has nothing to do
    // and the plain code takes the whole row. Width 10, three channels and radius 2 give 6 to 24,
    // which is pixels 2 to 7.
    int64_t begin = 0, end = 0;
    InnerBytes(int32_t width, int32_t channels, int32_t radius) {
        if (width > 2 * radius) {
            begin = static_cast<int64_t>(radius) * channels;
            end = static_cast<int64_t>(width - radius) * channels;
        }
    }
};

// Looks at 2 * radius + 1 values twice per byte, first down and then along, so the cost grows with
// the radius. It gives the same bytes as RunMinMax, because a square window's extreme is the
// extreme of its column extremes.
int32_t RunMinMaxDirect(const SourceRows& s, uint8_t* dst, ptrdiff_t dstStride, int32_t width,
                        int32_t height, int32_t channels, int32_t radius, int32_t amount,
                        bool takeMax, ProgressProc progress, AbortProc abort) {
    const int32_t k = 2 * radius + 1;
    const int64_t rowBytes = static_cast<int64_t>(width) * channels;
    WorkBlock work(rowBytes * 2);
    if (work.p == nullptr) return -1;
    uint8_t* column = work.As<uint8_t>();  // the extremes down the window's columns
    uint8_t* extreme = column + rowBytes;
    const InnerBytes inner(width, channels, radius);
    // Sized for the largest direct radius; the caller must not pass a larger one.
    const uint8_t* rows[2 * kMaxDirectExtremeRadius + 1];
    auto pick = [takeMax](uint8_t a, uint8_t b) {
        return takeMax ? std::max(a, b) : std::min(a, b);
    };
    for (int32_t y = 0; y < height; ++y) {
        // Rows beyond the block repeat the edge row: with radius 1, y = 0 uses rows 0, 0 and 1.
        for (int32_t i = 0; i < k; ++i) rows[i] = s.Row(ClampIndex(y - radius + i, height));
        // Starts where the vector code stopped, so the loop may run over the whole row, a short
        // tail or nothing.
        for (int64_t i = ColumnExtremeFast(rows, k, rowBytes, takeMax, column); i < rowBytes; ++i) {
            uint8_t v = rows[0][i];
            for (int32_t r = 1; r < k; ++r) v = pick(v, rows[r][i]);
            column[i] = v;
        }
        uint8_t* out = dst + y * dstStride;
        // A full-strength result goes straight to the destination. Otherwise it waits in the extra
        // row, because the blend below needs both it and the source value.
        uint8_t* target = amount == 100 ? out : extreme;
        // Splits byte i into pixel and channel and clamps the pixel, so it holds at any position,
        // including the edges that the vector row must not touch.
        auto plain = [&](int64_t i) {
            const int32_t x = static_cast<int32_t>(i / channels);
            const int64_t c = i % channels;
            uint8_t v = column[i];
            for (int32_t d = -radius; d <= radius; ++d) {
                v = pick(v, column[ClampIndex(x + d, width) * static_cast<int64_t>(channels) + c]);
            }
            target[i] = v;
        };
        for (int64_t i = 0; i < inner.begin; ++i) plain(i);
        const int64_t done =
            RowExtremeFast(column, inner.begin, inner.end, channels, radius, takeMax, target);
        // Covers the part of the inner range that the vectors left as well as the right edge. If
        // the range was too short for one vector, done equals inner.begin and no byte is skipped.
        for (int64_t i = done; i < rowBytes; ++i) plain(i);
        if (amount != 100) {
            const uint8_t* v = s.Row(y);
            for (int64_t i = 0; i < rowBytes; ++i) out[i] = Blend(v[i], extreme[i], amount);
        }
        if (RowFinished(y, height, progress, abort)) return kKernelAborted;
    }
    return 0;
}

// Sorts each column of the window once per row and lets the neighbouring windows share those
// sorted columns. Sorting within columns does not change the set of values in a window, so the
// median stays the same.
int32_t RunMedianDirect(const SourceRows& s, uint8_t* dst, ptrdiff_t dstStride, int32_t width,
                        int32_t height, int32_t channels, int32_t radius, bool selective,
                        int32_t threshold, ProgressProc progress, AbortProc abort) {
    const int32_t k = 2 * radius + 1;
    const int64_t rowBytes = static_cast<int64_t>(width) * channels;
    WorkBlock work(rowBytes * k);
    if (work.p == nullptr) return -1;
    uint8_t* sorted[2 * kMaxDirectMedianRadius + 1];
    // sorted[r] is a whole row holding the value of rank r for each byte position, with rank 0 the
    // smallest.
    for (int32_t r = 0; r < k; ++r) sorted[r] = work.As<uint8_t>() + r * rowBytes;
    const InnerBytes inner(width, channels, radius);
    const uint8_t* rows[2 * kMaxDirectMedianRadius + 1];
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t i = 0; i < k; ++i) rows[i] = s.Row(ClampIndex(y - radius + i, height));
        for (int64_t i = SortColumnsFast(rows, k, rowBytes, sorted); i < rowBytes; ++i) {
            // Insertion of each row's value into the sorted column.
            for (int32_t r = 0; r < k; ++r) {
                const uint8_t v = rows[r][i];
                int32_t at = r;
                // Shifts larger values up by one rank until v fits. Equal values stop the shift,
                // so duplicates simply lie next to each other.
                for (; at > 0 && sorted[at - 1][i] > v; --at) sorted[at][i] = sorted[at - 1][i];
                sorted[at][i] = v;
            }
        }
        uint8_t* out = dst + y * dstStride;
        auto plain = [&](int64_t i) {
            const int32_t x = static_cast<int32_t>(i / channels);
            const int64_t c = i % channels;
            uint8_t window[(2 * kMaxDirectMedianRadius + 1) * (2 * kMaxDirectMedianRadius + 1)];
            int32_t n = 0;
            for (int32_t d = -radius; d <= radius; ++d) {
                const int64_t at = ClampIndex(x + d, width) * static_cast<int64_t>(channels) + c;
                for (int32_t r = 0; r < k; ++r) window[n++] = sorted[r][at];
            }
            // Only the middle element has to be in place, so a full sort is not needed. The count
            // is odd: index 4 of 9 or 12 of 25.
            std::nth_element(window, window + n / 2, window + n);
            out[i] = window[n / 2];
        };
        for (int64_t i = 0; i < inner.begin; ++i) plain(i);
        const int64_t done =
            MedianOfSortedColumnsFast(sorted, k, inner.begin, inner.end, channels, out);
        for (int64_t i = done; i < rowBytes; ++i) plain(i);
        // A threshold of 0 or less could not keep any pixel, since no absolute difference lies
        // below it. The pass runs after the whole median row is done and changes out in place.
        if (selective && threshold > 0) {
            const uint8_t* v = s.Row(y);
            // The vector test holds threshold - 1 in a byte, so larger thresholds use the plain
            // loop from index 0. Byte differences reach at most 255, so there the source row comes
            // back unchanged.
            const int64_t near = threshold > 255 ? 0 : KeepNearFast(v, rowBytes, threshold, out);
            for (int64_t i = near; i < rowBytes; ++i) {
                if (std::abs(out[i] - v[i]) < threshold) out[i] = v[i];
            }
        }
        if (RowFinished(y, height, progress, abort)) return kKernelAborted;
    }
    return 0;
}

// The window mean over 16-bit column sums, the division by the cell count an exact multiply
// (found and checked over every possible sum here; radii whose sums do not fit take the
// plain path).
constexpr int32_t kMaxDirectMeanRadius = 4;

// Stands for a division as (sum * multiplier) >> (16 + shift). The multiplier is limited to 16
// bits because the vector code multiplies in 16-bit lanes.
struct ExactReciprocal {
    uint16_t multiplier = 0;
    int32_t shift = 0;
};

// Tries growing shifts and tests each candidate on the sums 0 to 255 * count. Returns false when
// the largest sum does not fit 16 bits or no candidate is exact; r then keeps its old values.
bool FindExactReciprocal(int32_t count, ExactReciprocal* r) {
    const int32_t largest = 255 * count;
    if (largest > 65535) return false;
    for (int32_t shift = 0; shift <= 15; ++shift) {
        // Rounds the reciprocal up. For count 25, shift 0 gives 2622 and fails at sum 4699, where
        // the product yields 188 instead of 187. Shift 1 gives 5243, which is exact up to the
        // largest sum, 6375.
        const int64_t m = ((int64_t{1} << (16 + shift)) + count - 1) / count;
        // The multiplier grows with the shift, so once it passes 16 bits no later shift can fit.
        if (m > 65535) break;
        bool exact = true;
        for (int32_t sum = 0; sum <= largest && exact; ++sum) {
            exact = ((sum * m) >> (16 + shift)) == sum / count;
        }
        if (exact) {
            r->multiplier = static_cast<uint16_t>(m);
            r->shift = shift;
            return true;
        }
    }
    return false;
}

// Turns a pixel and its window mean into the value that Blend moves towards. Both mean paths share
// it, so a change to a mode reaches them together.
uint8_t MeanTarget(int32_t value, int32_t mean, int32_t mode) {
    int32_t target;
    switch (mode) {
        case 0:
            // Adds the distance from the mean once more: value 120 with mean 100 gives 140.
            target = 2 * value - mean;
            break;
        case 2:
            // The product is divided by 128 with truncation towards zero. Value 120 and mean 100
            // give -108 * 120 / 128 = -101, so 100 - 101 + 128 = 127. A value of 128 comes back as
            // 128 whatever the mean.
            target = mean + (value - mean - 128) * value / 128 + 128;
            break;
        default:
            target = mean;
            break;
    }
    if (target > 254) target = 255;
    if (target < 0) target = 0;
    return static_cast<uint8_t>(target);
}

// Keeps one 16-bit sum per byte position down the window and slides these sums from row to row,
// then adds 2 * radius + 1 of them along the row. The reciprocal must be the one found for this
// radius, or the vector part and the plain edges would differ.
int32_t RunMeanDirect(const SourceRows& s, uint8_t* dst, ptrdiff_t dstStride, int32_t width,
                      int32_t height, int32_t channels, int32_t radius, int32_t mode,
                      int32_t amount, const ExactReciprocal& reciprocal, ProgressProc progress,
                      AbortProc abort) {
    const int32_t count = (2 * radius + 1) * (2 * radius + 1);
    const int64_t rowBytes = static_cast<int64_t>(width) * channels;
    // Two bytes a value for the column sums and one for the mean row. The sums come first, so the
    // 16-bit data starts at the beginning of the block.
    WorkBlock work(rowBytes * 3);
    if (work.p == nullptr) return -1;
    uint16_t* column = work.As<uint16_t>();
    uint8_t* means = work.As<uint8_t>() + rowBytes * 2;
    // Builds the sums for row 0 and relies on the work memory starting at zero. Edge rows count
    // several times: radius 2 adds row 0 three times, for -2, -1 and 0.
    for (int32_t dy = -radius; dy <= radius; ++dy) {
        const uint8_t* row = s.Row(ClampIndex(dy, height));
        for (int64_t i = 0; i < rowBytes; ++i) {
            column[i] = static_cast<uint16_t>(column[i] + row[i]);
        }
    }
    const InnerBytes inner(width, channels, radius);
    // The mean row is the result itself for the plain box (mode 1, amount 100).
    const bool direct = mode != 0 && mode != 2 && amount == 100;
    for (int32_t y = 0; y < height; ++y) {
        if (y > 0) {
            // Row y - 1 - radius leaves the window and row y + radius enters it. The indices are
            // clamped as in the first sums, so at the top one repeated copy of row 0 leaves at
            // each step.
            const uint8_t* gone = s.Row(ClampIndex(y - 1 - radius, height));
            const uint8_t* come = s.Row(ClampIndex(y + radius, height));
            for (int64_t i = SlideColumnSumsFast(column, come, gone, rowBytes); i < rowBytes; ++i) {
                column[i] = static_cast<uint16_t>(column[i] + come[i] - gone[i]);
            }
        }
        const uint8_t* v = s.Row(y);
        uint8_t* out = dst + y * dstStride;
        uint8_t* mean = direct ? out : means;
        auto plain = [&](int64_t i) {
            const int32_t x = static_cast<int32_t>(i / channels);
            const int64_t c = i % channels;
            int32_t sum = 0;
            for (int32_t d = -radius; d <= radius; ++d) {
                sum += column[ClampIndex(x + d, width) * static_cast<int64_t>(channels) + c];
            }
            // Plain integer division, which equals the vector result because FindExactReciprocal
            // compared the two for each possible sum.
            mean[i] = static_cast<uint8_t>(sum / count);
        };
        for (int64_t i = 0; i < inner.begin; ++i) plain(i);
        const int64_t done = BoxMeanFast(column, inner.begin, inner.end, channels, radius,
                                         reciprocal.multiplier, reciprocal.shift, mean);
        for (int64_t i = done; i < rowBytes; ++i) plain(i);
        if (!direct) {
            for (int64_t i = 0; i < rowBytes; ++i) {
                // The mean row is complete by now, and the source row is still unchanged because
                // OpenSource keeps it apart from the destination.
                out[i] = Blend(v[i], MeanTarget(v[i], mean[i], mode), amount);
            }
        }
        if (RowFinished(y, height, progress, abort)) return kKernelAborted;
    }
    return 0;
}

// ---- median ----

constexpr int32_t kBins = 256;
// Serves both as the number of coarse bins and as the number of values in each: value 50 falls in
// coarse bin 3, which covers 48 to 63.
constexpr int32_t kCoarse = 16;
// Marks a fine segment not yet built for this row and channel. Positions start at 0, so it cannot
// be taken for a real one.
constexpr int32_t kNoStamp = INT32_MIN;

// The two arrays must not overlap, as __restrict promises the compiler.
inline void AddHistogram(uint16_t* __restrict a, const uint16_t* __restrict b, int32_t n) {
    for (int32_t i = 0; i < n; ++i) a[i] = static_cast<uint16_t>(a[i] + b[i]);
}
inline void SubHistogram(uint16_t* __restrict a, const uint16_t* __restrict b, int32_t n) {
    for (int32_t i = 0; i < n; ++i) a[i] = static_cast<uint16_t>(a[i] - b[i]);
}

}  // namespace

// Limits the radius to half the smaller side less one, but never below 1. A block of 20 x 9 with
// p1 = 10 gives 9 / 2 - 1 = 3; a 3 x 3 block would give 0 and gets 1, so windows may still reach
// past the edges.
int32_t WindowRadius(int32_t p1, int32_t width, int32_t height) {
    const int32_t limit = std::min(width, height) / 2 - 1;
    return std::max(1, std::min(p1, limit));
}

// Takes the radius from p1, the mode from p2 and the blend amount from p3. The rolling 32-bit sums
// below serve larger radii and runs with the fast rows switched off; RunMeanDirect gives the same
// bytes for small ones.
int32_t WindowMeanKernel(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride, ptrdiff_t dstStride,
                         int32_t width, int32_t height, const EffectInstance* e,
                         ProgressProc progress, AbortProc abort) {
    if (!ValidBlock(src, dst, width, height, e)) return -1;
    const int32_t channels = e->channelCount;
    const int32_t radius = WindowRadius(e->p1, width, height);
    const int32_t count = (2 * radius + 1) * (2 * radius + 1);
    const int32_t mode = e->p2;
    const int32_t amount = e->p3;
    SourceRows s;
    if (!OpenSource(&s, src, srcStride, dst, dstStride, width, height, channels)) return -1;
    ExactReciprocal reciprocal;
    if (FastRowsOn() && radius <= kMaxDirectMeanRadius && FindExactReciprocal(count, &reciprocal)) {
        return RunMeanDirect(s, dst, dstStride, width, height, channels, radius, mode, amount,
                             reciprocal, progress, abort);
    }
    const int64_t rowValues = static_cast<int64_t>(width) * channels;
    // The sums below are added to without being set first, so they rely on WorkBlock's cleared
    // memory.
    WorkBlock work(rowValues * static_cast<int64_t>(sizeof(int32_t)));
    if (work.p == nullptr) return -1;
    int32_t* column = work.As<int32_t>();

    for (int32_t dy = -radius; dy <= radius; ++dy) {
        const uint8_t* row = s.Row(ClampIndex(dy, height));
        for (int64_t i = 0; i < rowValues; ++i) column[i] += row[i];
    }
    for (int32_t y = 0; y < height; ++y) {
        if (y > 0) {
            const uint8_t* gone = s.Row(ClampIndex(y - 1 - radius, height));
            const uint8_t* come = s.Row(ClampIndex(y + radius, height));
            for (int64_t i = 0; i < rowValues; ++i) column[i] += come[i] - gone[i];
        }
        const uint8_t* v = s.Row(y);
        uint8_t* out = dst + y * dstStride;
        for (int32_t c = 0; c < channels; ++c) {
            auto col = [&](int32_t x) { return column[ClampIndex(x, width) * channels + c]; };
            int32_t sum = 0;
            // The first sum of a row is taken in full, with the left edge column counted once for
            // each position outside the block.
            for (int32_t dx = -radius; dx <= radius; ++dx) sum += col(dx);
            for (int32_t x = 0; x < width; ++x) {
                const int32_t value = v[x * channels + c];
                out[x * channels + c] = Blend(value, MeanTarget(value, sum / count, mode), amount);
                // Moves the window to x + 1 after its sum was used. With radius 2, x = 0 covers
                // columns 0 0 0 1 2; adding column 3 and dropping one copy of column 0 leaves 0 0
                // 1 2 3. Past the right edge the clamp repeats the last column.
                sum += col(x + radius + 1) - col(x - radius);
            }
        }
        if (RowFinished(y, height, progress, abort)) return kKernelAborted;
    }
    return 0;
}

// Takes the radius from p1, the selective mode from p2 and its threshold from p3. Larger windows
// use histograms at two levels: the coarse one finds the group of 16 values that holds the median,
// and only that group's fine counts are then needed.
int32_t WindowMedianKernel(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride,
                           ptrdiff_t dstStride, int32_t width, int32_t height,
                           const EffectInstance* e, ProgressProc progress, AbortProc abort) {
    if (!ValidBlock(src, dst, width, height, e)) return -1;
    const int32_t channels = e->channelCount;
    const int32_t radius = WindowRadius(e->p1, width, height);
    // A rank counted from 1: a 7 x 7 window has 49 values, and the 25th in order is the median.
    const int32_t rank = ((2 * radius + 1) * (2 * radius + 1) + 1) / 2;
    const bool selective = e->p2 == 1;
    const int32_t threshold = e->p3;
    SourceRows s;
    if (!OpenSource(&s, src, srcStride, dst, dstStride, width, height, channels)) return -1;
    if (FastRowsOn() && radius <= kMaxDirectMedianRadius) {
        return RunMedianDirect(s, dst, dstStride, width, height, channels, radius, selective,
                               threshold, progress, abort);
    }
    const int64_t columns = static_cast<int64_t>(width) * channels;
    // One set of 256 fine and 16 coarse counts for each column and channel and one for the window,
    // at two bytes a count.
    WorkBlock work(columns * (kBins + kCoarse) * 2 + (kBins + kCoarse) * 2);
    if (work.p == nullptr) return -1;
    uint16_t* fine = work.As<uint16_t>();  // per column and channel
    uint16_t* coarse = fine + columns * kBins;
    uint16_t* windowFine = coarse + columns * kCoarse;
    uint16_t* windowCoarse = windowFine + kBins;

    // Changes both levels together, because each coarse count must stay the sum of its 16 fine
    // counts. The search below would otherwise pick a segment that does not hold the wanted rank.
    auto addPixel = [&](int64_t column, int32_t value, int32_t delta) {
        fine[column * kBins + value] = static_cast<uint16_t>(fine[column * kBins + value] + delta);
        coarse[column * kCoarse + value / kCoarse] =
            static_cast<uint16_t>(coarse[column * kCoarse + value / kCoarse] + delta);
    };
    for (int32_t dy = -radius; dy <= radius; ++dy) {
        const uint8_t* row = s.Row(ClampIndex(dy, height));
        for (int64_t i = 0; i < columns; ++i) addPixel(i, row[i], 1);
    }
    for (int32_t y = 0; y < height; ++y) {
        if (y > 0) {
            const uint8_t* gone = s.Row(ClampIndex(y - 1 - radius, height));
            const uint8_t* come = s.Row(ClampIndex(y + radius, height));
            if (gone != come) {
                for (int64_t i = 0; i < columns; ++i) {
                    // Equal values would take away and add the same count, so the position is
                    // skipped.
                    if (gone[i] == come[i]) continue;
                    addPixel(i, gone[i], -1);
                    addPixel(i, come[i], 1);
                }
            }
        }
        const uint8_t* v = s.Row(y);
        uint8_t* out = dst + y * dstStride;
        for (int32_t c = 0; c < channels; ++c) {
            // Returns the fine counts of one column for the current channel, with the column
            // clamped so that edge columns count more than once.
            auto fineOf = [&](int32_t x) {
                return fine + (static_cast<int64_t>(ClampIndex(x, width)) * channels + c) * kBins;
            };
            auto coarseOf = [&](int32_t x) {
                return coarse +
                       (static_cast<int64_t>(ClampIndex(x, width)) * channels + c) * kCoarse;
            };
            // The window's coarse histogram slides with every step; each fine segment is
            // brought up to the current position only when the median falls in it.
            std::memset(windowCoarse, 0, kCoarse * sizeof(uint16_t));
            for (int32_t dx = -radius; dx <= radius; ++dx) {
                AddHistogram(windowCoarse, coarseOf(dx), kCoarse);
            }
            int32_t stamp[kCoarse];
            // The column histograms have changed since the last row, and each channel has its own,
            // so window segments left over from before must not be continued.
            for (int32_t& st : stamp) st = kNoStamp;
            for (int32_t x = 0; x < width; ++x) {
                int32_t seen = 0;
                int32_t bin = 0;
                // Stops at the coarse bin in which the running count reaches the rank, with seen
                // counting the values below it. The last bin needs no test, since the rank must
                // lie there if no earlier bin reached it.
                while (bin < kCoarse - 1 && seen + windowCoarse[bin] < rank)
                    seen += windowCoarse[bin++];
                uint16_t* segment = windowFine + bin * kCoarse;
                const int32_t behind = stamp[bin] == kNoStamp ? kNoStamp : x - stamp[bin];
                // Catching up costs two histogram operations a step and rebuilding costs 2 *
                // radius + 1, so the cheaper one is taken. At radius 3, being 3 steps behind means
                // 6 against 7 and slides; 4 steps mean 8 and rebuild.
                if (behind == kNoStamp || 2 * behind > 2 * radius + 1) {
                    std::memset(segment, 0, kCoarse * sizeof(uint16_t));
                    for (int32_t dx = -radius; dx <= radius; ++dx) {
                        AddHistogram(segment, fineOf(x + dx) + bin * kCoarse, kCoarse);
                    }
                } else {
                    // Replays each missed step: at position xx, column xx + radius enters and
                    // column xx - radius - 1 leaves, both clamped as in a rebuild, so either way
                    // gives the same counts.
                    for (int32_t xx = stamp[bin] + 1; xx <= x; ++xx) {
                        const int32_t enter = ClampIndex(xx + radius, width);
                        const int32_t leave = ClampIndex(xx - radius - 1, width);
                        if (enter == leave) continue;
                        AddHistogram(segment, fineOf(enter) + bin * kCoarse, kCoarse);
                        SubHistogram(segment, fineOf(leave) + bin * kCoarse, kCoarse);
                    }
                }
                // Recorded only once the segment matches position x, so that the next use replays
                // from here.
                stamp[bin] = x;
                int32_t m = bin * kCoarse;
                // Continues the count inside the segment. With rank 25, seen = 20 and counts 2, 1
                // and 3 from value 48 on, the sums are 22, 23 and 26, so the median is 50.
                for (int32_t k = 0; k < kCoarse - 1 && seen + segment[k] < rank; ++k) {
                    seen += segment[k];
                    ++m;
                }
                const int32_t value = v[x * channels + c];
                // In selective mode a pixel that lies closer to its median than the threshold
                // keeps its own value, and the others take the median.
                const bool keep = selective && std::abs(m - value) < threshold;
                out[x * channels + c] = static_cast<uint8_t>(keep ? value : m);
                const int32_t enter = ClampIndex(x + radius + 1, width);
                const int32_t leave = ClampIndex(x - radius, width);
                // The coarse window moves on only after the median at x was taken. The step after
                // the last pixel is left out, as the next channel or row starts afresh.
                if (enter != leave && x + 1 < width) {
                    AddHistogram(windowCoarse, coarseOf(enter), kCoarse);
                    SubHistogram(windowCoarse, coarseOf(leave), kCoarse);
                }
            }
        }
        if (RowFinished(y, height, progress, abort)) return kKernelAborted;
    }
    return 0;
}

// Takes the radius from p1, the mode from p2 and the blend amount from p3. The direct path and
// RunMinMax give the same bytes, so the choice between them affects only the time.
int32_t WindowMinMaxKernel(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride,
                           ptrdiff_t dstStride, int32_t width, int32_t height,
                           const EffectInstance* e, ProgressProc progress, AbortProc abort) {
    if (!ValidBlock(src, dst, width, height, e)) return -1;
    const int32_t channels = e->channelCount;
    const int32_t radius = WindowRadius(e->p1, width, height);
    SourceRows s;
    if (!OpenSource(&s, src, srcStride, dst, dstStride, width, height, channels)) return -1;
    // Mode 0 takes the maximum and mode 1 the minimum; four inverted channels swap them.
    const bool takeMax = (e->p2 == 0) != (channels == 4);
    if (FastRowsOn() && radius <= kMaxDirectExtremeRadius) {
        return RunMinMaxDirect(s, dst, dstStride, width, height, channels, radius, e->p3, takeMax,
                               progress, abort);
    }
    if (takeMax) {
        return RunMinMax<MaxOp>(s, dst, dstStride, width, height, channels, radius, e->p3, progress,
                                abort);
    }
    return RunMinMax<MinOp>(s, dst, dstStride, width, height, channels, radius, e->p3, progress,
                            abort);
}

// The effect's data must hold at least 27 32-bit integers: 25 weights row by row from the top
// left, then the divisor and the offset. The window is fixed at 5 x 5, and p1 to p3 are not read
// here.
int32_t WeightedWindowKernel(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride,
                             ptrdiff_t dstStride, int32_t width, int32_t height,
                             const EffectInstance* e, ProgressProc progress, AbortProc abort) {
    if (!ValidBlock(src, dst, width, height, e) || e->data == nullptr) return -1;
    const auto* block = static_cast<const int32_t*>(e->data);
    // A divisor of 0 counts as 1; a negative divisor (an automatic scale of a kernel whose sum
    // is negative) is used as it stands.
    const int32_t divisor = block[25] == 0 ? 1 : block[25];
    const int32_t offset = block[26];
    // One weight with its distance from the centre: entry 8 has dy = 8 / 5 - 2 = -1 and dx = 8 % 5
    // - 2 = 1.
    struct Tap {
        int32_t dy, dx, weight;
    };
    Tap taps[25];
    int32_t tapCount = 0;
    for (int32_t k = 0; k < 25; ++k) {
        // Zero weights add nothing and are left out, which shortens the innermost loop. With no
        // weight left the total stays 0 and each output byte comes from the offset alone.
        if (block[k] != 0) taps[tapCount++] = {k / 5 - 2, k % 5 - 2, block[k]};
    }
    const int32_t channels = e->channelCount;
    SourceRows s;
    if (!OpenSource(&s, src, srcStride, dst, dstStride, width, height, channels)) return -1;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* rows[5];
        for (int32_t r = 0; r < 5; ++r) rows[r] = s.Row(ClampIndex(y + r - 2, height));
        uint8_t* out = dst + y * dstStride;
        for (int32_t x = 0; x < width; ++x) {
            // True where columns x - 2 to x + 2 lie inside the row, so the clamp can be skipped
            // there. In a row narrower than five pixels it is false throughout.
            const bool inner = x >= 2 && x + 2 < width;
            for (int32_t c = 0; c < channels; ++c) {
                int64_t total = 0;
                for (int32_t t = 0; t < tapCount; ++t) {
                    const int32_t sx = inner ? x + taps[t].dx : ClampIndex(x + taps[t].dx, width);
                    total += static_cast<int64_t>(taps[t].weight) *
                             rows[taps[t].dy + 2][sx * channels + c];
                }
                // The division truncates towards zero before the offset is added: total -7,
                // divisor 2 and offset 128 give -3 + 128 = 125.
                const int64_t value = total / divisor + offset;
                out[x * channels + c] =
                    ClampByte(static_cast<int32_t>(std::clamp<int64_t>(value, -1, 256)));
            }
        }
        if (RowFinished(y, height, progress, abort)) return kKernelAborted;
    }
    return 0;
}

}  // namespace tessera
