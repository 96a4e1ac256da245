// Drawing of the curve graph control: its cached background with the grid, the curves of
// the channel choice, the point markers and the segments inverted while a point is dragged.
#pragma once

#include <cstdint>

#include "editors/curves/curve_graph.h"
#include "platform/ui/ui_types.h"

namespace tessera {

// The background bitmap of the control's client size: the cached one when it has that
// size, else a new one drawn and kept in *cached (the old one is deleted).
plat::HBITMAP MakeGraphBackground(plat::HWND control, plat::HBITMAP* cached);
void BlitGraphBackground(plat::HWND control, plat::HDC dc, plat::HBITMAP bitmap);
void DrawCurves(plat::HWND control, plat::HDC dc, const MapEditorState& state,
                int32_t orientationRequest);
// Markers are drawn by inversion: drawing them twice leaves the graph as it was.
void DrawPointMarkers(plat::HWND control, plat::HDC dc, MapEditorState* state,
                      int32_t orientationRequest);
void ErasePointMarkers(plat::HWND control, plat::HDC dc, MapEditorState* state,
                       int32_t orientationRequest);
// Inverts the segments joining the dragged point to its neighbours (points tool).
void DrawAdjacentSegments(plat::HWND control, const MapEditorState& state,
                          int32_t orientationRequest);
// Inverts the segment between the two end points (line tool).
void DrawEndSegment(plat::HWND control, const MapEditorState& state, int32_t orientationRequest);

// The tools of an editor, by the role their name text plays.
enum class CurveTool { kPoints, kFreehand, kLine, kGamma };

// The body of the graph's WM_PAINT (the control's own painting has already been done):
// background, the tool's points, the curves and the markers.
void PaintCurveGraph(plat::HWND control, MapEditorState* state, CurveTool tool,
                     int32_t orientationRequest, plat::HBITMAP* background);

}  // namespace tessera
