// The object table: pens, brushes, bitmaps, regions, palettes and the font, with the stock
// objects that always exist.
#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "platform/gfx/gdi_internal.h"

namespace tessera::plat {
namespace {

// Keeps the graphics objects in one table and hands out numeric keys as handles. The creating
// calls check their arguments, fill a GdiObject and pass it to AddObject, which takes ownership;
// later calls go back through LookupObject, so an unknown handle fails there. Stock objects live
// in the same table but are built on the first GetStockObject call, are left out of the live count
// and survive DeleteObject. A pointer from LookupObject stays good until that object is erased,
// even while others are added.
struct ObjectTable {
    std::unordered_map<uintptr_t, std::unique_ptr<GdiObject>> objects;
    // Starts above zero, so a null handle never matches an entry.
    uintptr_t next = 0x10000;
    // Indexed by the stock constants, 0 to DEFAULT_GUI_FONT (17). Slots 9 and 14 have no constant
    // and stay null.
    std::array<HGDIOBJ, 18> stock{};
    int live = 0;
};

// A function-local static is built on first use, so objects can be created even from another
// file's static initialisers.
ObjectTable& Table() {
    static ObjectTable table;
    return table;
}

// The stock flag has to be set before AddObject runs, because AddObject reads it to decide whether
// the object counts as live.
HGDIOBJ MakeStock(GdiKind kind, int32_t style, int32_t width, COLORREF color) {
    auto object = std::make_unique<GdiObject>();
    object->kind = kind;
    object->stock = true;
    object->style = style;
    object->width = width;
    object->color = color;
    return AddObject(std::move(object));
}

void BuildStock(ObjectTable& t) {
    t.stock[WHITE_BRUSH] = MakeStock(GdiKind::Brush, BS_SOLID, 0, RGB(255, 255, 255));
    t.stock[LTGRAY_BRUSH] = MakeStock(GdiKind::Brush, BS_SOLID, 0, RGB(192, 192, 192));
    t.stock[GRAY_BRUSH] = MakeStock(GdiKind::Brush, BS_SOLID, 0, RGB(128, 128, 128));
    t.stock[DKGRAY_BRUSH] = MakeStock(GdiKind::Brush, BS_SOLID, 0, RGB(64, 64, 64));
    t.stock[BLACK_BRUSH] = MakeStock(GdiKind::Brush, BS_SOLID, 0, RGB(0, 0, 0));
    t.stock[NULL_BRUSH] = MakeStock(GdiKind::Brush, BS_NULL, 0, 0);
    t.stock[WHITE_PEN] = MakeStock(GdiKind::Pen, PS_SOLID, 0, RGB(255, 255, 255));
    t.stock[BLACK_PEN] = MakeStock(GdiKind::Pen, PS_SOLID, 0, RGB(0, 0, 0));
    t.stock[NULL_PEN] = MakeStock(GdiKind::Pen, PS_NULL, 0, 0);
    // One font object fills all six font slots, so these indexes return the same handle.
    HGDIOBJ font = MakeStock(GdiKind::Font, 0, 0, 0);
    for (int i : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, SYSTEM_FIXED_FONT,
                  DEFAULT_GUI_FONT}) {
        t.stock[static_cast<size_t>(i)] = font;
    }
    // The default palette: the 16 fixed colours.
    auto palette = std::make_unique<GdiObject>();
    palette->kind = GdiKind::Palette;
    palette->stock = true;
    const uint32_t fixed[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    // The constants are written as 0xRRGGBB, the reverse of COLORREF, hence red from the top byte:
    // 0x800000 becomes red 128, green 0, blue 0.
    for (uint32_t c : fixed) {
        palette->entries.push_back(PALETTEENTRY{
            static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c), 0});
    }
    t.stock[DEFAULT_PALETTE] = AddObject(std::move(palette));
}

}  // namespace

HGDIOBJ AddObject(std::unique_ptr<GdiObject> object) {
    ObjectTable& t = Table();
    const uintptr_t key = t.next;
    // Keys only go up and are not given out again after a delete, so a stale handle finds nothing
    // instead of a newer object.
    t.next += 8;
    if (!object->stock) ++t.live;
    t.objects.emplace(key, std::move(object));
    return reinterpret_cast<HGDIOBJ>(key);
}

GdiObject* LookupObject(HGDIOBJ handle) {
    ObjectTable& t = Table();
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == t.objects.end() ? nullptr : it->second.get();
}

GdiObject* LookupObject(HGDIOBJ handle, GdiKind kind) {
    GdiObject* object = LookupObject(handle);
    return object != nullptr && object->kind == kind ? object : nullptr;
}

