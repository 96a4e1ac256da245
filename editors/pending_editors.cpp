// Placeholders for the scatter engine until it lands. Every engine reports failure, so a
// run of an editor filter fails instead of pretending to have worked.
#include "editors/editors_api.h"

namespace tessera {

namespace {
constexpr int32_t kNotBuilt = -1;
HostFilterRecord* g_scatterRecord = nullptr;
}  // namespace

void SetScatterRecord(HostFilterRecord* record) { g_scatterRecord = record; }
int32_t ScatterStart(HostFilterRecord* record, int32_t) {
    g_scatterRecord = record;
    return kNotBuilt;
}
int32_t ScatterContinue() { return 1; }
int32_t ScatterFinish(HostFilterRecord*, int32_t) { return 0; }
int32_t SetScatterDefaults(void*) { return 0; }

}  // namespace tessera
