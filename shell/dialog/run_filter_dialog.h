#pragma once

#include <cstdint>

#include "tessera/host_api.h"

namespace tessera {

struct FilterInstance;

// Runs the filter's parameter dialog over the block; 0 after OK, 1 otherwise.
int32_t RunFilterDialog(HostFilterRecord* record, FilterInstance* instance);

}  // namespace tessera
