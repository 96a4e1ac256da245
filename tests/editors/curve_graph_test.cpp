// The curve graph's mappings and tools on exact tables: points, line and freehand, in both
// orientations, and the degenerate graph sizes.
#include "editors/curves/curve_graph.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/memory.h"

namespace tessera {
namespace {

using plat::POINT;
using plat::RECT;

// A client rectangle whose freehand rectangle (inset 5, right and bottom one further in) is
// 255 pixels wide and high: mouse x = 5 + index, y = 260 - level.
constexpr RECT kClient{0, 0, 266, 266};

struct CurveTools : ::testing::Test {
    void SetUp() override {
        // A failed ASSERT returns from SetUp before the writes below can go through a null
        // pointer; gtest then skips the test body but still calls TearDown.
        state = AllocRecord<MapEditorState>();
        ASSERT_NE(state, nullptr);
        state->channelCount = 3;
        state->channelChoice = 0;
        state->modeValue = 1;
        // The last index is 4, so PlacePointsOnCurve lays out five points, 0 to 4.
        state->lastPointIndex = 4;
        state->selectedPoint = -1;
        // Identity tables let a test recognise an entry that no tool has touched: it still equals
        // its own index.
        for (auto& table : state->curveTables) {
            for (int i = 0; i < 256; ++i) table[i] = i;
        }
        // This points currentTable into curveTables according to channelChoice, so it has to run
        // again after a change of choice, before a tool writes through it.
        SelectCurrentTable(state);
    }
    void TearDown() override { FreeMemory(state); }
    MapEditorState* state = nullptr;
};

TEST(CurveGraph, MappingsAreExactAndDegenerateExtentsGiveZero) {
    const RECT r{5, 5, 260, 260};
    // The rectangle is 255 pixels each way, one per step: x = 5 + 10 = 15, and y counts up from
    // the bottom, 260 - 20 = 240.
    const POINT g = TableToGraph(r, 10, 20);
    EXPECT_EQ(g.x, 15);
    EXPECT_EQ(g.y, 240);
    const POINT t = GraphToTable(r, 15, 240);
    EXPECT_EQ(t.x, 10);
    EXPECT_EQ(t.y, 20);
    EXPECT_EQ(TableToGraph(r, 0, 300).y, 5);  // levels limited to 0..255
    // A mouse outside the rectangle is limited to the nearest value: x is left of index 0, and y
    // is below the bottom edge, which is level 0.
    const POINT outside = GraphToTable(r, -50, 900);
    EXPECT_EQ(outside.x, 0);
    EXPECT_EQ(outside.y, 0);
    // A graph control too small for its insets: no division by zero, every value 0.
    for (RECT flat : {RECT{5, 5, 5, 5}, RECT{5, 5, 6, 6}, RECT{7, 7, 3, 3}}) {
        // The one-pixel rectangle counts as degenerate too: a mouse this far to its right gives 0,
        // not the limit of 255.
        const POINT z = GraphToTable(flat, 100, 100);
        EXPECT_EQ(z.x, 0);
        EXPECT_EQ(z.y, 0);
    }
    EXPECT_EQ(TableToGraph(RECT{5, 5, 6, 6}, 200, 0).x, 5);
    // Transposed: the index runs along y, the level along x.
    const POINT swapped = CurvePointToGraph(r, 10, 20, true);
    // Level 20 gives x = 5 + 20, and index 10 gives y = 260 - 10.
    EXPECT_EQ(swapped.x, 25);
    EXPECT_EQ(swapped.y, 250);
    const POINT back = GraphToCurvePoint(r, 25, 250, true);
    EXPECT_EQ(back.x, 10);
    EXPECT_EQ(back.y, 20);
}

TEST(CurveGraph, ChannelChoicesPickTheirSetsTablesAndPens) {
    // Choices 0 to 3 form set 1, 4 to 8 set 2 and 9 set 3; choice 10 is past the last one and
    // gives 0.
    const int sets[11] = {1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 0};
    for (int c = 0; c <= 10; ++c) EXPECT_EQ(ChannelSetOf(c), sets[c]) << c;
    auto* state = AllocRecord<MapEditorState>();
    // The last choice of each set (3, 8 and 9) starts on table 0, while the choices before it take
    // their tables in order.
    const int tables[10] = {0, 1, 2, 0, 0, 1, 2, 3, 0, 0};
    for (int c = 0; c < 10; ++c) {
        state->channelChoice = c;
        SelectCurrentTable(state);
        EXPECT_EQ(state->currentTable, state->curveTables[tables[c]]) << c;
    }
    FreeMemory(state);
    EXPECT_EQ(ChannelPenColor(0), 0x0000FFu);
    EXPECT_EQ(ChannelPenColor(6), 0x00FFFFu);
    EXPECT_EQ(ChannelPenColor(7), 0u);
}

TEST_F(CurveTools, DefaultPointsOnTheIdentityGiveTheIdentityBack) {
    PlacePointsOnCurve(state);
    ASSERT_EQ(state->pointCount, 5);
    const int indices[5] = {0, 64, 127, 191, 255};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(state->points[k].x, indices[k]);
        EXPECT_EQ(state->points[k].y, indices[k]);
    }
    // A parabola through three points of a straight line is that line, so the result must be
    // exact; a value slightly under a whole number would be cut to one less.
    InterpolatePoints(state);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(state->currentTable[i], i) << i;
}

TEST_F(CurveTools, ARaisedPointBendsTheCurveThroughEveryPoint) {
    PlacePointsOnCurve(state);
    // Only the middle point, at index 127, leaves the diagonal; its neighbours must still be met
    // exactly.
    state->points[2].y = 200;
    InterpolatePoints(state);
    const int32_t* t = state->currentTable;
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[64], 64);
    EXPECT_EQ(t[127], 200);
    EXPECT_EQ(t[191], 191);
    EXPECT_EQ(t[255], 255);
    // i = 100 lies in the window of points 0..2: 100 x -27 / (64 x -63) x 64 +
    // 100 x 36 / (127 x 63) x 200 = 132.85.
    EXPECT_EQ(t[100], 132);
    // A parabola can rise above or fall below the points it passes through, so the entries have to
    // be limited to the level range.
    for (int i = 0; i < 256; ++i) {
        EXPECT_GE(t[i], 0);
        EXPECT_LE(t[i], 255);
    }
    // The other channels stay as they were.
    EXPECT_EQ(state->curveTables[1][127], 127);
}

