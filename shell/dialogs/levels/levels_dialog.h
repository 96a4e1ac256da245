// The levels dialogs (257 histogram levels, template 10; 258 levels, template 11): the
// histogram of the preview image, the levels slider with its three number fields, the
// option, the two percentages and, for 257, the channel choice.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

namespace tessera {

inline constexpr int32_t kHistogramLevelsFilterId = 257;
inline constexpr int32_t kLevelsFilterId = 258;

plat::INT_PTR HistogramLevelsDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                    plat::LPARAM lParam);
plat::INT_PTR LevelsDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                           plat::LPARAM lParam);
void RegisterLevelsDialogs();

// The histogram drawing of control 101: heights 0..1023 of count entries as bars (flag 8)
// and/or a line (flag 2) in rect.
void DrawHistogram(plat::HWND control, plat::HDC dc, const uint32_t* heights, int32_t count,
                   uint32_t colour, int32_t flags, const plat::RECT* rect);

}  // namespace tessera
