/*
 * Runs the shape scatter filter one image row per ScatterContinue call. Two passes share g_run:
 * the first visits rows that hold copy centres, samples the source there and fixes each copy's
 * size, opacity, angle, colour and box; the second starts again at the top and builds each result
 * row from the background and the copies crossing it. Attributes must be known beforehand because
 * a copy can reach above its own centre row. The calls come as ScatterStart, ScatterContinue until
 * the source rectangle is empty, then ScatterFinish. Random numbers are drawn in a fixed order, so
 * a fixed seed repeats its picture.
 */
#include "editors/scatter/scatter_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

#include "editors/editors_api.h"
#include "editors/scatter/scatter_shape.h"
#include "platform/files/files.h"
#include "platform/memory.h"
#include "platform/random.h"
#include "platform/ui/common_dialogs.h"
#include "ui/dialog_frame.h"

namespace tessera {
namespace {

constexpr int32_t kRunFailed = -1;
constexpr int32_t kRunMemoryFull = -108;
// The run's shape file cannot be read (the host's "file not found").
constexpr int32_t kRunShapeUnreadable = -43;
constexpr double kLargestRandom = 32767.0;
constexpr double kDegrees = 3.14159265358979323846 / 180.0;
constexpr double kHalfTurn = 3.14159265358979323846;
// Progress boundaries of the phases: start, first pass, second pass, end; the total last.
constexpr int32_t kProgressBounds[5] = {0, 1, 10, 99, 100};

// State of the one run in progress. It owns the items, the quads hanging from them, the coverage
// row and the shape; drawing only borrows pointers to the last two, so ResetScatterState clears it
// after releasing them.
struct ScatterRun {
    HostFilterRecord* record;
    HostRect savedSource;
    HostRect savedResult;
    // Top of the target rectangle; ScatterContinue subtracts it so that both passes count rows
    // from 0.
    int32_t firstRow;
    bool started;
    bool firstPass;
    bool firstPassReady;
    bool usesColourModel;
    ScatterSettings settings;
    ScatterItem* items;
    int32_t count;
    // Next unprocessed entry of items. It depends on the current sort: by centre row in the first
    // pass, by box top in the second.
    int32_t cursor;
    // Copies that cross the current row, drawn from head to tail, so outside coverage mode a later
    // entry paints over an earlier one.
    ScatterItem* active;
    int32_t activeCount;
    ShapeBitmap shape;
    ScatterDrawing drawing;
    uint8_t* coverage;
};

ScatterRun g_run{};

// Gives 0..1 with both ends possible, provided NextRandom stays within 0..32767. Each call uses up
// one number, so adding or dropping a call changes everything drawn after it for the same seed.
double Fraction() {
    return NextRandom() / kLargestRandom;
}
double Centred() {
    return Fraction() * 2.0 - 1.0;
}

int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) {
    return std::clamp(v, lo, hi);
}
double Percent(int32_t v) {
    return ClampInt(v, 0, 100) / 100.0;
}
// NaN would pass through std::clamp, so a value that is not finite takes the fallback instead.
double UnitOr(double v, double fallback) {
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : fallback;
}

int32_t PixelFormatOf(const HostFilterRecord* record) {
    switch (record->channelCount) {
        case 1:
            return kScatterGrey;
        case 4:
            return kScatterQuad;
        default:
            return kScatterBgr;
    }
}

void KeepBgr(const ColorValue& colour, uint8_t bgr[3]) {
    ColorValue c = colour;
    // A result of 0 from ConvertColor is taken as failure and gives black.
    if (ConvertColor(&c, kColorKindBgr, &colour) == 0) c = MakeBgrColor(0, 0, 0);
    bgr[0] = c.components[0];
    bgr[1] = c.components[1];
    bgr[2] = c.components[2];
}

void ReportScatterProgress(int32_t phase, int32_t position, int32_t count) {
    HostFilterRecord* record = g_run.record;
    if (record == nullptr || record->progressReport == nullptr) return;
    const int32_t total = kProgressBounds[4];
    if (phase >= 4) {
        // The end of a run, as every filter reports it.
        record->progressReport(-3, 1);
        return;
    }
    const int32_t lo = kProgressBounds[phase];
    const int32_t hi = kProgressBounds[phase + 1];
    // Phase 2 spans 10 to 99, so row 50 of 100 reports 10 + 50 * 89 / 100 = 54.
    const int32_t done =
        count > 0 ? lo + static_cast<int32_t>(static_cast<int64_t>(position) * (hi - lo) / count)
                  : lo;
    record->progressReport(std::clamp(done, lo, hi), total);
}

void FreeActiveQuads() {
    // Searches items rather than the active list, so a quad is found whatever state the list is
    // in. Each counted item must therefore hold a null or owned quad; count stays 0 until
    // PlaceScatterItems has cleared them.
    if (g_run.items != nullptr) {
        for (int32_t i = 0; i < g_run.count; ++i) {
            if (g_run.items[i].quad != nullptr) {
                FreeMemory(g_run.items[i].quad);
                g_run.items[i].quad = nullptr;
            }
        }
    }
    g_run.active = nullptr;
    g_run.activeCount = 0;
}

// Frees whatever the run still holds, so a run that was never finished leaks nothing.
void ReleaseRunStorage() {
    // Quads go first, since they can be reached only through the items freed next.
    FreeActiveQuads();
    if (g_run.items != nullptr) FreeMemory(g_run.items);
    g_run.items = nullptr;
    g_run.count = 0;
    g_run.cursor = 0;
    if (g_run.coverage != nullptr) FreeMemory(g_run.coverage);
    g_run.coverage = nullptr;
    ReleaseRunShape(&g_run.shape);
}

void ResetScatterState() {
    ReleaseRunStorage();
    // Defaults hold until InitialiseFirstPass reads the run's own block.
    LoadScatterSettings(nullptr, &g_run.settings);
    g_run.firstPass = true;
    g_run.firstPassReady = false;
    g_run.usesColourModel = false;
    g_run.drawing = ScatterDrawing{};
}

const ScatterParams* RunBlock(const HostFilterRecord* record) {
    const TesseraHandleBlock* handle = record->paramHandle;
    // The size is checked before filterId is read from the block. A null result makes
    // LoadScatterSettings use the defaults.
    if (handle == nullptr || handle->data == nullptr || handle->size < kScatterBlockBytes) {
        return nullptr;
    }
    const auto* params = static_cast<const ScatterParams*>(handle->data);
    return params->filterId == kScatterFilterId ? params : nullptr;
}

bool IsColourCode(int32_t code) {
    return code == kSourceHue || code == kSourceSaturation || code == kSourceValue;
}

bool ItemBefore(const ScatterItem& a, const ScatterItem& b) {
    // The first pass consumes random numbers in this order and std::sort may swap equal elements,
    // so order settles ties; without it the same seed could give copies different attributes.
    if (a.y != b.y) return a.y < b.y;
    if (a.x != b.x) return a.x < b.x;
    return a.order < b.order;
}
bool BoxBefore(const ScatterItem& a, const ScatterItem& b) {
    // ScatterSecondPassRow stops at the first box that starts below its row, which needs the tops
    // in ascending order.
    if (a.top != b.top) return a.top < b.top;
    if (a.left != b.left) return a.left < b.left;
    return a.order < b.order;
}

// The attribute fraction of a source code; false when the code gives no attribute.
bool SourceFraction(int32_t code, double fx, double fy, const uint8_t hsv[3],
                    const ScatterSettings& s, double* t) {
    switch (code) {
        case kSourceFixed:
            *t = 0.0;
            return true;
        case kSourceRandom:
            *t = Fraction();
            return true;
        // With the centre at (0.5, 0.5) the middle of a side gives 0.5 * 2 = 1 and a corner about
        // 1.41. So t can pass 1, and ComputeItemAttributes clamps size and opacity afterwards.
        case kSourceDistance:
            *t = std::sqrt((fx - s.centerX) * (fx - s.centerX) +
                           (fy - s.centerY) * (fy - s.centerY)) *
                 2.0;
            return true;
        case kSourceVertical:
            *t = fy;
            return true;
        case kSourceHorizontal:
            *t = fx;
            return true;
        case kSourceHue:
            *t = hsv[0] / 255.0;
            return true;
        case kSourceSaturation:
            *t = hsv[1] / 255.0;
            return true;
        case kSourceValue:
            *t = hsv[2] / 255.0;
            return true;
        default:
            *t = 0.0;
            return false;
    }
}

int32_t InitialiseFirstPass(int32_t width, int32_t height) {
    const HostFilterRecord* record = g_run.record;
    LoadScatterSettings(RunBlock(record), &g_run.settings);
    const ScatterSettings& s = g_run.settings;
    const auto seed = s.randomSeed == kClockSeed ? static_cast<uint32_t>(std::time(nullptr))
                                                 : static_cast<uint32_t>(s.randomSeed);
    // Seeding comes before PlaceScatterItems, which makes the run's first draws.
    SeedRandom(seed);
    // Count and placement get the same width, height and density, so the array has room for
    // exactly what PlaceScatterItems writes.
    const int64_t count = CountScatterItems(width, height, s.density, nullptr, nullptr);
    g_run.items = static_cast<ScatterItem*>(
        AllocMemoryLarge(std::max<int64_t>(count, 1) * static_cast<int64_t>(sizeof(ScatterItem))));
    if (g_run.items == nullptr) return kRunMemoryFull;
    g_run.count = PlaceScatterItems(g_run.items, width, height, s);
    std::sort(g_run.items, g_run.items + g_run.count, ItemBefore);
    g_run.cursor = 0;
    g_run.usesColourModel =
        IsColourCode(s.sizeCode) || IsColourCode(s.angleCode) || IsColourCode(s.opacityCode);
    g_run.coverage = static_cast<uint8_t*>(AllocMemory(width));
    if (g_run.coverage == nullptr) return kRunMemoryFull;
    if (LoadRunShape(&g_run.shape, s.shapePath) != 0) {
        // A run without its shape would paint nothing and look like success: it fails, and
        // says which file and why.
        const bool exists = plat::FileExists(s.shapePath);
        const std::string text = std::string("The shape file ") + s.shapePath +
                                 (exists ? " is not an 8-bit grey bitmap that can be read."
                                         : " is missing or is not a regular file.");
        plat::MessageBox(nullptr, text.c_str(), "Shape scatter", plat::MB_ICONEXCLAMATION);
        return kRunShapeUnreadable;
    }
    // SetShapeConstants reads drawing.shape, and ItemBounds needs the half sizes for the first
    // copy of the pass, so the shape must be loaded by now.
    g_run.drawing.shape = &g_run.shape;
    SetShapeConstants(&g_run.drawing);
    g_run.drawing.imageWidth = width;
    g_run.drawing.imageHeight = height;
    g_run.drawing.pixelFormat = PixelFormatOf(record);
    g_run.drawing.coverageMode = s.coverageMode;
    g_run.drawing.coverage = g_run.coverage;
    // Set last, so the first pass never works on a half-prepared run.
    g_run.firstPassReady = true;
    return 0;
}

// One row of the first pass; the result is the distance to the next row that holds copy
// centres, 0 when none is left, or a negative failure code.
int32_t ScatterFirstPassBand(const uint8_t* sourceRow, int32_t row, int32_t width, int32_t height) {
    if (!g_run.firstPassReady) {
        const int32_t result = InitialiseFirstPass(width, height);
        if (result != 0) return result;
    }
    ScatterItem* items = g_run.items;
    if (g_run.cursor >= g_run.count) return 0;
    // Lets the caller jump over rows without centres: on row 3 with the next centre on row 12 the
    // result is 9.
    if (items[g_run.cursor].y > row) return items[g_run.cursor].y - row;
    while (g_run.cursor < g_run.count && items[g_run.cursor].y < row) ++g_run.cursor;
    while (g_run.cursor < g_run.count && items[g_run.cursor].y == row) {
        ScatterItem* item = &items[g_run.cursor++];
        item->quad = nullptr;
        // Hidden until shown to be visible: a centre outside the image or a box that misses it
        // keeps the copy out of the second pass.
        item->hidden = 1;
        if (item->x < 0 || item->x > width || item->y < 0 || item->y > height) continue;
        ComputeItemAttributes(item, sourceRow, width, height, g_run.drawing.pixelFormat,
                              g_run.settings);
        if (ItemBounds(item, g_run.drawing, width, height) != 0) item->hidden = 0;
    }
    // After the last centre the result is 1, and a further call finds the cursor at the end and
    // gives the 0 that closes the pass.
    return g_run.cursor < g_run.count ? items[g_run.cursor].y - row : 1;
}

void InsertActiveItem(ScatterItem* item) {
    // In the ordinary order a new copy goes to the head and is painted first on each row, so
    // copies whose boxes began higher up lie over it. The list order then stays put, which keeps
    // overlaps consistent from row to row.
    if (g_run.active == nullptr || !g_run.settings.randomInsertion) {
        item->next = g_run.active;
        g_run.active = item;
        ++g_run.activeCount;
        return;
    }
    const int32_t after = g_run.activeCount - 1;
    // With five active copies after is 4 and k is 0..3, so the new copy lands somewhere behind the
    // head but before the last one. The modulo is skipped when after is 0 or 1, which also avoids
    // dividing by zero.
    const int32_t k = after > 1 ? NextRandom() % after : 0;
    ScatterItem* at = g_run.active;
    for (int32_t i = 0; i < k && at->next != nullptr; ++i) at = at->next;
    item->next = at->next;
    at->next = item;
    ++g_run.activeCount;
}

void ScatterSecondPassRow(const uint8_t* sourceRow, uint8_t* resultRow, int32_t row,
                          int32_t width) {
    const ScatterDrawing& drawing = g_run.drawing;
    const int32_t bytes =
        drawing.pixelFormat == kScatterGrey ? 1 : (drawing.pixelFormat == kScatterQuad ? 4 : 3);
    // The row is built in the result area: the delivered source stays as the host gave it.
    if (g_run.settings.fillBackground) {
        FillRowColour(resultRow, width, drawing.pixelFormat, g_run.settings.backgroundColor);
    } else if (resultRow != sourceRow) {
        std::memmove(resultRow, sourceRow, static_cast<size_t>(width) * static_cast<size_t>(bytes));
    }
    // Coverage compares copies within one row only; values left from the row before would block
    // copies on this one.
    if (g_run.coverage != nullptr) std::memset(g_run.coverage, 0, static_cast<size_t>(width));

    while (g_run.cursor < g_run.count && g_run.items[g_run.cursor].top <= row) {
        ScatterItem* item = &g_run.items[g_run.cursor++];
        if (item->hidden != 0) continue;
        auto* quad = static_cast<ItemQuad*>(AllocMemory(static_cast<int32_t>(sizeof(ItemQuad))));
        if (quad == nullptr) continue;  // this copy is not drawn; the run goes on
        SetUpItemQuad(quad, *item, drawing);
        bool done = quad->row > quad->lastRow;
        // A copy that begins above the image is walked unpainted down to row 0. From then on its
        // quad's row matches the image row, because each call steps each active copy once.
        while (!done && quad->row < 0)
            done = StepItemQuad(quad, *item, drawing, nullptr, false) != 0;
        if (done) {
            FreeMemory(quad);
            continue;
        }
        item->quad = quad;
        InsertActiveItem(item);
    }

    // link points at whichever pointer leads to the current item, so the head and the inner
    // entries are unlinked in the same way.
    ScatterItem** link = &g_run.active;
    while (*link != nullptr) {
        ScatterItem* item = *link;
        if (StepItemQuad(item->quad, *item, drawing, resultRow, true) != 0) {
            FreeMemory(item->quad);
            item->quad = nullptr;
            *link = item->next;
            item->next = nullptr;
            --g_run.activeCount;
        } else {
            link = &item->next;
        }
    }
}

void EndFirstPass() {
    HostFilterRecord* record = g_run.record;
    // The saved rectangles are those of the first row, so the second pass starts again at the top.
    // Its sort by box top needs the boxes that the first pass has just set.
    record->sourceRect = g_run.savedSource;
    record->resultRect = g_run.savedResult;
    g_run.firstPass = false;
    if (g_run.items != nullptr) std::sort(g_run.items, g_run.items + g_run.count, BoxBefore);
    g_run.cursor = 0;
    g_run.active = nullptr;
    g_run.activeCount = 0;
}

}  // namespace

