/*
 * Exercises the drawing state: its defaults, its setters and getters, and the mapping between
 * logical and device coordinates. A mapping is set as window and viewport extents, which are
 * classified per axis into a class and a ratio; points, lengths, rectangles and spans then go
 * through that result together with the two origins. Device results are rounded down, so a
 * reducing mapping loses detail and its tests expect different answers in the two directions. The
 * state owns the brush and fill it holds, and the leak check after each test shows whether
 * ownership was handed over correctly.
 */
#include "imaging/paint_state.h"

#include <gtest/gtest.h>

#include "imaging/mapping.h"
#include "imaging_test_util.h"

namespace tessera {
namespace {

using PaintStateTest = testing::LeakCheck;

// The output starts at -999, so a conversion that writes nothing cannot pass for a correct result.
PixelPoint ToDevice(const PaintState* s, int32_t x, int32_t y) {
    const PixelPoint in{x, y};
    PixelPoint out{-999, -999};
    LogicalToDevice(&out, s, &in);
    return out;
}

PixelPoint ToLogical(const PaintState* s, int32_t x, int32_t y) {
    const PixelPoint in{x, y};
    PixelPoint out{-999, -999};
    DeviceToLogical(&out, s, &in);
    return out;
}

bool Is(const PixelPoint& p, int32_t x, int32_t y) {
    return p.x == x && p.y == y;
}
// The order is left, top, right, bottom. In the device rectangles below, top is the larger y
// value, so {2, 7, 5, 3} is a normal rectangle and not an inverted one.
bool Is(const PixelRect& r, int32_t l, int32_t t, int32_t ri, int32_t b) {
    return r.left == l && r.top == t && r.right == ri && r.bottom == b;
}

TEST_F(PaintStateTest, Defaults) {
    PaintState* s = CreatePaintState();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->brush, nullptr);
    EXPECT_EQ(s->paintMask, nullptr);
    EXPECT_EQ(s->secondColor.kind, kColorKindBgr);
    EXPECT_EQ(s->secondColor.components[0], 200);
    EXPECT_EQ(s->secondColor.components[1], 0);
    EXPECT_EQ(s->penColor.kind, kColorKindBgr);
    EXPECT_EQ(s->penColor.components[0], 0);
    EXPECT_EQ(s->penColor.components[1], 255);
    EXPECT_EQ(s->penColor.components[2], 255);
    EXPECT_EQ(s->reductionMethod, 3);
    EXPECT_EQ(s->resizeMode, 1);
    EXPECT_EQ(s->opParam, 0);
    EXPECT_EQ(s->drawOperation, 1);
    EXPECT_EQ(s->antiAlias, 0);
    EXPECT_EQ(s->opacity, 255);
    // Even a state that fills nothing has a fill descriptor of its own, of kind kFillNone. That is
    // why a later test counts two allocations for one state.
    ASSERT_NE(s->fill, nullptr);
    EXPECT_EQ(s->fill->fillKind, kFillNone);
    EXPECT_EQ(s->fill->levels, 1);
    EXPECT_EQ(s->fill->stopCount, 1);
    EXPECT_EQ(s->fill->stops[0].kind, kColorKindBgr);
    EXPECT_EQ(s->fill->stops[0].components[1], 255);
    EXPECT_EQ(s->fill->stops[0].components[0], 0);
    EXPECT_EQ(s->fill->pattern, nullptr);
    EXPECT_EQ(s->fill->generator, nullptr);
    EXPECT_EQ(s->fill->fillRule, 0);
    EXPECT_TRUE(Is(s->currentPosition, 0, 0));
    EXPECT_TRUE(Is(s->windowExtent, 1, 1));
    EXPECT_TRUE(Is(s->viewportExtent, 1, 1));
    EXPECT_EQ(s->mappingClassX, kMapIdentity);
    EXPECT_EQ(s->mappingClassY, kMapIdentity);
    // Exact comparison of doubles is fine here, since 1.0 has an exact binary form.
    EXPECT_EQ(s->logicalPerDeviceX, 1.0);
    EXPECT_EQ(s->devicePerLogicalY, 1.0);
    EXPECT_EQ(s->progressEnabled, 0);
    // Identity: points and lengths are unchanged.
    EXPECT_TRUE(Is(ToDevice(s, 5, 7), 5, 7));
    EXPECT_TRUE(Is(ToLogical(s, 5, 7), 5, 7));
    EXPECT_EQ(ScaleLengthToDeviceX(s, 9), 9);
    EXPECT_EQ(ScaleLengthToDeviceY(s, 9), 9);
    EXPECT_EQ(ScaleLengthToLogicalX(s, 9), 9);
    EXPECT_EQ(ScaleLengthToLogicalY(s, 9), 9);
    EXPECT_EQ(DestroyPaintState(s), 1);
    // Destroying a null state reports 1, whereas DestroyRasterImage reports 0 for a null image.
    EXPECT_EQ(DestroyPaintState(nullptr), 1);
}

TEST_F(PaintStateTest, SettersReturnThePreviousValue) {
    PaintState* s = CreatePaintState();
    EXPECT_EQ(SetPaintOpacity(s, 40), 255);
    EXPECT_EQ(GetPaintOpacity(s), 40);
    EXPECT_EQ(SetDrawOperation(s, kDrawXor), 1);
    EXPECT_EQ(GetDrawOperation(s), kDrawXor);
    EXPECT_EQ(SetPaintOpParam(s, 12), 0);
    EXPECT_EQ(GetPaintOpParam(s), 12);
    EXPECT_EQ(SetResizeMode(s, 2), 1);
    EXPECT_EQ(GetResizeMode(s), 2);
    EXPECT_EQ(SetReductionMethod(s, 1), 3);
    // The second call reads back what the first one stored, so the setter's return value stands in
    // for a getter.
    EXPECT_EQ(SetReductionMethod(s, 2), 1);
    EXPECT_EQ(SetPaintAntiAlias(s, 1), 0);
    EXPECT_EQ(SetPaintProgress(s, 1, nullptr, nullptr), 0);
    EXPECT_EQ(s->progressEnabled, 1);

    const ColorValue grey = MakeGrayColor(90);
    ColorValue previous{};
    SetPenColor(&previous, s, &grey);
    EXPECT_EQ(previous.components[1], 255);
    ColorValue now{};
    GetPenColor(&now, s);
    EXPECT_EQ(now.kind, kColorKindGray);
    EXPECT_EQ(now.components[0], 90);
    // A caller that does not need the previous colour may pass null for it.
    SetSecondColor(nullptr, s, &grey);
    GetSecondColor(&now, s);
    EXPECT_EQ(now.kind, kColorKindGray);

    BrushDefinition* brush = AllocBrush();
    EXPECT_EQ(SetPaintBrush(s, brush), nullptr);
    EXPECT_EQ(GetPaintBrush(s), brush);  // owned now: freed with the state

    FillDescriptor* fill = CreateFillDescriptor(kFillSolid, 1, 1, &grey, nullptr, nullptr, nullptr,
                                                0, 0, 0, 0, nullptr, nullptr, 0);
    // The setter hands the old descriptor back and the caller becomes its owner. The new one now
    // belongs to the state and must not be freed separately.
    FillDescriptor* old = SetPaintFill(s, fill);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->fillKind, kFillNone);
    EXPECT_EQ(GetPaintFill(s), fill);
    FreeFillDescriptor(old);  // not freed by the setter

