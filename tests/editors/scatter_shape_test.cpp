/*
 * Feeds hand-built 8-bit bitmap files to the shape loader, from memory and from disk, and checks
 * the pixels, the sizes and the clean-up. ShapeFile produces the bytes of a sound file with chosen
 * header fields overwritten, Load passes them to the loader, and Loaded owns the returned pixels
 * until its scope ends. Leak counts are therefore compared only after the Loaded objects are gone.
 * The last test covers LoadRunShape, which supplies a built-in shape when no path is given.
 */
#include "editors/scatter/scatter_shape.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "support/bitmap_builder.h"

namespace tessera {
namespace {

// An 8-bit file whose stored rows (bottom-up) hold index x + 10 y; palette entry i is grey
// palette(i).
struct ShapeFile {
    int32_t width = 5;
    int32_t height = 3;
    int32_t coloursUsed = 0;
    int32_t bits = 8;
    int32_t compression = 0;
    uint32_t headerSize = 40;
    uint32_t pixelOffset = 0;  // 0: right after the palette
    // A plain function pointer, so tests can assign only lambdas that capture nothing.
    int (*palette)(int) = [](int i) { return i; };
    // A well-formed 8-bit file of the size and palette, then the fields a test sets on
    // purpose (depth, compression, header size, pixel offset, colours used) written over it.
    std::vector<uint8_t> Build() const {
        // Zero and the invalid counts 300 and -2 all build a full palette of 256, which also keeps
        // the modulo below away from zero and negative divisors. A count of 16 builds 16 entries.
        const int32_t entries = (coloursUsed <= 0 || coloursUsed > 256) ? 256 : coloursUsed;
        testing::BmpLayout layout;
        layout.width = width;
        layout.height = height;
        layout.bitCount = 8;
        layout.colorsUsed = static_cast<uint32_t>(coloursUsed);
        for (int32_t i = 0; i < entries; ++i)
            layout.palette.push_back(static_cast<uint32_t>(palette(i) & 0xFF) * 0x010101u);
        for (int32_t y = 0; y < height; ++y) {
            std::vector<uint32_t>& row = layout.rows.emplace_back();
            for (int32_t x = 0; x < width; ++x)
                row.push_back(static_cast<uint32_t>((x + 10 * y) % entries));
        }
        std::vector<uint8_t> b = testing::BuildBmp(layout);
        testing::PutLE(b, 14, headerSize, 4);
        testing::PutLE(b, 28, static_cast<uint32_t>(bits), 2);
        testing::PutLE(b, 30, static_cast<uint32_t>(compression), 4);
        if (pixelOffset != 0) testing::PutLE(b, 10, pixelOffset, 4);
        return b;
    }
};

struct Loaded {
    int32_t result = 0;
    uint8_t* pixels = nullptr;
    // Starting at -1 shows whether the loader wrote the sizes: a refused file must set both to 0,
    // which an untouched field would not show.
    int32_t width = -1;
    int32_t height = -1;
    // Frees the pixels even when a fatal assertion leaves the test early. A copy of this struct
    // would free them a second time, which is why Load takes a pointer.
    ~Loaded() {
        if (pixels != nullptr) FreeMemory(pixels);
    }
};

void Load(const std::vector<uint8_t>& file, Loaded* out) {
    out->result =
        LoadShapeFromMemory(file.data(), file.size(), &out->pixels, &out->width, &out->height);
}

TEST(ScatterShape, GreyRampFileLoadsTopRowFirstWithPaddedRows) {
    ShapeFile f;
    Loaded s;
    Load(f.Build(), &s);
    ASSERT_EQ(s.result, 0);
    EXPECT_EQ(s.width, 5);
    EXPECT_EQ(s.height, 3);
    ASSERT_NE(s.pixels, nullptr);
    // Rows of 8 bytes; row 0 is the top of the picture, the file's last stored row.
    for (int32_t y = 0; y < 3; ++y) {
        // Five pixels are padded to eight bytes, the next multiple of four, hence the stride of 8.
        // The top left pixel comes from stored row 2 and is 20; the bottom left one is 0.
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(s.pixels[y * 8 + x], x + 10 * (2 - y)) << x << "," << y;
    }
}

TEST(ScatterShape, GreyLevelsComeThroughThePalette) {
    ShapeFile f;
    f.palette = [](int i) { return 255 - i; };
    Loaded s;
    Load(f.Build(), &s);
    ASSERT_EQ(s.result, 0);
    // Row 2 is the bottom of the picture and the first stored row, so column 3 holds index 3,
    // which the inverted palette turns into 252.
    EXPECT_EQ(s.pixels[2 * 8 + 3], 255 - 3);
}

TEST(ScatterShape, SixteenColourPaletteIsReadBeforeThePixels) {
    ShapeFile f;
    f.coloursUsed = 16;
    // The whole file is only 54 + 64 + 24 = 142 bytes, so a loader that followed this offset would
    // read past its end.
    f.pixelOffset = 2000;  // wrong on purpose: the pixels follow the palette
    f.palette = [](int i) { return i * 17; };
    Loaded s;
    Load(f.Build(), &s);
    ASSERT_EQ(s.result, 0);
    // The top row is stored row 2, so column 4 has index 24 % 16 = 8 and level 8 * 17 = 136.
    EXPECT_EQ(s.pixels[0 * 8 + 4], ((4 + 20) % 16) * 17);
}

TEST(ScatterShape, BadFilesAreRefusedAndLeaveNothing) {
    std::vector<std::vector<uint8_t>> files;
    {
        ShapeFile f;
        f.palette = [](int i) { return i; };
        std::vector<uint8_t> b = f.Build();
        // The palette starts at byte 54 with four bytes per entry. Byte 83 is the green of entry
        // 7, so that entry becomes 7, 99, 7 and is no longer grey.
        b[54 + 4 * 7 + 1] = 99;  // one coloured entry
        files.push_back(b);
        b = f.Build();
        b[0] = 'X';
        files.push_back(b);
        b = f.Build();
        // The three bytes cut off are only the padding of the last row, and the file is still
        // refused: rows must be present at their padded length.
        b.resize(b.size() - 3);  // short pixel read
        files.push_back(b);
        b = f.Build();
        // Leaves the 54 header bytes and six bytes of palette, so the data ends inside the second
        // entry.
        b.resize(60);  // short palette
        files.push_back(b);
    }
    for (auto change : {0, 1, 2, 3, 4}) {
        ShapeFile f;
        if (change == 0) f.bits = 4;
        if (change == 1) f.compression = 1;
        if (change == 2) f.headerSize = 12;
        if (change == 3) f.coloursUsed = 300;
        if (change == 4) f.coloursUsed = -2;
        std::vector<uint8_t> b = f.Build();
        // Written straight into the header so that the invalid count is there whatever the builder
        // stored; -2 becomes 0xFFFFFFFE.
        if (change == 3 || change == 4)
            testing::PutLE(b, 46, static_cast<uint32_t>(change == 3 ? 300 : -2), 4);
        files.push_back(b);
    }
    {
        ShapeFile f;
        f.width = 0;
        files.push_back(f.Build());
    }
    const int64_t live = memtest::LiveBlocks();
    for (size_t i = 0; i < files.size(); ++i) {
        Loaded s;
        Load(files[i], &s);
        EXPECT_EQ(s.result, -1) << i;
        EXPECT_EQ(s.pixels, nullptr) << i;
        EXPECT_EQ(s.width, 0) << i;
        EXPECT_EQ(s.height, 0) << i;
    }
    EXPECT_EQ(memtest::LiveBlocks(), live);
}

TEST(ScatterShape, FileOnDiskAndMissingFile) {
    const std::string path = ::testing::TempDir() + "scatter_shape_test.bmp";
    const std::vector<uint8_t> bytes = ShapeFile{}.Build();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    {
        Loaded s;
        s.result = LoadShapeBitmap(path.c_str(), &s.pixels, &s.width, &s.height);
        EXPECT_EQ(s.result, 0);
        EXPECT_EQ(s.width, 5);
    }
    {
        Loaded s;
        s.result = LoadShapeBitmap((path + ".missing").c_str(), &s.pixels, &s.width, &s.height);
        EXPECT_EQ(s.result, -1);
        EXPECT_EQ(s.pixels, nullptr);
    }
    std::remove(path.c_str());
}

TEST(ScatterShape, RunShapeFallsBackToBuiltInAndSurvivesAllocationFailure) {
    const int64_t live = memtest::LiveBlocks();
    ShapeBitmap shape{};
    EXPECT_EQ(LoadRunShape(&shape, ""), 0);
    EXPECT_EQ(shape.width, kBuiltInShapeSide);
    EXPECT_EQ(shape.height, kBuiltInShapeSide);
    EXPECT_EQ(shape.kind, 1);
    ASSERT_NE(shape.pixels, nullptr);
    const int32_t mid = kBuiltInShapeSide / 2;
    // Indexed through rowBytes rather than width, since rows may be padded.
    EXPECT_EQ(shape.pixels[mid * shape.rowBytes + mid], 255);
    EXPECT_EQ(shape.pixels[0], 0) << "corners are outside the disc";
    ReleaseRunShape(&shape);
    EXPECT_EQ(shape.pixels, nullptr);

    // Makes the very first allocation fail. The null path asks for the built-in shape, so this
    // shows that even the fallback needs memory and reports its absence with -1 and an empty
    // shape.
    memtest::FailAllocationAfter(1);
    EXPECT_EQ(LoadRunShape(&shape, nullptr), -1);
    memtest::FailAllocationAfter(0);
    EXPECT_EQ(shape.pixels, nullptr);
    EXPECT_EQ(shape.width, 0);
    EXPECT_EQ(memtest::LiveBlocks(), live);
}

}  // namespace
}  // namespace tessera
