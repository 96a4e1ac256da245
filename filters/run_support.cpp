/*
 * Prepares the rectangles, channel ranges and colours for a filter's run steps. SetChannelRanges
 * and ClearRects write into the host record; the other helpers only read their arguments. Of those
 * taking a record, only EngineColoursOf accepts null.
 */
#include "filters/run_support.h"

#include <algorithm>

namespace tessera {

bool IsSupportedPixelLayout(const HostFilterRecord* record) {
    switch (record->channelCount) {
        case 1:
            return record->hostImageMode == kHostModeGrey;
        case 3:
            return record->hostImageMode == kHostModeRgb;
        case 4:
            return record->hostImageMode == kHostModeFourChannel;
        default:
            return false;
    }
}

void SetChannelRanges(HostFilterRecord* record) {
    record->sourceFirstChannel = 0;
    record->resultFirstChannel = 0;
    // The last channel is inclusive: three channels give 0 to 2.
    record->sourceLastChannel = static_cast<int16_t>(record->channelCount - 1);
    record->resultLastChannel = static_cast<int16_t>(record->channelCount - 1);
}

void ClearRects(HostFilterRecord* record) {
    record->sourceRect = HostRect{0, 0, 0, 0};
    record->resultRect = HostRect{0, 0, 0, 0};
}

HostRect ClippedTopRow(const HostFilterRecord* record) {
    const HostRect& t = record->targetRect;
    // Only the top is clipped here; the bottom follows it, so even an empty target gives one row.
    const int32_t top = std::max<int32_t>(t.top, 0);
    return MakeRect(top, std::max<int32_t>(t.left, 0), top + 1,
                    std::min<int32_t>(t.right, record->imageWidth));
}

HostRect RowWindowSource(const HostFilterRecord* record, int32_t resultTop, int32_t half) {
    const HostRect& t = record->targetRect;
    // With half 1 and a target bottom of 10, result row 0 gets rows 0 to 1, row 9 gets rows 8 to
    // 9.
    return MakeRect(std::max(resultTop - half, 0), std::max(t.left - half, 0),
                    std::min(resultTop + half + 1, static_cast<int32_t>(t.bottom)),
                    std::min(t.right + half, static_cast<int32_t>(record->imageWidth)));
}

uint8_t MissingMarginFlags(const HostRect& source, const HostRect& result, int32_t half) {
    uint8_t flags = 0;
    // A partial margin counts as missing: with half 2, one spare column on the left still sets 1.
    if (result.left - source.left < half) flags |= 1;
    if (source.right - result.right < half) flags |= 2;
    if (result.top - source.top < half) flags |= 4;
    if (source.bottom - result.bottom < half) flags |= 8;
    return flags;
}

EngineColours EngineColoursOf(const HostFilterRecord* record) {
    EngineColours c{};
    if (record == nullptr) return c;
    std::copy_n(record->foregroundColor, 4, c.foreground.begin());
    std::copy_n(record->backgroundColor, 4, c.background.begin());
    if (record->hostImageMode == kHostModeFourChannel) {
        // Only the copies change, so repeated calls on one record never invert twice.
        for (uint8_t& b : c.foreground) b = static_cast<uint8_t>(255 - b);
        for (uint8_t& b : c.background) b = static_cast<uint8_t>(255 - b);
    }
    return c;
}

}  // namespace tessera