    const PixelPoint origin{3, 4};
    PixelPoint was{9, 9};
    SetWindowOrigin(&was, s, &origin);
    EXPECT_TRUE(Is(was, 0, 0));
    GetWindowOrigin(&was, s);
    EXPECT_TRUE(Is(was, 3, 4));
    SetViewportOrigin(nullptr, s, &origin);
    GetViewportOrigin(&was, s);
    EXPECT_TRUE(Is(was, 3, 4));
    // With a null new origin the call still reports the current one.
    SetWindowOrigin(&was, s, nullptr);
    EXPECT_TRUE(Is(was, 3, 4));
    DestroyPaintState(s);
}

// Each call has a fixed answer when there is no state: opacity reads as fully opaque 255, the
// reduction method as -1, pointers as null and the other numbers as 0.
TEST_F(PaintStateTest, NullStates) {
    EXPECT_EQ(SetPaintBrush(nullptr, nullptr), nullptr);
    EXPECT_EQ(GetPaintBrush(nullptr), nullptr);
    EXPECT_EQ(SetPaintOpacity(nullptr, 3), 255);
    EXPECT_EQ(GetPaintOpacity(nullptr), 255);
    EXPECT_EQ(SetDrawOperation(nullptr, 3), 0);
    EXPECT_EQ(GetDrawOperation(nullptr), 0);
    EXPECT_EQ(SetPaintOpParam(nullptr, 3), 0);
    EXPECT_EQ(GetPaintOpParam(nullptr), 0);
    EXPECT_EQ(SetResizeMode(nullptr, 3), 0);
    EXPECT_EQ(GetResizeMode(nullptr), 0);
    EXPECT_EQ(SetReductionMethod(nullptr, 3), -1);
    EXPECT_EQ(SetPaintFill(nullptr, nullptr), nullptr);
    EXPECT_EQ(GetPaintFill(nullptr), nullptr);
    EXPECT_EQ(SetMappingExtents(nullptr, 1, 1, 1, 1), 0);
    const ColorValue grey = MakeGrayColor(90);
    ColorValue out = MakeBgrColor(1, 2, 3);
    SetPenColor(&out, nullptr, &grey);
    EXPECT_EQ(out.kind, kColorKindGray);  // the new colour is copied out
    out = MakeBgrColor(1, 2, 3);
    SetSecondColor(&out, nullptr, &grey);
    EXPECT_EQ(out.kind, kColorKindGray);
    // The colour is reset before the getters run, because they must leave it untouched. If it
    // still held the grey from the setter above, the check of its kind could not show that.
    out = MakeBgrColor(1, 2, 3);
    GetPenColor(&out, nullptr);
    GetSecondColor(&out, nullptr);
    EXPECT_EQ(out.kind, kColorKindBgr);
    int32_t w = 7;
    // One variable serves as all four outputs, so a write through any of them would change the 7.
    GetMappingExtents(nullptr, &w, &w, &w, &w);
    EXPECT_EQ(w, 7);
    PixelPoint p{5, 5};
    SetWindowOrigin(&p, nullptr, &p);
    GetViewportOrigin(&p, nullptr);
    EXPECT_TRUE(Is(p, 5, 5));
}

