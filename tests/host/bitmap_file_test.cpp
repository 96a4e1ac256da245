// The host's bitmap reader and writer on bytes in memory: every supported depth and row
// order, the grey test, malformed headers, every truncation and random damage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/bitmap_image.h"
#include "host/bitmap_reader.h"
#include "host/bitmap_writer.h"
#include "host_runner.h"

namespace tessera::hosttest {
namespace {

using host::DecodeBitmap;
using host::EncodeBitmap;
using host::HostImage;

// Passes the pointer and exact length of the vector, so the bytes a test builds are all the
// decoder is told about. A test that needs a cut file must therefore pass a vector that is really
// shorter.
bool Decode(const std::vector<uint8_t>& bytes, HostImage* image, std::string* error) {
    return DecodeBitmap(bytes.data(), bytes.size(), image, error);
}

// For files that must decode. It uses EXPECT because ASSERT only works in functions returning
// void, so after a failure the image is still returned and the caller's own checks run on it.
HostImage DecodeOk(const std::vector<uint8_t>& bytes) {
    HostImage image;
    std::string error;
    EXPECT_TRUE(Decode(bytes, &image, &error)) << error;
    return image;
}

// Builds an indexed bitmap with a full palette of 1 << bits entries, so 2, 16 or 256. The pixels
// hold one index per byte in top-to-bottom order whatever topDown says, which lets the caller
// compare both row orders with the same list.
BitmapSpec Indexed(uint16_t bits, int32_t width, int32_t height, bool topDown) {
    BitmapSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bits = bits;
    spec.topDown = topDown;
    const int colours = 1 << bits;
    for (int i = 0; i < colours; ++i) {
        // The three bytes of an entry run at different rates, so swapped channels show: entry 1 is
        // 3, 254, 7. Entry 0 is 0, 255, 0, which is no grey, so the 8-bit palette counts as
        // coloured and decodes to three channels.
        spec.palette.push_back(static_cast<uint8_t>(i * 3));
        spec.palette.push_back(static_cast<uint8_t>(255 - i));
        spec.palette.push_back(static_cast<uint8_t>(i * 7));
    }
    // The modulus keeps each index inside the palette. With two colours the pattern is a
    // chequerboard, as 5x + 3y is odd just when x + y is odd, so a shift by one pixel or one row
    // is seen.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            spec.pixels.push_back(static_cast<uint8_t>((x * 5 + y * 3) % colours));
    return spec;
}

TEST(BitmapReader, IndexedDepthsGiveThePaletteColoursInTopToBottomRows) {
    for (int depth : {1, 4, 8}) {
        const auto bits = static_cast<uint16_t>(depth);
        for (bool topDown : {false, true}) {
            // The widths reach the edges of the packing. At one bit, 7 leaves a byte partly used,
            // 9 spills into a second byte and 33 into a second four-byte group. At four bits the
            // odd widths leave half a byte over.
            for (int32_t width : {1, 3, 7, 9, 33}) {
                SCOPED_TRACE("bits " + std::to_string(bits) + " width " + std::to_string(width) +
                             (topDown ? " top-down" : " bottom-up"));
                const BitmapSpec spec = Indexed(bits, width, 5, topDown);
                const HostImage image = DecodeOk(BuildBitmap(spec));
                ASSERT_EQ(image.width, width);
                ASSERT_EQ(image.height, 5);
                ASSERT_EQ(image.channels, 3);
                // Decoded rows are packed without the file's padding: 33 pixels give a stride of
                // 99. The running index i below relies on that, since it steps from row to row
                // without a gap.
                ASSERT_EQ(image.stride, width * 3);
                for (size_t i = 0; i < spec.pixels.size(); ++i) {
                    // The expected colour is looked up in the spec and not in the file: a pixel
                    // with index 2 must have the three palette bytes from 6 to 8, in that order.
                    const size_t index = spec.pixels[i];
                    for (size_t c = 0; c < 3; ++c)
                        ASSERT_EQ(image.pixels[3 * i + c], spec.palette[3 * index + c]) << i;
                }
            }
        }
    }
}

TEST(BitmapReader, TwentyFourBitsKeepBlueGreenRedOrderInBothRowOrders) {
    BitmapSpec spec = SmallColourBitmap(5, 4);
    for (bool topDown : {false, true}) {
        // Only the row order of the file changes between the passes. The pixels of the spec stay
        // the same, so both files must decode to the same bytes, and comparing them directly also
        // shows that no channel was swapped.
        spec.topDown = topDown;
        const HostImage image = DecodeOk(BuildBitmap(spec));
        EXPECT_EQ(image.channels, 3);
        EXPECT_EQ(image.pixels, spec.pixels);
    }
}

TEST(BitmapReader, EightBitsWithOnlyGreysIsGreyWithThePaletteValues) {
    BitmapSpec spec;
    spec.width = 4;
    spec.height = 2;
    spec.bits = 8;
    // A grey palette out of order: the pixel is its entry's grey, not its index.
    for (int i = 0; i < 16; ++i) {
        // Sixteen steps of 10 go from 255 down to 105, so the values stay inside a byte and differ
        // from each other.
        const auto g = static_cast<uint8_t>(255 - i * 10);
        spec.palette.insert(spec.palette.end(), {g, g, g});
    }
    // The second row names the last entries backwards. Index 15 gives 255 - 150 = 105 and index 12
    // gives 135, so an image holding bare indices, or a palette read in order of brightness,
    // fails.
    spec.pixels = {0, 1, 2, 3, 15, 14, 13, 12};
    HostImage image = DecodeOk(BuildBitmap(spec));
    ASSERT_EQ(image.channels, 1);
    EXPECT_EQ(image.stride, 4);
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{255, 245, 235, 225, 105, 115, 125, 135}));

