// Reading and writing bitmap files: every depth and header kind, odd widths, the sample
// files, malformed headers, short memory and failed writes.
#include "imaging/bitmap_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/color_value.h"
#include "imaging/convert/convert_image.h"
#include "imaging/raster_image.h"
#include "platform/memory.h"
#include "support/bitmap_builder.h"

namespace tessera {
namespace {

using testing::BmpLayout;
using testing::BuildBmp;
using testing::ReadWholeFile;
using testing::WriteWholeFile;

namespace fs = std::filesystem;

// A folder for one test, made empty by the constructor and deleted with its contents by the
// destructor. It cannot be copied, since the first copy destroyed would delete the folder under
// the other.
class TempFolder {
  public:
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                ("tessera-bmp-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // An empty name gives the folder's own path with a closing separator, which the test for
    // opening a folder relies on.
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Counts the direct entries of the folder, so a temporary file that a save leaves behind shows
    // up as one too many.
    size_t EntryCount() const {
        return static_cast<size_t>(
            std::distance(fs::directory_iterator(path_), fs::directory_iterator()));
    }

  private:
    fs::path path_;
};

std::string Sample(const char* name) {
    return std::string(TESSERA_IMAGES_DIR) + "/" + name;
}

// Colour of pixel (x, y) of a 24-bit image as 0x00RRGGBB.
uint32_t Rgb(const RasterImage* image, int32_t x, int32_t y) {
    // The image stores blue first, so the bytes 30 20 10 (hex) give 0x102030.
    const uint8_t* p = PixelAddress(image, x, y);
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16);
}

// Holds a load's result code and owns its image, so the image is freed even when an ASSERT leaves
// the test early. After a failed load the destructor passes on a null pointer. Hand it over by
// pointer, as LoadBytes does, because a copy would free the same image twice.
struct Loaded {
    int32_t code = -1;
    RasterImage* image = nullptr;
    ~Loaded() { DestroyRasterImage(image); }
};

void LoadBytes(const std::vector<uint8_t>& bytes, Loaded* out, int32_t hostMode = kHostModeRgb) {
    out->code = LoadBitmapFromMemory(bytes.data(), bytes.size(), &out->image, hostMode);
}

// The 16 colours all differ, so a wrongly decoded index shows up as a wrong colour.
const std::vector<uint32_t> kPalette16 = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// A picture of width w and height h whose pixel values cycle through `values`.
std::vector<std::vector<uint32_t>> Pattern(int32_t w, int32_t h, uint32_t values) {
    std::vector<std::vector<uint32_t>> rows(static_cast<size_t>(h));
    for (int32_t y = 0; y < h; ++y) {
        // The value is (7x + 3y) mod values: with 16 values, x = 2 and y = 1 give 17 mod 16 = 1.
        // Two values make a checkerboard and one value makes all zeros. `values` must not be 0.
        for (int32_t x = 0; x < w; ++x)
            rows[static_cast<size_t>(y)].push_back(static_cast<uint32_t>(x * 7 + y * 3) % values);
    }
    return rows;
}

// ---- reading every depth ----

struct DepthCase {
    uint16_t bits;
    uint32_t headerBytes;
    int32_t width;
    int32_t height;
};

class ReadDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(ReadDepth, EveryPixelHasItsPaletteColour) {
    const DepthCase c = GetParam();
    BmpLayout s;
    s.headerBytes = c.headerBytes;
    s.bitCount = c.bits;
    s.width = c.width;
    s.height = c.height;
    // The sign of the height tells only the row order, so the picture and the loaded image both
    // have the absolute height.
    const int32_t h = std::abs(c.height);
    if (c.bits == 24) {
        // One value gives rows of zeros in the right shape, which the loops then overwrite. The
        // three channels get different steps, so swapped channels are noticed: x = 1, y = 1 gives
        // 0x310203.
        s.rows = Pattern(c.width, h, 1);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                s.rows[static_cast<size_t>(y)][static_cast<size_t>(x)] =
                    static_cast<uint32_t>(x * 0x010203 + y * 0x300000) & 0xFFFFFF;
    } else if (c.bits == 1) {
        s.palette = {0x000000, 0xFFFFFF};
        s.rows = Pattern(c.width, h, 2);
    } else {
        const uint32_t n = c.bits == 4 ? 16 : 256;
        // Entry 1 of the 256 is 0x010305. From entry 254 on the product outgrows 24 bits, so the
        // mask cuts it back to a colour.
        for (uint32_t i = 0; i < n; ++i)
            s.palette.push_back(c.bits == 4 ? kPalette16[i] : (i * 0x010305) & 0xFFFFFF);
        s.rows = Pattern(c.width, h, n);
    }
    Loaded l;
    LoadBytes(BuildBmp(s), &l);
    ASSERT_EQ(l.code, kBitmapOk);
    ASSERT_NE(l.image, nullptr);
    // An RGB host gets a 24-bit image whatever the depth of the file.
    EXPECT_EQ(l.image->mode, kModeRgb);
    EXPECT_EQ(l.image->width, c.width);
    EXPECT_EQ(l.image->height, h);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < c.width; ++x) {
            const uint32_t v = s.rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
            // What a stored value means depends on the depth: at 24 bits it is the colour itself,
            // at 1 bit it is black or white as in the palette set above, and otherwise it is an
            // index into the palette.
            const uint32_t want = c.bits == 24  ? v
                                  : c.bits == 1 ? (v != 0 ? 0xFFFFFFu : 0u)
                                                : s.palette[v];
            ASSERT_EQ(Rgb(l.image, x, y), want) << "x " << x << " y " << y;
        }
    }
}

