/*
 * Owns the single engine object and the records hanging from it, and keeps the render settings,
 * progress counters and memory request. CreatePatternState makes the records and
 * ReleasePatternState frees them with their buffers; the other functions reach them through
 * Engine() or a passed state. Settings travel from the parameter block into the state and back,
 * with offsets kept as fractions of the canvas so that they carry over to another canvas size. The
 * canvas size must therefore be set before offsets are loaded.
 */
#include "patternfill/engine_state.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "patternfill/fixed_point.h"
#include "patternfill/kinds/build_progress.h"
#include "patternfill/kinds/symmetry_effect.h"
#include "patternfill/pattern_params.h"
#include "platform/memory.h"

namespace tessera {
namespace {

// The largest free block the platform could give; the stand-in has no such figure.
constexpr int64_t kAssumedFreeMemory = int64_t{256} << 20;

// The engine's records live in the library's counted memory.
template <typename T>
T* NewRecord() {
    // The record is constructed in place in a block from AllocMemoryLarge, so it has to go back
    // through DeleteRecord, not through delete.
    void* block = AllocMemoryLarge(static_cast<int64_t>(sizeof(T)));
    return block != nullptr ? new (block) T() : nullptr;
}

template <typename T>
void DeleteRecord(T* record) {
    if (record == nullptr) return;
    record->~T();
    FreeMemoryBlock(record);
}

int32_t TruncateToInt(double v) {
    // The negated test also catches NaN, which fails both comparisons and gives 0 instead of an
    // undefined conversion.
    if (!(v > -2147483520.0 && v < 2147483520.0)) return 0;
    return static_cast<int32_t>(v);
}

}  // namespace

PatternEngine& Engine() {
    static PatternEngine engine;
    return engine;
}

int32_t ReportProgress(int32_t done, int32_t total) {
    HostFilterRecord* record = Engine().record;
    if (record == nullptr || record->progressReport == nullptr) return 1;
    record->progressReport(done, total);
    return 0;
}

uint8_t TestAbort() {
    HostFilterRecord* record = Engine().record;
    if (record == nullptr || record->abortCheck == nullptr) return 0;
    // Just the low byte of the host's answer counts.
    return static_cast<uint8_t>(record->abortCheck() & 0xFF);
}

void BeginTileProgress(int32_t progressMode, int32_t rows, int32_t targetHeight) {
    if (progressMode == kProgressNone) return;
    PatternEngine& engine = Engine();
    engine.progressCounter = 0;
    // The counter is reported before it is raised, so it starts at 0 and the total is one less
    // than the number of reports. With 64 tile rows and 200 target rows, 264 reports run from 0 to
    // 263.
    engine.progressTotal = rows - 1 + (progressMode == kProgressHostRun ? targetHeight : 1);
}

bool TileRowAborted(int32_t progressMode) {
    if (progressMode != kProgressHostRun) return false;
    PatternEngine& engine = Engine();
    ReportProgress(engine.progressCounter, engine.progressTotal);
    ++engine.progressCounter;
    if (TestAbort() == 0) return false;
    engine.errorWord = kPatternAborted;
    // FinishPatternFill reads both words: with the flag at 1, it still writes the settings back
    // after an abort.
    engine.abortFlag = 1;
    return true;
}

bool CreateSymmetryEffect(int32_t kind) {
    PatternEngine& engine = Engine();
    // The old effect goes first, so on failure the engine has none, not the previous one.
    delete engine.effect;
    engine.effect = NewSymmetryEffect(kind);
    return engine.effect != nullptr;
}

bool CreatePatternState() {
    PatternEngine& engine = Engine();
    // An existing state is kept with its settings; a fresh one needs ReleasePatternState first.
    if (engine.stateExists) return true;
    if (engine.render != nullptr) {
        FreePatternBuffer(&engine.render->pattern);
        DeleteRecord(engine.render);
    }
    DeleteRecord(engine.stage);
    DeleteRecord(engine.fileSource);
    engine.render = NewRecord<PatternRenderState>();
    engine.stage = NewRecord<PatternBuffer>();
    engine.fileSource = NewRecord<PatternBuffer>();
    if (engine.render == nullptr || engine.stage == nullptr || engine.fileSource == nullptr) {
        // Some of the three records may exist here; the release skips null ones and clears the
        // pointers, so no half-made state remains.
        ReleasePatternState();
        return false;
    }
    InitPatternBuffer(&engine.render->pattern);
    InitRenderState(engine.render, 0, 0);
    engine.stateExists = true;
    return true;
}

void ReleasePatternState() {
    PatternEngine& engine = Engine();
    // Pixel buffers are freed before the descriptors that lead to them. Since the pointers end up
    // null, a repeated call does nothing.
    if (engine.render != nullptr) FreePatternBuffer(&engine.render->pattern);
    if (engine.stage != nullptr) FreePatternBuffer(engine.stage);
    if (engine.fileSource != nullptr) FreePatternBuffer(engine.fileSource);
    delete engine.effect;
    DeleteRecord(engine.render);
    DeleteRecord(engine.stage);
    DeleteRecord(engine.fileSource);
    engine.effect = nullptr;
    engine.render = nullptr;
    engine.stage = nullptr;
    engine.fileSource = nullptr;
    engine.stateExists = false;
}

void InitRenderState(PatternRenderState* state, int32_t x, int32_t y) {
    state->originX = x;
    state->originY = y;
    state->opacity = 100;
    state->blendMode = 1;
    state->offsetX = 0;
    state->offsetY = 0;
}

void SetOpacityAndMode(PatternRenderState* state, uint8_t opacity, int16_t mode) {
    state->opacity = opacity;
    state->blendMode = mode;
}

void SetOffsetsFromFractions(PatternRenderState* state, double fx, double fy) {
    // A fraction is reduced modulo 1 first, so that any stored value converts safely.
    // A value within a millionth of a whole pixel is that pixel, so that an offset written back
    // as offset / canvas size reads back as the same offset.
    const auto convert = [](int32_t size, double f) {
        const double v = size * (std::isfinite(f) ? std::fmod(f, 1.0) : 0.0);
        const double nearest = std::round(v);
        // 0.29 of a 100-pixel canvas computes to just under 29, and plain truncation would give
        // 28. Negative fractions stay negative, -0.25 giving -25, until WrapOffsets runs.
        return std::fabs(v - nearest) < 1e-6 ? TruncateToInt(nearest) : TruncateToInt(v);
    };
    state->offsetX = convert(state->canvasWidth, fx);
    state->offsetY = convert(state->canvasHeight, fy);
}

void LoadRenderSettings(PatternRenderState* state, const PatternParams& block) {
    state->opacity = static_cast<uint8_t>(std::clamp(block.opacity, 0, 100));
    state->blendMode = static_cast<int16_t>(std::clamp(block.blendMode, 0, 32767));
    SetOffsetsFromFractions(state, block.offsetFractionX, block.offsetFractionY);
    // The origin adds the offsets, so it has to be set after them.
    SetPatternOrigin(state, block.patchOriginX, block.patchOriginY);
}

void StoreRenderSettings(const PatternRenderState& state, PatternParams* block) {
    block->opacity = state.opacity;
    block->blendMode = state.blendMode;
    block->patternOffsetX = state.offsetX;
    block->patternOffsetY = state.offsetY;
    block->offsetFractionX =
        state.canvasWidth > 0 ? static_cast<double>(state.offsetX) / state.canvasWidth : 0.0;
    block->offsetFractionY =
        state.canvasHeight > 0 ? static_cast<double>(state.offsetY) / state.canvasHeight : 0.0;
}

void WrapOffsets(PatternRenderState* state) {
    const auto wrap = [](int32_t v, int32_t n) {
        if (n <= 0) return v;
        const int32_t r = v % n;
        // The remainder takes the sign of v: for a tile 64 wide, -5 leaves -5 and becomes 59. A
        // tile without size leaves the offset alone.
        return r < 0 ? r + n : r;
    };
    state->offsetX = wrap(state->offsetX, state->pattern.width);
    state->offsetY = wrap(state->offsetY, state->pattern.rows);
}

void MoveOffsets(PatternRenderState* state, int32_t dx, int32_t dy) {
    // The origin does not follow by itself; SetPatternOrigin has to be called again for that.
    state->offsetX += dx;
    state->offsetY += dy;
}

void SetPatternOrigin(PatternRenderState* state, int32_t x, int32_t y) {
    state->originX = state->offsetX + x;
    state->originY = state->offsetY + y;
}

int16_t BudgetPatternMemory(HostFilterRecord* record, int64_t freeBytes) {
    if (record == nullptr) return 0;
    const int64_t figure = freeBytes >= 0 ? freeBytes : kAssumedFreeMemory;
    int64_t avail = static_cast<int64_t>(static_cast<double>(figure) * kFreeMemoryFactor);
    if (record->memoryLimit > avail) avail = record->memoryLimit;
    const int64_t width = std::max(0, record->targetRect.right - record->targetRect.left);
    const int64_t height = std::max(0, record->targetRect.bottom - record->targetRect.top);
    const int64_t b = BytesPerPixel(record->hostImageMode);
    // Below 1 MiB the quota is 0, so it cannot turn negative.
    int64_t quota = avail >= 1048576 ? (avail - 1048576) / 8 : 0;
    quota = std::min(quota, b * width * height);
    // One canvas row and the quota are held back from the request. With 268435456 bytes available
    // and a 1000 x 800 target of three-byte pixels, the quota is 2400000 and the request 268435456
    // - 3000 - 2400000 = 266032456.
    const int64_t request = avail - b * width - quota;
    record->memoryRequest =
        static_cast<int32_t>(std::clamp<int64_t>(request, kMinimumMemoryRequest, INT32_MAX));
    return 0;
}

}  // namespace tessera
