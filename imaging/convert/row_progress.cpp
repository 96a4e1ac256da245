// Row progress and progress stages of the conversions.
#include "imaging/convert/row_progress.h"

namespace tessera {
namespace {

// Stage progress is reported on this scale.
constexpr int64_t kStageScale = 10000;

// Turns a sub-step's done / total into a share of the whole run on the 10000 scale. With part 1
// and whole 3, half of the first step gives 10000 * 1/2 / 3 = 1666; half of the second starts from
// base 1 with span 2 and gives 20000 / 3 = 6666. The outer result goes back unchanged, so a cancel
// still reaches the row loop.
int32_t StageCallback(int32_t done, int32_t total, void* userData) {
    auto* stage = static_cast<ProgressStage*>(userData);
    if (stage->outer == nullptr) return 1;
    const int64_t span = stage->rest == 0 ? stage->part : stage->whole - stage->part;
    const int64_t base = stage->rest == 0 ? 0 : stage->part;
    const int64_t safeTotal = total > 0 ? total : 1;
    const int64_t scaled =
        (base * kStageScale + span * kStageScale * done / safeTotal) / stage->whole;
    return stage->outer(static_cast<int32_t>(scaled), static_cast<int32_t>(kStageScale),
                        stage->outerData);
}

}  // namespace

void RowProgressBegin(RowProgress* progress, const PaintState* state, int32_t rows) {
    progress->state = state;
    progress->total = rows;
    progress->done = 0;
}

int32_t RowProgressStep(RowProgress* progress) {
    ++progress->done;
    const PaintState* state = progress->state;
    if (state == nullptr || state->progressEnabled == 0 || state->progressCallback == nullptr) {
        return 1;
    }
    return state->progressCallback(progress->done, progress->total, state->progressUserData) != 0
               ? 1
               : 0;
}

// The state keeps the stage's address until the pop, so the stage must live that long. Stages
// nest: outer may itself be an enclosing stage's callback, so they must be popped in reverse
// order.
void ProgressStagePush(ProgressStage* stage, PaintState* state, int32_t part, int32_t whole) {
    stage->state = state;
    stage->outer = state != nullptr ? state->progressCallback : nullptr;
    stage->outerData = state != nullptr ? state->progressUserData : nullptr;
    stage->part = part;
    // StageCallback divides by whole, hence the minimum of 1.
    stage->whole = whole > 0 ? whole : 1;
    stage->rest = 0;
    if (state != nullptr && stage->outer != nullptr) {
        state->progressCallback = StageCallback;
        state->progressUserData = stage;
    }
}

void ProgressStageRest(ProgressStage* stage) {
    stage->rest = 1;
}

void ProgressStagePop(ProgressStage* stage) {
    // Same test as in the push, so only what was replaced there is put back.
    if (stage->state != nullptr && stage->outer != nullptr) {
        stage->state->progressCallback = stage->outer;
        stage->state->progressUserData = stage->outerData;
    }
}

}  // namespace tessera
