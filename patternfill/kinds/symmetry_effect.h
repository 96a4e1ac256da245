// The symmetry effect: the one object through which the pattern fill builds its tile. One
// class per symmetry kind (1 to 17) derives from one of eight family bases (families.h), which
// derive from SymmetryEffect. The engine holds exactly one object at a time (the current
// effect, replaced when the kind changes) and reaches it only through this interface.
//
// How a kind plugs in
// -------------------
// 1. Derive the kind's class from its family base (families.h): `class TileEffectP3 final :
//    public RhombusCellEffect`. Put it in patternfill/kinds/ under a file of its own
//    (kind_p3.h / kind_p3.cpp, shared helpers such as samplers or edge masks in files of
//    their own); the folder library picks up every .cpp by itself, no CMake edit is needed.
// 2. Implement at least `BuildTile`, and `BlendSeams` unless the kind never cross-fades
//    (kinds 7, 10, 14, 17: the render pass never calls it for them). Override
//    `ComputeTileSize`, `ComputeRowShift` or `SetBlendPercent` where the kind differs from its
//    family. Family geometry (patch from a rectangle, cell, limits, margins) is the family's.
// 3. Register the kind: polygon_kinds.cpp holds `NewPolygonKind(kind)`, a switch from kind
//    number to `new (std::nothrow) TileEffect...`. Replace its `return nullptr` for the kind.
//    Until a kind is registered, CreateSymmetryEffect leaves no object and the run's start
//    fails with -30100 (nothing written).
// 4. Tests go in tests/patternfill/ (rect_kinds_test.cpp and run_test.cpp show the property
//    tests: tile size, mirror and turn relations, flat in flat out, seam widths;
//    row_order_test.cpp runs every kind on every path).
//
// Row order (the one convention of every path; see render_pass.h)
// ---------------------------------------------------------------
// Canvas space (PatchRect, originX/Y, GetOuterRect) has rows growing downward, as the host's
// areas and the parameter block. Tile space has rows growing upward: the buffers handed to
// BlendSeams and BuildTile have row 0 at the lowest canvas row of their area, and each next
// row lies one canvas row higher. The engine makes that true on every path (host area,
// picture file, host preview image for the saved tile, dialog preview image) by handing
// row views with a signed row step; the kinds never reverse rows themselves, so
// `flipTileRows` is always 0 when the engine calls them. The tile is written the same way
// (tile row 0 = the tile's lowest row); the cell occupies tile columns 0 .. cellWidth - 1 and
// tile rows 0 .. cellHeight - 1. In the input area of BlendSeams the cell starts at column
// mergedMargins.left and row mergedMargins.bottom; the area also holds one spare column
// beyond the right margin and one spare row beyond the top margin, for samplers that read
// x + 1 and y + 1.
//
// `rowShift`: each row of tiles lies rowShift pixels to the right of the row of tiles below
// it on the canvas (tile space: the tile above (x, y) is at (x + rowShift, y + tileHeight)).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace tessera {

struct PatternParams;

// Four int16 in the order top, left, bottom, right. In tile space a cell grown by margins
// (t, l, b, r) is (cellHeight + t, -l, -b, cellWidth + r), right and top exclusive. In
// canvas space top is the smallest row and all four values are inclusive.
struct ShortRect {
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
};

// Margins per side, in the order top, left, bottom, right (tile space: top is above the
// cell's highest row).
struct SideMargins {
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
};

// The patch in canvas space (rows downward), as five doubles; the shear ratio is read by
// kind 1 only (shear in pixels = ratio * (bottom - top)).
struct PatchRect {
    double top = 0.0;
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;
    double shearRatio = 0.0;
};

// Progress modes of BuildTile and BlendSeams: 0 reports nothing; 1 (host run) reports each
// source row on one scale with the composited rows; 2 reports on the tile's own scale.
enum : int32_t { kProgressNone = 0, kProgressHostRun = 1, kProgressTileOnly = 2 };

class SymmetryEffect {
  public:
    SymmetryEffect() = default;
    virtual ~SymmetryEffect() = default;
    SymmetryEffect(const SymmetryEffect&) = delete;
    SymmetryEffect& operator=(const SymmetryEffect&) = delete;

    // Effects live in the library's counted memory, so that tests see their failures and
    // leaks: the factory uses new (std::nothrow).
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;

    // The kind this object builds (1 .. 17).
    virtual int32_t Kind() const = 0;

