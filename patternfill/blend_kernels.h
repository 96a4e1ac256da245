// The row kernels of the pattern compositing: nine blend modes, each with a kernel for full
// opacity and one for partial opacity. A kernel reads pixel i of the image row and the tile
// pixel under it and writes pixel i of the output row.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessera {

enum : int16_t {
    kBlendNormal = 1,
    kBlendDarken = 2,
    kBlendLighten = 3,
    kBlendHue = 4,
    kBlendSaturation = 5,
    kBlendColour = 6,
    kBlendLuminosity = 7,
    kBlendMultiply = 8,
    kBlendScreen = 9,
};

// The tile walk's accumulator unit: a fractional step of 100000 is one extra tile pixel.
constexpr int32_t kWalkUnit = 100000;

// Luminance weights of red, green and blue, out of 256 and as 16.16 numbers.
constexpr int32_t kLumRed8 = 77;
constexpr int32_t kLumGreen8 = 151;
constexpr int32_t kLumBlue8 = 28;
constexpr int32_t kLumRed16 = 19661;
constexpr int32_t kLumGreen16 = 38666;
constexpr int32_t kLumBlue16 = 7209;

struct RowKernelArgs {
    const uint8_t* tileBase = nullptr;
    int32_t tileWidth = 0;
    ptrdiff_t tileRowBytes = 0;
    int32_t firstColumn = 0;
    int32_t tileRow = 0;
    int16_t tileMode = 3;
    int32_t count = 0;
    int16_t imageMode = 3;
    uint8_t* output = nullptr;
    const uint8_t* image = nullptr;
    int32_t weight = 0;  // d for the partial kernels; 255 - d for multiply and screen
    int32_t fractionalStep = 0;
    int32_t extraBytes = 0;
    int32_t tileBytesPerPixel = 3;
    uint8_t thirdByteRed = 1;
};

using RowKernel = void (*)(const RowKernelArgs& args);

// The kernel of a mode (1 .. 9), opaque or partial; null for any other mode.
RowKernel FindRowKernel(int32_t blendMode, bool opaque);

// One channel triple through the non-separable modes, for tests and the preview.
struct Rgb {
    int32_t r;
    int32_t g;
    int32_t b;
};
Rgb BlendNonSeparable(int32_t blendMode, Rgb tile, Rgb image);

}  // namespace tessera