TEST_F(CurveTools, LineToolEndPointsFollowTheFlatRunsAtTheEnds) {
    int32_t* t = state->currentTable;
    // Level 0 runs from index 0 to 40, and the first end point belongs at the last index of that
    // run.
    for (int i = 0; i < 256; ++i) t[i] = i <= 40 ? 0 : i;
    FindEndPoints(state);
    ASSERT_EQ(state->pointCount, 2);
    EXPECT_EQ(state->points[0].x, 40);
    EXPECT_EQ(state->points[0].y, 0);
    EXPECT_EQ(state->points[1].x, 255);
    EXPECT_EQ(state->points[1].y, 255);
    BuildLinearTable(state);
    EXPECT_EQ(t[40], 0);
    // The line from (40, 0) to (255, 255) has risen 60 of its 215 steps here: 15300 / 215 = 71
    // after the division drops the rest.
    EXPECT_EQ(t[100], 60 * 255 / 215);
    EXPECT_EQ(t[255], 255);

    // One run at an edge level fills the whole table, yet the two end points must stay apart at 0
    // and 255.
    for (int i = 0; i < 256; ++i) t[i] = 255;
    FindEndPoints(state);
    EXPECT_EQ(state->points[0].x, 0);
    EXPECT_EQ(state->points[1].x, 255);

    // The closing run of zeros begins at index 200, which is where the second end point goes.
    for (int i = 0; i < 256; ++i) t[i] = i < 200 ? 128 : 0;
    FindEndPoints(state);
    EXPECT_EQ(state->points[0].x, 0);  // 128 is not an edge level
    EXPECT_EQ(state->points[1].x, 200);
    EXPECT_EQ(state->points[1].y, 0);
}

