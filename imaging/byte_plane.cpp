// Byte planes: header and data in one block.
#include "imaging/byte_plane.h"

#include <cstring>
#include <limits>

#include "platform/memory.h"

namespace tessera {

BytePlane* CreateBytePlane(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return nullptr;
    // Rounded up in 64 bits, so a width near the int32_t maximum cannot overflow before the check
    // below; a width of 5 gives rows of 8 bytes.
    const int64_t rowBytes = (int64_t{width} + 3) & ~int64_t{3};
    const int64_t size = rowBytes * height;
    if (rowBytes > std::numeric_limits<int32_t>::max() ||
        size > std::numeric_limits<int32_t>::max()) {
        return nullptr;
    }
    auto* block = static_cast<uint8_t*>(MemAlloc(static_cast<int64_t>(sizeof(BytePlane)) + size));
    if (block == nullptr) return nullptr;
    auto* plane = reinterpret_cast<BytePlane*>(block);
    plane->width = width;
    plane->height = height;
    plane->rowBytes = static_cast<int32_t>(rowBytes);
    plane->size = static_cast<int32_t>(size);
    // The pixels follow the header in the same block, so a single MemFree of the plane releases
    // both and data must not be freed by itself.
    plane->data = block + sizeof(BytePlane);
    return plane;
}

int32_t FreeBytePlane(BytePlane* plane) {
    MemFree(plane);
    return 1;
}

BytePlane* CloneBytePlane(const BytePlane* plane) {
    if (plane == nullptr) return nullptr;
    BytePlane* copy = CreateBytePlane(plane->width, plane->height);
    if (copy == nullptr) return nullptr;
    // Equal width and height give the copy the same rowBytes and size, so one copy covers all
    // rows, padding included.
    std::memcpy(copy->data, plane->data, static_cast<size_t>(plane->size));
    return copy;
}

int32_t FillBytePlane(BytePlane* plane, uint8_t value) {
    if (plane == nullptr || plane->data == nullptr) return 0;
    std::memset(plane->data, value, static_cast<size_t>(plane->size));
    return 1;
}

}  // namespace tessera
