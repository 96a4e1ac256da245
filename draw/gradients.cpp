// Index maps of the four gradients and the level colour table.
#include "draw/gradients.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/memory.h"

namespace tessera {
namespace {

// Turns a gradient's geometry into a map of level numbers and its colour stops into a table of
// colours, so that a painter can look up a pixel's level and then its colour.
// CreateGradientIndexMap makes the map, one of the four builders fills it through SetLevel, and
// GradientLevelAt reads it back; GradientCentre supplies the centre that three of the builders
// take. The table is made separately by BuildGradientColorTable. Map creation and the builder must
// be given the same number of levels, because the entry size is fixed at creation.
constexpr double kPi = 3.14159265358979323846;

// Holding the level to the range here lets the builders overshoot slightly at the edges. The
// coordinates are not checked, so x and y must lie in the map, and levels must be at least 1.
void SetLevel(GradientIndexMap* map, int32_t x, int32_t y, int64_t level, int32_t levels) {
    const auto v = static_cast<uint32_t>(std::clamp<int64_t>(level, 0, levels - 1));
    uint8_t* row = map->data + static_cast<ptrdiff_t>(y) * map->rowBytes;
    if (map->bytesPerEntry == 1) {
        row[x] = static_cast<uint8_t>(v);
    } else {
        const auto e = static_cast<uint16_t>(v);
        std::memcpy(row + 2 * static_cast<ptrdiff_t>(x), &e, 2);
    }
}

// The remainder takes the sign of a in C++, so -90 gives -90 and is lifted to 270.
int32_t Modulo360(int32_t a) {
    const int32_t m = a % 360;
    return m < 0 ? m + 360 : m;
}

struct Channels {
    int32_t c[4];
};

// Brings a stop to plain integers that can be averaged. A stop that cannot be converted counts as
// the kind's colour with all components 0. ChannelsToColor undoes the order used here, so the two
// must change together.
Channels StopChannels(const ColorValue* stop, int32_t kind) {
    ColorValue v{};
    if (ConvertColor(&v, kind, stop) == 0) {
        v = MakeColorValue(static_cast<int16_t>(kind), 0, 0, 0, 0);
    }
    switch (kind) {
        case kColorKindQuad:
            return {{v.components[0], v.components[1], v.components[2], v.components[3]}};
        case kColorKindBit:
            return {{ColorBitValue(&v) != 0 ? 1 : 0, 0, 0, 0}};
        case kColorKindGray:
            return {{v.components[0], 0, 0, 0}};
        default:
            return {{v.components[2], v.components[1], v.components[0], 0}};  // R, G, B
    }
}

ColorValue ChannelsToColor(const Channels& ch, int32_t kind) {
    auto b = [&](int i) { return static_cast<uint8_t>(std::clamp(ch.c[i], 0, 255)); };
    switch (kind) {
        case kColorKindQuad:
            return MakeColorValue(kColorKindQuad, b(0), b(1), b(2), b(3));
        case kColorKindBit:
            return MakeBitColor(static_cast<uint32_t>(ch.c[0]));
        case kColorKindGray:
            return MakeGrayColor(b(0));
        default:
            return MakeBgrColor(b(2), b(1), b(0));
    }
}

int32_t ChannelCount(int32_t kind) {
    return kind == kColorKindQuad ? 4 : (kind == kColorKindBit || kind == kColorKindGray ? 1 : 3);
}

// The first and last levels take the end stops exactly. Each level between them is the mean of the
// stop line over an interval one step wide, centred on i * step. With grey stops 0 and 200 at
// positions 0 and 100 and five levels, the step is 25 and the table is 0, 50, 100, 150, 200.
int32_t BuildLevelTable(const FillDescriptor* d, ColorValue* out, int32_t count, int32_t kind) {
    const int32_t n = d->levels, s = d->stopCount;
    if (n <= 0 || s <= 0 || count <= 0) {
        return 0;
    }
    const int32_t channels = ChannelCount(kind);
    std::vector<Channels> stops(static_cast<size_t>(s));
    for (int32_t j = 0; j < s; ++j)
        stops[static_cast<size_t>(j)] = StopChannels(&d->stops[j], kind);
    // Starting every level at the first stop covers the cases that skip the averaging below: a
    // single stop, or a last position of 0.
    std::vector<Channels> level(static_cast<size_t>(n), stops[0]);
    if (n > 1) level[static_cast<size_t>(n - 1)] = stops[static_cast<size_t>(s - 1)];
    // With one level this divides by zero in doubles, which does not trap; the n > 2 test below
    // keeps the value from being used.
    const double step = static_cast<double>(d->positions[s - 1]) / (n - 1);
    if (n > 2 && s > 1 && step > 0.0) {
        for (int32_t i = 1; i <= n - 2; ++i) {
            const double a = (i - 0.5) * step, b = (i + 0.5) * step;
            double sum[4] = {0, 0, 0, 0};
            int32_t j = 0;
            while (j < s - 2 && d->positions[j + 1] < a) ++j;
            for (; j <= s - 2; ++j) {
                const double p0 = d->positions[j], p1 = d->positions[j + 1];
                // Two stops at one position make a hard edge. They add no area, and skipping them
                // avoids dividing by zero.
                if (p1 > p0) {
                    const double lo = std::max(0.0, a - p0), hi = std::min(p1, b) - p0;
                    for (int32_t c = 0; c < channels; ++c) {
                        const double c0 = stops[static_cast<size_t>(j)].c[c] & 0xFF;
                        const double c1 = stops[static_cast<size_t>(j + 1)].c[c] & 0xFF;
                        // The exact area under the line from c0 to c1 between lo and hi, both
                        // measured from p0. For level 1 of the example it is 25 * 0.5 * (200 * 50
                        // / 100) = 1250, and 1250 / 25 gives 50.
                        sum[c] += (hi - lo) * 0.5 * (2.0 * c0 + (c1 - c0) * (hi + lo) / (p1 - p0));
                    }
                }
                // This segment reaches the end of the interval, so later ones add nothing.
                if (p1 >= b) break;
            }
            for (int32_t c = 0; c < channels; ++c) {
                level[static_cast<size_t>(i)].c[c] = static_cast<int32_t>(sum[c] / step);
            }
        }
    }
    for (int32_t k = 0; k < count; ++k) {
        // Stretches or thins the levels to count entries. With 4 levels and 256 entries each level
        // fills 64 of them, and entry 100 takes level 1.
        out[k] = ChannelsToColor(level[static_cast<size_t>(int64_t{k} * n / count)], kind);
    }
    return 1;
}

}  // namespace

GradientIndexMap* CreateGradientIndexMap(int32_t width, int32_t height, int32_t levels) {
    if (width <= 0 || height <= 0 || levels < 1 || levels > kMaxFillLevels) {
        return nullptr;
    }
    const int32_t bytes = levels <= 256 ? 1 : 2;
    // Rows are padded to a multiple of four entries, not bytes: width 5 with 300 levels takes 8 *
    // 2 = 16 bytes.
    const int64_t rowBytes = ((int64_t{width} + 3) & ~int64_t{3}) * bytes;
    const int64_t size = rowBytes * height;
    if (rowBytes > 0x7FFFFFFF || size > 0x7FFFFFFF - 64) {
        return nullptr;
    }
    // Header and pixels share one block, with the data right behind the struct. The 64 bytes held
    // back in the size test leave room for the header.
    auto* map = static_cast<GradientIndexMap*>(MemAlloc(int64_t{sizeof(GradientIndexMap)} + size));
    if (map == nullptr) {
        return nullptr;
    }
    map->width = width;
    map->height = height;
    map->rowBytes = static_cast<int32_t>(rowBytes);
    map->bytesPerEntry = bytes;
    map->data = reinterpret_cast<uint8_t*>(map + 1);
    std::memset(map->data, 0, static_cast<size_t>(size));
    return map;
}

// Frees the pixels too, since data points into the same block; data must not be freed by itself.
void FreeGradientIndexMap(GradientIndexMap* map) {
    MemFree(map);
}

// Reads the layout that SetLevel writes. Nothing is checked, so the map must exist and the point
// must lie inside it.
int32_t GradientLevelAt(const GradientIndexMap* map, int32_t x, int32_t y) {
    const uint8_t* row = map->data + static_cast<ptrdiff_t>(y) * map->rowBytes;
    if (map->bytesPerEntry == 1) {
        return row[x];
    }
    uint16_t e;
    std::memcpy(&e, row + 2 * static_cast<ptrdiff_t>(x), 2);
    return e;
}

void GradientCentre(PixelPoint* out, const FillDescriptor* d, int32_t width, int32_t height) {
    const int32_t px = std::clamp(d->centerX, 0, 100), py = std::clamp(d->centerY, 0, 100);
    // 100 percent would land one past the last pixel, so it is mapped to the last one by hand; a
    // width of 200 at 50 percent gives 100.
    out->x = px == 100 ? width - 1 : static_cast<int32_t>(int64_t{width} * px / 100);
    out->y = py == 100 ? height - 1 : static_cast<int32_t>(int64_t{height} * py / 100);
}

int32_t BuildLinearIndexMap(GradientIndexMap* map, int32_t angle, int32_t levels) {
    const int32_t w = map->width, h = map->height;
    const double L = levels;
    const int32_t theta = Modulo360(angle);
    // Multiples of 90 are handled apart because the tangent of 0 would be a divisor below.
    // Sampling at pixel centres, width 4 and 8 levels give 1, 3, 5, 7 at angle 0 and the reverse
    // at 180.
    if (theta % 90 == 0) {
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                double v;
                switch (theta) {
                    case 0:
                        v = (x + 0.5) * L / w;
                        break;
                    case 90:
                        v = (y + 0.5) * L / h;
                        break;
                    case 180:
                        v = L - (x + 0.5) * L / w;
                        break;
                    default:
                        v = L - (y + 0.5) * L / h;
                        break;
                }
                SetLevel(map, x, y, static_cast<int64_t>(v), levels);
            }
        }
        return 1;
    }
    const double t = theta * kPi / 180.0, rho = (theta % 90) * kPi / 180.0;
    double stepX, stepY, offset;
    bool upward;
    if (theta < 90 || (theta > 180 && theta < 270)) {
        // The length of the map's projection on the gradient direction, h * |sin| + w * |cos|, so
        // that the levels run once from corner to corner. A 100 by 100 map at 45 degrees gives
        // 141.
        const double d =
            std::max(1.0, std::trunc((h + w / std::tan(rho)) * std::fabs(std::sin(t))));
        stepX = std::cos(t) * L / d;
        stepY = std::sin(t) * L / d;
        offset = theta < 90 ? 0.0 : L;
        upward = true;
    } else {
        // The same projected length, written with the angle past the last multiple of 90. In these
        // two quadrants the ramp starts or ends at the top left corner, so rows are walked from
        // the top down and stepY is the change per row downwards.
        const double d = std::max(1.0, std::trunc((h + w * std::tan(rho)) * std::cos(rho)));
        const double sx = std::sin(rho) * L / d, sy = std::cos(rho) * L / d;
        stepX = theta < 180 ? -sx : sx;
        stepY = theta < 180 ? -sy : sy;
        offset = theta < 180 ? L : 0.0;
        upward = false;
    }
    for (int32_t k = 0; k < h; ++k) {
        const int32_t y = upward ? k : h - 1 - k;
        // The row's first value is computed afresh from k, so rounding errors from adding stepX do
        // not build up over the rows.
        double v = offset + (stepX + stepY) * 0.5 + k * stepY;
        for (int32_t x = 0; x < w; ++x, v += stepX) {
            SetLevel(map, x, y, static_cast<int64_t>(std::floor(v)), levels);
        }
    }
    return 1;
}

