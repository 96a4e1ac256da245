// The parameter blocks that hosts keep between runs. Their bytes are a stored format: every
// layout is exact on every build and checked below. No block holds an address; where a block
// refers to something in memory it holds an index.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessera {

enum CommandKind : int32_t {
    kKindSlider = 1,
    kKindVariation = 2,
    kKindStepList = 3,
    kKindScatter = 4,
    kKindPattern = 5,
    kKindLevels = 6,
    kKindPicture = 7,
    kKindSelectiveHue = 8,
    kKindMeshWarp = 9,
    kKindLighting = 10,
    kKindLensFlare = 11,
    kKindKernel = 12,
    kKindRotate = 13,
    kKindCornerDistort = 14,
    kKindFrequency = 15,
    kKindCurveMap = 16,
    kKindStepListBlock = 17,
    kKindLegacy = 200,
};

// The head of every block.
struct FilterParams {
    int32_t filterId;     // +0
    int32_t commandKind;  // +4
};

struct SliderParams {
    int32_t filterId;     // +0
    int32_t commandKind;  // +4
    int32_t windowRows;   // +8
    int32_t mode;         // +12
    int32_t radius;       // +16
    int32_t amountA;      // +20
    int32_t amountB;      // +24
    int32_t amountC;      // +28
    int32_t amountD;      // +32
    int32_t option;       // +36
    int32_t flagA;        // +40
    int32_t flagB;        // +44
    int32_t flagC;        // +48
    int32_t direction;    // +52
};
static_assert(sizeof(SliderParams) == 56);
static_assert(offsetof(SliderParams, mode) == 12 && offsetof(SliderParams, radius) == 16);
static_assert(offsetof(SliderParams, amountD) == 32 && offsetof(SliderParams, option) == 36);
static_assert(offsetof(SliderParams, direction) == 52);

// Kind 2: colour and tone variations; the fields are named by the variations engine.
struct VariationParams {
    int32_t filterId;
    int32_t commandKind;
    int32_t values[12];  // +8 .. +52
};
static_assert(sizeof(VariationParams) == 56);

// Kind 3: the step-list filters while their dialog runs. The three list slots hold the
// number of a step list kept by the library (0 for none), never an address.
struct StepListParams {
    int32_t filterId;     // +0
    int32_t commandKind;  // +4
    int32_t values[7];    // +8 .. +32
    int32_t listSlot216;  // +36
    int32_t listSlot217;  // +40
    int32_t listSlot218;  // +44
};
static_assert(sizeof(StepListParams) == 48);
static_assert(offsetof(StepListParams, listSlot216) == 36);

// Kind 17: the flattened step list, a 40-byte head followed by the step records.
struct StepListBlockHead {
    int32_t filterId;     // +0
    int32_t commandKind;  // +4, 17
    int32_t values[7];    // +8 .. +32
    int32_t stepCount;    // +36
};
static_assert(sizeof(StepListBlockHead) == 40);

// One stored step of filter 216 (24 bytes) and of 217 and 218 (20 bytes). The link slots
// carry no meaning in a block and are written as zeros.
struct StoredNoiseStep {
    int32_t stepFilterId;
    int32_t amountA;
    int32_t amountB;
    int32_t variant;
    int32_t nextSlot;
    int32_t previousSlot;
};
static_assert(sizeof(StoredNoiseStep) == 24);
struct StoredBlurOrSharpenStep {
    int32_t stepFilterId;
    int32_t amountA;
    int32_t amountB;
    int32_t nextSlot;
    int32_t previousSlot;
};
static_assert(sizeof(StoredBlurOrSharpenStep) == 20);

// Kind 7: texture overlay and image-map displacement pictures.
struct PictureParams {
    int32_t filterId;          // +0
    int32_t commandKind;       // +4
    char picturePath[260];     // +8
    uint16_t blendPercent;     // +268
    uint16_t strengthPercent;  // +270
    int32_t offsets[4];        // +272 .. +284
    // The image-map displacement's settings; the texture overlay keeps the kind's values.
    int32_t stretchMap;         // +288 0 repeat the map, 1 stretch it
    int32_t horizontalPercent;  // +292 scale of the horizontal offsets
    int32_t verticalPercent;    // +296 scale of the vertical offsets
    int32_t wrapEdges;          // +300 0 hold offsets at the edge, 1 wrap around
};
static_assert(sizeof(PictureParams) == 304);
static_assert(offsetof(PictureParams, blendPercent) == 268);
static_assert(offsetof(PictureParams, stretchMap) == 288 &&
              offsetof(PictureParams, wrapEdges) == 300);

// Kind 12: the custom 5 x 5 kernel, row by row, with its scale, offset and automatic scale.
struct KernelParams {
    int32_t filterId;     // +0
    int32_t commandKind;  // +4
    int32_t kernel[25];   // +8 .. +104, centre at +56
    int32_t scale;        // +108
    int32_t offset;       // +112
    int32_t reserved[3];  // +116 .. +124
    int16_t autoScale;    // +128
    int16_t reserved130;  // +130
};
static_assert(sizeof(KernelParams) == 132);
static_assert(offsetof(KernelParams, scale) == 108 && offsetof(KernelParams, autoScale) == 128);

