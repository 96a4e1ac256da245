// The three 256-entry maps of the levels filters, built between the passes from the block's
// levels (and for equalization from the selected histogram), and the mapping pass itself.
#include <algorithm>
#include <cstring>

#include "editors/editors_api.h"
#include "editors/levels/levels_params.h"
#include "effects/effects_api.h"
#include "filters/filter_instance_record.h"
#include "filters/host_calls.h"
#include "platform/memory.h"

namespace tessera {
namespace {

uint8_t ToByte(int64_t v) {
    return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
}

void IdentityMap(uint8_t* map) {
    for (int32_t j = 0; j < 256; ++j) map[j] = static_cast<uint8_t>(j);
}

// Equalization: level k takes black + (white - black) x C(k) / N, C the running count. N is
// the total of the table itself, so a histogram counted on another image than the filter
// rectangle (the dialog's preview) still spans black to white; signed 64-bit arithmetic keeps
// big images and white below black exact.
void EqualizeMap(const uint32_t* counts, int32_t black, int32_t white, uint8_t* map) {
    int64_t total = 0;
    for (int32_t k = 0; k < 256; ++k) total += counts[k];
    if (total == 0) {
        IdentityMap(map);
        return;
    }
    int64_t running = 0;
    for (int32_t k = 0; k < 256; ++k) {
        running += counts[k];
        map[k] = ToByte(black + (int64_t{white} - black) * running / total);
    }
}

// Three-handle stretch: black to 0, mid to 127, white to 255, straight lines between.
void StretchMap(int32_t black, int32_t mid, int32_t white, uint8_t* map) {
    for (int32_t j = 0; j < 256; ++j) {
        int64_t v;
        if (j > mid) {
            v = white <= mid ? 255 : (int64_t{j} - mid) * 128 / (int64_t{white} - mid) + 127;
        } else if (mid > black) {
            v = (int64_t{j} - black) * 127 / (int64_t{mid} - black);
        } else {
            v = j < mid ? 0 : 127;
        }
        map[j] = ToByte(v);
    }
}

// Filter 258: below mid the black level; from mid on white (option set) or the level itself.
void ThresholdMap(int32_t black, int32_t mid, int32_t white, bool toWhite, uint8_t* map) {
    for (int32_t j = 0; j < 256; ++j) {
        map[j] = j < mid ? ToByte(black) : (toWhite ? ToByte(white) : static_cast<uint8_t>(j));
    }
}

void MapThreeBytes(const uint8_t* in, uint8_t* out, int32_t width, const uint8_t* maps) {
    for (int32_t x = 0; x < width; ++x, in += 3, out += 3) {
        out[0] = maps[512 + in[0]];
        out[1] = maps[256 + in[1]];
        out[2] = maps[in[2]];
    }
}

}  // namespace

void BuildLevelsMaps(HostFilterRecord* record, FilterInstance* instance) {
    if (instance == nullptr) return;
    uint8_t* maps = instance->workTable;
    const LevelsParams* block = LevelsBlockOf(record);
    if (block == nullptr) {
        for (int32_t m = 0; m < 3; ++m) IdentityMap(maps + 256 * m);
        return;
    }
    if (block->filterId == 258) {
        ThresholdMap(block->black, block->mid, block->white, block->option != 0, maps);
        std::memcpy(maps + 256, maps, 256);
        std::memcpy(maps + 512, maps, 256);
        return;
    }
    if (block->option != 0) {
        for (int32_t m = 0; m < 3; ++m) IdentityMap(maps + 256 * m);
        const uint32_t* counts = instance->currentHistogram != nullptr ? instance->currentHistogram
                                 : instance->histogramTables == nullptr
                                     ? nullptr
                                     : instance->histogramTables + 256 * kLuminanceTable;
        if (counts == nullptr) return;
        // One-channel pixels all go through map 0: the channel choice means nothing there.
        const bool oneChannel = record->channelCount == 1;
        const int32_t channel =
            !oneChannel && block->channel >= 1 && block->channel <= 3 ? block->channel : 0;
        if (channel == 0) {
            EqualizeMap(counts, block->black, block->white, maps);
            std::memcpy(maps + 256, maps, 256);
            std::memcpy(maps + 512, maps, 256);
        } else {
            EqualizeMap(counts, block->black, block->white, maps + 256 * (channel - 1));
        }
        return;
    }
    StretchMap(block->black, block->mid, block->white, maps);
    std::memcpy(maps + 256, maps, 256);
    std::memcpy(maps + 512, maps, 256);
}

int32_t ApplyLevelsMaps(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst,
                        ptrdiff_t srcStride, ptrdiff_t dstStride, int32_t channelCount,
                        const uint8_t* maps, const void* block, HostProgressProc progress,
                        HostAbortProc abort) {
    if (src == nullptr || dst == nullptr || maps == nullptr || block == nullptr ||
        channelCount < 1) {
        return -1;
    }
    if (width <= 0 || height <= 0) return 0;
    const auto* levels = static_cast<const LevelsParams*>(block);
    const bool threshold = levels->filterId == 258;
    const bool keepFromMid = threshold && levels->option == 0;
    const int32_t mid = levels->mid;

    uint8_t* converted = nullptr;
    if (channelCount == 4) {
        converted = static_cast<uint8_t*>(AllocMemoryLarge(int64_t{4} * width));
        // Without the row buffer nothing could be written: say so instead of leaving the
        // result area as it was.
        if (converted == nullptr) return -1;
    }
    RowProgress rowProgress{progress, abort, height, -1};
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = src + y * srcStride;
        uint8_t* out = dst + y * dstStride;
        if (channelCount == 3 && threshold) {
            for (int32_t x = 0; x < width; ++x, in += 3, out += 3) {
                const int32_t level = LevelsLuminance(in);
                if (keepFromMid && level >= mid) {
                    std::memmove(out, in, 3);
                } else {
                    out[0] = out[1] = out[2] = maps[level];
                }
            }
        } else if (channelCount == 3) {
            MapThreeBytes(in, out, width, maps);
        } else if (channelCount == 4) {
            Row4To3Channels(nullptr, converted, in, width, 1);
            MapThreeBytes(converted, converted, width, maps);
            Row3To4Channels(nullptr, out, converted, width, 1);
        } else {
            const int64_t bytes = int64_t{width} * channelCount;
            for (int64_t k = 0; k < bytes; ++k) out[k] = maps[in[k]];
        }
        if (rowProgress.RowDone(y)) {
            FreeMemory(converted);
            return kLevelsAborted;
        }
    }
    FreeMemory(converted);
    return 0;
}

}  // namespace tessera
