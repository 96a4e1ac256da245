// Paint states: defaults, setters and getters.
#include "imaging/paint_state.h"

#include <cstring>

#include "imaging/mapping.h"
#include "platform/memory.h"

namespace tessera {

// Creates, changes and frees the paint state that the mapping code works from. Creation zeroes one
// block, attaches a default fill descriptor, sets the defaults and lets SetMappingExtents derive
// the mapping classes and ratios. Setters swap a value and hand back the old one; for the brush
// and the fill this also passes ownership, so the caller receives the old object and
// DestroyPaintState frees whatever is attached at the end. Extents should change through
// SetMappingExtents, since writing the fields directly leaves the classes and ratios stale.
PaintState* CreatePaintState() {
    auto* s = static_cast<PaintState*>(MemAlloc(static_cast<int64_t>(sizeof(PaintState))));
    if (s == nullptr) return nullptr;
    std::memset(static_cast<void*>(s), 0, sizeof(PaintState));
    // The default paint outlines only; its one stop is green.
    const ColorValue green = MakeBgrColor(0, 255, 0);
    const ColorValue black = MakeBgrColor(0, 0, 0);
    s->fill = CreateFillDescriptor(kFillNone, 1, 1, &green, nullptr, &black, &black, 0, 50, 50, 0,
                                   nullptr, nullptr, 0);
    if (s->fill == nullptr) {
        // Drawing reads the descriptor without checking it: no state without one.
        MemFree(s);
        return nullptr;
    }
    s->brush = nullptr;
    s->paintMask = nullptr;
    s->secondColor = MakeBgrColor(200, 0, 0);
    s->penColor = MakeBgrColor(0, 255, 255);
    s->reductionMethod = 3;
    s->resizeMode = 1;
    s->opParam = 0;
    s->drawOperation = kDrawPaint;
    s->antiAlias = 0;
    s->opacity = 255;
    s->currentPosition = PixelPoint{0, 0};
    s->windowOrigin = PixelPoint{0, 0};
    s->viewportOrigin = PixelPoint{0, 0};
    s->progressEnabled = 0;
    s->progressCallback = nullptr;
    s->progressUserData = nullptr;
    // Equal extents make both axes the identity, and with zero origins logical and device
    // coordinates coincide. Without this call the zeroed classes would read as kMapDegenerate and
    // map every point to the origin.
    SetMappingExtents(s, 1, 1, 1, 1);
    return s;
}

// Frees only what is attached now; objects handed back earlier by the setters belong to their
// callers. One brush or fill must not be attached to two states, or it would be freed twice. The
// record goes last because the pointers are read from it.
int32_t DestroyPaintState(PaintState* paintState) {
    if (paintState == nullptr) return 1;
    FreeBrush(paintState->brush);
    FreePaintMask(paintState->paintMask);
    FreeFillDescriptor(paintState->fill);
    MemFree(paintState);
    return 1;
}

// The state takes over the new brush, and the caller must free or reuse the returned one. Null
// detaches the brush. Setting the brush already attached returns that same pointer while the state
// still holds it, so it must not be freed then.
BrushDefinition* SetPaintBrush(PaintState* paintState, BrushDefinition* brush) {
    if (paintState == nullptr) return nullptr;
    BrushDefinition* previous = paintState->brush;
    paintState->brush = brush;
    return previous;
}

// The pointer is lent: the state still owns the brush.
BrushDefinition* GetPaintBrush(const PaintState* paintState) {
    return paintState == nullptr ? nullptr : paintState->brush;
}

namespace {

// The old value is saved before the write, so colour and previousOut may be the same variable,
// which then swaps with the field. A null colour only reads the field.
void SetColourField(ColorValue* field, ColorValue* previousOut, const ColorValue* colour) {
    const ColorValue previous = *field;
    if (colour != nullptr) *field = *colour;
    if (previousOut != nullptr) *previousOut = previous;
}

}  // namespace

void SetSecondColor(ColorValue* previousOut, PaintState* paintState, const ColorValue* colour) {
    if (paintState == nullptr) {
        if (previousOut != nullptr && colour != nullptr) *previousOut = *colour;
        return;
    }
    SetColourField(&paintState->secondColor, previousOut, colour);
}

// With a null state out keeps its old content, so callers should initialise it.
void GetSecondColor(ColorValue* out, const PaintState* paintState) {
    if (out != nullptr && paintState != nullptr) *out = paintState->secondColor;
}

void SetPenColor(ColorValue* previousOut, PaintState* paintState, const ColorValue* colour) {
    if (paintState == nullptr) {
        if (previousOut != nullptr && colour != nullptr) *previousOut = *colour;
        return;
    }
    SetColourField(&paintState->penColor, previousOut, colour);
}

void GetPenColor(ColorValue* out, const PaintState* paintState) {
    if (out != nullptr && paintState != nullptr) *out = paintState->penColor;
}

uint8_t SetPaintOpacity(PaintState* paintState, uint8_t opacity) {
    // The same value as the default opacity, so the result alone does not reveal a null state.
    if (paintState == nullptr) return 255;
    const uint8_t previous = paintState->opacity;
    paintState->opacity = opacity;
    return previous;
}

uint8_t GetPaintOpacity(const PaintState* paintState) {
    return paintState == nullptr ? uint8_t{255} : paintState->opacity;
}

namespace {

// Stores the value without a range check; whatever the caller passes is what later readers see.
int32_t Exchange(int32_t* field, int32_t value) {
    const int32_t previous = *field;
    *field = value;
    return previous;
}

}  // namespace

// A result of 0 is none of the kDraw constants, so it marks a null state as long as callers store
// only those.
int32_t SetDrawOperation(PaintState* paintState, int32_t operation) {
    return paintState == nullptr ? 0 : Exchange(&paintState->drawOperation, operation);
}
int32_t GetDrawOperation(const PaintState* paintState) {
    return paintState == nullptr ? 0 : paintState->drawOperation;
}
// Here 0 is also the default value, so it does not tell a null state apart.
int32_t SetPaintOpParam(PaintState* paintState, int32_t value) {
    return paintState == nullptr ? 0 : Exchange(&paintState->opParam, value);
}
int32_t GetPaintOpParam(const PaintState* paintState) {
    return paintState == nullptr ? 0 : paintState->opParam;
}
int32_t SetResizeMode(PaintState* paintState, int32_t mode) {
    return paintState == nullptr ? 0 : Exchange(&paintState->resizeMode, mode);
}
int32_t GetResizeMode(const PaintState* paintState) {
    return paintState == nullptr ? 0 : paintState->resizeMode;
}
int32_t SetReductionMethod(PaintState* paintState, int32_t method) {
    return paintState == nullptr ? -1 : Exchange(&paintState->reductionMethod, method);
}
int32_t SetPaintAntiAlias(PaintState* paintState, int32_t on) {
    return paintState == nullptr ? 0 : Exchange(&paintState->antiAlias, on);
}

// Ownership passes as with SetPaintBrush. Null is stored as given, but drawing reads the
// descriptor unchecked, so one must be attached again before the state is drawn with.
FillDescriptor* SetPaintFill(PaintState* paintState, FillDescriptor* fill) {
    if (paintState == nullptr) return nullptr;
    FillDescriptor* previous = paintState->fill;
    paintState->fill = fill;
    return previous;
}

FillDescriptor* GetPaintFill(const PaintState* paintState) {
    return paintState == nullptr ? nullptr : paintState->fill;
}

// All three fields are replaced even when enabled is 0. Only the old flag is returned, so a caller
// who wants to restore the previous callback must save it and its user data beforehand.
int32_t SetPaintProgress(PaintState* paintState, int32_t enabled, PaintProgressCallback callback,
                         void* userData) {
    if (paintState == nullptr) return 0;
    const int32_t previous = paintState->progressEnabled;
    paintState->progressEnabled = enabled;
    paintState->progressCallback = callback;
    paintState->progressUserData = userData;
    return previous;
}

// Each axis is classified on its own: window (100, 100) with viewport (400, -200) gives X class 3
// at 4 device units per logical unit, and Y class 4 at 2. The origins are left alone.
int32_t SetMappingExtents(PaintState* paintState, int32_t windowExtX, int32_t windowExtY,
                          int32_t viewportExtX, int32_t viewportExtY) {
    if (paintState == nullptr) return 0;
    paintState->windowExtent = PixelPoint{windowExtX, windowExtY};
    paintState->viewportExtent = PixelPoint{viewportExtX, viewportExtY};
    paintState->mappingClassX = ClassifyMapping(
        windowExtX, viewportExtX, &paintState->logicalPerDeviceX, &paintState->devicePerLogicalX);
    paintState->mappingClassY = ClassifyMapping(
        windowExtY, viewportExtY, &paintState->logicalPerDeviceY, &paintState->devicePerLogicalY);
    // A result of 0 for a zero extent does not undo anything: the degenerate axis is already
    // stored and maps to the origin until new extents are set.
    return paintState->mappingClassX != kMapDegenerate &&
                   paintState->mappingClassY != kMapDegenerate
               ? 1
               : 0;
}

// Each output may be null, so a caller can ask for a single extent.
void GetMappingExtents(const PaintState* paintState, int32_t* windowExtX, int32_t* windowExtY,
                       int32_t* viewportExtX, int32_t* viewportExtY) {
    if (paintState == nullptr) return;
    if (windowExtX != nullptr) *windowExtX = paintState->windowExtent.x;
    if (windowExtY != nullptr) *windowExtY = paintState->windowExtent.y;
    if (viewportExtX != nullptr) *viewportExtX = paintState->viewportExtent.x;
    if (viewportExtY != nullptr) *viewportExtY = paintState->viewportExtent.y;
}

// A null point returns before previousOut is written, unlike the colour setters, where a null
// colour still reports the old value. The old origin is saved first, so point and previousOut may
// be the same variable.
void SetWindowOrigin(PixelPoint* previousOut, PaintState* paintState, const PixelPoint* point) {
    if (paintState == nullptr || point == nullptr) return;
    const PixelPoint previous = paintState->windowOrigin;
    paintState->windowOrigin = *point;
    if (previousOut != nullptr) *previousOut = previous;
}

void GetWindowOrigin(PixelPoint* out, const PaintState* paintState) {
    if (out != nullptr && paintState != nullptr) *out = paintState->windowOrigin;
}

// No new classification is needed, since classes and ratios depend on the extents alone.
void SetViewportOrigin(PixelPoint* previousOut, PaintState* paintState, const PixelPoint* point) {
    if (paintState == nullptr || point == nullptr) return;
    const PixelPoint previous = paintState->viewportOrigin;
    paintState->viewportOrigin = *point;
    if (previousOut != nullptr) *previousOut = previous;
}

void GetViewportOrigin(PixelPoint* out, const PaintState* paintState) {
    if (out != nullptr && paintState != nullptr) *out = paintState->viewportOrigin;
}

}  // namespace tessera