// The widths cover rows that end inside a byte, rows that need padding and rows that need none. At
// 1 bit, 13 pixels take 2 bytes padded to 4, while 32 pixels fill 4 bytes exactly; at 4 bits, 5
// pixels end on a half byte. Each depth also appears with the 12-byte header and with a negative
// height.
INSTANTIATE_TEST_SUITE_P(
    Depths, ReadDepth,
    ::testing::Values(DepthCase{1, 40, 13, 3}, DepthCase{1, 40, 32, 2}, DepthCase{1, 12, 9, 2},
                      DepthCase{4, 40, 5, 3}, DepthCase{4, 40, 8, 2}, DepthCase{4, 12, 7, 2},
                      DepthCase{8, 40, 3, 4}, DepthCase{8, 12, 5, 2}, DepthCase{8, 108, 6, 2},
                      DepthCase{8, 124, 3, 2}, DepthCase{24, 40, 1, 1}, DepthCase{24, 40, 5, 3},
                      DepthCase{24, 12, 3, 2}, DepthCase{24, 124, 7, 2}, DepthCase{24, 40, 3, -4},
                      DepthCase{8, 40, 5, -3}, DepthCase{4, 40, 3, -2}, DepthCase{1, 40, 10, -3}));

TEST(BitmapRead, CoreHeaderLoadsLikeTheInfoHeader) {
    BmpLayout s;
    s.bitCount = 8;
    s.width = 5;
    s.height = 3;
    // The product is formed before the exclusive or. Entry 1 is 0xFEFEFE ^ 0x010000 = 0xFFFEFE:
    // red stays 0xFF throughout while green and blue fall from 255 to 0, so no two entries are
    // equal.
    for (uint32_t i = 0; i < 256; ++i) s.palette.push_back((255 - i) * 0x010101 ^ (i << 16));
    s.rows = Pattern(5, 3, 256);
    Loaded info;
    LoadBytes(BuildBmp(s), &info);
    // Nothing but the header size changes between the two files, so a difference in the images
    // comes from how the headers and their palettes are read.
    s.headerBytes = 12;
    Loaded core;
    LoadBytes(BuildBmp(s), &core);
    ASSERT_EQ(info.code, kBitmapOk);
    ASSERT_EQ(core.code, kBitmapOk);
    // Compares imageBytes bytes, row padding included, so the reader has to leave the same padding
    // for both headers.
    EXPECT_EQ(0, std::memcmp(info.image->pixels, core.image->pixels,
                             static_cast<size_t>(info.image->imageBytes)));
}

