// The cell effect routines that need no geometry beyond integer arithmetic and the vignette.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "effects/cells/cell_effects.h"
#include "platform/memory.h"
#include "platform/random.h"

namespace tessera {
namespace {

// Random tiles: offsets of up to a percentage (the amount) of the tile size.
constexpr double kTileScaleE = 0.01;
constexpr double kRandomScaleR = 1.0 / 32768.0;

// Limited to 0..n - 1 ("taken as 0 below 1").
inline int32_t Limit(int64_t v, int32_t n) {
    if (v < 1) return 0;
    return v > n - 1 ? n - 1 : static_cast<int32_t>(v);
}

inline int32_t Wrap(int64_t v, int32_t n) {
    int64_t r = v % n;
    if (r < 0) r += n;
    return static_cast<int32_t>(r);
}

struct Band {
    const uint8_t* src;
    uint8_t* dst;
    ptrdiff_t srcStride, dstStride;
    int32_t x0, y0, width, height;
    const EffectInstance* e;
    int32_t channels;
    ProgressProc progress;
    AbortProc abort;

    const uint8_t* Source(int32_t x, int32_t y) const { return src + y * srcStride + x * channels; }
    uint8_t* Out(int32_t j, int32_t i) const { return dst + i * dstStride + j * channels; }
    void Copy(int32_t j, int32_t i, const uint8_t* from) const {
        std::memcpy(Out(j, i), from, static_cast<size_t>(channels));
    }
    // Progress after each output row of an even image row; true when aborted.
    bool RowDone(int32_t imageRow) const {
        if ((imageRow & 1) != 0 || progress == nullptr) return false;
        progress(imageRow + 1, e->height);
        return AbortRequested(abort);
    }
};

Band BandOf(const uint8_t* src, uint8_t* dst, ptrdiff_t ss, ptrdiff_t ds, int32_t x, int32_t y,
            int32_t w, int32_t h, const EffectInstance* e, ProgressProc p, AbortProc a) {
    return {src, dst, ss, ds, x, y, w, h, e, e->channelCount, p, a};
}

// Runs a per-pixel source lookup over the band: map(X, Y, out pixel).
template <typename Map>
int32_t ForEachPixel(const Band& b, Map map) {
    for (int32_t i = 0; i < b.height; ++i) {
        const int32_t y = b.y0 + i;
        for (int32_t j = 0; j < b.width; ++j) map(b.x0 + j, y, b.Out(j, i));
        if (b.RowDone(y)) return kKernelAborted;
    }
    return 0;
}

// Source position of an output position moved outside the image, by edge mode: 0 wrap,
// 2 the fill colour (null), anything else the nearest edge.
const uint8_t* EdgeSource(const Band& b, int64_t sx, int64_t sy, int32_t mode) {
    const int32_t w = b.e->width, h = b.e->height;
    if (sx >= 0 && sx < w && sy >= 0 && sy < h) return b.Source(static_cast<int32_t>(sx), static_cast<int32_t>(sy));
    if (mode == 0) return b.Source(Wrap(sx, w), Wrap(sy, h));
    if (mode == 2) return nullptr;
    return b.Source(static_cast<int32_t>(std::clamp<int64_t>(sx, 0, w - 1)),
                    static_cast<int32_t>(std::clamp<int64_t>(sy, 0, h - 1)));
}

}  // namespace

int32_t ApplyMosaic(const uint8_t* src, uint8_t* dst, ptrdiff_t ss, ptrdiff_t ds, int32_t x,
                    int32_t y, int32_t width, int32_t height, const EffectInstance* e,
                    ProgressProc progress, AbortProc abort) {
    const Band b = BandOf(src, dst, ss, ds, x, y, width, height, e, progress, abort);
    const int32_t d = std::max(e->p4, 1), h = std::max(e->p5, 1);
    const int32_t c = std::clamp<int32_t>(e->p3, 0, 100);
    return ForEachPixel(b, [&](int32_t X, int32_t Y, uint8_t* out) {
        const int32_t sy = Limit(e->centreY + static_cast<int64_t>(h) * ((Y - e->centreY) / h), e->height);
        const int32_t sx = Limit(e->centreX + static_cast<int64_t>(d) * ((X - e->centreX) / d), e->width);
        const uint8_t* cell = b.Source(sx, sy);
        const uint8_t* own = b.Source(X, Y);
        for (int32_t k = 0; k < b.channels; ++k) {
            out[k] = static_cast<uint8_t>((c * cell[k] + (100 - c) * own[k]) / 100);
        }
    });
}

int32_t ApplyJitter(const uint8_t* src, uint8_t* dst, ptrdiff_t ss, ptrdiff_t ds, int32_t x,
                    int32_t y, int32_t width, int32_t height, const EffectInstance* e,
                    ProgressProc progress, AbortProc abort) {
    const Band b = BandOf(src, dst, ss, ds, x, y, width, height, e, progress, abort);
    const int32_t d = std::max(e->p4, 1), h = std::max(e->p5, 1);
    return ForEachPixel(b, [&](int32_t X, int32_t Y, uint8_t* out) {
        const int32_t rx = NextRandom();
        const int32_t ry = NextRandom();
        const int32_t sx = Limit(static_cast<int64_t>(X) + rx % d - d / 2, e->width);
        const int32_t sy = Limit(static_cast<int64_t>(Y) + ry % h - h / 2, e->height);
        std::memcpy(out, b.Source(sx, sy), static_cast<size_t>(b.channels));
    });
}

int32_t ApplyVignette(const uint8_t* src, uint8_t* dst, ptrdiff_t ss, ptrdiff_t ds, int32_t x,
                      int32_t y, int32_t width, int32_t height, const EffectInstance* e,
                      ProgressProc progress, AbortProc abort) {
    const Band b = BandOf(src, dst, ss, ds, x, y, width, height, e, progress, abort);
    const uint8_t* fg = e->foregroundColor;
    return ForEachPixel(b, [&](int32_t X, int32_t Y, uint8_t* out) {
        const double dx = X - e->centreX, dy = Y - e->centreY;
        const double measure = dx * dx * e->radiusY2 + dy * dy * e->radiusX2;
        const uint8_t* v = b.Source(X, Y);
        if (measure >= e->radiusProduct2) {
            for (int32_t k = 0; k < b.channels; ++k) out[k] = fg[k & 3];
            return;
        }
        const double t = measure / e->radiusProduct2 - e->softLimit;
        if (t <= 0.0) {
            std::memcpy(out, v, static_cast<size_t>(b.channels));
            return;
        }
        const int32_t f = std::clamp(static_cast<int32_t>(e->softFactor * t), 0, 255);
        for (int32_t k = 0; k < b.channels; ++k) {
            out[k] = static_cast<uint8_t>((fg[k & 3] * f + (255 - f) * v[k]) / 255);
        }
    });
}

int32_t ApplyMirrorTiles(const uint8_t* src, uint8_t* dst, ptrdiff_t ss, ptrdiff_t ds, int32_t x,
                         int32_t y, int32_t width, int32_t height, const EffectInstance* e,
                         ProgressProc progress, AbortProc abort) {
    const Band b = BandOf(src, dst, ss, ds, x, y, width, height, e, progress, abort);
    const int32_t d = std::max(e->p4, 1), h = std::max(e->p5, 1);
    auto mirror = [](int32_t v, int32_t cell, int32_t n) {
        int64_t s = static_cast<int64_t>(v) + v % cell - cell / 2;
        if (s < 0) s += cell;
        if (s > n - 1) s -= cell;
        return Limit(s, n);
    };
    return ForEachPixel(b, [&](int32_t X, int32_t Y, uint8_t* out) {
        std::memcpy(out, b.Source(mirror(X, d, e->width), mirror(Y, h, e->height)),
                    static_cast<size_t>(b.channels));
    });
}

int32_t ApplyHorizontalStreaks(const uint8_t* src, uint8_t* dst, ptrdiff_t ss, ptrdiff_t ds,
                               int32_t x, int32_t y, int32_t width, int32_t height,
                               const EffectInstance* e, ProgressProc progress, AbortProc abort) {
    const Band b = BandOf(src, dst, ss, ds, x, y, width, height, e, progress, abort);
    const int32_t s = std::clamp(e->p4, 0, 100);
    const int32_t t = 25 - e->p5 / 2;
    const int32_t keep = s / 2 + 50, take = 50 - s / 2;
    for (int32_t i = 0; i < b.height; ++i) {
        const int32_t Y = b.y0 + i;
        b.Copy(0, i, b.Source(b.x0, Y));
        for (int32_t j = 1; j < b.width; ++j) {
            const uint8_t* q = b.Out(j - 1, i);
            const uint8_t* p = b.Source(b.x0 + j, Y);
            uint8_t* out = b.Out(j, i);
            int32_t sum = 0;
            for (int32_t k = 0; k < b.channels; ++k) sum += q[k] - p[k];
            if (sum <= t) {
                std::memcpy(out, p, static_cast<size_t>(b.channels));
            } else {
                for (int32_t k = 0; k < b.channels; ++k) {
                    out[k] = static_cast<uint8_t>((keep * q[k] + take * p[k]) / 100);
                }
            }
        }
        if (b.RowDone(Y)) return kKernelAborted;
    }
    return 0;
}

int32_t ApplyReducedTiles(const uint8_t* src, uint8_t* dst, ptrdiff_t ss, ptrdiff_t ds, int32_t x,
                          int32_t y, int32_t width, int32_t height, const EffectInstance* e,
                          ProgressProc progress, AbortProc abort) {
    const Band b = BandOf(src, dst, ss, ds, x, y, width, height, e, progress, abort);
    const int32_t d = std::max(e->p4, 1), h = std::max(e->p5, 1);
    const int32_t nx = std::max(e->width / d, 1), ny = std::max(e->height / h, 1);
    return ForEachPixel(b, [&](int32_t X, int32_t Y, uint8_t* out) {
        const int32_t sx = Limit(static_cast<int64_t>(d) * (X % nx), e->width);
        const int32_t sy = Limit(static_cast<int64_t>(h) * (Y % ny), e->height);
        std::memcpy(out, b.Source(sx, sy), static_cast<size_t>(b.channels));
    });
}

int32_t ApplyVerticalStreaks(const uint8_t* src, uint8_t* dst, ptrdiff_t ss, ptrdiff_t ds,
                             int32_t x, int32_t y, int32_t width, int32_t height,
                             const EffectInstance* e, ProgressProc progress, AbortProc abort) {
    const Band b = BandOf(src, dst, ss, ds, x, y, width, height, e, progress, abort);
    const int32_t s = std::clamp(e->p4, 0, 100);
    const int32_t f = std::clamp(e->p5, -50, 50);
    const int32_t keep = s / 2 + 50, take = 50 - s / 2;
    const int32_t last = b.height - 1;
    for (int32_t j = 0; j < b.width; ++j) b.Copy(j, last, b.Source(b.x0 + j, b.y0 + last));
    for (int32_t i = last - 1; i >= 0; --i) {
        const int32_t Y = b.y0 + i;
        for (int32_t j = 0; j < b.width; ++j) {
            const uint8_t* p = b.Out(j, i + 1);
            const uint8_t* q = b.Source(b.x0 + j, Y);
            uint8_t* out = b.Out(j, i);
            int32_t sum = 0;
            for (int32_t k = 0; k < b.channels; ++k) sum += p[k] - q[k];
            const bool chance = NextRandom() % 51 <= std::abs(f);
            const bool direction = f > 0 ? sum > 0 : sum < 0;
            if (chance && direction) {
                for (int32_t k = 0; k < b.channels; ++k) {
                    out[k] = static_cast<uint8_t>((keep * p[k] + take * q[k]) / 100);
                }
            } else {
                std::memcpy(out, q, static_cast<size_t>(b.channels));
            }
        }
        if (b.RowDone(Y)) return kKernelAborted;
    }
    return 0;
}

int32_t ApplySoftenTint(const uint8_t* src, uint8_t* dst, ptrdiff_t ss, ptrdiff_t ds, int32_t x,
                        int32_t y, int32_t width, int32_t height, const EffectInstance* e,
                        ProgressProc progress, AbortProc abort) {
    const Band b = BandOf(src, dst, ss, ds, x, y, width, height, e, progress, abort);
    const int32_t tint = std::clamp(e->p4, 0, 100);
    const int32_t soften = std::clamp(e->p5, 0, 100);
    const uint8_t* fg = e->foregroundColor;
    const int32_t w = e->width, h = e->height;
    for (int32_t i = 0; i < b.height; ++i) {
        const int32_t Y = b.y0 + i;
        const int32_t rows[3] = {std::max(Y - 1, 0), Y, std::min(Y + 1, h - 1)};
        for (int32_t j = 0; j < b.width; ++j) {
            const int32_t X = b.x0 + j;
            const int32_t cols[3] = {std::max(X - 1, 0), X, std::min(X + 1, w - 1)};
            uint8_t* out = b.Out(j, i);
            for (int32_t k = 0; k < b.channels; ++k) {
                int32_t s8 = 0;
                for (int32_t r : rows)
                    for (int32_t c : cols) s8 += b.Source(c, r)[k];
                const int32_t v = b.Source(X, Y)[k];
                s8 -= v;
                const int32_t soft = ClampByte(v + ((s8 + 2 * v) / 10 - v) * soften / 100);
                out[k] = static_cast<uint8_t>((tint * fg[k & 3] + (100 - tint) * soft) / 100);
            }
        }
        if (b.RowDone(Y)) return kKernelAborted;
    }
    return 0;
}

int32_t ApplyRandomTiles(const uint8_t* src, uint8_t* dst, ptrdiff_t ss, ptrdiff_t ds, int32_t x,
                         int32_t y, int32_t width, int32_t height, const EffectInstance* e,
                         ProgressProc progress, AbortProc abort) {
    const Band b = BandOf(src, dst, ss, ds, x, y, width, height, e, progress, abort);
    const int32_t tileW = std::max(e->p4, 1), tileH = std::max(e->p5, 1);
    const int32_t amount = std::max<int32_t>(e->p3, 0);
    const int32_t w = e->width, h = e->height;
    auto* offsets = static_cast<int32_t*>(AllocMemoryLarge(2 * static_cast<int64_t>(w) * 4));
    if (offsets == nullptr) return -1;
    const bool four = b.channels == 4;
    for (int32_t i = 0; i < b.height; ++i) {
        for (int32_t j = 0; j < b.width; ++j) {
            const uint8_t* v = b.Source(b.x0 + j, b.y0 + i);
            uint8_t* out = b.Out(j, i);
            for (int32_t k = 0; k < b.channels; ++k) {
                switch (e->p2) {
                    case 0: out[k] = four ? 255 : 0; break;
                    case 1: out[k] = four ? 0 : 255; break;
                    case 2: out[k] = e->foregroundColor[k & 3]; break;
                    case 4: out[k] = static_cast<uint8_t>(255 - v[k]); break;
                    default: out[k] = v[k]; break;
                }
            }
        }
    }
    int32_t* ox = offsets;
    int32_t* oy = offsets + w;
    for (int32_t Y = 0; Y < h; ++Y) {
        if (Y % tileH == 0) {
            for (int32_t j = 0; j < w; ++j) {
                if (j % tileW != 0) {
                    ox[j] = ox[j - 1];
                    oy[j] = oy[j - 1];
                    continue;
                }
                const int32_t r1 = NextRandom();
                const int32_t r2 = NextRandom();
                ox[j] = static_cast<int32_t>(kTileScaleE * tileW * amount * r1 * kRandomScaleR);
                oy[j] = static_cast<int32_t>(tileH * amount * kTileScaleE * r2 * kRandomScaleR);
            }
        }
        for (int32_t X = 0; X < w; ++X) {
            const int32_t tx = Limit(static_cast<int64_t>(X) + ox[X], w);
            const int32_t ty = Limit(static_cast<int64_t>(Y) + oy[X], h);
            if (tx < b.x0 || tx >= b.x0 + b.width || ty < b.y0 || ty >= b.y0 + b.height) continue;
            b.Copy(tx - b.x0, ty - b.y0, b.Source(X, Y));
        }
        if ((Y & 1) == 0 && progress != nullptr) {
            progress(Y + 1, h);
            if (AbortRequested(abort)) {
                FreeMemory(offsets);
                return kKernelAborted;
            }
        }
    }
    FreeMemory(offsets);
    return 0;
}

int32_t ApplyOffset(const uint8_t* src, uint8_t* dst, ptrdiff_t ss, ptrdiff_t ds, int32_t x,
                    int32_t y, int32_t width, int32_t height, const EffectInstance* e,
                    ProgressProc progress, AbortProc abort) {
    const Band b = BandOf(src, dst, ss, ds, x, y, width, height, e, progress, abort);
    const bool percent = static_cast<int64_t>(std::clamp(e->option, -1e9, 1e9)) != 0;
    const int64_t dx = percent ? static_cast<int64_t>(e->width) * e->p4 / 100 : e->p4;
    const int64_t dy = percent ? static_cast<int64_t>(e->height) * e->p5 / 100 : e->p5;
    return ForEachPixel(b, [&](int32_t X, int32_t Y, uint8_t* out) {
        const uint8_t* from = EdgeSource(b, X + dx, Y + dy, e->p2);
        if (from == nullptr) {
            for (int32_t k = 0; k < b.channels; ++k) out[k] = e->foregroundColor[k & 3];
        } else {
            std::memcpy(out, from, static_cast<size_t>(b.channels));
        }
    });
}

int32_t ApplyDeinterlace(const uint8_t* src, uint8_t* dst, ptrdiff_t ss, ptrdiff_t ds, int32_t x,
                         int32_t y, int32_t width, int32_t height, const EffectInstance* e,
                         ProgressProc progress, AbortProc abort) {
    const Band b = BandOf(src, dst, ss, ds, x, y, width, height, e, progress, abort);
    const int32_t h = e->height;
    const size_t bytes = static_cast<size_t>(b.width) * static_cast<size_t>(b.channels);
    for (int32_t i = 0; i < b.height; ++i) {
        const int32_t Y = b.y0 + i;
        const bool even = (Y & 1) == 0;
        const bool replace = ((e->p2 == 0 || e->p2 == 1) && even) ||
                             ((e->p2 == 2 || e->p2 == 3) && !even);
        const bool average = e->p2 == 1 || e->p2 == 3;
        // Neighbours: a missing one is stood in for by the other, and a row with neither
        // (a one-row image) by itself.
        int32_t above = Y - 1, below = Y + 1;
        if (above < 0) above = below < h ? below : Y;
        if (below >= h) below = Y - 1 >= 0 ? Y - 1 : Y;
        const uint8_t* own = b.Source(b.x0, Y);
        uint8_t* out = b.Out(0, i);
        if (!replace) {
            std::memcpy(out, own, bytes);
        } else if (!average) {
            std::memcpy(out, b.Source(b.x0, Y == 0 ? below : above), bytes);
        } else {
            const uint8_t* a = b.Source(b.x0, above);
            const uint8_t* c = b.Source(b.x0, below);
            for (size_t k = 0; k < bytes; ++k) out[k] = static_cast<uint8_t>((a[k] + c[k]) / 2);
        }
        if (b.RowDone(Y)) return kKernelAborted;
    }
    return 0;
}

int32_t ApplyCurveDisplace(const uint8_t* src, uint8_t* dst, ptrdiff_t ss, ptrdiff_t ds,
                           int32_t x, int32_t y, int32_t width, int32_t height,
                           const EffectInstance* e, ProgressProc progress, AbortProc abort) {
    const Band b = BandOf(src, dst, ss, ds, x, y, width, height, e, progress, abort);
    const auto* curve = static_cast<const uint8_t*>(e->data);
    const bool rows = static_cast<int64_t>(std::clamp(e->option, -1e9, 1e9)) == 0;
    const int32_t n = rows ? e->height : e->width;
    const int64_t size = rows ? e->width : e->height;
    auto* offsets = static_cast<int32_t*>(AllocMemoryLarge(static_cast<int64_t>(n) * 4));
    if (offsets == nullptr) return -1;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t u = static_cast<int32_t>(static_cast<int64_t>(k) * 256 / n);
        const int32_t u1 = std::min(u + 1, 255);
        const int64_t hgt = (static_cast<int64_t>(curve[u] - curve[u1]) * 256) / n - curve[u];
        offsets[k] = static_cast<int32_t>(size * (hgt + 128) * e->p4 / 25500);
    }
    const int32_t result = ForEachPixel(b, [&](int32_t X, int32_t Y, uint8_t* out) {
        const int64_t sx = rows ? static_cast<int64_t>(X) + offsets[Y] : X;
        const int64_t sy = rows ? Y : static_cast<int64_t>(Y) + offsets[X];
        const uint8_t* from = EdgeSource(b, sx, sy, e->p2);
        if (from == nullptr) {
            for (int32_t k = 0; k < b.channels; ++k) out[k] = e->foregroundColor[k & 3];
        } else {
            std::memcpy(out, from, static_cast<size_t>(b.channels));
        }
    });
    FreeMemory(offsets);
    return result;
}

}  // namespace tessera
