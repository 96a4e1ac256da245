// Byte planes: one byte per pixel, rows bottom-up like the image's, used as alpha planes of
// images and as brush coverage (0 nothing, 255 full). Header and data are one block.
#pragma once

#include <cstdint>

namespace tessera {

struct BytePlane {
    int32_t width;
    int32_t height;
    int32_t rowBytes;  // (width + 3) & ~3
    int32_t size;      // rowBytes * height
    uint8_t* data;     // pixel (x, y) at data + rowBytes * y + x
};

// Data not cleared. Null for a size <= 0, one that overflows, or when memory is short.
BytePlane* CreateBytePlane(int32_t width, int32_t height);
// 1, also for null.
int32_t FreeBytePlane(BytePlane* plane);
// Same size, data copied; null for null or when memory is short.
BytePlane* CloneBytePlane(const BytePlane* plane);
// Sets every data byte; 1, or 0 for null.
int32_t FillBytePlane(BytePlane* plane, uint8_t value);

}  // namespace tessera