HGDIOBJ GetStockObject(int index) {
    ObjectTable& t = Table();
    // The white brush slot doubles as the "already built" mark. BuildStock goes through AddObject
    // and never back through here, so it cannot recurse.
    if (t.stock[WHITE_BRUSH] == nullptr) {
        BuildStock(t);
    }
    if (index < 0 || index >= static_cast<int>(t.stock.size())) {
        return nullptr;
    }
    return t.stock[static_cast<size_t>(index)];
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME || width < 0) {
        return nullptr;
    }
    auto pen = std::make_unique<GdiObject>();
    pen->kind = GdiKind::Pen;
    pen->style = style;
    pen->width = width;
    pen->color = color;
    return AddObject(std::move(pen));
}

// Each call adds another entry that DeleteObject will not remove, so callers should make the brush
// once and keep the handle.
HBRUSH CreatePermanentBrush(COLORREF color) {
    return MakeStock(GdiKind::Brush, BS_SOLID, 0, color);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    LOGBRUSH brush{BS_SOLID, color, 0};
    return CreateBrushIndirect(&brush);
}

// Only the style and colour are kept; lbHatch is ignored.
HBRUSH CreateBrushIndirect(const LOGBRUSH* description) {
    if (description == nullptr ||
        (description->lbStyle != BS_SOLID && description->lbStyle != BS_NULL)) {
        return nullptr;
    }
    auto brush = std::make_unique<GdiObject>();
    brush->kind = GdiKind::Brush;
    brush->style = static_cast<int32_t>(description->lbStyle);
    brush->color = description->lbColor;
    return AddObject(std::move(brush));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (planes != 1 || width <= 0 || height <= 0) {
        return nullptr;
    }
    auto bitmap = std::make_unique<GdiObject>();
    bitmap->kind = GdiKind::Bitmap;
    // On failure the unique_ptr frees the half-built object, which has not reached the table or
    // the live count yet.
    if (!InitSurface(&bitmap->surface, width, height, static_cast<int32_t>(bitsPerPixel))) {
        return nullptr;
    }
    if (bits != nullptr && (bitsPerPixel == 1 || bitsPerPixel == 24 || bitsPerPixel == 32)) {
        // Device rows are padded to 2 bytes.
        const int64_t rowBytes = ((static_cast<int64_t>(width) * bitsPerPixel + 15) / 16) * 2;
        const auto* p = static_cast<const uint8_t*>(bits);
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = p + rowBytes * y;
            for (int x = 0; x < width; ++x) {
                uint32_t pixel = 0;
                if (bitsPerPixel == 1) {
                    // The leftmost pixel is the highest bit: x = 10 reads byte 1 with mask 0x20.
                    pixel = (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 0xFFFFFFu : 0u;
                } else {
                    // The first byte lands in the low 8 bits, so bytes 10 20 30 (hex) give
                    // 0x302010. The fourth byte of a 32-bit pixel is skipped.
                    const uint8_t* q = row + static_cast<ptrdiff_t>(x) * (bitsPerPixel / 8);
                    pixel = static_cast<uint32_t>(q[0]) | (static_cast<uint32_t>(q[1]) << 8) |
                            (static_cast<uint32_t>(q[2]) << 16);
                }
                StoreSurfacePixel(&bitmap->surface, x, y, pixel);
            }
        }
    }
    return AddObject(std::move(bitmap));
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    DcData* data = LookupDc(dc);
    if (data == nullptr) {
        return nullptr;
    }
    // For a memory context the surface is that of the selected bitmap, so the depth follows
    // whatever is selected at the time of the call.
    const int32_t depth =
        data->memory && data->surface != nullptr ? data->surface->depth : GetDisplayDepth();
    // A bitmap compatible with a fresh memory context is monochrome, as its 1 x 1 bitmap.
    return CreateBitmap(width, height, 1, static_cast<UINT>(depth), nullptr);
}

HPALETTE CreatePalette(const LOGPALETTE* description) {
    if (description == nullptr || description->palVersion != 0x300 ||
        description->palNumEntries == 0) {
        return nullptr;
    }
    auto palette = std::make_unique<GdiObject>();
    palette->kind = GdiKind::Palette;
    const PALETTEENTRY* entries = description->palPalEntry;
    // Reads palNumEntries entries starting at the one-element array, so the caller's block must
    // really extend that far.
    palette->entries.assign(entries, entries + description->palNumEntries);
    return AddObject(std::move(palette));
}

BOOL DeleteObject(HGDIOBJ handle) {
    GdiObject* object = LookupObject(handle);
    if (object == nullptr) {
        return FALSE;
    }
    // Reports success without erasing, so code that deletes every handle it holds can pass stock
    // ones too. It also keeps the live count right, as stock objects never raised it.
    if (object->stock) {
        return TRUE;
    }
    if (object->selectedCount > 0) {
        // Deleting an object still selected into a context would leave the context with a
        // dangling object; refuse, as the context still uses it.
        return FALSE;
    }
    ObjectTable& t = Table();
    t.objects.erase(reinterpret_cast<uintptr_t>(handle));
    --t.live;
    return TRUE;
}

