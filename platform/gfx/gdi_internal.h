// Inside the graphics stand-in: the records behind object and context handles, shared by
// the files of this folder and by the window layer, which makes contexts over windows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/gdi.h"
#include "platform/gfx/surface.h"

namespace tessera::plat {

// One row of a region: half-open spans [left, right), sorted and disjoint.
struct Span {
    int32_t left = 0;
    int32_t right = 0;
};
struct RegionData {
    int32_t top = 0;                      // y of rows[0]
    std::vector<std::vector<Span>> rows;  // empty: the empty region
};

enum class GdiKind : uint8_t { Pen, Brush, Bitmap, Region, Palette, Font };

struct GdiObject {
    GdiKind kind = GdiKind::Pen;
    bool stock = false;
    int32_t selectedCount = 0;  // contexts that have it selected
    // pen and brush
    int32_t style = 0;
    int32_t width = 0;
    COLORREF color = 0;
    // bitmap
    Surface surface;
    // region
    RegionData region;
    // palette
    std::vector<PALETTEENTRY> entries;
};

struct DcSaved {
    HGDIOBJ pen = nullptr, brush = nullptr, bitmap = nullptr, font = nullptr, palette = nullptr;
    COLORREF textColor = 0, bkColor = 0;
    int32_t bkMode = 0, rop2 = 0, polyFillMode = 0;
    POINT windowOrg, viewportOrg, brushOrg, position;
    RECT clipBox;
    bool hasClipRegion = false;
    RegionData clipRegion;
};

struct DcData {
    bool memory = false;
    Surface* surface = nullptr;  // where drawing lands (a window's top-level surface,
                                 // or the selected bitmap's surface)
    POINT deviceOrigin;          // surface position of the logical origin before the
                                 // window and viewport origins apply
    RECT baseClip;               // the context's fixed limit on its surface
    RECT clipBox;                // baseClip narrowed by IntersectClipRect
    bool hasClipRegion = false;
    RegionData clipRegion;  // device units (relative to deviceOrigin)
    HGDIOBJ pen = nullptr, brush = nullptr, bitmap = nullptr, font = nullptr, palette = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int32_t bkMode = OPAQUE;
    int32_t rop2 = R2_COPYPEN;
    int32_t polyFillMode = ALTERNATE;
    POINT windowOrg, viewportOrg, brushOrg, position;
    std::vector<DcSaved> saved;
    void* owner = nullptr;  // the window layer's record, for window contexts
};

GdiObject* LookupObject(HGDIOBJ handle);
GdiObject* LookupObject(HGDIOBJ handle, GdiKind kind);
HGDIOBJ AddObject(std::unique_ptr<GdiObject> object);
DcData* LookupDc(HDC dc);
// A solid brush that lives as long as the program, like the stock objects (system colour
// brushes); DeleteObject leaves it alone and it is not counted as live.
HBRUSH CreatePermanentBrush(COLORREF color);

// A context that draws onto a surface the caller owns (a window's), with the logical
// origin at origin and drawing limited to clip (both in surface coordinates).
HDC CreateSurfaceDc(Surface* surface, POINT origin, RECT clip, void* owner);
// Releases such a context (also DeleteDC for memory contexts).
void DestroyDc(HDC dc);

// Pixel-level helpers used by the drawing files.
// Logical to surface coordinates.
POINT ToSurface(const DcData& dc, int x, int y);
// True when a surface point may be written.
bool SurfacePointVisible(const DcData& dc, int32_t sx, int32_t sy);
// Colour a context would draw for a COLORREF (palette references resolved).
uint32_t ResolveColor(const DcData& dc, COLORREF color);
// Writes a pen pixel with the context's binary raster operation.
void PutPenPixel(DcData& dc, int32_t sx, int32_t sy, uint32_t pixel);
// The ternary raster operation on 24-bit values.
uint32_t ApplyRop3(uint32_t rop, uint32_t pattern, uint32_t source, uint32_t dest);
uint32_t ApplyRop2(int32_t rop2, uint32_t pen, uint32_t dest);
// Fills a surface rectangle (already clipped to baseClip by the caller or not) with a
// pattern colour under a ternary operation, honouring the clip.
void FillSurfaceRect(DcData& dc, RECT surfaceRect, uint32_t pattern, uint32_t rop);
// True when the brush paints (not a null brush).
bool BrushPaints(const GdiObject* brush);

// Region helpers.
bool RegionContains(const RegionData& region, int32_t x, int32_t y);
void RegionFromRect(RegionData* region, RECT r);
RECT RegionBox(const RegionData& region);

}  // namespace tessera::plat
