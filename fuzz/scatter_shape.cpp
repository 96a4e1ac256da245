// Fuzz target: scatter shapes are 8-bit grey bitmap files chosen by the user.
#include "editors/scatter/scatter_shape.h"

#include <cstddef>
#include <cstdint>

#include "platform/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    if (tessera::LoadShapeFromMemory(data, size, &pixels, &width, &height) == 0) {
        // Touch every pixel so a wrong size shows up under the address checker.
        uint32_t sum = 0;
        for (int64_t i = 0; i < int64_t{width} * height; ++i) sum += pixels[i];
        (void)sum;
    }
    tessera::FreeMemory(pixels);
    return 0;
}
