// The fields of the blocks of the command kinds other than 1 that a user sets and the
// library reads, with their ranges. Arrays of maps, meshes and lights, paths, names and the
// dialogs' own bookkeeping are left out; floating fields keep integer ranges.
#include <cstddef>

#include "shell/catalogue/fields_tables.h"
#include "shell/params/blocks.h"

namespace tessera {
namespace {

// Describes, as constant data, the settable fields of the parameter blocks for the filters of
// kinds 2 and 4 to 16: a name, a byte offset, a width, a meaning and a range for each. Int32 and
// Typed build the entries, one array per filter id gathers them, and kOtherKindTables pairs the
// arrays with their ids. FieldsOfFilter searches that table through OtherKindFieldTables once the
// slider tables have given no match, while TextFieldsOfFilter hands out the picture path
// separately. The offsets are written by hand, so they must move together with the block structs;
// the static_asserts stop the build when one of the checked members shifts.
constexpr BlockField Int32(const char* name, int32_t offset, const char* meaning, int32_t minimum,
                           int32_t maximum) {
    // The helper takes the offset right after the name so that a table reads in block order, while
    // the entry itself wants the meaning before the offset. Swapping the order here would have to
    // be matched in Typed.
    return {name, meaning, offset, FieldWidth::kInt32, minimum, maximum};
}
// For members that are not 32-bit integers. The width has to agree with the member's real type at
// that offset, since nothing in the entry would reveal a mismatch. The limits stay whole numbers
// even for floating members, so a range of 0 to 1 on a double still covers 0.25.
constexpr BlockField Typed(const char* name, int32_t offset, FieldWidth width, const char* meaning,
                           int32_t minimum, int32_t maximum) {
    return {name, meaning, offset, width, minimum, maximum};
}

// Kind 2, colour and tone variations. The shifts add up click by click from 0 whenever the
// dialog opens; their range bounds what a kept block may hold.
constexpr int32_t kShiftLimit = 1000;
// Both variation filters, 234 and 238, copy this entry into their arrays, so a change of offset or
// range here reaches both.
constexpr BlockField kVariationStep = Int32("step", 16, "size of one thumbnail click", 0, 100);

// The offsets jump from 28 to 36, as the four bytes at 32 have no entry. The three tone switches
// at 36, 40 and 44 are separate values, so several may be 1 at once.
constexpr BlockField k234[] = {
    kVariationStep,
    Int32("shiftA", 20, "red shift of the colour balance", -kShiftLimit, kShiftLimit),
    Int32("shiftB", 24, "green shift of the colour balance", -kShiftLimit, kShiftLimit),
    Int32("shiftC", 28, "blue shift of the colour balance", -kShiftLimit, kShiftLimit),
    Int32("option", 36, "1 shift the shadows", 0, 1),
    Int32("flagA", 40, "1 shift the midtones", 0, 1),
    Int32("flagB", 44, "1 shift the highlights", 0, 1),
    Int32("flagC", 48, "1 keep the luminance", 0, 1),
};
// Shares the offsets 20, 24 and 28 and the names shiftA to shiftC with 234, but with other
// meanings: 20 is a red shift there and a brightness change here. A field therefore has to be
// looked up by filter id, never by name or offset alone. Saturation stops at 100 either way,
// unlike the shifts that use kShiftLimit.
constexpr BlockField k238[] = {
    Int32("saturationShift", 8, "saturation change, percent", -100, 100),
    Int32("contrastShift", 12, "contrast change, percent", -kShiftLimit, kShiftLimit),
    kVariationStep,
    Int32("shiftA", 20, "brightness change, percent", -kShiftLimit, kShiftLimit),
    Int32("shiftB", 24, "contrast of the brightness pass (0 after the dialog)", -kShiftLimit,
          kShiftLimit),
    Int32("shiftC", 28, "gain of both tone passes, percent", -kShiftLimit, kShiftLimit),
};

// Kind 4, the shape scatter. Density and seed are written only by a preset, so a block that
// never had one holds 0 in both; the engine takes that as one copy and seed 0.
constexpr int32_t kSourceLow = 1142;   // the first entry of the variation source lists
// Both ends count, which gives 1149 - 1142 + 1 = 8 entries. The meaning texts of the three source
// fields below spell out the same numbers and must be changed along with these constants.
constexpr int32_t kSourceHigh = 1149;  // the last
// Mode and the three source fields hold list or radio numbers, so 0 is out of range for them,
// while density and randomSeed accept 0. The size, angle and opacity groups share one layout of
// source, low end, high end and random part, four bytes apart: 636 to 648, 652 to 664 and 668 to
// 680. opacityFrom and opacityTo count transparency, so a larger value shows less of the copy. The
// last integer ends at 684, and the doubles start at 688, the next multiple of 8.
constexpr BlockField k261[] = {
    Int32("mode", 572, "drawing mode: radio 345, 346 or 347", 345, 347),
    Int32("density", 576, "copies per image area", 0, 100),
    Int32("randomSeed", 580, "seed of the scatter; 13 seeds from the clock", 0, 999),
    Int32("jitterX", 584, "horizontal jitter, percent of half a cell", 0, 100),
    Int32("jitterY", 588, "vertical jitter, percent of half a cell", 0, 100),
    Int32("useFixedColor", 592, "0 image colour under each copy, 1 the item colour", 0, 1),
    Int32("fillBackground", 596, "1 fill the image with the background colour first", 0, 1),
    Int32("hueVariation", 624, "random hue change, percent of the hue circle", 0, 100),
    Int32("saturationVariation", 628, "random saturation change, percent", 0, 100),
    Int32("valueVariation", 632, "random brightness change, percent", 0, 100),
    Int32("sizeSource", 636, "what the size follows: list entry 1142..1149", kSourceLow,
          kSourceHigh),
    Int32("sizeFrom", 640, "size at the low end, percent of the shape", 0, 100),
    Int32("sizeTo", 644, "size at the high end, percent of the shape", 0, 100),
    Int32("sizeRandom", 648, "random size change, percent", 0, 100),
    Int32("angleSource", 652, "what the turn follows: list entry 1142..1149", kSourceLow,
          kSourceHigh),
    Int32("angleFrom", 656, "turn at the low end, degrees", -180, 180),
    Int32("angleTo", 660, "turn at the high end, degrees", -180, 180),
    Int32("angleRandom", 664, "largest random turn either way, degrees", 0, 180),
    Int32("opacitySource", 668, "what the opacity follows: list entry 1142..1149", kSourceLow,
          kSourceHigh),
    Int32("opacityFrom", 672, "transparency at the low end, percent", 0, 100),
    Int32("opacityTo", 676, "transparency at the high end, percent", 0, 100),
    Int32("opacityRandom", 680, "random opacity change, percent", 0, 100),
    Typed("centerX", 688, FieldWidth::kDouble, "centre point, fraction of the width", 0, 1),
    Typed("centerY", 696, FieldWidth::kDouble, "centre point, fraction of the height", 0, 1),
};

// Kind 5, the symmetric pattern fill.
constexpr BlockField k262[] = {
    Int32("symmetryKind", 176, "symmetry of the tile, 1..17", 1, 17),
    Int32("blendMode", 180, "how the pattern mixes with the image, 1..9", 1, 9),
    Int32("opacity", 184, "opacity of the pattern, percent", 1, 100),
    Int32("source", 212, "patch source: 1 a picture file, 2 the whole image", 1, 2),
    Typed("offsetFractionX", 288, FieldWidth::kDouble,
          "pattern offset, fraction of the canvas width", -1, 1),
    Typed("offsetFractionY", 296, FieldWidth::kDouble,
          "pattern offset, fraction of the canvas height", -1, 1),
    Int32("blendPercent", 336, "seam cross-fade width, percent of the kind's limit", 0, 100),
};

// Kind 6, levels: channel +8, levels +16..+24, option +40.
constexpr BlockField k257[] = {
    Int32("channel", 8, "0 luminance (all three channels), 1..3 one channel", 0, 3),
    Int32("black", 16, "black level: input mapped to 0", 0, 255),
    Int32("mid", 20, "mid level", 0, 255),
    Int32("white", 24, "white level: input mapped to 255", 0, 255),
    Int32("option", 40, "1 equalize the histogram", 0, 1),
};
// Uses the offsets of 257 for black, mid, white and option, but as a threshold, and has no channel
// entry. With mid 128, black 0, white 255 and option 1, a pixel of luminance 127 gets 0 and one of
// 128 gets 255.
constexpr BlockField k258[] = {
    Int32("black", 16, "level given to pixels darker than mid", 0, 255),
    Int32("mid", 20, "luminance threshold", 0, 255),
    Int32("white", 24, "level given from mid on when option is 1", 0, 255),
    Int32("option", 40, "1 set the levels at and above mid to white", 0, 1),
};

// Kind 7, pictures.
constexpr BlockField k267[] = {
    Typed("blendPercent", 268, FieldWidth::kUInt16,
          "relief blend; the rest is the texture's colour, percent", 0, 100),
    Typed("strengthPercent", 270, FieldWidth::kUInt16, "relief strength, percent", 0, 100),
    Int32("offsetXPercent", 272, "texture start, percent of its width", 0, 100),
    Int32("offsetYPercent", 276, "texture start, percent of its height", 0, 100),
    Int32("rowShiftPercent", 280, "shift per band of texture rows, percent of its width", 0, 100),
    Int32("columnShiftPercent", 284, "shift per horizontal repeat, percent of its height", 0, 100),
};
// Continues where the fields of 267 stop: the last of those lies at 284 and takes four bytes, so
// this list begins at 288. Both scales start at 1 percent, which keeps 0 out of range.
constexpr BlockField k270[] = {
    Int32("stretchMap", 288, "0 repeat the map, 1 stretch it over the image", 0, 1),
    Int32("horizontalPercent", 292, "scale of the horizontal offsets, percent", 1, 100),
    Int32("verticalPercent", 296, "scale of the vertical offsets, percent", 1, 100),
    Int32("wrapEdges", 300, "0 hold offsets at the edge, 1 wrap around", 0, 1),
};
// The picture of 267 and 270, a bitmap file.
constexpr TextField kPicturePath[] = {
    {"picturePath", "the picture, a bitmap file (empty: the one chosen last)", 8, 260},
};
// The path entry gives a start of 8 and a size of 260 as plain numbers. A longer or shorter buffer
// in the struct would make that size wrong and move everything behind it, so the build stops
// instead.
static_assert(offsetof(PictureParams, picturePath) == 8 &&
              sizeof(PictureParams::picturePath) == 260);
// The first byte after the path, 8 + 260 = 268. Two 16-bit values follow from here, at 268 and
// 270, which is why the entries of 267 use kUInt16; a 32-bit read at 268 would mix the two.
static_assert(offsetof(PictureParams, blendPercent) == 268);
// These two members anchor the integer fields: 267 counts its four from 272 (272, 276, 280, 284),
// and 270 counts its four from 272 + 16 = 288.
static_assert(offsetof(PictureParams, offsets) == 272 && offsetof(PictureParams, value288) == 288);

// Kind 8, selective hue and saturation.
constexpr BlockField k235[] = {
    Int32("hueShift", 8, "hue change, degrees", -180, 180),
    Int32("saturationShift", 12, "saturation change, percent", -100, 100),
    Int32("lightnessShift", 16, "lightness change, percent", -100, 100),
    Int32("colorRange", 20, "width of the selection, percent", 1, 100),
    Int32("selectedHue", 24, "chosen hue, tenths of a degree (-1 grey)", -1, 3599),
    Int32("selectedSaturation", 28, "chosen saturation, per mille", 0, 1000),
    Int32("selectedLightness", 32, "chosen lightness, per mille", 0, 1000),
};

// Kind 9, mesh warp.
constexpr BlockField k273[] = {
    Int32("gridColumns", 12, "points per grid row", 5, 11),
    Int32("gridRows", 16, "points per grid column", 5, 11),
};

// Kind 10, lighting: the number of lights and the index of the one being edited.
constexpr BlockField k265[] = {
    Int32("lightCount", 12, "lights in use", 1, 10),
    Int32("currentLight", 1096, "index of the light being edited", 0, 9),
};

// Kind 11, lens flare.
constexpr BlockField k266[] = {
    Typed("centerFracX", 24, FieldWidth::kDouble, "flare centre, fraction of the width", 0, 1),
    Typed("centerFracY", 32, FieldWidth::kDouble, "flare centre, fraction of the height", 0, 1),
    Int32("brightness", 48, "brightness of the flare", 1, 200),
    Int32("lensType", 52, "lens type, 0..2", 0, 2),
};

// Kind 12, the custom kernel. A weight field takes four characters; the automatic scale is
// the sum of the 25 weights.
constexpr int32_t kWeightLow = -999;
// The limits are lopsided because the minus sign uses up one of the four characters: the longest
// entries are -999 and 9999.
constexpr int32_t kWeightHigh = 9999;
// Weight n lies at offset 8 + 4n, in row n / 5 + 1 and column n % 5 + 1. For n = 12 that is offset
// 56, row 3, column 3, the centre. The scale range is 25 times the weight range, -24975 to 249975,
// so the sum of any weights in range fits as an automatic scale. autoScale is a 16-bit member, and
// reading it as 32 bits would take in the two bytes after it.
constexpr BlockField k224[] = {
    Int32("kernel0", 8, "weight of row 1 (top), column 1 (left)", kWeightLow, kWeightHigh),
    Int32("kernel1", 12, "weight of row 1, column 2", kWeightLow, kWeightHigh),
    Int32("kernel2", 16, "weight of row 1, column 3", kWeightLow, kWeightHigh),
    Int32("kernel3", 20, "weight of row 1, column 4", kWeightLow, kWeightHigh),
    Int32("kernel4", 24, "weight of row 1, column 5", kWeightLow, kWeightHigh),
    Int32("kernel5", 28, "weight of row 2, column 1", kWeightLow, kWeightHigh),
    Int32("kernel6", 32, "weight of row 2, column 2", kWeightLow, kWeightHigh),
    Int32("kernel7", 36, "weight of row 2, column 3", kWeightLow, kWeightHigh),
    Int32("kernel8", 40, "weight of row 2, column 4", kWeightLow, kWeightHigh),
    Int32("kernel9", 44, "weight of row 2, column 5", kWeightLow, kWeightHigh),
    Int32("kernel10", 48, "weight of row 3, column 1", kWeightLow, kWeightHigh),
    Int32("kernel11", 52, "weight of row 3, column 2", kWeightLow, kWeightHigh),
    Int32("kernel12", 56, "weight of row 3, column 3 (the pixel itself)", kWeightLow, kWeightHigh),
    Int32("kernel13", 60, "weight of row 3, column 4", kWeightLow, kWeightHigh),
    Int32("kernel14", 64, "weight of row 3, column 5", kWeightLow, kWeightHigh),
    Int32("kernel15", 68, "weight of row 4, column 1", kWeightLow, kWeightHigh),
    Int32("kernel16", 72, "weight of row 4, column 2", kWeightLow, kWeightHigh),
    Int32("kernel17", 76, "weight of row 4, column 3", kWeightLow, kWeightHigh),
    Int32("kernel18", 80, "weight of row 4, column 4", kWeightLow, kWeightHigh),
    Int32("kernel19", 84, "weight of row 4, column 5", kWeightLow, kWeightHigh),
    Int32("kernel20", 88, "weight of row 5, column 1", kWeightLow, kWeightHigh),
    Int32("kernel21", 92, "weight of row 5, column 2", kWeightLow, kWeightHigh),
    Int32("kernel22", 96, "weight of row 5, column 3", kWeightLow, kWeightHigh),
    Int32("kernel23", 100, "weight of row 5, column 4", kWeightLow, kWeightHigh),
    Int32("kernel24", 104, "weight of row 5, column 5", kWeightLow, kWeightHigh),
    Int32("scale", 108, "the weighted sum is divided by it", 25 * kWeightLow,
          25 * kWeightHigh),
    Int32("offset", 112, "added after the division", kWeightLow, kWeightHigh),
    Typed("autoScale", 128, FieldWidth::kInt16, "1 the scale follows the sum of the weights", 0, 1),
};
// The 25 weights of four bytes run from 8 to 108, so checking scale also catches a change in the
// space before it. autoScale is checked on its own because it does not directly follow offset,
// which ends at 116.
static_assert(offsetof(KernelParams, scale) == 108 && offsetof(KernelParams, autoScale) == 128);

// Kind 13, 3-D rotation.
constexpr BlockField k275[] = {
    Int32("angleX", 8, "turn about the horizontal axis, degrees", -70, 70),
    Int32("angleY", 12, "turn about the vertical axis, degrees", -70, 70),
    Int32("fitToFrame", 20, "1 move and scale the result to fill the frame", 0, 1),
};

// Kind 14, corner distortion. Corners are percentages of the image between runs; the editor
// lets a corner leave the image rectangle.
constexpr int32_t kCornerLow = -100;
// 0 and 100 are the image edges, so a corner may lie up to one full image size outside on either
// side. On an image 800 pixels wide, x may run from -800 to 1600.
constexpr int32_t kCornerHigh = 200;
// Corners go clockwise from the top left, with the four x values first and then the four y values:
// corner n has x at 28 + 4n and y at 44 + 4n, so the bottom-right corner, n = 2, uses 36 and 52.
// The range of dragMode merely bounds its two named values, 8 and 16; the meaning text tells which
// values count.
constexpr BlockField k274[] = {
    Int32("fitToFrame", 20, "1 move and scale the result to fill the frame", 0, 1),
    Typed("cornerPosX0", 28, FieldWidth::kFloat, "top-left corner x, percent of the width",
          kCornerLow, kCornerHigh),
    Typed("cornerPosX1", 32, FieldWidth::kFloat, "top-right corner x, percent of the width",
          kCornerLow, kCornerHigh),
    Typed("cornerPosX2", 36, FieldWidth::kFloat, "bottom-right corner x, percent of the width",
          kCornerLow, kCornerHigh),
    Typed("cornerPosX3", 40, FieldWidth::kFloat, "bottom-left corner x, percent of the width",
          kCornerLow, kCornerHigh),
    Typed("cornerPosY0", 44, FieldWidth::kFloat, "top-left corner y, percent of the height",
          kCornerLow, kCornerHigh),
    Typed("cornerPosY1", 48, FieldWidth::kFloat, "top-right corner y, percent of the height",
          kCornerLow, kCornerHigh),
    Typed("cornerPosY2", 52, FieldWidth::kFloat, "bottom-right corner y, percent of the height",
          kCornerLow, kCornerHigh),
    Typed("cornerPosY3", 56, FieldWidth::kFloat, "bottom-left corner y, percent of the height",
          kCornerLow, kCornerHigh),
    Int32("dragMode", 60, "partner corner moves: 8 the same way, 16 the opposite way", 8, 16),
};

// Kind 15, the frequency band filter. The padded transform size is at most 2^16, so a
// band radius is at most 2^15 frequency steps.
constexpr int32_t kBandRadiusHigh = 32768;
// Each range covers one field on its own, so the order of the two radii is not expressed here.
// With an inner radius of 20 and an outer one of 60, a frequency at distance 10 takes the low
// gain, 40 the middle gain and 80 the high gain.
constexpr BlockField k253[] = {
    Int32("lowGain", 8, "gain of the low band, percent", 0, 100),
    Int32("middleGain", 12, "gain of the middle band, percent", 0, 100),
    Int32("highGain", 16, "gain of the high band, percent", 0, 100),
    Int32("innerRadius", 20, "radius between the low and middle bands", 1, kBandRadiusHigh),
    Int32("outerRadius", 24, "radius between the middle and high bands", 1, kBandRadiusHigh),
};
// The three gains of four bytes each start at 8, so the first radius must come at 8 + 3 * 4 = 20.
static_assert(offsetof(FrequencyParams, innerRadius) == 20);

// Kind 16, the curve filters (the maps themselves are edited as curves).
constexpr BlockField k237[] = {
    Int32("option", 16, "1 apply only the chosen channel's map", 0, 1),
};
// Here option at offset 16 picks the direction of the shift, whereas the same offset in 237 limits
// the work to one channel.
constexpr BlockField k256[] = {
    Int32("mode", 8, "uncovered pixels: 0 wrapped image, 1 edge pixels, 2 foreground colour", 0, 2),
    Int32("amount", 12, "displacement strength, percent", 0, 100),
    Int32("option", 16, "0 rows shift sideways, 1 columns shift up and down", 0, 1),
};

// The lookup walks this list from the front and returns the first match, so each id should appear
// once; the ascending order only helps the reader. An id that is also in the slider tables would
// be answered from there. A new array has no effect until it gets a row here, but a field added to
// an existing array needs no change in this list.
constexpr FilterFieldTable kOtherKindTables[] = {
    {224, k224}, {234, k234}, {235, k235}, {237, k237}, {238, k238}, {253, k253},
    {256, k256}, {257, k257}, {258, k258}, {261, k261}, {262, k262}, {265, k265},
    {266, k266}, {267, k267}, {270, k270}, {273, k273}, {274, k274}, {275, k275},
};

}  // namespace

// Text is kept apart from the numeric fields because it is described by a buffer size instead of a
// width and a range. Callers that want everything a user can set for 267 or 270 must ask here as
// well as FieldsOfFilter.
std::span<const TextField> TextFieldsOfFilter(int32_t filterId) {
    if (filterId == 267 || filterId == 270) return kPicturePath;
    // Unknown ids and filters without text look the same to the caller: an empty span, which can
    // be looped over without a special case.
    return {};
}

std::span<const FilterFieldTable> OtherKindFieldTables() {
    // The span refers to a constant array with static storage, so callers may keep it for the
    // whole run, and it takes its length from the array.
    return kOtherKindTables;
}

}  // namespace tessera
