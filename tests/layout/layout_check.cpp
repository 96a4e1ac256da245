// The byte layouts that hosts and files keep are checked by static assertions in the headers
// included here; on a 32-bit build the host record's offsets are checked as well.
#include <cstddef>
#include <cstdio>

#include "editors/corners/corner_params.h"
#include "editors/curves/map_file.h"
#include "editors/flare/lens_flare.h"
#include "editors/levels/levels_params.h"
#include "editors/lighting/light_set.h"
#include "editors/mesh/mesh_params.h"
#include "editors/scatter/scatter_params.h"
#include "editors/selective_hue/selective_hue.h"
#include "patternfill/pattern_params.h"
#include "shell/params/blocks.h"
#include "tessera/host_api.h"

#if INTPTR_MAX == INT32_MAX
// Fixes at compile time where the 32-bit host record, handle block and callback block keep their
// fields, so a field that is added, widened or reordered stops the build instead of reading host
// data from the wrong place. The offsets depend on four-byte pointers, so other builds skip this
// group. The program does no checking at run time: once it compiles, main prints the pointer width
// and returns 0.
static_assert(offsetof(HostFilterRecord, abortCheck) == 4);
static_assert(offsetof(HostFilterRecord, progressReport) == 8);
static_assert(offsetof(HostFilterRecord, paramHandle) == 12);
static_assert(offsetof(HostFilterRecord, imageWidth) == 18);
static_assert(offsetof(HostFilterRecord, channelCount) == 20);
static_assert(offsetof(HostFilterRecord, targetRect) == 22);
static_assert(offsetof(HostFilterRecord, memoryLimit) == 44);
static_assert(offsetof(HostFilterRecord, memoryRequest) == 48);
static_assert(offsetof(HostFilterRecord, sourceRect) == 52);
static_assert(offsetof(HostFilterRecord, sourceFirstChannel) == 60);
static_assert(offsetof(HostFilterRecord, sourceLastChannel) == 62);
static_assert(offsetof(HostFilterRecord, resultRect) == 64);
static_assert(offsetof(HostFilterRecord, resultFirstChannel) == 72);
static_assert(offsetof(HostFilterRecord, resultLastChannel) == 74);
static_assert(offsetof(HostFilterRecord, sourcePixels) == 76);
static_assert(offsetof(HostFilterRecord, sourceStride) == 80);
static_assert(offsetof(HostFilterRecord, resultPixels) == 84);
static_assert(offsetof(HostFilterRecord, resultStride) == 88);
// 93 is odd, so widening this flag to two bytes would, under default alignment, push it to 94 and
// fail here.
static_assert(offsetof(HostFilterRecord, copyInputFlag) == 93);
static_assert(offsetof(HostFilterRecord, backgroundColor) == 112);
static_assert(offsetof(HostFilterRecord, foregroundColor) == 116);
static_assert(offsetof(HostFilterRecord, extensionSignature) == 120);
static_assert(offsetof(HostFilterRecord, extensionProc) == 124);
static_assert(offsetof(HostFilterRecord, hostImageMode) == 128);
static_assert(offsetof(HostFilterRecord, horizontalResolution) == 132);
// The fields between 132 and 188 have no assertions of their own; a change in their total size
// shows up here.
static_assert(offsetof(HostFilterRecord, platformInfo) == 188);
// A pointer comes first in the block, so the tag follows at 4; with eight-byte pointers it would
// start at 8.
static_assert(offsetof(TesseraHandleBlock, tag) == 4);
static_assert(sizeof(HostCallbackBlock) == 120);
static_assert(offsetof(HostCallbackBlock, record) == 8);
static_assert(offsetof(HostCallbackBlock, previewImage) == 12);
static_assert(offsetof(HostCallbackBlock, view) == 16);
static_assert(offsetof(HostCallbackBlock, colorContext) == 104);
static_assert(offsetof(HostCallbackBlock, commandId) == 108);
static_assert(offsetof(HostCallbackBlock, menu) == 112);
static_assert(offsetof(HostCallbackBlock, menuCount) == 116);
// The last field starts two bytes before the asserted size of 120, which leaves no room for
// another.
static_assert(offsetof(HostCallbackBlock, firstMenuId) == 118);
#endif

int main() {
    std::printf("layouts checked on a %zu-bit build\n", sizeof(void*) * 8);
    return 0;
}
