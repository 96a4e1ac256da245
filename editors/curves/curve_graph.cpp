// The editor state's channel sets, the graph mappings and the three mouse tools.
#include "editors/curves/curve_graph.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tessera {
namespace {

int32_t Limit(int32_t v) {
    return std::clamp(v, 0, 255);
}

// The curve tables of the current choice's set beyond table 0 that the all-channel
// choices keep equal to it.
int32_t CopiedTableCount(int32_t choice) {
    if (choice == 3) return 2;
    if (choice == 8) return 3;
    return 0;
}

}  // namespace

bool IsTransposed(const MapEditorState& state, int32_t orientationRequest) {
    return orientationRequest == 1 && state.modeValue == 0;
}

// Set 1 is the three-channel choices, set 2 the four-channel ones and set 3 the single channel.
// Loading and storing treat the 0 of an unknown choice like set 3.
int32_t ChannelSetOf(int32_t choice) {
    if (choice >= 0 && choice <= 3) return 1;
    if (choice >= 4 && choice <= 8) return 2;
    if (choice == 9) return 3;
    return 0;
}

// The pointer leads into the state's own curve tables, so it must be set again when the channel
// choice changes, and a bytewise copy of the state would still point into the original. The
// all-channel choices edit table 0.
void SelectCurrentTable(MapEditorState* state) {
    int32_t table = 0;
    switch (state->channelChoice) {
        case 1:
        case 5:
            table = 1;
            break;
        case 2:
        case 6:
            table = 2;
            break;
        case 7:
            table = 3;
            break;
        default:
            table = 0;
            break;
    }
    state->currentTable = state->curveTables[table];
}

// Overwrites edits made since the last copy. Only the contents change, so currentTable stays
// valid.
void CopyBaseTables(MapEditorState* state) {
    const int32_t count = ChannelSetOf(state->channelChoice) == 1 ? 3 : 4;
    for (int32_t t = 0; t < count; ++t) {
        std::memcpy(state->curveTables[t], state->baseTables[t], sizeof state->curveTables[t]);
    }
}

// Colours 4 to 6 are the complements of 0 to 2, as 0xFFFF00 is to 0x0000FF. Channels 3 and 7 get
// 0.
uint32_t ChannelPenColor(int32_t channel) {
    switch (channel) {
        case 0:
            return 0x0000FF;
        case 1:
            return 0x00FF00;
        case 2:
            return 0xFF0000;
        case 4:
            return 0xFFFF00;
        case 5:
            return 0xFF00FF;
        case 6:
            return 0x00FFFF;
        default:
            return 0;
    }
}

// The set holds pointers to the curve tables, not copies, so later edits show through it; a
// changed channel choice needs a new call.
void SetupCurveSet(MapEditorState* state) {
    CurveSet& set = state->curveSet;
    std::memset(&set, 0, sizeof set);
    set.flags = 3;
    set.curveCount = state->channelCount;
    set.entries = 256;
    if (state->channelCount <= 1 || ChannelSetOf(state->channelChoice) == 3) {
        set.penWidth[0] = 1;
        set.penColor[0] = 0;
        set.tables[0] =
            state->currentTable != nullptr ? state->currentTable : state->curveTables[0];
        return;
    }
    const bool fourChannels = ChannelSetOf(state->channelChoice) == 2;
    // Slot 3 is filled even when curveCount is 3.
    for (int32_t k = 0; k < 4; ++k) {
        set.penColor[k] = ChannelPenColor(fourChannels ? k + 4 : k);
        set.tables[k] = state->curveTables[k];
    }
}

void CopyAllChannelEntries(MapEditorState* state, int32_t first, int32_t last) {
    const int32_t copies = CopiedTableCount(state->channelChoice);
    // Limits keep the loop inside the tables; a first above last copies nothing.
    first = std::clamp(first, 0, 255);
    last = std::clamp(last, 0, 255);
    for (int32_t t = 1; t <= copies; ++t) {
        for (int32_t i = first; i <= last; ++i) state->curveTables[t][i] = state->curveTables[0][i];
    }
}

// Level 0 lies at the bottom because graph y grows downward. The level is limited here but x is
// not, so the caller must keep x in 0..255.
plat::POINT TableToGraph(const plat::RECT& rect, int32_t x, int32_t y) {
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    plat::POINT p;
    p.x = width == 1 ? rect.left : rect.left + x * width / 255;
    p.y = rect.bottom - Limit(y) * height / 255;
    return p;
}