// Kind 15: the frequency band filter.
struct FrequencyParams {
    int32_t filterId;     // +0
    int32_t commandKind;  // +4
    int32_t lowGain;      // +8
    int32_t middleGain;   // +12
    int32_t highGain;     // +16
    int32_t innerRadius;  // +20
    int32_t outerRadius;  // +24
    int32_t reserved[5];  // +28 .. +44
};
static_assert(sizeof(FrequencyParams) == 48);
static_assert(offsetof(FrequencyParams, innerRadius) == 20);

// Kind 16: the curve filters, their setting and the four 256-byte channel maps.
struct CurveMapParams {
    int32_t filterId;      // +0
    int32_t commandKind;   // +4
    int32_t mode;          // +8
    int32_t amount;        // +12
    int32_t option;        // +16
    uint8_t maps[4][256];  // +20 .. +1043
};
static_assert(sizeof(CurveMapParams) == 1044);
static_assert(offsetof(CurveMapParams, option) == 16 && offsetof(CurveMapParams, maps) == 20);

// Kind 200: one layout that holds the values of every filter.
struct LegacyFilterParams {
    int32_t filterId;            // +0
    int32_t commandKind;         // +4
    uint8_t reserved8[20];       // +8
    int32_t windowRows;          // +28
    uint8_t reserved32[12];      // +32
    int32_t bandGains[3];        // +44 .. +52
    uint8_t reserved56[24];      // +56
    int32_t radius;              // +80
    int32_t mode;                // +84
    int32_t amounts[4];          // +88 .. +100
    uint8_t reserved104[16];     // +104
    int32_t option;              // +120
    int32_t flags[3];            // +124 .. +132
    int32_t reserved136;         // +136
    int32_t direction;           // +140
    uint8_t reserved144[12];     // +144
    uint8_t channelMaps[1024];   // +156: four 256-byte maps, or the cell effects' data area
    uint8_t reserved1180[44];    // +1180
    int32_t selection[3];        // +1224 .. +1232
    int32_t mask[27];            // +1236: 5 x 5 mask, cell count, offset
    uint8_t reserved1344[2032];  // +1344
};
static_assert(sizeof(LegacyFilterParams) == 3376);
static_assert(offsetof(LegacyFilterParams, radius) == 80);
static_assert(offsetof(LegacyFilterParams, option) == 120);
static_assert(offsetof(LegacyFilterParams, direction) == 140);
static_assert(offsetof(LegacyFilterParams, channelMaps) == 156);
static_assert(offsetof(LegacyFilterParams, selection) == 1224);
static_assert(offsetof(LegacyFilterParams, mask) == 1236);

// Sizes of the kinds whose layouts belong to their engines' folders.
constexpr int32_t kScatterParamsSize = 712;
constexpr int32_t kPatternParamsSize = 648;
constexpr int32_t kLevelsParamsSize = 48;
constexpr int32_t kSelectiveHueParamsSize = 36;
constexpr int32_t kMeshWarpParamsSize = 1024;
constexpr int32_t kLightSetSize = 1112;
constexpr int32_t kLensFlareParamsSize = 64;
constexpr int32_t kRotateParamsSize = 24;
constexpr int32_t kCornerDistortParamsSize = 68;
constexpr int32_t kMapParamsSize = static_cast<int32_t>(sizeof(CurveMapParams));

// Bytes of a step record in a kind-17 block of the given filter.
constexpr int32_t StoredStepSize(int32_t filterId) {
    return filterId == 216 ? 24 : 20;
}

// Reads and writes of a 32-bit field at a byte offset of a block whose layout is owned
// elsewhere; offsets are checked by the callers against the block size.
inline int32_t BlockInt32(const void* block, int32_t offset) {
    int32_t v;
    __builtin_memcpy(&v, static_cast<const uint8_t*>(block) + offset, sizeof v);
    return v;
}
inline void PutBlockInt32(void* block, int32_t offset, int32_t value) {
    __builtin_memcpy(static_cast<uint8_t*>(block) + offset, &value, sizeof value);
}
inline void PutBlockFloat(void* block, int32_t offset, float value) {
    __builtin_memcpy(static_cast<uint8_t*>(block) + offset, &value, sizeof value);
}
inline void PutBlockDouble(void* block, int32_t offset, double value) {
    __builtin_memcpy(static_cast<uint8_t*>(block) + offset, &value, sizeof value);
}
inline void PutBlockInt16(void* block, int32_t offset, int16_t value) {
    __builtin_memcpy(static_cast<uint8_t*>(block) + offset, &value, sizeof value);
}

}  // namespace tessera
