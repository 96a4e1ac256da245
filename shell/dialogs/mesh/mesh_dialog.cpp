#include "shell/dialogs/mesh/mesh_dialog.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "editors/mesh/mesh_params.h"
#include "imaging/raster_image.h"
#include "platform/memory.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialog/dialog_skeleton.h"
#include "shell/dialogs/mesh/mesh_drawing.h"
#include "shell/params/blocks.h"
#include "shell/params/defaults.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"

namespace tessera {

using namespace plat;

namespace {

constexpr int32_t kFewestCells = kMeshGridMin - 1;
constexpr int32_t kMostCells = kMeshGridMax - 1;

// The grid as the dialog edits it, in pixels of the grid area, and the block as it was when
// the dialog opened, for Cancel.
struct MeshDialogState {
    MeshWarpParams opened;
    float gridX[kMeshGridNodes];
    float gridY[kMeshGridNodes];
    int32_t width;  // the grid area: the filter rectangle
    int32_t height;
    int32_t row;  // the point being dragged, or the last one (-1: none yet)
    int32_t column;
    bool dragging;
};

MeshWarpParams* BlockOf(const DialogContext* context) {
    if (context == nullptr || context->params == nullptr) return nullptr;
    return context->params->commandKind == kKindMeshBlock
               ? reinterpret_cast<MeshWarpParams*>(context->params)
               : nullptr;
}

MeshDialogState* StateOf(const DialogContext* context) {
    return context != nullptr ? static_cast<MeshDialogState*>(context->filterState) : nullptr;
}

int32_t At(int32_t r, int32_t c) {
    return r * kMeshGridPitch + c;
}

// The filter rectangle, or without one the picture the source preview shows.
void GridArea(const DialogContext* context, int32_t* w, int32_t* h) {
    *w = *h = 0;
    if (context->hostRecord != nullptr) {
        const HostRect& r = context->hostRecord->targetRect;
        *w = r.right - r.left;
        *h = r.bottom - r.top;
    }
    if ((*w <= 0 || *h <= 0) && context->sourcePreviewImage != nullptr) {
        *w = context->sourcePreviewImage->width;
        *h = context->sourcePreviewImage->height;
    }
}

// The block keeps the grid as fractions of the grid area, as a run reads it.
float Fraction(float pixels, int32_t size) {
    return size > 0 ? static_cast<float>(static_cast<double>(pixels) * (1.0 / size)) : pixels;
}

void StoreNode(MeshWarpParams* block, const MeshDialogState& s, int32_t i) {
    block->gridX[i] = Fraction(s.gridX[i], s.width);
    block->gridY[i] = Fraction(s.gridY[i], s.height);
}

void EvenGrid(MeshWarpParams* block, MeshDialogState* s) {
    FillEvenGrid(s->gridX, s->gridY, MeshGridColumns(block), MeshGridRows(block), s->width,
                 s->height);
    s->row = s->column = -1;
    s->dragging = false;
    for (int32_t i = 0; i < kMeshGridNodes; ++i) StoreNode(block, *s, i);
}

// A kept grid of the block's size is edited on; any other starts even. The block's
// fractions stay as they are until a point moves, so opening and closing changes nothing.
void OpenGrid(MeshWarpParams* block, MeshDialogState* s) {
    if (!MeshGridFitsSize(block)) {
        EvenGrid(block, s);
        return;
    }
    for (int32_t i = 0; i < kMeshGridNodes; ++i) {
        s->gridX[i] = static_cast<float>(static_cast<double>(block->gridX[i]) * s->width);
        s->gridY[i] = static_cast<float>(static_cast<double>(block->gridY[i]) * s->height);
    }
    s->row = s->column = -1;
}

void ShowTexts(HWND dialog, const MeshWarpParams& block, const MeshDialogState& s) {
    // The slider makes square grids; a kept grid that is not square is edited as it is, and
    // the slider then shows its cells across.
    const bool square = MeshGridColumns(&block) == MeshGridRows(&block);
    SetDlgItemText(dialog, kIdMeshSizeLabel, square ? "Cells per side:" : "Cells across:");
    char text[96];
    std::snprintf(text, sizeof text, "Grid: %d x %d points", MeshGridColumns(&block),
                  MeshGridRows(&block));
    SetDlgItemText(dialog, kIdMeshGridText, text);
    if (s.row < 0) {
        std::snprintf(text, sizeof text, "Point: none moved yet");
    } else {
        const int32_t i = At(s.row, s.column);
        std::snprintf(text, sizeof text, "Point row %d, column %d: %.1f, %.1f px", s.row + 1,
                      s.column + 1, static_cast<double>(s.gridX[i]),
                      static_cast<double>(s.gridY[i]));
    }
    SetDlgItemText(dialog, kIdMeshPointText, text);
}

// The view of the grid over the source preview; the block keeps its scale factors.
bool CurrentView(HWND control, MeshWarpParams* block, const MeshDialogState& s, MeshView* view) {
    if (!MeshViewOfPreview(control, s.width, s.height, view)) return false;
    block->toPreviewX = view->toClientX;
    block->toPreviewY = view->toClientY;
    block->toImageX = view->toImageX;
    block->toImageY = view->toImageY;
    return true;
}

void RedrawGrid(HWND dialog) {
    InvalidateRect(GetDlgItem(dialog, kIdSourcePreview), nullptr, FALSE);
}

void DrawGridOver(HWND control, MeshWarpParams* block, const MeshDialogState& s) {
    MeshView view;
    if (!CurrentView(control, block, s, &view)) return;
    HDC dc = GetDC(control);
    DrawMeshGrid(dc, s.gridX, s.gridY, MeshGridColumns(block), MeshGridRows(block), view);
    ReleaseDC(control, dc);
}

// The selected point follows the mouse, held inside the picture.
void DragMeshPoint(HWND control, MeshWarpParams* block, MeshDialogState* s, int32_t x, int32_t y) {
    MeshView view;
    if (s->row < 0 || !CurrentView(control, block, *s, &view)) return;
    const int32_t i = At(s->row, s->column);
    s->gridX[i] = static_cast<float>(
        std::clamp((x - view.originX) * view.toImageX, 0.0, static_cast<double>(s->width)));
    s->gridY[i] = static_cast<float>(
        std::clamp((y - view.originY) * view.toImageY, 0.0, static_cast<double>(s->height)));
    StoreNode(block, *s, i);
    ShowTexts(GetParent(control), *block, *s);
    InvalidateRect(control, nullptr, FALSE);
}

// Source preview 193, subclassed: the grid over the picture after each paint, and the
// dragging of its inner points. A press beside every point goes on to the preview (which
// moves the picture at actual size).
LRESULT MeshPreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND dialog = GetParent(control);
    DialogContext* context = GetDialogContext(dialog);
    const WNDPROC saved = context != nullptr ? context->savedWindowProc : nullptr;
    if (saved == nullptr) return DefWindowProc(control, message, wParam, lParam);
    MeshWarpParams* block = BlockOf(context);
    MeshDialogState* s = StateOf(context);
    if (block == nullptr || s == nullptr)
        return CallWindowProc(saved, control, message, wParam, lParam);
    const int32_t x = GET_X_LPARAM(lParam);
    const int32_t y = GET_Y_LPARAM(lParam);
    switch (message) {
        case WM_PAINT: {
            const LRESULT result = CallWindowProc(saved, control, message, wParam, lParam);
            DrawGridOver(control, block, *s);
            return result;
        }
        case WM_LBUTTONDOWN: {
            MeshView view;
            if (CurrentView(control, block, *s, &view) &&
                HitMeshPoint(s->gridX, s->gridY, MeshGridColumns(block), MeshGridRows(block), view,
                             x, y, &s->row, &s->column)) {
                s->dragging = true;
                SetCapture(control);
                ShowTexts(dialog, *block, *s);
                return 0;
            }
            break;
        }
        case WM_MOUSEMOVE:
            if (s->dragging) {
                DragMeshPoint(control, block, s, x, y);
                return 0;
            }
            break;
        case WM_LBUTTONUP:
            if (s->dragging) {
                DragMeshPoint(control, block, s, x, y);
                s->dragging = false;
                ReleaseCapture();
                PostScheduleRefresh(dialog);
                return 0;
            }
            break;
        default:
            break;
    }
    return CallWindowProc(saved, control, message, wParam, lParam);
}

// The block as it opened kept for Cancel, the grid over the source preview (subclassed),
// the controls, and a first preview at once.
void OpenMesh(HWND dialog, DialogContext* context) {
    MeshWarpParams* block = BlockOf(context);
    if (block == nullptr) return;
    auto* state = AllocRecord<MeshDialogState>();
    if (state == nullptr) return;
    state->opened = *block;
    GridArea(context, &state->width, &state->height);
    context->filterState = state;
    HWND preview = GetDlgItem(dialog, kIdSourcePreview);
    context->savedWindowProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(preview, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MeshPreviewProc)));
    SetSliderControl(dialog, kIdMeshGridSize, kFewestCells, kMostCells, 1,
                     MeshGridColumns(block) - 1);
    OpenGrid(block, state);
    MeshView view;
    CurrentView(preview, block, *state, &view);
    ShowTexts(dialog, *block, *state);
    RedrawGrid(dialog);
    PostMessage(dialog, WM_COMMAND, kIdRefresh, 0);
}

