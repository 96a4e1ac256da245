// Texts of the scatter filter's preset profile: the file, section and key names, and the
// names of the default preset and of the shape folder. The numbers are their string-table ids.
#pragma once

namespace tessera {

inline constexpr char kTextScatterProfile[] = "scatter.ini";  // 1200
inline constexpr char kTextPresetSection[] = "Presets";       // 1201
inline constexpr char kTextLastUsedKey[] = "Last used";       // 1202
inline constexpr char kTextShapeKey[] = "Shape";              // 1203
inline constexpr char kTextPlacingKey[] = "Placing";          // 1204
inline constexpr char kTextItemColourKey[] = "Colour";        // 1205
inline constexpr char kTextBackgroundKey[] = "Background";    // 1206
inline constexpr char kTextColouringKey[] = "Colouring";      // 1207
inline constexpr char kTextSizeKey[] = "Size";                // 1208
inline constexpr char kTextTurnKey[] = "Turn";                // 1209
inline constexpr char kTextOpacityKey[] = "Opacity";          // 1210
inline constexpr char kTextPresetKey[] = "Preset";            // 1211, followed by 1, 2, ...
inline constexpr char kTextUserPresetKey[] = "User preset";   // 1212
inline constexpr char kTextDefaultPreset[] = "Default";       // 1213
inline constexpr char kTextCountKey[] = "Count";              // 1214
inline constexpr char kTextShapeSection[] = "Shapes";         // 1215
inline constexpr char kTextShapeFolderKey[] = "Folder";       // 1216
inline constexpr char kTextShapeFileKey[] = "File";           // 1217, followed by 1..6
inline constexpr char kTextCentreXKey[] = "Centre X";         // 1218
inline constexpr char kTextCentreYKey[] = "Centre Y";         // 1219
// The shape folder when the profile names none: below the program directory.
inline constexpr char kTextDefaultShapeFolder[] = "scatter-shapes";

}  // namespace tessera
