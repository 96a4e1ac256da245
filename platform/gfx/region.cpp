// Regions as rows of spans: every row of the region's box keeps its sorted, disjoint
// half-open spans, so a point test is a binary search and combining is a merge per row.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gfx/gdi_internal.h"

namespace tessera::plat {
namespace {

// Bound on the coordinates that the shape constructors accept. It keeps a new region to at most
// 65536 rows, as each row costs a vector.
constexpr int32_t kLimit = 32768;

int32_t Clamp(int v) {
    return std::clamp(v, -kLimit, kLimit);
}

// Drops empty rows at both ends.
void Trim(RegionData* r) {
    size_t first = 0;
    while (first < r->rows.size() && r->rows[first].empty()) ++first;
    size_t last = r->rows.size();
    while (last > first && r->rows[last - 1].empty()) --last;
    // No row holds a span, so the region goes back to its default state. Complexity and RegionBox
    // recognise emptiness by the absence of rows.
    if (first == last) {
        *r = RegionData{};
        return;
    }
    // The tail goes first: erasing the front would shift the rows and make the index in last
    // wrong.
    r->rows.erase(r->rows.begin() + static_cast<ptrdiff_t>(last), r->rows.end());
    r->rows.erase(r->rows.begin(), r->rows.begin() + static_cast<ptrdiff_t>(first));
    // Row 0 is now a lower line, so top moves down by the number of rows removed to keep the
    // pixels in place.
    r->top += static_cast<int32_t>(first);
}

// Returns null for a line above or below the stored rows, which callers treat like an empty row.
// The pointer refers into the region and is only good until its rows change.
const std::vector<Span>* RowAt(const RegionData& r, int32_t y) {
    if (r.rows.empty() || y < r.top || y >= r.top + static_cast<int32_t>(r.rows.size())) {
        return nullptr;
    }
    return &r.rows[static_cast<size_t>(y - r.top)];
}

// Boolean combination of two span rows by sweeping their edges.
std::vector<Span> CombineRow(const std::vector<Span>* a, const std::vector<Span>* b, int mode) {
    // Every x where membership in a or b can change. For a = [0, 10) and b = [5, 15) the edges are
    // 0, 5, 10, 15; XOR then keeps [0, 5) and [10, 15), while OR joins all three pieces into [0,
    // 15).
    std::vector<int32_t> edges;
    for (const auto* row : {a, b}) {
        if (row == nullptr) continue;
        for (const Span& s : *row) {
            edges.push_back(s.left);
            edges.push_back(s.right);
        }
    }
    std::sort(edges.begin(), edges.end());
    // Without duplicates each pair of neighbouring edges encloses at least one pixel, so no
    // zero-width span is produced.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    // Finds the first span whose right side is beyond x; as spans are sorted and disjoint, it is
    // the only one that can contain x.
    auto inside = [](const std::vector<Span>* row, int32_t x) {
        if (row == nullptr) return false;
        auto it = std::upper_bound(row->begin(), row->end(), x,
                                   [](int32_t v, const Span& s) { return v < s.right; });
        return it != row->end() && it->left <= x;
    };
    std::vector<Span> out;
    // Neither input changes between two neighbouring edges, so testing the left one settles the
    // whole interval.
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const int32_t x = edges[i];
        const bool ia = inside(a, x), ib = inside(b, x);
        bool keep = false;
        switch (mode) {
            case RGN_AND:
                keep = ia && ib;
                break;
            case RGN_OR:
                keep = ia || ib;
                break;
            case RGN_XOR:
                keep = ia != ib;
                break;
            case RGN_DIFF:
                keep = ia && !ib;
                break;
            default:
                keep = ia;
                break;
        }
        if (!keep) continue;
        // Extending a touching span keeps the row minimal. EqualRgn and Complexity depend on this,
        // because they compare spans and not pixels.
        if (!out.empty() && out.back().right == x) {
            out.back().right = edges[i + 1];
        } else {
            out.push_back(Span{x, edges[i + 1]});
        }
    }
    return out;
}

// A region is simple only if every row has the same single span, that is, if it is one rectangle.
// An empty row in the middle makes it complex. The test for no rows relies on the builders having
// trimmed the region.
int Complexity(const RegionData& r) {
    if (r.rows.empty()) return NULLREGION;
    const std::vector<Span>& first = r.rows.front();
    if (first.size() != 1) return COMPLEXREGION;
    for (const auto& row : r.rows) {
        if (row.size() != 1 || row[0].left != first[0].left || row[0].right != first[0].right) {
            return COMPLEXREGION;
        }
    }
    return SIMPLEREGION;
}

// Wraps the data in a new object and hands ownership to the object table through AddObject; the
// caller gets only the handle.
HRGN NewRegion(RegionData data) {
    auto object = std::make_unique<GdiObject>();
    object->kind = GdiKind::Region;
    object->region = std::move(data);
    return AddObject(std::move(object));
}

// Adds span [left, right) to row y of a region being built top to bottom.
void AddSpan(RegionData* r, int32_t y, int32_t left, int32_t right) {
    if (right <= left) return;
    // The first span fixes the top row. Later calls must not use a smaller y, as rows are only
    // ever appended; skipped lines become empty rows.
    if (r->rows.empty()) r->top = y;
    while (r->top + static_cast<int32_t>(r->rows.size()) <= y) r->rows.emplace_back();
    std::vector<Span>& row = r->rows[static_cast<size_t>(y - r->top)];
    // Only the last span is checked, so spans must arrive in order of their left side within a
    // row. Touching or overlapping ones are merged.
    if (!row.empty() && row.back().right >= left) {
        row.back().right = std::max(row.back().right, right);
    } else {
        row.push_back(Span{left, right});
    }
}

}  // namespace

