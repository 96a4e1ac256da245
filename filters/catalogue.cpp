// The rows of the filter table: every filter id with its name, dialog template (also its
// help topic), command kind, stepping and engine, and the sizes of the blocks of each kind.
#include <algorithm>

#include "filters/blocks.h"
#include "filters/editor_blocks.h"
#include "filters/filter_table.h"

namespace tessera {
namespace {

using S = Stepping;

// Names the last initialiser of a row, so that the table shows a word where a bare true would say
// little. Rows that leave it out take the default of that member.
constexpr bool kSpansPicture = true;

// Ids run from 200 to 275 without a gap or a repeat, in ascending order, but lookups scan the rows
// and don't compute an index from the id. The kind column holds the one kind expected by the
// ordinary check in IsAcceptableBlock. Kinds 17 and 200 appear in no row, because they are extra
// layouts which that function admits by its own rules. A template number of 0 marks a row without
// a dialog: 263, 264 and 268.
constexpr FilterEntryInfo kCatalogue[] = {
    // Neighbourhood filters: effect type = id - 199.
    {200, "EdgePreservingSmooth", 16, 1, S::kRowWindow, "effect type 1",
     "pushes each pixel away from the directional mean that differs most from it"},
    {201, "UnsharpMask", 17, 1, S::kRowWindow, "effect type 2",
     "sharpens against the local mean; a window mean above radius 1"},
    {202, "LaplacianSharpen", 18, 1, S::kRowWindow, "effect type 3", "Laplacian sharpening"},
    {203, "MinimumFilter", 19, 1, S::kWholeTarget, "effect type 4", "minimum over a window"},
    {204, "LaplacianEdges", 20, 1, S::kRowWindow, "effect type 5", "4-neighbour Laplacian edges"},
    {205, "MaximumFilter", 21, 1, S::kWholeTarget, "effect type 6", "maximum over a window"},
    {206, "MedianFilter", 22, 1, S::kRowWindow, "effect type 7", "median of a window"},
    {207, "SoftBlur", 23, 1, S::kRowWindow, "effect type 8", "binomial 3 x 3 blur"},
    {208, "Sharpen", 24, 1, S::kRowWindow, "effect type 9", "blend toward a centre-weighted mean"},
    {209, "LocalContrast", 25, 1, S::kRowWindow, "effect type 10",
     "pushes each pixel away from its local mean"},
    {210, "AddNoise", 26, 1, S::kRowWindow, "neighbourhood kind 11",
     "adds Gaussian, impulse or uniform noise", kSpansPicture},
    {211, "DirectionalSmooth", 27, 1, S::kRowWindow, "effect type 12",
     "blends toward the closest directional mean"},
    {212, "Despeckle", 28, 1, S::kRowWindow, "effect type 13", "median or thresholded mean"},
    {213, "EdgeThreshold", 29, 1, S::kRowWindow, "effect type 14", "gradient edge map"},
    {214, "Diffuse", 30, 1, S::kRowWindow, "neighbourhood kind 15",
     "diffuses pixels over a 5-row window"},
    {215, "DetailSharpen", 31, 1, S::kRowWindow, "effect type 16", "detail sharpening"},
    {216, "NoiseStepSequence", 46, 3, S::kOther, "noise steps", "a list of noise steps"},
    {217, "SharpenStepSequence", 47, 3, S::kOther, "sharpen steps", "a list of sharpening steps"},
    {218, "BlurStepSequence", 48, 3, S::kOther, "blur steps", "a list of blur steps"},
    {219, "Emboss", 42, 1, S::kRowWindow, "effect type 20", "emboss"},
    {220, "EdgeOutline", 41, 1, S::kRowWindow, "effect type 21", "edge outline"},
    {221, "BoxBlur", 95, 1, S::kWholeTarget, "effect type 22", "mean over a window"},
    {222, "WindowRelief", 96, 1, S::kWholeTarget, "effect type 23", "relief over a window"},
    {223, "SelectiveMedian", 97, 1, S::kWholeTarget, "effect type 24",
     "median over a window where it differs"},
    {224, "CustomKernel", 76, 12, S::kOther, "effect type 25", "the user's 5 x 5 kernel"},
    {225, "WindowAverage", 78, 1, S::kWholeTarget, "effect type 26",
     "weighted mean over the neighbourhood mask"},
    // Tone and colour filters.
    {226, "GammaCorrection", 32, 1, S::kRow, "ApplyToneTable", "gamma correction"},
    {227, "BrightnessContrast", 33, 1, S::kRow, "ApplyToneTable", "brightness and contrast"},
    {228, "BitPlanes", 44, 1, S::kRow, "ApplyToneTable", "keeps chosen bit planes"},
    {229, "Posterize", 34, 1, S::kRow, "ApplyToneTable", "reduces the number of levels"},
    {230, "Solarize", 35, 1, S::kRow, "ApplyToneTable", "solarize"},
    {231, "ColourBalance", 36, 1, S::kRow, "ApplyToneTable", "colour balance"},
    {232, "HueSaturation", 37, 1, S::kRow, "AdjustHueSaturationLightness",
     "hue, saturation and lightness"},
    {233, "Desaturate", 38, 1, S::kRow, "AdjustHueSaturationLightness", "removes the colour"},
    {234, "ColourVariations", 45, 2, S::kOther, "colour variations", "colour variations"},
    {235, "SelectiveHueSaturation", 15, 8, S::kOther, "ApplySelectiveHueSaturation",
     "hue and saturation of a selected colour"},
    {236, "InvertImage", 43, 1, S::kRow, "ApplyToneTable", "inverts the image"},
    {237, "Curves", 50, 16, S::kOther, "ApplyChannelTables", "curves per channel"},
    {238, "ToneVariations", 49, 2, S::kOther, "tone variations", "tone variations"},
    // Cell and distortion effects: effect type = id - 139.
    {239, "Mosaic", 60, 1, S::kBand, "effect type 100", "mosaic cells", kSpansPicture},
    {240, "Jitter", 61, 1, S::kBand, "effect type 101", "jitters pixels", kSpansPicture},
    {241, "Vignette", 70, 1, S::kBand, "effect type 102", "vignette", kSpansPicture},
    {242, "Spherize", 62, 1, S::kBand, "effect type 103", "spherize", kSpansPicture},
    {243, "Twirl", 63, 1, S::kBand, "effect type 104", "twirl", kSpansPicture},
    {244, "Pinch", 64, 1, S::kBand, "effect type 105", "pinch", kSpansPicture},
    {245, "MirrorTiles", 65, 1, S::kBand, "effect type 106", "mirrored tiles", kSpansPicture},
    {246, "HorizontalStreaks", 66, 1, S::kBand, "effect type 107", "horizontal streaks",
     kSpansPicture},
    {247, "Pixelate", 67, 1, S::kBand, "effect type 108", "reduced tiles", kSpansPicture},
    {248, "VerticalStreaks", 69, 1, S::kOneBand, "effect type 109", "vertical streaks",
     kSpansPicture},
    {249, "SoftenTint", 68, 1, S::kBand, "effect type 110", "soften and tint"},
    {250, "Wave", 71, 1, S::kBand, "effect type 111", "wave", kSpansPicture},
    {251, "RandomTiles", 72, 1, S::kOneBand, "effect type 112", "random tiles", kSpansPicture},
    {252, "Ripple", 73, 1, S::kBand, "effect type 113", "ripple", kSpansPicture},
    {253, "FrequencyBandFilter", 74, 15, S::kOther, "effect type 114",
     "gains of three frequency bands", kSpansPicture},
    {254, "ImageOffset", 75, 1, S::kOneBand, "effect type 115", "offsets the image", kSpansPicture},
    {255, "DeinterlaceFilter", 98, 1, S::kBand, "effect type 116", "de-interlace"},
    {256, "CurveDisplace", 52, 16, S::kOther, "effect type 117", "curve displacement",
     kSpansPicture},
    {257, "HistogramLevels", 10, 6, S::kOther, "levels maps", "levels from the histogram",
     kSpansPicture},
    {258, "Levels", 11, 6, S::kOther, "levels maps", "levels"},
    {259, "GaussianBlur", 39, 1, S::kWholeTarget, "GaussianBlurRows", "Gaussian blur"},
    {260, "DirectionalSmearFilter", 40, 1, S::kWholeTarget, "DirectionalSmear",
     "smear along one of eight directions", kSpansPicture},
    {261, "ShapeScatter", 110, 4, S::kOther, "scatter engine", "scatters shapes", kSpansPicture},
    {262, "SymmetryPatternFill", 113, 5, S::kOther, "pattern fill engine",
     "fills with a symmetric pattern", kSpansPicture},
    {263, "GaussianBlurStep", 0, 1, S::kWholeTarget, "step of 218", "Gaussian blur step"},
    {264, "DirectionalSmearStep", 0, 1, S::kWholeTarget, "step of 218", "smear step"},
    {265, "LightingEffect", 13, 10, S::kOther, "RenderLighting", "lighting"},
    {266, "LensFlare", 14, 11, S::kOther, "RenderLensFlare", "lens flare", kSpansPicture},
    {267, "TextureOverlay", 12, 7, S::kOther, "texture engine", "texture overlay"},
    {268, "Reserved", 0, 1, S::kWholeTarget, "none",
     "an id kept free in the numbering; no entry point"},
    {269, "Halftone", 99, 1, S::kWholeTarget, "HalftoneScreen", "halftone screen", kSpansPicture},
    {270, "ImageMapDisplace", 100, 7, S::kOther, "DisplaceByImageMap",
     "displacement by an image map"},
    {271, "ProfileShade", 102, 1, S::kWholeTarget, "ProfileShadeKernel", "profile shading",
     kSpansPicture},
    {272, "RandomDotDepth", 103, 1, S::kWholeTarget, "RandomDotDepthKernel",
     "random-dot depth picture", kSpansPicture},
    {273, "MeshWarp", 86, 9, S::kOther, "RunMeshWarp", "mesh warp", kSpansPicture},
    {274, "CornerDistort", 88, 14, S::kOther, "PerspectiveWarpDriver", "corner distortion",
     kSpansPicture},
    {275, "ThreeDRotate", 87, 13, S::kOther, "PerspectiveWarpDriver", "3-D rotation",
     kSpansPicture},
};

}  // namespace

// Hands out a view of the table itself, not a copy; the rows have static storage, so the span
// stays valid for the whole run. It includes rows 263, 264 and 268, so a caller that wants only
// filters with an entry point has to ask HasEntryPoint as well.
std::span<const FilterEntryInfo> FilterCatalogue() {
    return kCatalogue;
}

// Searches the table from the top and returns the address of the matching row, which the caller
// neither owns nor frees. The other lookups by id in this file go through here, so they agree on
// which ids exist.
const FilterEntryInfo* FindFilter(int32_t filterId) {
    // The loop variable has to be a reference: the address of f is returned, and with a copy per
    // turn that address would dangle as soon as the function ended.
    for (const FilterEntryInfo& f : kCatalogue) {
        if (f.id == filterId) return &f;
    }
    // An id outside the table, such as 199 or 276, ends here, so callers must test the result
    // before they read a row.
    return nullptr;
}

// The result 0 has two meanings: the id is unknown, or its row has no dialog template. For
// example, 216 gives 46, while both 263 and 199 give 0. A caller that must tell the two apart
// needs FindFilter.
int32_t TemplateIdOfFilter(int32_t filterId) {
    const FilterEntryInfo* f = FindFilter(filterId);
    return f != nullptr ? f->templateId : 0;
}

// The three exceptions are listed by id and not derived from the row. A new row therefore counts
// as having an entry point unless its id is added here. For example, 262 gives true, 263 gives
// false because it is listed, and 276 gives false because it has no row.
bool HasEntryPoint(int32_t filterId) {
    return FindFilter(filterId) != nullptr && filterId != 263 && filterId != 264 && filterId != 268;
}

// Gives the fixed size in bytes of a kind's block, or 0 for a kind it doesn't know. A new kind
// used in the table needs a case here too, or the final comparison in IsAcceptableBlock would
// accept only a size of 0 for it.
int32_t BlockSizeOfKind(int32_t commandKind) {
    switch (commandKind) {
        case kKindSlider:
            return static_cast<int32_t>(sizeof(SliderParams));
        case kKindVariation:
            return static_cast<int32_t>(sizeof(VariationParams));
        case kKindStepList:
            return static_cast<int32_t>(sizeof(StepListParams));
        case kKindScatter:
            return static_cast<int32_t>(sizeof(ScatterParams));
        case kKindPattern:
            // This case returns a constant, 648, where the others take sizeof a type. It doesn't
            // follow a change of layout by itself, so the constant must be kept equal to the
            // stored size.
            return kPatternParamsSize;
        case kKindLevels:
            return static_cast<int32_t>(sizeof(LevelsParams));
        case kKindPicture:
            return static_cast<int32_t>(sizeof(PictureParams));
        case kKindSelectiveHue:
            return static_cast<int32_t>(sizeof(SelectiveHueSaturationParams));
        case kKindMeshWarp:
            return static_cast<int32_t>(sizeof(MeshWarpParams));
        case kKindLighting:
            return static_cast<int32_t>(sizeof(LightSet));
        case kKindLensFlare:
            return static_cast<int32_t>(sizeof(LensFlareParams));
        case kKindKernel:
            return static_cast<int32_t>(sizeof(KernelParams));
        case kKindRotate:
            return static_cast<int32_t>(sizeof(RotateParams));
        case kKindCornerDistort:
            return static_cast<int32_t>(sizeof(CornerDistortParams));
        case kKindFrequency:
            return static_cast<int32_t>(sizeof(FrequencyParams));
        case kKindCurveMap:
            return static_cast<int32_t>(sizeof(CurveMapParams));
        case kKindStepListBlock:
            // Only the 40-byte head is counted, since the length of this kind varies. With
            // StoredStepSize, three steps of filter 216 make 40 + 3 * 24 = 112 bytes, and three of
            // filter 217 make 40 + 3 * 20 = 100.
            return static_cast<int32_t>(sizeof(StepListBlockHead));
        case kKindLegacy:
            return static_cast<int32_t>(sizeof(LegacyFilterParams));
        default:
            return 0;
    }
}

// Decides from the id, kind and size alone and never looks at the bytes of the block. The
// step-list filters are settled first, then legacy blocks, then the ordinary case of one kind with
// one exact size.
bool IsAcceptableBlock(int32_t filterId, int32_t commandKind, uint32_t size) {
    const FilterEntryInfo* f = FindFilter(filterId);
    // Must come before the legacy and ordinary checks, which read the row through f.
    if (f == nullptr) return false;
    // These filters have two layouts, but their rows name only kind 3, so kind 17 has to be let in
    // before the general comparison. Both paths return inside this branch, so a legacy block is
    // refused for these ids.
    if (filterId >= 216 && filterId <= 218) {
        if (commandKind == kKindStepList) return size == sizeof(StepListParams);
        // The head must be present in full, so 39 bytes are refused, while exactly 40 are enough
        // and leave no room for steps.
        if (commandKind != kKindStepListBlock || size < sizeof(StepListBlockHead)) return false;
        return true;  // the step count is checked against the size where it is read
    }
    // A legacy block is run through the slider routines; it is only accepted for the filters
    // whose legacy fields are known.
    if (commandKind == kKindLegacy) {
        // Covers the rows of kind 1 plus two filters whose own kinds differ, 235 with kind 8 and
        // 237 with kind 16. Filter 253 has kind 15, so a legacy block for it is refused whatever
        // its size.
        const bool legacyKnown =
            f->commandKind == kKindSlider || filterId == 235 || filterId == 237;
        return legacyKnown && size == sizeof(LegacyFilterParams);
    }
    // The kind has to be compared as well as the size, because sizes are not unique: slider and
    // variation blocks are both 56 bytes. For example, filter 224 takes only kind 12 with 132
    // bytes. The cast lets two unsigned values be compared.
    return commandKind == f->commandKind &&
           size == static_cast<uint32_t>(BlockSizeOfKind(commandKind));
}

}  // namespace tessera