// The sign and size of the two extents select the class. A zero on either side gives 0, equal
// extents 1, and equal sizes with opposite signs 2. Different sizes give 3, or 4 when only the
// viewport is negative, 5 when only the window is, and 6 when both are. The ratios ignore signs,
// so -1 over 4 gives 0.25 and 4, and the degenerate class uses 1 for both.
TEST_F(PaintStateTest, Classification) {
    const struct {
        int32_t w, v, mappingClass;
        double lpd, dpl;
    } cases[] = {{0, 5, 0, 1, 1},    {5, 0, 0, 1, 1},     {3, 3, 1, 1, 1},
                 {-3, -3, 1, 1, 1},  {3, -3, 2, 1, 1},    {2, 1, 3, 2, 0.5},
                 {2, -1, 4, 2, 0.5}, {-1, 4, 5, 0.25, 4}, {-2, -1, 6, 2, 0.5}};
    for (const auto& c : cases) {
        double lpd = 0;
        double dpl = 0;
        EXPECT_EQ(ClassifyMapping(c.w, c.v, &lpd, &dpl), c.mappingClass) << c.w << "/" << c.v;
        // The ratios in the table are 1 or other powers of two, so they compare exactly as
        // doubles.
        EXPECT_EQ(lpd, c.lpd);
        EXPECT_EQ(dpl, c.dpl);
    }
}

