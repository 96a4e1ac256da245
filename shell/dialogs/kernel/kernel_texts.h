// Texts of the string table used by the custom kernel dialog and its file.
#pragma once

#include <cstdint>

namespace tessera {

inline constexpr int32_t kTextKernelCaption = 1075;      // caption of the wrong-file message
inline constexpr int32_t kTextKernelSaveCaption = 1077;  // caption of the overwrite question
inline constexpr int32_t kTextKernelReplace = 1079;      // "The file exists already. Replace it?"
inline constexpr int32_t kTextKernelFilter = 1101;       // filter list, its separator last
inline constexpr int32_t kTextKernelLoadTitle = 1102;
inline constexpr int32_t kTextKernelSaveTitle = 1103;
inline constexpr int32_t kTextKernelWrongFile = 1104;  // "The file is not a kernel file."
inline constexpr int32_t kTextKernelExtension = 1106;
inline constexpr int32_t kTextKernelSignature = 1107;
inline constexpr int32_t kTextKernelNotWritten = 1108;  // the dialog's own text, see below

// Enters the dialog's own texts (1108) into the string table.
void AddKernelTexts();

}  // namespace tessera
