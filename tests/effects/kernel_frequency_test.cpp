// The line transform and the frequency band filter.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "effects/kernels/fft.h"
#include "effects/kernels/frequency_band.h"
#include "kernel_fixtures.h"
#include "platform/memory.h"
#include "platform/random.h"

namespace tessera {
namespace {

using kerneltest::GuardedImage;

// Checks the line transform against a directly summed Fourier transform, then runs the frequency
// band filter on small images whose results can be reasoned out by hand. Settings packs the image
// shape, two radii and three band gains, and Band passes the rows and strides of both images to
// the filter, so a test states little more than gains, radii and callbacks. The filter tests look
// at pixels, the optional spectrum picture, return codes, progress counts and failed allocations.
// The callbacks write to one shared recorder, which has to be reset before a run whose calls are
// counted.
TEST(KernelFft, MatchesThePlainTransformAndReturns) {
    SeedRandom(5);
    for (int32_t log2n : {0, 1, 3, 4, 10}) {
        const int32_t n = 1 << log2n;
        std::vector<float> re(static_cast<size_t>(n)), im(static_cast<size_t>(n));
        for (int32_t k = 0; k < n; ++k) {
            re[static_cast<size_t>(k)] = static_cast<float>(NextRandom() % 256);
            im[static_cast<size_t>(k)] = static_cast<float>(NextRandom() % 256) - 128.0f;
        }
        // The transform works in place, so the input is copied first; the direct sum and the round
        // trip are both compared with these copies.
        const auto re0 = re;
        const auto im0 = im;
        ASSERT_EQ(Fft1D(re.data(), im.data(), n, log2n, true, 1), 0);
        // The direct sum takes n * n steps, so length 1024 is checked by the round trip alone.
        if (n <= 16) {
            for (int32_t f = 0; f < n; ++f) {
                double sr = 0, si = 0;
                for (int32_t k = 0; k < n; ++k) {
                    // The forward transform has a negative exponent and no scaling: for n = 2 an
                    // input {a, b} has to give {a + b, a - b}.
                    const double a = -2 * std::numbers::pi * f * k / n;
                    const double r = re0[static_cast<size_t>(k)];
                    const double i = im0[static_cast<size_t>(k)];
                    sr += r * std::cos(a) - i * std::sin(a);
                    si += r * std::sin(a) + i * std::cos(a);
                }
                EXPECT_NEAR(re[static_cast<size_t>(f)], sr, 1e-2);
                EXPECT_NEAR(im[static_cast<size_t>(f)], si, 1e-2);
            }
        }
        // The forward sums are unscaled, so getting the input back here means that the inverse
        // carries the 1/n factor.
        ASSERT_EQ(Fft1D(re.data(), im.data(), n, log2n, false, 1), 0);
        for (int32_t k = 0; k < n; ++k) {
            EXPECT_NEAR(re[static_cast<size_t>(k)], re0[static_cast<size_t>(k)], 2e-2);
            EXPECT_NEAR(im[static_cast<size_t>(k)], im0[static_cast<size_t>(k)], 2e-2);
        }
    }
    float x[2] = {};
    // The array holds two floats while the call claims 131072, so the length has to be refused
    // with 1 before any element is touched.
    EXPECT_EQ(Fft1D(x, x, 1 << 17, 17, true, 1), 1);
    EXPECT_EQ(BitReverse(x, x, 17, 1), 1);
}

TEST(KernelFft, BitReverseOfEightPlaces) {
    std::vector<float> re = {0, 1, 2, 3, 4, 5, 6, 7}, im(8);
    ASSERT_EQ(BitReverse(re.data(), im.data(), 3, 1), 0);
    // The three bits of each index are reversed: place 1 (001) takes the value of 4 (100) and
    // place 3 (011) that of 6 (110), while 0, 2, 5 and 7 stay.
    EXPECT_EQ(re, (std::vector<float>{0, 4, 2, 6, 1, 5, 3, 7}));
}

// A gain of 100 passes its band unchanged and 0 removes it.
FrequencyBandSettings Settings(const GuardedImage& b, int32_t low, int32_t mid, int32_t high,
                               int32_t r1 = 25, int32_t r2 = 50) {
    return FrequencyBandSettings{b.channels, b.width, b.height, 0, r1, r2, low, mid, high};
}

int32_t Band(const GuardedImage& src, GuardedImage& dst, const FrequencyBandSettings& s,
             const SpectrumView* picture = nullptr, ProgressProc progress = nullptr,
             AbortProc abort = nullptr) {
    return FrequencyBandFilter(src.Row(0), dst.First(), src.stride, dst.stride, s, picture,
                               progress, abort);
}

TEST(KernelFrequencyBand, UnitGainsReturnTheImage) {
    struct Shape {
        int32_t w, h;
    };
    for (int32_t n : {1, 3, 4}) {
        for (const Shape& sh :
             {Shape{1, 1}, Shape{1, 9}, Shape{9, 1}, Shape{7, 5}, Shape{16, 16}, Shape{33, 20}}) {
            GuardedImage src(sh.w, sh.h, n, 3), dst(sh.w, sh.h, n, 7);
            // Channel 0 is 255 along the top row and left column, and the corner is then set to 0,
            // so the sharpest jump sits at the border, where a wrong wrap or clamp would show.
            src.Fill([](int32_t x, int32_t y, int32_t c) {
                return (x * y == 0 && c == 0) ? 255 : kerneltest::Pattern(x, y, c);
            });
            src.At(0, 0, 0) = 0;
            ASSERT_EQ(Band(src, dst, Settings(src, 100, 100, 100)), 0);
            for (int32_t y = 0; y < sh.h; ++y)
                for (int32_t x = 0; x < sh.w; ++x)
                    for (int32_t c = 0; c < n; ++c)
                        ASSERT_NEAR(dst.At(x, y, c), src.At(x, y, c), 1) << sh.w << "x" << sh.h;
            EXPECT_TRUE(dst.GuardsIntact());
        }
    }
}

TEST(KernelFrequencyBand, NoLowBandRemovesTheMeanLevel) {
    GuardedImage src(16, 16, 1), dst(16, 16, 1);
    // A flat image consists of the zero frequency alone, which belongs to the low band, so a low
    // gain of 0 leaves nothing of it.
    src.Fill([](int32_t, int32_t, int32_t) { return 100; });
    ASSERT_EQ(Band(src, dst, Settings(src, 0, 100, 100, 1, 4)), 0);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(dst.At(x, y, 0), 0);
    // A varying image keeps its detail, lifted so that its minimum is 0.
    src.Fill(kerneltest::Pattern);
    ASSERT_EQ(Band(src, dst, Settings(src, 0, 100, 100, 1, 4)), 0);
    int32_t lo = 255;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) lo = std::min<int32_t>(lo, dst.At(x, y, 0));
    EXPECT_EQ(lo, 0);
}

TEST(KernelFrequencyBand, LargeRadiiLeaveTheHighBandEmpty) {
    GuardedImage src(20, 12, 3), a(20, 12, 3), b(20, 12, 3);
    src.Fill(kerneltest::Pattern);
    ASSERT_EQ(Band(src, a, Settings(src, 80, 50, 0, 5, 40)), 0);
    // The two runs differ in the high gain alone, 0 against 100. Equal pixels mean that no
    // frequency of this image lies beyond the second radius, 40.
    ASSERT_EQ(Band(src, b, Settings(src, 80, 50, 100, 5, 40)), 0);
    EXPECT_TRUE(a.SamePixels(b));
}

TEST(KernelFrequencyBand, SpectrumPictureHasTheZeroFrequencyInTheCentre) {
    GuardedImage src(8, 4, 3), dst(8, 4, 3);
    src.Fill([](int32_t, int32_t, int32_t c) { return 40 * (c + 1); });
    int32_t p = 0, q = 0;
    FrequencyPaddedSize(8, 4, &p, &q);
    ASSERT_EQ(p, 8);
    ASSERT_EQ(q, 4);
    // 77 is neither of the two expected values, so a pixel that the filter fails to write is
    // noticed.
    std::vector<uint8_t> pixels(static_cast<size_t>(p * q * 3), 77);
    const SpectrumView picture{pixels.data(), p, q, p * 3, SpectrumBytesPerPixel(3)};
    ASSERT_EQ(Band(src, dst, Settings(src, 100, 100, 100), &picture), 0);
    for (int32_t j = 0; j < q; ++j)
        for (int32_t i = 0; i < p; ++i)
            for (int32_t c = 0; c < 3; ++c)
                EXPECT_EQ(pixels[static_cast<size_t>((j * p + i) * 3 + c)],
                          (i == p / 2 && j == q / 2) ? 255 : 0);
    // A picture of the wrong size is refused before anything is written.
    const SpectrumView wrong{pixels.data(), p, q + 1, p * 3, 3};
    // This view claims five rows of 24 bytes, 120 in all, but the buffer holds 96, so the size has
    // to be checked before the first write.
    EXPECT_EQ(Band(src, dst, Settings(src, 100, 100, 100), &wrong), -1);
    EXPECT_EQ(SpectrumBytesPerPixel(1), 1);
    EXPECT_EQ(SpectrumBytesPerPixel(4), 4);
}

TEST(KernelFrequencyBand, BlackImageGivesBlack) {
    GuardedImage src(12, 10, 1), dst(12, 10, 1);
    src.Fill(0);
    // The 9 shows that the black result is really written and not left over.
    dst.Fill([](int32_t, int32_t, int32_t) { return 9; });
    ASSERT_EQ(Band(src, dst, Settings(src, 30, 60, 90)), 0);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 12; ++x) EXPECT_EQ(dst.At(x, y, 0), 0);
}