// A device coordinate is the logical one minus the window origin, scaled by viewport over window
// extent and rounded down, plus the viewport origin. With origins 10 and 100, logical 15 becomes
// 105. At 2:1, logical -3 gives -1.5 and so -2, where truncation would give -1.
TEST_F(PaintStateTest, PointMappings) {
    PaintState* s = CreatePaintState();
    const struct {
        int32_t wx, wy, vx, vy;
        int32_t ox, oy, px, py;  // window origin, viewport origin
        int32_t lx, ly, dx, dy;  // a logical point and its device point
        int32_t result;
    } cases[] = {
        {1, 1, 1, 1, 0, 0, 0, 0, 5, 7, 5, 7, 1},
        {2, 2, 1, 1, 0, 0, 0, 0, 10, 6, 5, 3, 1},   // 2:1
        {2, 2, 1, 1, 0, 0, 0, 0, -3, 3, -2, 1, 1},  // floor, not truncation
        {1, 2, 2, 1, 0, 0, 0, 0, 4, 4, 8, 2, 1},
        {1, 1, -1, 1, 0, 0, 0, 0, 5, 7, -5, 7, 1},  // negation on x
        {1, 1, 1, 1, 10, 20, 100, 200, 15, 27, 105, 207, 1},
        {1, 1, 1, -1, 0, 0, 0, 9, 2, 3, 2, 6, 1},     // y turned over
        {2, 2, -1, -1, 0, 0, 0, 0, 4, 6, -2, -3, 1},  // scaled and negated
        {-2, 2, 1, 1, 0, 0, 0, 0, 4, 6, -2, 3, 1},
        {-2, -2, -1, -1, 0, 0, 0, 0, 4, 6, 2, 3, 1},
        {3, 3, 1, 1, 0, 0, 0, 0, 3, 6, 1, 2, 1},   // exact thirds stay exact
        {0, 1, 1, 1, 0, 0, 4, 5, 9, 9, 4, 14, 0},  // degenerate x: the viewport origin
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SetMappingExtents(s, c.wx, c.wy, c.vx, c.vy), c.result);
        const PixelPoint wo{c.ox, c.oy};
        const PixelPoint vo{c.px, c.py};
        // One state serves the whole table, so each case sets both origins again; otherwise it
        // would inherit those of the case before.
        SetWindowOrigin(nullptr, s, &wo);
        SetViewportOrigin(nullptr, s, &vo);
        const PixelPoint d = ToDevice(s, c.lx, c.ly);
        EXPECT_TRUE(Is(d, c.dx, c.dy))
            << c.wx << "," << c.wy << "," << c.vx << "," << c.vy << " -> " << d.x << "," << d.y;
        // The way back is exact only when no detail was lost. At 2:1, logical 2 and 3 share device
        // pixel 1, so reducing cases are left out, and so is the degenerate one, whose result is
        // 0.
        if (c.result == 1 && std::abs(c.wx) <= std::abs(c.vx) && std::abs(c.wy) <= std::abs(c.vy)) {
            // Enlarging mappings return to the point they came from.
            EXPECT_TRUE(Is(ToLogical(s, d.x, d.y), c.lx, c.ly));
        }
        int32_t e[4] = {};
        GetMappingExtents(s, &e[0], &e[1], &e[2], &e[3]);
        // Outputs 0 and 3 are the window x extent and the viewport y extent. They are checked even
        // for the degenerate case, where the setter returned 0.
        EXPECT_EQ(e[0], c.wx);
        EXPECT_EQ(e[3], c.vy);  // degenerate extents are kept
    }
    DestroyPaintState(s);
}

