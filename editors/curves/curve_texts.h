// Texts of the string table used by the curve editors, their map files and presets.
#pragma once

#include <cstdint>

namespace tessera {

inline constexpr int32_t kTextMapPatternA = 1006;  // file pattern of the curves presets
inline constexpr int32_t kTextMapFilterA = 1007;   // open dialog filter, its separator last
inline constexpr int32_t kTextMapOpenTitleA = 1008;
inline constexpr int32_t kTextMapFolderA = 1009;   // preset folder of filter 237
inline constexpr int32_t kTextToolPointsA = 1010;  // tools of editor A, 1010..1013
inline constexpr int32_t kTextToolFreehandA = 1011;
inline constexpr int32_t kTextToolLineA = 1012;
inline constexpr int32_t kTextToolGammaA = 1013;
inline constexpr int32_t kTextRememberedSection = 1015;
inline constexpr int32_t kTextRememberedProfile = 1016;
inline constexpr int32_t kTextRememberedCurveKey = 1019;
inline constexpr int32_t kTextChannelFirst = 1020;  // channel choice c is text 1020 + c
inline constexpr int32_t kTextToolPointsB = 1034;   // tools of editor B, 1034..1036
inline constexpr int32_t kTextToolFreehandB = 1035;
inline constexpr int32_t kTextToolLineB = 1036;
inline constexpr int32_t kTextMapFilterB = 1038;
inline constexpr int32_t kTextMapPatternB = 1039;
inline constexpr int32_t kTextMapFolderB = 1040;  // preset folder of filter 256
inline constexpr int32_t kTextMapOpenTitleB = 1041;
inline constexpr int32_t kTextMapCaption = 1042;     // caption of the preset messages
inline constexpr int32_t kTextMapListFull = 1044;    // "The preset list is full ..."
inline constexpr int32_t kTextMapExtension = 1045;   // default extension, at most 4 characters
inline constexpr int32_t kTextMapBadName = 1076;     // the typed file name is refused
inline constexpr int32_t kTextMapNotWritten = 1078;  // the file could not be written
inline constexpr int32_t kTextMapReplace = 1079;     // "The file exists already. Replace it?"

// Enters the texts above into the string table (once; later calls do nothing).
void AddCurveTexts();

}  // namespace tessera
