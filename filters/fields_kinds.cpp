// The fields of the blocks of the command kinds other than 1 that a user sets and the
// library reads, with their ranges and the values of a new block. Arrays of maps, meshes and
// lights, paths, names and the dialogs' own bookkeeping are left out; floating fields keep
// integer ranges.
#include <cstddef>

#include "filters/blocks.h"
#include "filters/editor_blocks.h"
#include "filters/field_builders.h"
#include "filters/field_tables.h"

namespace tessera {
namespace {

using namespace field_builders;

// The place of element `index` of an array of 32-bit values that starts at `offset`.
constexpr size_t Element(size_t offset, int32_t index) {
    // The result is a byte offset from the start of the block, ready for a table row. The step of
    // 4 bytes also suits arrays of float: cornerPosY starts at 44, so its element 2 lies at 44 + 2
    // * 4 = 52. The index is not checked against the array's length; index 4 of cornerPosX would
    // give 28 + 16 = 44, which is already the first element of cornerPosY.
    return offset + static_cast<size_t>(index) * sizeof(int32_t);
}

// Kind 2, colour and tone variations. The shifts add up click by click from 0 whenever the
// dialog opens; their range bounds what a kept block may hold.
constexpr int32_t kShiftLimit = 1000;
// Both variation filters keep the click size in element 2 of the values array, so 234 and 238 take
// a copy of this one row. A change to its range or default reaches both. At the default of 10 it
// takes 100 clicks in one direction to bring a shift from 0 to kShiftLimit; at the largest step of
// 100 it takes ten.
constexpr BlockField kVariationStep = Int32("step", Element(offsetof(VariationParams, values), 2),
                                            "size of one thumbnail click", 0, 100, 10);

// The four switches start at 1 and the three shifts at 0, so a new block has each tone range
// selected but no colour change yet. Elements 0, 1 and 6 of the array have no row for this filter,
// so PutFieldDefaults leaves them as they were and ClampField is given no range for them. A kept
// shift of 1500 would be brought down to 1000 by its row.
constexpr BlockField k234[] = {
    kVariationStep,
    Int32("shiftA", Element(offsetof(VariationParams, values), 3),
          "red shift of the colour balance", -kShiftLimit, kShiftLimit, 0),
    Int32("shiftB", Element(offsetof(VariationParams, values), 4),
          "green shift of the colour balance", -kShiftLimit, kShiftLimit, 0),
    Int32("shiftC", Element(offsetof(VariationParams, values), 5),
          "blue shift of the colour balance", -kShiftLimit, kShiftLimit, 0),
    Int32("option", Element(offsetof(VariationParams, values), 7), "1 shift the shadows", 0, 1, 1),
    Int32("flagA", Element(offsetof(VariationParams, values), 8), "1 shift the midtones", 0, 1, 1),
    Int32("flagB", Element(offsetof(VariationParams, values), 9), "1 shift the highlights", 0, 1,
          1),
    Int32("flagC", Element(offsetof(VariationParams, values), 10), "1 keep the luminance", 0, 1, 1),
};
// This filter shares VariationParams with 234 but gives the same elements another meaning: element
// 3 is a red shift there and a brightness change here, and the field name shiftA is the same in
// both. A value is therefore readable only together with its filter id, and rows must not be moved
// from one table to the other. The saturation stops at 100 either way, while the other changes may
// run to kShiftLimit.
constexpr BlockField k238[] = {
    Int32("saturationShift", Element(offsetof(VariationParams, values), 0),
          "saturation change, percent", -100, 100, 0),
    Int32("contrastShift", Element(offsetof(VariationParams, values), 1),
          "contrast change, percent", -kShiftLimit, kShiftLimit, 0),
    kVariationStep,
    Int32("shiftA", Element(offsetof(VariationParams, values), 3), "brightness change, percent",
          -kShiftLimit, kShiftLimit, 0),
    Int32("shiftB", Element(offsetof(VariationParams, values), 4),
          "contrast of the brightness pass (0 after the dialog)", -kShiftLimit, kShiftLimit, 0),
    Int32("shiftC", Element(offsetof(VariationParams, values), 5),
          "gain of both tone passes, percent", -kShiftLimit, kShiftLimit, 0),
};

// Kind 4, the shape scatter. Density and seed are written only by a preset, so a block that
// never had one holds 0 in both; the engine takes that as one copy and seed 0. The sliders
// sit on the pages of the scatter dialog, which binds them through these rows.
constexpr int32_t kSourceLow = 1142;   // the first entry of the variation source lists
// The block keeps the list entry's id itself, not its position from 0, so the eight choices are
// the numbers 1142 to 1149. A zeroed source field is out of range and is raised to 1142, the first
// entry. The size, angle and opacity rows share these two limits, but their descriptions spell the
// numbers out and have to be changed along with them.
constexpr int32_t kSourceHigh = 1149;  // the last
// In the size, turn and transparency pairs the higher control id belongs to the low end: 377 shows
// sizeFrom and 376 shows sizeTo, so the ids must not be sorted into field order. Control ids are
// unique only within one filter; 342 is the hue slider here and a check box in 262. The centre is
// a fraction, so it has to be read with FieldValueExact: FieldValue would turn 0.5 into 0.
// Colours, paths and the preset name have no rows, so PutFieldDefaults does not touch them.
constexpr BlockField k261[] = {
    Int32("mode", offsetof(ScatterParams, mode), "drawing mode: radio 345, 346 or 347", 345, 347,
          345),
    Slider(341, "Density",
           Int32("density", offsetof(ScatterParams, density), "copies per image area", 0, 100, 30)),
    Int32("randomSeed", offsetof(ScatterParams, randomSeed),
          "seed of the scatter; 13 seeds from the clock", 0, 999, 1),
    Slider(343, "Jitter across",
           Int32("jitterX", offsetof(ScatterParams, jitterX),
                 "horizontal jitter, percent of half a cell", 0, 100, 50)),
    Slider(352, "Jitter down",
           Int32("jitterY", offsetof(ScatterParams, jitterY),
                 "vertical jitter, percent of half a cell", 0, 100, 50)),
    Int32("useFixedColor", offsetof(ScatterParams, useFixedColor),
          "0 image colour under each copy, 1 the item colour", 0, 1, 0),
    Int32("fillBackground", offsetof(ScatterParams, fillBackground),
          "1 fill the image with the background colour first", 0, 1, 0),
    Slider(342, "Hue varies",
           Int32("hueVariation", offsetof(ScatterParams, hueVariation),
                 "random hue change, percent of the hue circle", 0, 100, 0)),
    Slider(348, "Saturation varies",
           Int32("saturationVariation", offsetof(ScatterParams, saturationVariation),
                 "random saturation change, percent", 0, 100, 0)),
    Slider(344, "Brightness varies",
           Int32("valueVariation", offsetof(ScatterParams, valueVariation),
                 "random brightness change, percent", 0, 100, 10)),
    Int32("sizeSource", offsetof(ScatterParams, sizeSource),
          "what the size follows: list entry 1142..1149", kSourceLow, kSourceHigh, 1142),
    Slider(377, "Size",
           Int32("sizeFrom", offsetof(ScatterParams, sizeFrom),
                 "size at the low end, percent of the shape", 0, 100, 50)),
    Slider(376, "Size",
           Int32("sizeTo", offsetof(ScatterParams, sizeTo),
                 "size at the high end, percent of the shape", 0, 100, 50)),
    Slider(378, "Random size",
           Int32("sizeRandom", offsetof(ScatterParams, sizeRandom), "random size change, percent",
                 0, 100, 20)),
    Int32("angleSource", offsetof(ScatterParams, angleSource),
          "what the turn follows: list entry 1142..1149", kSourceLow, kSourceHigh, 1142),
    Slider(387, "Turn",
           Int32("angleFrom", offsetof(ScatterParams, angleFrom), "turn at the low end, degrees",
                 -180, 180, 0)),
    Slider(386, "Turn",
           Int32("angleTo", offsetof(ScatterParams, angleTo), "turn at the high end, degrees", -180,
                 180, 0)),
    Slider(388, "Random turn",
           Int32("angleRandom", offsetof(ScatterParams, angleRandom),
                 "largest random turn either way, degrees", 0, 180, 30)),
    Int32("opacitySource", offsetof(ScatterParams, opacitySource),
          "what the opacity follows: list entry 1142..1149", kSourceLow, kSourceHigh, 1142),
    Slider(397, "Transparency",
           Int32("opacityFrom", offsetof(ScatterParams, opacityFrom),
                 "transparency at the low end, percent", 0, 100, 0)),
    Slider(396, "Transparency",
           Int32("opacityTo", offsetof(ScatterParams, opacityTo),
                 "transparency at the high end, percent", 0, 100, 0)),
    Slider(398, "Random transparency",
           Int32("opacityRandom", offsetof(ScatterParams, opacityRandom),
                 "random opacity change, percent", 0, 100, 0)),
    Typed("centerX", offsetof(ScatterParams, centerX), FieldWidth::kDouble,
          "centre point, fraction of the width", 0, 1, 0.5),
    Typed("centerY", offsetof(ScatterParams, centerY), FieldWidth::kDouble,
          "centre point, fraction of the height", 0, 1, 0.5),
};

// Kind 5, the symmetric pattern fill. Its layout belongs to the pattern fill, which makes its
// blocks itself: the places are its, and a new block's values are what it writes.
constexpr BlockField k262[] = {
    Int32("symmetryKind", 176, "symmetry of the tile, 1..17", 1, 17, 0),
    Int32("blendMode", 180, "how the pattern mixes with the image, 1..9", 1, 9, 0),
    Slider(344, "Opacity:", Int32("opacity", 184, "opacity of the pattern, percent", 1, 100, 0)),
    Int32("source", 212, "patch source: 1 a picture file, 2 the whole image", 1, 2, 0),
    Typed("offsetFractionX", 288, FieldWidth::kDouble,
          "pattern offset, fraction of the canvas width", -1, 1, 0),
    Typed("offsetFractionY", 296, FieldWidth::kDouble,
          "pattern offset, fraction of the canvas height", -1, 1, 0),
    Slider(343, "Seam blend:",
           Int32("blendPercent", 336, "seam cross-fade width, percent of the kind's limit", 0, 100,
                 0)),
    Check(342, "Show blend zone",
          Int32("showBlendZone", 164, "the dialog shows the seam bands: 0 or 1", 0, 1, 0)),
    Check(329, "Show tile size",
          Int32("showTile", 168, "the dialog shows the tile: 0 or 1", 0, 1, 0)),
    Check(341, "Update while dragging",
          Int32("updateWhileDragging", 172, "the dialog redraws while dragging: 0 or 1", 0, 1, 0)),
};

// Kind 6, levels: channel +8, levels +16..+24, option +40.
constexpr BlockField k257[] = {
    Radios(120, 123, "Channel|Luminance|Red|Green|Blue",
           Int32("channel", offsetof(LevelsParams, channel),
                 "0 luminance (all three channels), 1..3 one channel", 0, 3, 0)),
    Int32("black", offsetof(LevelsParams, black), "black level: input mapped to 0", 0, 255, 0),
    Int32("mid", offsetof(LevelsParams, mid), "mid level", 0, 255, 128),
    Int32("white", offsetof(LevelsParams, white), "white level: input mapped to 255", 0, 255, 255),
    Check(112, "Equalize",
          Int32("option", offsetof(LevelsParams, option), "1 equalize the histogram", 0, 1, 1)),
};
// The block is the same LevelsParams as for 257, but black and white are output levels here, not
// the input levels that are mapped to 0 and 255. With black 0 and mid 128, a pixel of luminance
// 127 gets 0, while 128 already belongs to the upper side. There is no row for the channel, so the
// defaults leave that field alone. Each row is clamped by itself and no order is kept between
// them: black 200 with white 50 passes unchanged.
constexpr BlockField k258[] = {
    Int32("black", offsetof(LevelsParams, black), "level given to pixels darker than mid", 0, 255,
          0),
    Int32("mid", offsetof(LevelsParams, mid), "luminance threshold", 0, 255, 128),
    Int32("white", offsetof(LevelsParams, white), "level given from mid on when option is 1", 0,
          255, 255),
    Check(112, "From mid on: white",
          Int32("option", offsetof(LevelsParams, option),
                "1 set the levels at and above mid to white", 0, 1, 0)),
};

// Kind 7, pictures.
constexpr BlockField k267[] = {
    Typed("blendPercent", offsetof(PictureParams, blendPercent), FieldWidth::kUInt16,
          "relief blend; the rest is the texture's colour, percent", 0, 100, 100),
    Typed("strengthPercent", offsetof(PictureParams, strengthPercent), FieldWidth::kUInt16,
          "relief strength, percent", 0, 100, 100),
    Int32("offsetXPercent", Element(offsetof(PictureParams, offsets), 0),
          "texture start, percent of its width", 0, 100, 0),
    Int32("offsetYPercent", Element(offsetof(PictureParams, offsets), 1),
          "texture start, percent of its height", 0, 100, 0),
    Int32("rowShiftPercent", Element(offsetof(PictureParams, offsets), 2),
          "shift per band of texture rows, percent of its width", 0, 100, 0),
    Int32("columnShiftPercent", Element(offsetof(PictureParams, offsets), 3),
          "shift per horizontal repeat, percent of its height", 0, 100, 0),
};
// The picture of 267 and 270, a bitmap file.
constexpr TextField kPicturePath[] = {
    {"picturePath", "the picture, a bitmap file (empty: the one chosen last)",
     offsetof(PictureParams, picturePath), sizeof(PictureParams::picturePath)},
};
// The table shares PictureParams with 267 but uses other fields of it; the picture's path is
// common to both and is found through TextFieldsOfFilter, because a BlockField can describe only a
// number. Both scales start at 1 percent, so a kept 0 is raised to 1 by the clamp and neither
// direction is switched off entirely. The rows carry no control id, label or control kind, so a
// dialog cannot be bound from them.
constexpr BlockField k270[] = {
    Int32("stretchMap", offsetof(PictureParams, stretchMap),
          "0 repeat the map, 1 stretch it over the image", 0, 1, 0),
    Int32("horizontalPercent", offsetof(PictureParams, horizontalPercent),
          "scale of the horizontal offsets, percent", 1, 100, 10),
    Int32("verticalPercent", offsetof(PictureParams, verticalPercent),
          "scale of the vertical offsets, percent", 1, 100, 10),
    Int32("wrapEdges", offsetof(PictureParams, wrapEdges),
          "0 hold offsets at the edge, 1 wrap around", 0, 1, 0),
};

// Kind 8, selective hue and saturation.
constexpr BlockField k235[] = {
    Slider(112, "Hue:",
           Int32("hueShift", offsetof(SelectiveHueSaturationParams, hueShift),
                 "hue change, degrees", -180, 180, 0)),
    Slider(113, "Saturation:",
           Int32("saturationShift", offsetof(SelectiveHueSaturationParams, saturationShift),
                 "saturation change, percent", -100, 100, 0)),
    Slider(114, "Lightness:",
           Int32("lightnessShift", offsetof(SelectiveHueSaturationParams, lightnessShift),
                 "lightness change, percent", -100, 100, 0)),
    Slider(115, "Range %:",
           Int32("colorRange", offsetof(SelectiveHueSaturationParams, colorRange),
                 "width of the selection, percent", 1, 100, 50)),
    Int32("selectedHue", offsetof(SelectiveHueSaturationParams, selectedHue),
          "chosen hue, tenths of a degree (-1 grey)", -1, 3599, 0),
    Int32("selectedSaturation", offsetof(SelectiveHueSaturationParams, selectedSaturation),
          "chosen saturation, per mille", 0, 1000, 500),
    Int32("selectedLightness", offsetof(SelectiveHueSaturationParams, selectedLightness),
          "chosen lightness, per mille", 0, 1000, 500),
};

// Kind 9, mesh warp.
constexpr BlockField k273[] = {
    Int32("gridColumns", offsetof(MeshWarpParams, gridColumns), "points per grid row", 5, 11, 5),
    Int32("gridRows", offsetof(MeshWarpParams, gridRows), "points per grid column", 5, 11, 5),
};

// Kind 10, lighting: the number of lights and the index of the one being edited.
constexpr BlockField k265[] = {
    Int32("lightCount", offsetof(LightSet, lightCount), "lights in use", 1, 10, 1),
    Int32("currentLight", offsetof(LightSet, currentLight), "index of the light being edited", 0, 9,
          0),
};

// Kind 11, lens flare.
constexpr BlockField k266[] = {
    Typed("centerFracX", offsetof(LensFlareParams, centerFracX), FieldWidth::kDouble,
          "flare centre, fraction of the width", 0, 1, 0),
    Typed("centerFracY", offsetof(LensFlareParams, centerFracY), FieldWidth::kDouble,
          "flare centre, fraction of the height", 0, 1, 0),
    Slider(104, "Brightness %:",
           Int32("brightness", offsetof(LensFlareParams, brightness), "brightness of the flare", 1,
                 200, 100)),
    Radios(106, 108, "Lens type|50-300 mm zoom|35 mm prime|105 mm prime",
           Int32("lensType", offsetof(LensFlareParams, lensType), "lens type, 0..2", 0, 2, 0)),
};

// Kind 12, the custom kernel. A weight field takes four characters; the automatic scale is
// the sum of the 25 weights.
constexpr int32_t kWeightLow = -999;
// The two limits differ because the minus sign uses one of the four characters: -999 and 9999 are
// the extremes that fit. The scale's range is 25 times each limit, -24975 to 249975, so that the
// sum of any 25 permitted weights is itself a permitted scale. Longer input fields would need both
// limits moved, and the scale's range would follow.
constexpr int32_t kWeightHigh = 9999;
// The weights are stored row by row, five to a row, so with row and column counted from 0 the
// element is row * 5 + column; the middle is 2 * 5 + 2 = 12. The defaults change nothing: a pixel
// of 200 gives 200 * 1 / 1 + 0 = 200, and the weights' sum of 1 agrees with the automatic scale.
// The scale's range includes 0, which a kernel of 8 in the middle and eight times -1 around it
// adds up to, so the clamp alone does not exclude a zero divisor.
constexpr BlockField k224[] = {
    Int32("kernel0", Element(offsetof(KernelParams, kernel), 0),
          "weight of row 1 (top), column 1 (left)", kWeightLow, kWeightHigh, 0),
    Int32("kernel1", Element(offsetof(KernelParams, kernel), 1), "weight of row 1, column 2",
          kWeightLow, kWeightHigh, 0),
    Int32("kernel2", Element(offsetof(KernelParams, kernel), 2), "weight of row 1, column 3",
          kWeightLow, kWeightHigh, 0),
    Int32("kernel3", Element(offsetof(KernelParams, kernel), 3), "weight of row 1, column 4",
          kWeightLow, kWeightHigh, 0),
    Int32("kernel4", Element(offsetof(KernelParams, kernel), 4), "weight of row 1, column 5",
          kWeightLow, kWeightHigh, 0),
    Int32("kernel5", Element(offsetof(KernelParams, kernel), 5), "weight of row 2, column 1",
          kWeightLow, kWeightHigh, 0),
    Int32("kernel6", Element(offsetof(KernelParams, kernel), 6), "weight of row 2, column 2",
          kWeightLow, kWeightHigh, 0),
    Int32("kernel7", Element(offsetof(KernelParams, kernel), 7), "weight of row 2, column 3",
          kWeightLow, kWeightHigh, 0),
    Int32("kernel8", Element(offsetof(KernelParams, kernel), 8), "weight of row 2, column 4",
          kWeightLow, kWeightHigh, 0),
    Int32("kernel9", Element(offsetof(KernelParams, kernel), 9), "weight of row 2, column 5",
          kWeightLow, kWeightHigh, 0),
    Int32("kernel10", Element(offsetof(KernelParams, kernel), 10), "weight of row 3, column 1",
          kWeightLow, kWeightHigh, 0),
    Int32("kernel11", Element(offsetof(KernelParams, kernel), 11), "weight of row 3, column 2",
          kWeightLow, kWeightHigh, 0),
    Int32("kernel12", Element(offsetof(KernelParams, kernel), 12),
          "weight of row 3, column 3 (the pixel itself)", kWeightLow, kWeightHigh, 1),
    Int32("kernel13", Element(offsetof(KernelParams, kernel), 13), "weight of row 3, column 4",
          kWeightLow, kWeightHigh, 0),
    Int32("kernel14", Element(offsetof(KernelParams, kernel), 14), "weight of row 3, column 5",
          kWeightLow, kWeightHigh, 0),
    Int32("kernel15", Element(offsetof(KernelParams, kernel), 15), "weight of row 4, column 1",
          kWeightLow, kWeightHigh, 0),
    Int32("kernel16", Element(offsetof(KernelParams, kernel), 16), "weight of row 4, column 2",
          kWeightLow, kWeightHigh, 0),
    Int32("kernel17", Element(offsetof(KernelParams, kernel), 17), "weight of row 4, column 3",
          kWeightLow, kWeightHigh, 0),
    Int32("kernel18", Element(offsetof(KernelParams, kernel), 18), "weight of row 4, column 4",
          kWeightLow, kWeightHigh, 0),
    Int32("kernel19", Element(offsetof(KernelParams, kernel), 19), "weight of row 4, column 5",
          kWeightLow, kWeightHigh, 0),
    Int32("kernel20", Element(offsetof(KernelParams, kernel), 20), "weight of row 5, column 1",
          kWeightLow, kWeightHigh, 0),
    Int32("kernel21", Element(offsetof(KernelParams, kernel), 21), "weight of row 5, column 2",
          kWeightLow, kWeightHigh, 0),
    Int32("kernel22", Element(offsetof(KernelParams, kernel), 22), "weight of row 5, column 3",
          kWeightLow, kWeightHigh, 0),
    Int32("kernel23", Element(offsetof(KernelParams, kernel), 23), "weight of row 5, column 4",
          kWeightLow, kWeightHigh, 0),
    Int32("kernel24", Element(offsetof(KernelParams, kernel), 24), "weight of row 5, column 5",
          kWeightLow, kWeightHigh, 0),
    Int32("scale", offsetof(KernelParams, scale), "the weighted sum is divided by it",
          25 * kWeightLow, 25 * kWeightHigh, 1),
    Int32("offset", offsetof(KernelParams, offset), "added after the division", kWeightLow,
          kWeightHigh, 0),
    Typed("autoScale", offsetof(KernelParams, autoScale), FieldWidth::kInt16,
          "1 the scale follows the sum of the weights", 0, 1, 1),
};

// Kind 13, 3-D rotation.
constexpr BlockField k275[] = {
    Slider(111, "Tilt (x axis):",
           Int32("angleX", offsetof(RotateParams, angleX),
                 "turn about the horizontal axis, degrees", -70, 70, 0)),
    Slider(112, "Turn (y axis):",
           Int32("angleY", offsetof(RotateParams, angleY), "turn about the vertical axis, degrees",
                 -70, 70, 0)),
    Check(113, "Fit to frame",
          Int32("fitToFrame", offsetof(RotateParams, fitToFrame),
                "1 move and scale the result to fill the frame", 0, 1, 0)),
};

// Kind 14, corner distortion. Corners are percentages of the image between runs; the editor
// lets a corner leave the image rectangle.
constexpr int32_t kCornerLow = -100;
// A corner may lie up to one whole image size beyond either edge. For an image 800 pixels wide,
// -100 to 200 percent means x from -800 to 1600 pixels. The limits are whole numbers, but the
// fields are floats and ClampField keeps a fraction inside the range, so 33.5 stays 33.5 while 250
// becomes 200.
constexpr int32_t kCornerHigh = 200;
// The corners run clockwise from the top left, and x and y are separate arrays, so one corner is
// made of the same index in both. The defaults (0, 0), (100, 0), (100, 100), (0, 100) are the
// undistorted image: in a 640 by 480 picture corner 2 stands at (640, 480). Swapping two corners
// in only one array would cross the outline. The dragMode range cannot express a choice of just
// two values; a kept 12 passes the clamp, although only 8 and 16 are described.
constexpr BlockField k274[] = {
    Int32("fitToFrame", offsetof(CornerDistortParams, fitToFrame),
          "1 move and scale the result to fill the frame", 0, 1, 1),
    Typed("cornerPosX0", Element(offsetof(CornerDistortParams, cornerPosX), 0), FieldWidth::kFloat,
          "top-left corner x, percent of the width", kCornerLow, kCornerHigh, 0),
    Typed("cornerPosX1", Element(offsetof(CornerDistortParams, cornerPosX), 1), FieldWidth::kFloat,
          "top-right corner x, percent of the width", kCornerLow, kCornerHigh, 100),
    Typed("cornerPosX2", Element(offsetof(CornerDistortParams, cornerPosX), 2), FieldWidth::kFloat,
          "bottom-right corner x, percent of the width", kCornerLow, kCornerHigh, 100),
    Typed("cornerPosX3", Element(offsetof(CornerDistortParams, cornerPosX), 3), FieldWidth::kFloat,
          "bottom-left corner x, percent of the width", kCornerLow, kCornerHigh, 0),
    Typed("cornerPosY0", Element(offsetof(CornerDistortParams, cornerPosY), 0), FieldWidth::kFloat,
          "top-left corner y, percent of the height", kCornerLow, kCornerHigh, 0),
    Typed("cornerPosY1", Element(offsetof(CornerDistortParams, cornerPosY), 1), FieldWidth::kFloat,
          "top-right corner y, percent of the height", kCornerLow, kCornerHigh, 0),
    Typed("cornerPosY2", Element(offsetof(CornerDistortParams, cornerPosY), 2), FieldWidth::kFloat,
          "bottom-right corner y, percent of the height", kCornerLow, kCornerHigh, 100),
    Typed("cornerPosY3", Element(offsetof(CornerDistortParams, cornerPosY), 3), FieldWidth::kFloat,
          "bottom-left corner y, percent of the height", kCornerLow, kCornerHigh, 100),
    Int32("dragMode", offsetof(CornerDistortParams, dragMode),
          "partner corner moves: 8 the same way, 16 the opposite way", 8, 16, 16),
};

// Kind 15, the frequency band filter. The padded transform size is at most 2^16, so a
// band radius is at most 2^15 frequency steps.
constexpr int32_t kBandRadiusHigh = 32768;
// With all three gains at 100 percent a new block treats each band alike, so the two radii have no
// effect until a gain is changed. With the default radii a frequency at radius 10 falls in the low
// band, 30 in the middle and 60 in the high one. The upper limit is half of the largest transform
// size, 65536 / 2 = 32768. The radii are clamped one by one, so nothing here keeps the inner one
// below the outer one.
constexpr BlockField k253[] = {
    Int32("lowGain", offsetof(FrequencyParams, lowGain), "gain of the low band, percent", 0, 100,
          100),
    Int32("middleGain", offsetof(FrequencyParams, middleGain), "gain of the middle band, percent",
          0, 100, 100),
    Int32("highGain", offsetof(FrequencyParams, highGain), "gain of the high band, percent", 0, 100,
          100),
    Int32("innerRadius", offsetof(FrequencyParams, innerRadius),
          "radius between the low and middle bands", 1, kBandRadiusHigh, 25),
    Int32("outerRadius", offsetof(FrequencyParams, outerRadius),
          "radius between the middle and high bands", 1, kBandRadiusHigh, 50),
};

// Kind 16, the curve filters (the maps themselves are edited as curves).
constexpr BlockField k237[] = {
    Check(321, "Only this channel",
          Int32("option", offsetof(CurveMapParams, option), "1 apply only the chosen channel's map",
                0, 1, 0)),
};
// CurveMapParams is shared with 237, where option limits the effect to one channel; here the same
// field picks the direction of the shift. In a radio row the labels must hold one text more than
// there are buttons, because the title comes first: ids 460 to 462 are three buttons and the
// string has four parts. The button texts follow the order of the values 0, 1, 2. A further choice
// therefore means changing the labels, the last id, the maximum and the description together.
constexpr BlockField k256[] = {
    Slider(442, "Amount %:",
           Int32("amount", offsetof(CurveMapParams, amount), "displacement strength, percent", 0,
                 100, 50)),
    Radios(450, 451, "The curve shifts|each row|each column",
           Int32("option", offsetof(CurveMapParams, option),
                 "0 rows shift sideways, 1 columns shift up and down", 0, 1, 0)),
    Radios(460, 462, "Uncovered part|wrapped image|edge pixels|foreground",
           Int32("mode", offsetof(CurveMapParams, mode),
                 "uncovered pixels: 0 wrapped image, 1 edge pixels, 2 foreground colour", 0, 2, 0)),
};

// Each entry ties a filter id to the array that holds its rows; the spans point at constants with
// static storage, so they stay valid for the whole run. FindTable searches from the front, which
// means that the order of the ids has no effect, but a second entry with the same id would not be
// reached. An id that also appears in the slider tables would be answered from there, as
// DialogFieldsOf asks them first. The ids must also lie within the 200 to 275 that FieldsOfFilter
// accepts.
constexpr FilterFieldTable kOtherKindTables[] = {
    {224, k224}, {234, k234}, {235, k235}, {237, k237}, {238, k238}, {253, k253},
    {256, k256}, {257, k257}, {258, k258}, {261, k261}, {262, k262}, {265, k265},
    {266, k266}, {267, k267}, {270, k270}, {273, k273}, {274, k274}, {275, k275},
};

}  // namespace

// The two picture filters share one row because both keep the path at the same place in
// PictureParams. For other ids the span is empty, which does not mean that the block has no text:
// the scatter block of 261 holds a preset name and two paths that are not listed here. A new
// filter with a listed path needs its own array if its block has another layout, since the row
// carries the offset and the size of the text.
std::span<const TextField> TextFieldsOfFilter(int32_t filterId) {
    if (filterId == 267 || filterId == 270) return kPicturePath;
    return {};
}

// The table is a compile-time constant, so this view can be taken at any moment, even while other
// static objects are still being set up, and the first call of FieldsInBlockOrder does not depend
// on an initialisation order. The caller gets no copy and has nothing to release.
std::span<const FilterFieldTable> OtherKindFieldTables() {
    return kOtherKindTables;
}

}  // namespace tessera
