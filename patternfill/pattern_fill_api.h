// What the shell calls of the symmetric pattern fill (filter 262): its defaults, host steps
// and dialog. The pattern fill remembers the host record of the current run itself.
#pragma once

#include <cstdint>

#include "tessera/host_api.h"

namespace tessera {

struct FilterInstance;
struct DialogContext;

// Fields of the pattern fill's block that the shell touches.
constexpr int32_t kPatternSourceOffset = 212;     // 1: the source is a bitmap file
constexpr int32_t kPatternFileWidthOffset = 224;  // width of that file's image
constexpr int32_t kPatternFileHeightOffset = 228;
constexpr int32_t kPatternFilePathOffset = 344;  // the file's path
constexpr int32_t kPatternFilePathLength = 296;

int32_t SetDefaultPatternParams(HostFilterRecord* record, void* block);
int32_t PreparePatternFill(HostFilterRecord* record);
int32_t ResetPatternFill(HostFilterRecord* record);
int32_t StartPatternFill(HostFilterRecord* record, FilterInstance* instance);
int32_t ContinuePatternFill(HostFilterRecord* record, FilterInstance* instance);
int32_t FinishPatternFill(HostFilterRecord* record, FilterInstance* instance);
// Remembers the host record of the current run.
void SetPatternFillRecord(HostFilterRecord* record);

}  // namespace tessera