// Same search as in CombineRow: the first span ending beyond x either contains x or nothing does.
// The cost is logarithmic in the spans of one row.
bool RegionContains(const RegionData& region, int32_t x, int32_t y) {
    const std::vector<Span>* row = RowAt(region, y);
    if (row == nullptr) return false;
    auto it = std::upper_bound(row->begin(), row->end(), x,
                               [](int32_t v, const Span& s) { return v < s.right; });
    return it != row->end() && it->left <= x;
}

void RegionFromRect(RegionData* region, RECT r) {
    *region = RegionData{};
    r = RECT{Clamp(r.left), Clamp(r.top), Clamp(r.right), Clamp(r.bottom)};
    // Swapped sides are put in order, so the corners may be given in any order, unlike in
    // IsRectEmpty, where they mean an empty rectangle.
    if (r.right < r.left) std::swap(r.left, r.right);
    if (r.bottom < r.top) std::swap(r.top, r.bottom);
    // A zero width or height, possibly a result of the clamping, leaves the region without rows
    // instead of with rows of empty spans.
    if (r.right == r.left || r.bottom == r.top) return;
    region->top = r.top;
    region->rows.assign(static_cast<size_t>(r.bottom - r.top), {Span{r.left, r.right}});
}

RECT RegionBox(const RegionData& region) {
    if (region.rows.empty()) return RECT{};
    // Left and right start crossed at the limits so that the first non-empty row replaces both.
    // Top and bottom come straight from the row count, which is exact because the end rows of a
    // trimmed region are not empty.
    RECT box{kLimit, region.top, -kLimit, region.top + static_cast<int32_t>(region.rows.size())};
    for (const auto& row : region.rows) {
        if (row.empty()) continue;
        // Spans are sorted, so the first and the last give the extent of the row.
        box.left = std::min(box.left, row.front().left);
        box.right = std::max(box.right, row.back().right);
    }
    return box;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    RegionData data;
    RegionFromRect(&data, RECT{left, top, right, bottom});
    return NewRegion(std::move(data));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
    return r == nullptr ? nullptr : CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    RECT r{Clamp(std::min(left, right)), Clamp(std::min(top, bottom)), Clamp(std::max(left, right)),
           Clamp(std::max(top, bottom))};
    RegionData data;
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    const double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
    if (rx > 0 && ry > 0) {
        for (int32_t y = r.top; y < r.bottom; ++y) {
            const double dy = (y + 0.5 - cy) / ry;
            const double t = 1.0 - dy * dy;
            if (t < 0) continue;
            const double half = rx * std::sqrt(t);
            // Pixels whose centres lie inside.
            const auto x0 = static_cast<int32_t>(std::ceil(cx - half - 0.5));
            // The last pixel included, hence the + 1 below to form a half-open span.
            const auto x1 = static_cast<int32_t>(std::floor(cx + half - 0.5));
            AddSpan(&data, y, std::max(x0, r.left), std::min(x1 + 1, r.right));
        }
    }
    Trim(&data);
    return NewRegion(std::move(data));
}

