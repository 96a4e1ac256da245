// Preparation, running and release of the cell effect family: the routine is chosen once by
// type and mode, and every run checks that the band lies inside the block before it is
// handed to the routine.
#include "effects/cells/cell_effects.h"

#include "effects/cells/cell_frame.h"
#include "effects/effect_instance.h"
#include "imaging/raster_image.h"

namespace tessera {
namespace {

constexpr CellRoutineEntry kMosaic{ApplyMosaic, nullptr};
constexpr CellRoutineEntry kPolarMosaic{ApplyPolarMosaic, nullptr};
constexpr CellRoutineEntry kSpherize{ApplySpherize, nullptr};
constexpr CellRoutineEntry kSpherizeY{ApplySpherizeY, nullptr};
constexpr CellRoutineEntry kSpherizeX{ApplySpherizeX, nullptr};
constexpr CellRoutineEntry kFrequencyBand{nullptr, FrequencyBandCell};

// Routines of the types whose mode does not choose the routine, types 100 to 117.
constexpr CellRoutineEntry kByType[] = {
    {nullptr, nullptr},                 // 100: by mode
    {ApplyJitter, nullptr},             // 101
    {ApplyVignette, nullptr},           // 102
    {nullptr, nullptr},                 // 103: by mode
    {ApplyTwirl, nullptr},              // 104
    {ApplyPinch, nullptr},              // 105
    {ApplyMirrorTiles, nullptr},        // 106
    {ApplyHorizontalStreaks, nullptr},  // 107
    {ApplyReducedTiles, nullptr},       // 108
    {ApplyVerticalStreaks, nullptr},    // 109
    {ApplySoftenTint, nullptr},         // 110
    {ApplyWave, nullptr},               // 111
    {ApplyRandomTiles, nullptr},        // 112
    {ApplyRipple, nullptr},             // 113
    {nullptr, nullptr},                 // 114: the frequency band filter
    {ApplyOffset, nullptr},             // 115
    {ApplyDeinterlace, nullptr},        // 116
    {ApplyCurveDisplace, nullptr},      // 117
};

const CellRoutineEntry* EntryFor(const EffectInstance& e) {
    switch (e.effectType) {
        case 100:
            if (e.p2 == 0) return &kMosaic;
            if (e.p2 == 1) return &kPolarMosaic;
            return nullptr;
        case 103:
            if (e.p2 == 0) return &kSpherize;
            if (e.p2 == 1) return &kSpherizeY;
            if (e.p2 == 2) return &kSpherizeX;
            return nullptr;
        case 114:
            return &kFrequencyBand;
        case 117:
            // The curve displacement reads its curve from the caller's data block.
            if (e.data == nullptr) return nullptr;
            return &kByType[17];
        default:
            if (e.effectType < 100 || e.effectType > 117) return nullptr;
            return &kByType[e.effectType - 100];
    }
}

}  // namespace

bool PrepareCellEffect(EffectInstance* effect) {
    if (effect == nullptr) return false;
    effect->centreX = effect->width / 2;
    effect->centreY = effect->height / 2;
    const CellRoutineEntry* entry = EntryFor(*effect);
    if (entry == nullptr) return false;
    effect->cellRoutine = const_cast<CellRoutineEntry*>(entry);
    if (effect->effectType == 102) PrepareVignette(effect);
    if (effect->effectType == 114) effect->spectrumImage = nullptr;
    return true;
}

int32_t RunCellEffect(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride, ptrdiff_t dstStride,
                      int32_t x, int32_t y, int32_t width, int32_t height, EffectInstance* effect,
                      ProgressProc progress, AbortProc abort) {
    if (effect == nullptr || effect->cellRoutine == nullptr) return kCellOutOfMemory;
    if (width <= 0 || height <= 0) return 0;
    // The band must lie inside the block: a routine may read any pixel of the block and
    // writes every pixel of the band, nothing else.
    const int32_t W = effect->width;
    const int32_t H = effect->height;
    if (src == nullptr || dst == nullptr || x < 0 || y < 0 || W < 1 || H < 1 ||
        static_cast<int64_t>(x) + width > W || static_cast<int64_t>(y) + height > H) {
        return kCellOutOfMemory;
    }
    const CellBand band{
        src,      dst,  srcStride, dstStride, x, y, width, height, W, H, effect->channelCount,
        progress, abort};
    const auto* entry = static_cast<const CellRoutineEntry*>(effect->cellRoutine);
    if (entry->runKeeping != nullptr) return entry->runKeeping(band, effect);
    return entry->run(band, *effect);
}

void ReleaseCellEffect(EffectInstance* effect) {
    if (effect == nullptr) return;
    if (effect->effectType == 114 && effect->spectrumImage != nullptr) {
        DestroyRasterImage(effect->spectrumImage);
        effect->spectrumImage = nullptr;
    }
}

}  // namespace tessera