void ShowMesh(HWND dialog, DialogContext* context) {
    MeshWarpParams* block = BlockOf(context);
    const MeshDialogState* s = StateOf(context);
    if (block == nullptr || s == nullptr) return;
    SetSliderValue(dialog, kIdMeshGridSize, MeshGridColumns(block) - 1);
    ShowTexts(dialog, *block, *s);
    RedrawGrid(dialog);
}

void ResetMesh(HWND, DialogContext* context) {
    MeshWarpParams* block = BlockOf(context);
    MeshDialogState* s = StateOf(context);
    if (block == nullptr || s == nullptr) return;
    SetMeshWarpDefaults(context->hostRecord);
    EvenGrid(block, s);
}

void RedrawAfterRefresh(HWND dialog, DialogContext*) {
    RedrawGrid(dialog);
}

// The grid's points write the block as they move: Cancel puts back the block as it opened.
void RestoreMesh(HWND, DialogContext* context) {
    MeshWarpParams* block = BlockOf(context);
    const MeshDialogState* s = StateOf(context);
    if (block != nullptr && s != nullptr) *block = s->opened;
}

void ReleaseMesh(HWND dialog, DialogContext* context) {
    if (context->savedWindowProc != nullptr) {
        SetWindowLongPtr(GetDlgItem(dialog, kIdSourcePreview), GWLP_WNDPROC,
                         reinterpret_cast<LONG_PTR>(context->savedWindowProc));
        context->savedWindowProc = nullptr;
    }
    FreeMemory(context->filterState);
    context->filterState = nullptr;
}

