/*
 * Runs one step of a step list on a destination and source image of equal size and format, and
 * brings the engines' answers down to done, aborted or failed. A runner first gets its two views
 * from MakeStepPair, then hands them to RunEffectStep or RunNeighbourhoodRows, which walk the rows
 * by adding the view's stride. Engines that take a bare progress procedure cannot carry the step's
 * base and scale, so those sit in one shared variable while such an engine runs. That variable has
 * no lock, so two steps must not run at the same time.
 */
#include "editors/steps/step_support.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "effects/effects_api.h"
#include "filters/host_calls.h"
#include "filters/run_support.h"
#include "imaging/raster_image.h"
#include "platform/memory.h"

namespace tessera {
namespace {

// The progress of the step that runs now; one step list runs at a time.
StepProgress g_relay{};

void RelayedProgress(int32_t done, int32_t total) {
    ReportStepProgress(g_relay, done, total);
}

// With 50 rows of 100 bytes the view starts at stored row 49 with stride -100, so view row 49 is
// stored row 0. The height must be at least 1, which MakeStepPair checks before calling.
StepView TopDownView(RasterImage* image, int32_t bytesPerPixel) {
    return {PixelAddress(image, 0, image->height - 1), -static_cast<ptrdiff_t>(image->rowBytes),
            image->width, image->height, bytesPerPixel};
}

int32_t AsStepResult(int32_t engineResult) {
    // As an unsigned byte, -99 is 256 - 99 = 157.
    if (engineResult == 0) return kStepDone;
    // The window kernels answer an abort with -99, sometimes as its unsigned byte.
    if (engineResult == kKernelAborted || engineResult == 157) return kStepAborted;
    return kStepFailed;
}

// Bit 4 is set on the first row and bit 8 on the last, on top of a constant 3; a single row gets
// both, 3 + 4 + 8 = 15, the value a whole-image run passes too.
uint8_t RowFlags(int32_t row, int32_t height) {
    if (height == 1) return 15;  // one row is its own upper and lower neighbour
    if (row == 0) return 7;
    if (row == height - 1) return 11;
    return 3;
}

int32_t RunEffectRows(const StepPair& pair, EffectInstance* effect, const EffectStep& step,
                      const StepProgress& progress) {
    const StepView& s = pair.source;
    const StepView& d = pair.destination;
    for (int32_t i = 0; i < d.height; ++i) {
        // The source pointer starts one row above the row being written, except for row 0, which
        // has none above and starts at itself. The flags from RowFlags tell the engine which case
        // it has.
        const int32_t first = i == 0 ? 0 : i - 1;
        const int32_t rc =
            RunEffectInstance(s.top + first * s.stride, d.top + i * d.stride, s.stride, d.stride, 0,
                              i, d.width, 1, RowFlags(i, d.height), effect, nullptr, nullptr);
        if (rc != 0) return AsStepResult(rc);
        if (step.progressAfterOddRows) {
            if (i % 2 == 1) ReportStepProgress(progress, i + 1, d.height);
        } else {
            ReportStepProgress(progress, i, d.height);
        }
        // The check comes after the row is written, so an aborted step leaves the rows done so far
        // in the destination.
        if (StepAbortRequested(progress)) return kStepAborted;
    }
    return kStepDone;
}

}  // namespace

int32_t StepPixelMode(const RasterImage* image) {
    if (image == nullptr) return 0;
    switch (image->mode) {
        case kModeRgb:
            return 3;
        case kModeQuad:
            return 4;
        case kModeGray:
            return 1;
        default:
            return 0;
    }
}

bool MakeStepPair(RasterImage* destination, RasterImage* source, StepPair* pair) {
    if (destination == nullptr || source == nullptr || destination->pixels == nullptr ||
        source->pixels == nullptr) {
        return false;
    }
    const int32_t bytesPerPixel = StepPixelMode(source);
    // The row loops take their limits from the destination and use them on the source as well, so
    // a size mismatch would read outside the source.
    if (bytesPerPixel == 0 || StepPixelMode(destination) != bytesPerPixel ||
        destination->width != source->width || destination->height != source->height ||
        source->width < 1 || source->height < 1) {
        return false;
    }
    pair->destination = TopDownView(destination, bytesPerPixel);
    pair->source = TopDownView(source, bytesPerPixel);
    return true;
}

bool StepAbortRequested(const StepProgress& p) {
    return AbortRequested(p.abort);
}

void ReportStepProgress(const StepProgress& p, int32_t done, int32_t total) {
    if (p.progress == nullptr || done < 0 || total <= 0) return;
    // Step 2 of a list with scale 5, at row 10 of 100, reports 2 x 100 + 10 = 210 of 500. The
    // products are formed in 64 bits and capped only when handed over.
    const int64_t at = int64_t{p.base} * total + done;
    const int64_t of = int64_t{std::max(p.scale, 1)} * total;
    p.progress(static_cast<int32_t>(std::min<int64_t>(at, INT32_MAX)),
               static_cast<int32_t>(std::min<int64_t>(of, INT32_MAX)));
}

// Relays nest: each keeps the one it replaced, so they must end in reverse order, as scoped locals
// do.
ScopedProgressRelay::ScopedProgressRelay(const StepProgress& p) : previous_(g_relay) {
    g_relay = p;
}

ScopedProgressRelay::~ScopedProgressRelay() {
    g_relay = previous_;
}

HostProgressProc ScopedProgressRelay::proc() const {
    return g_relay.progress != nullptr ? RelayedProgress : nullptr;
}

int32_t RunEffectStep(const StepPair& pair, const EffectStep& step, const HostFilterRecord* record,
                      const StepProgress& progress) {
    const StepView& d = pair.destination;
    const EngineColours colours = EngineColoursOf(record);
    EffectInstance* effect = CreateEffectInstance(
        step.type, colours.foreground.data(), colours.background.data(), d.bytesPerPixel, d.width,
        d.height, step.p1, step.p2, step.p3, step.p4, step.p5, step.option, 0, step.data);
    const bool whole = IsWholeImageEffect(step.type, step.p1);
    // No object exists on this path, so there is nothing to destroy. The row engine gets p2 as its
    // mode and p3 and p4 as amounts; p1 and p5 are not used, and the option loses its fraction.
    if (effect == nullptr) {
        // The 3 x 3 kinds have a plain row engine that needs no prepared tables.
        if (!whole && step.type >= 1 && step.type <= 16 && step.type != 11 && step.type != 15) {
            return RunNeighbourhoodRows(pair, step.type, step.p2, step.p3, step.p4,
                                        static_cast<int32_t>(step.option), 0, d.height - 1, d.width,
                                        progress);
        }
        return kStepFailed;
    }
    int32_t result;
    if (whole) {
        // The relay must outlive the engine call, because the procedure it gives out reads the
        // shared variable at each report.
        const ScopedProgressRelay relay(progress);
        result = AsStepResult(RunEffectInstance(pair.source.top, d.top, pair.source.stride,
                                                d.stride, 0, 0, d.width, d.height, 15, effect,
                                                relay.proc(), progress.abort));
    } else {
        result = RunEffectRows(pair, effect, step, progress);
    }
    DestroyEffectInstance(effect);
    return result;
}

int32_t RunNeighbourhoodRows(const StepPair& pair, int32_t kind, int32_t mode, int32_t amountA,
                             int32_t amountB, int32_t option, int32_t first, int32_t last,
                             int32_t count, const StepProgress& progress) {
    const StepView& s = pair.source;
    const StepView& d = pair.destination;
    if (count < 1 || first > last) return kStepDone;
    const int32_t n = kind == 15 ? 5 : 3;
    const int32_t m = n / 2;
    const int32_t bpp = s.bytesPerPixel;
    // Each band row holds count pixels plus m on either side: 10 pixels with a 3 x 3 window make
    // 12.
    const int64_t bandPixels = int64_t{count} + 2 * m;
    const int64_t bandStride = bandPixels * bpp;
    auto* band = static_cast<uint8_t*>(AllocMemoryLarge(bandStride * n));
    if (band == nullptr) return kStepFailed;
    int32_t result = kStepDone;
    for (int32_t i = first; i <= last && result == kStepDone; ++i) {
        // The window rows and columns, with the nearest pixel of the image where one is
        // missing beyond an edge.
        for (int32_t r = 0; r < n; ++r) {
            // For row 0 and n = 3 the wanted rows -1, 0, 1 become 0, 0, 1. Columns are clamped to
            // the image width, not to count, so a shorter run still sees the real pixels to its
            // right.
            const int32_t y = std::clamp(i + r - m, 0, s.height - 1);
            const uint8_t* row = s.top + y * s.stride;
            uint8_t* out = band + r * bandStride;
            for (int64_t k = 0; k < bandPixels; ++k) {
                const int64_t x = std::clamp<int64_t>(k - m, 0, s.width - 1);
                std::memcpy(out + k * bpp, row + x * bpp, static_cast<size_t>(bpp));
            }
        }
        const NeighbourhoodBlock block{band, bandStride, d.top + i * d.stride, d.stride, count,
                                       1,    bpp};
        const int32_t rc = NeighbourhoodFilter(block, {kind, mode, amountA, amountB, option});
        if (rc != 0) {
            result = kStepFailed;
            break;
        }
        ReportStepProgress(progress, i, d.height);
        // Setting the result instead of returning lets the loop condition end the run and the band
        // be freed below.
        if (StepAbortRequested(progress)) result = kStepAborted;
    }
    FreeMemory(band);
    return result;
}

}  // namespace tessera
