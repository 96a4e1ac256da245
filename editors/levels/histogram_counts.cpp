// The counting pass of the levels filters: each delivered band of source rows adds its pixels
// to the histograms, and once the last band is in, the histogram the filter works from is
// chosen, its occupied range recorded and its display heights computed.
#include <algorithm>

#include "editors/editors_api.h"
#include "editors/levels/levels_params.h"
#include "effects/effects_api.h"
#include "filters/filter_instance_record.h"
#include "filters/host_calls.h"
#include "platform/memory.h"

namespace tessera {
namespace {

int32_t Height(const HostRect& r) {
    return r.bottom - r.top;
}
int32_t Width(const HostRect& r) {
    return r.right - r.left;
}

// The tables lie in the order red, green, blue, luminance while the pixel bytes run blue, green,
// red, hence the crossed indices. The bytes 10, 20, 30 raise red[30], green[20], blue[10] and
// luma[(900 + 1180 + 110) / 100 = 21].
void CountThreeBytes(const uint8_t* row, int32_t width, uint32_t* t) {
    uint32_t* red = t;
    uint32_t* green = t + 256;
    uint32_t* blue = t + 512;
    uint32_t* luma = t + 768;
    for (int32_t x = 0; x < width; ++x, row += 3) {
        ++luma[LevelsLuminance(row)];
        ++red[row[2]];
        ++green[row[1]];
        ++blue[row[0]];
    }
}

// Pixels of n bytes other than 1, 3 and 4: the first byte stands for all three colours.
void CountFirstByte(const uint8_t* row, int32_t width, int32_t n, uint32_t* t) {
    for (int32_t x = 0; x < width; ++x, row += n) {
        for (int32_t k = 0; k < 4; ++k) ++t[k * 256 + row[0]];
    }
}

}  // namespace

// The size test comes before the cast, so callers never read fields past the end of a block that
// is too short.
const LevelsParams* LevelsBlockOf(const HostFilterRecord* record) {
    if (record == nullptr || record->paramHandle == nullptr ||
        record->paramHandle->data == nullptr || record->paramHandle->size < sizeof(LevelsParams)) {
        return nullptr;
    }
    return static_cast<const LevelsParams*>(record->paramHandle->data);
}

LevelsParams* LevelsBlockOf(HostFilterRecord* record) {
    return const_cast<LevelsParams*>(LevelsBlockOf(static_cast<const HostFilterRecord*>(record)));
}

// Called once per delivered band. Returns 0 when the band is counted, 1 when the host asked to
// stop, or kLevelsMemoryFailed. Counts add to what earlier bands left, so the tables must be
// cleared before the first band.
int32_t AccumulateHistogramBand(HostFilterRecord* record, FilterInstance* instance, int32_t* done) {
    *done = 0;
    if (instance == nullptr || instance->histogramTables == nullptr) return kLevelsMemoryFailed;
    const HostRect& s = record->sourceRect;
    const HostRect& t = record->targetRect;
    const int32_t width = Width(s);
    const int32_t rows = Height(s);
    // The channel range is inclusive: channels 0 to 2 give 3 bytes per pixel.
    const int32_t n = record->sourceLastChannel - record->sourceFirstChannel + 1;
    const auto* pixels = static_cast<const uint8_t*>(record->sourcePixels);
    uint32_t* tables = instance->histogramTables;

    if (width > 0 && rows > 0 && n >= 1 && pixels != nullptr) {
        uint8_t* converted = nullptr;
        // One row buffer serves the whole band; it stays null for other pixel sizes, and both
        // exits below free it.
        if (n == 4) {
            converted = static_cast<uint8_t*>(AllocMemoryLarge(int64_t{4} * width));
            if (converted == nullptr) return kLevelsMemoryFailed;
        }
        // At least 1, because the percentage below divides by it.
        const int32_t filterHeight = std::max(1, Height(t));
        for (int32_t y = 0; y < rows; ++y) {
            const uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * record->sourceStride;
            if (n == 4) {
                Row4To3Channels(nullptr, converted, row, width, 1);
                CountThreeBytes(converted, width, tables);
            } else if (n == 3) {
                CountThreeBytes(row, width, tables);
            } else if (n == 1) {
                // One-channel pixels fill the luminance table alone and leave the three colour
                // tables at zero, which is why SelectHistogram ignores the channel choice for
                // them.
                uint32_t* luma = tables + 256 * kLuminanceTable;
                for (int32_t x = 0; x < width; ++x) ++luma[row[x]];
            } else {
                CountFirstByte(row, width, n, tables);
            }
            if (record->progressReport != nullptr) {
                // Progress is measured over the whole filter rectangle, not the band: with a
                // height of 200, row 35 of a band starting 64 rows down gives (64 + 36) * 100 /
                // 200 = 50.
                const int32_t percent =
                    static_cast<int32_t>((int64_t{s.top} - t.top + y + 1) * 100 / filterHeight);
                // The last percentage is kept in the instance, so it carries over from band to
                // band. The host is told, and asked about stopping, only when the number changes.
                if (percent != instance->lastPercent) {
                    instance->lastPercent = percent;
                    record->progressReport(percent, 100);
                    if (AbortRequested(record->abortCheck)) {
                        FreeMemory(converted);
                        return 1;
                    }
                }
            }
        }
        FreeMemory(converted);
    }
    // Tested outside the counting block, so an empty last band still ends the pass.
    if (s.bottom >= t.bottom) {
        *done = 1;
        instance->levelsPass = 1;
    }
    return 0;
}

void SelectHistogram(HostFilterRecord* record, FilterInstance* instance) {
    if (instance == nullptr || instance->histogramTables == nullptr) return;
    LevelsParams* block = LevelsBlockOf(record);
    uint32_t* tables = instance->histogramTables;
    int32_t selected = kLuminanceTable;
    // Channels 1 to 3 map to tables 0 to 2 (red, green, blue); other values keep the luminance.
    if (block != nullptr && block->filterId == 257 && record->channelCount > 1 &&
        block->channel >= 1 && block->channel <= 3) {
        selected = block->channel - 1;
    }
    const uint32_t* counts = tables + 256 * selected;
    // This points into the instance's own tables and must not outlive them; BuildLevelsMaps
    // equalizes from it later.
    instance->currentHistogram = tables + 256 * selected;

    if (block != nullptr && block->filterId == 257) {
        // -1 marks that no occupied level has been met yet; level 0 is a valid first level.
        int32_t first = -1;
        int32_t last = -1;
        for (int32_t i = 0; i < 256; ++i) {
            if (counts[i] == 0) continue;
            if (first < 0) first = i;
            last = i;
        }
        if (first < 0) {
            // Nothing was counted: keep levels the sliders can show.
            block->autoBlack = 0;
            block->autoMid = 128;
            block->autoWhite = 255;
        } else {
            // With occupied levels from 20 to 201 the middle becomes 221 / 2 = 110.
            block->autoBlack = first;
            block->autoWhite = last;
            block->autoMid = (first + last) / 2;
        }
    }

    uint32_t* heights = tables + 256 * kHistogramHeightTable;
    // Heights are relative to the fullest level, which gets 1023. With a highest count of 2000, a
    // count of 500 gets 255.
    const uint32_t highest = *std::max_element(counts, counts + 256);
    for (int32_t i = 0; i < 256; ++i) {
        if (highest == 0) {
            heights[i] = 0;
            continue;
        }
        // 64-bit product: a count above 4 million times 1023 does not fit 32 bits.
        auto h = static_cast<uint32_t>(uint64_t{counts[i]} * 1023 / highest);
        // Occupied levels get at least 10, so a rare level stays distinct from an empty one, which
        // keeps 0.
        if (counts[i] != 0 && h <= 10) h = 10;
        heights[i] = h;
    }
    ReportProgress(record->progressReport, -3, 1);
}

}  // namespace tessera
