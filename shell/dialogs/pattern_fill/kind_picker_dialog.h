// The kind picker of the pattern fill (template and help topic 114): the seventeen symmetry
// kinds as picture buttons 354 .. 370, one marked; OK makes the marked kind the block's.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

namespace tessera {

struct PatternParams;

inline constexpr int kKindPickerTemplateId = 114;
inline constexpr int kIdFirstKindButton = 354;  // the button of kind k is 353 + k
inline constexpr int kIdLastKindButton = 370;
// The picker's own messages: 1124 writes the marked button's id to the int32 at lParam;
// 1125 marks the button whose id is lParam.
inline constexpr plat::UINT kMsgGetMarkedKind = 1124;
inline constexpr plat::UINT kMsgMarkKind = 1125;

// Runs the picker over the block's kind; the bitmaps are the seventeen kind pictures (kind
// k at index k - 1, null entries draw none). 1 after OK (the block's kind is then the marked
// one), else 0; the owner is redrawn at once after OK.
int32_t ChooseKindDialog(plat::HWND owner, PatternParams* block, const plat::HBITMAP bitmaps[17]);

plat::INT_PTR KindPickerProc(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                             plat::LPARAM lParam);
void RegisterKindPickerTemplate();

}  // namespace tessera
