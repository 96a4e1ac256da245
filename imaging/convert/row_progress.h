// Progress of the conversion row loops, reported to the paint state's progress procedure
// when progress is on, and stages that map a sub-step's progress onto part of the whole.
#pragma once

#include <cstdint>

#include "imaging/paint_state.h"

namespace tessera {

struct RowProgress {
    const PaintState* state;
    int32_t total;
    int32_t done;
};

void RowProgressBegin(RowProgress* progress, const PaintState* state, int32_t rows);
// Counts one row; 0 when the progress procedure cancels.
int32_t RowProgressStep(RowProgress* progress);

// While a stage is open, the paint state's procedure sees the first step's progress as the
// first part / whole of the run and, after ProgressStageRest, the second step's as the rest.
struct ProgressStage {
    PaintState* state;
    PaintProgressCallback outer;
    void* outerData;
    int32_t part;
    int32_t whole;
    int32_t rest;  // 0 during the first step, 1 after ProgressStageRest
};

void ProgressStagePush(ProgressStage* stage, PaintState* state, int32_t part, int32_t whole);
void ProgressStageRest(ProgressStage* stage);
void ProgressStagePop(ProgressStage* stage);

}  // namespace tessera
