/*
 * Checks the drawing of device-independent bitmaps and the saving of a surface as a bitmap file.
 * MakeDib encodes one fixed 3 x 2 picture at a chosen depth and row order, and the drawing tests
 * hand its header and bits to the GDI calls, then compare canvas pixels with the same picture.
 * Damaged headers are derived from a good one by changing a single field. The file tests look at
 * the saved bytes directly and at what a failed save leaves behind.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "gfx_fixture.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/surface.h"

namespace tessera::plat {
namespace {

using testing::MemoryCanvas;

// A 3 x 2 picture in any of the depths: top row red, green, blue; bottom row black,
// white, grey.
struct Dib {
    // Header followed directly by the colour table, as BITMAPINFO lays them out in memory.
    std::vector<uint8_t> info;
    // Pixel rows in stored order, each padded to a multiple of four bytes.
    std::vector<uint8_t> bits;
    // The pointer refers into the info vector, so it is valid only while this Dib lives and the
    // vector is not resized.
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

// Values are 0xRRGGBB with blue in the low byte, the reverse of a COLORREF. Comparisons with
// GetPixel therefore go through ColorFromPixel.
const uint32_t kPicture[2][3] = {{0xFF0000, 0x00FF00, 0x0000FF}, {0x000000, 0xFFFFFF, 0x808080}};

// Builds the picture for depths 1, 4, 8, 24 and 32. With one bit only black and white exist, so
// every pixel that is not white becomes index 0.
Dib MakeDib(int bits, bool topDown) {
    Dib d;
    BITMAPINFOHEADER h;
    h.biWidth = 3;
    // A negative height marks rows stored from the top down; a positive one means the bottom row
    // comes first.
    h.biHeight = topDown ? -2 : 2;
    h.biBitCount = static_cast<WORD>(bits);
    std::vector<uint32_t> table;
    // Depths up to 8 store indices. The table gets one entry per picture cell, in reading order,
    // so a pixel's index is simply row * 3 + column; grey, for example, is entry 5.
    if (bits <= 8) {
        for (const auto& row : kPicture)
            for (uint32_t c : row) table.push_back(c);
        if (bits == 1) table = {0x000000, 0xFFFFFF};
        h.biClrUsed = static_cast<DWORD>(table.size());
    }
    d.info.resize(sizeof h + table.size() * 4);
    std::memcpy(d.info.data(), &h, sizeof h);
    for (size_t i = 0; i < table.size(); ++i) {
        // A table entry is stored blue, green, red, reserved, so the low byte of the 0xRRGGBB
        // value goes first.
        RGBQUAD q{static_cast<BYTE>(table[i]), static_cast<BYTE>(table[i] >> 8),
                  static_cast<BYTE>(table[i] >> 16), 0};
        std::memcpy(d.info.data() + sizeof h + 4 * i, &q, 4);
    }
    // Rounds the row up to whole 32-bit units. At 24 bits, (72 + 31) / 32 = 3 units or 12 bytes: 9
    // of pixels and 3 of padding. At 4 bits, 43 / 32 = 1 unit or 4 bytes.
    const size_t rowBytes = ((3 * static_cast<size_t>(bits) + 31) / 32) * 4;
    d.bits.assign(rowBytes * 2, 0);
    for (int visual = 0; visual < 2; ++visual) {
        // Bottom-up storage swaps the two rows, so the picture's top row lands in memory row 1.
        const int memoryRow = topDown ? visual : 1 - visual;
        uint8_t* row = d.bits.data() + rowBytes * static_cast<size_t>(memoryRow);
        for (int x = 0; x < 3; ++x) {
            const uint32_t c = kPicture[visual][x];
            const uint8_t index = static_cast<uint8_t>(visual * 3 + x);
            switch (bits) {
                case 1:
                    // The leftmost pixel is the highest bit. White at x = 1 sets 0x80 >> 1 = 0x40.
                    if (c == 0xFFFFFF) row[0] = static_cast<uint8_t>(row[0] | (0x80 >> x));
                    break;
                case 4:
                    // Even columns use the high half of the byte and odd ones the low half. The
                    // bottom row's indices 3, 4, 5 become 0x34, 0x50.
                    row[x / 2] = static_cast<uint8_t>(row[x / 2] | (x % 2 ? index : index << 4));
                    break;
                case 8:
                    row[x] = index;
                    break;
                // 24 and 32 bits store blue, green, red. At 32 bits the fourth byte keeps the zero
                // from assign.
                default: {
                    uint8_t* p = row + x * (bits / 8);
                    p[0] = static_cast<uint8_t>(c);
                    p[1] = static_cast<uint8_t>(c >> 8);
                    p[2] = static_cast<uint8_t>(c >> 16);
                }
            }
        }
    }
    return d;
}

TEST(GfxDib, EveryDepthAndRowOrderShowsTheSamePicture) {
    // One bit is tested separately below, because its two colours cannot show this picture.
    for (int bits : {4, 8, 24, 32}) {
        for (bool topDown : {false, true}) {
            const Dib d = MakeDib(bits, topDown);
            MemoryCanvas c(3, 2);
            // The return value is the number of rows taken from the source, here both.
            EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 3, 2, 0, 0, 3, 2, d.bits.data(), d.Info(),
                                    DIB_RGB_COLORS, SRCCOPY),
                      2);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x)
                    EXPECT_EQ(GetPixel(c.dc, x, y), ColorFromPixel(kPicture[y][x]))
                        << bits << " bits, top-down " << topDown << " at " << x << "," << y;
        }
    }
    const Dib mono = MakeDib(1, false);
    MemoryCanvas c(3, 2);
    StretchDIBits(c.dc, 0, 0, 3, 2, 0, 0, 3, 2, mono.bits.data(), mono.Info(), DIB_RGB_COLORS,
                  SRCCOPY);
    // White sits at column 1 of the bottom row, so this pixel checks both the bit order and the
    // row order.
    EXPECT_EQ(GetPixel(c.dc, 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(c.dc, 0, 1), RGB(0, 0, 0));
}

TEST(GfxDib, SourceRectangleCountsFromThePictureOrigin) {
    // Bottom-up: source row 0 is the bottom row.
    const Dib d = MakeDib(24, false);
    MemoryCanvas c(1, 1);
    StretchDIBits(c.dc, 0, 0, 1, 1, 2, 0, 1, 1, d.bits.data(), d.Info(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(GetPixel(c.dc, 0, 0), ColorFromPixel(0x808080));
    const Dib t = MakeDib(24, true);
    // The same source coordinates now select the top row, because the negative height makes stored
    // row 0 the top one; its third pixel is blue.
    StretchDIBits(c.dc, 0, 0, 1, 1, 2, 0, 1, 1, t.bits.data(), t.Info(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(GetPixel(c.dc, 0, 0), ColorFromPixel(0x0000FF));
}

TEST(GfxDib, BandOutputDrawsOnlyTheRowsGiven) {
    const Dib d = MakeDib(24, false);
    MemoryCanvas c(3, 2);
    c.Fill(RGB(1, 1, 1));
    // Three pixels of three bytes, padded from 9 to 12.
    const size_t rowBytes = 12;
    // Only stored row 1 (the picture's top row) is handed over.
    EXPECT_EQ(SetDIBitsToDevice(c.dc, 0, 0, 3, 2, 0, 0, 1, 1, d.bits.data() + rowBytes, d.Info(),
                                DIB_RGB_COLORS),
              1);
    EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 0, 1), RGB(1, 1, 1));
}

TEST(GfxDib, MalformedDescriptionsDrawNothing) {
    const Dib good = MakeDib(8, false);
    MemoryCanvas c(3, 2);
    c.Fill(RGB(7, 7, 7));
    // Copies the good bitmap, changes one header field and tries to draw it, so each failure below
    // can come only from that field. The header is moved in and out with memcpy because info is a
    // plain byte vector.
    auto broken = [&](auto change) {
        Dib d = good;
        BITMAPINFOHEADER h;
        std::memcpy(&h, d.info.data(), sizeof h);
        change(h);
        std::memcpy(d.info.data(), &h, sizeof h);
        return StretchDIBits(c.dc, 0, 0, 3, 2, 0, 0, 3, 2, d.bits.data(), d.Info(), DIB_RGB_COLORS,
                             SRCCOPY);
    };
    EXPECT_EQ(broken([](BITMAPINFOHEADER& h) { h.biBitCount = 7; }), 0);
    // An 8-bit index can address 256 entries at most, so a table of 300 is refused.
    EXPECT_EQ(broken([](BITMAPINFOHEADER& h) { h.biClrUsed = 300; }), 0);
    EXPECT_EQ(broken([](BITMAPINFOHEADER& h) { h.biWidth = 0; }), 0);
    EXPECT_EQ(broken([](BITMAPINFOHEADER& h) { h.biCompression = 1; }), 0);
    // The size field must cover the header that is actually read, which is 40 bytes long.
    EXPECT_EQ(broken([](BITMAPINFOHEADER& h) { h.biSize = 12; }), 0);
    EXPECT_EQ(
        StretchDIBits(c.dc, 0, 0, 3, 2, 0, 0, 3, 2, nullptr, good.Info(), DIB_RGB_COLORS, SRCCOPY),
        0);
    // One look at the end covers the six calls above, since they share this canvas.
    EXPECT_EQ(GetPixel(c.dc, 1, 1), RGB(7, 7, 7));
}

TEST(GfxBitmapFile, SavedSurfaceReadsBackByteForByte) {
    Surface s;
    ASSERT_TRUE(InitSurface(&s, 2, 2, 32));
    // Surface pixels are 0x00RRGGBB with the top row first.
    s.pixels = {0x00112233, 0x00445566, 0x00778899, 0x00AABBCC};
    const std::string path = ::testing::TempDir() + "gfx_saved.bmp";
    ASSERT_TRUE(SaveSurfaceBitmap(s, path));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    // 54 bytes are the 14-byte file header plus the 40-byte info header. Two rows of 8 bytes add
    // 16, making the total of 70 expected at byte 2.
    ASSERT_EQ(bytes.size(), 54u + 16u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(bytes[2], 70);
    // Offset of the pixel data. These checks read only the low byte of little-endian fields, which
    // is enough for such small values.
    EXPECT_EQ(bytes[10], 54);
    EXPECT_EQ(bytes[18], 2);  // width
    EXPECT_EQ(bytes[22], 2);  // height: bottom-up
    // The surface has 32 bits per pixel, but the file stores 24.
    EXPECT_EQ(bytes[28], 24);
    // Bottom row first, blue green red, rows padded to 8 bytes.
    const std::vector<uint8_t> pixels = {0x99, 0x88, 0x77, 0xCC, 0xBB, 0xAA, 0, 0,
                                         0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 54, bytes.end()), pixels);
    std::remove(path.c_str());
}

TEST(GfxBitmapFile, FailedSaveKeepsTheOldFile) {
    Surface empty;
    const std::string path = ::testing::TempDir() + "gfx_keep.bmp";
    { std::ofstream(path) << "old"; }
    // A surface without pixels cannot be saved, and the refusal has to come before the existing
    // file is truncated or replaced.
    EXPECT_FALSE(SaveSurfaceBitmap(empty, path));
    std::ifstream in(path);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "old");
    Surface s;
    InitSurface(&s, 1, 1, 32);
    // This surface is valid, so the failure comes from the missing folder.
    EXPECT_FALSE(SaveSurfaceBitmap(s, "/nonexistent-folder/x.bmp"));
    std::remove(path.c_str());
}

}  // namespace
}  // namespace tessera::plat
