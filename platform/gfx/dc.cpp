// Device contexts: the context table, selected objects, attributes, clipping, palettes and
// the pixel-level helpers that every drawing call goes through.
#include <algorithm>
#include <unordered_map>
#include <utility>

#include "platform/gfx/gdi_internal.h"

namespace tessera::plat {
namespace {

// Keeps one DcData per HDC in a process-wide table; the API functions resolve the handle through
// LookupDc and return an error value when it is not found. AddDc and DestroyDc begin and end a
// context and keep the selectedCount of its objects balanced, while SelectObject moves that count
// from the old object to the new one. Clipping has two layers, the rectangle clipBox in surface
// coordinates and an optional clipRegion relative to deviceOrigin, and a pixel has to pass both.
// Drawing turns logical points into surface points with ToSurface and colours into 0x00RRGGBB
// pixels with ResolveColor, then combines them with the destination through ApplyRop2 or
// ApplyRop3.
struct DcTable {
    std::unordered_map<uintptr_t, std::unique_ptr<DcData>> contexts;
    uintptr_t next = 0x20000;
    HBITMAP defaultBitmap = nullptr;
};

DcTable& Table() {
    static DcTable table;
    return table;
}

// Built on first use and then shared by every new memory context. The stock flag is what lets
// SelectObject accept it while other contexts still hold it.
HBITMAP DefaultBitmap() {
    DcTable& t = Table();
    if (t.defaultBitmap == nullptr) {
        auto bitmap = std::make_unique<GdiObject>();
        bitmap->kind = GdiKind::Bitmap;
        bitmap->stock = true;
        InitSurface(&bitmap->surface, 1, 1, 1);
        t.defaultBitmap = AddObject(std::move(bitmap));
    }
    return t.defaultBitmap;
}

// Adjusts the selection count that SelectObject reads to refuse a bitmap already in use. A handle
// that no longer resolves is skipped, so releasing a vanished object does nothing. Each +1 needs a
// matching -1 on the same handle.
void Hold(HGDIOBJ handle, int delta) {
    if (GdiObject* object = LookupObject(handle)) {
        object->selectedCount += delta;
    }
}

// Takes ownership of the context and gives it the default objects. The caller must set
// data->bitmap beforehand, because its hold is taken here together with the others.
HDC AddDc(std::unique_ptr<DcData> data) {
    DcTable& t = Table();
    const uintptr_t key = t.next;
    // Keys only move forward, so the handle of a destroyed context is not given to a later one and
    // simply fails the lookup.
    t.next += 8;
    data->pen = GetStockObject(BLACK_PEN);
    data->brush = GetStockObject(WHITE_BRUSH);
    data->font = GetStockObject(SYSTEM_FONT);
    data->palette = GetStockObject(DEFAULT_PALETTE);
    Hold(data->pen, 1);
    Hold(data->brush, 1);
    Hold(data->font, 1);
    Hold(data->palette, 1);
    Hold(data->bitmap, 1);
    t.contexts.emplace(key, std::move(data));
    return reinterpret_cast<HDC>(key);
}

// Points the context at the bitmap's own pixels and resets origin and clip box to cover the whole
// bitmap. Any narrower clip box is lost, which RestoreDC has to allow for. The surface is
// borrowed, so the bitmap must outlive its selection.
void SetMemorySurface(DcData* dc, GdiObject* bitmap) {
    dc->surface = &bitmap->surface;
    dc->deviceOrigin = POINT{};
    dc->baseClip = RECT{0, 0, bitmap->surface.width, bitmap->surface.height};
    dc->clipBox = dc->baseClip;
}

// Classifies by clipBox first: an empty box means nothing can be drawn, whatever the region holds.
// With a region set the answer is COMPLEXREGION even if that region is a plain rectangle.
int ClipComplexity(const DcData& dc) {
    if (IsRectEmpty(&dc.clipBox)) return NULLREGION;
    return dc.hasClipRegion ? COMPLEXREGION : SIMPLEREGION;
}

}  // namespace

DcData* LookupDc(HDC dc) {
    DcTable& t = Table();
    auto it = t.contexts.find(reinterpret_cast<uintptr_t>(dc));
    return it == t.contexts.end() ? nullptr : it->second.get();
}

// Makes a context on a surface the caller owns; only the pointer is kept. The memory flag is not
// set here, which is how DeleteDC and SelectObject tell these contexts from memory ones.
HDC CreateSurfaceDc(Surface* surface, POINT origin, RECT clip, void* owner) {
    if (surface == nullptr) return nullptr;
    auto data = std::make_unique<DcData>();
    data->surface = surface;
    data->deviceOrigin = origin;
    RECT bounds{0, 0, surface->width, surface->height};
    // baseClip is the limit that SelectClipRgn later returns to, so it is cut to the surface here.
    // A clip of 0..500 on a surface 300 wide becomes 0..300, and pixel loops bounded by clipBox
    // stay inside the surface.
    IntersectRect(&data->baseClip, &clip, &bounds);
    data->clipBox = data->baseClip;
    data->owner = owner;
    return AddDc(std::move(data));
}

void DestroyDc(HDC dc) {
    DcTable& t = Table();
    auto it = t.contexts.find(reinterpret_cast<uintptr_t>(dc));
    if (it == t.contexts.end()) return;
    DcData& d = *it->second;
    // The holds are released while the entry still exists, since erasing it destroys the DcData
    // that d refers to.
    Hold(d.pen, -1);
    Hold(d.brush, -1);
    Hold(d.font, -1);
    Hold(d.palette, -1);
    Hold(d.bitmap, -1);
    t.contexts.erase(it);
}

HDC CreateCompatibleDC(HDC model) {
    // A null model is accepted, but a handle that is not in the table is refused. The model is
    // otherwise unused: the new context starts on the default bitmap whatever the model's depth.
    if (model != nullptr && LookupDc(model) == nullptr) return nullptr;
    auto data = std::make_unique<DcData>();
    data->memory = true;
    data->bitmap = DefaultBitmap();
    SetMemorySurface(data.get(), LookupObject(data->bitmap));
    return AddDc(std::move(data));
}

BOOL DeleteDC(HDC dc) {
    DcData* d = LookupDc(dc);
    // Only memory contexts can be deleted this way; those from CreateSurfaceDc end through
    // DestroyDc.
    if (d == nullptr || !d->memory) return FALSE;
    DestroyDc(dc);
    return TRUE;
}

// Picks the slot by the object's own kind, then swaps the handle and moves the hold. The previous
// handle is returned so the caller can select it back later.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ handle) {
    DcData* d = LookupDc(dc);
    GdiObject* object = LookupObject(handle);
    if (d == nullptr || object == nullptr) return nullptr;
    HGDIOBJ* slot = nullptr;
    switch (object->kind) {
        case GdiKind::Pen:
            slot = &d->pen;
            break;
        case GdiKind::Brush:
            slot = &d->brush;
            break;
        case GdiKind::Font:
            slot = &d->font;
            break;
        case GdiKind::Palette:
            slot = &d->palette;
            break;
        // A region goes to the clipping code, which copies it, so no slot changes and no hold is
        // taken. The return value is then the clip complexity code cast to a handle, not a
        // previous object.
        case GdiKind::Region: {
            const int result = SelectClipRgn(dc, handle);
            return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(result));
        }
        case GdiKind::Bitmap:
            if (!d->memory) return nullptr;
            // Reselecting the current bitmap must leave early: its count already includes this
            // context, so the in-use test below would refuse it. The early return also leaves the
            // clip box untouched.
            if (handle == d->bitmap) return handle;
            // A bitmap can be selected into one memory context at a time.
            if (object->selectedCount > 0 && !object->stock) return nullptr;
            slot = &d->bitmap;
            SetMemorySurface(d, object);
            break;
    }
    if (slot == nullptr) return nullptr;
    HGDIOBJ previous = *slot;
    Hold(previous, -1);
    *slot = handle;
    Hold(handle, 1);
    return previous;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
    const DcData* d = LookupDc(dc);
    if (d == nullptr) return nullptr;
    switch (type) {
        case OBJ_PEN:
            return d->pen;
        case OBJ_BRUSH:
            return d->brush;
        case OBJ_FONT:
            return d->font;
        case OBJ_PAL:
            return d->palette;
        case OBJ_BITMAP:
            return d->bitmap;
        default:
            return nullptr;
    }
}

