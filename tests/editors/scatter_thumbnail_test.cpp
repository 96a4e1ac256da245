// Thumbnails of scatter shapes: the whole shape in the rectangle, in the levels the run draws,
// and nothing for files the run cannot draw.
#include "editors/scatter/scatter_thumbnail.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gfx/gdi.h"
#include "support/bitmap_builder.h"

namespace tessera::testing {
namespace {

// An 8-bit bitmap file of w x h with the given palette (n grey entries), every pixel index
// 0, whose header gives heightField as the height.
std::vector<uint8_t> ShapeFile(int32_t w, int32_t h, int32_t paletteEntries, bool inverted,
                               int32_t heightField) {
    BmpLayout layout;
    layout.width = w;
    layout.height = h;
    layout.bitCount = 8;
    layout.colorsUsed = static_cast<uint32_t>(paletteEntries);
    for (int32_t i = 0; i < paletteEntries; ++i)
        layout.palette.push_back(static_cast<uint32_t>(inverted ? 255 - i : i) * 0x010101u);
    // Index 0 everywhere: black with the ramp, white with the inverted palette.
    std::vector<uint8_t> file = BuildBmp(layout);
    PutLE(file, 22, static_cast<uint32_t>(heightField), 4);
    return file;
}

std::string Save(const std::vector<uint8_t>& bytes, const char* name) {
    const std::string path = ::testing::TempDir() + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return {};
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

plat::COLORREF CentrePixel(plat::HBITMAP bitmap, int x, int y) {
    plat::HDC dc = plat::CreateCompatibleDC(nullptr);
    plat::HGDIOBJ old = plat::SelectObject(dc, bitmap);
    const plat::COLORREF c = plat::GetPixel(dc, x, y);
    plat::SelectObject(dc, old);
    plat::DeleteDC(dc);
    return c;
}

TEST(ScatterThumbnail, ShowsTheShapeAsTheRunDrawsItAndRefusesWhatItCannotDraw) {
    const int objects = plat::LiveGdiObjects();
    const plat::RECT rect{0, 0, 42, 30};
    plat::HPALETTE palette = MakeGreyPalette();
    ASSERT_NE(palette, nullptr);
    // The built-in shape: bright in the middle, dark in the corner.
    plat::HBITMAP builtIn = MakeShapeThumbnail(&rect, "", palette);
    ASSERT_NE(builtIn, nullptr);
    plat::BITMAP info{};
    ASSERT_NE(plat::GetObject(builtIn, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 42);
    EXPECT_EQ(info.bmHeight, 30);
    EXPECT_EQ(plat::GetRValue(CentrePixel(builtIn, 21, 15)), 255);
    EXPECT_EQ(plat::GetRValue(CentrePixel(builtIn, 0, 0)), 0);
    plat::DeleteObject(builtIn);

    // A palette that is not the ramp: the thumbnail shows its levels, as the run draws them.
    const std::string inverted = Save(ShapeFile(5, 3, 256, true, 3), "thumb_inverted.bmp");
    plat::HBITMAP white = MakeShapeThumbnail(&rect, inverted.c_str(), nullptr);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(plat::GetRValue(CentrePixel(white, 10, 10)), 255);
    plat::DeleteObject(white);

    // Files the run cannot draw, and empty rectangles, give no thumbnail.
    const std::string tooManyColours = Save(ShapeFile(5, 3, 300, false, 3), "thumb_colours.bmp");
    const std::string huge = Save(ShapeFile(5, 3, 256, false, 0x7FFFFFFF), "thumb_huge.bmp");
    const std::string empty = Save({}, "thumb_empty.bmp");
    for (const std::string& path :
         {tooManyColours, huge, empty, std::string("/nonexistent/x.bmp")}) {
        EXPECT_EQ(MakeShapeThumbnail(&rect, path.c_str(), palette), nullptr) << path;
    }
    const plat::RECT none{5, 5, 5, 40};
    EXPECT_EQ(MakeShapeThumbnail(&none, "", palette), nullptr);
    EXPECT_EQ(MakeShapeThumbnail(nullptr, "", palette), nullptr);
    plat::DeleteObject(palette);
    EXPECT_EQ(plat::LiveGdiObjects(), objects);
    for (const std::string& path : {inverted, tooManyColours, huge, empty})
        std::remove(path.c_str());
}

}  // namespace
}  // namespace tessera::testing