    // One coloured entry, even unused, makes the image colour.
    spec.palette[3 * 15 + 2] = 0;
    image = DecodeOk(BuildBitmap(spec));
    EXPECT_EQ(image.channels, 3);

    // A grey palette of fewer bits stays a colour image: only 8-bit files are grey.
    BitmapSpec four = Indexed(4, 3, 2, false);
    // Copies the first byte of each entry over the other two, which turns all sixteen entries into
    // greys from 0 to 45.
    for (size_t i = 0; i < four.palette.size(); i += 3)
        four.palette[i + 1] = four.palette[i + 2] = four.palette[i];
    EXPECT_EQ(DecodeOk(BuildBitmap(four)).channels, 3);
}

TEST(BitmapReader, SampleFilesLoadAndSurviveARoundTrip) {
    const struct {
        const char* name;
        int32_t channels;
    } samples[] = {{"coffee.bmp", 3},           {"coffee-grey.bmp", 1},      {"chelsea.bmp", 3},
                   {"chelsea-indexed8.bmp", 3}, {"chelsea-indexed4.bmp", 3}, {"astronaut.bmp", 3},
                   {"astronaut-1bit.bmp", 3}};
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.name);
        const std::vector<uint8_t> bytes =
            ReadBytes(std::string(TESSERA_IMAGES_DIR) + "/" + sample.name);
        // Ends the test on an empty buffer, because bytes 18 and 19 are indexed below.
        ASSERT_FALSE(bytes.empty());
        const HostImage image = DecodeOk(bytes);
        EXPECT_EQ(image.channels, sample.channels);
        // The width is stored little-endian from byte 18. The low two bytes are enough below 65536
        // pixels: 0x2C and 0x01 would give 300.
        EXPECT_EQ(image.width, static_cast<int32_t>(bytes[18] | (bytes[19] << 8)));
        // Compares decoded images and not file bytes, as the writer turns an indexed sample into a
        // 24-bit file. The pixels have to survive that, the depth does not.
        const HostImage again = DecodeOk(EncodeBitmap(image));
        EXPECT_EQ(again.width, image.width);
        EXPECT_EQ(again.height, image.height);
        EXPECT_EQ(again.channels, image.channels);
        EXPECT_EQ(again.pixels, image.pixels);
    }
}