int GetDeviceCaps(HDC dc, int index) {
    const DcData* d = LookupDc(dc);
    if (d == nullptr) return 0;
    // Memory contexts report the depth and size of the selected bitmap, others those of the
    // display, so the answers for a memory context change when another bitmap is selected.
    const int depth = d->memory ? d->surface->depth : GetDisplayDepth();
    switch (index) {
        case HORZRES:
            return d->memory ? d->surface->width : DisplayWidth();
        case VERTRES:
            return d->memory ? d->surface->height : DisplayHeight();
        case BITSPIXEL:
            return depth;
        case PLANES:
            return 1;
        case NUMCOLORS:
            // Depth 8 reports 20, lower depths their full range (4 bits gives 1 << 4 = 16), and
            // deeper surfaces -1.
            return depth == 8 ? 20 : depth <= 4 ? 1 << depth : -1;
        case RASTERCAPS:
            return RC_BITBLT | RC_DI_BITMAP | RC_STRETCHBLT | RC_STRETCHDIB |
                   (depth <= 8 ? RC_PALETTE : 0);
        case LOGPIXELSX:
        case LOGPIXELSY:
            return 96;
        case SIZEPALETTE:
            return depth <= 8 ? 1 << depth : 0;
        case NUMRESERVED:
            return depth == 8 ? 20 : 0;
        case COLORRES:
            return depth <= 8 ? 18 : 24;
        default:
            return 0;
    }
}

