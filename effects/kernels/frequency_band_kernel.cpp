// The frequency band filter over a zero-padded P x Q float transform per channel. During the
// filtering the first array holds each coefficient's magnitude and the second its direction
// as two 16-bit numbers (imaginary, real), so two arrays of the padded size suffice.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "effects/kernels/fft.h"
#include "effects/kernels/frequency_band.h"
#include "effects/kernels/kernel_rows.h"
#include "platform/memory.h"

namespace tessera {
namespace {

// Filters one interleaved channel at a time by scaling its spectrum and transforming it back.
// FrequencyBandFilter checks the sizes, allocates the work arrays and calls FilterChannel for each
// channel in turn, with one BandRun carrying the arrays and the progress counter across them.
// FilterChannel loads and transforms the channel, splits coefficients into magnitude and
// direction, draws the optional picture, applies the gains, rebuilds the coefficients and inverts.
// The destination is written last, after the final abort check, so an aborted channel leaves its
// bytes untouched.
constexpr float kDirectionScale = 32767.0f;           // S
constexpr float kDirectionInverse = 1.0f / 32767.0f;  // a stored direction step onto -1 .. 1
constexpr float kPictureScale = 255.0f;               // pixel bytes onto 0 .. 255 in the transform
constexpr float kGainFactor = 0.01f;                  // percent to multiplier
constexpr float kRangeLimit = 255.0f;                 // the largest byte a result takes
constexpr float kRounding = 0.5f;                     // to the nearest byte
// Limits p * q, so each of the two large arrays stays within 1 GiB. 16384 x 16384 is just
// accepted, 32768 x 16384 is not.
constexpr int64_t kMaxElements = int64_t{1} << 28;
// Columns are transformed this many at a time through a contiguous copy, so that the
// transform does not stride through memory a whole row apart.
constexpr int32_t kColumnBlock = 16;

struct Direction {
    int16_t imaginary;
    int16_t real;
};
// A Direction is stored in the slot of one float of b, so the sizes must agree exactly.
static_assert(sizeof(Direction) == sizeof(float));

struct BandRun {
    float* a;
    float* b;
    int32_t p;
    int32_t q;
    int32_t logP;
    int32_t logQ;
    // Runs on from channel to channel; total covers all channels, so it must not be reset in
    // FilterChannel.
    int64_t counter;
    int64_t total;
    ProgressProc progress;
    AbortProc abort;
    float* columnReal;  // kColumnBlock lines of q values each
    float* columnImag;

    // Counts one line transform; every eighth reports and asks the abort procedure.
    bool Count() {
        ++counter;
        if (counter % 8 != 0) return false;
        if (progress != nullptr) {
            progress(static_cast<int32_t>(counter),
                     static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)));
        }
        return AbortByte(abort) != 0;
    }
    float* Row(int32_t y, float* base) const { return base + static_cast<ptrdiff_t>(y) * p; }

    // Transforms columns 0 .. count - 1; true when the user aborted.
    bool TransformColumns(int32_t count, bool forward) {
        // Each block is copied out so that a column becomes a contiguous line, transformed, and
        // copied back. With count = 100 there are six blocks of 16 and a last one of 4.
        for (int32_t x0 = 0; x0 < count; x0 += kColumnBlock) {
            const int32_t block = std::min(kColumnBlock, count - x0);
            for (int32_t y = 0; y < q; ++y) {
                const float* ra = Row(y, a) + x0;
                const float* rb = Row(y, b) + x0;
                for (int32_t i = 0; i < block; ++i) {
                    columnReal[static_cast<ptrdiff_t>(i) * q + y] = ra[i];
                    columnImag[static_cast<ptrdiff_t>(i) * q + y] = rb[i];
                }
            }
            for (int32_t i = 0; i < block; ++i) {
                // The result can be ignored: FrequencyBandFilter has already refused a logQ that
                // Fft1D would reject.
                Fft1D(columnReal + static_cast<ptrdiff_t>(i) * q,
                      columnImag + static_cast<ptrdiff_t>(i) * q, q, logQ, forward, 1);
            }
            for (int32_t y = 0; y < q; ++y) {
                float* ra = Row(y, a) + x0;
                float* rb = Row(y, b) + x0;
                for (int32_t i = 0; i < block; ++i) {
                    ra[i] = columnReal[static_cast<ptrdiff_t>(i) * q + y];
                    rb[i] = columnImag[static_cast<ptrdiff_t>(i) * q + y];
                }
            }
            // Counting waits until the block is copied back. An abort leaves later columns
            // untransformed, so the caller has to drop the channel.
            for (int32_t i = 0; i < block; ++i) {
                if (Count()) return true;
            }
        }
        return false;
    }
};