// Levels are highest at the centre and fall to 0 at the farthest radius. They are computed once
// per whole radius and then looked up. The result is 0 if the profile cannot be allocated, and the
// map is then unchanged.
int32_t BuildRadialIndexMap(GradientIndexMap* map, const PixelPoint* centre, int32_t levels) {
    const int64_t w = map->width, h = map->height, cx = centre->x, cy = centre->y;
    // The reach covers the farther side in each direction, so every column and row is written.
    const int64_t reachX = std::max(cx + 1, w - cx), reachY = std::max(cy + 1, h - cy);
    // For a width and height of 100 and a centre at 50, 50 both reaches are 51 and n is 72. With
    // 256 levels the centre then gets 256 * 71 / 72 = 252.
    const auto n = std::max<int64_t>(
        1, static_cast<int64_t>(std::sqrt(static_cast<double>(reachX * reachX + reachY * reachY))));
    std::vector<int64_t> profile;
    try {
        profile.resize(static_cast<size_t>(n));
    } catch (...) {
        return 0;
    }
    for (int64_t j = 0; j < n; ++j)
        profile[static_cast<size_t>(j)] = (levels * (n - 1) - j * levels) / n;
    for (int64_t y = 0; y < h; ++y) {
        for (int64_t x = 0; x < w; ++x) {
            const auto r = static_cast<int64_t>(
                std::sqrt(static_cast<double>((x - cx) * (x - cx) + (y - cy) * (y - cy))));
            SetLevel(map, static_cast<int32_t>(x), static_cast<int32_t>(y),
                     profile[static_cast<size_t>(std::min(r, n - 1))], levels);
        }
    }
    return 1;
}

