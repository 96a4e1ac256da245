// The start routines of the command kinds: they make the effect engine where the filter has
// one and set the first rectangles and channel ranges that the host is to deliver.
#pragma once

#include <cstdint>

#include "tessera/host_api.h"

namespace tessera {

struct FilterInstance;
struct SliderValues;

int32_t StartSliderRun(HostFilterRecord* record, FilterInstance* instance);
int32_t StartLegacyRun(HostFilterRecord* record, FilterInstance* instance);
int32_t StartVariationRun(HostFilterRecord* record, FilterInstance* instance);
int32_t StartLevelsRun(HostFilterRecord* record, FilterInstance* instance);
int32_t StartWholeTargetRun(HostFilterRecord* record);
int32_t StartRowRun(HostFilterRecord* record, FilterInstance* instance);
int32_t StartKernelRun(HostFilterRecord* record, FilterInstance* instance);
int32_t StartBandFilterRun(HostFilterRecord* record, FilterInstance* instance);
int32_t StartCurveRun(HostFilterRecord* record, FilterInstance* instance);

// Whether a slider filter works on the whole target in one call.
bool IsWholeTargetSlider(const SliderValues& v);
// Whether a slider filter is one of the cell effects that run in bands.
bool IsCellEffect(int32_t filterId);
// Whether a cell effect runs its whole target as one band.
bool IsOneBandEffect(int32_t filterId);

}  // namespace tessera
