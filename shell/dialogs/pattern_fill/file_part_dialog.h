// The file part dialog of the pattern fill (template 115): the chosen picture file fitted
// into control 372 with a frame of the part that stands for the filter rectangle; the user
// drags the frame, and OK makes it the block's file part.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

namespace tessera {

struct PatternParams;
struct RasterImage;

inline constexpr int kFilePartTemplateId = 115;
inline constexpr int kIdFilePartView = 372;
// The view tells the dialog the dragged part (a RECT in picture pixels at lParam).
inline constexpr plat::UINT kMsgFilePartMoved = 1131;

// Lets the user move the block's file part over the picture: 0 after OK (the block's file
// part is then the moved one), 1 after Cancel or when the dialog cannot run.
int32_t ChooseFilePartDialog(plat::HWND owner, PatternParams* block, const RasterImage* picture);

plat::INT_PTR FilePartDialogProc(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                 plat::LPARAM lParam);
void RegisterFilePartTemplate();

}  // namespace tessera