// Four triangles run from the edges, at level 0, to the centre, at the top level. Later writes win
// where they meet. The centre must lie inside the map, because its final write is not clipped.
int32_t BuildRectangularIndexMap(GradientIndexMap* map, const PixelPoint* centre, int32_t levels) {
    const int64_t w = map->width, h = map->height, cx = centre->x, cy = centre->y;
    const int64_t f = h - cy - 1, d = w - cx - 1, top = levels - 1;
    auto row = [&](int64_t y, int64_t x0, int64_t x1, int64_t level) {
        for (int64_t x = std::max<int64_t>(x0, 0); x <= std::min(x1, w - 1); ++x)
            SetLevel(map, static_cast<int32_t>(x), static_cast<int32_t>(y), level, levels);
    };
    auto column = [&](int64_t x, int64_t y0, int64_t y1, int64_t level) {
        for (int64_t y = std::max<int64_t>(y0, 0); y <= std::min(y1, h - 1); ++y)
            SetLevel(map, static_cast<int32_t>(x), static_cast<int32_t>(y), level, levels);
    };
    if (cy > 0) {
        // With a centre at 50, 50 in a 101 by 101 map and 256 levels, row 10 covers x from 10 to
        // 90 at level 10 * 255 / 50 = 51.
        for (int64_t k = 0; k < cy; ++k) row(k, k * cx / cy, cx + (cy - k) * d / cy, k * top / cy);
    }
    if (f > 0) {
        for (int64_t r = h - 1; r > cy; --r) {
            const int64_t t = h - 1 - r;
            row(r, t * cx / f, cx + (r - cy) * d / f, t * top / f);
        }
    }
    // Side columns start one row higher when there are bottom rows, which leaves the lower
    // diagonals to those rows. With the centre on row 0 there are none, and the columns must begin
    // at row 0 themselves.
    const int64_t lift = cy > 0 ? 1 : 0;
    if (cx > 0) {
        for (int64_t k = 0; k < cx; ++k)
            column(k, lift + k * cy / cx, cy + (cx - k) * f / cx, k * top / cx);
    }
    if (d > 0) {
        for (int64_t j = w - 1; j > cx; --j) {
            const int64_t u = w - 1 - j;
            column(j, lift + u * cy / d, cy + (j - cx) * f / d, u * top / d);
        }
    }
    // None of the four loops reaches the centre pixel, so it is set by itself.
    SetLevel(map, static_cast<int32_t>(cx), static_cast<int32_t>(cy), top, levels);
    return 1;
}

