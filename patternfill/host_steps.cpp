// The host steps of the symmetric pattern fill: block defaults, prepare, start, continue,
// finish and reset. One continue call renders the tile, every further one composites a row.
#include <algorithm>
#include <cstring>

#include "filters/filter_instance_record.h"
#include "imaging/bitmap_file.h"
#include "imaging/raster_image.h"
#include "patternfill/composite.h"
#include "patternfill/engine_state.h"
#include "patternfill/kinds/symmetry_effect.h"
#include "patternfill/pattern_fill_api.h"
#include "patternfill/pattern_params.h"
#include "patternfill/pattern_setup.h"
#include "patternfill/render_pass.h"
#include "patternfill/stored_patch.h"

namespace tessera {
namespace {

constexpr int32_t kResultBadMode = -19;
constexpr int32_t kResultNoEffect = -30100;
constexpr int32_t kResultBadPicture = -30103;
constexpr int32_t kResultMemory = -108;

int32_t Width(const HostRect& r) {
    return r.right - r.left;
}
int32_t Height(const HostRect& r) {
    return r.bottom - r.top;
}

void EmptyRects(HostFilterRecord* record) {
    record->sourceRect = HostRect{0, 0, 0, 0};
    record->resultRect = HostRect{0, 0, 0, 0};
}

enum class PictureOutcome { kReady, kMissing, kDamaged, kNoMemory };

// The instance's picture, loaded from the block's path when it holds none yet.
PictureOutcome LoadPicture(const PatternParams& block, int16_t hostMode, FilterInstance* instance) {
    if (instance == nullptr) return PictureOutcome::kNoMemory;
    if (instance->patternImage == nullptr) {
        char path[sizeof block.picturePath];
        std::memcpy(path, block.picturePath, sizeof path);
        path[sizeof path - 1] = '\0';
        if (path[0] == '\0') return PictureOutcome::kMissing;
        RasterImage* image = nullptr;
        const int32_t code = LoadBitmapFile(path, &image, hostMode);
        if (code == kBitmapOpenFailed) return PictureOutcome::kMissing;
        if (code == kBitmapNoMemory) return PictureOutcome::kNoMemory;
        if (code != kBitmapOk || image == nullptr) return PictureOutcome::kDamaged;
        instance->patternImage = image;
    }
    const RasterImage& picture = *instance->patternImage;
    if (picture.width < kMinimumPatternSide || picture.height < kMinimumPatternSide) {
        return PictureOutcome::kDamaged;
    }
    return PictureOutcome::kReady;
}

void ReleasePicture(FilterInstance* instance) {
    if (instance != nullptr && instance->patternImage != nullptr) {
        DestroyRasterImage(instance->patternImage);
        instance->patternImage = nullptr;
    }
}

// The part of the picture that stands for the filter rectangle (canvas space: top, left,
// bottom, right), kept inside the picture; the whole picture when the stored part is empty.
void ChoosePicturePart(const PatternParams& block, const RasterImage& picture, int16_t area[4]) {
    int32_t left = std::clamp(block.filePartRect[0], 0, picture.width);
    int32_t top = std::clamp(block.filePartRect[1], 0, picture.height);
    int32_t right = std::clamp(block.filePartRect[2], 0, picture.width);
    int32_t bottom = std::clamp(block.filePartRect[3], 0, picture.height);
    if (right - left < kMinimumPatternSide || bottom - top < kMinimumPatternSide) {
        left = 0;
        top = 0;
        right = picture.width;
        bottom = picture.height;
    }
    area[0] = static_cast<int16_t>(top);
    area[1] = static_cast<int16_t>(left);
    area[2] = static_cast<int16_t>(std::min(bottom, 32767));
    area[3] = static_cast<int16_t>(std::min(right, 32767));
}

// Start's set-up: the effect of the block's kind on the run's canvas, and the host area
// asked for the whole-image source. 0, or the failing result.
int32_t SetUpRun(HostFilterRecord* record, FilterInstance* instance, PatternParams* block) {
    PatternEngine& engine = Engine();
    const HostRect t = record->targetRect;
    const int32_t w = Width(t);
    const int32_t h = Height(t);
    const int16_t whole[4] = {0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
    std::copy(whole, whole + 4, engine.sourceArea);
    std::copy(whole, whole + 4, engine.sourceImageRect);
    engine.sourceChoice = kPatternSourceImage;
    if (block->source == kPatternSourceFile) {
        switch (LoadPicture(*block, record->hostImageMode, instance)) {
            case PictureOutcome::kReady: {
                const RasterImage& picture = *instance->patternImage;
                engine.sourceChoice = kPatternSourceFile;
                ChoosePicturePart(*block, picture, engine.sourceArea);
                engine.sourceImageRect[2] = static_cast<int16_t>(std::min(picture.height, 32767));
                engine.sourceImageRect[3] = static_cast<int16_t>(std::min(picture.width, 32767));
                break;
            }
            case PictureOutcome::kMissing:
                // The picture is gone: this and later runs use the whole image.
                block->source = kPatternSourceImage;
                break;
            case PictureOutcome::kDamaged:
                ReleasePicture(instance);
                engine.errorWord = kPatternBadPicture;
                ShowPatternErrorText(kPatternPictureDamaged);
                return kResultBadPicture;
            case PictureOutcome::kNoMemory:
                engine.errorWord = kPatternMemory;
                return kResultMemory;
        }
    }
    const int32_t areaWidth = engine.sourceArea[3] - engine.sourceArea[1];
    const int32_t areaHeight = engine.sourceArea[2] - engine.sourceArea[0];
    if (!SetUpPatternEffect(*block, areaWidth, areaHeight, w, h)) {
        return engine.errorWord == kPatternMemory ? kResultMemory : kResultNoEffect;
    }
    if (engine.sourceChoice == kPatternSourceImage) {
        ShortRect r;
        engine.effect->GetOuterRect(&r);
        // The patch with its margins and spare row and column, within the filter rectangle.
        record->sourceRect.top = static_cast<int16_t>(t.top + std::max<int32_t>(r.top, 0));
        record->sourceRect.left = static_cast<int16_t>(t.left + std::max<int32_t>(r.left, 0));
        record->sourceRect.bottom =
            static_cast<int16_t>(t.top + std::min<int32_t>(r.bottom + 1, h));
        record->sourceRect.right = static_cast<int16_t>(t.left + std::min<int32_t>(r.right + 1, w));
        record->resultRect = HostRect{t.top, t.left, static_cast<int16_t>(t.top + 1),
                                      static_cast<int16_t>(t.left + 1)};
    }
    return 0;
}

// The render settings go back to the block only where the run changed them: a run (or a
// dialog preview, which runs the same steps on a canvas of its own size) that kept the
// block's offsets leaves their fractions exactly as stored.
void WriteBackSettings(const PatternRenderState& state, PatternParams* block) {
    PatternRenderState stored = state;
    SetOffsetsFromFractions(&stored, block->offsetFractionX, block->offsetFractionY);
    WrapOffsets(&stored);
    const bool sameOffsets = stored.offsetX == state.offsetX && stored.offsetY == state.offsetY;
    if (sameOffsets && block->opacity == state.opacity && block->blendMode == state.blendMode) {
        return;
    }
    StoreRenderSettings(state, block);
}

}  // namespace

void SetPatternFillRecord(HostFilterRecord* record) {
    Engine().record = record;
}

int32_t SetDefaultPatternParams(HostFilterRecord* record, void* block) {
    Engine().record = record;
    if (record == nullptr || block == nullptr) return -32000;
    SetPatternDefaults(static_cast<PatternParams*>(block), Width(record->targetRect),
                       Height(record->targetRect));
    return -32000;
}

int32_t PreparePatternFill(HostFilterRecord* record) {
    PatternEngine& engine = Engine();
    engine.record = record;
    if (Width(record->targetRect) < kMinimumPatternSide ||
        Height(record->targetRect) < kMinimumPatternSide) {
        ShowPatternErrorText(kPatternTargetTooSmall);
        engine.errorWord = kPatternTooSmall;
        return 1;
    }
    engine.errorWord = BudgetPatternMemory(record);
    return 0;
}

int32_t ResetPatternFill(HostFilterRecord* record) {
    if (record != nullptr) Engine().record = record;
    // Whatever a run left is freed, and the state is marked as gone.
    ReleasePatternState();
    return 0;
}

int32_t StartPatternFill(HostFilterRecord* record, FilterInstance* instance) {
    PatternEngine& engine = Engine();
    engine.record = record;
    engine.abortFlag = 0;
    PatternParams* block = PatternBlock(record);
    if (block == nullptr) {
        EmptyRects(record);
        return kResultNoEffect;
    }
    // A host that starts after prepare refused the rectangle is refused again.
    if (Width(record->targetRect) < kMinimumPatternSide ||
        Height(record->targetRect) < kMinimumPatternSide) {
        engine.errorWord = kPatternTooSmall;
        EmptyRects(record);
        return 1;
    }
    if (!CreatePatternState()) {
        engine.errorWord = kPatternMemory;
        EmptyRects(record);
        return kResultMemory;
    }
    BudgetPatternMemory(record);
    int16_t lastChannel = 0;
    switch (record->hostImageMode) {
        case kHostModeGrey:
            lastChannel = 0;
            break;
        case kHostModeRgb:
            lastChannel = 2;
            break;
        case kHostModeFourChannel:
            lastChannel = 3;
            break;
        default:
            engine.errorWord = kPatternBadMode;
            ReleasePatternState();
            return kResultBadMode;
    }
    engine.hostMode = record->hostImageMode;
    record->sourceFirstChannel = record->resultFirstChannel = 0;
    record->sourceLastChannel = record->resultLastChannel = lastChannel;
    const HostRect t = record->targetRect;
    record->sourceRect = HostRect{t.top, t.left, static_cast<int16_t>(t.top + 1), t.right};
    record->resultRect =
        HostRect{t.top, t.left, static_cast<int16_t>(t.top + 1), static_cast<int16_t>(t.left + 1)};
    const int32_t result = SetUpRun(record, instance, block);
    if (result != 0) {
        EmptyRects(record);
        ReleasePatternState();
        return result;
    }
    engine.pass = 2;
    return 0;
}

int32_t ContinuePatternFill(HostFilterRecord* record, FilterInstance* instance) {
    PatternEngine& engine = Engine();
    engine.record = record;
    if (engine.pass == 2) {
        engine.pass = 3;
        const RasterImage* picture = instance != nullptr ? instance->patternImage : nullptr;
        return RenderPatternPass(record, const_cast<RasterImage*>(picture));
    }
    if (engine.pass == 3) return CompositePatternRow(record);
    return 0;
}

int32_t FinishPatternFill(HostFilterRecord* record, FilterInstance* instance) {
    PatternEngine& engine = Engine();
    PatternParams* block = PatternBlock(record);
    if (block != nullptr && engine.render != nullptr) {
        if (!(engine.errorWord == kPatternAborted && engine.abortFlag != 1)) {
            WriteBackSettings(*engine.render, block);
        }
    }
    ReleasePatternState();
    engine.abortFlag = 0;
    engine.pass = 0;
    if (block != nullptr) block->outlineMade = 0;
    // The picture loaded for the run is freed with it, and the host's record is forgotten:
    // it need not outlive the run.
    ReleasePicture(instance);
    engine.record = nullptr;
    return 0;
}

}  // namespace tessera