// Scan conversion: for each line, collects where the edges cross the height of the pixel centres,
// sorts the crossings and turns the inside intervals into spans. Bad arguments give null, but a
// polygon that covers no pixel centre gives a handle to an empty region.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    if (points == nullptr || count < 3 || (fillMode != ALTERNATE && fillMode != WINDING)) {
        return nullptr;
    }
    // The caller's points are const, so the clamped ones go into a copy, and points is redirected
    // to it before the scan.
    std::vector<POINT> clamped(static_cast<size_t>(count));
    int32_t top = kLimit, bottom = -kLimit;
    for (int i = 0; i < count; ++i) {
        clamped[static_cast<size_t>(i)] = POINT{Clamp(points[i].x), Clamp(points[i].y)};
        top = std::min(top, clamped[static_cast<size_t>(i)].y);
        bottom = std::max(bottom, clamped[static_cast<size_t>(i)].y);
    }
    points = clamped.data();
    RegionData data;
    struct Crossing {
        double x;
        int direction;
    };
    std::vector<Crossing> crossings;
    for (int32_t y = top; y < bottom; ++y) {
        // Vertices have whole coordinates, so a line at y + 0.5 never passes through one. No
        // crossing is counted twice where two edges meet.
        const double sy = y + 0.5;
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            const POINT a = points[i];
            // The modulo joins the last point to the first, so the caller need not repeat the
            // starting point.
            const POINT b = points[(i + 1) % count];
            // A horizontal edge cannot cross the sampling line, and would divide by zero in the
            // interpolation.
            if (a.y == b.y) continue;
            const bool down = a.y < b.y;
            const double y0 = down ? a.y : b.y, y1 = down ? b.y : a.y;
            if (sy < y0 || sy >= y1) continue;
            const double x = a.x + (sy - a.y) * static_cast<double>(b.x - a.x) / (b.y - a.y);
            crossings.push_back(Crossing{x, down ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        // Running sum of edge directions, +1 for down and -1 for up. Between two squares nested in
        // the same direction it is 1, inside the inner one 2.
        int winding = 0;
        std::vector<Span> spans;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].direction;
            // ALTERNATE takes every other interval, so the inner of two nested squares becomes a
            // hole. WINDING fills it if both run the same way, and leaves a hole if they run
            // opposite ways and the sum returns to 0.
            const bool inside = fillMode == ALTERNATE ? (i % 2 == 0) : winding != 0;
            if (!inside) continue;
            // Pixel centres x + 0.5 within [x0, x1).
            const auto x0 = static_cast<int32_t>(std::ceil(crossings[i].x - 0.5));
            // Rounding both ends up makes the span half-open: crossings at 1.2 and 4.5 give [1,
            // 4), the pixels with centres 1.5, 2.5 and 3.5. Shapes sharing an edge thus do not
            // both claim a pixel on it.
            const auto x1 = static_cast<int32_t>(std::ceil(crossings[i + 1].x - 0.5));
            if (x1 <= x0) continue;
            // Consecutive inside intervals, common under WINDING, meet at a crossing and are
            // joined into one span.
            if (!spans.empty() && spans.back().right >= x0) {
                spans.back().right = std::max(spans.back().right, x1);
            } else {
                spans.push_back(Span{Clamp(x0), Clamp(x1)});
            }
        }
        for (const Span& s : spans) AddSpan(&data, y, s.left, s.right);
    }
    Trim(&data);
    return NewRegion(std::move(data));
}

