// The pictures of the seventeen symmetry kinds on the kind button and in the kind picker:
// bitmap resources made once from the kinds themselves, each the pattern its kind repeats
// from one small asymmetric motif.
#pragma once

#include <cstdint>

namespace tessera {

// Size of a kind bitmap, and where its picture lies in it: the picture is framed in dark
// grey, with room around it for the picker's mark (from (0, 1) to (width - 6, height - 4)).
inline constexpr int kKindBitmapWidth = 44;
inline constexpr int kKindBitmapHeight = 42;
inline constexpr int kKindPictureLeft = 3;
inline constexpr int kKindPictureTop = 4;
inline constexpr int kKindPictureSide = 32;

// The bitmap resource id of a kind's picture (1 .. 17), 0 for another kind.
int KindBitmapId(int32_t kind);
// The kind's short name, as the kind button and the picker write it ("8 p4"); "" for
// another kind.
const char* KindName(int32_t kind);
// Makes and registers the seventeen bitmaps the first time; true when all are registered.
bool RegisterKindBitmaps();

}  // namespace tessera
