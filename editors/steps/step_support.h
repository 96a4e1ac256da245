// What the three step runners share: top-down views of raster images, the effect-object step
// with its row loop, the neighbourhood filter over rows with margins, and the progress relay
// that places a step's own progress inside the progress of the whole list.
//
// The runners walk images from their top row down (a view starting at the last stored row
// with a negative stride), so that a step treats directions and neighbours as the filter of
// the same id does on the host's rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tessera/host_api.h"

namespace tessera {

struct RasterImage;
struct EffectInstance;

struct StepView {
    uint8_t* top;      // first byte of the top row
    ptrdiff_t stride;  // from a row to the one below it
    int32_t width;
    int32_t height;
    int32_t bytesPerPixel;
};

struct StepPair {
    StepView destination;
    StepView source;
};

constexpr int32_t kStepDone = 0;
constexpr int32_t kStepAborted = 1;
constexpr int32_t kStepFailed = -1;

// The amounts of a step, as the step-sequence dialogs' sliders give them (0 to 100). A stored
// step may hold any value; the runners bound it before any arithmetic.
constexpr int32_t kMaxStepAmount = 100;
constexpr int32_t BoundedStepAmount(int32_t amount) {
    return amount < 0 ? 0 : amount > kMaxStepAmount ? kMaxStepAmount : amount;
}

// Bytes per pixel of the modes a step accepts: 24-bit 3, 32-bit 4, grey 1, any other 0.
int32_t StepPixelMode(const RasterImage* image);

// Views of two images of one size and pixel mode; false for anything else.
bool MakeStepPair(RasterImage* destination, RasterImage* source, StepPair* pair);

// The progress procedure with the step's base and scale: (base x total + done, scale x
// total). The engines' closing report (a negative done) is not passed on: the list goes on.
struct StepProgress {
    HostProgressProc progress;
    HostAbortProc abort;
    int32_t base;
    int32_t scale;
};

// True when the abort procedure answers a non-zero low byte.
bool StepAbortRequested(const StepProgress& p);
void ReportStepProgress(const StepProgress& p, int32_t done, int32_t total);

// Installs p for RelayedProgress while an engine runs; the previous one comes back after.
class ScopedProgressRelay {
  public:
    explicit ScopedProgressRelay(const StepProgress& p);
    ~ScopedProgressRelay();
    ScopedProgressRelay(const ScopedProgressRelay&) = delete;
    ScopedProgressRelay& operator=(const ScopedProgressRelay&) = delete;
    // Null when the step has no progress procedure.
    HostProgressProc proc() const;

  private:
    StepProgress previous_;
};

// The parameters of an effect-object step.
struct EffectStep {
    int32_t type;
    int32_t p1, p2, p3, p4, p5;
    double option;
    void* data;
    bool progressAfterOddRows;  // the window steps of 216 report after odd rows only
};

// Creates the effect object for the image, runs it (once over the whole image for the window
// kernels, else row by row), and destroys it. Row kinds whose object cannot be made run the
// neighbourhood filter of the same kind instead. kStepDone, kStepAborted or kStepFailed.
int32_t RunEffectStep(const StepPair& pair, const EffectStep& step, const HostFilterRecord* record,
                      const StepProgress& progress);

// The neighbourhood filter of a kind over destination rows first..last, each from a band of
// source rows with full margins (edge pixels repeated), count pixels per row.
int32_t RunNeighbourhoodRows(const StepPair& pair, int32_t kind, int32_t mode, int32_t amountA,
                             int32_t amountB, int32_t option, int32_t first, int32_t last,
                             int32_t count, const StepProgress& progress);

}  // namespace tessera
