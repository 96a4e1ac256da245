// Preparing and releasing the per-run record.
#pragma once

#include <cstdint>

#include "filters/filter_instance_record.h"
#include "tessera/host_api.h"

namespace tessera {

// Fills what a filter needs before its dialog or run; 0 when the histogram tables of the
// levels filters cannot be allocated, else 1.
int32_t PrepareInstance(HostFilterRecord* record, FilterInstance* instance, int32_t filterId);

// Derives again what the instance holds from the block's values: the window mask of 225,
// the picture of 267 and 270 with the texture's placement, the rotation of 275.
void DeriveInstanceValues(HostFilterRecord* record, FilterInstance* instance, int32_t filterId);

// Keeps a copy of the block as the dialog left it; false when no copy could be made.
bool KeepDialogBlock(const HostFilterRecord* record, FilterInstance* instance);
// True when the block differs from the one the dialog left, or no copy was kept.
bool BlockChangedSinceDialog(const HostFilterRecord* record, const FilterInstance* instance);

// Releases what the instance holds and the instance itself; null is accepted.
void ReleaseInstance(FilterInstance* instance);

}  // namespace tessera