// The attribute setters from here on share one pattern: std::exchange stores the new value and
// returns the old one. On failure the colour setters return CLR_INVALID and the mode setters 0,
// leaving the context unchanged.
COLORREF SetBkColor(HDC dc, COLORREF color) {
    DcData* d = LookupDc(dc);
    if (d == nullptr) return CLR_INVALID;
    return std::exchange(d->bkColor, color);
}
COLORREF GetBkColor(HDC dc) {
    const DcData* d = LookupDc(dc);
    return d == nullptr ? CLR_INVALID : d->bkColor;
}
COLORREF SetTextColor(HDC dc, COLORREF color) {
    DcData* d = LookupDc(dc);
    if (d == nullptr) return CLR_INVALID;
    return std::exchange(d->textColor, color);
}
COLORREF GetTextColor(HDC dc) {
    const DcData* d = LookupDc(dc);
    return d == nullptr ? CLR_INVALID : d->textColor;
}
int SetBkMode(HDC dc, int mode) {
    DcData* d = LookupDc(dc);
    if (d == nullptr || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
    return std::exchange(d->bkMode, mode);
}
int GetBkMode(HDC dc) {
    const DcData* d = LookupDc(dc);
    return d == nullptr ? 0 : d->bkMode;
}
int SetROP2(HDC dc, int rop2) {
    DcData* d = LookupDc(dc);
    // The range check matters to ApplyRop2, which subtracts 1 and uses the result as a four-bit
    // truth table.
    if (d == nullptr || rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
    return std::exchange(d->rop2, rop2);
}
int GetROP2(HDC dc) {
    const DcData* d = LookupDc(dc);
    return d == nullptr ? 0 : d->rop2;
}
int SetPolyFillMode(HDC dc, int mode) {
    DcData* d = LookupDc(dc);
    if (d == nullptr || (mode != ALTERNATE && mode != WINDING)) return 0;
    return std::exchange(d->polyFillMode, mode);
}

namespace {
// Shared body of the three origin setters, with the field chosen by member pointer. The old value
// is copied out before it is overwritten, and previous may be null.
BOOL SetPoint(HDC dc, POINT DcData::*member, int x, int y, POINT* previous) {
    DcData* d = LookupDc(dc);
    if (d == nullptr) return FALSE;
    if (previous != nullptr) *previous = d->*member;
    d->*member = POINT{x, y};
    return TRUE;
}
}  // namespace

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) {
    return SetPoint(dc, &DcData::windowOrg, x, y, previous);
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
    return SetPoint(dc, &DcData::viewportOrg, x, y, previous);
}
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous) {
    return SetPoint(dc, &DcData::brushOrg, x, y, previous);
}