// Smallest l with 2^l >= v, which is the exact logarithm for the padded sizes passed in: 128 gives
// 7.
int32_t Log2(int32_t v) {
    int32_t l = 0;
    while ((1 << l) < v) ++l;
    return l;
}

Direction ReadDirection(const float* b) {
    Direction d{};
    // Copying bytes avoids reading float storage through a pointer to another type, which the
    // aliasing rules forbid.
    std::memcpy(&d, b, sizeof d);
    return d;
}

void WriteDirection(float* b, Direction d) {
    std::memcpy(b, &d, sizeof d);
}

int16_t ToDirection(float v) {
    // The cast drops the fraction and the clamp keeps the value inside int16_t: 0.6 becomes 19660.
    // NaN must not get here; FilterChannel passes quotients of usable magnitudes only.
    return static_cast<int16_t>(std::clamp(v * kDirectionScale, -kDirectionScale, kDirectionScale));
}

void DrawSpectrum(const BandRun& run, const SpectrumView& picture, int32_t channel) {
    const int64_t count = int64_t{run.p} * run.q;
    // Starting at 1 keeps the divisor l at ln 2 or more, so an all-zero spectrum does not divide
    // by zero.
    float mx = 1.0f;
    for (int64_t i = 0; i < count; ++i) {
        if (run.a[i] == run.a[i]) mx = std::max(mx, run.a[i]);
    }
    const float l = std::log(mx + 1.0f);
    for (int32_t j = 0; j < run.q; ++j) {
        uint8_t* row = picture.pixels + static_cast<ptrdiff_t>(j) * picture.rowBytes;
        // Shifts by half the size in both axes to put the zero frequency at the centre: with p =
        // 8, picture column 4 shows coefficient 0 and column 0 shows coefficient 4.
        const float* src = run.Row((run.q / 2 + j) % run.q, run.a);
        for (int32_t i = 0; i < run.p; ++i) {
            const float m = src[(run.p / 2 + i) % run.p];
            if (!(m == m)) continue;
            // The largest magnitude maps to 255 and zero to 0. With mx = 1023, a magnitude of 31
            // gives ln 32 / ln 1024 = 0.5, stored as 127.
            const float v = std::log(m + 1.0f) / l * kPictureScale;
            row[static_cast<ptrdiff_t>(i) * picture.bytesPerPixel + channel] =
                static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
        }
    }
}