TEST(KernelFrequencyBand, ProgressAbortAndMemory) {
    GuardedImage src(16, 8, 3), dst(16, 8, 3);
    src.Fill(kerneltest::Pattern);
    auto& rec = kerneltest::ResetRecorder();
    ASSERT_EQ(Band(src, dst, Settings(src, 100, 100, 100), nullptr, kerneltest::RecordProgress,
                   kerneltest::RecordAbort),
              0);
    // (w + P + h + Q) * channels = (16 + 16 + 8 + 8) * 3 = 144 transforms, reported every eighth.
    ASSERT_EQ(rec.progress.size(), 18u);
    // A report follows the transforms it counts, so the first says 8. As 144 is a multiple of 8,
    // the last regular report already reaches the total.
    EXPECT_EQ(rec.progress.front(), (std::pair<int32_t, int32_t>{8, 144}));
    EXPECT_EQ(rec.progress.back(), (std::pair<int32_t, int32_t>{144, 144}));
    // This clears the object that rec refers to, so the checks on the first run have to come
    // before it.
    kerneltest::ResetRecorder(13, 1);  // at transform 104, inside channel 2
    GuardedImage out(16, 8, 3);
    out.Fill(0);  // the channel the abort leaves stays black
    EXPECT_EQ(Band(src, out, Settings(src, 100, 100, 100), nullptr, kerneltest::RecordProgress,
                   kerneltest::RecordAbort),
              -99);
    // Channels 0 and 1 (48 transforms each) are finished, channel 2 is not written.
    EXPECT_NEAR(out.At(3, 3, 1), src.At(3, 3, 1), 1);
    EXPECT_EQ(out.At(3, 3, 2), 0);
    // Failure 1 strikes with nothing allocated yet, failure 2 with one block already held, which
    // must be given back.
    for (int64_t failAt : {1, 2}) {
        const int64_t live = memtest::LiveBlocks();
        memtest::FailAllocationAfter(failAt);
        EXPECT_EQ(Band(src, dst, Settings(src, 100, 100, 100)), -1);
        memtest::FailAllocationAfter(0);
        EXPECT_EQ(memtest::LiveBlocks(), live);
    }
}

}  // namespace
}  // namespace tessera