// Returns 0 for an unknown handle. The switch has no default, so a compiler can warn when a new
// GdiKind is left out.
DWORD GetObjectType(HGDIOBJ handle) {
    const GdiObject* object = LookupObject(handle);
    if (object == nullptr) {
        return 0;
    }
    switch (object->kind) {
        case GdiKind::Pen:
            return OBJ_PEN;
        case GdiKind::Brush:
            return OBJ_BRUSH;
        case GdiKind::Bitmap:
            return OBJ_BITMAP;
        case GdiKind::Region:
            return OBJ_REGION;
        case GdiKind::Palette:
            return OBJ_PAL;
        case GdiKind::Font:
            return OBJ_FONT;
    }
    return 0;
}

int GetObject(HGDIOBJ handle, int size, void* out) {
    const GdiObject* object = LookupObject(handle);
    if (object == nullptr) {
        return 0;
    }
    if (object->kind == GdiKind::Bitmap) {
        // A null buffer asks for the size needed; a buffer that is too small gets nothing and
        // returns 0.
        if (out == nullptr) return static_cast<int>(sizeof(BITMAP));
        if (size < static_cast<int>(sizeof(BITMAP))) return 0;
        BITMAP b;
        b.bmWidth = object->surface.width;
        b.bmHeight = object->surface.height;
        b.bmBitsPixel = static_cast<WORD>(object->surface.depth);
        // Uses the same 2-byte row padding as CreateBitmap: 5 pixels at 24 bits give 135 / 16 = 8
        // words, or 16 bytes. bmBits stays null, so the pixels are not exposed.
        b.bmWidthBytes = ((object->surface.width * object->surface.depth + 15) / 16) * 2;
        std::memcpy(out, &b, sizeof b);
        return static_cast<int>(sizeof b);
    }
    if (object->kind == GdiKind::Brush) {
        if (out == nullptr) return static_cast<int>(sizeof(LOGBRUSH));
        if (size < static_cast<int>(sizeof(LOGBRUSH))) return 0;
        LOGBRUSH b{static_cast<UINT>(object->style), object->color, 0};
        std::memcpy(out, &b, sizeof b);
        return static_cast<int>(sizeof b);
    }
    if (object->kind == GdiKind::Palette) {
        if (out == nullptr || size < 2) return 2;
        // Palettes report only their entry count. It fits a WORD because CreatePalette takes the
        // count from one.
        const WORD count = static_cast<WORD>(object->entries.size());
        std::memcpy(out, &count, 2);
        return 2;
    }
    return 0;
}

BOOL UnrealizeObject(HGDIOBJ handle) {
    return LookupObject(handle) != nullptr ? TRUE : FALSE;
}

UINT GetPaletteEntries(HPALETTE handle, UINT start, UINT count, PALETTEENTRY* out) {
    const GdiObject* palette = LookupObject(handle, GdiKind::Palette);
    if (palette == nullptr) return 0;
    const UINT size = static_cast<UINT>(palette->entries.size());
    // A null buffer returns the palette's total size, whatever start and count say.
    if (out == nullptr) return size;
    if (start >= size) return 0;
    // The check above keeps size - start from wrapping below zero. With 16 entries, start 14 and
    // count 5 copy 2.
    const UINT n = std::min(count, size - start);
    for (UINT i = 0; i < n; ++i) out[i] = palette->entries[start + i];
    return n;
}

UINT SetPaletteEntries(HPALETTE handle, UINT start, UINT count, const PALETTEENTRY* in) {
    GdiObject* palette = LookupObject(handle, GdiKind::Palette);
    // Stock palettes are shared by every user of the handle, so they are read-only here.
    if (palette == nullptr || in == nullptr || palette->stock) return 0;
    const UINT size = static_cast<UINT>(palette->entries.size());
    if (start >= size) return 0;
    const UINT n = std::min(count, size - start);
    for (UINT i = 0; i < n; ++i) palette->entries[start + i] = in[i];
    return n;
}

UINT GetNearestPaletteIndex(HPALETTE handle, COLORREF color) {
    const GdiObject* palette = LookupObject(handle, GdiKind::Palette);
    if (palette == nullptr || palette->entries.empty()) return CLR_INVALID;
    UINT best = 0;
    // Larger than the greatest possible distance, 3 * 255 * 255 = 195075, so the first entry is
    // always accepted.
    int bestDistance = 1 << 30;
    for (size_t i = 0; i < palette->entries.size(); ++i) {
        const PALETTEENTRY& e = palette->entries[i];
        const int dr = e.peRed - GetRValue(color);
        const int dg = e.peGreen - GetGValue(color);
        const int db = e.peBlue - GetBValue(color);
        const int d = dr * dr + dg * dg + db * db;
        // The strict comparison lets the lowest index win a tie. In the default palette RGB(200,
        // 200, 200) is 192 away from entry 7 (192, 192, 192) and 9075 from white, so 7 is
        // returned.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<UINT>(i);
        }
    }
    return best;
}

// Reads the counter that AddObject raises and DeleteObject lowers; a refused delete leaves it
// unchanged.
int LiveGdiObjects() {
    return Table().live;
}

}  // namespace tessera::plat