int SelectClipRgn(HDC dc, HRGN handle) {
    DcData* d = LookupDc(dc);
    if (d == nullptr) return RGN_ERROR;
    // Starting again from baseClip makes the new region replace the earlier clip, including
    // anything IntersectClipRect had cut away. Without this the box could only shrink.
    d->clipBox = d->baseClip;
    if (handle == nullptr) {
        d->hasClipRegion = false;
        d->clipRegion = RegionData{};
        return SIMPLEREGION;
    }
    const GdiObject* region = LookupObject(handle, GdiKind::Region);
    if (region == nullptr) return RGN_ERROR;
    d->hasClipRegion = true;
    // The context keeps its own copy, so the caller may change or delete the region object
    // afterwards.
    d->clipRegion = region->region;
    RECT box = RegionBox(region->region);
    // Regions are relative to deviceOrigin and ignore the window and viewport origins. With a
    // device origin of x = 100, a region spanning 0..20 gives a surface box of 100..120. The box
    // is a quick outer bound; the exact shape is tested per pixel.
    OffsetRect(&box, d->deviceOrigin.x, d->deviceOrigin.y);
    IntersectRect(&d->clipBox, &d->clipBox, &box);
    return ClipComplexity(*d);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    DcData* d = LookupDc(dc);
    if (d == nullptr) return RGN_ERROR;
    const POINT a = ToSurface(*d, left, top);
    const POINT b = ToSurface(*d, right, bottom);
    // Ordering the corners lets callers pass them swapped. The rectangle is in logical
    // coordinates, unlike a region, and can only narrow the current box; a selected region stays
    // in force.
    RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    IntersectRect(&d->clipBox, &d->clipBox, &r);
    return ClipComplexity(*d);
}

int GetClipBox(HDC dc, RECT* out) {
    const DcData* d = LookupDc(dc);
    if (d == nullptr || out == nullptr) return RGN_ERROR;
    // Back to logical coordinates.
    const int dx = d->deviceOrigin.x + d->viewportOrg.x - d->windowOrg.x;
    // Reverses the offsets ToSurface adds. With device origin 100, viewport origin 20 and window
    // origin 4 the shift is 116, so surface x 126 is reported as 10.
    const int dy = d->deviceOrigin.y + d->viewportOrg.y - d->windowOrg.y;
    *out = d->clipBox;
    OffsetRect(out, -dx, -dy);
    return ClipComplexity(*d);
}

// Pushes a snapshot and returns its level, counted from 1. Saved handles take no hold, so an
// object may be gone by the time RestoreDC looks for it.
int SaveDC(HDC dc) {
    DcData* d = LookupDc(dc);
    if (d == nullptr) return 0;
    DcSaved s;
    s.pen = d->pen;
    s.brush = d->brush;
    s.bitmap = d->bitmap;
    s.font = d->font;
    s.palette = d->palette;
    s.textColor = d->textColor;
    s.bkColor = d->bkColor;
    s.bkMode = d->bkMode;
    s.rop2 = d->rop2;
    s.polyFillMode = d->polyFillMode;
    s.windowOrg = d->windowOrg;
    s.viewportOrg = d->viewportOrg;
    s.brushOrg = d->brushOrg;
    s.position = d->position;
    s.clipBox = d->clipBox;
    s.hasClipRegion = d->hasClipRegion;
    s.clipRegion = d->clipRegion;
    d->saved.push_back(std::move(s));
    return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int level) {
    DcData* d = LookupDc(dc);
    if (d == nullptr || d->saved.empty()) return FALSE;
    const int count = static_cast<int>(d->saved.size());
    // Negative levels count back from the newest: with three saved, -1 gives 3 + -1 + 1 = 3, the
    // latest. Level 0 and levels beyond the stack fail.
    const int target = level < 0 ? count + level + 1 : level;
    if (target < 1 || target > count) return FALSE;
    // The snapshot is copied out first because the resize destroys it along with every later
    // level. Restoring level 2 of 3 leaves only level 1 on the stack.
    DcSaved s = d->saved[static_cast<size_t>(target - 1)];
    d->saved.resize(static_cast<size_t>(target - 1));
    // Objects come back through SelectObject so the hold counts stay right. This must precede the
    // clip fields below, since selecting a different bitmap resets clipBox. A handle that no
    // longer resolves is skipped and the current selection stays.
    for (HGDIOBJ h : {s.pen, s.brush, s.font, s.palette, s.bitmap}) {
        if (h != nullptr && LookupObject(h) != nullptr) SelectObject(dc, h);
    }
    d->textColor = s.textColor;
    d->bkColor = s.bkColor;
    d->bkMode = s.bkMode;
    d->rop2 = s.rop2;
    d->polyFillMode = s.polyFillMode;
    d->windowOrg = s.windowOrg;
    d->viewportOrg = s.viewportOrg;
    d->brushOrg = s.brushOrg;
    d->position = s.position;
    d->clipBox = s.clipBox;
    d->hasClipRegion = s.hasClipRegion;
    d->clipRegion = std::move(s.clipRegion);
    return TRUE;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    // The kind check is needed because SelectObject accepts any object and would put a pen or
    // brush into its own slot.
    if (LookupObject(palette, GdiKind::Palette) == nullptr) return nullptr;
    return SelectObject(dc, palette);
}