TEST(BitmapWriter, WritesGreyAsEightBitsAndColourAsTwentyFourWithPaddedRows) {
    for (int32_t channels : {1, 3}) {
        // These widths need each amount of padding a row can have. In colour, 1, 2, 3 and 5 pixels
        // take 3, 6, 9 and 15 bytes and are padded by 1, 2, 3 and 1; in grey, width 5 takes 5
        // bytes and is padded by 3.
        for (int32_t width : {1, 2, 3, 5}) {
            HostImage image;
            image.width = width;
            image.height = 3;
            image.channels = channels;
            image.stride = width * channels;
            for (int32_t i = 0; i < image.stride * image.height; ++i)
                image.pixels.push_back(static_cast<uint8_t>(i * 11));
            const std::vector<uint8_t> bytes = EncodeBitmap(image);
            // Rounds the row up to whole groups of 32 bits. Five colour pixels are 120 bits; 120 +
            // 31 = 151, divided by 32 gives 4, so the row has 16 bytes.
            const size_t rowBytes =
                (static_cast<size_t>(width) * (channels == 1 ? 8 : 24) + 31) / 32 * 4;
            // The pixels follow 14 bytes of file header and 40 of information header. Grey files
            // also carry 256 palette entries of four bytes each, which puts their pixels at 1078.
            const size_t offset = channels == 1 ? 54 + 1024 : 54;
            // Must stay an ASSERT: the checks below index the buffer and rely on this size.
            ASSERT_EQ(bytes.size(), offset + 3 * rowBytes);
            EXPECT_EQ(bytes[28], channels == 1 ? 8 : 24);
            EXPECT_EQ(bytes[10] | (bytes[11] << 8), static_cast<int>(offset));
            // Bottom-up: the file's first row is the image's last.
            EXPECT_EQ(bytes[offset], image.pixels[static_cast<size_t>(2 * image.stride)]);
            const HostImage again = DecodeOk(bytes);
            EXPECT_EQ(again.channels, channels);
            EXPECT_EQ(again.pixels, image.pixels);
        }
    }
}

// Takes the bytes by value, so each case damages its own copy and the good file stays whole for
// the next. The change is a plain function pointer, so the lambdas passed in can't capture
// anything.
std::vector<uint8_t> Changed(std::vector<uint8_t> bytes, void (*change)(std::vector<uint8_t>&)) {
    change(bytes);
    return bytes;
}

TEST(BitmapReader, RefusesMalformedFilesWithAReason) {
    const std::vector<uint8_t> good = BuildBitmap(Indexed(8, 6, 4, false));
    const std::vector<uint8_t> good24 = BuildBitmap(SmallColourBitmap(6, 4));
    // Each case breaks one header field or cuts the file, and names a piece of the message
    // expected. The offsets are those of the format: 10 pixel start, 14 header size, 18 width, 22
    // height, 26 planes, 28 depth, 30 compression, 46 palette length. The most negative height has
    // a case of its own because it can't be negated in 32 bits. In the last case the palette
    // shrinks to 16 entries while the pixel at x 5, y 3 still has index 25 + 9 = 34.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "too short"},
        {"not a bitmap", Changed(good, [](auto& b) { b[0] = 'P'; }), "not a Windows bitmap"},
        {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 30), "header is cut off"},
        {"odd header size", Changed(good, [](auto& b) { Put32(b, 14, 20); }), "unknown size"},
        {"zero width", Changed(good, [](auto& b) { Put32(b, 18, 0); }), "no pixels"},
        {"negative width", Changed(good, [](auto& b) { Put32(b, 18, 0xFFFFFFF0u); }), "no pixels"},
        {"zero height", Changed(good, [](auto& b) { Put32(b, 22, 0); }), "no pixels"},
        {"most negative height", Changed(good, [](auto& b) { Put32(b, 22, 0x80000000u); }),
         "a side"},
        {"huge width", Changed(good, [](auto& b) { Put32(b, 18, 40000); }), "a side"},
        {"huge height", Changed(good24, [](auto& b) { Put32(b, 22, 0x7FFFFFFFu); }), "a side"},
        {"two planes", Changed(good, [](auto& b) { Put16(b, 26, 2); }), "planes"},
        {"16 bits", Changed(good24, [](auto& b) { Put16(b, 28, 16); }), "16 bits per pixel"},
        {"32 bits", Changed(good24, [](auto& b) { Put16(b, 28, 32); }), "32 bits per pixel"},
        {"run-length", Changed(good, [](auto& b) { Put32(b, 30, 1); }), "compressed"},
        {"bit fields", Changed(good24, [](auto& b) { Put32(b, 30, 3); }), "compressed"},
        {"palette too long", Changed(good, [](auto& b) { Put32(b, 46, 257); }), "too long"},
        {"palette past the end", Changed(good, [](auto& b) { Put32(b, 14, 40 + 100); }),
         "palette is cut off"},
        {"pixels inside the palette", Changed(good, [](auto& b) { Put32(b, 10, 60); }), "inside"},
        {"pixels past the end",
         Changed(good, [](auto& b) { Put32(b, 10, static_cast<uint32_t>(b.size()) - 4); }),
         "pixel data is cut off"},
        {"offset beyond 4 GiB", Changed(good, [](auto& b) { Put32(b, 10, 0xFFFFFFFFu); }),
         "pixel data is cut off"},
        {"index beyond the palette", Changed(good, [](auto& b) { Put32(b, 46, 16); }),
         "names colour"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HostImage image;
        std::string error;
        EXPECT_FALSE(Decode(c.bytes, &image, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // A refusal has to leave the caller's image empty, with neither pixels nor a width from
        // the header already parsed.
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_EQ(image.width, 0);
    }
}

TEST(BitmapReader, EveryTruncationIsRefused) {
    for (int depth : {1, 4, 8, 24}) {
        const auto bits = static_cast<uint16_t>(depth);
        // The 24-bit file has its own builder, since Indexed would make a palette of 1 << bits
        // entries.
        const std::vector<uint8_t> bytes = bits == 24 ? BuildBitmap(SmallColourBitmap(5, 3))
                                                      : BuildBitmap(Indexed(bits, 5, 3, true));
        // Stops one byte short of the whole file. Five 24-bit pixels fill 15 bytes of a 16-byte
        // row, so even a file lacking just the last padding byte must be refused.
        for (size_t n = 0; n < bytes.size(); ++n) {
            // A copy of exactly n bytes, so that reading past it is caught by the sanitizers.
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n));
            HostImage image;
            std::string error;
            ASSERT_FALSE(Decode(cut, &image, &error)) << "bits " << bits << " length " << n;
        }
    }
}

