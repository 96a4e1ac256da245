// The graded edge mask of the polygon seams: a byte image over the seam area whose levels say
// how far a pixel lies from the patch outline. The outline holds n + 1; levels fall by one per
// step outward to 1 at n steps and rise by one per step inward to 2n, and the deep inside holds
// 2n + 1 (n the blend width). Levels come from drawing the outline and peeling its contours.
#pragma once

#include <cstdint>

namespace tessera {

struct MaskPoint {
    int32_t x;
    int32_t y;
};

struct GradedEdgeMask {
    uint8_t* bytes = nullptr;  // row 0 is the lowest row of the area
    int32_t stride = 0;        // ((width + 3) / 4) * 4
    int32_t width = 0;
    int32_t height = 0;
    // Patch point (0, 0) lies at mask column originX, row originY.
    int32_t originX = 0;
    int32_t originY = 0;

    // The level at patch point (x, y); 0 outside the area.
    uint8_t At(int32_t x, int32_t y) const {
        x += originX;
        y += originY;
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return bytes[static_cast<intptr_t>(y) * stride + x];
    }
};

// The most vertices an outline may have.
inline constexpr int32_t kMaxOutlineVertices = 7;

// Builds the mask over the area (top, left, bottom, right in patch coordinates, y up, left and
// bottom <= 0) for the outline (patch coordinates) and n levels. (startX, startY) is a point in
// mask coordinates, deeper inside the outline than n, whose row crosses the outline. False
// (and no mask) when memory is short or the arguments make no mask.
bool BuildGradedEdgeMask(GradedEdgeMask* mask, int32_t top, int32_t left, int32_t bottom,
                         int32_t right, const MaskPoint* outline, int32_t count, int32_t n,
                         int32_t startX, int32_t startY);
void FreeGradedEdgeMask(GradedEdgeMask* mask);

}  // namespace tessera