// The destination must already be a region; its old contents are replaced. On RGN_ERROR nothing is
// modified.
int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode) {
    GdiObject* out = LookupObject(destination, GdiKind::Region);
    const GdiObject* ra = LookupObject(a, GdiKind::Region);
    // RGN_COPY takes no second source, so b may be anything in that mode.
    const GdiObject* rb = mode == RGN_COPY ? nullptr : LookupObject(b, GdiKind::Region);
    if (out == nullptr || ra == nullptr || (mode != RGN_COPY && rb == nullptr) || mode < RGN_AND ||
        mode > RGN_COPY) {
        return RGN_ERROR;
    }
    if (mode == RGN_COPY) {
        out->region = ra->region;
        return Complexity(out->region);
    }
    const RegionData& da = ra->region;
    const RegionData& db = rb->region;
    // Built apart from the inputs, as destination may be the same handle as a or b and its rows
    // are still being read.
    RegionData result;
    const bool ea = da.rows.empty(), eb = db.rows.empty();
    if (!(ea && eb)) {
        // An empty region's top carries no position, so only the other region's range counts.
        // Otherwise the range covers both: rows 0 to 9 and 5 to 14 give top 0 and bottom 15.
        const int32_t top = ea ? db.top : eb ? da.top : std::min(da.top, db.top);
        const int32_t bottom =
            std::max(ea ? db.top : da.top + static_cast<int32_t>(da.rows.size()),
                     eb ? da.top : db.top + static_cast<int32_t>(db.rows.size()));
        result.top = top;
        for (int32_t y = top; y < bottom; ++y) {
            result.rows.push_back(CombineRow(RowAt(da, y), RowAt(db, y), mode));
        }
        // AND, DIFF and XOR can leave empty rows at the ends, which would give a wrong box and a
        // wrong complexity.
        Trim(&result);
    }
    out->region = std::move(result);
    return Complexity(out->region);
}

// Shifts the stored rows and spans in place. Nothing is clamped here, so a region can move beyond
// the limits applied at creation, and the sum must fit the coordinate type.
int OffsetRgn(HRGN handle, int dx, int dy) {
    GdiObject* r = LookupObject(handle, GdiKind::Region);
    if (r == nullptr) return RGN_ERROR;
    r->region.top += dy;
    for (auto& row : r->region.rows) {
        for (Span& s : row) {
            s.left += dx;
            s.right += dx;
        }
    }
    return Complexity(r->region);
}

