// The pattern fill engine's library-wide state (one pattern fill at a time, reached only from
// the host's thread), its render state, progress and abort, and the memory budget.
#pragma once

#include <cstdint>

#include "patternfill/pattern_buffer.h"
#include "tessera/host_api.h"

namespace tessera {

class SymmetryEffect;
struct PatternParams;

// Everything the row compositing needs: the tile and where it lies on the canvas.
struct PatternRenderState {
    PatternBuffer pattern;  // the tile: width tileWidth, rows tileHeight, stored top row first
    int32_t canvasHeight = 0;
    int32_t canvasWidth = 0;
    int32_t reserved = 0;
    int32_t originX = 0;  // canvas position of the tile's first column and first stored row
    int32_t originY = 0;
    int32_t offsetX = 0;  // the user's displacement of the pattern, canvas pixels
    int32_t offsetY = 0;
    uint8_t opacity = 100;
    int16_t blendMode = 1;
    int32_t rowShift = 0;
    uint8_t thirdByteRed = 1;  // 1: the third byte of a colour pixel is red
};

// Error words beyond the results of the steps.
enum : int16_t {
    kPatternOk = 0,
    kPatternAborted = 1,
    kPatternNoLock = 30,
    kPatternTooSmall = 16,
    kPatternBadMode = -30101,
    kPatternNoEffect = -30102,
    kPatternBadPicture = -30103,
    kPatternMemory = -108,
};

struct PatternEngine {
    HostFilterRecord* record = nullptr;
    SymmetryEffect* effect = nullptr;
    PatternRenderState* render = nullptr;
    PatternBuffer* stage = nullptr;
    PatternBuffer* fileSource = nullptr;
    bool stateExists = false;
    int16_t pass = 0;
    int16_t errorWord = 0;
    uint8_t abortFlag = 0;
    int32_t progressCounter = 0;
    int32_t progressTotal = 0;
    int32_t kind = 0;
    int16_t sourceChoice = 2;
    // Canvas-space rectangles (top, left, bottom, right): where the patch is taken from, and
    // the whole source picture.
    int16_t sourceArea[4] = {0, 0, 0, 0};
    int16_t sourceImageRect[4] = {0, 0, 0, 0};
    // The patch fractions of this run (a copy; the block keeps its own).
    double runFractions[5] = {0, 0, 0, 0, 0};
    // The host image mode of the run.
    int16_t hostMode = 3;
};

PatternEngine& Engine();

int32_t ReportProgress(int32_t done, int32_t total);
uint8_t TestAbort();

// Replaces the current effect with a new object of the kind (none for a kind without a
// class, or short memory). True when an object was made.
bool CreateSymmetryEffect(int32_t kind);

// The render state and the two buffer descriptors, made together; false on short memory.
bool CreatePatternState();
void ReleasePatternState();

void InitRenderState(PatternRenderState* state, int32_t x, int32_t y);
void SetOpacityAndMode(PatternRenderState* state, uint8_t opacity, int16_t mode);
void LoadRenderSettings(PatternRenderState* state, const PatternParams& block);
void StoreRenderSettings(const PatternRenderState& state, PatternParams* block);
void SetOffsetsFromFractions(PatternRenderState* state, double fx, double fy);
void WrapOffsets(PatternRenderState* state);
void MoveOffsets(PatternRenderState* state, int32_t dx, int32_t dy);
void SetPatternOrigin(PatternRenderState* state, int32_t x, int32_t y);

// The factor applied to the free-memory figure of the budget.
constexpr double kFreeMemoryFactor = 1.0;
// The smallest memory request made to the host.
constexpr int32_t kMinimumMemoryRequest = 2459776;
// Sets the record's memoryRequest; 0. freeBytes < 0 asks the platform.
int16_t BudgetPatternMemory(HostFilterRecord* record, int64_t freeBytes = -1);

}  // namespace tessera
