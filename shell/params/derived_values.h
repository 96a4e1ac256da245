// The values a filter derives from the ones a user sets: the window height that follows the
// width, the linked bit planes, the kernel's automatic scale, band radii and pixel offsets
// held within what the image allows, the flare centre of a block that never had one, the
// mesh grid of the block's grid size. The dialogs derive them as the user edits; a run
// derives them again from the block the host hands in, with the same routines, so a value a
// host sets after the dialog acts as the dialog would have made it.
#pragma once

#include <cstdint>

#include "filters/editor_blocks.h"
#include "shell/params/blocks.h"
#include "tessera/host_api.h"

namespace tessera {

// 225: with the link on, the window height is the width.
void LinkWindowSize(SliderParams* params);
// 228: with the link on (always on a one-plane image), the three bit numbers are the first.
void LinkBitPlanes(SliderParams* params, int32_t channelCount);

// 224: scale = the sum of the weights, 1 when the sum is 0, within the stored limits.
constexpr int32_t kAutomaticScaleLimit = 25 * 99999;
int32_t AutomaticKernelScale(const KernelParams& block);
// 224: with the automatic scale on, the scale follows the weights; a scale of 0 is 1.
void DeriveKernelScale(KernelParams* block);

// 253: the smallest power of two not below size (1 for sizes up to 1).
int32_t PaddedSize(int32_t size);
// 253: the radius sliders' top: half the padded size of the image's larger side, at least 1.
int32_t BandRadiusMaximum(int32_t imageWidth, int32_t imageHeight);
// 253: the radii within 1..top, the inner one below the outer one.
void FitBandRadii(FrequencyParams* block, int32_t top);

// 254: offsets in percent (option 1) lie within -100..100, offsets in pixels within the
// image's width and height.
void FitOffsets(SliderParams* params, int32_t imageWidth, int32_t imageHeight);

// 266: a block whose centre was never set has its flare in the middle of the image.
void DefaultFlareCentreFractions(void* lensFlareBlock);

// 265: between one and ten lights in use, and the light being edited one of them.
void HoldCurrentLight(LightSet* set);

// 262: the blend width in pixels and the drag bounds the dialog keeps with its outline follow
// the blend percentage (patternfill/outline_blend.h).

// What a dialog derives as it opens: the flare centre of a block that never had one.
void DeriveBeforeDialog(HostFilterRecord* record);

// Every derivation of the block's filter, for an image of the given size and channels.
void DeriveBlockValues(HostFilterRecord* record, int32_t imageWidth, int32_t imageHeight);

}  // namespace tessera