// Positions outside the graph are brought to its edge, so the result can index a table directly.
// Both directions cut fractions, so a round trip may lose a step: in a graph 100 wide, index 100
// goes to 39 and comes back as 99.
plat::POINT GraphToTable(const plat::RECT& rect, int32_t gx, int32_t gy) {
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    plat::POINT p;
    p.x = width <= 1 ? 0 : Limit((gx - rect.left) * 255 / width);
    p.y = height <= 1 ? 0 : Limit((rect.bottom - gy) * 255 / height);
    return p;
}

plat::POINT CurvePointToGraph(const plat::RECT& rect, int32_t index, int32_t level,
                              bool transposed) {
    return transposed ? TableToGraph(rect, level, index) : TableToGraph(rect, index, level);
}

plat::POINT GraphToCurvePoint(const plat::RECT& rect, int32_t gx, int32_t gy, bool transposed) {
    const plat::POINT t = GraphToTable(rect, gx, gy);
    if (!transposed) return t;
    plat::POINT swapped;
    swapped.x = t.y;
    swapped.y = t.x;
    return swapped;
}

plat::RECT InsetRect(const plat::RECT& rect, int32_t by) {
    plat::RECT r = rect;
    r.left += by;
    r.top += by;
    r.right -= by;
    r.bottom -= by;
    return r;
}

plat::RECT DeflateGraphRect(const plat::RECT& client) {
    return InsetRect(client, 5);
}

void PlacePointsOnCurve(MapEditorState* state) {
    const int32_t* table =
        state->currentTable != nullptr ? state->currentTable : state->curveTables[0];
    state->pointCount = 5;
    for (int32_t k = 0; k < 5; ++k) {
        // Gives the indices 0, 64, 127, 191 and 255, so both ends of the table have a point.
        const int32_t index = (1 + 255 * k) / 4;
        state->points[k] = ControlPoint{1, index, Limit(table[index])};
    }
}

// Each level comes from the parabola through three neighbouring points (Lagrange's formula), so
// moving one point bends just the nearby part of the curve.
void InterpolatePoints(MapEditorState* state) {
    const int32_t n = state->pointCount;
    int32_t* table = state->currentTable;
    if (table == nullptr || n < 3) return;
    const ControlPoint* p = state->points;
    for (int32_t i = 0; i < 256; ++i) {
        // Picks the segment as if the points were evenly spaced, then starts one point earlier.
        // With five points, i = 130 gives h = 2 and uses points 1 to 3; i = 255 gives h = 4 and is
        // held back to points 2 to 4.
        const int32_t h = i * (n - 1) / 255;
        int32_t l = h < 2 ? 0 : h - 1;
        l = std::min(l, n - 3);
        double level = 0;
        for (int32_t j = l; j < l + 3; ++j) {
            double numerator = 1;
            double denominator = 1;
            for (int32_t m = l; m < l + 3; ++m) {
                if (m == j) continue;
                numerator *= i - p[m].x;
                denominator *= p[j].x - p[m].x;
            }
            // Two points at the same index would divide by zero; their terms are left out.
            if (denominator == 0) continue;
            level += numerator / denominator * p[j].y;
        }
        // The sum of three exact terms may fall a hair below a whole level; truncating it
        // then would turn an unchanged curve one level down.
        table[i] = Limit(static_cast<int32_t>(level + 1e-7));
    }
}

int32_t HitTestPoint(int32_t mx, int32_t my, const MapEditorState& state, const plat::RECT& graph,
                     bool transposed) {
    // Where markers overlap, the lowest index wins.
    for (int32_t k = 0; k < state.pointCount; ++k) {
        const plat::POINT at =
            CurvePointToGraph(graph, state.points[k].x, state.points[k].y, transposed);
        if (std::abs(at.x - mx) <= 4 && std::abs(at.y - my) <= 4) return k;
    }
    return -1;
}

void FindEndPoints(MapEditorState* state) {
    const int32_t* table =
        state->currentTable != nullptr ? state->currentTable : state->curveTables[0];
    const int32_t a = Limit(table[0]);
    int32_t first = 0;
    // A flat start at 0 or 255 is taken as the curve running along an edge, so the point goes to
    // the end of the run: zeros up to index 40 give point (40, 0). A table flat throughout keeps
    // its point at index 0.
    if (a == 0 || a == 255) {
        int32_t run = 0;
        while (run + 1 < 256 && table[run + 1] == a) ++run;
        first = run == 255 ? 0 : run;
    }
    const int32_t b = Limit(table[255]);
    int32_t last = 255;
    if (b == 0 || b == 255) {
        int32_t run = 255;
        while (run - 1 >= 0 && table[run - 1] == b) --run;
        last = run == 0 ? 255 : run;
    }
    state->points[0] = ControlPoint{1, first, a};
    state->points[1] = ControlPoint{1, last, b};
    state->pointCount = 2;
}