void LoadScatterSettings(const ScatterParams* params, ScatterSettings* settings) {
    ScatterParams defaults{};
    if (params == nullptr) {
        FillScatterDefaults(&defaults);
        params = &defaults;
    }
    ScatterSettings& s = *settings;
    s.coverageMode = params->mode == kScatterModeCoverage;
    s.randomInsertion = params->mode == kScatterModeRandomOrder;
    s.centerX = UnitOr(params->centerX, 0.5);
    s.centerY = UnitOr(params->centerY, 0.5);
    s.sizeCode = VariationSourceCode(params->sizeSource);
    s.angleCode = VariationSourceCode(params->angleSource);
    s.opacityCode = VariationSourceCode(params->opacitySource);
    // The block counts the other way round: a stored 30 becomes an opacity of 0.7.
    s.opacityFrom = 1.0 - Percent(params->opacityFrom);
    s.opacityTo = 1.0 - Percent(params->opacityTo);
    s.opacityRandom = Percent(params->opacityRandom);
    s.jitterX = Percent(params->jitterX);
    s.jitterY = Percent(params->jitterY);
    s.hueVariation = Percent(params->hueVariation);
    s.saturationVariation = Percent(params->saturationVariation);
    s.valueVariation = Percent(params->valueVariation);
    s.sizeFrom = Percent(params->sizeFrom);
    s.sizeTo = Percent(params->sizeTo);
    s.sizeRandom = Percent(params->sizeRandom);
    s.angleFrom = ClampInt(params->angleFrom, -180, 180) + kScatterAngleOffset;
    s.angleTo = ClampInt(params->angleTo, -180, 180) + kScatterAngleOffset;
    s.angleRandom = ClampInt(params->angleRandom, 0, 180);
    s.useFixedColor = params->useFixedColor != 0;
    s.fillBackground = params->fillBackground != 0;
    KeepBgr(params->itemColor, s.itemColor);
    KeepBgr(params->backgroundColor, s.backgroundColor);
    s.density = ClampInt(params->density, 0, 100);
    s.randomSeed = ClampInt(params->randomSeed, 0, 999);
    // Reads as many bytes as the settings hold, so the block's path array must be no shorter. The
    // forced terminator covers a path that fills the whole array.
    std::memcpy(s.shapePath, params->shapePath, sizeof s.shapePath);
    s.shapePath[sizeof s.shapePath - 1] = 0;
}