int32_t FilterChannel(BandRun& run, const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride,
                      ptrdiff_t dstStride, const FrequencyBandSettings& s, int32_t channel,
                      const SpectrumView* picture) {
    const int32_t w = s.width;
    const int32_t h = s.height;
    const int32_t n = s.channels;
    const int64_t count = int64_t{run.p} * run.q;
    // The arrays still hold the previous channel, and both the padding and the imaginary part must
    // start at zero.
    std::fill_n(run.a, count, 0.0f);
    std::fill_n(run.b, count, 0.0f);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = RowAt(src, srcStride, y);
        float* out = run.Row(y, run.a);
        for (int32_t x = 0; x < w; ++x) out[x] = row[static_cast<ptrdiff_t>(x) * n + channel];
    }
    // Forward: only the image's rows hold data; every column is transformed.
    for (int32_t y = 0; y < h; ++y) {
        // Rows from h down are all zero and so is their transform, which is why they can be
        // skipped.
        Fft1D(run.Row(y, run.a), run.Row(y, run.b), run.p, run.logP, true, 1);
        if (run.Count()) return kKernelAborted;
    }
    if (run.TransformColumns(run.p, true)) return kKernelAborted;
    for (int64_t i = 0; i < count; ++i) {
        const float re = run.a[i];
        const float im = run.b[i];
        // For re = 3 and im = 4 the magnitude is 5 and the stored direction is 26213 (imaginary)
        // and 19660 (real). Both parts are read first because the writes below replace them.
        const float m = std::sqrt(re * re + im * im);
        // A zero coefficient has no direction; it stays zero.
        const bool usable = m > 0.0f && std::isfinite(m);
        WriteDirection(run.b + i, usable ? Direction{ToDirection(im / m), ToDirection(re / m)}
                                         : Direction{0, 0});
        run.a[i] = usable ? m : 0.0f;
    }
    // Drawn before the gains are applied, so the picture shows the unfiltered spectrum.
    if (picture != nullptr) DrawSpectrum(run, *picture, channel);

    // Negative radii count as 0. The squares need 64 bits: dx and dy reach -32768, and the sum of
    // their squares, 2^31, would overflow int32_t.
    const int64_t r1 = std::max(0, s.innerRadius);
    const int64_t r2 = std::max(0, s.outerRadius);
    const float low = static_cast<float>(std::clamp(s.gainLow, 0, 100)) * kGainFactor;
    const float middle = static_cast<float>(std::clamp(s.gainMiddle, 0, 100)) * kGainFactor;
    const float high = static_cast<float>(std::clamp(s.gainHigh, 0, 100)) * kGainFactor;
    for (int32_t row = 0; row < run.q; ++row) {
        // Turns an index into a signed frequency: for q = 8, rows 0..7 become 0, 1, 2, 3, -4, -3,
        // -2, -1.
        const int64_t dy = ((row + run.q / 2) % run.q) - run.q / 2;
        float* a = run.Row(row, run.a);
        for (int32_t col = 0; col < run.p; ++col) {
            const int64_t dx = ((col + run.p / 2) % run.p) - run.p / 2;
            const int64_t d2 = dx * dx + dy * dy;
            // Each ring excludes its outer radius. With r1 = 2 and r2 = 4, a distance of 2 takes
            // the middle gain and 4 the high one; r1 = 0 leaves no low ring, and r2 <= r1 no
            // middle one.
            a[col] *= d2 < r1 * r1 ? low : d2 < r2 * r2 ? middle : high;
        }
    }
    for (int64_t i = 0; i < count; ++i) {
        const Direction d = ReadDirection(run.b + i);
        // The magnitude is saved first because the real part overwrites it while the imaginary
        // part still needs it.
        const float m = run.a[i];
        run.a[i] = static_cast<float>(d.real) * m * kDirectionInverse;
        run.b[i] = static_cast<float>(d.imaginary) * m * kDirectionInverse;
    }
    // Inverse: every row, then only the image's columns.
    for (int32_t y = 0; y < run.q; ++y) {
        // The forward columns spread data into all q rows, so none can be skipped here. Columns
        // from w on are never read afterwards and stay untransformed.
        Fft1D(run.Row(y, run.a), run.Row(y, run.b), run.p, run.logP, false, 1);
        if (run.Count()) return kKernelAborted;
    }
    if (run.TransformColumns(w, false)) return kKernelAborted;
    float lo = run.a[0];
    float hi = run.a[0];
    for (int32_t y = 0; y < h; ++y) {
        const float* a = run.Row(y, run.a);
        for (int32_t x = 0; x < w; ++x) {
            lo = std::min(lo, a[x]);
            hi = std::max(hi, a[x]);
        }
    }
    // A negative minimum is lifted to 0, and the range is shrunk only if it then exceeds 255. With
    // lo = -20 and hi = 280, offset is 20 and scale 0.85, so 100 becomes 102. Each channel gets
    // its own offset and scale.
    const float offset = lo < 0.0f ? -lo : 0.0f;
    const float range = offset + hi;
    const float scale = range > kRangeLimit ? kRangeLimit / range : 1.0f;
    for (int32_t y = 0; y < h; ++y) {
        const float* a = run.Row(y, run.a);
        uint8_t* out = RowAt(dst, dstStride, y);
        for (int32_t x = 0; x < w; ++x) {
            const float v = (a[x] + offset) * scale + kRounding;
            out[static_cast<ptrdiff_t>(x) * n + channel] =
                static_cast<uint8_t>(std::clamp(v == v ? v : 0.0f, 0.0f, 255.0f));
        }
    }
    return 0;
}

}  // namespace