void BuildLinearTable(MapEditorState* state) {
    int32_t* table = state->currentTable;
    if (table == nullptr) return;
    ControlPoint lo = state->points[0];
    ControlPoint hi = state->points[1];
    // Only the local copies are swapped, so selectedPoint still means the same point after the two
    // cross.
    if (hi.x < lo.x) std::swap(lo, hi);
    const int32_t d = hi.x - lo.x == 0 ? 1 : hi.x - lo.x;
    for (int32_t i = 0; i < 256; ++i) {
        if (i <= lo.x) {
            table[i] = lo.y;
        } else if (i >= hi.x) {
            table[i] = hi.y;
        } else {
            // From (40, 0) to (200, 255), index 120 gets 80 * 255 / 160 = 127.
            table[i] = (i - lo.x) * (hi.y - lo.y) / d + lo.y;
        }
    }
}

void MoveEndPoint(MapEditorState* state, const plat::RECT& graph, int32_t mx, int32_t my,
                  bool transposed) {
    const int32_t s = state->selectedPoint;
    if (s != 0 && s != 1) return;
    const plat::POINT t = GraphToCurvePoint(InsetRect(graph, 2), mx, my, transposed);
    ControlPoint& p = state->points[s];
    p.x = t.x;
    p.y = t.y;
    // Each end point is pushed to the nearer of two edges: point 1 to the top or right, point 0 to
    // the bottom or left. So (200, 230) becomes (200, 255) and (230, 200) becomes (255, 200). The
    // table is left alone until BuildLinearTable runs.
    if (s == 1) {
        if (p.x < p.y) {
            p.y = 255;
        } else {
            p.x = 255;
        }
    } else if (p.y < p.x) {
        p.y = 0;
    } else {
        p.x = 0;
    }
}

FreehandStroke FreehandMove(MapEditorState* state, const plat::RECT& client, int32_t mx, int32_t my,
                            bool transposed) {
    plat::RECT r = InsetRect(client, 5);
    // One pixel less makes the last pixel inside the inset reach index 255 at the right and level
    // 0 at the bottom.
    r.right -= 1;
    r.bottom -= 1;
    int32_t* table = state->currentTable;
    const plat::POINT now = GraphToCurvePoint(r, mx, my, transposed);
    FreehandStroke stroke{now.x, now.x};
    if (table == nullptr) return stroke;
    // Must come before the fill below, which reads the levels at both ends from the table.
    table[now.x] = now.y;
    const int32_t previous = transposed ? state->lastY : state->lastX;
    if (previous != kNoPosition) {
        const plat::POINT before = GraphToCurvePoint(r, state->lastX, state->lastY, transposed);
        const int32_t e = std::min(before.x, now.x);
        const int32_t f = std::max(before.x, now.x);
        for (int32_t i = e + 1; i < f; ++i) {
            // A fast mouse skips indices, so the gap is filled with a straight line: level 20 at
            // 10 and 40 at 14 give 30 at 12.
            table[i] = ((i - e) * table[f] + (f - i) * table[e]) / (f - e);
        }
        stroke.first = e;
        stroke.last = f;
    }
    if (state->currentTable == state->curveTables[0])
        CopyAllChannelEntries(state, stroke.first, stroke.last);
    // Kept in mouse coordinates and converted again on the next move. A new stroke needs
    // kNoPosition here first, or it is joined to the old one.
    state->lastX = mx;
    state->lastY = my;
    return stroke;
}

plat::POINT AdjustMarkerPosition(const plat::RECT& graph, plat::POINT at) {
    // The curves are drawn two pixels further in than the points are placed; this brings a
    // marker onto its curve within a pixel over the whole graph.
    constexpr int32_t kMarkerShrink = 6;
    // In a graph 300 wide, offsets 0, 153 and 300 become 3, 153 and 297: the middle stays and the
    // ends move inward.
    const int32_t w = graph.right - graph.left;
    const int32_t h = graph.bottom - graph.top;
    plat::POINT p;
    p.x = graph.left +
          (w + kMarkerShrink == 0 ? 0 : (at.x - graph.left) * w / (w + kMarkerShrink)) + 3;
    p.y =
        graph.top + (h + kMarkerShrink == 0 ? 0 : (at.y - graph.top) * h / (h + kMarkerShrink)) + 3;
    return p;
}

}  // namespace tessera