int64_t CountScatterItems(int32_t width, int32_t height, int32_t density, int32_t* columns,
                          int32_t* rows) {
    if (columns != nullptr) *columns = 0;
    if (rows != nullptr) *rows = 0;
    if (width <= 0 || height <= 0) return 0;
    const double m = std::max(width, height);
    // side is the number of copies along the longer edge, and the shorter edge gets its share: for
    // 200 by 100 with side 10 the grid is 10 by 5. Density 0 still leaves one copy, since neither
    // count drops below 1.
    const double side = std::sqrt(std::clamp(density, 0, 100) * m * m * kScatterDensityScale);
    double c = std::max(width / m * side, 1.0);
    double r = std::max(height / m * side, 1.0);
    c = std::floor(c + 0.5);
    r = std::floor(r + 0.5);
    if (c * r > static_cast<double>(kMaxScatterItems)) {
        // Both counts shrink by the same factor to keep the grid's proportions: at four times the
        // limit thin is 0.5, and a quarter of the copies remain.
        const double thin = std::sqrt(static_cast<double>(kMaxScatterItems) / (c * r));
        c = std::max(1.0, std::floor(c * thin));
        r = std::max(1.0, std::floor(r * thin));
    }
    if (columns != nullptr) *columns = static_cast<int32_t>(c);
    if (rows != nullptr) *rows = static_cast<int32_t>(r);
    return static_cast<int64_t>(c) * static_cast<int64_t>(r);
}

