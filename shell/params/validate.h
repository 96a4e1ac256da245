#pragma once

#include "tessera/host_api.h"

namespace tessera {

// Brings every field of the record's block that lies outside its range back into it, and
// ends stored texts within their fields. The block must be one the filter accepts.
void ClampBlockValues(HostFilterRecord* record);

}  // namespace tessera
