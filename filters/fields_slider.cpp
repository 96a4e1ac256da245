// The fields of `SliderParams` (command kind 1) that each slider filter reads, in the order
// its dialog shows them: the fields its dialog binds (sliders, check boxes 0..1, radio groups
// 0..n-1, direction buttons) with their controls, then the fields its engine reads although
// the dialog never shows them, with the range that engine accepts. A `mode` with a one-value
// range is the window kernel the filter fixes; its dialog writes it back on every read.
#include <cstddef>

#include "filters/blocks.h"
#include "filters/field_builders.h"
#include "filters/field_tables.h"

namespace tessera {
namespace {

using namespace field_builders;

// A field of `SliderParams` by name and place; called with the meaning, range and default
// it has for one filter.
struct SliderField {
    // Spelled by hand beside the `offsetof` below, so the compiler does not check that the two
    // name the same member. Renaming a member breaks the offset expression but leaves this string
    // as it was.
    const char* name;
    // Byte position inside `SliderParams`. The tables follow dialog order, not struct order, so an
    // entry's place in its array says nothing about where the value lives; only this offset does.
    size_t offset;
    // Adds the per-filter meaning and limits to the fixed name and offset, so one constant serves
    // many tables. `Radius("window radius in pixels", 1, 20, 1)` becomes an `Int32` field named
    // "radius" with minimum 1, maximum 20 and default 1. The last two arguments are easy to swap,
    // since all three numbers have the same type.
    constexpr BlockField operator()(const char* meaning, int32_t minimum, int32_t maximum,
                                    int32_t value) const {
        // Every field goes through `Int32`, so a member of another width or type cannot be
        // described by adding a `SliderField` for it.
        return Int32(name, offset, meaning, minimum, maximum, value);
    }
};

// These eleven constants are the whole vocabulary of the tables below. Apart from the radius and
// the direction, the names are generic: what `amountA` or `option` holds is decided by each
// filter's table, so a value set for one filter must not be read with another filter's meaning.
constexpr SliderField Mode{"mode", offsetof(SliderParams, mode)};
constexpr SliderField Radius{"radius", offsetof(SliderParams, radius)};
constexpr SliderField AmountA{"amountA", offsetof(SliderParams, amountA)};
constexpr SliderField AmountB{"amountB", offsetof(SliderParams, amountB)};
constexpr SliderField AmountC{"amountC", offsetof(SliderParams, amountC)};
constexpr SliderField AmountD{"amountD", offsetof(SliderParams, amountD)};
constexpr SliderField Option{"option", offsetof(SliderParams, option)};
constexpr SliderField FlagA{"flagA", offsetof(SliderParams, flagA)};
constexpr SliderField FlagB{"flagB", offsetof(SliderParams, flagB)};
constexpr SliderField FlagC{"flagC", offsetof(SliderParams, flagC)};
constexpr SliderField Direction{"direction", offsetof(SliderParams, direction)};

// Neighbourhood filters.
constexpr BlockField k200[] = {
    Slider(100, "Amount",
           AmountA("push away from the most different directional mean, percent", 0, 100, 50))};
// `Mode` stands without a control around it because no control sets it. Its range 0..0 leaves 0 as
// the one accepted value, which is also the default.
constexpr BlockField k201[] = {
    Slider(107, "Amount", AmountA("sharpening amount, percent", 0, 100, 50)),
    Slider(108, "Radius",
           Radius("radius: 1 a 3 x 3 unsharp mask, above 1 a window mean", 1, 20, 1)),
    Mode("window kernel above radius 1: 0 sharpen, fixed by the filter", 0, 0, 0)};
// The centre weight reaches 200, so its default of 100 is the middle of the range and not the top.
constexpr BlockField k202[] = {
    Slider(106, "Strength", AmountA("sharpening strength, percent", 0, 100, 10)),
    Slider(107, "Centre weight", AmountB("weight of the pixel itself, percent", 0, 200, 100))};
// Differs from the table of 205 only in the direction of the blend and in `mode`: 1 selects the
// minimum here, 0 the maximum there. Swapping the two modes would exchange the filters' results
// while their dialogs looked the same.
constexpr BlockField k203[] = {
    Slider(110, "Amount", AmountA("blend toward the window minimum, percent", 0, 100, 100)),
    Slider(111, "Radius", Radius("window radius in pixels", 1, 20, 1)),
    Mode("1 window minimum, fixed by the filter", 1, 1, 1)};
// In a `Radios` text the first part is the group title and the rest are the button labels, one for
// each id from the first to the last. The value is the distance from the first id: 110 gives 0
// (Normal), 111 gives 1 (Alternate). Ids, labels and the range of the field have to change
// together.
constexpr BlockField k204[] = {
    Slider(106, "Strength", AmountA("edge strength, percent", 1, 255, 50)),
    Radios(110, 111, "Style|Normal|Alternate",
           Mode("edge style, radios 110 and 111 (kept for the dialog)", 0, 1, 0))};
constexpr BlockField k205[] = {
    Slider(110, "Amount", AmountA("blend toward the window maximum, percent", 0, 100, 100)),
    Slider(111, "Radius", Radius("window radius in pixels", 1, 20, 1)),
    Mode("0 window maximum, fixed by the filter", 0, 0, 0)};
// `AmountA` has no control here, yet the engine reads it, so a block filled in without these
// defaults would change the blend even though the dialog shows only the radius.
constexpr BlockField k206[] = {
    Slider(108, "Radius", Radius("window radius in pixels", 1, 20, 1)),
    Mode("0 plain median, fixed by the filter", 0, 0, 0),
    AmountA("blend toward the 3 x 3 median, percent (not shown by the dialog)", 0, 100, 50)};
constexpr BlockField k207[] = {
    Slider(106, "Amount", AmountA("blend toward the binomial blur, percent", 0, 100, 50))};
constexpr BlockField k208[] = {
    Slider(106, "Amount", AmountA("blend toward the centre-weighted mean, percent", 0, 100, 50))};
constexpr BlockField k209[] = {
    Slider(107, "Amount", AmountA("contrast amount, percent", 0, 100, 50))};
// The ids follow the dialog's visual order, not numeric order: 107 comes before 106. Sorting the
// entries by id would exchange Amount and Density on display.
constexpr BlockField k210[] = {
    Slider(107, "Amount", AmountA("noise amount", 0, 100, 50)),
    Slider(106, "Density", AmountB("noise density, percent of the pixels", 0, 100, 50)),
    Check(109, "Colour noise",
          Option("0 grey noise (one value per pixel), 1 colour noise (per channel)", 0, 1, 0)),
    Radios(111, 113, "Noise|Gaussian|Impulse|Uniform",
           Mode("noise: 0 Gaussian, 1 impulse, 2 uniform", 0, 2, 0))};
constexpr BlockField k211[] = {Slider(
    100, "Amount", AmountA("blend toward the closest directional mean, percent", 0, 100, 50))};
// By the meanings given, the threshold matters only while `option` is 0. The default is 1, the
// plain median, so the default 127 comes into play once the box is cleared.
constexpr BlockField k212[] = {
    Slider(106, "Threshold",
           AmountA("threshold: the 3 x 3 mean replaces pixels further from it", 0, 255, 127)),
    Check(107, "Median", Option("1 plain 3 x 3 median, 0 thresholded mean", 0, 1, 1)),
    // The convolution engine reads option + flagA, the row fallback option alone: a non-zero
    // flagA would make the two disagree.
    FlagA("added to option by the engine; kept 0", 0, 0, 0)};
// The threshold starts at 1, unlike the one of 212, which may be 0.
constexpr BlockField k213[] = {
    Slider(100, "Threshold", AmountA("edge threshold", 1, 255, 127)),
    Radios(110, 111, "Edges|Graded|Black and white",
           Mode("0 graded edges, 1 black or white by the threshold", 0, 1, 0))};
constexpr BlockField k214[] = {
    Slider(106, "Amount", AmountA("blend toward the diffused value, percent", 0, 255, 127)),
    Check(107, "Random pixels",
          Option("0 blend toward the ring mean, 1 take a random pixel within 2", 0, 1, 0))};
constexpr BlockField k215[] = {
    Slider(106, "Amount", AmountA("detail amount, percent", 0, 255, 127))};
// The base colour travels in `mode` and the light in `direction`, two independent fields. Button
// 112 stores base 2 (black) and button 123 stores direction 3, each counted from the first id of
// its group.
constexpr BlockField k219[] = {
    Slider(107, "Depth", AmountA("relief depth", 1, 5, 1)),
    Radios(110, 113, "Base|None|Mid grey|Black|Foreground",
           Mode("base: 0 none, 1 mid grey, 2 black, 3 the foreground colour", 0, 3, 0)),
    Directions(120, 127, "Light from",
               Direction("light direction, 0..7 (buttons 120..127)", 0, 7, 0))};
// White comes first here (0 white, 1 black), while 241 and 251 put black first. The labels and the
// mode numbers must keep the same order, so a fill value cannot be carried over between these
// filters.
constexpr BlockField k220[] = {
    Slider(107, "Strength", AmountA("outline strength", 1, 10, 1)),
    Radios(110, 112, "Fill|White|Black|Foreground",
           Mode("fill: 0 white, 1 black, 2 the foreground colour", 0, 2, 0))};
// The fixed kernels 0 sharpen (201), 1 mean (221) and 2 relief (222) are distinct numbers, but 1
// means minimum in 203 and thresholded median in 223. A `mode` can therefore be understood only
// together with its filter number.
constexpr BlockField k221[] = {
    Slider(107, "Amount", AmountA("blend toward the window mean, percent", 0, 100, 100)),
    Slider(108, "Radius", Radius("window radius in pixels", 1, 20, 1)),
    Mode("1 window mean, fixed by the filter", 1, 1, 1)};
constexpr BlockField k222[] = {
    Slider(107, "Amount", AmountA("blend toward the relief, percent", 0, 100, 100)),
    Slider(108, "Radius", Radius("window radius in pixels", 1, 20, 1)),
    Mode("2 window relief, fixed by the filter", 2, 2, 2)};
// `amountA` is a threshold of 0..255 here, while in the other median filter, 206, it is a blend of
// 0..100.
constexpr BlockField k223[] = {
    Slider(107, "Threshold", AmountA("threshold: pixels nearer the median stay", 0, 255, 127)),
    Slider(108, "Radius", Radius("window radius in pixels", 1, 20, 1)),
    Mode("1 median only beyond the threshold, fixed by the filter", 1, 1, 1)};
// The window size is held in `amountA` and `amountB`, not in `radius`. Both default to 3, which
// agrees with the linked box being on by default.
constexpr BlockField k225[] = {Slider(110, "Width", AmountA("window width in pixels", 1, 5, 3)),
                               Slider(111, "Height", AmountB("window height in pixels", 1, 5, 3)),
                               Check(112, "Linked", Option("1 height follows the width", 0, 1, 1))};

// Tone and colour filters (233 and 236 have no parameters).
constexpr BlockField k226[] = {
    Slider(106, "Gamma x 100", AmountA("gamma times 100", 10, 1000, 100))};
// All three ranges are symmetric around the default 0, so negative values are ordinary input here.
constexpr BlockField k227[] = {
    Slider(106, "Brightness", AmountA("brightness, percent", -100, 100, 0)),
    Slider(107, "Contrast", AmountB("contrast, percent", -100, 100, 0)),
    Slider(108, "Gain", AmountC("gain, percent", -100, 100, 0))};
// Planes 0..7 are the eight bits of a byte; the default 5 is the bit worth 32. The three equal
// defaults fit the linked box, which starts on. Grey images use the red field, `amountA`.
constexpr BlockField k228[] = {
    Slider(110, "Red bit", AmountA("bit plane shown in red (grey)", 0, 7, 5)),
    Slider(111, "Green bit", AmountB("bit plane shown in green", 0, 7, 5)),
    Slider(112, "Blue bit", AmountC("bit plane shown in blue", 0, 7, 5)),
    Check(113, "Linked", Option("1 one bit plane for all three channels", 0, 1, 1))};
// Two is the smallest count that still leaves a channel more than one value.
constexpr BlockField k229[] = {
    Slider(107, "Levels", AmountA("number of levels per channel", 2, 32, 4))};
constexpr BlockField k230[] = {
    Slider(106, "Threshold", AmountA("threshold: values below it are inverted", 0, 255, 50))};
// Four check boxes need four fields, so they spread over `option`, `flagA`, `flagB` and `flagC`.
// Here `flagA` may be 1 and defaults to 1, whereas 212 accepts only 0, so a block left over from
// this filter does not suit that one.
constexpr BlockField k231[] = {
    Slider(107, "Red", AmountA("red shift", -100, 100, 0)),
    Slider(108, "Green", AmountB("green shift", -100, 100, 0)),
    Slider(109, "Blue", AmountC("blue shift", -100, 100, 0)),
    Check(110, "Shadows", Option("1 shift the shadows", 0, 1, 1)),
    Check(111, "Midtones", FlagA("1 shift the midtones", 0, 1, 1)),
    Check(112, "Highlights", FlagB("1 shift the highlights", 0, 1, 1)),
    Check(113, "Keep luminance", FlagC("1 keep the luminance", 0, 1, 1))};
// The hue range covers one full circle, with -180 and 180 naming the same angle.
constexpr BlockField k232[] = {
    Slider(110, "Hue", AmountA("hue shift in degrees", -180, 180, 0)),
    Slider(111, "Saturation", AmountB("saturation change, percent", -100, 100, 0)),
    Slider(112, "Lightness", AmountC("lightness change, percent", -100, 100, 0))};

// Cell and distortion effects.
constexpr BlockField k239[] = {
    Slider(107, "Cell width",
           AmountA("cell width in pixels (polar: cell angle in degrees)", 1, 100, 10)),
    Slider(109, "Cell height",
           AmountB("cell height in pixels (polar: ring width in pixels)", 1, 100, 10)),
    Slider(106, "Mix", AmountC("mix of the cell colour, percent", 1, 100, 100)),
    Radios(111, 112, "Cells|Rectangular|Polar",
           Mode("0 rectangular cells, 1 polar cells", 0, 1, 0))};
constexpr BlockField k240[] = {
    Slider(106, "Horizontal", AmountA("horizontal jitter in pixels", 1, 100, 10)),
    Slider(108, "Vertical", AmountB("vertical jitter in pixels", 1, 100, 10))};
constexpr BlockField k241[] = {
    Slider(106, "Size",
           AmountA("shrinks the clear ellipse, percent (0: through the half sizes)", 0, 100, 0)),
    Slider(107, "Softness", AmountB("softness of the border, percent", 0, 100, 75)),
    Radios(110, 112, "Fill|Black|White|Foreground",
           Mode("fill: 0 black, 1 white, 2 the foreground colour", 0, 2, 0))};
constexpr BlockField k242[] = {
    Slider(106, "Amount",
           AmountA("spherize amount, percent; the sign chooses bulge or pinch", -100, 100, 25)),
    Radios(109, 111, "Axes|Both|Vertical only|Horizontal only",
           Mode("0 both axes, 1 vertical only, 2 horizontal only", 0, 2, 0))};
// The range allows one full turn either way; the default is a quarter turn.
constexpr BlockField k243[] = {
    Slider(106, "Angle", AmountA("twist at the centre in degrees", -360, 360, 90))};
constexpr BlockField k244[] = {
    Slider(106, "Amount",
           AmountA("pinch amount, percent; the sign chooses pinch or bulge", -100, 100, 100))};
constexpr BlockField k245[] = {
    Slider(106, "Tile width", AmountA("tile width in pixels", 1, 100, 20)),
    Slider(107, "Tile height", AmountB("tile height in pixels", 1, 100, 20))};
// This brightness threshold runs 0..100, not 0..255 like the ones of 212 and 230, so the numbers
// are not interchangeable.
constexpr BlockField k246[] = {
    Slider(106, "Strength", AmountA("streak strength, percent", 1, 100, 75)),
    Slider(107, "Threshold", AmountB("brightness threshold", 0, 100, 50))};
constexpr BlockField k247[] = {
    Slider(106, "Horizontal", AmountA("horizontal reduction factor", 1, 100, 10)),
    Slider(107, "Vertical", AmountB("vertical reduction factor", 1, 100, 10))};
// The probability carries two facts in one number: its size and, through the sign, the kind of
// streak. Values 45 and -45 are equally likely streaks of opposite brightness, so clamping at 0
// would lose one kind.
constexpr BlockField k248[] = {
    Slider(106, "Strength", AmountA("streak strength, percent", 0, 100, 100)),
    Slider(107, "Probability",
           AmountB("streak probability; the sign chooses bright or dark streaks", -50, 50, 45))};
constexpr BlockField k249[] = {
    Slider(106, "Tint", AmountA("tint toward the foreground colour, percent", 0, 100, 40)),
    Slider(107, "Soften", AmountB("softening, percent", 0, 100, 90))};
// The angle counts only in mode 2, button 115. With the default mode 0 its value of 90 is stored
// but has no say in the direction.
constexpr BlockField k250[] = {
    Slider(106, "Wavelength", AmountA("wavelength in pixels", 1, 100, 20)),
    Slider(107, "Amplitude", AmountB("amplitude in pixels", 1, 100, 20)),
    Slider(108, "Angle", AmountC("wave angle in degrees (mode 2)", 0, 180, 90)),
    Check(109, "Second wave", Option("1 add a second, shorter wave", 0, 1, 0)),
    Radios(113, 115, "Direction|Sideways|Up and down|By angle",
           Mode("direction: 0 rows move sideways, 1 columns move, 2 the angle", 0, 2, 0))};
// Five backgrounds share one field: button 114 stores 3, the image itself, and 115 stores 4, the
// inverted image.
constexpr BlockField k251[] = {
    Slider(106, "Tile width", AmountA("tile width in pixels", 1, 100, 10)),
    Slider(107, "Tile height", AmountB("tile height in pixels", 1, 100, 10)),
    Slider(108, "Scatter", AmountC("scatter of the tiles, percent", 0, 200, 50)),
    Radios(111, 115, "Background|Black|White|Foreground|Image|Inverted image",
           Mode("background: 0 black, 1 white, 2 foreground, 3 the image, 4 inverted", 0, 4, 0))};
constexpr BlockField k252[] = {
    Slider(107, "Wavelength", AmountA("wavelength in pixels", 1, 100, 40)),
    Slider(108, "Amplitude", AmountB("amplitude", 1, 100, 40)),
    Slider(109, "Damping", AmountC("damping toward the edge", 1, 100, 80))};
// In pixels (option 0) the dialog's range is the preview's width and height, which host
// rectangles bound to 16 bits; in percent it is -100..100 (the dialog sets both).
constexpr BlockField k254[] = {
    Slider(
        107, "Horizontal",
        AmountA("horizontal offset: percent of the width (option 1) or pixels", -32767, 32767, 50)),
    Slider(
        108, "Vertical",
        AmountB("vertical offset: percent of the height (option 1) or pixels", -32767, 32767, 50)),
    Check(109, "Percent", Option("1 offsets in percent, 0 in pixels", 0, 1, 1)),
    Radios(
        111, 113, "Uncovered part|Wrap around|Repeat edges|Foreground",
        Mode("uncovered part: 0 wrapped image, 1 edge pixels, 2 the foreground colour", 0, 2, 0))};
// One number holds two choices. Values 0 and 1 change the even rows, 2 and 3 the odd rows; within
// each pair the lower copies and the higher averages. Button 113 gives 3, so odd rows are
// averaged.
constexpr BlockField k255[] = {Radios(
    110, 113, "Rows|Copy into even|Average into even|Copy into odd|Average into odd",
    Mode("0 even rows copied, 1 even rows averaged, 2 odd rows copied, 3 odd averaged", 0, 3, 0))};

// Filters with a kernel of their own.
constexpr BlockField k259[] = {Slider(107, "Radius", AmountA("blur radius in pixels", 1, 50, 5))};
// Eight buttons give directions 0..7 as in 219, but the ids start at 110 here, so button 113 means
// direction 3 and not 120 plus something.
constexpr BlockField k260[] = {
    Slider(107, "Strength", AmountA("smear strength", 1, 50, 5)),
    Directions(110, 117, "Direction",
               Direction("smear direction, 0..7 (buttons 110..117)", 0, 7, 0))};
// No entry has a control, so the value comes from elsewhere than a dialog field. The default 50
// means a radius of 25 and the maximum 100 a radius of 50, the same top as in 259, where `amountA`
// is already in whole pixels. Copying the number from one to the other would double or halve the
// blur.
constexpr BlockField k263[] = {
    AmountA("blur radius in half pixels (radius = amountA / 2)", 0, 100, 50)};
// Uses the same halving against 260: the default 50 is strength 25. The minimum is 0 here, while
// 260 starts at 1.
constexpr BlockField k264[] = {
    AmountA("smear strength in halves (strength = amountA / 2)", 0, 100, 50),
    Direction("smear direction, 0..7", 0, 7, 0)};
// The one table that uses `amountD`, because a radius and three angles need four amounts. Angles
// stop at 359 since 360 would repeat 0. Grey images take the blue angle here, unlike 228, where
// they use the red field.
constexpr BlockField k269[] = {
    Slider(110, "Dot radius", AmountA("dot radius in pixels", 2, 10, 5)),
    Slider(111, "Red angle", AmountB("screen angle of the red channel, degrees", 0, 359, 0)),
    Slider(112, "Green angle", AmountC("screen angle of the green channel, degrees", 0, 359, 30)),
    Slider(113, "Blue angle",
           AmountD("screen angle of the blue (grey) channel, degrees", 0, 359, 60))};
// The direction has only four values, so 4..7, valid for 219, 260 and 264, are out of range here.
// `option` is set by two radio buttons instead of a check box, but still holds 0 or 1.
constexpr BlockField k271[] = {
    Radios(110, 111, "Roll|Along rows|Along columns",
           Mode("0 the roll runs along the rows, 1 along the columns", 0, 1, 0)),
    Radios(115, 116, "Shading|Replace|Light",
           Option("shading: 0 the profile replaces the image, 1 the profile lights it", 0, 1, 0)),
    Directions(120, 123, "Corner", Direction("starting corner, 0..3 (buttons 120..123)", 0, 3, 0))};
// The control ids lie in the 400s, so code that handles these dialogs cannot assume ids near 100.
constexpr BlockField k272[] = {
    Slider(428, "Depth", AmountA("depth factor", 1, 9, 3)),
    Check(429, "Guide marks", Option("1 draw the two guide marks", 0, 1, 1))};

// Pairs each filter number with its array, in ascending order. The numbers have gaps, for example
// 216 to 218 and the parameterless 233 and 236, so a number cannot serve as an index and a search
// may find nothing. A new array has no effect until it gets a row here, and a row pairing a number
// with the wrong array still compiles.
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

// Returns a view, not a copy. The table is a namespace-scope constant, so the view stays valid for
// the whole run and callers have nothing to free.
std::span<const FilterFieldTable> SliderFieldTables() {
    return kSliderTables;
}

}  // namespace tessera