int32_t PlaceScatterItems(ScatterItem* items, int32_t width, int32_t height,
                          const ScatterSettings& settings) {
    int32_t columns = 0;
    int32_t rows = 0;
    if (CountScatterItems(width, height, settings.density, &columns, &rows) == 0) return 0;
    const double dx = 1.0 / columns;
    const double dy = 1.0 / rows;
    int32_t n = 0;
    double y = dy / 2.0;
    for (int32_t j = 0; j < rows; ++j, y += dy) {
        double x = dx / 2.0;
        for (int32_t i = 0; i < columns; ++i, x += dx) {
            // Both numbers are drawn even when the jitter is 0, so changing the jitter moves
            // copies without shifting later draws.
            const double r1 = Centred();
            const double r2 = Centred();
            // Jitter reaches at most half a cell: with four columns the first centre is 0.125 and
            // full jitter spans 0 to 0.25. On a width of 100 the unmoved centre becomes column 13.
            const double fx = x + r1 * dx / 2.0 * settings.jitterX;
            const double fy = y + r2 * dy / 2.0 * settings.jitterY;
            ScatterItem& item = items[n];
            item = ScatterItem{};
            item.x = static_cast<int16_t>(width * fx + 0.5);
            item.y = static_cast<int16_t>(height * fy + 0.5);
            item.hidden = 1;  // until its attributes are fixed
            item.order = n;
            ++n;
        }
    }
    return n;
}

