// Small helpers of the start and continue routines: rectangles, channel ranges, pixel modes
// and the host colours as the engines must see them.
#pragma once

#include <array>
#include <cstdint>

#include "tessera/host_api.h"

namespace tessera {

constexpr int32_t kResultBadRecord = -50;
constexpr int32_t kBandBytes = 64000;

inline int32_t RectWidth(const HostRect& r) {
    return r.right - r.left;
}
inline int32_t RectHeight(const HostRect& r) {
    return r.bottom - r.top;
}
inline bool RectEmpty(const HostRect& r) {
    return RectHeight(r) < 1 || RectWidth(r) < 1;
}
inline HostRect MakeRect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
    return {static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
            static_cast<int16_t>(right)};
}

// The pixel mode handed to kernels: 4 in host mode 4, else the channel count.
inline int32_t PixelModeOf(const HostFilterRecord* record) {
    return record->hostImageMode == kHostModeFourChannel ? 4 : record->channelCount;
}

// True when channel count and host mode describe pixels the engines can work on.
bool IsSupportedPixelLayout(const HostFilterRecord* record);

void SetChannelRanges(HostFilterRecord* record);
void ClearRects(HostFilterRecord* record);
// The target's first row, clipped to the image: the one-row filters' first rectangle.
HostRect ClippedTopRow(const HostFilterRecord* record);

// The source window of one result row of a row-window filter: half rows and columns around
// the row where the image has them (rows are also kept inside the target's bottom).
HostRect RowWindowSource(const HostFilterRecord* record, int32_t resultTop, int32_t half);
// Edge flags from the margins a delivered source lacks around its result: 1 left, 2 right,
// 4 top, 8 bottom.
uint8_t MissingMarginFlags(const HostRect& source, const HostRect& result, int32_t half);

// The host colours as an engine must see them: inverted in host mode 4, where the host's
// pixels are stored inverted. The record itself is never written; a null record gives black.
// Every path that makes an engine with the host's colours takes them from here.
struct EngineColours {
    std::array<uint8_t, 4> foreground;
    std::array<uint8_t, 4> background;
};
EngineColours EngineColoursOf(const HostFilterRecord* record);

}  // namespace tessera