// The grid size slider makes an even grid of its size. Without a usable block every command
// but OK and Cancel is ignored.
bool MeshCommand(HWND dialog, WPARAM wParam, LPARAM, DialogContext* context) {
    MeshWarpParams* block = BlockOf(context);
    MeshDialogState* s = StateOf(context);
    if (block == nullptr || s == nullptr) return true;
    if (LOWORD(wParam) != kIdMeshGridSize) return false;
    const int32_t points = GetSliderValue(dialog, kIdMeshGridSize) + 1;
    block->gridColumns = block->gridRows = std::clamp(points, kMeshGridMin, kMeshGridMax);
    EvenGrid(block, s);
    ShowTexts(dialog, *block, *s);
    RedrawGrid(dialog);
    PostScheduleRefresh(dialog);
    return true;
}

const FilterDialogHooks kMeshHooks{.setup = ShowMesh,
                                   .command = MeshCommand,
                                   .reset = ResetMesh,
                                   .open = OpenMesh,
                                   .refreshed = RedrawAfterRefresh,
                                   .cancel = RestoreMesh,
                                   .destroy = ReleaseMesh};

DialogItemTemplate kMeshItems[] = {
    {"STATIC", kIdMeshSizeLabel, "Cells per side:", 0, 2, 60, 9, SS_LEFT},
    {kSliderClass, kIdMeshGridSize, "", 62, 1, 114, 12, WS_TABSTOP},
    {"STATIC", kIdMeshGridText, "", 0, 20, 120, 9, SS_LEFT},
    {"BUTTON", kIdReset, "Reset", 136, 18, 40, 13, BS_PUSHBUTTON | WS_TABSTOP},
    {"STATIC", kIdMeshPointText, "", 0, 36, 176, 9, SS_LEFT},
    {"STATIC", -1,
     "Drag the inner points of the grid on the left preview. A new size (always square) or "
     "Reset makes the grid even again.",
     0, 52, 176, 28, SS_LEFT},
};

}  // namespace

INT_PTR MeshWarpDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FilterDialogMessage(dialog, message, wParam, lParam, kMeshHooks);
}

void RegisterMeshWarpDialog() {
    if (FindFilterDialog(kMeshWarpFilterId) != nullptr) return;
    RegisterDialog(kMeshWarpFilterId, kMeshWarpTemplateId, MeshWarpDialog,
                   MakeFilterTemplate(kMeshWarpTemplateId, "Mesh warp", kMeshItems,
                                      static_cast<int32_t>(std::size(kMeshItems)), 176, 80));
}

}  // namespace tessera