    // Patch origin and size from a canvas-space rectangle (the family's rule).
    virtual void SetPatchRect(const PatchRect& r) = 0;
    // Patch from an outline's bounding box in dialog coordinates, times scale; the exact
    // values are kept and the integers rounded.
    virtual void SetGeometry(int32_t x, int32_t y, int32_t width, int32_t height,
                             int32_t shearPixels, double scale) = 0;
    virtual void ComputeCellSize() = 0;
    virtual void ComputeTileSize() = 0;
    // Non-zero when the patch grown by blendWidth would leave the canvas.
    virtual int16_t CheckFit() { return 0; }
    virtual void ComputeRowShift() { rowShift = 0; }
    // blendWidth from a percentage (0 .. 100) of the family's limit, then the clamp.
    virtual void SetBlendPercent(int32_t) {}
    // How far the family's seams reach beyond the cell.
    virtual void GetSeamMargins(int32_t* x, int32_t* y) {
        *x = 0;
        *y = 0;
    }
    // Canvas-space rectangle (inclusive) of the input area the tile needs: the cell grown by
    // mergedMargins, with one spare column right and one spare row above (see Row order).
    virtual void GetOuterRect(ShortRect* r);

    // Builds the tile from the patch. source: the cell's first pixel (tile space row 0, the
    // stage buffer when blending); destination: the tile, tileWidth x tileHeight. Row bytes
    // are signed. Returns 1 after a user abort (the engine's error word and abort flag are
    // then 1), else 0.
    virtual int32_t BuildTile(const uint8_t*, ptrdiff_t, int16_t, int32_t, uint8_t*, ptrdiff_t,
                              int16_t) {
        return 0;
    }
    // Cross-fades the patch borders. source: the input area's first pixel (the cell starts at
    // column mergedMargins.left, row mergedMargins.bottom); destination: the stage buffer,
    // stageRect-sized, which the kind writes completely (the cell at extraMargins).
    virtual int32_t BlendSeams(const uint8_t*, ptrdiff_t, int16_t, int32_t, uint8_t*, ptrdiff_t,
                               int16_t) {
        return 0;
    }

    // Operations no engine path calls; kept for the dialog and for completeness.
    virtual void LoadParams(const PatternParams&) {}
    virtual void StoreParams(PatternParams*) const {}
    virtual void SetPatchRectInt(const ShortRect&) {}
    virtual void GetPatchRectInt(ShortRect* r) const { *r = ShortRect{}; }
    virtual void GetPatchRect(PatchRect* r) const { *r = PatchRect{}; }
    virtual void ScalePatch(double) {}
    virtual void SetDefaultPatch() {}
    // Lowers blendWidth to the family's hard limit; 0xFFFF (as -1) when it did, else 0.
    virtual int16_t LimitBlendWidth() { return 0; }

    // Base helpers.
    void SetCanvasSize(int32_t width, int32_t height) {
        canvasWidth = width;
        canvasHeight = height;
    }
    void ClearExtraMargins() { extraMargins = SideMargins{}; }
    void ComputeStageRect();
    void MergeMargins();
    void ComputeSeamRect();
    void PadMargins();
    void ComputePaddedRect();
    void GetStageRect(ShortRect* r) const { *r = stageRect; }
    void GetSeamRect(ShortRect* r) const { *r = seamRect; }
    // Keeps a patch rectangle within the kind's minimum size and one pixel inside the canvas.
    void ClampSourceRect(PatchRect* r) const;
    // Keeps the cell grown by blendWidth one pixel inside the canvas.
    void ClampBlendWidth();

    // The fields every family copies to and from the block: origin, blend width and the spare
    // word; storing also writes the kind and the canvas size.
    void LoadCommonParams(const PatternParams& block);
    void StoreCommonParams(PatternParams* block) const;

    // Fields (value-initialised; the set-up chain writes each before it is read).
    int32_t canvasWidth = 0;
    int32_t canvasHeight = 0;
    int32_t targetWidth = 0;
    int32_t targetHeight = 0;
    int32_t originX = 0;
    int32_t originY = 0;
    double originXExact = 0.0;
    double originYExact = 0.0;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    int32_t rowShift = 0;
    int32_t blendWidth = 0;
    int32_t spare = 0;
    int32_t flipTileRows = 0;
    SideMargins extraMargins;
    ShortRect stageRect;
    SideMargins mergedMargins;
    ShortRect seamRect;
    SideMargins paddedMargins;
    ShortRect paddedRect;
};

// The smallest patch side ClampSourceRect allows for a kind: 12 for kinds 13 to 17, else 10.
int32_t MinimumPatchSide(int32_t kind);

// The largest blend width the families with a cap allow.
constexpr int32_t kBlendWidthCap = 127;

// Kinds whose blend width is always 0.
inline bool KindNeverBlends(int32_t kind) {
    return kind == 7 || kind == 10 || kind == 14 || kind == 17;
}

// A new object of the kind's class, or null for a kind outside 1 .. 17, a kind whose class is
// not registered yet, or short memory. The caller owns it.
SymmetryEffect* NewSymmetryEffect(int32_t kind);
// The polygon kinds' part of the factory (polygon_kinds.cpp): 1, 2, 9, 10, 11, 13 .. 17.
SymmetryEffect* NewPolygonKind(int32_t kind);

}  // namespace tessera
