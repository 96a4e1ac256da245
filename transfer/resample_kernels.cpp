// Smooth resampling kernels. Shrinking averages the box of source samples behind each output
// sample (box edges at i * src / dst, rounded down); enlarging interpolates linearly between the
// two source samples around the output sample's centre, ((2i + 1) * src / (2 * dst)) - 0.5, in
// 16.16 fixed point, clamped at the ends. Equal sizes reproduce the input exactly.
#include <cstring>

#include "imaging/fast_rows.h"
#include "transfer/halving_fast_rows.h"
#include "transfer/support.h"

namespace tessera {
namespace {

// Division of a box sum by its sample count, rounded: a multiply by a 32-bit reciprocal for
// the counts where it is exact (sum < 256 n and n < 4096 keep the error below 1 / n), else a
// plain division.
struct BoxDivider {
    uint32_t n;
    uint64_t reciprocal;
    explicit BoxDivider(uint32_t count) : n(count), reciprocal((uint64_t{1} << 32) / count + 1) {}
    uint8_t operator()(uint32_t sum) const {
        const uint32_t x = sum + n / 2;
        if (n < 4096) {
            return static_cast<uint8_t>((x * reciprocal) >> 32);
        }
        return static_cast<uint8_t>(x / n);
    }
};

template <int B>
void ShrinkRow(uint8_t* out, int32_t dstWidth, const uint8_t* in, int32_t srcWidth) {
    if (dstWidth <= 0 || srcWidth <= 0) {
        return;
    }
    // Box edges at floor(i * src / dst), stepped without a division per sample.
    const int32_t q = srcWidth / dstWidth, r = srcWidth % dstWidth;
    if (q == 2 && r == 0) {
        // Halving, the common reduction: (a + b + 1) / 2 is the rounded box average of two.
        int32_t i = 0;
        if (B == 3 && FastRowsOn()) i = static_cast<int32_t>(HalveSmooth24Fast(in, out, dstWidth));
        const uint8_t* p = in + static_cast<ptrdiff_t>(i) * 2 * B;
        uint8_t* o = out + static_cast<ptrdiff_t>(i) * B;
        for (; i < dstWidth; ++i, p += 2 * B, o += B) {
            for (int c = 0; c < B; ++c) {
                o[c] = static_cast<uint8_t>((p[c] + p[B + c] + 1) >> 1);
            }
        }
        return;
    }
    int32_t a = 0, acc = 0;
    BoxDivider divide(static_cast<uint32_t>(q > 0 ? q : 1));
    for (int32_t i = 0; i < dstWidth; ++i) {
        int32_t e = a + q;
        acc += r;
        if (acc >= dstWidth) {
            acc -= dstWidth;
            ++e;
        }
        const int32_t stop = e > a ? e : a + 1;
        const auto n = static_cast<uint32_t>(stop - a);
        if (n != divide.n) {
            divide = BoxDivider(n);
        }
        uint32_t sum[B] = {};
        for (const uint8_t* p = in + static_cast<ptrdiff_t>(a) * B;
             p < in + static_cast<ptrdiff_t>(stop) * B; p += B) {
            for (int c = 0; c < B; ++c) {
                sum[c] += p[c];
            }
        }
        for (int c = 0; c < B; ++c) {
            out[static_cast<ptrdiff_t>(i) * B + c] = divide(sum[c]);
        }
        a = e;
    }
}

// Position of output sample i in 16.16 source coordinates (may be below 0 or past the end).
int64_t CentrePosition(int64_t i, int32_t srcN, int32_t dstN) {
    return ((2 * i + 1) * srcN - dstN) * 32768 / dstN;
}

template <int B>
void EnlargeRow(uint8_t* out, int32_t dstWidth, const uint8_t* in, int32_t srcWidth) {
    if (srcWidth <= 0 || dstWidth <= 0) {
        return;
    }
    // Sample i sits at N_i / dst with N_i = ((2i + 1) src - dst) * 32768 (CentrePosition); the
    // floor quotient and remainder of N_i are stepped by 2 src * 32768 per sample. Below zero
    // the position clamps to 0, where floor and truncation agree.
    const int64_t dst64 = dstWidth;
    const int64_t step = 2 * static_cast<int64_t>(srcWidth) * 32768;
    const int64_t stepQ = step / dst64, stepR = step % dst64;
    const int64_t first = (static_cast<int64_t>(srcWidth) - dstWidth) * 32768;
    int64_t pq = first / dst64, pr = first % dst64;
    if (pr < 0) {
        pr += dst64;
        --pq;
    }
    const int64_t last = srcWidth - 1;
    for (int32_t i = 0; i < dstWidth; ++i) {
        // CentrePosition truncates toward zero; below zero every position clamps to 0 anyway.
        const int64_t p = pq < 0 ? 0 : pq;
        int64_t x0 = p >> 16;
        uint32_t w = static_cast<uint32_t>((p & 0xFFFF) >> 8);
        if (x0 >= last) {
            x0 = last;
            w = 0;
        }
        const uint8_t* a = in + x0 * B;
        uint8_t* o = out + static_cast<ptrdiff_t>(i) * B;
        if (w == 0) {
            for (int c = 0; c < B; ++c) {
                o[c] = a[c];
            }
        } else {
            const uint8_t* b = a + B;
            for (int c = 0; c < B; ++c) {
                o[c] = static_cast<uint8_t>((a[c] * (256 - w) + b[c] * w + 128) >> 8);
            }
        }
        pq += stepQ;
        pr += stepR;
        if (pr >= dst64) {
            pr -= dst64;
            ++pq;
        }
    }
}

void LerpRows(int32_t rowBytes, const uint8_t* __restrict a, const uint8_t* __restrict b,
              uint32_t w, uint8_t* __restrict out) {
    if (w == 0) {
        std::memcpy(out, a, static_cast<size_t>(rowBytes));
        return;
    }
    for (int32_t k = 0; k < rowBytes; ++k) {
        out[k] = static_cast<uint8_t>((a[k] * (256 - w) + b[k] * w + 128) >> 8);
    }
}

}  // namespace

void InitResampleWeights(uint8_t* table, int32_t n) {
    std::memset(table, 0, 1024);
    std::memcpy(table, &n, sizeof n);
}

void ShrinkRow8(const uint8_t*, uint8_t* out, int32_t dstWidth, const uint8_t* in,
                int32_t srcWidth) {
    ShrinkRow<1>(out, dstWidth, in, srcWidth);
}
void ShrinkRow24(const uint8_t*, uint8_t* out, int32_t dstWidth, const uint8_t* in,
                 int32_t srcWidth) {
    ShrinkRow<3>(out, dstWidth, in, srcWidth);
}
void ShrinkRow32(const uint8_t*, uint8_t* out, int32_t dstWidth, const uint8_t* in,
                 int32_t srcWidth) {
    ShrinkRow<4>(out, dstWidth, in, srcWidth);
}
void EnlargeRow8(uint8_t* out, int32_t dstWidth, const uint8_t* in, int32_t srcWidth) {
    EnlargeRow<1>(out, dstWidth, in, srcWidth);
}
void EnlargeRow24(uint8_t* out, int32_t dstWidth, const uint8_t* in, int32_t srcWidth) {
    EnlargeRow<3>(out, dstWidth, in, srcWidth);
}
void EnlargeRow32(uint8_t* out, int32_t dstWidth, const uint8_t* in, int32_t srcWidth) {
    EnlargeRow<4>(out, dstWidth, in, srcWidth);
}

// A destination row of a vertical shrink averages at most ceil(src / dst) source rows; the
// ring holds one more so that a block never straddles rows already overwritten.
int32_t RingRowCount(int32_t srcHeight, int32_t dstHeight) {
    if (dstHeight <= 0 || srcHeight <= dstHeight) {
        return 2;
    }
    const int32_t block = (srcHeight + dstHeight - 1) / dstHeight;
    return block + 1;
}

uint8_t** AllocRowRing(int32_t dstWidth, int32_t* rowCount, int32_t srcHeight, int32_t dstHeight,
                       int32_t bytesPerPixel) {
    const int32_t count = RingRowCount(srcHeight, dstHeight);
    const int64_t rowBytes = static_cast<int64_t>(dstWidth) * bytesPerPixel;
    const int64_t head = static_cast<int64_t>(sizeof(uint8_t*)) * count;
    const int64_t total = head + rowBytes * count;
    if (dstWidth <= 0 || rowBytes > INT32_MAX || total > (int64_t{1} << 40)) {
        return nullptr;
    }
    auto* block = static_cast<uint8_t*>(MemAlloc(total));
    if (block == nullptr) {
        return nullptr;
    }
    auto** rows = reinterpret_cast<uint8_t**>(block);
    for (int32_t i = 0; i < count; ++i) {
        rows[i] = block + head + rowBytes * i;
    }
    *rowCount = count;
    return rows;
}

// The rows just read sit at the front; moving them to the back keeps the ring ordered from the
// oldest source row to the newest.
void RotateRowRing(uint8_t** rows, int32_t rowCount, int32_t consumed) {
    if (rowCount <= 0) {
        return;
    }
    consumed %= rowCount;
    if (consumed <= 0) {
        return;
    }
    uint8_t* keep[64];
    uint8_t** temp =
        rowCount <= 64 ? keep : static_cast<uint8_t**>(MemAlloc(sizeof(uint8_t*) * rowCount));
    if (temp == nullptr) {
        return;
    }
    for (int32_t i = 0; i < rowCount; ++i) {
        temp[i] = rows[(i + consumed) % rowCount];
    }
    std::memcpy(rows, temp, sizeof(uint8_t*) * static_cast<size_t>(rowCount));
    if (temp != keep) {
        MemFree(temp);
    }
}

uint32_t* AllocRowAccumulator(int32_t dstWidth, int32_t bytesPerPixel) {
    const int64_t n = static_cast<int64_t>(dstWidth) * bytesPerPixel;
    if (n <= 0 || n > INT32_MAX) {
        return nullptr;
    }
    return static_cast<uint32_t*>(MemAlloc(n * static_cast<int64_t>(sizeof(uint32_t))));
}

// state holds the number of source rows read into the ring so far; the ring's row 0 is source
// row state - rowCount.
int32_t AccumulateRows(const uint8_t*, int32_t rowBytes, uint8_t** rows, int32_t srcHeight,
                       uint8_t* out, int32_t dstHeight, int32_t* state, int32_t dstRow,
                       uint32_t* accumulator) {
    const int32_t rowCount = RingRowCount(srcHeight, dstHeight);
    int32_t read = dstRow == 0 ? (srcHeight < rowCount ? srcHeight : rowCount) : *state;
    const int32_t a = static_cast<int32_t>(static_cast<int64_t>(dstRow) * srcHeight / dstHeight);
    int32_t e = static_cast<int32_t>(static_cast<int64_t>(dstRow + 1) * srcHeight / dstHeight);
    if (e <= a) {
        e = a + 1;
    }
    if (e > read) {
        e = read;
    }
    const int32_t first = read - rowCount;
    const int32_t from = a < first ? first : a;
    const int32_t n = e > from ? e - from : 0;
    if (n == 2) {
        // Two rows, the halving case: their rounded mean, without the accumulator.
        const uint8_t* __restrict r0 = rows[from - first];
        const uint8_t* __restrict r1 = rows[from + 1 - first];
        uint8_t* __restrict o = out;
        for (int32_t k = 0; k < rowBytes; ++k) {
            o[k] = static_cast<uint8_t>((r0[k] + r1[k] + 1) >> 1);
        }
    } else {
        uint32_t* __restrict acc = accumulator;
        std::memset(acc, 0, sizeof(uint32_t) * static_cast<size_t>(rowBytes));
        for (int32_t y = from; y < e; ++y) {
            const uint8_t* __restrict row = rows[y - first];
            for (int32_t k = 0; k < rowBytes; ++k) {
                acc[k] += row[k];
            }
        }
        const BoxDivider divide(static_cast<uint32_t>(n > 0 ? n : 1));
        for (int32_t k = 0; k < rowBytes; ++k) {
            out[k] = divide(acc[k]);
        }
    }
    int32_t toRead = 0;
    if (dstRow + 1 < dstHeight) {
        const int32_t nextEnd =
            static_cast<int32_t>(static_cast<int64_t>(dstRow + 2) * srcHeight / dstHeight);
        toRead = nextEnd > read ? nextEnd - read : 0;
    }
    read += toRead;
    *state = read;
    return toRead;
}

// The enlarge branch: vstate is the destination row about to be written, pos the source row
// held in rowB (rowA holds pos - 1).
namespace {
struct VerticalSample {
    int64_t row;
    uint32_t weight;
};
VerticalSample SampleOf(int32_t j, int32_t srcHeight, int32_t dstHeight) {
    int64_t p = CentrePosition(j, srcHeight, dstHeight);
    if (p < 0) {
        p = 0;
    }
    return {p >> 16, static_cast<uint32_t>((p & 0xFFFF) >> 8)};
}
}  // namespace

int32_t InterpolateRowsFirst(int32_t rowBytes, int32_t srcHeight, int32_t dstHeight,
                             const uint8_t* rowA, const uint8_t*, uint8_t* out, int32_t,
                             int32_t* vstate) {
    std::memcpy(out, rowA, static_cast<size_t>(rowBytes));
    const int32_t next = ++*vstate;
    if (srcHeight <= 1) {
        return 0;
    }
    const VerticalSample s = SampleOf(next, srcHeight, dstHeight);
    return (s.row == 0 && s.weight == 0) ? 0 : 1;
}

int32_t InterpolateRowsBetween(int32_t rowBytes, int32_t srcHeight, int32_t dstHeight,
                               const uint8_t* rowA, const uint8_t* rowB, uint8_t* out, int32_t pos,
                               int32_t* vstate) {
    const VerticalSample s = SampleOf(*vstate, srcHeight, dstHeight);
    if (s.row >= pos) {
        std::memcpy(out, rowB, static_cast<size_t>(rowBytes));
    } else {
        LerpRows(rowBytes, rowA, rowB, s.weight, out);
    }
    const int32_t next = ++*vstate;
    const VerticalSample t = SampleOf(next, srcHeight, dstHeight);
    if (t.row < pos) {
        return pos;
    }
    return pos + 1 >= srcHeight ? srcHeight : pos + 1;
}

int32_t InterpolateRowsLast(int32_t rowBytes, int32_t, int32_t, const uint8_t*, const uint8_t* rowB,
                            uint8_t* out, int32_t pos, int32_t* vstate) {
    std::memcpy(out, rowB, static_cast<size_t>(rowBytes));
    ++*vstate;
    return pos;
}

}  // namespace tessera