void ComputeItemAttributes(ScatterItem* item, const uint8_t* sourceRow, int32_t width,
                           int32_t height, int32_t pixelFormat, const ScatterSettings& s) {
    const double fx = static_cast<double>(item->x) / width;
    const double fy = static_cast<double>(item->y) / height;
    uint8_t colour[3] = {0, 0, 0};
    if (sourceRow != nullptr) {
        // Rounding can put a centre on column width, one past the row, so the last pixel is read
        // instead.
        SampleRowColour(sourceRow, std::clamp<int32_t>(item->x, 0, width - 1), pixelFormat, colour);
    }
    uint8_t hsv[3] = {0, 0, 0};
    // The colour model is worked out only when a source asks for it, and kept in bytes, so such a
    // source moves in steps of 1/255.
    if (IsColourCode(s.sizeCode) || IsColourCode(s.angleCode) || IsColourCode(s.opacityCode)) {
        double h;
        double sat;
        double v;
        RgbToHsv(colour, &h, &sat, &v);
        hsv[0] = static_cast<uint8_t>(std::clamp(h, 0.0, 1.0) * 255.0);
        hsv[1] = static_cast<uint8_t>(std::clamp(sat, 0.0, 1.0) * 255.0);
        hsv[2] = static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0);
    }

    double t = 0.0;
    double size =
        SourceFraction(s.sizeCode, fx, fy, hsv, s, &t)
            ? (s.sizeCode == kSourceFixed ? s.sizeFrom : s.sizeFrom + (s.sizeTo - s.sizeFrom) * t)
            : 0.0;
    // Adds up to sizeRandom either way. The draw is skipped at 0, so switching this on changes the
    // later random values too.
    if (s.sizeRandom != 0.0) size += Centred() * s.sizeRandom;
    size = std::clamp(size, 0.0, 1.0);

    double opacity = 0.0;
    const bool opacityValid = SourceFraction(s.opacityCode, fx, fy, hsv, s, &t);
    const double opacityAt = s.opacityCode == kSourceFixed
                                 ? s.opacityFrom
                                 : s.opacityFrom + (s.opacityTo - s.opacityFrom) * t;
    // A colour source leaves out opacityRandom and its draw. From 0.2 to 0.8 with a source byte of
    // 128, opacity is about 0.501 * 255 = 127.8, stored as 127.
    if (IsColourCode(s.opacityCode)) {
        opacity = opacityAt * 255.0;
    } else {
        opacity = opacityValid ? opacityAt : 0.0;
        if (s.opacityRandom != 0.0) opacity += Centred() * s.opacityRandom;
        opacity *= 255.0;
    }
    opacity = std::clamp(opacity, 0.0, 255.0);

    double dirX = 0.0;
    double dirY = 0.0;
    const bool angleValid = SourceFraction(s.angleCode, fx, fy, hsv, s, &t);
    if (angleValid) {
        const double degrees =
            s.angleCode == kSourceFixed ? s.angleFrom : s.angleFrom + (s.angleTo - s.angleFrom) * t;
        const double a = degrees * kDegrees;
        // For the distance source the angle turns the line from the centre point to the copy, so
        // copies arrange themselves around that point; other sources use the angle itself. The
        // line is measured in fractions of width and height, not in pixels.
        if (s.angleCode == kSourceDistance) {
            const double vx = fx - s.centerX;
            const double vy = fy - s.centerY;
            const double tx = vx * std::cos(a) - vy * std::sin(a);
            const double ty = vx * std::sin(a) + vy * std::cos(a);
            const double length = std::hypot(tx, ty);
            // A copy exactly on the centre point has no direction, and normalising it would divide
            // by zero.
            if (length > 0.0) {
                dirX = tx / length;
                dirY = ty / length;
            }
        } else {
            dirX = std::cos(a);
            dirY = std::sin(a);
        }
    }
    const double spin = Centred() * s.angleRandom * kDegrees;
    const double turnedX = dirX * std::cos(spin) - dirY * std::sin(spin);
    const double turnedY = dirX * std::sin(spin) + dirY * std::cos(spin);
    const double turn = std::atan2(turnedY, turnedX);

    item->size = static_cast<uint8_t>(size * 255.0);
    item->opacity = static_cast<uint8_t>(opacity);
    // atan2 gives -180..180 degrees, mapped onto 0..255: direction 0 is stored as 127 and 90
    // degrees as 191.
    item->angle =
        static_cast<uint8_t>(std::clamp((turn + kHalfTurn) / (2.0 * kHalfTurn), 0.0, 1.0) * 255.0);

    // Drawn even when no variation is set, so changing the colour variations leaves the next
    // copies' random values alone.
    const double r1 = Centred();
    const double r2 = Centred();
    const double r3 = Centred();
    uint8_t base[3];
    std::memcpy(base, s.useFixedColor ? s.itemColor : colour, sizeof base);
    const double dh = r1 * s.hueVariation;
    const double ds = r2 * s.saturationVariation;
    const double dv = r3 * s.valueVariation;
    // Without a change the colour keeps its exact bytes.
    if (dh != 0.0 || ds != 0.0 || dv != 0.0) ChangeColour(base, dh, ds, dv);
    item->blue = base[0];
    item->green = base[1];
    item->red = base[2];
}

