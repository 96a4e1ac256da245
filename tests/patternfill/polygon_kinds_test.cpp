// Properties of the polygon kinds on a picture without symmetry of its own: the tile's lattice
// and mirror relations, exact small tiles, flat in flat out with every read inside the input
// area, and the seams.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "patternfill/engine_state.h"
#include "patternfill/kinds/families.h"
#include "patternfill/kinds/wallpaper_geometry.h"
#include "polygon_kind_support.h"

namespace tessera {
namespace {

using polygon_test::KindRun;
using polygon_test::KindSetup;
using polygon_test::RunKind;
using polygon_test::SmoothPicture;

constexpr int32_t kPolygonKinds[] = {1, 2, 9, 10, 11, 13, 14, 15, 16, 17};

uint8_t Labelled(int32_t x, int32_t y, int32_t) {
    return static_cast<uint8_t>(x * 7 + y * 13);
}

TEST(PolygonKinds, EveryKindIsMadeByTheFactory) {
    for (int32_t kind : kPolygonKinds) {
        std::unique_ptr<SymmetryEffect> e(NewSymmetryEffect(kind));
        ASSERT_NE(e, nullptr) << kind;
        EXPECT_EQ(e->Kind(), kind);
    }
}

// Flat in, flat out, for every kind, pixel mode and blend width; nothing outside the tile is
// written and no guard pixel around the input area or the stage is mixed in.
TEST(PolygonKinds, FlatStaysFlatAndReadsStayInside) {
    const auto flat = [](int32_t, int32_t, int32_t) -> uint8_t { return 100; };
    for (int32_t kind : kPolygonKinds) {
        for (int32_t mode : {1, 3, 4, 10}) {
            for (int32_t percent : {0, 40, 100}) {
                for (double shear : {0.0, 0.6, -1.3}) {
                    if (kind != 1 && shear != 0.0) continue;
                    KindSetup setup;
                    setup.kind = kind;
                    setup.mode = mode;
                    setup.blendPercent = percent;
                    setup.shearRatio = shear;
                    setup.left = kind == 1 ? 60 : 40;
                    setup.right = kind == 1 ? 150 : 120;
                    const KindRun run = RunKind(setup, flat);
                    ASSERT_EQ(run.result, 0);
                    ASSERT_TRUE(run.GuardsIntact()) << kind;
                    const int32_t off = mode == 10 ? 1 : 0;
                    const int32_t channels = mode == 1 ? 1 : mode == 4 ? 4 : 3;
                    for (int32_t y = 0; y < run.Height(); ++y)
                        for (int32_t x = 0; x < run.Width(); ++x)
                            for (int32_t c = 0; c < channels; ++c)
                                ASSERT_EQ(run.T(x, y, off + c), 100)
                                    << "kind " << kind << " mode " << mode << " blend " << percent
                                    << " shear " << shear << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(PolygonKinds, TileSizes) {
    struct Case {
        int32_t kind;
        int32_t w, h;
    };
    // A 60-pixel patch: the families' cells and tiles.
    const Case cases[] = {{2, 60, 60},    {9, 120, 120},  {10, 120, 120},
                          {11, 120, 120}, {13, 122, 70},  {14, 176, 102},
                          {15, 180, 104}, {16, 180, 104}, {17, 360, 208}};
    for (const Case& c : cases) {
        KindSetup setup;
        setup.kind = c.kind;
        setup.left = 20;
        setup.right = 80;
        setup.top = 20;
        setup.bottom = c.kind == 17 ? 130 : 80;
        setup.canvasHeight = 200;
        const KindRun run = RunKind(setup, SmoothPicture);
        EXPECT_EQ(run.Width(), c.w) << c.kind;
        EXPECT_EQ(run.Height(), c.h) << c.kind;
    }
}

// Kinds 2, 9 and 11 on the 4 x 4 labelled patch (value 16 row + column, rows from the bottom).
TEST(PolygonKinds, SmallTrianglesAsLaidOut) {
    const auto label = [](int32_t x, int32_t y, int32_t) {
        return static_cast<uint8_t>(16 * y + x);
    };
    struct Case {
        int32_t kind;
        int32_t x0, y0;  // quadrant origin in the tile
        uint8_t rows[4][4];
    };
    const Case cases[] = {
        {2,
         0,
         0,
         {{0x00, 0x10, 0x20, 0x30},
          {0x10, 0x11, 0x21, 0x31},
          {0x20, 0x21, 0x22, 0x32},
          {0x30, 0x31, 0x32, 0x33}}},
        {11,
         0,
         0,
         {{0x33, 0x32, 0x31, 0x30},
          {0x10, 0x22, 0x21, 0x20},
          {0x20, 0x21, 0x22, 0x10},
          {0x30, 0x31, 0x32, 0x33}}},
        {9,
         4,
         0,
         {{0x30, 0x31, 0x32, 0x33},
          {0x20, 0x21, 0x22, 0x32},
          {0x10, 0x11, 0x21, 0x31},
          {0x00, 0x10, 0x20, 0x30}}},
        {9,
         0,
         4,
         {{0x30, 0x20, 0x10, 0x00},
          {0x31, 0x21, 0x11, 0x10},
          {0x32, 0x22, 0x21, 0x20},
          {0x33, 0x32, 0x31, 0x30}}},
    };
    for (const Case& c : cases) {
        // The labelled picture seen in tile space: canvas row = lowest cell row - y.
        KindSetup setup;
        setup.kind = c.kind;
        setup.canvasWidth = 60;
        setup.canvasHeight = 60;
        setup.left = 10;
        setup.right = 14;
        setup.top = 10;
        setup.bottom = 14;
        // The family's minimum is 10 pixels; build the 4 x 4 case by hand instead.
        std::unique_ptr<SymmetryEffect> e(NewSymmetryEffect(c.kind));
        auto* t = static_cast<OneSizeEffect*>(e.get());
        t->patchSize = 4;
        e->cellWidth = e->cellHeight = 4;
        e->ComputeTileSize();
        std::vector<uint8_t> patch(16);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x) patch[y * 4 + x] = label(x, y, 0);
        std::vector<uint8_t> tile(static_cast<size_t>(e->tileWidth * e->tileHeight), 0);
        ASSERT_EQ(e->BuildTile(patch.data(), 4, 1, 0, tile.data(), e->tileWidth, 1), 0);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x)
                EXPECT_EQ(tile[(c.y0 + y) * e->tileWidth + c.x0 + x], c.rows[y][x])
                    << "kind " << c.kind << " at " << x << "," << y;
    }
}

// The mirror, turn and lattice relations that each kind's tile holds exactly.
TEST(PolygonKinds, TileRelations) {
    for (int32_t kind : {2, 9, 10, 11, 13, 14, 15, 16, 17}) {
        for (int32_t percent : {0, 60}) {
            KindSetup setup;
            setup.kind = kind;
            setup.blendPercent = percent;
            setup.left = 50;
            setup.right = 110;
            setup.top = 20;
            setup.bottom = kind == 17 ? 130 : 80;
            const KindRun run = RunKind(setup, SmoothPicture);
            const int32_t tw = run.Width();
            const int32_t th = run.Height();
            const int32_t s = static_cast<OneSizeEffect*>(run.effect.get())->patchSize;
            int32_t failures = 0;
            for (int32_t y = 0; y < th; ++y) {
                for (int32_t x = 0; x < tw; ++x) {
                    bool ok = true;
                    switch (kind) {
                        case 2:
                            ok = run.SamePixel(x, y, y, x);
                            break;
                        case 9:  // lower right: the lower left flipped; upper left: mirrored
                            if (x < s && y < s)
                                ok = run.SamePixel(s + x, y, x, s - 1 - y) &&
                                     run.SamePixel(x, s + y, s - 1 - x, y) &&
                                     run.SamePixel(s + x, s + y, s - 1 - x, s - 1 - y);
                            break;
                        case 10:
                        case 11:
                            ok = run.SamePixel(x, y, tw - 1 - x, y) &&
                                 run.SamePixel(x, y, x, th - 1 - y);
                            if (kind == 11 && x < s && y < s && x != y)
                                ok = ok && run.SamePixel(x, y, s - 1 - x, s - 1 - y);
                            break;
                        case 13:
                        case 16:
                            ok = run.SamePixel(x % (tw / 2), y, x % (tw / 2) + tw / 2,
                                               (y + th / 2) % th);
                            break;
                        case 14:
                            ok = run.SamePixel(x, y, x, th - 1 - y);
                            break;
                        case 15:
                            ok = run.SamePixel(x, y, tw - 1 - x, y);
                            break;
                        case 17:
                            ok = run.SamePixel(x, y, tw - 1 - x, y) &&
                                 run.SamePixel(x, y, (x + tw / 2) % tw, (y + th / 2) % th);
                            break;
                        default:
                            break;
                    }
                    if (!ok) ++failures;
                }
            }
            EXPECT_EQ(failures, 0) << "kind " << kind << " blend " << percent;
            EXPECT_TRUE(run.GuardsIntact());
        }
    }
}

// Away from the patch copies' edges, every turn and mirror of the kind carries the tile onto
// itself within one level of bilinear rounding on a smooth picture.
TEST(PolygonKinds, ResampledTurnsAndMirrorsHold) {
    for (int32_t kind : {13, 14, 15, 16, 17}) {
        KindSetup setup;
        setup.kind = kind;
        setup.left = 40;
        setup.right = 120;
        setup.top = 10;
        setup.bottom = kind == 17 ? 150 : 90;
        setup.mode = 1;
        const KindRun run = RunKind(setup, SmoothPicture);
        const int32_t s = static_cast<OneSizeEffect*>(run.effect.get())->patchSize;
        WallpaperKind geo;
        ASSERT_TRUE(MakeWallpaperKind(kind, s, run.Width(), run.Height(), &geo));
        const double tw = run.Width();
        const double th = run.Height();
        const std::vector<PolygonCopy> copies = CopiesOver(geo, tw, th);
        // Distance from a point to the nearest side of any copy.
        const auto nearSide = [&](double x, double y) {
            double best = 1e300;
            for (const PolygonCopy& c : copies) {
                const size_t n = c.polygon.size();
                for (size_t i = 0; i < n; ++i) {
                    const GeoPoint& a = c.polygon[i];
                    const GeoPoint& b = c.polygon[(i + 1) % n];
                    const double dx = b.x - a.x, dy = b.y - a.y;
                    double t = ((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy);
                    t = std::fmax(0, std::fmin(1, t));
                    best = std::fmin(best, std::hypot(x - a.x - t * dx, y - a.y - t * dy));
                }
            }
            return best;
        };
        const auto wrap = [](double v, double period) {
            return v - period * std::floor(v / period);
        };
        int32_t checked = 0;
        int32_t worst = 0;
        for (const Affine& g : geo.generators) {
            if (std::fabs(g.a - 1) < 1e-9 && std::fabs(g.d - 1) < 1e-9 && std::fabs(g.b) < 1e-9)
                continue;
            for (int32_t y = 2; y + 3 < run.Height(); y += 3) {
                for (int32_t x = 2; x + 3 < run.Width(); x += 3) {
                    double gx, gy;
                    g.Apply(x + 0.5, y + 0.5, &gx, &gy);
                    gx = wrap(gx, tw);
                    gy = wrap(gy, th);
                    if (nearSide(x + 0.5, y + 0.5) < 3 || nearSide(gx, gy) < 3) continue;
                    if (gx < 1 || gy < 1 || gx > tw - 2 || gy > th - 2) continue;
                    // The tile at the mapped point, sampled bilinearly.
                    const double px = gx - 0.5, py = gy - 0.5;
                    const int32_t ix = static_cast<int32_t>(px), iy = static_cast<int32_t>(py);
                    const double fx = px - ix, fy = py - iy;
                    const double v =
                        (1 - fy) * ((1 - fx) * run.T(ix, iy) + fx * run.T(ix + 1, iy)) +
                        fy * ((1 - fx) * run.T(ix, iy + 1) + fx * run.T(ix + 1, iy + 1));
                    const int32_t diff =
                        std::abs(static_cast<int32_t>(std::lround(v)) - run.T(x, y));
                    worst = std::max(worst, diff);
                    ++checked;
                }
            }
        }
        EXPECT_GT(checked, 50) << kind;
        EXPECT_LE(worst, 2) << "kind " << kind;
    }
}

TEST(PolygonKinds, ParallelogramWithoutShearIsThePlainPatch) {
    KindSetup setup;
    setup.kind = 1;
    const KindRun run = RunKind(setup, Labelled);
    ASSERT_EQ(run.effect->rowShift, 0);
    ASSERT_EQ(run.Width(), 80);
    ASSERT_EQ(run.Height(), 80);
    // Tile row y is the patch row y (rows from the bottom: canvas row 109 - y).
    for (int32_t y = 0; y < run.Height(); ++y)
        for (int32_t x = 0; x < run.Width(); ++x)
            ASSERT_EQ(run.T(x, y), Labelled(40 + x, 109 - y, 0)) << x << "," << y;
}

TEST(PolygonKinds, ParallelogramRowsWrapTheSlantedRow) {
    for (double ratio : {0.5, -0.5, 2.0}) {
        KindSetup setup;
        setup.kind = 1;
        setup.shearRatio = ratio;
        setup.left = 20;
        setup.right = 190;
        setup.canvasWidth = 260;
        const KindRun run = RunKind(setup, Labelled);
        const auto& e = static_cast<const ParallelogramEffect&>(*run.effect);
        const int32_t w = e.patchWidth;
        const int32_t h = e.patchHeight;
        ASSERT_EQ(run.Width(), w);
        ASSERT_EQ(e.rowShift, e.shear);
        ShortRect outer;
        run.effect->GetOuterRect(&outer);
        const int32_t cellLeft = outer.left + run.effect->mergedMargins.left;
        const int32_t x0 = e.shear < 0 ? -e.shear : 0;
        const double k = static_cast<double>(e.shear) / h;
        for (int32_t y = 0; y < h; ++y) {
            // Every tile column takes the parallelogram pixel congruent to x0 + x modulo w.
            const double start = x0 + k * (y + 0.5);
            for (int32_t x = 0; x < w; ++x) {
                int32_t c = x0 + x;
                while (c + 0.5 < start) c += w;
                while (c + 0.5 >= start + w) c -= w;
                ASSERT_EQ(run.T(x, y), Labelled(cellLeft + c, 109 - y, 0))
                    << ratio << " " << x << "," << y;
            }
        }
    }
}

// The seams change the border of the patch and leave its inside alone.
TEST(PolygonKinds, SeamsSoftenOnlyTheBorder) {
    for (int32_t kind : {1, 2, 9, 11, 13, 15, 16}) {
        KindSetup plain;
        plain.kind = kind;
        plain.shearRatio = kind == 1 ? 0.4 : 0.0;
        plain.left = 40;
        plain.right = 140;
        plain.top = 20;
        plain.bottom = 120;
        KindSetup blended = plain;
        blended.blendPercent = 50;
        const KindRun a = RunKind(plain, SmoothPicture);
        const KindRun b = RunKind(blended, SmoothPicture);
        ASSERT_GT(b.effect->blendWidth, 0) << kind;
        int32_t changed = 0;
        for (int32_t y = 0; y < a.Height(); ++y)
            for (int32_t x = 0; x < a.Width(); ++x)
                if (!std::equal(a.Tile(x, y), a.Tile(x, y) + a.bpp, b.Tile(x, y))) ++changed;
        EXPECT_GT(changed, 0) << kind;
        EXPECT_LT(changed, a.Width() * a.Height()) << kind;
        // Runs repeat exactly.
        const KindRun c = RunKind(blended, SmoothPicture);
        EXPECT_EQ(b.tile.bytes, c.tile.bytes) << kind;
    }
}

// On a ramp the parallelogram's tile joins itself across its edges once the seams are faded:
// the jump of about the patch size shrinks to a few levels.
TEST(PolygonKinds, ParallelogramSeamsJoinAcrossTheTileEdge) {
    const auto ramp = [](int32_t x, int32_t y, int32_t) { return static_cast<uint8_t>(x + y / 2); };
    for (int32_t percent : {0, 60}) {
        KindSetup setup;
        setup.kind = 1;
        setup.mode = 1;
        setup.blendPercent = percent;
        const KindRun run = RunKind(setup, ramp);
        int32_t jump = 0;
        for (int32_t y = 0; y < run.Height(); ++y)
            jump = std::max(jump, std::abs(run.T(run.Width() - 1, y) - run.T(0, y)));
        for (int32_t x = 0; x < run.Width(); ++x)
            jump = std::max(jump, std::abs(run.T(x, run.Height() - 1) - run.T(x, 0)));
        if (percent == 0) {
            EXPECT_GT(jump, 30);
        } else {
            EXPECT_LE(jump, 4);
        }
    }
}

// The progress total of a tile build: the rows the kind walks, less one, plus the target height
// (progress mode 1) or plus one (mode 2).
TEST(PolygonKinds, ProgressTotals) {
    // No host run is under way: progress goes nowhere.
    Engine().record = nullptr;
    for (int32_t kind : kPolygonKinds) {
        for (int32_t mode : {1, 2}) {
            KindSetup setup;
            setup.kind = kind;
            setup.progressMode = mode;
            setup.bottom = kind == 17 ? 140 : 110;
            const KindRun run = RunKind(setup, SmoothPicture);
            const SymmetryEffect& e = *run.effect;
            int32_t walked = 0;
            switch (kind) {
                case 1:
                    walked = e.tileHeight;
                    break;
                case 2:
                case 9:
                case 10:
                    walked = e.cellHeight;
                    break;
                case 11:  // walks s rows but counts 2s
                    walked = 2 * e.cellHeight;
                    break;
                case 13:
                case 16:
                    walked = e.tileHeight;
                    break;
                default:  // the strip is half the tile high
                    walked = e.tileHeight / 2;
                    break;
            }
            const int32_t extra = mode == 1 ? setup.canvasHeight : 1;
            EXPECT_EQ(Engine().progressTotal, walked - 1 + extra) << kind << " mode " << mode;
        }
    }
}

// Faded seams make the tile smoother: on a ramp that the patch edges cut, the summed jumps
// between neighbouring tile pixels shrink once the seams are cross-faded.
TEST(PolygonKinds, FadedTilesAreSmoother) {
    const auto ramp = [](int32_t x, int32_t y, int32_t) {
        return static_cast<uint8_t>((x + 2 * y) / 3);
    };
    for (int32_t kind : {1, 2, 9, 11, 13, 15, 16}) {
        int64_t energy[2] = {0, 0};
        for (int32_t i = 0; i < 2; ++i) {
            KindSetup setup;
            setup.kind = kind;
            setup.mode = 1;
            setup.left = 30;
            setup.right = 110;
            setup.top = 20;
            setup.bottom = 100;
            setup.blendPercent = i == 0 ? 0 : 80;
            const KindRun run = RunKind(setup, ramp);
            for (int32_t y = 0; y < run.Height(); ++y) {
                for (int32_t x = 0; x < run.Width(); ++x) {
                    const int32_t v = run.T(x, y);
                    const int32_t right = run.T((x + 1) % run.Width(), y);
                    const int32_t up = run.T(x, (y + 1) % run.Height());
                    const int32_t jr = std::abs(v - right);
                    const int32_t ju = std::abs(v - up);
                    // Count only jumps larger than the ramp's own steps.
                    energy[i] += (jr > 4 ? jr : 0) + (ju > 4 ? ju : 0);
                }
            }
        }
        EXPECT_LT(energy[1] * 2, energy[0]) << "kind " << kind;
    }
}

// The same over patch sizes from the smallest to most of the canvas, and steep shears.
TEST(PolygonKinds, FlatStaysFlatOverSizesAndShears) {
    const auto flat = [](int32_t, int32_t, int32_t) -> uint8_t { return 77; };
    for (int32_t kind : kPolygonKinds) {
        for (int32_t size : {12, 17, 33, 64, 120}) {
            for (double shear : {0.0, 3.0, -2.5, 0.25}) {
                if (kind != 1 && shear != 0.0) continue;
                KindSetup setup;
                setup.kind = kind;
                setup.canvasWidth = 260;
                setup.canvasHeight = 220;
                setup.blendPercent = 100;
                setup.left = 60;
                setup.top = 30;
                setup.right = 60 + size + (kind == 1 ? std::fabs(shear) * size : 0);
                setup.bottom = 30 + (kind == 17 ? size * 1.8 : size);
                setup.shearRatio = shear;
                const KindRun run = RunKind(setup, flat);
                ASSERT_TRUE(run.GuardsIntact()) << kind << " " << size;
                // A sheared rectangle cut at the canvas edge still leaves a parallelogram.
                if (kind == 1) {
                    ASSERT_GE(static_cast<const ParallelogramEffect&>(*run.effect).patchWidth, 10);
                }
                for (int32_t y = 0; y < run.Height(); ++y)
                    for (int32_t x = 0; x < run.Width(); ++x)
                        ASSERT_EQ(run.T(x, y, 1), 77)
                            << "kind " << kind << " size " << size << " shear " << shear;
            }
        }
    }
}

}  // namespace
}  // namespace tessera