TEST(BitmapReader, RandomDamageNeverReadsOutsideTheFile) {
    // The fixed seed makes each run repeat the same damage, so a failing round can be reproduced.
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 214013u + 2531011u;
        // Uses the upper bits because the lowest bit of this generator merely alternates between 0
        // and 1. The results lie between 0 and 32767.
        return (state >> 16) & 0x7FFFu;
    };
    const std::vector<uint8_t> originals[] = {
        BuildBitmap(Indexed(1, 9, 4, false)), BuildBitmap(Indexed(4, 7, 3, true)),
        BuildBitmap(Indexed(8, 5, 5, false)), BuildBitmap(SmallColourBitmap(4, 4))};
    for (int round = 0; round < 4000; ++round) {
        std::vector<uint8_t> bytes = originals[round % 4];
        const unsigned changes = 1 + next() % 4;
        for (unsigned i = 0; i < changes; ++i) {
            // Mostly the headers, where damage matters most.
            const size_t at = next() % 2 == 0 ? next() % 58 : next() % bytes.size();
            // Half the changes fall in the first 58 bytes, which are the 54 bytes of headers and
            // the four after them. The other half may hit any byte of the file.
            bytes[at] = static_cast<uint8_t>(next());
        }
        // About one round in eight also cuts the file. The new length is a remainder of the old
        // one, so it is always shorter and may be 0.
        if (next() % 8 == 0) bytes.resize(next() % bytes.size());
        HostImage image;
        std::string error;
        // Damage may leave a valid file, so both outcomes are accepted. What is checked is that
        // they are complete: a full image with its pixels, or a message and no pixels at all.
        if (Decode(bytes, &image, &error)) {
            ASSERT_GT(image.width, 0);
            ASSERT_GT(image.height, 0);
            ASSERT_EQ(image.pixels.size(),
                      static_cast<size_t>(image.stride) * static_cast<size_t>(image.height));
        } else {
            ASSERT_FALSE(error.empty());
            ASSERT_TRUE(image.pixels.empty());
        }
    }
}

}  // namespace
}  // namespace tessera::hosttest