void SetScatterRecord(HostFilterRecord* record) {
    g_run.record = record;
}

int32_t ScatterStart(HostFilterRecord* record, int32_t) {
    if (record == nullptr) return kRunFailed;
    g_run.record = record;
    // The host hears of the run through its extension, with the block in its real layout.
    HostCallbackBlock block;
    QueryHostViewBlock(&block, record);
    const HostRect& target = record->targetRect;
    // Asks for the target's first row only, with all channels; ScatterContinue moves this one-row
    // window down.
    record->sourceRect =
        HostRect{target.top, target.left, static_cast<int16_t>(target.top + 1), target.right};
    record->resultRect = record->sourceRect;
    const auto last = static_cast<int16_t>(std::max<int32_t>(record->channelCount, 1) - 1);
    record->sourceFirstChannel = record->resultFirstChannel = 0;
    record->sourceLastChannel = record->resultLastChannel = last;
    // Makes the next ScatterContinue set the run up afresh, which also frees storage left by an
    // unfinished run.
    g_run.started = false;
    return 0;
}

int32_t ScatterContinue() {
    HostFilterRecord* record = g_run.record;
    if (record == nullptr) return kRunFailed;
    const HostRect target = record->targetRect;
    const int32_t width = target.right - target.left;
    const int32_t height = target.bottom - target.top;
    if (!g_run.started) {
        // Taken before the window moves, since EndFirstPass needs the starting rectangles again.
        g_run.savedSource = record->sourceRect;
        g_run.savedResult = record->resultRect;
        ResetScatterState();
        g_run.firstRow = target.top;
        g_run.started = true;
        ReportScatterProgress(0, 0, 1);
    }
    // With nothing to work on, the empty rectangles end the run at once, and the result is still
    // success.
    if (width <= 0 || height <= 0 || record->sourcePixels == nullptr ||
        record->resultPixels == nullptr) {
        record->sourceRect = record->resultRect = HostRect{0, 0, 0, 0};
        return 0;
    }
    const auto* source = static_cast<const uint8_t*>(record->sourcePixels);
    auto* result = static_cast<uint8_t*>(record->resultPixels);
    const int32_t row = record->sourceRect.top - g_run.firstRow;
    int32_t step = 1;
    if (g_run.firstPass) {
        step = ScatterFirstPassBand(source, row, width, height);
        // A failed set-up keeps what it has allocated; ScatterFinish or the next run's reset
        // releases it.
        if (step < 0) return step;
        ReportScatterProgress(1, row, height);
    } else {
        ScatterSecondPassRow(source, result, row, width);
        ReportScatterProgress(2, row, height);
    }
    const int32_t top = record->sourceRect.top + step;
    const int32_t bottom = record->sourceRect.bottom + step;
    // For a target of rows 10 to 40, a step of 5 from row 10 moves the window to 15..16. Once the
    // window would pass 40, or no centre is left, the first pass hands over to the second, and the
    // second empties the rectangle to end the run.
    if (bottom > target.bottom || step == 0) {
        if (g_run.firstPass) {
            EndFirstPass();
        } else {
            record->sourceRect = HostRect{0, 0, 0, 0};
            ReportScatterProgress(3, 1, 1);
        }
    } else {
        record->sourceRect.top = static_cast<int16_t>(top);
        record->sourceRect.bottom = static_cast<int16_t>(bottom);
    }
    record->resultRect = record->sourceRect;
    return 0;
}

int32_t ScatterFinish(HostFilterRecord* record, int32_t) {
    if (record != nullptr) g_run.record = record;
    // A run that never reached ScatterContinue, or was already finished, reports no progress and
    // only releases storage, so a repeated call does no harm.
    if (!g_run.started) {
        ReleaseRunStorage();
        return 0;
    }
    ReportScatterProgress(3, 0, 1);
    ReleaseRunStorage();
    g_run.started = false;
    ReportScatterProgress(4, 0, 1);
    return 0;
}

}  // namespace tessera
