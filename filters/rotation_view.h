// The 3-D view of filter 275: the image as the front face of a unit cube, turned about the
// horizontal and vertical axes and seen in perspective. The dialog draws the cube's wire frame
// from the same view.
#pragma once

#include <cstdint>

namespace tessera {

struct RotationView {
    // Row-major 4 x 4: row 0 gives x', row 1 y', row 2 z', row 3 w for the column (x, y, z, 1).
    float viewMatrix[16];
    float angleX;  // radians
    float angleY;
    float cosX;
    float sinX;
    float cosY;
    float sinY;
    float perspectiveDistance;
    int32_t viewScale;  // pixels per unit of the wire frame
    float cubeX[8];
    float cubeY[8];
    float cubeZ[8];
};

}  // namespace tessera
