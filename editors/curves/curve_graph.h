// The curve graph of the two curve editors: the editor state they share, the mapping
// between table coordinates and the graph control, and the mouse tools (points, freehand,
// line) that edit the current curve.
//
// A curve is a table of 256 levels. Its index runs along x and its level along y, except
// in the displacement editor when its orientation (modeValue) is 0: then the curve is
// transposed, index along y and level along x. Control points are kept in table
// coordinates (x the index, y the level) whatever the orientation.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

namespace tessera {

struct ControlPoint {
    int32_t kind;  // 1 round marker, other values square
    int32_t x;     // index 0..255
    int32_t y;     // level 0..255
};

struct CurveSet {
    int32_t flags;  // 3 when set up: 2 draw the curves, 8 every curve in the frame colour
    int32_t curveCount;
    int32_t entries;
    int32_t penWidth[4];   // 0 = one pixel
    uint32_t penColor[4];  // 0x00BBGGRR
    const int32_t* tables[4];
};

struct MapEditorState {
    plat::HWND dialog;
    plat::HWND graphWindow;
    int32_t lastX;  // previous mouse position of the freehand tool; kNoPosition = none
    int32_t lastY;
    int16_t toolId;  // the string-table id of the tool's name
    int32_t markersShown;
    int32_t selectedPoint;  // -1 none
    int32_t modeValue;      // curves: gamma 10..1000; displacement: orientation 0 or 1
    int32_t lastPointIndex;
    int32_t channelCount;
    int32_t channelChoice;  // 0..9
    int32_t presetIndex;
    int32_t entryCount;
    int32_t baseTables[4][256];
    int32_t curveTables[4][256];
    int32_t* currentTable;
    int32_t pointCount;
    ControlPoint points[256];
    CurveSet curveSet;
    // Whether a freehand or end-point drag is going on (between button down and up).
    int32_t dragActive;
};

inline constexpr int32_t kNoPosition = -14000;

// Which curves a mouse routine works on: 0 the index along x (curves editor), 1 the
// orientation taken from modeValue (displacement editor).
bool IsTransposed(const MapEditorState& state, int32_t orientationRequest);

// --- Channel choices ---------------------------------------------------------------------
// 1 (choices 0..3), 2 (4..8), 3 (9), 0 otherwise.
int32_t ChannelSetOf(int32_t choice);
void SelectCurrentTable(MapEditorState* state);
void CopyBaseTables(MapEditorState* state);
uint32_t ChannelPenColor(int32_t channel);
void SetupCurveSet(MapEditorState* state);
// For the all-channel choices (3 and 8), table 0 copied into the set's other tables over
// entries first..last.
void CopyAllChannelEntries(MapEditorState* state, int32_t first, int32_t last);

// --- Mappings (integer, truncating toward zero) -----------------------------------------
plat::POINT TableToGraph(const plat::RECT& rect, int32_t x, int32_t y);
// Degenerate extents (1 pixel or less) give 0 on their axis.
plat::POINT GraphToTable(const plat::RECT& rect, int32_t gx, int32_t gy);
// A table point (index, level) in the graph, transposed when asked.
plat::POINT CurvePointToGraph(const plat::RECT& rect, int32_t index, int32_t level,
                              bool transposed);
// A graph position as (index, level), transposed when asked.
plat::POINT GraphToCurvePoint(const plat::RECT& rect, int32_t gx, int32_t gy, bool transposed);

plat::RECT InsetRect(const plat::RECT& rect, int32_t by);
// The graph rectangle: the client rectangle inset by 5.
plat::RECT DeflateGraphRect(const plat::RECT& client);

// --- Points tool -------------------------------------------------------------------------
void PlacePointsOnCurve(MapEditorState* state);
// Rewrites the current table as the smooth curve through the points.
void InterpolatePoints(MapEditorState* state);
// Index of the first point within 4 pixels of the mouse in the graph rectangle, or -1.
int32_t HitTestPoint(int32_t mx, int32_t my, const MapEditorState& state, const plat::RECT& graph,
                     bool transposed);

// --- Line tool ---------------------------------------------------------------------------
void FindEndPoints(MapEditorState* state);
void BuildLinearTable(MapEditorState* state);
// Moves the selected end point to the mouse, pushed onto the graph's edges; the graph
// rectangle is inset by 2 for the mapping.
void MoveEndPoint(MapEditorState* state, const plat::RECT& graph, int32_t mx, int32_t my,
                  bool transposed);

// --- Freehand tool -----------------------------------------------------------------------
// One mouse move of an active freehand drag over a client rectangle: writes the entry under
// the mouse and the line from the previous one. The index range written, for repainting.
struct FreehandStroke {
    int32_t first;
    int32_t last;
};
FreehandStroke FreehandMove(MapEditorState* state, const plat::RECT& client, int32_t mx, int32_t my,
                            bool transposed);

// --- Markers -----------------------------------------------------------------------------
// Where a point's marker is drawn (the marker rectangle is this centre +/- 4).
plat::POINT AdjustMarkerPosition(const plat::RECT& graph, plat::POINT at);

}  // namespace tessera
