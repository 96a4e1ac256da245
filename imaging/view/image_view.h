// Image views: the library's handle on a display (its depth, its colour table, the colour
// map that reduces deeper images for it, two option words and a background colour), and
// the drawing of a rectangle of a raster image into a rectangle of a window, scaled, in
// bands or cells, with the uncovered parts of the window painted in the background colour.
//
// Window coordinates grow downward. Where a window rectangle is kept as a PixelRect its
// `top` holds the larger y (the lower edge on screen) and `bottom` the smaller, so the same
// emptiness rule holds as for image rectangles.
#pragma once

#include <cstdint>

#include "imaging/color_table.h"
#include "imaging/color_value.h"
#include "imaging/convert/color_map.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "imaging/rect.h"
#include "platform/gfx/gfx_types.h"

namespace tessera {

struct ImageView {
    // Display state, owned by the display routines.
    int32_t displayOpen;
    plat::HPALETTE palette;    // the display table as a palette, for displays of 8 bits
    int32_t displayDepth;      // bits per pixel of the display
    ColorTable* displayTable;  // null for displays of more than 8 bits
    int32_t option1;           // 1 at creation
    int32_t option2;           // 1 at creation
    uint8_t background[4];     // blue, green, red, spare
    ColorMap* colorMap;
};

struct RenderDesc {
    // A cell of xNumerator window pixels shows xDenominator image pixels; likewise for y.
    int32_t xNumerator;
    int32_t yNumerator;
    int32_t xDenominator;
    int32_t yDenominator;
    int32_t bandMode;           // 1 at full scale: the output goes in bands of rows
    PixelPoint windowOrigin;    // window pixel of the source's top-left pixel
    PixelPoint viewportOrigin;  // that pixel in the image (left column, top row)
    PixelRect displayRect;      // the window rectangle covered by the source
    PixelRect imageRect;        // the source rectangle of the image
    PixelRect cellRect;         // displayRect in cells
    PixelPoint cellOrigin;
    PixelPoint cellFar;
};

// Rows of a band in band mode.
inline constexpr int32_t kViewBandRows = 10;

struct DisplayBlocks {
    int32_t blockWindowWidth;
    int32_t blockWindowHeight;
    int32_t blockImageWidth;
    int32_t blockImageHeight;
    PixelRect destRect;   // the window rectangle drawn
    PixelRect destCells;  // the part of destRect covered by whole blocks
    PixelRect srcRect;    // the image rectangle drawn (moved by minus the scroll origin)
    PixelRect srcCells;
    int32_t blocksAcross;
    int32_t blocksDown;
    // Strips around the block area: left, right, rows of smaller window y, rows of larger.
    int32_t stripFlags[4];
    PixelRect windowStrips[4];
    PixelRect imageStrips[4];
    PixelPoint windowOrigin;
    PixelPoint scrollOrigin;
};

// A view on the display as it is now set up; null when memory is short, the display cannot
// be opened or the colour map cannot be made.
ImageView* CreateImageView();
// 1 when the display closed and the map was released; the view is freed in every case.
int32_t DestroyImageView(ImageView* view);

// A map of the method for the display's depth class (0 for 1 bit, 1 for 4 and 8 bits, 2
// above, where method 6 becomes 1). 1 at once when the current map has the method. The
// old map is kept when the new one cannot be made (result 0).
int32_t SetViewColorMapping(ImageView* view, int32_t method);
int32_t GetViewColorMapping(const ImageView* view);  // 0 for null
void SetViewBackground(ImageView* view, const ColorValue* colour);
void GetViewBackground(const ImageView* view, ColorValue* out);
ImageView* SetViewOption1(ImageView* view, int32_t value);
int32_t GetViewOption1(const ImageView* view);
ImageView* SetViewOption2(ImageView* view, int32_t value);
int32_t GetViewOption2(const ImageView* view);

// Draws sourceRect of the image (null: all of it) into windowRect of the context (left,
// top, right, bottom with top <= bottom, inclusive), scaled to fill it. The part of
// sourceRect outside the image shows the background. 0 for a missing argument or a failed
// paint state; a window rectangle of no pixels draws nothing and gives 1.
int32_t DrawImageToWindow(ImageView* view, plat::HDC deviceContext, const RasterImage* image,
                          const plat::RECT* windowRect, const PixelRect* sourceRect);

int32_t RenderImage(ImageView* view, PaintState* paintState, plat::HDC deviceContext, int32_t x,
                    int32_t y, int32_t width, int32_t height, const RasterImage* image,
                    RenderDesc* renderDesc, const PixelPoint* scrollOrigin);
void PrepareRenderDesc(const PaintState* paintState, RenderDesc* renderDesc,
                       const PixelRect* sourceRect, int32_t reserved1, int32_t reserved2);
void SnapToCells(const RenderDesc* renderDesc, int32_t* x, int32_t* y, int32_t* width,
                 int32_t* height);
// 1 when something is to be drawn.
int32_t PrepareDisplayBlocks(DisplayBlocks* blocks, const ImageView* view,
                             const RenderDesc* renderDesc, int32_t x, int32_t y, int32_t width,
                             int32_t height, const RasterImage* image,
                             const PixelPoint* scrollOrigin);
// Fills what windowRect holds outside drawnRect (all of it when nothing was drawn).
void PaintViewBackground(const ImageView* view, plat::HDC deviceContext,
                         const PixelRect* windowRect, const PixelRect* drawnRect,
                         int32_t drewSomething);

// The display routines behind a view.
int32_t ViewOpenDisplay(ImageView* view);
void ViewPrepareDisplay(ImageView* view);
int32_t ViewDrawImage(ImageView* view, const PaintState* paintState, plat::HDC deviceContext,
                      const RasterImage* image, const RenderDesc* renderDesc,
                      const DisplayBlocks* blocks);
int32_t ViewCloseDisplay(ImageView* view);

}  // namespace tessera