int32_t BuildAngularIndexMap(GradientIndexMap* map, const PixelPoint* centre, int32_t angle,
                             int32_t levels) {
    int64_t table[360];
    const int32_t start = Modulo360(angle);
    // Both halves mirror each other about the start angle, and 180 pairs fill all 360 entries.
    // With start 0 and 256 levels, degrees 0 and 359 get level 0 and degrees 179 and 180 get 255.
    for (int32_t k = 0; k < 180; ++k) {
        const int64_t v = int64_t{k} * (levels - 1) / 179;
        table[Modulo360(start + k)] = v;
        table[Modulo360(start - 1 - k)] = v;
    }
    for (int32_t y = 0; y < map->height; ++y) {
        for (int32_t x = 0; x < map->width; ++x) {
            int32_t a;
            if (x == centre->x) {
                // The slope is undefined in the centre's column. The centre pixel itself counts as
                // 270.
                a = y > centre->y ? 90 : 270;
            } else {
                const double deg =
                    std::atan(static_cast<double>(y - centre->y) / (x - centre->x)) * 180.0 / kPi;
                a = static_cast<int32_t>(std::trunc(deg));
                // The arctangent covers just the right half, so the left half is turned by 180:
                // one up and two left gives -26, then 154.
                a = x < centre->x ? a + 180 : Modulo360(a);
            }
            SetLevel(map, x, y, table[Modulo360(a)], levels);
        }
    }
    return 1;
}

