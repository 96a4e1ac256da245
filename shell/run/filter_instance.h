// Preparing and releasing the per-run record.
#pragma once

#include <cstdint>

#include "shell/records/filter_instance_record.h"
#include "tessera/host_api.h"

namespace tessera {

// Fills what a filter needs before its dialog or run; 0 when the histogram tables of the
// levels filters cannot be allocated, else 1.
int32_t PrepareInstance(HostFilterRecord* record, FilterInstance* instance, int32_t filterId);

// Releases what the instance holds and the instance itself; null is accepted.
void ReleaseInstance(FilterInstance* instance);

}  // namespace tessera
