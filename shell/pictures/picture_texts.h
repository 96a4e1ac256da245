// Texts of the string table that name the remembered-picture profile and the default picture
// folders. The string table is not built into the library yet; until it is, these constants
// stand in for its entries (the number after each name is the entry's id).
#pragma once

namespace tessera {

inline constexpr char kTextPictureSection[] = "Pictures";         // 1015
inline constexpr char kTextPictureProfile[] = "pictures.ini";     // 1016
inline constexpr char kTextMapPictureKey[] = "ImageMap";          // 1017
inline constexpr char kTextTexturePictureKey[] = "Texture";       // 1018
inline constexpr char kTextMapPictureFolder[] = "maps/";          // 1270
inline constexpr char kTextMapPicturePattern[] = "*.bmp";         // 1271
inline constexpr char kTextTexturePictureFolder[] = "textures/";  // 1275
inline constexpr char kTextTexturePicturePattern[] = "*.bmp";     // 1276

}  // namespace tessera
