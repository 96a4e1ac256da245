// The custom kernel filter's dialog (filter 224, template and help context 76): 25 weight
// fields, scale, offset, automatic scale, the kernel's name, and loading and saving the
// kernel as a file through the open and save dialogs.
#pragma once

#include <cstdint>

#include "platform/ui/dialog.h"
#include "platform/ui/ui_types.h"
#include "shell/params/blocks.h"
#include "shell/params/derived_values.h"
#include "ui/dialog_context.h"

namespace tessera {

inline constexpr int32_t kKernelFilterId = 224;
inline constexpr int32_t kKernelTemplateId = 76;

// Controls of template 76.
inline constexpr int kIdKernelLoad = 112;
inline constexpr int kIdKernelSave = 113;
inline constexpr int kIdKernelName = 114;
inline constexpr int kIdKernelAutoScale = 115;
inline constexpr int kIdKernelFirstWeight = 200;  // 200 + i holds weight i
inline constexpr int kIdKernelScale = 225;
inline constexpr int kIdKernelOffset = 226;

plat::INT_PTR CustomKernelDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                 plat::LPARAM lParam);
const plat::DialogTemplate* CustomKernelTemplate();
// Enters the dialog into the registry unless filter 224 has one already.
void EnterKernelDialog();

// The double-zero-terminated filter list of the file dialogs, made from text 1101 (up to 80
// characters) by turning every occurrence of its last character into a zero byte.
const char* PrepareKernelFilter();

void ShowAutoScale(plat::HWND dialog, const KernelParams& block);
void RefreshKernelPreview(plat::HWND dialog, DialogContext* context);

}  // namespace tessera