BOOL PtInRegion(HRGN handle, int x, int y) {
    const GdiObject* r = LookupObject(handle, GdiKind::Region);
    return r != nullptr && RegionContains(r->region, x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN handle, const RECT* rect) {
    const GdiObject* r = LookupObject(handle, GdiKind::Region);
    if (r == nullptr || rect == nullptr) return FALSE;
    for (int32_t y = rect->top; y < rect->bottom; ++y) {
        const std::vector<Span>* row = RowAt(r->region, y);
        if (row == nullptr) continue;
        for (const Span& s : *row) {
            // Strict comparisons on half-open ranges: a rectangle that merely touches a span
            // shares no pixel with it.
            if (s.left < rect->right && s.right > rect->left) return TRUE;
        }
    }
    return FALSE;
}

// Compares the stored form and not the pixels. That works for regions with pixels because the
// builders trim end rows and merge touching spans, so equal shapes have equal rows.
BOOL EqualRgn(HRGN a, HRGN b) {
    const GdiObject* ra = LookupObject(a, GdiKind::Region);
    const GdiObject* rb = LookupObject(b, GdiKind::Region);
    if (ra == nullptr || rb == nullptr) return FALSE;
    const RegionData& x = ra->region;
    const RegionData& y = rb->region;
    if (x.top != y.top || x.rows.size() != y.rows.size()) return FALSE;
    for (size_t i = 0; i < x.rows.size(); ++i) {
        if (x.rows[i].size() != y.rows[i].size()) return FALSE;
        for (size_t j = 0; j < x.rows[i].size(); ++j) {
            if (x.rows[i][j].left != y.rows[i][j].left ||
                x.rows[i][j].right != y.rows[i][j].right) {
                return FALSE;
            }
        }
    }
    return TRUE;
}

// An empty region is not an error: out becomes a zero rectangle and the result is NULLREGION.
int GetRgnBox(HRGN handle, RECT* out) {
    const GdiObject* r = LookupObject(handle, GdiKind::Region);
    if (r == nullptr || out == nullptr) return RGN_ERROR;
    *out = RegionBox(r->region);
    return Complexity(r->region);
}

// Rewrites the existing object, so the handle stays the same, with the ordering and clamping of
// RegionFromRect.
BOOL SetRectRgn(HRGN handle, int left, int top, int right, int bottom) {
    GdiObject* r = LookupObject(handle, GdiKind::Region);
    if (r == nullptr) return FALSE;
    RegionFromRect(&r->region, RECT{left, top, right, bottom});
    return TRUE;
}

namespace {
// Fills every pixel of a region (logical coordinates) with a pattern under a rop.
BOOL FillRegionWith(HDC dc, const RegionData& region, uint32_t pattern, uint32_t rop) {
    DcData* d = LookupDc(dc);
    if (d == nullptr) return FALSE;
    for (size_t i = 0; i < region.rows.size(); ++i) {
        const int32_t y = region.top + static_cast<int32_t>(i);
        for (const Span& s : region.rows[i]) {
            // Only the left end is mapped to the surface; the span keeps its logical length and
            // each row is one pixel high.
            const POINT a = ToSurface(*d, s.left, y);
            FillSurfaceRect(*d, RECT{a.x, a.y, a.x + (s.right - s.left), a.y + 1}, pattern, rop);
        }
    }
    return TRUE;
}
}  // namespace

BOOL FillRgn(HDC dc, HRGN handle, HBRUSH brush) {
    const GdiObject* r = LookupObject(handle, GdiKind::Region);
    const GdiObject* b = LookupObject(brush, GdiKind::Brush);
    const DcData* d = LookupDc(dc);
    if (r == nullptr || b == nullptr || d == nullptr) return FALSE;
    // A brush that does not paint is a success with nothing drawn, not a failure.
    if (!BrushPaints(b)) return TRUE;
    return FillRegionWith(dc, r->region, ResolveColor(*d, b->color), PATCOPY);
}

BOOL PaintRgn(HDC dc, HRGN handle) {
    const DcData* d = LookupDc(dc);
    return d == nullptr ? FALSE : FillRgn(dc, handle, d->brush);
}

BOOL InvertRgn(HDC dc, HRGN handle) {
    const GdiObject* r = LookupObject(handle, GdiKind::Region);
    if (r == nullptr) return FALSE;
    // DSTINVERT uses only the destination, so the pattern value has no effect. The device context
    // is checked in FillRegionWith.
    return FillRegionWith(dc, r->region, 0, DSTINVERT);
}

BOOL FrameRgn(HDC dc, HRGN handle, HBRUSH brush, int width, int height) {
    const GdiObject* r = LookupObject(handle, GdiKind::Region);
    const GdiObject* b = LookupObject(brush, GdiKind::Brush);
    const DcData* d = LookupDc(dc);
    if (r == nullptr || b == nullptr || d == nullptr || width < 1 || height < 1) return FALSE;
    if (!BrushPaints(b)) return TRUE;
    // The probing below can visit (2 * width + 1) * (2 * height + 1) points per pixel, 16641 at
    // the cap, so larger frames are cut to 64.
    width = std::min(width, 64);
    height = std::min(height, 64);
    // The frame: pixels of the region with a point outside it within the frame size. Only
    // pixels that can show (inside the clip box) are examined.
    RegionData frame;
    const RegionData& rg = r->region;
    // The surface position of the logical origin. It converts between the two systems by adding or
    // subtracting, so the clip box can be compared with region rows.
    const POINT shift = ToSurface(*d, 0, 0);
    const RECT clip = d->clipBox;
    for (size_t i = 0; i < rg.rows.size(); ++i) {
        const int32_t y = rg.top + static_cast<int32_t>(i);
        if (y + shift.y < clip.top || y + shift.y >= clip.bottom) continue;
        for (const Span& s : rg.rows[i]) {
            // The clip box is in surface coordinates; subtracting the shift brings it into the
            // region's logical ones.
            const int32_t x0 = std::max(s.left, clip.left - shift.x);
            const int32_t x1 = std::min(s.right, clip.right - shift.x);
            for (int32_t x = x0; x < x1; ++x) {
                bool edge = false;
                // Looks for any point outside the region within reach, stopping at the first. In a
                // region [0, 10) by [0, 10) with a 1 by 1 frame, pixel (0, 5) finds (-1, 5)
                // outside and belongs to the frame, while (1, 5) does not.
                for (int32_t dy = -height; dy <= height && !edge; ++dy) {
                    for (int32_t dx = -width; dx <= width && !edge; ++dx) {
                        edge = !RegionContains(rg, x + dx, y + dy);
                    }
                }
                // Pixels come in ascending order, as AddSpan requires, and neighbours merge into
                // longer spans.
                if (edge) AddSpan(&frame, y, x, x + 1);
            }
        }
    }
    return FillRegionWith(dc, frame, ResolveColor(*d, b->color), PATCOPY);
}

}  // namespace tessera::plat
