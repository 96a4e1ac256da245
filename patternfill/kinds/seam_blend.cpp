// Seam cross-fade of the non-rectangular kinds: the weighted mean and its three span walkers.
#include "patternfill/kinds/seam_blend.h"

#include <cmath>

#include "patternfill/fixed_point.h"

namespace tessera {

namespace {

struct Sum {
    int32_t w = 0;
    int32_t s[4] = {0, 0, 0, 0};
};

void AddPixel(Sum* sum, int32_t weight, const uint8_t* p, int32_t channels) {
    sum->w += weight;
    for (int32_t c = 0; c < channels; ++c) sum->s[c] += weight * p[c];
}

void StoreMean(const Sum& sum, uint8_t* to, int32_t channels) {
    // The division truncates: values 100 and 201 with weights 3 and 1 give 501 / 4 = 125. When the
    // weights add up to 0, the channels are stored as 0 instead of dividing by zero.
    for (int32_t c = 0; c < channels; ++c)
        to[c] = sum.w == 0 ? uint8_t{0} : static_cast<uint8_t>(sum.s[c] / sum.w);
}

}  // namespace

void BlendPixelInt(const SeamBlendTarget& t, int32_t x, int32_t y, const int32_t* qx,
                   const int32_t* qy, int32_t count) {
    const int32_t channels = KindChannels(t.source.mode);
    const int32_t off = KindChannelOffset(t.source.mode);
    if (!t.source.Holds(x, y) || !t.dest.Holds(x, y)) return;
    uint8_t* to = t.dest.At(x, y) + off;
    // Without partners the pixel is copied as it stands and the mask is not consulted, so a mask
    // level of 0 cannot blank it.
    if (count == 0) {
        CopyKindPixel(t.dest.At(x, y), t.source.At(x, y), t.source.mode);
        return;
    }
    Sum sum;
    AddPixel(&sum, t.mask->At(x, y), t.source.At(x, y) + off, channels);
    for (int32_t i = 0; i < count; ++i) {
        // The mask is read at the partner's unclamped position and decides first whether the
        // partner counts. The clamp afterwards only keeps the read inside the source when a
        // weighted partner lies beyond it.
        const int32_t w = t.mask->At(qx[i], qy[i]);
        if (w == 0) continue;
        const int32_t sx = t.source.ClampX(qx[i]);
        const int32_t sy = t.source.ClampY(qy[i]);
        AddPixel(&sum, w, t.source.At(sx, sy) + off, channels);
    }
    StoreMean(sum, to, channels);
}

void BlendPixelFixed(const SeamBlendTarget& t, int32_t x, int32_t y, const int32_t* qx,
                     const int32_t* qy, int32_t count) {
    const int32_t channels = KindChannels(t.source.mode);
    const int32_t off = KindChannelOffset(t.source.mode);
    const int32_t bpp = KindBytesPerPixel(t.source.mode);
    if (!t.source.Holds(x, y) || !t.dest.Holds(x, y)) return;
    if (count == 0) {
        CopyKindPixel(t.dest.At(x, y), t.source.At(x, y), t.source.mode);
        return;
    }
    Sum sum;
    AddPixel(&sum, t.mask->At(x, y), t.source.At(x, y) + off, channels);
    for (int32_t i = 0; i < count; ++i) {
        // The shift takes the whole pixel below the 16.16 position: 0x58000 (5.5) gives pixel 5
        // and leaves 0x8000, one half, as the fraction for sampling. Here the mask is read at the
        // clamped pixel, unlike in BlendPixelInt, and its level is not interpolated.
        const int32_t ix = t.source.ClampX(qx[i] >> 16);
        const int32_t iy = t.source.ClampY(qy[i] >> 16);
        const int32_t w = t.mask->At(ix, iy);
        if (w == 0) continue;
        const uint8_t* p = t.source.At(ix, iy) + off;
        uint8_t sample[4];
        // Bilinear sampling also reads the next column and row, so a partner in the source's last
        // column or row takes its own pixel unmixed.
        if (ix + 1 >= t.source.left + t.source.width ||
            iy + 1 >= t.source.bottom + t.source.height) {
            for (int32_t c = 0; c < channels; ++c) sample[c] = p[c];
        } else {
            for (int32_t c = 0; c < channels; ++c)
                sample[c] =
                    BilinearChannel(p + c, bpp, t.source.rowStep, qx[i] & 0xFFFF, qy[i] & 0xFFFF);
        }
        AddPixel(&sum, w, sample, channels);
    }
    StoreMean(sum, t.dest.At(x, y) + off, channels);
}

// Walks each row from left to right: an active edge closes the span that began after the previous
// one and names the region whose maps serve it. This relies on the active list being in ascending
// x.
void BlendRegionSpans(const SeamBlendTarget& t, EdgeBuckets* buckets, int32_t rows,
                      const SeamRegion* regions, int32_t regionCount) {
    ScanEdge* active = nullptr;
    int32_t qx[kMaxRegionMaps];
    int32_t qy[kMaxRegionMaps];
    for (int32_t r = 0; r < rows; ++r) {
        active = AddBucketEdges(buckets, r, active);
        int32_t start = 0;
        for (ScanEdge* e = active; e; e = e->next) {
            const int32_t end = static_cast<int32_t>(std::floor(e->x - kPixelCentreOffset));
            if (end >= start && e->region >= 0 && e->region < regionCount) {
                const SeamRegion& region = regions[e->region];
                for (int32_t x = start; x <= end; ++x) {
                    for (int16_t i = 0; i < region.count; ++i)
                        region.maps[i].Apply(x, r, &qx[i], &qy[i]);
                    BlendPixelInt(t, x, r, qx, qy, region.count);
                }
            }
            // The start only moves right, so edges that fall on the same pixel or step back make
            // empty spans and no pixel is blended twice.
            if (end + 1 > start) start = end + 1;
        }
        active = StepScanEdges(active);
    }
}

// In each row, the stretch between the last left and the first right boundary is cut at the edges
// of list A in between; the active maps are chosen once per span and then applied pixel by pixel.
// On entry the edges must hold their x for firstRow.
void BlendSwitchedMaps(const SeamBlendTarget& t, SeamEdge* listA, SeamEdge* listB, int32_t firstRow,
                       int32_t lastRow, SeamMap* maps, int32_t mapCount, bool fixedPoint) {
    int32_t qx[10];
    int32_t qy[10];
    for (int32_t r = firstRow; r <= lastRow; ++r) {
        listA = SortSeamEdges(listA);
        SeamEdge* left = LastLeftBoundary(listA);
        SeamEdge* right = FirstRightBoundary(listA);
        if (left && right && right->x > left->x) {
            int32_t j = static_cast<int32_t>(std::floor(left->x - kPixelCentreOffset));
            for (SeamEdge* e = left->next; e; e = e->next) {
                const int32_t end = static_cast<int32_t>(std::floor(e->x - kPixelCentreOffset));
                if (end >= j + 1) {
                    // Limits met in the previous span must not carry over, so each span begins
                    // with all maps on before the column and row limits are applied.
                    ActivateAllMaps(maps, mapCount);
                    ApplyColumnLimits(listA, j, maps);
                    ApplyRowLimits(listB, r, maps);
                    SeamMap* linked = LinkActiveMaps(maps, mapCount);
                    for (int32_t x = j + 1; x <= end; ++x) {
                        int32_t count = 0;
                        for (SeamMap* g = linked; g && count < 10; g = g->next) {
                            if (fixedPoint) {
                                // Maps act on pixel centres: half a pixel is added before the map
                                // and taken off after it. With the identity, x = 3 goes in as 3.5
                                // (229376) and comes out as 3.0 (196608). Both x and r must stay
                                // below 32768 or this overflows.
                                const int32_t mx = x * 65536 + 0x8000;
                                const int32_t my = r * 65536 + 0x8000;
                                qx[count] =
                                    FixedMul(g->a, mx) + FixedMul(g->b, my) + g->tx - 0x8000;
                                qy[count] =
                                    FixedMul(g->c, mx) + FixedMul(g->d, my) + g->ty - 0x8000;
                            } else {
                                qx[count] = x + g->tx;
                                qy[count] = r + g->ty;
                            }
                            ++count;
                        }
                        if (fixedPoint) {
                            BlendPixelFixed(t, x, r, qx, qy, count);
                        } else {
                            BlendPixelInt(t, x, r, qx, qy, count);
                        }
                    }
                    j = end;
                }
                if (e == right) break;
            }
        }
        // Runs for rows with no interior too, otherwise the edges would fall out of step with r.
        AdvanceSeamEdges(listA);
    }
}

void BlendHalfPlaneRegions(const SeamBlendTarget& t, EdgeBuckets* buckets, int32_t rows,
                           const HalfPlaneRegion* regions, int32_t regionCount) {
    ScanEdge* active = nullptr;
    int32_t qx[8];
    int32_t qy[8];
    for (int32_t r = 0; r < rows; ++r) {
        active = AddBucketEdges(buckets, r, active);
        int32_t start = 0;
        for (ScanEdge* e = active; e; e = e->next) {
            const int32_t end = static_cast<int32_t>(std::floor(e->x - kPixelCentreOffset));
            if (end >= start) {
                // The regions whose tests all hold at the span's first pixel.
                const HalfPlaneRegion* picked[8];
                int32_t count = 0;
                // Regions are tried from the last to the first and at most 8 are taken, the size
                // of the arrays, so when more hold, the lowest numbers drop out. A region without
                // tests always holds.
                for (int32_t k = regionCount - 1; k >= 0 && count < 8; --k) {
                    bool holds = true;
                    for (int16_t i = 0; i < regions[k].testCount; ++i) {
                        const HalfPlaneTest& h = regions[k].tests[i];
                        // The test is strict: with a = 1, b = 0, c = -5 it holds at start = 4 (-1)
                        // and fails at 5 (0). The result stands for the whole span, so an edge is
                        // needed wherever it changes.
                        if (!(h.a * start + h.b * r + h.c < 0)) holds = false;
                    }
                    if (holds) picked[count++] = &regions[k];
                }
                for (int32_t x = start; x <= end; ++x) {
                    // Each map is evaluated at the pixel itself, so every pixel of the span
                    // meets its own partner.
                    for (int32_t i = 0; i < count; ++i) picked[i]->map.Apply(x, r, &qx[i], &qy[i]);
                    BlendPixelInt(t, x, r, qx, qy, count);
                }
            }
            if (end + 1 > start) start = end + 1;
        }
        active = StepScanEdges(active);
    }
}

}  // namespace tessera