void FrequencyPaddedSize(int32_t width, int32_t height, int32_t* paddedWidth,
                         int32_t* paddedHeight) {
    auto pad = [](int32_t v) {
        int64_t p = 1;
        while (p < v && p < (int64_t{1} << 30)) p *= 2;
        return static_cast<int32_t>(p);
    };
    *paddedWidth = pad(width);
    *paddedHeight = pad(height);
}

int32_t SpectrumBytesPerPixel(int32_t channels) {
    return channels == 1 ? 1 : channels == 4 ? 4 : 3;
}

int32_t FrequencyBandFilter(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride,
                            ptrdiff_t dstStride, const FrequencyBandSettings& settings,
                            const SpectrumView* picture, ProgressProc progress, AbortProc abort) {
    const FrequencyBandSettings& s = settings;
    if (src == nullptr || dst == nullptr || s.width <= 0 || s.height <= 0 ||
        (s.channels != 1 && s.channels != 3 && s.channels != 4)) {
        return -1;
    }
    BandRun run{};
    FrequencyPaddedSize(s.width, s.height, &run.p, &run.q);
    run.logP = Log2(run.p);
    run.logQ = Log2(run.q);
    const int64_t elements = int64_t{run.p} * run.q;
    // Both limits are needed: a 131072 x 1 image has few elements but a line too long for Fft1D.
    if (run.logP > kMaxFftLog2 || run.logQ > kMaxFftLog2 || elements > kMaxElements) return -1;
    // DrawSpectrum writes p x q pixels without bounds checks, so the picture must match the padded
    // size, not the image size.
    if (picture != nullptr &&
        (picture->pixels == nullptr || picture->width != run.p || picture->height != run.q ||
         picture->bytesPerPixel != SpectrumBytesPerPixel(s.channels))) {
        return -1;
    }
    // Line transforms per channel: h rows and p columns forward, q rows and w columns back. A 100
    // x 60 image pads to 128 x 64 and needs 60 + 128 + 64 + 100 = 352.
    run.total = (int64_t{s.width} + run.p + s.height + run.q) * s.channels;
    run.progress = progress;
    run.abort = abort;
    run.a = static_cast<float*>(AllocMemoryLarge(elements * 4));
    run.b = static_cast<float*>(AllocMemoryLarge(elements * 4));
    run.columnReal = static_cast<float*>(AllocMemoryLarge(int64_t{kColumnBlock} * run.q * 4));
    run.columnImag = static_cast<float*>(AllocMemoryLarge(int64_t{kColumnBlock} * run.q * 4));
    int32_t result = 0;
    if (run.a == nullptr || run.b == nullptr || run.columnReal == nullptr ||
        run.columnImag == nullptr) {
        result = -1;
    } else {
        // Stops at the first channel that does not return 0; the blocks are then released on the
        // same path as after success.
        for (int32_t k = 0; k < s.channels && result == 0; ++k) {
            result = FilterChannel(run, src, dst, srcStride, dstStride, s, k, picture);
        }
    }
    FreeMemoryBlock(run.a);
    FreeMemoryBlock(run.b);
    FreeMemoryBlock(run.columnReal);
    FreeMemoryBlock(run.columnImag);
    return result;
}

}  // namespace tessera