UINT RealizePalette(HDC dc) {
    const DcData* d = LookupDc(dc);
    if (d == nullptr) return GDI_ERROR;
    const GdiObject* palette = LookupObject(d->palette, GdiKind::Palette);
    // A stock palette leaves the system colours alone and reports 0 entries changed.
    if (palette == nullptr || palette->stock) return 0;
    std::vector<uint32_t> colors;
    for (const PALETTEENTRY& e : palette->entries) {
        colors.push_back((static_cast<uint32_t>(e.peRed) << 16) |
                         (static_cast<uint32_t>(e.peGreen) << 8) | e.peBlue);
    }
    return static_cast<UINT>(RealizeSystemColors(colors));
}

COLORREF GetNearestColor(HDC dc, COLORREF color) {
    const DcData* d = LookupDc(dc);
    if (d == nullptr) return CLR_INVALID;
    // Resolves palette references first, then reduces to the depth of this context's surface, so
    // the answer is a colour that surface can show.
    return ColorFromPixel(ReducePixelToDepth(ResolveColor(*d, color), d->surface->depth));
}

UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* out) {
    if (LookupDc(dc) == nullptr) return 0;
    const std::vector<uint32_t>& palette = SystemPalette();
    const UINT size = static_cast<UINT>(palette.size());
    // A null buffer asks only for the palette size; start and count are ignored.
    if (out == nullptr) return size;
    // Checked before the subtraction, which is unsigned and would wrap. With 256 entries, start
    // 250 and count 10, six entries are copied.
    if (start >= size) return 0;
    const UINT n = std::min(count, size - start);
    for (UINT i = 0; i < n; ++i) {
        const uint32_t c = palette[start + i];
        out[i] = PALETTEENTRY{static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8),
                              static_cast<BYTE>(c), 0};
    }
    return n;
}

int LiveDeviceContexts() {
    return static_cast<int>(Table().contexts.size());
}

// --- Pixel helpers ---------------------------------------------------------------------

POINT ToSurface(const DcData& dc, int x, int y) {
    // Computed in 64 bits and kept within +-2^30, far outside any surface, so extreme
    // logical coordinates cannot overflow later arithmetic.
    constexpr int64_t kLimit = int64_t{1} << 30;
    // Logical to surface: subtract the window origin, add the viewport and device origins. For x =
    // 10 with origins 4, 20 and 100 the result is 126.
    const int64_t sx = int64_t{x} - dc.windowOrg.x + dc.viewportOrg.x + dc.deviceOrigin.x;
    const int64_t sy = int64_t{y} - dc.windowOrg.y + dc.viewportOrg.y + dc.deviceOrigin.y;
    return POINT{static_cast<int32_t>(std::clamp(sx, -kLimit, kLimit)),
                 static_cast<int32_t>(std::clamp(sy, -kLimit, kLimit))};
}

// The box is half-open, so right and bottom are already outside. It is tested first because it is
// cheap and keeps the point on the surface; the region is then asked in coordinates relative to
// deviceOrigin.
bool SurfacePointVisible(const DcData& dc, int32_t sx, int32_t sy) {
    if (sx < dc.clipBox.left || sx >= dc.clipBox.right || sy < dc.clipBox.top ||
        sy >= dc.clipBox.bottom) {
        return false;
    }
    return !dc.hasClipRegion ||
           RegionContains(dc.clipRegion, sx - dc.deviceOrigin.x, sy - dc.deviceOrigin.y);
}

// Turns a COLORREF into a 0x00RRGGBB pixel. The top byte selects the form: 1 is a palette index in
// the low 16 bits, 2 an RGB value matched to the nearest palette entry, anything else a plain
// colour. 0x01000003 therefore reads entry 3, and an entry of (255, 128, 0) gives 0xFF8000.
uint32_t ResolveColor(const DcData& dc, COLORREF color) {
    const uint32_t tag = color >> 24;
    if (tag == 1 || tag == 2) {
        const GdiObject* palette = LookupObject(dc.palette, GdiKind::Palette);
        if (palette != nullptr && !palette->entries.empty()) {
            UINT index = color & 0xFFFF;
            if (tag == 2) index = GetNearestPaletteIndex(dc.palette, color & 0xFFFFFF);
            // An index past the palette falls back to entry 0 rather than failing. With no entries
            // at all, the low 24 bits are used as a plain colour below.
            if (index >= palette->entries.size()) index = 0;
            const PALETTEENTRY& e = palette->entries[index];
            return (static_cast<uint32_t>(e.peRed) << 16) |
                   (static_cast<uint32_t>(e.peGreen) << 8) | e.peBlue;
        }
    }
    return PixelFromColor(color & 0xFFFFFF);
}