TEST_F(CurveTools, DraggedEndPointsArePushedOntoTheGraphsEdges) {
    const RECT graph = DeflateGraphRect(RECT{0, 0, 269, 269});  // inset 2 more: 7..262, 255 wide
    FindEndPoints(state);
    state->selectedPoint = 1;
    MoveEndPoint(state, graph, 7 + 100, 262 - 180, false);  // index 100 < level 180: top edge
    EXPECT_EQ(state->points[1].x, 100);
    EXPECT_EQ(state->points[1].y, 255);
    // Index 200 is greater than level 50, so the index is pushed to 255 and the level is kept, the
    // reverse of the move before.
    MoveEndPoint(state, graph, 7 + 200, 262 - 50, false);  // right edge
    EXPECT_EQ(state->points[1].x, 255);
    EXPECT_EQ(state->points[1].y, 50);
    state->selectedPoint = 0;
    MoveEndPoint(state, graph, 7 + 30, 262 - 10, false);  // level 10 < index 30: bottom edge
    EXPECT_EQ(state->points[0].x, 30);
    EXPECT_EQ(state->points[0].y, 0);
    BuildLinearTable(state);
    EXPECT_EQ(state->currentTable[30], 0);
    // The line now runs from (30, 0) to (255, 50), so index 142 gets 112 x 50 / 225 = 24.
    EXPECT_EQ(state->currentTable[142], (142 - 30) * 50 / 225);
    EXPECT_EQ(state->currentTable[255], 50);
}

TEST_F(CurveTools, AFreehandStrokeFillsTheEntriesBetweenTwoMoves) {
    // Without a previous position the first move sets just the entry under the mouse; the second
    // has a position to join up with.
    state->lastX = kNoPosition;
    state->lastY = kNoPosition;
    FreehandMove(state, kClient, 5 + 10, 260 - 50, false);
    const FreehandStroke stroke = FreehandMove(state, kClient, 5 + 20, 260 - 150, false);
    EXPECT_EQ(stroke.first, 10);
    EXPECT_EQ(stroke.last, 20);
    const int32_t* t = state->currentTable;
    EXPECT_EQ(t[9], 9);
    EXPECT_EQ(t[10], 50);
    EXPECT_EQ(t[15], 100);
    // Levels between the two moves are weighted by distance: one step of ten from 50 toward 150
    // gives 60.
    EXPECT_EQ(t[11], (1 * 150 + 9 * 50) / 10);
    EXPECT_EQ(t[20], 150);
    EXPECT_EQ(t[21], 21);
}

TEST_F(CurveTools, AllChannelChoicesCopyTheirStrokeIntoTheOtherTables) {
    state->channelChoice = 3;
    SelectCurrentTable(state);
    state->lastX = kNoPosition;
    state->lastY = kNoPosition;
    FreehandMove(state, kClient, 5 + 40, 260 - 0, false);
    FreehandMove(state, kClient, 5 + 44, 260 - 0, false);
    // The stroke was drawn in table 0, the current one for choice 3, and must reappear in tables 1
    // and 2.
    for (int t = 0; t < 3; ++t) {
        for (int i = 40; i <= 44; ++i) EXPECT_EQ(state->curveTables[t][i], 0) << t << " " << i;
    }
    EXPECT_EQ(state->curveTables[3][42], 42);  // not part of the three-channel set
}

TEST_F(CurveTools, TransposedToolsWorkAlongTheOtherAxis) {
    state->modeValue = 0;
    // With modeValue 0 the answer follows the second argument.
    ASSERT_TRUE(IsTransposed(*state, 1));
    EXPECT_FALSE(IsTransposed(*state, 0));
    state->lastX = kNoPosition;
    state->lastY = kNoPosition;
    // Transposed, the mouse's y gives the index and its x the level.
    FreehandMove(state, kClient, 5 + 77, 260 - 30, true);
    EXPECT_EQ(state->currentTable[30], 77);
    PlacePointsOnCurve(state);
    // This graph is 252 pixels wide, not 255, so the point's place is taken from the mapping
    // instead of being added up by hand.
    const RECT graph = DeflateGraphRect(kClient);
    const POINT at = CurvePointToGraph(graph, state->points[1].x, state->points[1].y, true);
    // Both offsets are 5 pixels from the point, yet (3, -4) hits and (5, 0) misses, so the reach
    // is not a circle. A miss gives -1.
    EXPECT_EQ(HitTestPoint(at.x + 3, at.y - 4, *state, graph, true), 1);
    EXPECT_EQ(HitTestPoint(at.x + 5, at.y, *state, graph, true), -1);
}

}  // namespace
}  // namespace tessera
