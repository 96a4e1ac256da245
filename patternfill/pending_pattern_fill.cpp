// Placeholders for the pattern fill until its engine lands: the run fails at start.
#include "patternfill/pattern_fill_api.h"

namespace tessera {

namespace {
HostFilterRecord* g_record = nullptr;
constexpr int32_t kNotBuilt = -30100;
}  // namespace

void SetPatternFillRecord(HostFilterRecord* record) {
    g_record = record;
}
int32_t SetDefaultPatternParams(HostFilterRecord* record, void*) {
    g_record = record;
    return -32000;
}
int32_t PreparePatternFill(HostFilterRecord* record) {
    g_record = record;
    return 0;
}
int32_t ResetPatternFill(HostFilterRecord* record) {
    g_record = record;
    return 0;
}
int32_t StartPatternFill(HostFilterRecord*, FilterInstance*) {
    return kNotBuilt;
}
int32_t ContinuePatternFill(HostFilterRecord*, FilterInstance*) {
    return 1;
}
int32_t FinishPatternFill(HostFilterRecord*, FilterInstance*) {
    return 0;
}

}  // namespace tessera
