// Fuzz target of the blocks a host keeps between runs: every filter's parameters (its
// dialog, played headless to its default button), start and continue steps on a small image
// from a block of any bytes. Nothing may crash, overflow, read or write outside a buffer, run
// without end or leak; each run ends with a result.
//
// Input: byte 0 chooses the filter (in catalogue order), byte 1 the host mode (bits 0-1), the
// image size (bits 2-4) and whether the parameters step runs (bit 5); the rest is the block.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/scripted_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tessera::testing;
    static const std::vector<int32_t> ids = AllFilterIds();
    if (size < 2 || ids.empty()) return 0;
    const int32_t id = ids[data[0] % ids.size()];
    const int16_t modes[] = {kHostModeRgb, kHostModeGrey, kHostModeFourChannel, kHostModeRgb};
    const int16_t mode = modes[data[1] & 3];
    const int32_t sizes[][2] = {{7, 5}, {1, 1}, {3, 5}, {16, 9}, {2, 17}, {5, 1}, {1, 6}, {9, 9}};
    const int32_t* side = sizes[(data[1] >> 2) & 7];
    const int32_t channels = mode == kHostModeGrey ? 1 : mode == kHostModeFourChannel ? 4 : 3;

    ScriptedHost host(id);
    if (size > 2) host.KeepBlock(data + 2, static_cast<uint32_t>(size - 2));
    RunOptions options;
    options.hostMode = mode;
    options.withExtension = false;
    options.runParameters = (data[1] & 0x20) != 0 && !DialogNeedsAChoice(id);
    // A bounded run: a filter that asks for more areas than this is stopped by the host.
    options.maxContinueCalls = 4096;
    const RunRecord run = host.Run(MakeHostImage(side[0], side[1], channels, data[0]), options);
    if (!run.guardsIntact || run.requestOutsideImage) __builtin_trap();
    return 0;
}
