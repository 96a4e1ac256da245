// Texts of the lighting presets' profile: the file, section and key names, and the names of
// the two presets that come with the filter. The numbers are their string-table ids.
#pragma once

namespace tessera {

inline constexpr char kTextLightIndexSection[] = "Presets";    // 1053
inline constexpr char kTextLightCountKey[] = "Count";          // 1054
inline constexpr char kTextLightNameKey[] = "Preset";          // 1055, followed by 1, 2, ...
inline constexpr char kTextLightSelectedKey[] = "Selected";    // 1056
inline constexpr char kTextLightPositionKey[] = "Position";    // 1057: x y height
inline constexpr char kTextLightDirectionKey[] = "Direction";  // 1058: direction elevation
inline constexpr char kTextLightBeamKey[] = "Beam";            // 1059: cone intensity amount
inline constexpr char kTextLightColourKey[] = "Colour";        // 1060: red green blue
inline constexpr char kTextLightProfile[] = "lighting.ini";    // 1061
inline constexpr char kTextDefaultLight[] = "Default";         // 1062
inline constexpr char kTextNewLight[] = "New light";           // 1069
// The exact position as fractions of the picture's width and height: the 1/300 units of the
// position key alone move a light by up to a unit on every save and load.
inline constexpr char kTextLightPlaceKey[] = "Place";  // 1070

}  // namespace tessera
