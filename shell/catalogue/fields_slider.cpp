// The fields of `SliderParams` (command kind 1) that each slider filter reads: the fields its
// dialog binds (sliders with their ranges, check boxes 0..1, radio groups 0..n-1, direction
// buttons) and the fields its engine reads although the dialog never shows them, with the
// range that engine accepts. Fields are named by the block and listed in block order.
#include <cstddef>

#include "shell/catalogue/fields_tables.h"
#include "shell/params/blocks.h"

namespace tessera {
namespace {

// offsetof yields a size_t while the builders below take an int32_t offset, so the conversion is
// written once here and done at compile time.
constexpr int32_t At(size_t offset) {
    return static_cast<int32_t>(offset);
}

// The braces fill BlockField by position, and there the meaning comes before the offset, the
// reverse of this parameter list. Every field built here is marked kInt32, so the SliderParams
// members used below must stay 32-bit integers.
constexpr BlockField Slider(const char* name, int32_t offset, const char* meaning, int32_t minimum,
                            int32_t maximum) {
    return {name, meaning, offset, FieldWidth::kInt32, minimum, maximum};
}

// Each wrapper ties the field's name to the offset of the same member, so a table row cannot show
// one name and read another field. Renaming a member of SliderParams means changing both the
// string and the offsetof.
constexpr BlockField Mode(const char* meaning, int32_t minimum, int32_t maximum) {
    return Slider("mode", At(offsetof(SliderParams, mode)), meaning, minimum, maximum);
}
constexpr BlockField Radius(const char* meaning, int32_t minimum, int32_t maximum) {
    return Slider("radius", At(offsetof(SliderParams, radius)), meaning, minimum, maximum);
}
// The unit of an amount changes with the filter (percent, pixels, degrees, a threshold), so
// meaning and range have no defaults and each table states its own.
constexpr BlockField AmountA(const char* meaning, int32_t minimum, int32_t maximum) {
    return Slider("amountA", At(offsetof(SliderParams, amountA)), meaning, minimum, maximum);
}
constexpr BlockField AmountB(const char* meaning, int32_t minimum, int32_t maximum) {
    return Slider("amountB", At(offsetof(SliderParams, amountB)), meaning, minimum, maximum);
}
constexpr BlockField AmountC(const char* meaning, int32_t minimum, int32_t maximum) {
    return Slider("amountC", At(offsetof(SliderParams, amountC)), meaning, minimum, maximum);
}
constexpr BlockField AmountD(const char* meaning, int32_t minimum, int32_t maximum) {
    return Slider("amountD", At(offsetof(SliderParams, amountD)), meaning, minimum, maximum);
}
// The default range 0..1 suits a check box or a pair of radio buttons, so those rows give only the
// meaning.
constexpr BlockField Option(const char* meaning, int32_t minimum = 0, int32_t maximum = 1) {
    return Slider("option", At(offsetof(SliderParams, option)), meaning, minimum, maximum);
}
// Unlike flagB and flagC, this range can be overridden; filter 212 uses that to pin the field to
// 0.
constexpr BlockField FlagA(const char* meaning, int32_t minimum = 0, int32_t maximum = 1) {
    return Slider("flagA", At(offsetof(SliderParams, flagA)), meaning, minimum, maximum);
}
constexpr BlockField FlagB(const char* meaning) {
    return Slider("flagB", At(offsetof(SliderParams, flagB)), meaning, 0, 1);
}
constexpr BlockField FlagC(const char* meaning) {
    return Slider("flagC", At(offsetof(SliderParams, flagC)), meaning, 0, 1);
}
// The argument is the highest value, not the number of directions: 7 stands for eight directions
// and 3 for four corners.
constexpr BlockField Direction(const char* meaning, int32_t maximum) {
    return Slider("direction", At(offsetof(SliderParams, direction)), meaning, 0, maximum);
}

// The window filters' radius: the window is 2 x radius + 1 pixels square.
constexpr BlockField kWindowRadius = Radius("window radius in pixels", 1, 20);

// Neighbourhood filters.
constexpr BlockField k200[] = {
    AmountA("push away from the most different directional mean, percent", 0, 100)};
// A range with equal ends admits one value. With 0..0, any mode clamped to this row becomes 0.
constexpr BlockField k201[] = {
    Mode("window kernel above radius 1: 0 sharpen, fixed by the filter", 0, 0),
    Radius("radius: 1 a 3 x 3 unsharp mask, above 1 a window mean", 1, 20),
    AmountA("sharpening amount, percent", 0, 100)};
// The pixel's own weight may pass 100 percent; at 200 it counts double.
constexpr BlockField k202[] = {AmountA("sharpening strength, percent", 0, 100),
                               AmountB("weight of the pixel itself, percent", 0, 200)};
// The mode is pinned to 1 here but to 0 for the window maximum of filter 205, so the number has a
// meaning only together with the filter. The shared radius range 1..20 gives windows from 3 x 3 to
// 41 x 41 pixels.
constexpr BlockField k203[] = {Mode("1 window minimum, fixed by the filter", 1, 1),
                               kWindowRadius,
                               AmountA("blend toward the window minimum, percent", 0, 100)};
// Radio buttons map to consecutive values from the minimum, so button 110 is mode 0 and button 111
// is mode 1.
constexpr BlockField k204[] = {Mode("edge style, radios 110 and 111 (kept for the dialog)", 0, 1),
                               AmountA("edge strength, percent", 1, 255)};
constexpr BlockField k205[] = {Mode("0 window maximum, fixed by the filter", 0, 0),
                               kWindowRadius,
                               AmountA("blend toward the window maximum, percent", 0, 100)};
// The dialog has no control for amountA, so its row records what the engine accepts rather than
// the range of a slider.
constexpr BlockField k206[] = {
    Mode("0 plain median, fixed by the filter", 0, 0), kWindowRadius,
    AmountA("blend toward the 3 x 3 median, percent (not shown by the dialog)", 0, 100)};
constexpr BlockField k207[] = {AmountA("blend toward the binomial blur, percent", 0, 100)};
constexpr BlockField k208[] = {AmountA("blend toward the centre-weighted mean, percent", 0, 100)};
constexpr BlockField k209[] = {AmountA("contrast amount, percent", 0, 100)};
constexpr BlockField k210[] = {
    Mode("noise: 0 Gaussian, 1 impulse, 2 uniform", 0, 2), AmountA("noise amount", 0, 100),
    AmountB("noise density, percent of the pixels", 0, 100),
    Option("0 grey noise (one value per pixel), 1 colour noise (per channel)")};
constexpr BlockField k211[] = {
    AmountA("blend toward the closest directional mean, percent", 0, 100)};
// A higher threshold changes fewer pixels: at 100, a pixel 120 away from the mean is replaced and
// one 80 away stays.
constexpr BlockField k212[] = {
    AmountA("threshold: the 3 x 3 mean replaces pixels further from it", 0, 255),
    Option("1 plain 3 x 3 median, 0 thresholded mean"),
    // The convolution engine reads option + flagA, the row fallback option alone: a non-zero
    // flagA would make the two disagree.
    FlagA("added to option by the engine; kept 0", 0, 0)};
constexpr BlockField k213[] = {Mode("0 graded edges, 1 black or white by the threshold", 0, 1),
                               AmountA("edge threshold", 1, 255)};
// The unit is percent, yet the range runs to 255, so do not cap it at 100 by analogy with the
// other blends.
constexpr BlockField k214[] = {
    AmountA("blend toward the diffused value, percent", 0, 255),
    Option("0 blend toward the ring mean, 1 take a random pixel within 2")};
constexpr BlockField k215[] = {AmountA("detail amount, percent", 0, 255)};
// Buttons 120..127 give the values 0..7 by their distance from the first, so button 123 means
// direction 3.
constexpr BlockField k219[] = {
    Mode("base: 0 none, 1 mid grey, 2 black, 3 the foreground colour", 0, 3),
    AmountA("relief depth", 1, 5), Direction("light direction, 0..7 (buttons 120..127)", 7)};
// Fill codes are not shared between filters: 0 is white and 1 black here, while filters 241 and
// 251 have 0 for black and 1 for white.
constexpr BlockField k220[] = {Mode("fill: 0 white, 1 black, 2 the foreground colour", 0, 2),
                               AmountA("outline strength", 1, 10)};
constexpr BlockField k221[] = {
    Mode("1 window mean, fixed by the filter", 1, 1), kWindowRadius,
    AmountA("blend toward the window mean, percent", 0, 100)};
constexpr BlockField k222[] = {
    Mode("2 window relief, fixed by the filter", 2, 2), kWindowRadius,
    AmountA("blend toward the relief, percent", 0, 100)};
// Here amountA is a threshold on the 0..255 scale, not the blend percentage it is for the plain
// median of filter 206.
constexpr BlockField k223[] = {
    Mode("1 median only beyond the threshold, fixed by the filter", 1, 1), kWindowRadius,
    AmountA("threshold: pixels nearer the median stay", 0, 255)};
// With option at 1, a width of 3 gives a 3 x 3 window whatever amountB holds.
constexpr BlockField k225[] = {AmountA("window width in pixels", 1, 5),
                               AmountB("window height in pixels", 1, 5),
                               Option("1 height follows the width")};

// Tone and colour filters (233 and 236 have no parameters).
constexpr BlockField k226[] = {AmountA("gamma times 100", 10, 1000)};
// The signed ranges are centred on 0, which is the position of no change.
constexpr BlockField k227[] = {AmountA("brightness, percent", -100, 100),
                               AmountB("contrast, percent", -100, 100),
                               AmountC("gain, percent", -100, 100)};
// The range 0..7 covers the eight bits of an 8-bit channel.
constexpr BlockField k228[] = {
    AmountA("bit plane shown in red (grey)", 0, 7), AmountB("bit plane shown in green", 0, 7),
    AmountC("bit plane shown in blue", 0, 7), Option("1 one bit plane for all three channels")};
// The lowest count, 2, still allows 2 x 2 x 2 = 8 colours over three channels.
constexpr BlockField k229[] = {AmountA("number of levels per channel", 2, 32)};
// The comparison is strict: at 100, a value of 60 is inverted and 100 itself is not, and at 0
// nothing is inverted.
constexpr BlockField k230[] = {AmountA("threshold: values below it are inverted", 0, 255)};
// The three tone ranges have a field each, so they can be combined freely instead of excluding one
// another. The rows follow the block: the amounts, then option and the flags.
constexpr BlockField k231[] = {AmountA("red shift", -100, 100),  AmountB("green shift", -100, 100),
                               AmountC("blue shift", -100, 100), Option("1 shift the shadows"),
                               FlagA("1 shift the midtones"),    FlagB("1 shift the highlights"),
                               FlagC("1 keep the luminance")};
// The hue is an angle on a full circle, so -180 and 180 name the same shift.
constexpr BlockField k232[] = {AmountA("hue shift in degrees", -180, 180),
                               AmountB("saturation change, percent", -100, 100),
                               AmountC("lightness change, percent", -100, 100)};

// Cell and distortion effects.
constexpr BlockField k239[] = {
    Mode("0 rectangular cells, 1 polar cells", 0, 1),
    AmountA("cell width in pixels (polar: cell angle in degrees)", 1, 100),
    AmountB("cell height in pixels (polar: ring width in pixels)", 1, 100),
    AmountC("mix of the cell colour, percent", 1, 100)};
constexpr BlockField k240[] = {AmountA("horizontal jitter in pixels", 1, 100),
                               AmountB("vertical jitter in pixels", 1, 100)};
constexpr BlockField k241[] = {
    Mode("fill: 0 black, 1 white, 2 the foreground colour", 0, 2),
    AmountA("shrinks the clear ellipse, percent (0: through the half sizes)", 0, 100),
    AmountB("softness of the border, percent", 0, 100)};
constexpr BlockField k242[] = {
    Mode("0 both axes, 1 vertical only, 2 horizontal only", 0, 2),
    AmountA("spherize amount, percent; the sign chooses bulge or pinch", -100, 100)};
// The range allows one full turn in either direction.
constexpr BlockField k243[] = {AmountA("twist at the centre in degrees", -360, 360)};
constexpr BlockField k244[] = {
    AmountA("pinch amount, percent; the sign chooses pinch or bulge", -100, 100)};
constexpr BlockField k245[] = {AmountA("tile width in pixels", 1, 100),
                               AmountB("tile height in pixels", 1, 100)};
constexpr BlockField k246[] = {AmountA("streak strength, percent", 1, 100),
                               AmountB("brightness threshold", 0, 100)};
// A factor of 1 leaves its axis unreduced, and the minimum keeps 0 out.
constexpr BlockField k247[] = {AmountA("horizontal reduction factor", 1, 100),
                               AmountB("vertical reduction factor", 1, 100)};
// Sign and size of amountB are separate choices: -20 and 20 have the same probability but opposite
// streak brightness, and 0 gives no streaks.
constexpr BlockField k248[] = {
    AmountA("streak strength, percent", 0, 100),
    AmountB("streak probability; the sign chooses bright or dark streaks", -50, 50)};
constexpr BlockField k249[] = {AmountA("tint toward the foreground colour, percent", 0, 100),
                               AmountB("softening, percent", 0, 100)};
constexpr BlockField k250[] = {
    Mode("direction: 0 rows move sideways, 1 columns move, 2 the angle", 0, 2),
    AmountA("wavelength in pixels", 1, 100), AmountB("amplitude in pixels", 1, 100),
    AmountC("wave angle in degrees (mode 2)", 0, 180), Option("1 add a second, shorter wave")};
constexpr BlockField k251[] = {
    Mode("background: 0 black, 1 white, 2 foreground, 3 the image, 4 inverted", 0, 4),
    AmountA("tile width in pixels", 1, 100), AmountB("tile height in pixels", 1, 100),
    AmountC("scatter of the tiles, percent", 0, 200)};
constexpr BlockField k252[] = {AmountA("wavelength in pixels", 1, 100),
                               AmountB("amplitude", 1, 100),
                               AmountC("damping toward the edge", 1, 100)};
// In pixels (option 0) the dialog's range is the preview's width and height, which host
// rectangles bound to 16 bits.
constexpr BlockField k254[] = {
    Mode("uncovered part: 0 wrapped image, 1 edge pixels, 2 the foreground colour", 0, 2),
    AmountA("horizontal offset: percent of the width (option 1) or pixels", -32767, 32767),
    AmountB("vertical offset: percent of the height (option 1) or pixels", -32767, 32767),
    Option("1 offsets in percent, 0 in pixels")};
// The mode packs two choices: mode / 2 picks even or odd rows, and mode % 2 picks copying or
// averaging. Mode 3 is therefore odd rows, averaged.
constexpr BlockField k255[] = {
    Mode("0 even rows copied, 1 even rows averaged, 2 odd rows copied, 3 odd averaged", 0, 3)};

// Filters with a kernel of their own.
constexpr BlockField k259[] = {AmountA("blur radius in pixels", 1, 50)};
// The buttons start at 110 here and at 120 for filter 219, so button 113 is direction 3 in this
// dialog.
constexpr BlockField k260[] = {AmountA("smear strength", 1, 50),
                               Direction("smear direction, 0..7 (buttons 110..117)", 7)};
// The stored value is twice the radius: 30 means 15 pixels, and the top value 100 means 50, the
// same limit as filter 259 has in whole pixels.
constexpr BlockField k263[] = {
    AmountA("blur radius in half pixels (radius = amountA / 2)", 0, 100)};
// As with filter 263, the stored value is doubled: 100 is a strength of 50, the upper end of
// filter 260.
constexpr BlockField k264[] = {AmountA("smear strength in halves (strength = amountA / 2)", 0, 100),
                               Direction("smear direction, 0..7", 7)};
// The angles stop at 359 because 360 would repeat 0. A grey image uses amountD, the field of the
// blue channel.
constexpr BlockField k269[] = {AmountA("dot radius in pixels", 2, 10),
                               AmountB("screen angle of the red channel, degrees", 0, 359),
                               AmountC("screen angle of the green channel, degrees", 0, 359),
                               AmountD("screen angle of the blue (grey) channel, degrees", 0, 359)};
constexpr BlockField k271[] = {
    Mode("0 the roll runs along the rows, 1 along the columns", 0, 1),
    Option("shading: 0 the profile replaces the image, 1 the profile lights it"),
    Direction("starting corner, 0..3 (buttons 120..123)", 3)};
constexpr BlockField k272[] = {AmountA("depth factor", 1, 9), Option("1 draw the two guide marks")};

// Each row pairs a filter id with the array of the same number, and an array takes part only once
// it has a row here. The ids rise with gaps, for example from 232 to 239.
constexpr FilterFieldTable kSliderTables[] = {
    {200, k200}, {201, k201}, {202, k202}, {203, k203}, {204, k204}, {205, k205}, {206, k206},
    {207, k207}, {208, k208}, {209, k209}, {210, k210}, {211, k211}, {212, k212}, {213, k213},
    {214, k214}, {215, k215}, {219, k219}, {220, k220}, {221, k221}, {222, k222}, {223, k223},
    {225, k225}, {226, k226}, {227, k227}, {228, k228}, {229, k229}, {230, k230}, {231, k231},
    {232, k232}, {239, k239}, {240, k240}, {241, k241}, {242, k242}, {243, k243}, {244, k244},
    {245, k245}, {246, k246}, {247, k247}, {248, k248}, {249, k249}, {250, k250}, {251, k251},
    {252, k252}, {254, k254}, {255, k255}, {259, k259}, {260, k260}, {263, k263}, {264, k264},
    {269, k269}, {271, k271}, {272, k272},
};

}  // namespace

// The arrays are local to this file, so this span is the way to reach them. It views static
// storage and stays valid for the whole run.
std::span<const FilterFieldTable> SliderFieldTables() {
    return kSliderTables;
}

}  // namespace tessera