TEST_F(PaintStateTest, ReductionRoundTripsToTheFirstPixel) {
    PaintState* s = CreatePaintState();
    SetMappingExtents(s, 2, 2, 1, 1);
    // One device pixel stands for two logical units, so device 5 comes back as 10 although logical
    // 11 maps to it as well. A negated mapping also flips the sign, which turns -2 into 4.
    EXPECT_TRUE(Is(ToLogical(s, 5, 3), 10, 6));
    EXPECT_TRUE(Is(ToLogical(s, -2, -1), -4, -2));
    SetMappingExtents(s, 2, 2, -1, -1);
    EXPECT_TRUE(Is(ToLogical(s, -2, -3), 4, 6));
    DestroyPaintState(s);
}

TEST_F(PaintStateTest, Lengths) {
    PaintState* s = CreatePaintState();
    // Window extent 2 halves x lengths, and 0 makes the y axis degenerate. Rounding goes down for
    // lengths too: 9 becomes 4 and -9 becomes -5. On the degenerate axis, lengths are 0 in both
    // directions.
    SetMappingExtents(s, 2, 0, 1, 1);
    EXPECT_EQ(ScaleLengthToDeviceX(s, 9), 4);
    EXPECT_EQ(ScaleLengthToDeviceX(s, -9), -5);
    EXPECT_EQ(ScaleLengthToLogicalX(s, 9), 18);
    EXPECT_EQ(ScaleLengthToDeviceY(s, 9), 0);
    EXPECT_EQ(ScaleLengthToLogicalY(s, 9), 0);
    SetMappingExtents(s, 1, 1, -1, 1);
    // A mirrored axis does not turn lengths negative; origins play no part in them either.
    EXPECT_EQ(ScaleLengthToDeviceX(s, 9), 9);
    EXPECT_EQ(ScaleLengthToDeviceX(nullptr, 9), 0);
    DestroyPaintState(s);
}

TEST_F(PaintStateTest, RectangleMappings) {
    PaintState* s = CreatePaintState();
    PixelRect r{};
    // Device rectangles include both edges: x 2 with width 4 ends at 2 + 4 - 1 = 5, and y 3 with
    // height 5 reaches 7, which is stored as top. A size of zero or less gives an empty rectangle.
    MapRectToDevice(&r, s, 2, 3, 4, 5);
    EXPECT_TRUE(Is(r, 2, 7, 5, 3));
    MapRectToDevice(&r, s, 2, 3, 0, 5);
    EXPECT_EQ(IsEmptyPixelRect(&r), 1);
    MapRectToDevice(&r, s, 2, 3, 4, -1);
    EXPECT_EQ(IsEmptyPixelRect(&r), 1);

    SetMappingExtents(s, 1, 1, 1, -1);  // y turned over, as window display does
    MapRectToDevice(&r, s, 0, 0, 4, 3);
    // Logical rows 0 to 2 become 0 to -2. The result is ordered so that top is still the larger
    // value.
    EXPECT_TRUE(Is(r, 0, 0, 3, -2));
    EXPECT_GE(r.top, r.bottom);
    int32_t x = 0, y = 0, w = 0, h = 0;
    MapRectToLogicalXYWH(s, &x, &y, &w, &h, &r);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    PixelRect l{};
    MapRectToLogical(&l, s, &r);
    // This variant converts the corners one by one, so top 0 and bottom -2 become 0 and 2 and top
    // ends up the smaller. MapRectToLogicalXYWH above recovers the origin and size instead.
    EXPECT_TRUE(Is(l, 0, 0, 3, 2));  // not reordered

    SetMappingExtents(s, 2, 2, 1, 1);
    MapRectToDevice(&r, s, 0, 0, 4, 4);
    EXPECT_TRUE(Is(r, 0, 1, 1, 0));
    PixelRect spans{};
    // The span variant covers the whole of each device pixel. Device 0 to 1 at 2:1 gives logical 0
    // to 3, where converting the edges as points would stop at 2.
    MapRectSpansToLogical(&spans, s, &r);
    EXPECT_TRUE(Is(spans, 0, 3, 3, 0));
    const PixelPoint wo{10, 20};
    SetWindowOrigin(nullptr, s, &wo);
    MapRectSpansToLogical(&spans, s, &r);
    EXPECT_TRUE(Is(spans, 10, 23, 13, 20));
    SetMappingExtents(s, 0, 2, 1, 1);
    MapRectSpansToLogical(&spans, s, &r);
    EXPECT_EQ(spans.left, 10);  // a degenerate axis maps to the window origin
    EXPECT_EQ(spans.right, 10);
    DestroyPaintState(s);
}

