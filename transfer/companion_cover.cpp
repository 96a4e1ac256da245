// Coverage checks of the companions of an image: a region mask or alpha plane smaller than the
// rectangle of a transfer would be read past its block, so such a transfer is refused.
#include "transfer/support.h"

namespace tessera {

bool RegionCovers(const RegionMask* mask, const PixelRect* rect) {
    return mask != nullptr && rect->bottom >= 0 && rect->top < mask->height;
}

bool PlaneCovers(const BytePlane* plane, const PixelRect* rect) {
    return plane != nullptr && plane->data != nullptr && rect->left >= 0 && rect->bottom >= 0 &&
           rect->right < plane->width && rect->top < plane->height &&
           plane->rowBytes >= plane->width;
}

}  // namespace tessera