TEST(BitmapRead, OneBitFileWithWhiteFirstEntryReadsClearBitsAsWhite) {
    BmpLayout s;
    s.bitCount = 1;
    s.width = 3;
    s.height = 1;
    // The reverse of the palette used in ReadDepth. A reader that took a clear bit as black
    // without looking at the palette would pass there and fail here.
    s.palette = {0xFFFFFF, 0x000000};
    s.rows = {{0, 1, 0}};
    Loaded l;
    LoadBytes(BuildBmp(s), &l);
    ASSERT_EQ(l.code, kBitmapOk);
    EXPECT_EQ(Rgb(l.image, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(Rgb(l.image, 1, 0), 0x000000u);
    EXPECT_EQ(Rgb(l.image, 2, 0), 0xFFFFFFu);
}

TEST(BitmapRead, OddWidthFourBitReadsTheLastPixelFromTheHighNibble) {
    BmpLayout s;
    s.bitCount = 4;
    s.width = 3;
    s.height = 1;
    s.palette = kPalette16;
    s.rows = {{1, 2, 9}};
    std::vector<uint8_t> bytes = BuildBmp(s);
    // The single row takes 2 bytes for 3 pixels plus 2 of padding, so the second byte is at size -
    // 4 + 1. It changes from 0x90 to 0x9F; reading the wrong nibble would give entry 15, white,
    // and not entry 9.
    bytes[bytes.size() - 4 + 1] |= 0x0F;  // low nibble of the last byte holds no pixel
    Loaded l;
    LoadBytes(bytes, &l);
    ASSERT_EQ(l.code, kBitmapOk);
    EXPECT_EQ(Rgb(l.image, 2, 0), kPalette16[9]);
}

TEST(BitmapRead, IndexBeyondThePaletteCountReadsBlack) {
    BmpLayout s;
    s.bitCount = 8;
    s.width = 4;
    s.height = 1;
    // The file carries two palette entries, so the indexes 2 and 255 point past them. They must
    // give black and not the pixel bytes that follow the palette.
    s.colorsUsed = 2;
    s.palette = {0x112233, 0x445566};
    s.rows = {{0, 1, 2, 255}};
    Loaded l;
    LoadBytes(BuildBmp(s), &l);
    ASSERT_EQ(l.code, kBitmapOk);
    EXPECT_EQ(Rgb(l.image, 0, 0), 0x112233u);
    EXPECT_EQ(Rgb(l.image, 1, 0), 0x445566u);
    EXPECT_EQ(Rgb(l.image, 2, 0), 0u);
    EXPECT_EQ(Rgb(l.image, 3, 0), 0u);
}

TEST(BitmapRead, ResolutionIsPixelsPerMetreTimesThousandSaturated) {
    BmpLayout s;
    // 2835 * 1000 = 2835000 fits in 32 bits. The vertical value times 1000 does not, so it stops
    // at 0x7FFFFFFF and does not wrap round.
    s.xPerMetre = 2835;
    s.yPerMetre = 0x7FFFFFFF;
    s.rows = Pattern(3, 2, 1);
    Loaded l;
    LoadBytes(BuildBmp(s), &l);
    ASSERT_EQ(l.code, kBitmapOk);
    EXPECT_EQ(l.image->xResolution, 2835000);
    EXPECT_EQ(l.image->yResolution, 0x7FFFFFFF);
}

TEST(BitmapRead, HostModeChoosesTheImageMode) {
    BmpLayout s;
    s.width = 2;
    s.height = 1;
    s.rows = {{0x102030, 0xFFFFFF}};  // red 0x10, green 0x20, blue 0x30
    const std::vector<uint8_t> bytes = BuildBmp(s);
    Loaded grey;
    LoadBytes(bytes, &grey, kHostModeGray);
    ASSERT_EQ(grey.code, kBitmapOk);
    EXPECT_EQ(grey.image->mode, kModeGray);
    // Weights are 1 for blue, 6 for green and 3 for red: (48 + 192 + 48) / 10 = 28 after integer
    // division. They add up to 10, so white stays 255.
    EXPECT_EQ(*PixelAddress(grey.image, 0, 0), (0x30 + 6 * 0x20 + 3 * 0x10) / 10);
    EXPECT_EQ(*PixelAddress(grey.image, 1, 0), 255);
    Loaded quad;
    LoadBytes(bytes, &quad, kHostModeQuad);
    ASSERT_EQ(quad.code, kBitmapOk);
    EXPECT_EQ(quad.image->mode, kModeQuad);
    // Four-byte pixels hold red first, the reverse of the 24-bit image that Rgb reads, and their
    // fourth byte is filled with 255.
    const uint8_t* p = PixelAddress(quad.image, 0, 0);
    EXPECT_EQ(p[0], 0x10);
    EXPECT_EQ(p[1], 0x20);
    EXPECT_EQ(p[2], 0x30);
    EXPECT_EQ(p[3], 255);
    // The values 0, 2 and 7 are treated like the RGB host mode and do not make the load fail.
    for (int32_t mode : {kHostModeRgb, 0, 2, 7}) {
        Loaded rgb;
        LoadBytes(bytes, &rgb, mode);
        ASSERT_EQ(rgb.code, kBitmapOk);
        EXPECT_EQ(rgb.image->mode, kModeRgb) << mode;
    }
}

// ---- malformed files ----

struct Malformed {
    const char* name;
    int32_t code;
    void (*spoil)(BmpLayout& layout, std::vector<uint8_t>& bytes);
};

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    testing::PutLE(b, at, v, 4);
}

// The damage is done to a 5 x 3 file of 8 bits with a 40-byte header: 54 header bytes, 1024 of
// palette and three rows of 8, in all 1102. Code 2 goes with headers that are refused for what
// they say or for being cut short, code 3 with acceptable headers whose palette or pixels do not
// fit in the file.
const Malformed kMalformed[] = {
    {"empty file", 2, [](BmpLayout&, std::vector<uint8_t>& b) { b.clear(); }},
    {"only the magic", 2, [](BmpLayout&, std::vector<uint8_t>& b) { b.resize(2); }},
    {"wrong magic", 2,
     [](BmpLayout&, std::vector<uint8_t>& b) {
         b[0] = 'M';
         b[1] = 'B';
     }},
    {"header cut short", 2, [](BmpLayout&, std::vector<uint8_t>& b) { b.resize(30); }},
    {"unknown header size", 2, [](BmpLayout&, std::vector<uint8_t>& b) { Put32(b, 14, 41); }},
    {"header size with junk high bits", 2,
     [](BmpLayout&, std::vector<uint8_t>& b) { Put32(b, 14, 0x10028); }},
    {"V5 header beyond the file", 2,
     [](BmpLayout&, std::vector<uint8_t>& b) {
         // A 124-byte header ends at byte 14 + 124 = 138, past the 60 bytes that are left, so the
         // size field alone must not be believed.
         Put32(b, 14, 124);
         b.resize(60);
     }},
    {"compressed (RLE8)", 2, [](BmpLayout&, std::vector<uint8_t>& b) { Put32(b, 30, 1); }},
    {"bit fields", 2, [](BmpLayout&, std::vector<uint8_t>& b) { Put32(b, 30, 3); }},
    {"two planes", 2, [](BmpLayout&, std::vector<uint8_t>& b) { testing::PutLE(b, 26, 2, 2); }},
    {"16 bits", 2, [](BmpLayout&, std::vector<uint8_t>& b) { testing::PutLE(b, 28, 16, 2); }},
    {"32 bits", 2, [](BmpLayout&, std::vector<uint8_t>& b) { testing::PutLE(b, 28, 32, 2); }},
    {"0 bits", 2, [](BmpLayout&, std::vector<uint8_t>& b) { testing::PutLE(b, 28, 0, 2); }},
    {"zero width", 2, [](BmpLayout&, std::vector<uint8_t>& b) { Put32(b, 18, 0); }},
    {"negative width", 2, [](BmpLayout&, std::vector<uint8_t>& b) { Put32(b, 18, 0xFFFFFFFD); }},
    {"zero height", 2, [](BmpLayout&, std::vector<uint8_t>& b) { Put32(b, 22, 0); }},
    {"most negative height", 2,
     [](BmpLayout&, std::vector<uint8_t>& b) { Put32(b, 22, 0x80000000); }},
    {"more colours than the depth holds", 2,
     [](BmpLayout&, std::vector<uint8_t>& b) { Put32(b, 46, 257); }},
    {"huge colour count", 2, [](BmpLayout&, std::vector<uint8_t>& b) { Put32(b, 46, 0xFFFFFFFF); }},
    {"palette beyond the file", 3, [](BmpLayout&, std::vector<uint8_t>& b) { b.resize(54 + 100); }},
    {"bits offset beyond the file", 3,
     [](BmpLayout&, std::vector<uint8_t>& b) { Put32(b, 10, 0xFFFFFFF0); }},
    {"bits offset inside the header", 3,
     [](BmpLayout&, std::vector<uint8_t>& b) { Put32(b, 10, 20); }},
    {"last row missing", 3, [](BmpLayout&, std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
    {"huge width, tiny file", 3,
     [](BmpLayout&, std::vector<uint8_t>& b) { Put32(b, 18, 0x7FFFFFFF); }},
    {"huge height, tiny file", 3,
     [](BmpLayout&, std::vector<uint8_t>& b) { Put32(b, 22, 0x7FFFFFFF); }},
    {"huge top-down height", 3,
     [](BmpLayout&, std::vector<uint8_t>& b) { Put32(b, 22, 0x80000001); }},
    {"width times height overflows 32 bits", 3,
     [](BmpLayout&, std::vector<uint8_t>& b) {
         // 65536 * 65536 is 2^32, which becomes 0 in 32 bits. A size worked out that narrowly
         // would seem to fit in the small file.
         Put32(b, 18, 0x10000);
         Put32(b, 22, 0x10000);
     }},
};

TEST(BitmapRead, MalformedFilesGiveTheirCodeAndNoImage) {
    for (const Malformed& m : kMalformed) {
        BmpLayout s;
        s.bitCount = 8;
        s.width = 5;
        s.height = 3;
        for (uint32_t i = 0; i < 256; ++i) s.palette.push_back(i * 0x010101);
        s.rows = Pattern(5, 3, 256);
        // The file is built anew for each case, so the damage does not add up from one case to the
        // next.
        std::vector<uint8_t> bytes = BuildBmp(s);
        m.spoil(s, bytes);
        // Counted before the load and compared after it, so a block still held on an error path is
        // reported under the name of the case.
        const int64_t live = memtest::LiveBlocks();
        RasterImage* image = reinterpret_cast<RasterImage*>(&s);  // must be overwritten
        const int32_t code =
            LoadBitmapFromMemory(bytes.data(), bytes.size(), &image, kHostModeGray);
        EXPECT_EQ(code, m.code) << m.name;
        EXPECT_EQ(image, nullptr) << m.name;
        EXPECT_EQ(memtest::LiveBlocks(), live) << m.name;
    }
}

TEST(BitmapRead, CoreHeaderSizesAreUnsigned) {
    BmpLayout s;
    s.headerBytes = 12;
    s.width = 3;
    s.height = 2;
    s.rows = Pattern(3, 2, 1);
    std::vector<uint8_t> bytes = BuildBmp(s);
    // In the 12-byte header, width and height are 2 bytes each, with the height at offset 20. Read
    // as signed, it would mean one top-down row, which this two-row file holds, and the load would
    // wrongly succeed.
    testing::PutLE(bytes, 20, 0xFFFF, 2);  // 65535 rows, not -1: the file is short
    Loaded l;
    LoadBytes(bytes, &l);
    EXPECT_EQ(l.code, kBitmapReadError);
    EXPECT_EQ(l.image, nullptr);
}

TEST(BitmapRead, MissingFileGivesFourAndAFolderIsNoFile) {
    TempFolder folder;
    RasterImage* image = nullptr;
    EXPECT_EQ(LoadBitmapFile(folder.File("absent.bmp").c_str(), &image, kHostModeRgb),
              kBitmapOpenFailed);
    EXPECT_EQ(image, nullptr);
    // This is the path of the folder itself. It exists, yet it has to be reported as a failed open
    // and not as a bad format.
    EXPECT_EQ(LoadBitmapFile(folder.File("").c_str(), &image, kHostModeRgb), kBitmapOpenFailed);
    EXPECT_EQ(LoadBitmapFile(nullptr, &image, kHostModeRgb), kBitmapOpenFailed);
}

TEST(BitmapRead, ShortMemoryGivesFiveWithoutLeaks) {
    BmpLayout s;
    s.bitCount = 4;
    s.width = 7;
    s.height = 5;
    s.palette = kPalette16;
    s.rows = Pattern(7, 5, 16);
    const std::vector<uint8_t> bytes = BuildBmp(s);
    // Runs for the three host modes, since the image to be built differs between them.
    for (int32_t host : {kHostModeRgb, kHostModeGray, kHostModeQuad}) {
        bool succeeded = false;
        // Lets the first allocation fail, then the second, and so on until a load gets through,
        // which visits the failure points in turn. The limit of 50 keeps the loop finite, and the
        // check after it fails if no load has succeeded by then.
        for (int64_t n = 1; n < 50 && !succeeded; ++n) {
            const int64_t live = memtest::LiveBlocks();
            memtest::FailAllocationAfter(n);
            RasterImage* image = nullptr;
            const int32_t code = LoadBitmapFromMemory(bytes.data(), bytes.size(), &image, host);
            // Disarms the failure before the checks, so it cannot hit an allocation made outside
            // the load.
            memtest::FailAllocationAfter(0);
            if (code == kBitmapOk) {
                succeeded = true;
                DestroyRasterImage(image);
            } else {
                EXPECT_EQ(code, kBitmapNoMemory) << "host " << host << " failing allocation " << n;
                EXPECT_EQ(image, nullptr);
            }
            // Holds for both branches: a failed load has released what it took, and a successful
            // one is back to the old count once its image is destroyed.
            EXPECT_EQ(memtest::LiveBlocks(), live)
                << "host " << host << " failing allocation " << n;
        }
        EXPECT_TRUE(succeeded);
    }
}

// ---- the sample files ----

// The colour of pixel (x, y) as the file says it, decoded here independently.
uint32_t FileColour(const std::vector<uint8_t>& f, int32_t x, int32_t y) {
    auto get32 = [&](size_t at) {
        return static_cast<uint32_t>(f[at] | (f[at + 1] << 8) | (f[at + 2] << 16) |
                                     (f[at + 3] << 24));
    };
    // Expects a header of 40 bytes or more: the width is read as 4 bytes and palette entries are
    // taken to be 4 bytes long, neither of which is true of the 12-byte header.
    const uint32_t offset = get32(10);
    const uint32_t header = get32(14);
    const auto width = static_cast<int32_t>(get32(18));
    const int bits = f[28];
    // Rounds the row up to whole 32-bit units: 3 pixels of 4 bits are 12 bits, (12 + 31) / 32 = 1
    // unit, or 4 bytes.
    const size_t rowBytes = (static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32 * 4;
    // Rows are counted in the order in which the file stores them, with no flip. The comparison
    // with Rgb therefore also requires that row 0 of the image is the first row in the file.
    const uint8_t* row = f.data() + offset + rowBytes * static_cast<size_t>(y);
    uint32_t index = 0;
    switch (bits) {
        case 24:
            return row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
        case 8:
            index = row[x];
            break;
        case 4:
            // Even positions are in the high nibble, odd ones in the low nibble.
            index = (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 15;
            break;
        default:
            // The leftmost pixel is the highest bit: x = 10 is in byte 1 at bit 7 - 2 = 5.
            index = (row[x / 8] >> (7 - x % 8)) & 1;
            break;
    }
    // The palette starts straight after the header, which itself starts at byte 14. Entries are
    // stored blue first, so the result has the same layout as that of Rgb.
    const uint8_t* e = f.data() + 14 + header + 4 * index;
    return e[0] | (e[1] << 8) | (e[2] << 16);
}

class SampleFile : public ::testing::TestWithParam<const char*> {};

TEST_P(SampleFile, LoadsAsTheFileSays) {
    const std::string path = Sample(GetParam());
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    // FileColour reads header bytes without checking the length, so a missing or cut-off sample
    // has to stop the test here.
    ASSERT_GT(bytes.size(), 54u);
    RasterImage* image = nullptr;
    ASSERT_EQ(LoadBitmapFile(path.c_str(), &image, kHostModeRgb), kBitmapOk);
    for (int32_t y = 0; y < image->height; ++y) {
        for (int32_t x = 0; x < image->width; ++x) {
            ASSERT_EQ(Rgb(image, x, y), FileColour(bytes, x, y)) << x << "," << y;
        }
    }
    DestroyRasterImage(image);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleFile,
                         ::testing::Values("astronaut.bmp", "astronaut-1bit.bmp", "chelsea.bmp",
                                           "chelsea-indexed4.bmp", "chelsea-indexed8.bmp",
                                           "coffee.bmp", "coffee-grey.bmp"));

// Mean difference per colour byte, from 0 to 255. Both images must have the same size and depth,
// because the loops take their limits from `a`.
double MeanAbsDifference(const RasterImage* a, const RasterImage* b) {
    double sum = 0;
    for (int32_t y = 0; y < a->height; ++y) {
        const uint8_t* pa = PixelAddress(a, 0, y);
        const uint8_t* pb = PixelAddress(b, 0, y);
        // Counts the pixel bytes of a row and leaves out the padding, which would otherwise
        // distort the mean.
        const int32_t n = a->width * a->bitsPerPixel / 8;
        for (int32_t i = 0; i < n; ++i) sum += std::abs(pa[i] - pb[i]);
    }
    return sum / (static_cast<double>(a->width) * a->height * a->bitsPerPixel / 8);
}

TEST(BitmapSamples, IndexedVersionsApproximateTheColourPicture) {
    RasterImage* colour = nullptr;
    ASSERT_EQ(LoadBitmapFile(Sample("chelsea.bmp").c_str(), &colour, kHostModeRgb), kBitmapOk);
    for (const char* name : {"chelsea-indexed8.bmp", "chelsea-indexed4.bmp"}) {
        RasterImage* indexed = nullptr;
        ASSERT_EQ(LoadBitmapFile(Sample(name).c_str(), &indexed, kHostModeRgb), kBitmapOk);
        // Equal sizes have to be established first, since MeanAbsDifference does not check them.
        ASSERT_EQ(indexed->width, colour->width);
        ASSERT_EQ(indexed->height, colour->height);
        // The digit in the file name selects the limit: 6 for the 256-colour version, 20 for the
        // 16-colour one, whose few colours are further from the original.
        EXPECT_LT(MeanAbsDifference(colour, indexed),
                  std::string(name).find('8') != std::string::npos ? 6.0 : 20.0)
            << name;
        DestroyRasterImage(indexed);
    }
    DestroyRasterImage(colour);
}

TEST(BitmapSamples, GreyFileMatchesTheColourFileConverted) {
    RasterImage* colour = nullptr;
    RasterImage* converted = nullptr;
    RasterImage* grey = nullptr;
    ASSERT_EQ(LoadBitmapFile(Sample("coffee.bmp").c_str(), &colour, kHostModeRgb), kBitmapOk);
    // The same colour file loaded for a grey host, so its pixels can be checked exactly against
    // the weights applied to `colour`.
    ASSERT_EQ(LoadBitmapFile(Sample("coffee.bmp").c_str(), &converted, kHostModeGray), kBitmapOk);
    ASSERT_EQ(LoadBitmapFile(Sample("coffee-grey.bmp").c_str(), &grey, kHostModeGray), kBitmapOk);
    ASSERT_EQ(converted->mode, kModeGray);
    ASSERT_EQ(grey->mode, kModeGray);
    int32_t worst = 0;
    for (int32_t y = 0; y < grey->height; ++y) {
        for (int32_t x = 0; x < grey->width; ++x) {
            const uint8_t* p = PixelAddress(colour, x, y);
            ASSERT_EQ(*PixelAddress(converted, x, y), (p[0] + 6 * p[1] + 3 * p[2]) / 10);
            // Keeps the largest difference at a single pixel. Together with the mean below, it
            // catches both a few bad pixels and a small shift across the whole picture.
            worst = std::max(worst,
                             std::abs(*PixelAddress(grey, x, y) - *PixelAddress(converted, x, y)));
        }
    }
    // The grey file was made with other weights (more green, less red), so the two greys
    // differ a little, never by much.
    EXPECT_LE(worst, 20);
    EXPECT_LT(MeanAbsDifference(grey, converted), 7.0);
    DestroyRasterImage(grey);
    DestroyRasterImage(converted);
    DestroyRasterImage(colour);
}

TEST(BitmapSamples, OneBitVersionIsMostlyTheThresholdOfTheColourPicture) {
    RasterImage* grey = nullptr;
    RasterImage* bits = nullptr;
    ASSERT_EQ(LoadBitmapFile(Sample("astronaut.bmp").c_str(), &grey, kHostModeGray), kBitmapOk);
    ASSERT_EQ(LoadBitmapFile(Sample("astronaut-1bit.bmp").c_str(), &bits, kHostModeGray),
              kBitmapOk);
    int64_t agree = 0;
    for (int32_t y = 0; y < bits->height; ++y) {
        for (int32_t x = 0; x < bits->width; ++x) {
            const uint8_t v = *PixelAddress(bits, x, y);
            // A two-colour file converted to grey may contain nothing but black and white.
            ASSERT_TRUE(v == 0 || v == 255);
            // Adds 1 when both sides agree: white where the grey picture is 128 or more, or black
            // where it is less.
            agree += (v == 255) == (*PixelAddress(grey, x, y) >= 128) ? 1 : 0;
        }
    }
    // At least part of the pixels may disagree with a plain threshold, so the test asks for more
    // than 85 percent agreement and not for equality.
    EXPECT_GT(static_cast<double>(agree) / (static_cast<double>(bits->width) * bits->height), 0.85);
    DestroyRasterImage(bits);
    DestroyRasterImage(grey);
}

// ---- writing ----

// A 3 x 2 image of the mode with every pixel byte distinct.
RasterImage* Numbered(int32_t mode) {
    // The numbering runs through the padding as well: an RGB row of 9 bytes is padded to 12, so
    // its 24 bytes run from 0x10 to 0x27.
    RasterImage* image = CreateRasterImage(mode, 3, 2, 0, 0);
    for (int32_t i = 0; i < image->imageBytes; ++i)
        image->pixels[i] = static_cast<uint8_t>(0x10 + i);
    return image;
}

// Builds the whole file by hand for an image from Numbered; the 3 x 2 size is written in as
// constants, so other sizes would get a wrong header.
std::vector<uint8_t> ExpectedFile(const RasterImage* image, uint16_t bits) {
    const uint32_t colours = bits == 8 ? 256 : 0;
    // 54 bytes of headers, and for 8 bits another 256 * 4 = 1024 of palette, which puts the pixels
    // at 1078.
    const uint32_t offset = 54 + 4 * colours;
    // Starts as zeros. Header fields not set below, such as the compression at offset 30, must
    // therefore be zero in the saved file too.
    std::vector<uint8_t> want(offset + static_cast<size_t>(image->imageBytes), 0);
    want[0] = 'B';
    want[1] = 'M';
    testing::PutLE(want, 2, static_cast<uint32_t>(want.size()), 4);
    testing::PutLE(want, 10, offset, 4);
    testing::PutLE(want, 14, 40, 4);
    testing::PutLE(want, 18, 3, 4);
    testing::PutLE(want, 22, 2, 4);
    testing::PutLE(want, 26, 1, 2);
    testing::PutLE(want, 28, bits, 2);
    testing::PutLE(want, 34, static_cast<uint32_t>(image->imageBytes), 4);
    testing::PutLE(want, 46, colours, 4);
    testing::PutLE(want, 50, colours, 4);
    // The palette is a grey ramp, entry 5 being 0x050505, so a grey value serves as its own index.
    for (uint32_t i = 0; i < colours; ++i) testing::PutLE(want, 54 + 4 * i, i * 0x010101, 4);
    // Copies the rows with their padding, so the comparison requires the writer to put out the
    // image's bytes unchanged and in the same order.
    std::memcpy(want.data() + offset, image->pixels, static_cast<size_t>(image->imageBytes));
    return want;
}

TEST(BitmapWrite, ExactBytesForEveryDepth) {
    TempFolder folder;
    // The sizes come from the padded rows: 3 pixels take 9 bytes padded to 12 in RGB, 12 in quad,
    // and 3 padded to 4 in grey.
    const struct {
        int32_t mode;
        uint16_t bits;
        size_t size;
    } cases[] = {
        {kModeRgb, 24, 54 + 12 * 2}, {kModeQuad, 32, 54 + 12 * 2}, {kModeGray, 8, 1078 + 4 * 2}};
    for (const auto& c : cases) {
        RasterImage* image = Numbered(c.mode);
        const std::string path = folder.File("out.bmp");
        // The rounds all save to the same path, so the later ones also replace a file that is
        // already there.
        ASSERT_EQ(SaveBitmapFile(nullptr, image, path.c_str()), kBitmapOk);
        const std::vector<uint8_t> got = ReadWholeFile(path);
        EXPECT_EQ(got.size(), c.size);
        EXPECT_EQ(got, ExpectedFile(image, c.bits)) << c.bits;
        EXPECT_EQ(folder.EntryCount(), 1u);  // no temporary file left behind
        DestroyRasterImage(image);
    }
}

TEST(BitmapWrite, WrittenFilesReadBack) {
    TempFolder folder;
    // At 24 bits these widths need 1, 2, 3, 0, 1 and 1 bytes of padding, so the four possible
    // amounts all occur. Quad images are left out because the reader refuses 32-bit files.
    for (int32_t width : {1, 2, 3, 4, 5, 17}) {
        RasterImage* rgb = CreateRasterImage(kModeRgb, width, 3, 0, 0);
        for (int32_t i = 0; i < rgb->imageBytes; ++i)
            rgb->pixels[i] = static_cast<uint8_t>(i * 37 + 11);
        const std::string path = folder.File("rgb.bmp");
        ASSERT_EQ(SaveBitmapFile(nullptr, rgb, path.c_str()), kBitmapOk);
        RasterImage* back = nullptr;
        ASSERT_EQ(LoadBitmapFile(path.c_str(), &back, kHostModeRgb), kBitmapOk);
        // Compares row by row over the pixel bytes, because the padding of `rgb` was filled with
        // the pattern too and is not part of the picture.
        for (int32_t y = 0; y < 3; ++y)
            EXPECT_EQ(0, std::memcmp(PixelAddress(rgb, 0, y), PixelAddress(back, 0, y),
                                     3 * static_cast<size_t>(width)));
        // Must come before the next load, which stores a new image in the same pointer.
        DestroyRasterImage(back);

        RasterImage* grey = CreateRasterImage(kModeGray, width, 3, 0, 0);
        for (int32_t i = 0; i < grey->imageBytes; ++i)
            grey->pixels[i] = static_cast<uint8_t>(i * 53 + 7);
        ASSERT_EQ(SaveBitmapFile(nullptr, grey, path.c_str()), kBitmapOk);
        ASSERT_EQ(LoadBitmapFile(path.c_str(), &back, kHostModeGray), kBitmapOk);
        for (int32_t y = 0; y < 3; ++y)
            EXPECT_EQ(0, std::memcmp(PixelAddress(grey, 0, y), PixelAddress(back, 0, y),
                                     static_cast<size_t>(width)));
        DestroyRasterImage(back);
        DestroyRasterImage(grey);
        DestroyRasterImage(rgb);
    }
}

TEST(BitmapWrite, RefusesWhatItCannotWrite) {
    TempFolder folder;
    const std::string path = folder.File("x.bmp");
    // A save that cannot be done returns the same code whether the cause is a missing image, an
    // unsupported mode or an unusable path.
    EXPECT_EQ(SaveBitmapFile(nullptr, nullptr, path.c_str()), kBitmapReadError);
    RasterImage* bits = CreateRasterImage(kModeBit, 8, 2, 0, 0);
    EXPECT_EQ(SaveBitmapFile(nullptr, bits, path.c_str()), kBitmapReadError);
    RasterImage* indexed = CreateRasterImage(kModeFixed236, 8, 2, 0, 0);
    EXPECT_EQ(SaveBitmapFile(nullptr, indexed, path.c_str()), kBitmapReadError);
    RasterImage* rgb = Numbered(kModeRgb);
    EXPECT_EQ(SaveBitmapFile(nullptr, rgb, nullptr), kBitmapReadError);
    EXPECT_EQ(SaveBitmapFile(nullptr, rgb, ""), kBitmapReadError);
    EXPECT_EQ(SaveBitmapFile(nullptr, rgb, folder.File("no/such/folder/x.bmp").c_str()),
              kBitmapReadError);
    // Checked after the refusals above, so none of them may have left an empty or partial file
    // behind.
    EXPECT_EQ(folder.EntryCount(), 0u);
    DestroyRasterImage(rgb);
    DestroyRasterImage(indexed);
    DestroyRasterImage(bits);
}

TEST(BitmapWrite, FailedWriteKeepsTheOldFile) {
    TempFolder folder;
    const std::string path = folder.File("keep.bmp");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    WriteWholeFile(path, old);
    // Rows of 600 bytes need no padding, so the image has 120000 bytes, far more than the limit of
    // 4096 set below.
    RasterImage* big = CreateRasterImage(kModeRgb, 200, 200, 0, 0);
    FillImageBytes(big, 0x5A);
    // A file size limit makes the write fail part-way (EFBIG instead of the signal).
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of SIGXFSZ ends the process, which would take the whole test run with it.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Lowers the soft limit and leaves the hard one alone, so the old value can be set again
    // without special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int32_t code = SaveBitmapFile(nullptr, big, path.c_str());
    // Limit and signal handler apply to the whole process. They are put back before the checks, so
    // later file writes and other tests are not affected by them.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(code, kBitmapReadError);
    EXPECT_EQ(ReadWholeFile(path), old);
    // The one entry is the old file, so the partly written data must have been removed.
    EXPECT_EQ(folder.EntryCount(), 1u);
    // Without the limit the same save replaces the file.
    EXPECT_EQ(SaveBitmapFile(nullptr, big, path.c_str()), kBitmapOk);
    // 54 + 120000 = 120054 bytes, which shows that the new file is complete.
    EXPECT_EQ(ReadWholeFile(path).size(), 54u + static_cast<size_t>(big->imageBytes));
    DestroyRasterImage(big);
}

}  // namespace
}  // namespace tessera

namespace tessera {
namespace {

// The fuzz seeds are small valid files cut from the samples; they must stay readable.
TEST(BitmapRead, FuzzSeedsAreReadable) {
    // The path is built from the image folder. If the seed folder is not there, the directory
    // iterator throws and the test fails.
    const fs::path seeds =
        fs::path(TESSERA_IMAGES_DIR) / ".." / ".." / "fuzz" / "corpus" / "bitmap_reader";
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(seeds)) {
        RasterImage* image = nullptr;
        EXPECT_EQ(LoadBitmapFile(entry.path().c_str(), &image, kHostModeRgb), kBitmapOk)
            << entry.path();
        // The check above does not end the loop, so this also runs after a failed load, with a
        // null pointer.
        DestroyRasterImage(image);
        ++count;
    }
    // Keeps the test from passing on an empty or nearly empty folder, where the loop would check
    // little or nothing.
    EXPECT_GE(count, 5u);
}

}  // namespace
}  // namespace tessera