// Both colours are read before out is written, so out may be one of them.
void MidColor(ColorValue* out, int32_t kind, const ColorValue* a, const ColorValue* b) {
    const Channels ca = StopChannels(a, kind), cb = StopChannels(b, kind);
    Channels m{};
    for (int i = 0; i < 4; ++i) m.c[i] = (ca.c[i] + cb.c[i]) / 2;
    *out = ChannelsToColor(m, kind);
}

int32_t BuildGradientColorTable(FillDescriptor* d, ColorValue* out, int32_t kind, int32_t count) {
    if (d == nullptr || out == nullptr || d->levels <= 0 || d->stopCount <= 0) {
        return 0;
    }
    // With stops at 0 and 100, a middle stop at 50 would lie on the straight line and change
    // nothing. For grey 0 to 200 with midpoint 25, a stop of 100 at 25 lifts level 1 of 5 from 50
    // to 91.
    if (d->stopCount == 2 && d->midpoint != 50) {
        // A middle stop at the midpoint for the duration of the build.
        const ColorValue oldStop = d->stops[1];
        const int32_t oldPosition = d->positions[1];
        MidColor(&d->stops[1], kind, &d->stops[0], &oldStop);
        d->stops[2] = oldStop;
        d->positions[2] = oldPosition;
        d->positions[1] = d->midpoint;
        d->stopCount = 3;
        const int32_t result = BuildLevelTable(d, out, count, kind);
        // Puts back the second stop, its position and the count. The descriptor is changed during
        // the build, so nothing else may read it meanwhile, and its arrays need room for a third
        // stop.
        d->stops[1] = oldStop;
        d->positions[1] = oldPosition;
        d->stopCount = 2;
        return result;
    }
    return BuildLevelTable(d, out, count, kind);
}

}  // namespace tessera