// Enlarging by 2 turns pixels 0 to 1 into 0 to 3, since the last pixel counts in full: (1 + 1) * 2
// - 1 = 3. Classes 1 and 2 ignore the ratio of 3.0, and class 0 collapses the span to 0. The
// mirrored classes 4 to 6 also yield four units from 0 to 1, but with their own direction and
// offset, so their results cannot simply be negated from one another.
TEST_F(PaintStateTest, Spans) {
    const struct {
        int32_t mappingClass;
        double r;
        int32_t a, b, outA, outB;
    } cases[] = {{3, 2.0, 0, 1, 0, 3},  {3, 0.5, 0, 1, 0, 1},   {3, 0.5, 2, 5, 1, 3},
                 {1, 3.0, 4, 6, 4, 6},  {2, 3.0, 4, 6, -4, -6}, {0, 2.0, 4, 6, 0, 0},
                 {4, 2.0, 0, 1, 1, -2}, {5, 2.0, 0, 1, 0, -3},  {6, 2.0, 0, 1, -1, 2}};
    for (const auto& c : cases) {
        int32_t outA = 99;
        int32_t outB = 99;
        MapSpan(c.mappingClass, c.r, &outA, &outB, c.a, c.b);
        EXPECT_EQ(outA, c.outA) << c.mappingClass << " " << c.r;
        EXPECT_EQ(outB, c.outB) << c.mappingClass << " " << c.r;
    }
}

TEST_F(PaintStateTest, MovesAndCopies) {
    PaintState* a = CreatePaintState();
    PaintState* b = CreatePaintState();
    SetMappingExtents(a, 1, 1, 3, 3);
    const PixelPoint o{1, 2};
    SetViewportOrigin(nullptr, a, &o);
    const PixelPoint p{2, 2};
    EXPECT_EQ(MoveToPoint(a, &p), 1);
    // The current position is kept in device coordinates: 2 * 3 + 1 = 7 and 2 * 3 + 2 = 8.
    // Changing the mapping later must therefore be considered when this value is used.
    EXPECT_TRUE(Is(a->currentPosition, 7, 8));
    EXPECT_EQ(MoveToPoint(a, nullptr), 0);
    EXPECT_EQ(MoveToPoint(nullptr, &p), 0);
    EXPECT_EQ(CopyMapping(b, a), 1);
    EXPECT_EQ(b->mappingClassX, kMapScaled);
    // The copy carries the origins as well as the extents; without the viewport origin this would
    // be (6, 6).
    EXPECT_TRUE(Is(ToDevice(b, 2, 2), 7, 8));
    EXPECT_EQ(CopyMapping(nullptr, a), 0);
    PixelPoint out[2] = {};
    const PixelPoint in[2] = {{0, 0}, {1, 1}};
    EXPECT_EQ(MapPointsToDevice(out, a, in, 2), 1);
    EXPECT_TRUE(Is(out[1], 4, 5));
    // A count of zero is reported as 0, not as a successful conversion of nothing.
    EXPECT_EQ(MapPointsToDevice(out, a, in, 0), 0);
    DestroyPaintState(a);
    DestroyPaintState(b);
}

TEST_F(PaintStateTest, AllocationFailuresLeaveNothing) {
    const int32_t allocations = testing::SweepAllocationFailures([] {
        PaintState* s = CreatePaintState();
        if (s == nullptr) return false;
        DestroyPaintState(s);
        return true;
    });
    // The two allocations are the state and its default fill descriptor. The sweep ends on its
    // third run, when only two allocations are made and none fails, and it returns 2.
    EXPECT_EQ(allocations, 2);
}

}  // namespace
}  // namespace tessera
