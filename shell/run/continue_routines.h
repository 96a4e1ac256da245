// The continue routines of the command kinds: each hands the delivered pixels to the filter's
// engine; 0 on success, 1 on failure or abort, -36 when a row window cannot be made.
#pragma once

#include <cstdint>

#include "tessera/host_api.h"

namespace tessera {

struct FilterInstance;

// The continue step of the block's command kind.
int32_t ContinueByKind(HostFilterRecord* record, FilterInstance* instance);

int32_t ContinueSliderRun(HostFilterRecord* record, FilterInstance* instance);
int32_t ContinueLegacyRun(HostFilterRecord* record, FilterInstance* instance);
int32_t ContinueVariationRun(HostFilterRecord* record, FilterInstance* instance);
int32_t ContinueLevelsRun(HostFilterRecord* record, FilterInstance* instance);
int32_t ContinuePictureRun(HostFilterRecord* record, FilterInstance* instance);
int32_t ContinueSelectiveHueRun(HostFilterRecord* record, FilterInstance* instance);
int32_t ContinueMeshWarpRun(HostFilterRecord* record, FilterInstance* instance);
int32_t ContinueLightingRun(HostFilterRecord* record, FilterInstance* instance);
int32_t ContinueLensFlareRun(HostFilterRecord* record, FilterInstance* instance);
int32_t ContinueKernelRun(HostFilterRecord* record, FilterInstance* instance);
int32_t ContinueRotateRun(HostFilterRecord* record, FilterInstance* instance);
int32_t ContinueCornerRun(HostFilterRecord* record, FilterInstance* instance);
int32_t ContinueBandFilterRun(HostFilterRecord* record, FilterInstance* instance);
int32_t ContinueCurveRun(HostFilterRecord* record, FilterInstance* instance);
int32_t ContinueStepListRun(HostFilterRecord* record, FilterInstance* instance);

// The progress procedure handed to the steps of a step sequence: (done + total x step index,
// total x step count) to the running host's procedure.
void ScaledProgress(int32_t done, int32_t total);

}  // namespace tessera
