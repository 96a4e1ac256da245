/*
 * Rewrites the dependent fields of a parameter block in place. DeriveBlockValues locks the
 * record's block, picks a branch by its command kind (and by filter id among the slider filters,
 * which share one layout) and passes the typed block to a small routine that knows nothing of the
 * record. DeriveBeforeDialog applies the flare centre alone, since that needs no image size.
 */
#include "shell/params/derived_values.h"

#include <algorithm>

#include "editors/mesh/mesh_params.h"
#include "patternfill/outline_blend.h"
#include "patternfill/pattern_params.h"
#include "shell/params/params_access.h"

namespace tessera {
namespace {

// The lens flare block's centre fields (its layout belongs to the flare engine).
constexpr int32_t kFlareFractionX = 24;
constexpr int32_t kFlareFractionY = 32;
constexpr int32_t kFlareCentreUnset = 44;

}  // namespace

void LinkWindowSize(SliderParams* params) {
    if (params->option == 1) params->amountB = params->amountA;
}

void LinkBitPlanes(SliderParams* params, int32_t channelCount) {
    // A one-plane image stores the link in the block itself, so option remains 1 after the call.
    if (channelCount == 1) params->option = 1;
    if (params->option == 1) params->amountB = params->amountC = params->amountA;
}

int32_t AutomaticKernelScale(const KernelParams& block) {
    // The sum is 64 bits wide so that large weights cannot overflow before the clamp. A centre of
    // 8 with eight weights of -1 sums to 0 and gives 1.
    int64_t sum = 0;
    for (int32_t weight : block.kernel) sum += weight;
    if (sum == 0) return 1;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, -kAutomaticScaleLimit, kAutomaticScaleLimit));
}

void DeriveKernelScale(KernelParams* block) {
    if (block->autoScale != 0) block->scale = AutomaticKernelScale(*block);
    // The automatic scale is never 0, so this catches a 0 stored while autoScale is off.
    if (block->scale == 0) block->scale = 1;
}

int32_t PaddedSize(int32_t size) {
    // Doubling from 1 takes a size of 600 to 1024, while 512 stays 512. It stops at 2^30, the
    // largest power of two an int32_t holds, so the cast below cannot overflow.
    int64_t padded = 1;
    while (padded < size && padded < (int64_t{1} << 30)) padded *= 2;
    return static_cast<int32_t>(padded);
}

int32_t BandRadiusMaximum(int32_t imageWidth, int32_t imageHeight) {
    const int32_t padded = PaddedSize(imageWidth > imageHeight ? imageWidth : imageHeight);
    // An 800 x 600 image pads to 1024 and allows radii up to 512; a padded size of 1 would halve
    // to 0, hence the floor.
    return padded / 2 < 1 ? 1 : padded / 2;
}

void FitBandRadii(FrequencyParams* block, int32_t top) {
    // std::clamp requires a lower bound no greater than the upper one, so a top below 1 counts as
    // 1.
    block->innerRadius = std::clamp(block->innerRadius, 1, std::max(top, 1));
    block->outerRadius = std::clamp(block->outerRadius, 1, std::max(top, 1));
    // Radii that meet must not make the middle band vanish: the inner one gives way.
    if (block->innerRadius >= block->outerRadius) {
        if (block->outerRadius > 1) {
            block->innerRadius = block->outerRadius - 1;
        } else {
            block->outerRadius = block->innerRadius + 1;
        }
    }
}

void FitOffsets(SliderParams* params, int32_t imageWidth, int32_t imageHeight) {
    // Any non-zero option selects percent. In pixels on an 800-wide image, an amountA of 1000
    // becomes 800; the minimum of 1 keeps the clamp bounds in order for an empty size.
    const int32_t width = params->option != 0 ? 100 : std::max(imageWidth, 1);
    const int32_t height = params->option != 0 ? 100 : std::max(imageHeight, 1);
    params->amountA = std::clamp(params->amountA, -width, width);
    params->amountB = std::clamp(params->amountB, -height, height);
}

void DefaultFlareCentreFractions(void* lensFlareBlock) {
    // SetLensFlareDefaults raises this flag in a new block. Clearing it makes later calls leave
    // the fractions alone, so a centre chosen in between survives the derivation at run time.
    if (BlockInt32(lensFlareBlock, kFlareCentreUnset) != 1) return;
    PutBlockInt32(lensFlareBlock, kFlareCentreUnset, 0);
    PutBlockDouble(lensFlareBlock, kFlareFractionX, 0.5);
    PutBlockDouble(lensFlareBlock, kFlareFractionY, 0.5);
}

void HoldCurrentLight(LightSet* set) {
    // The count is settled first because it bounds the index: a count of 0 with light 3 current
    // becomes one light with index 0.
    set->lightCount = std::clamp(set->lightCount, 1, kMaxLights);
    set->currentLight = std::clamp(set->currentLight, 0, set->lightCount - 1);
}

void DeriveBeforeDialog(HostFilterRecord* record) {
    FilterParams* head = LockParams(record);
    // The size is checked as well as the kind, since the centre fields lie beyond the common head
    // and a shorter block would be overrun.
    if (head != nullptr && head->commandKind == kKindLensFlare &&
        ParamsSize(record) >= static_cast<uint32_t>(kLensFlareParamsSize)) {
        DefaultFlareCentreFractions(head);
    }
    UnlockParams(record);
}

void DeriveBlockValues(HostFilterRecord* record, int32_t imageWidth, int32_t imageHeight) {
    FilterParams* head = LockParams(record);
    if (head == nullptr) return;
    const uint32_t size = ParamsSize(record);
    const int32_t id = head->filterId;
    if (head->commandKind == kKindSlider && size >= sizeof(SliderParams)) {
        auto* p = reinterpret_cast<SliderParams*>(head);
        if (id == 225) LinkWindowSize(p);
        if (id == 228) LinkBitPlanes(p, record->channelCount);
        if (id == 254) FitOffsets(p, imageWidth, imageHeight);
    } else if (head->commandKind == kKindKernel && size >= sizeof(KernelParams)) {
        DeriveKernelScale(reinterpret_cast<KernelParams*>(head));
    } else if (head->commandKind == kKindFrequency && size >= sizeof(FrequencyParams)) {
        FitBandRadii(reinterpret_cast<FrequencyParams*>(head),
                     BandRadiusMaximum(imageWidth, imageHeight));
    } else if (head->commandKind == kKindLensFlare &&
               size >= static_cast<uint32_t>(kLensFlareParamsSize)) {
        DefaultFlareCentreFractions(head);
    } else if (head->commandKind == kKindLighting && size >= sizeof(LightSet)) {
        HoldCurrentLight(reinterpret_cast<LightSet*>(head));
    } else if (head->commandKind == kKindPattern && size >= sizeof(PatternParams)) {
        DeriveOutlineBlend(reinterpret_cast<PatternParams*>(head));
    } else if (head->commandKind == kKindMeshWarp) {
        FitMeshGridToSize(record);
    }
    UnlockParams(record);
}

}  // namespace tessera