// The operation code minus 1 is a truth table with one bit per pen and destination combination.
// R2_COPYPEN is 13, so the table is 12, binary 1100: bits 2 and 3 give (pen & ~dest) | (pen &
// dest), which is pen. R2_XORPEN is 7, table 0110, and yields the exclusive or.
uint32_t ApplyRop2(int32_t rop2, uint32_t pen, uint32_t dest) {
    const uint32_t table = static_cast<uint32_t>(rop2 - 1) & 0xF;
    uint32_t result = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        if ((table >> i) & 1) {
            const uint32_t p = (i & 2) ? pen : ~pen;
            const uint32_t d = (i & 1) ? dest : ~dest;
            result |= p & d;
        }
    }
    return result & 0xFFFFFF;
}

uint32_t ApplyRop3(uint32_t rop, uint32_t pattern, uint32_t source, uint32_t dest) {
    // Bits 16 to 23 of the code are a truth table over pattern (4), source (2) and destination
    // (1). For SRCAND the table is 0x88, so bits 3 and 7 are set and the terms reduce to source &
    // dest.
    const uint32_t table = (rop >> 16) & 0xFF;
    switch (table) {  // the common ones directly
        case 0xCC:
            return source & 0xFFFFFF;
        case 0xF0:
            return pattern & 0xFFFFFF;
        case 0x55:
            return ~dest & 0xFFFFFF;
        case 0x00:
            return 0;
        case 0xFF:
            return 0xFFFFFF;
        default:
            break;
    }
    uint32_t result = 0;
    for (uint32_t i = 0; i < 8; ++i) {
        if ((table >> i) & 1) {
            const uint32_t p = (i & 4) ? pattern : ~pattern;
            const uint32_t s = (i & 2) ? source : ~source;
            const uint32_t d = (i & 1) ? dest : ~dest;
            result |= p & s & d;
        }
    }
    return result & 0xFFFFFF;
}

// Single route for pen and shape pixels: clip, read the destination, combine by the context's
// rop2, store. Callers may pass points outside the surface, since the visibility test comes before
// the read.
void PutPenPixel(DcData& dc, int32_t sx, int32_t sy, uint32_t pixel) {
    if (!SurfacePointVisible(dc, sx, sy)) return;
    const uint32_t dest = SurfacePixel(*dc.surface, sx, sy);
    StoreSurfacePixel(dc.surface, sx, sy, ApplyRop2(dc.rop2, pixel, dest));
}

// Takes surface coordinates and a ternary operation, ignoring the context's rop2. The source
// operand is always 0 here, so it suits operations on pattern and destination only, such as
// PATCOPY and DSTINVERT.
void FillSurfaceRect(DcData& dc, RECT r, uint32_t pattern, uint32_t rop) {
    RECT clipped;
    if (!IntersectRect(&clipped, &r, &dc.clipBox)) return;
    // The three tables whose result does not depend on the destination skip the read for each
    // pixel.
    const bool usesDest = ((rop >> 16) & 0xFF) != 0xF0 && ((rop >> 16) & 0xFF) != 0x00 &&
                          ((rop >> 16) & 0xFF) != 0xFF;
    for (int32_t y = clipped.top; y < clipped.bottom; ++y) {
        for (int32_t x = clipped.left; x < clipped.right; ++x) {
            if (dc.hasClipRegion &&
                !RegionContains(dc.clipRegion, x - dc.deviceOrigin.x, y - dc.deviceOrigin.y)) {
                continue;
            }
            const uint32_t dest = usesDest ? SurfacePixel(*dc.surface, x, y) : 0;
            StoreSurfacePixel(dc.surface, x, y, ApplyRop3(rop, pattern, 0, dest));
        }
    }
}

// Accepts null, so lookup results can be passed straight in. Style 1 counts as a brush that paints
// nothing: shapes then skip their fill, and FillRect reports success without drawing.
bool BrushPaints(const GdiObject* brush) {
    return brush != nullptr && brush->kind == GdiKind::Brush && brush->style != 1;
}

}  // namespace tessera::plat
