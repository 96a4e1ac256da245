// The paint state: the context passed first to every drawing, transfer and conversion
// routine. It holds the paint records, the colours, the drawing choices, a current position
// and a window-to-viewport mapping from logical coordinates (the caller's) to device
// coordinates (image pixels). The mapping arithmetic is in imaging/mapping.h.
#pragma once

#include <cstdint>

#include "imaging/brush.h"
#include "imaging/color_value.h"
#include "imaging/fill_descriptor.h"
#include "imaging/paint_mask.h"
#include "imaging/rect.h"

namespace tessera {

// Row-loop progress: (done, total, userData) -> 0 to cancel.
using PaintProgressCallback = int32_t (*)(int32_t done, int32_t total, void* userData);

// Mapping class of one axis, from the window extent w and the viewport extent v.
inline constexpr int32_t kMapDegenerate = 0;    // w = 0 or v = 0
inline constexpr int32_t kMapIdentity = 1;      // w = v
inline constexpr int32_t kMapNegate = 2;        // w = -v
inline constexpr int32_t kMapScaled = 3;        // w > 0, v > 0
inline constexpr int32_t kMapScaledNegPos = 4;  // w > 0, v < 0
inline constexpr int32_t kMapScaledPosNeg = 5;  // w < 0, v > 0
inline constexpr int32_t kMapScaledNegNeg = 6;  // w < 0, v < 0

inline constexpr int32_t kDrawPaint = 1;
inline constexpr int32_t kDrawAnd = 2;
inline constexpr int32_t kDrawOr = 3;
inline constexpr int32_t kDrawXor = 4;

struct PaintState {
    BrushDefinition* brush;      // owned, null at creation
    PaintMaskRecord* paintMask;  // owned, null at creation
    ColorValue secondColor;      // kind 5 (200, 0, 0)
    ColorValue penColor;         // kind 5 (0, 255, 255)
    int32_t reductionMethod;     // 3
    int32_t resizeMode;          // 1 nearest neighbour, other smooth
    int32_t opParam;             // 0
    int32_t drawOperation;       // 1 paint, 2 AND, 3 OR, 4 XOR
    int32_t antiAlias;           // 0
    uint8_t opacity;             // 255
    FillDescriptor* fill;        // owned; kind 1 at creation
    PixelPoint currentPosition;  // device coordinates
    PixelPoint windowExtent;     // (1, 1)
    PixelPoint viewportExtent;   // (1, 1)
    int32_t mappingClassX;
    int32_t mappingClassY;
    double logicalPerDeviceX;  // |window / viewport|
    double logicalPerDeviceY;
    double devicePerLogicalX;  // |viewport / window|
    double devicePerLogicalY;
    PixelPoint windowOrigin;    // logical
    PixelPoint viewportOrigin;  // device
    int32_t progressEnabled;    // 0
    // Where the row loops of a transfer report progress when progressEnabled is set.
    PaintProgressCallback progressCallback;
    void* progressUserData;
};

// A paint state with every default; null when memory is short (the default fill
// descriptor included).
PaintState* CreatePaintState();
// Frees the brush, the paint mask, the fill descriptor and the record; 1, also for null.
int32_t DestroyPaintState(PaintState* paintState);

// Setters return the previous value; the value in brackets is the result for null.
BrushDefinition* SetPaintBrush(PaintState* paintState, BrushDefinition* brush);  // [null]
BrushDefinition* GetPaintBrush(const PaintState* paintState);                    // [null]
// previousOut may be null; with a null state the new colour is copied to previousOut.
void SetSecondColor(ColorValue* previousOut, PaintState* paintState, const ColorValue* colour);
void GetSecondColor(ColorValue* out, const PaintState* paintState);
void SetPenColor(ColorValue* previousOut, PaintState* paintState, const ColorValue* colour);
void GetPenColor(ColorValue* out, const PaintState* paintState);
uint8_t SetPaintOpacity(PaintState* paintState, uint8_t opacity);     // [255]
uint8_t GetPaintOpacity(const PaintState* paintState);                // [255]
int32_t SetDrawOperation(PaintState* paintState, int32_t operation);  // [0]
int32_t GetDrawOperation(const PaintState* paintState);               // [0]
int32_t SetPaintOpParam(PaintState* paintState, int32_t value);       // [0]
int32_t GetPaintOpParam(const PaintState* paintState);                // [0]
int32_t SetResizeMode(PaintState* paintState, int32_t mode);          // [0]
int32_t GetResizeMode(const PaintState* paintState);                  // [0]
int32_t SetReductionMethod(PaintState* paintState, int32_t method);   // [-1]
int32_t SetPaintAntiAlias(PaintState* paintState, int32_t on);        // [0]
// The previous descriptor is returned, not freed. [null]
FillDescriptor* SetPaintFill(PaintState* paintState, FillDescriptor* fill);
FillDescriptor* GetPaintFill(const PaintState* paintState);
// Turns row-loop progress on (enabled nonzero) or off; returns the previous enabled. [0]
int32_t SetPaintProgress(PaintState* paintState, int32_t enabled, PaintProgressCallback callback,
                         void* userData);

// Stores the extents and classifies each axis; 1 when both axes are non-degenerate, else 0
// (the extents are kept). 0 for null.
int32_t SetMappingExtents(PaintState* paintState, int32_t windowExtX, int32_t windowExtY,
                          int32_t viewportExtX, int32_t viewportExtY);
void GetMappingExtents(const PaintState* paintState, int32_t* windowExtX, int32_t* windowExtY,
                       int32_t* viewportExtX, int32_t* viewportExtY);
// previousOut may be null; nothing happens for a null state or point.
void SetWindowOrigin(PixelPoint* previousOut, PaintState* paintState, const PixelPoint* point);
void GetWindowOrigin(PixelPoint* out, const PaintState* paintState);
void SetViewportOrigin(PixelPoint* previousOut, PaintState* paintState, const PixelPoint* point);
void GetViewportOrigin(PixelPoint* out, const PaintState* paintState);

}  // namespace tessera
