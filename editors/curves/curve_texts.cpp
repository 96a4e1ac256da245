/*
 * Holds the curve editors' texts as pairs of id and text and enters them into the string table.
 * Each editor has its own ids for its tools, so "Points" stands here twice. The channel names
 * follow the channel choices from 1020 on: choice 6 is text 1026, "Yellow", so their order must
 * not change.
 */
#include "editors/curves/curve_texts.h"

#include <iterator>

#include "ui/string_table.h"

namespace tessera {
namespace {

// Texts matched back to their ids (tools, channels) are unique within their ranges.
const TextEntry kCurveTexts[] = {
    {kTextMapPatternA, "*.map"},
    {kTextMapFilterA, "Curve maps (*.map)|*.map|All files (*.*)|*.*|"},
    {kTextMapOpenTitleA, "Open curve map"},
    {kTextToolPointsA, "Points"},
    {kTextToolFreehandA, "Freehand"},
    {kTextToolLineA, "Line"},
    {kTextToolGammaA, "Gamma"},
    {kTextRememberedSection, "Remembered"},
    {kTextRememberedCurveKey, "CurvesPreset"},
    {1020, "Red"},
    {1021, "Green"},
    {1022, "Blue"},
    {1023, "All (RGB)"},
    {1024, "Cyan"},
    {1025, "Magenta"},
    {1026, "Yellow"},
    {1027, "Black"},
    {1028, "All (CMYK)"},
    {1029, "Grey"},
    {kTextToolPointsB, "Points"},
    {kTextToolFreehandB, "Freehand"},
    {kTextToolLineB, "Line"},
    {kTextMapFilterB, "Displacement curves (*.map)|*.map|All files (*.*)|*.*|"},
    {kTextMapPatternB, "*.map"},
    {kTextMapOpenTitleB, "Open displacement curve"},
    {kTextMapCaption, "Map presets"},
    {kTextMapListFull, "The preset list is full: at most 100 presets can be listed."},
    {kTextMapExtension, "map"},
    {kTextMapBadName,
     "Type a plain file name (no folder, not starting with a dot) of at most 250 characters."},
    {kTextMapNotWritten, "The map file could not be written. An existing file is kept."},
};

}  // namespace

void AddCurveTexts() {
    // The initializer of a function's static runs once, even with several threads calling, so the
    // array is added a single time. Call this before looking up one of its ids.
    static const bool added = [] {
        AddTexts(kCurveTexts, static_cast<int32_t>(std::size(kCurveTexts)));
        return true;
    }();
    (void)added;
}

}  // namespace tessera
