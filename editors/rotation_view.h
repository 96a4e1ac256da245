// The 3-D view of filter 275: the rotated unit cube.
#pragma once

namespace tessera {

struct RotationView {
    float angleX;
    float angleY;
    double matrix[3][3];
    double corners[8][3];
};

}  // namespace tessera
