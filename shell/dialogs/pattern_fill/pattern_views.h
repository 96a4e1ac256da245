// What the three views of the pattern fill dialog share: their control ids and messages,
// the library-wide state they keep while the dialog runs (one dialog at a time), the
// sunken frame and shade bands around a picture, and replacing their window procedures.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/ui_types.h"
#include "shell/dialogs/pattern_fill/source_view_layout.h"

namespace tessera {

struct DialogContext;
struct PatternParams;
struct RasterImage;

inline constexpr int kIdPatternSourceView = 345;
inline constexpr int kIdPatternResultView = 346;
inline constexpr int kIdPatternTileView = 348;

// Messages the dialog sends its views.
inline constexpr plat::UINT kViewKindChanged = 1125;    // source view: rebuild the outline
inline constexpr plat::UINT kViewBlendChanged = 1126;   // source view: new blend percentage
inline constexpr plat::UINT kViewRefresh = 1127;        // result and tile views: repaint now
inline constexpr plat::UINT kViewDrawOutline = 1128;    // source view: the outline once (xor)
inline constexpr plat::UINT kViewSourceChanged = 1129;  // source view: lay out the source again

// The dialog's cursors (resources of the library).
inline constexpr int kMoveCursorId = 3000;
inline constexpr int kGrabCursorId = 3001;

struct PatternViewState {
    // Source view.
    RasterImage* viewImage = nullptr;  // the fitted copy of the source
    plat::HRGN blendZone = nullptr;
    int32_t hit = -1;  // -1 outside, -2 inside the outline, else the handle being dragged
    plat::POINT last{};
    plat::HCURSOR keptCursor = nullptr;
    bool sourceCaptured = false;
    int32_t shownPercent = -1;  // the blend percentage last put on slider 343
    // Result view.
    RasterImage* resultImage = nullptr;   // the composite is written here
    RasterImage* resultSource = nullptr;  // the untouched fitted copy it reads
    bool resultDrag = false;
    plat::POINT resultLast{};
    // Tile view: where the tile was last laid out.
    plat::RECT tileRect{};
    // How many tile pixels one result view pixel shows, inverted (1 unless the picture file
    // is shown at another scale than the host's image).
    double previewZoom = 1.0;
    plat::HCURSOR moveCursor = nullptr;
    plat::HCURSOR grabCursor = nullptr;
    plat::WNDPROC oldProcs[3] = {nullptr, nullptr, nullptr};  // source, result, tile
};

PatternViewState& PatternViews();

// The dialog's block and context as the views reach them (null when the dialog is not the
// pattern fill's).
PatternParams* ViewBlock(plat::HWND view);
DialogContext* ViewContext(plat::HWND view);

// Replaces the window procedures of the three views and loads the cursors; then sends
// WM_INITDIALOG to the tile, result and source views, in that order.
void AttachPatternViews(plat::HWND dialog);
// Puts the views' own procedures back, after their WM_DESTROY freed what they held.
void DetachPatternViews(plat::HWND dialog);
// The procedure a view had before, for the messages it leaves alone.
plat::LRESULT CallOldViewProc(int index, plat::HWND view, plat::UINT message, plat::WPARAM wParam,
                              plat::LPARAM lParam);

// A two-pixel sunken frame just inside rect.
void DrawSunkenFrame(plat::HDC dc, const plat::RECT& rect);
// Paints the client area inside the frame but outside image with the shade colour, frames
// image in black one pixel outside it and draws the picture (top row first) into it.
void PaintFramedPicture(plat::HDC dc, const plat::RECT& client, const OutlineBounds& image,
                        const RasterImage* picture);

// The dialog's items: the source view with the result view below it on the left, the panel
// of controls (panelWidth x panelHeight dialog units) on the right with the tile view below
// it. The size of the whole in *width and *height.
std::vector<plat::DialogItemTemplate> WithPatternViews(const plat::DialogItemTemplate* panel,
                                                       int32_t count, int32_t panelWidth,
                                                       int32_t panelHeight, int32_t* width,
                                                       int32_t* height);

// The answers every view gives alike: its background is never erased apart from its
// painting, a click does not activate it, and the mouse over it is its own. True when message
// was one of these, with the answer in *result.
bool CommonViewMessage(plat::HWND view, plat::UINT message, plat::WPARAM wParam,
                       plat::LPARAM lParam, plat::LRESULT* result);
// The mouse position a mouse message carries, in client pixels.
plat::POINT MousePoint(plat::LPARAM lParam);

// The client rectangle of a control.
plat::RECT ClientRectOf(plat::HWND window);

}  // namespace tessera
