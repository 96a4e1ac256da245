/*
 * Paints the curve graph straight onto the control and inverts markers and dragged segments over
 * it. PaintCurveGraph is the full repaint: it refreshes the curve set, copies the background
 * bitmap, lets the tool place its points, then draws one curve and puts the markers on top. The
 * markers and segments use R2_NOT, so repeating the same drawing takes it away again, provided the
 * points, the orientation and the control's size have not changed in between. Curves and segments
 * are mapped in the graph rectangle inset by 2, markers in the graph rectangle itself.
 */
#include "editors/curves/curve_graph_paint.h"

#include <initializer_list>

#include "platform/gfx/gdi.h"
#include "platform/ui/window.h"

namespace tessera {

using namespace plat;

namespace {

RECT ClientOf(HWND control) {
    RECT r;
    GetClientRect(control, &r);
    return r;
}

void Line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// FillRect leaves out the right and bottom edges, so left l with right l + 1 fills a column
// exactly one pixel wide.
void FillLine(HDC dc, HBRUSH brush, int left, int top, int right, int bottom) {
    const RECT r{left, top, right, bottom};
    FillRect(dc, &r, brush);
}

void DrawBackground(HDC dc, const RECT& client) {
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    HBRUSH grey = CreateSolidBrush(0x808080);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    const int l = client.left;
    const int t = client.top;
    const int r = client.right;
    const int b = client.bottom;
    // A sunken two-pixel frame: grey then black at the top and left, white then grey at
    // the right and bottom.
    FillLine(dc, grey, l, t, r, t + 1);
    FillLine(dc, grey, l, t, l + 1, b);
    FillLine(dc, black, l + 1, t + 1, r - 1, t + 2);
    FillLine(dc, black, l + 1, t + 1, l + 2, b - 1);
    // The last fills take the shared corner pixels: the top right and bottom left corners become
    // white on the outer ring and grey on the inner one. Changing the order changes those corners.
    FillLine(dc, white, l, b - 1, r, b);
    FillLine(dc, white, r - 1, t, r, b);
    FillLine(dc, grey, l + 1, b - 2, r - 1, b - 1);
    FillLine(dc, grey, r - 2, t + 1, r - 1, b - 1);
    // The grid at levels 0, 63, 127, 191 and 255 in both directions.
    const RECT grid = InsetRect(client, 8);
    HPEN pen = CreatePen(PS_SOLID, 1, 0x808080);
    HGDIOBJ old = SelectObject(dc, pen);
    // LineTo does not draw its end pixel, so the ends are moved one pixel on, up for the vertical
    // lines and right for the horizontal ones.
    for (int level : {0, 63, 127, 191, 255}) {
        const POINT a = TableToGraph(grid, level, 0);
        const POINT c = TableToGraph(grid, level, 255);
        Line(dc, a.x, a.y, c.x, c.y - 1);
        const POINT d = TableToGraph(grid, 0, level);
        const POINT e = TableToGraph(grid, 255, level);
        Line(dc, d.x, d.y, e.x + 1, e.y);
    }
    // The pen must be out of the context before it is deleted. Only the pen and the grey brush
    // were created here; the stock brushes are not deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
    DeleteObject(grey);
}

// The segment from point a to point b drawn by inversion in the drawing rectangle.
void InvertSegment(HDC dc, const RECT& drawing, const ControlPoint& a, const ControlPoint& b,
                   bool transposed) {
    const POINT p = CurvePointToGraph(drawing, a.x, a.y, transposed);
    const POINT q = CurvePointToGraph(drawing, b.x, b.y, transposed);
    // The pixel at q is left out by LineTo. Two segments that meet in a point therefore invert the
    // shared pixel once, not twice, which would make it vanish.
    Line(dc, p.x, p.y, q.x, q.y);
}

// Takes a plain function pointer, so the lambdas passed in cannot capture and get everything
// through their parameters. R2_NOT inverts what is on the screen and ignores the pen's colour; the
// white pen only supplies a solid one-pixel line.
void WithInvertingPen(HWND control, void (*draw)(HDC, const MapEditorState&, const RECT&, bool),
                      const MapEditorState& state, int32_t request) {
    HDC dc = GetDC(control);
    if (dc == nullptr) return;
    const int oldRop = SetROP2(dc, R2_NOT);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
    draw(dc, state, InsetRect(DeflateGraphRect(ClientOf(control)), 2),
         IsTransposed(state, request));
    SelectObject(dc, oldPen);
    SetROP2(dc, oldRop);
    ReleaseDC(control, dc);
}

// Inverts the markers of all points once, so each call switches them between shown and hidden. The
// hollow brush leaves the inside untouched, which keeps the curve visible through a marker.
void MarkerShapes(HWND control, HDC dc, const MapEditorState& state, int32_t request) {
    const RECT graph = DeflateGraphRect(ClientOf(control));
    const bool transposed = IsTransposed(state, request);
    const int oldRop = SetROP2(dc, R2_NOT);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    for (int32_t k = 0; k < state.pointCount; ++k) {
        const ControlPoint& p = state.points[k];
        const POINT at =
            AdjustMarkerPosition(graph, CurvePointToGraph(graph, p.x, p.y, transposed));
        if (p.kind == 1) {
            Ellipse(dc, at.x - 4, at.y - 4, at.x + 4, at.y + 4);
        } else {
            Rectangle(dc, at.x - 4, at.y - 4, at.x + 4, at.y + 4);
        }
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SetROP2(dc, oldRop);
}

// Runs draw with the control's own context when none is given.
template <typename Draw>
void OnControlDc(HWND control, HDC dc, Draw draw) {
    // A context passed in stays the caller's and is not released here; only one fetched below is.
    // When none can be fetched, draw does not run at all.
    if (dc != nullptr) {
        draw(dc);
        return;
    }
    HDC own = GetDC(control);
    if (own == nullptr) return;
    draw(own);
    ReleaseDC(control, own);
}

}  // namespace

// Given a cache slot, the bitmap belongs to that slot and is reused until the client size changes,
// so the caller must not delete the returned handle. An empty client area or a failed allocation
// gives null, which BlitGraphBackground skips.
HBITMAP MakeGraphBackground(HWND control, HBITMAP* cached) {
    const RECT client = ClientOf(control);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (cached != nullptr && *cached != nullptr) {
        BITMAP info{};
        if (GetObject(*cached, sizeof info, &info) != 0 && info.bmWidth == width &&
            info.bmHeight == height) {
            return *cached;
        }
        DeleteObject(*cached);
        *cached = nullptr;
    }
    if (width <= 0 || height <= 0) return nullptr;
    HDC screen = GetDC(control);
    // Made compatible with the control's context, not the memory one: a new memory context holds a
    // monochrome bitmap, and a bitmap made from it would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(control, screen);
    if (bitmap == nullptr || memory == nullptr) {
        if (bitmap != nullptr) DeleteObject(bitmap);
        if (memory != nullptr) DeleteDC(memory);
        return nullptr;
    }
    HGDIOBJ old = SelectObject(memory, bitmap);
    DrawBackground(memory, client);
    // A bitmap can be selected into only one context at a time, so it is released here for the
    // later blits.
    SelectObject(memory, old);
    DeleteDC(memory);
    if (cached != nullptr) *cached = bitmap;
    return bitmap;
}

void BlitGraphBackground(HWND control, HDC dc, HBITMAP bitmap) {
    if (bitmap == nullptr) return;
    const RECT client = ClientOf(control);
    HDC memory = CreateCompatibleDC(dc);
    if (memory == nullptr) return;
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(dc, 0, 0, client.right - client.left, client.bottom - client.top, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

void DrawCurves(HWND control, HDC dc, const MapEditorState& state, int32_t request) {
    const CurveSet& set = state.curveSet;
    if ((set.flags & 2) == 0) return;
    const RECT drawing = InsetRect(DeflateGraphRect(ClientOf(control)), 2);
    const bool transposed = IsTransposed(state, request);
    int curve = 0;
    // Choices 0, 3, 4, 8 and 9 use table 0. Choice 6, for example, uses table 2 and choice 7 table
    // 3.
    switch (state.channelChoice) {
        case 1:
        case 5:
            curve = 1;
            break;
        case 2:
        case 6:
            curve = 2;
            break;
        case 7:
            curve = 3;
            break;
        default:
            curve = 0;
            break;
    }
    // With a single curve the index goes back to 0 whatever the choice, so that choice 6 with
    // curveCount 1 does not read table 2.
    const bool oneChannel = set.curveCount <= 1 || ChannelSetOf(state.channelChoice) == 3;
    if (oneChannel) curve = 0;
    const int32_t* table = set.tables[curve];
    if (table == nullptr) return;
    int width = set.penWidth[curve];
    COLORREF colour = set.penColor[curve];
    // The frame colour flag wins over the rest. Otherwise a single curve is black in its own pen
    // width, the all-channel choices get a thin, nearly black pen, and a single channel of a set
    // keeps its own colour and width.
    if ((set.flags & 8) != 0) {
        width = 1;
        colour = GetSysColor(COLOR_WINDOWFRAME);
    } else if (oneChannel) {
        colour = 0;
    } else if (state.channelChoice == 3 || state.channelChoice == 8) {
        width = 1;
        colour = 0x000007;
    }
    // If no pen can be created the stock black pen stands in; it is not deleted afterwards, hence
    // the null test at the end.
    HPEN pen = CreatePen(PS_SOLID, width, colour);
    HGDIOBJ old =
        SelectObject(dc, pen != nullptr ? static_cast<HGDIOBJ>(pen) : GetStockObject(BLACK_PEN));
    POINT points[256];
    for (int32_t i = 0; i < 256; ++i)
        points[i] = CurvePointToGraph(drawing, i, table[i], transposed);
    MoveToEx(dc, points[0].x, points[0].y, nullptr);
    Polyline(dc, points, 256);
    SelectObject(dc, old);
    if (pen != nullptr) DeleteObject(pen);
}

void DrawPointMarkers(HWND control, HDC dc, MapEditorState* state, int32_t request) {
    OnControlDc(control, dc, [&](HDC target) {
        if (state->markersShown != 0) MarkerShapes(control, target, *state, request);
        MarkerShapes(control, target, *state, request);
        state->markersShown = 1;
    });
}

// Call this before the points, their count or the orientation change, since only the same shapes
// cancel the earlier ones. With markersShown at 0 it must do nothing, as an inversion would then
// draw markers. The flag stays set when no context can be had.
void ErasePointMarkers(HWND control, HDC dc, MapEditorState* state, int32_t request) {
    if (state->markersShown == 0) return;
    OnControlDc(control, dc, [&](HDC target) {
        MarkerShapes(control, target, *state, request);
        state->markersShown = 0;
    });
}

// To move the segments with a dragged point, call once before the point changes and once after.
// With 5 points, selected point 2 inverts 1-2 and 2-3, while point 0 has only 0-1 and point 4 only
// 3-4.
void DrawAdjacentSegments(HWND control, const MapEditorState& state, int32_t request) {
    WithInvertingPen(
        control,
        [](HDC dc, const MapEditorState& s, const RECT& drawing, bool transposed) {
            const int32_t k = s.selectedPoint;
            if (k < 0 || k >= s.pointCount) return;
            if (k > 0) InvertSegment(dc, drawing, s.points[k - 1], s.points[k], transposed);
            if (k < s.lastPointIndex && k + 1 < s.pointCount) {
                InvertSegment(dc, drawing, s.points[k], s.points[k + 1], transposed);
            }
        },
        state, request);
}

// Works in the same pairs of calls as DrawAdjacentSegments, on points 0 and 1; with fewer than two
// points nothing is drawn.
void DrawEndSegment(HWND control, const MapEditorState& state, int32_t request) {
    WithInvertingPen(
        control,
        [](HDC dc, const MapEditorState& s, const RECT& drawing, bool transposed) {
            if (s.pointCount >= 2) InvertSegment(dc, drawing, s.points[0], s.points[1], transposed);
        },
        state, request);
}

void PaintCurveGraph(HWND control, MapEditorState* state, CurveTool tool, int32_t request,
                     HBITMAP* background) {
    // The background copy covers any old markers. With the flag still set, DrawPointMarkers would
    // invert the shapes twice and they would not show.
    state->markersShown = 0;
    HDC dc = GetDC(control);
    if (dc == nullptr) return;
    SetupCurveSet(state);
    BlitGraphBackground(control, dc, MakeGraphBackground(control, background));
    if (tool == CurveTool::kPoints) {
        PlacePointsOnCurve(state);
    } else if (tool == CurveTool::kLine) {
        FindEndPoints(state);
    } else {
        // The other tools have no points, so the count is cleared to keep marker and segment
        // drawing from using those of an earlier tool.
        state->pointCount = 0;
    }
    // The curve comes before the markers, because they invert what lies under them. A curve drawn
    // over them would leave traces when they are erased.
    DrawCurves(control, dc, *state, request);
    if (tool == CurveTool::kPoints || tool == CurveTool::kLine)
        DrawPointMarkers(control, dc, state, request);
    ReleaseDC(control, dc);
}

}  // namespace tessera
