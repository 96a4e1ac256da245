// The display behind an image view: its depth and colour table (with a palette realised
// for 8-bit displays), and the output of prepared blocks as 32-bit device-independent rows.
#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/convert/pixel_rows.h"
#include "imaging/view/image_view.h"
#include "imaging/view/view_geometry.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/surface.h"
#include "platform/memory.h"

namespace tessera {
namespace {

// Rows drawn per output call in cell mode.
constexpr int32_t kChunkRows = 64;

// Returns a table the caller owns, or null. The table always has count entries: with a system
// palette of 10 colours and a count of 16, entries 10 to 15 become 0, 0, 0.
ColorTable* TableFromSystemPalette(int32_t count) {
    const std::vector<uint32_t>& system = plat::SystemPalette();
    ColorTable* table = CreateColorTable(kTableCustom, count);
    if (table == nullptr) return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t p =
            i < static_cast<int32_t>(system.size()) ? system[static_cast<size_t>(i)] : 0;
        SetColorTableEntry(table, i, (p >> 16) & 255, (p >> 8) & 255, p & 255);
    }
    ClassifyColorTable(table);
    return table;
}

// The table must not be null. Its entries are packed blue, green, red triples, so colour 2 sits in
// bytes 6 to 8. The caller owns the palette; for a view, ViewCloseDisplay deletes it.
plat::HPALETTE PaletteOf(const ColorTable* table) {
    const size_t bytes =
        sizeof(plat::LOGPALETTE) + sizeof(plat::PALETTEENTRY) * static_cast<size_t>(table->count);
    std::vector<uint8_t> block(bytes);
    auto* logical = reinterpret_cast<plat::LOGPALETTE*>(block.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<plat::WORD>(table->count);
    for (int32_t i = 0; i < table->count; ++i) {
        plat::PALETTEENTRY& e = logical->palPalEntry[i];
        e.peBlue = table->entries[3 * i];
        e.peGreen = table->entries[3 * i + 1];
        e.peRed = table->entries[3 * i + 2];
        e.peFlags = 0;
    }
    return plat::CreatePalette(logical);
}

// Colour shown for an image colour at window pixel (wx, wy) through the view's map.
uint32_t DisplayPixel(ImageView* view, const uint8_t* bgr, int32_t wx, int32_t wy) {
    ColorMap* map = view->colorMap;
    // Without a map, or above 8 bits, the colour passes unchanged. The result has red in bits 16
    // to 23 and blue lowest, as the 32-bit output rows need: blue 0x10, green 0x20, red 0x30 gives
    // 0x302010.
    if (map == nullptr || map->depthClass == 2) {
        return (static_cast<uint32_t>(bgr[2]) << 16) | (static_cast<uint32_t>(bgr[1]) << 8) |
               bgr[0];
    }
    // The map is given the window pixel, not the image pixel, so any pattern it applies keeps its
    // size on screen whatever the scale.
    if (map->depthClass == 0) {
        const int32_t grey = GrayFromBgr(bgr[0], bgr[1], bgr[2]);
        return ColorMapBit(map, grey, wx, wy) != 0 ? 0xFFFFFFu : 0u;
    }
    // The map takes red first, while the row bytes start with blue. The index is clamped below so
    // that an entry is read from inside the table.
    const int32_t index = ColorMapIndex(map, bgr[2], bgr[1], bgr[0], wx, wy);
    const uint8_t* e =
        map->table->entries + 3 * std::clamp<int32_t>(index, 0, map->table->count - 1);
    return (static_cast<uint32_t>(e[2]) << 16) | (static_cast<uint32_t>(e[1]) << 8) | e[0];
}

}  // namespace

// Overwrites the table and palette pointers without releasing them, so the view must be new or
// already closed with ViewCloseDisplay.
int32_t ViewOpenDisplay(ImageView* view) {
    if (view == nullptr) return 0;
    view->displayDepth = plat::GetDisplayDepth();
    view->displayTable = nullptr;
    view->palette = nullptr;
    view->displayOpen = 1;
    return 1;
}

// Must follow ViewOpenDisplay, which supplies the depth, and run once per opening, since the old
// table pointer is replaced without being freed. A table that cannot be made is not reported:
// displayTable and palette then stay null.
void ViewPrepareDisplay(ImageView* view) {
    if (view == nullptr || view->displayOpen == 0) return;
    const int32_t depth = view->displayDepth;
    if (depth > 8) return;
    if (depth == 1) {
        view->displayTable = CreateColorTable(kTableBlackWhite, 0);
    } else if (depth == 4) {
        view->displayTable = TableFromSystemPalette(16);
    } else {
        // The 236 colours fill the free entries beside the 20 fixed ones.
        view->displayTable = CreateColorTable(kTableFixed236, 0);
        if (view->displayTable != nullptr) view->palette = PaletteOf(view->displayTable);
    }
}

// Clearing the pointers and displayOpen makes a second call return 0 without deleting anything
// twice.
int32_t ViewCloseDisplay(ImageView* view) {
    if (view == nullptr || view->displayOpen == 0) return 0;
    if (view->palette != nullptr) plat::DeleteObject(view->palette);
    view->palette = nullptr;
    FreeColorTable(view->displayTable);
    view->displayTable = nullptr;
    view->displayOpen = 0;
    return 1;
}

int32_t ViewDrawImage(ImageView* view, const PaintState* /*paintState*/, plat::HDC deviceContext,
                      const RasterImage* image, const RenderDesc* desc,
                      const DisplayBlocks* blocks) {
    if (view == nullptr || image == nullptr || desc == nullptr || blocks == nullptr) return 0;
    const PixelRect& d = blocks->destRect;
    const int32_t width = d.right - d.left + 1;
    const int32_t height = d.top - d.bottom + 1;  // window rows d.bottom .. d.top
    if (width <= 0 || height <= 0) return 1;
    const PixelRect& s = blocks->srcRect;
    const int32_t srcWidth = s.right - s.left + 1;
    // Band mode takes the height PrepareDisplayBlocks chose, which is at least 1 for a destination
    // that is not empty, so the loop below advances.
    const int32_t chunkRows = desc->bandMode != 0 ? blocks->blockWindowHeight : kChunkRows;

    // One block: the image column of every window column, one source row as blue, green,
    // red, and the output rows.
    const int64_t outRows = std::min(chunkRows, height);
    // The two arrays of 4-byte items come before the byte row, which keeps them aligned. For width
    // 100, srcWidth 50 and 64 rows, the columns take 400 bytes and the output 25600, so the source
    // row starts at 26000; the total is 26154.
    const int64_t bytes = 4 * static_cast<int64_t>(width) + 3 * static_cast<int64_t>(srcWidth) + 4 +
                          4 * static_cast<int64_t>(width) * outRows;
    auto* block = static_cast<uint8_t*>(MemAlloc(bytes));
    if (block == nullptr) return 0;
    auto* columns = reinterpret_cast<int32_t*>(block);
    auto* out = reinterpret_cast<uint32_t*>(block + 4 * static_cast<int64_t>(width));
    uint8_t* sourceRow = block + 4 * static_cast<int64_t>(width) * (1 + outRows);
    // Column numbers are relative to s.left, because sourceRow starts there. At two window pixels
    // per image pixel, with both left edges at their origins, window column 5 reads source pixel
    // 2.
    for (int32_t i = 0; i < width; ++i) {
        columns[i] = std::clamp(ImageColumnOf(desc, d.left + i) - blocks->scrollOrigin.x - s.left,
                                0, srcWidth - 1);
    }

    plat::HPALETTE previous = nullptr;
    if (view->palette != nullptr) {
        previous = plat::SelectPalette(deviceContext, view->palette, plat::FALSE);
        plat::RealizePalette(deviceContext);
    }
    int32_t result = 1;
    for (int32_t first = 0; first < height && result != 0; first += chunkRows) {
        const int32_t rows = std::min(chunkRows, height - first);
        // Neighbouring window rows that show the same image row share one load: at a scale of 3 to
        // 1, three output rows need one LoadRowBgr call. The memory of the last row starts afresh
        // with each chunk.
        int32_t loadedRow = -1;
        for (int32_t r = 0; r < rows; ++r) {
            const int32_t wy = d.bottom + first + r;
            const int32_t iy =
                std::clamp(ImageRowOf(desc, wy) - blocks->scrollOrigin.y, s.bottom, s.top);
            if (iy != loadedRow) {
                LoadRowBgr(image, s.left, iy, srcWidth, sourceRow);
                loadedRow = iy;
            }
            uint32_t* line = out + static_cast<ptrdiff_t>(r) * width;
            for (int32_t i = 0; i < width; ++i) {
                line[i] = DisplayPixel(view, sourceRow + 3 * static_cast<ptrdiff_t>(columns[i]),
                                       d.left + i, wy);
            }
        }
        plat::BITMAPINFO info{};
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -rows;
        info.bmiHeader.biBitCount = 32;
        const int drawn = plat::SetDIBitsToDevice(
            deviceContext, d.left, d.bottom + first, static_cast<plat::DWORD>(width),
            static_cast<plat::DWORD>(rows), 0, 0, 0, static_cast<plat::UINT>(rows), out, &info,
            plat::DIB_RGB_COLORS);
        if (drawn == 0) result = 0;
    }
    // Also reached after a failed output call, so the context gets its former palette back on
    // every path past the selection.
    if (view->palette != nullptr) plat::SelectPalette(deviceContext, previous, plat::FALSE);
    MemFree(block);
    return result;
}

}  // namespace tessera
