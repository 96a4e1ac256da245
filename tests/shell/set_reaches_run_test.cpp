// The catalogue walk for values a host sets after the dialog (the host program's --set): for
// every filter and every field, a run whose value is written into the block after the dialog
// must equal a run whose dialog opened on that value, and a field that has an effect changes
// the output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "support/scripted_host.h"
#include "tests/shell/picture_fixtures.h"

namespace tessera::testing {
namespace {

std::vector<TesseraFieldInfo> FieldsOf(int32_t filterId) {
    std::vector<TesseraFieldInfo> fields;
    const int32_t count = TesseraFieldCount(filterId);
    for (int32_t i = 0; i < count; ++i) {
        TesseraFieldInfo info{};
        // A field with a single value is fixed by the filter; nothing can be set.
        if (TesseraFieldAt(filterId, i, &info) != 0 && info.offset >= 0 &&
            info.minimum < info.maximum) {
            fields.push_back(info);
        }
    }
    return fields;
}

bool IsReal(const TesseraFieldInfo& f) {
    return f.width == -4 || f.width == 8;
}

// A value other than the default, well inside the range: half way to the farther end, or
// the other state of a two-valued field.
double ChosenValue(const TesseraFieldInfo& f) {
    const double low = f.minimum;
    const double high = f.maximum;
    const double d = f.defaultValue;
    if (!IsReal(f) && high - low <= 1) return d == low ? high : low;
    const double far = high - d >= d - low ? high : low;
    double v = IsReal(f) ? d + (far - d) * 3 / 4 : std::trunc(d + (far - d) / 2);
    if (v == d) v = far;
    return v;
}

void WriteField(const TesseraFieldInfo& f, double value, TesseraHandleBlock* block) {
    ASSERT_NE(block, nullptr);
    ASSERT_LE(static_cast<uint32_t>(f.offset) + 8u, block->size + 8u);
    auto* p = static_cast<uint8_t*>(block->data) + f.offset;
    switch (f.width) {
        case 1:
            *p = static_cast<uint8_t>(value);
            break;
        case 2: {
            const auto v = static_cast<uint16_t>(static_cast<int32_t>(value));
            std::memcpy(p, &v, sizeof v);
            break;
        }
        case -4: {
            const auto v = static_cast<float>(value);
            std::memcpy(p, &v, sizeof v);
            break;
        }
        case 8:
            std::memcpy(p, &value, sizeof value);
            break;
        default: {
            const auto v = static_cast<int32_t>(value);
            std::memcpy(p, &v, sizeof v);
            break;
        }
    }
}

std::vector<uint8_t> BlockBytes(const ScriptedHost& host) {
    const TesseraHandleBlock* h = host.handle();
    if (h == nullptr || h->data == nullptr) return {};
    const auto* b = static_cast<const uint8_t*>(h->data);
    return {b, b + h->size};
}

// Fields whose chosen value leaves the test image as it was, and why.
struct NoEffect {
    int32_t filterId;
    const char* field;
    const char* reason;
};
constexpr NoEffect kNoEffect[] = {
    {204, "mode", "kept for the dialog's radio buttons"},
    {212, "amountA", "the threshold counts only while the median box is off"},
    {223, "radius", "the default threshold keeps every pixel of the test image"},
    {223, "amountA", "the threshold keeps every pixel of the test image"},
    {224, "kernel12", "with the automatic scale the centre weight alone is the identity"},
    {224, "scale", "the automatic scale replaces it"},
    {224, "autoScale", "the identity kernel's scale is 1 either way"},
    {225, "amountB", "the linked height follows the width"},
    {225, "option", "unlinked, the height stays the width it followed"},
    {228, "amountB", "the linked bit numbers follow the first"},
    {228, "amountC", "the linked bit numbers follow the first"},
    {228, "option", "unlinked, the bit numbers stay the first"},
    {231, "option", "the shifts are 0"},
    {231, "flagA", "the shifts are 0"},
    {231, "flagB", "the shifts are 0"},
    {231, "flagC", "the shifts are 0"},
    {235, "colorRange", "the shifts are 0"},
    {235, "selectedHue", "the shifts are 0"},
    {235, "selectedSaturation", "the shifts are 0"},
    {235, "selectedLightness", "the shifts are 0"},
    {237, "option", "the default maps are the identity"},
    {250, "amountC", "the angle counts only in mode 2"},
    {251, "mode", "the foreground colour is black, as background 0"},
    {253, "innerRadius", "unit band gains return the image"},
    {253, "outerRadius", "unit band gains return the image"},
    {257, "mid", "the histogram is equalized"},
    {258, "white", "counts only with option 1"},
    {261, "sizeSource", "the size runs from 50 to 50 percent"},
    {261, "sizeTo", "the size does not follow an attribute"},
    {261, "angleSource", "the turn runs from 0 to 0 degrees"},
    {261, "angleTo", "the turn does not follow an attribute"},
    {261, "opacitySource", "the opacity runs from 0 to 0 percent"},
    {261, "opacityTo", "the opacity does not follow an attribute"},
    {261, "centerX", "no attribute follows the distance from the centre"},
    {261, "centerY", "no attribute follows the distance from the centre"},
    {262, "showBlendZone", "a setting of the dialog's source view"},
    {262, "showTile", "a setting of the dialog's tile view"},
    {262, "updateWhileDragging", "a setting of the dialog's source view"},
    {262, "source", "without a picture the whole image is the source"},
    {265, "lightCount", "the added lights are off until the dialog sets them"},
    {265, "currentLight", "chooses the light the dialog edits"},
    {267, "rowShiftPercent", "the texture is taller than the test image: no band repeats"},
    {267, "columnShiftPercent", "the texture is wider than the test image: nothing repeats"},
    {272, "option", "the guide marks fall outside the small test image"},
    {273, "gridColumns", "an unmoved grid returns the image"},
    {273, "gridRows", "an unmoved grid returns the image"},
    {274, "fitToFrame", "the default corners are the image's own"},
    {274, "dragMode", "chooses how the editor drags the partner corner"},
    {275, "fitToFrame", "a rotation of 0 degrees returns the image"},
};

const char* NoEffectReason(int32_t filterId, const char* field) {
    for (const NoEffect& n : kNoEffect) {
        if (n.filterId == filterId && std::strcmp(n.field, field) == 0) return n.reason;
    }
    return nullptr;
}

// The block a run starts from before any field is set: a new one, but for the picture
// filters one that names their picture (set through the library's text field); empty for a
// fresh state.
std::vector<uint8_t> StartingBlock(int32_t id) {
    TesseraTextFieldInfo text{};
    if (TesseraTextFieldCount(id) == 0 || TesseraTextFieldAt(id, 0, &text) == 0) return {};
    TesseraHandleBlock* handle = TesseraNewParameterBlock(id, 3);
    if (handle == nullptr) return {};
    std::vector<uint8_t> block(static_cast<uint8_t*>(handle->data),
                               static_cast<uint8_t*>(handle->data) + handle->size);
    TesseraDisposeHandle(handle);
    const std::string picture = TESSERA_IMAGES_DIR "/chelsea.bmp";
    EXPECT_LT(picture.size(), static_cast<size_t>(text.capacity));
    std::memcpy(block.data() + text.offset, picture.c_str(), picture.size() + 1);
    return block;
}

struct Setting {
    const char* field;
    double value;
};

const TesseraFieldInfo* FindField(const std::vector<TesseraFieldInfo>& fields, const char* name) {
    for (const TesseraFieldInfo& f : fields) {
        if (std::strcmp(f.name, name) == 0) return &f;
    }
    return nullptr;
}

struct BothRuns {
    RunRecord setRun;
    RunRecord dialogRun;
    std::vector<uint8_t> setBlock;
    std::vector<uint8_t> dialogBlock;
};

// The settings written after the dialog, as the host program's --set does, and the dialog
// opening on a block that holds them, as on the next run. fresh is the block a fresh run
// keeps.
BothRuns RunBothWays(int32_t id, const HostImage& image, const std::vector<uint8_t>& fresh,
                     const std::vector<Setting>& settings) {
    const std::vector<TesseraFieldInfo> fields = FieldsOf(id);
    const auto apply = [&](TesseraHandleBlock* block) {
        for (const Setting& s : settings) {
            const TesseraFieldInfo* f = FindField(fields, s.field);
            EXPECT_NE(f, nullptr) << s.field;
            if (f != nullptr) WriteField(*f, s.value, block);
        }
    };
    BothRuns both;
    ScriptedHost afterwards(id);
    // The picture filters' dialogs need their picture: it is set before the dialog.
    if (!StartingBlock(id).empty()) {
        afterwards.KeepBlock(StartingBlock(id).data(), static_cast<uint32_t>(fresh.size()));
    }
    RunOptions options;
    options.afterParameters = apply;
    both.setRun = afterwards.Run(image, options);
    both.setBlock = BlockBytes(afterwards);

    ScriptedHost reopened(id);
    std::vector<uint8_t> kept = fresh;
    TesseraHandleBlock scratch{kept.data(), TESSERA_HANDLE_TAG, static_cast<uint32_t>(kept.size())};
    apply(&scratch);
    reopened.KeepBlock(kept.data(), static_cast<uint32_t>(kept.size()));
    both.dialogRun = reopened.Run(image);
    both.dialogBlock = BlockBytes(reopened);
    return both;
}

struct FreshRun {
    std::vector<uint8_t> block;
    std::vector<uint8_t> output;
};

FreshRun RunFresh(int32_t id, const HostImage& image) {
    ScriptedHost host(id);
    if (!StartingBlock(id).empty()) {
        host.KeepBlock(StartingBlock(id).data(), static_cast<uint32_t>(StartingBlock(id).size()));
    }
    const RunRecord run = host.Run(image);
    EXPECT_EQ(run.parametersResult, 0);
    return {BlockBytes(host), run.output.PackedPixels()};
}

class SetReachesTheRun : public ::testing::TestWithParam<int32_t> {};

TEST_P(SetReachesTheRun, EveryFieldSetAfterTheDialogActsAsTheDialogWouldMakeIt) {
    const int32_t id = GetParam();
    // The picture filters remember their picture for the user: in a folder of this test.
    const DataFolder state;
    const ScopedVariable stateFolder("TESSERA_STATE_DIR", state.path);
    // The pattern fill refuses areas under 50 x 50 pixels: it gets one it can fill.
    const bool pattern = id == 262;
    const HostImage image = MakeHostImage(pattern ? 64 : 48, pattern ? 56 : 32, 3, 2026);
    const FreshRun fresh = RunFresh(id, image);
    for (const TesseraFieldInfo& field : FieldsOf(id)) {
        const double value = ChosenValue(field);
        SCOPED_TRACE(std::to_string(id) + " " + field.name + "=" + std::to_string(value));
        const BothRuns both = RunBothWays(id, image, fresh.block, {{field.name, value}});
        ASSERT_EQ(both.setRun.Succeeded(), both.dialogRun.Succeeded());
        EXPECT_EQ(both.setBlock, both.dialogBlock) << "the kept blocks differ";
        const std::vector<uint8_t> setOutput = both.setRun.output.PackedPixels();
        EXPECT_TRUE(setOutput == both.dialogRun.output.PackedPixels())
            << "the value set after the dialog did not reach the run as the dialog makes it";
        if (both.dialogRun.Succeeded() && NoEffectReason(id, field.name) == nullptr) {
            EXPECT_TRUE(setOutput != fresh.output) << "the field has no effect on the run";
        }
    }
}

// Values that work together: each set reaches the run as a whole and changes it.
struct Combination {
    int32_t filterId;
    std::vector<Setting> settings;
};

TEST(SetReachesTheRun, SettingsThatWorkTogetherReachTheSameRun) {
    const std::vector<Combination> cases = {
        {225, {{"amountA", 5}, {"amountB", 1}, {"option", 0}}},
        {224, {{"kernel11", 4}, {"kernel12", 4}, {"kernel13", 4}}},
        {228, {{"option", 0}, {"amountA", 2}, {"amountB", 5}, {"amountC", 7}}},
        {254, {{"option", 0}, {"amountA", 7}, {"amountB", -3}}},
        {266, {{"centerFracX", 0.9}, {"centerFracY", 0.1}, {"lensType", 1}}},
        {275, {{"angleX", 30}, {"angleY", -20}, {"fitToFrame", 1}}},
        // Corners pulled in: fitted and unfitted runs differ from each other and the picture.
        {274, {{"cornerPosX0", 20}, {"cornerPosY1", 10}, {"cornerPosX2", 90}, {"fitToFrame", 0}}},
        {274, {{"cornerPosX0", 20}, {"cornerPosY1", 10}, {"cornerPosX2", 90}, {"fitToFrame", 1}}},
        {274, {{"cornerPosY3", 140}, {"cornerPosX1", 130}, {"dragMode", 8}}},
        {253, {{"lowGain", 0}, {"innerRadius", 40}, {"outerRadius", 3}}},
    };
    const HostImage image = MakeHostImage(48, 32, 3, 2026);
    for (const Combination& c : cases) {
        SCOPED_TRACE(c.filterId);
        const FreshRun fresh = RunFresh(c.filterId, image);
        const BothRuns both = RunBothWays(c.filterId, image, fresh.block, c.settings);
        ASSERT_TRUE(both.setRun.Succeeded());
        EXPECT_EQ(both.setBlock, both.dialogBlock);
        const std::vector<uint8_t> setOutput = both.setRun.output.PackedPixels();
        EXPECT_TRUE(setOutput == both.dialogRun.output.PackedPixels());
        EXPECT_TRUE(setOutput != fresh.output);
    }
}

TEST(SetReachesTheRun, TheAutomaticScaleFollowsWeightsSetAfterTheDialog) {
    ScriptedHost host(224);
    RunOptions options;
    options.afterParameters = [](TesseraHandleBlock* block) {
        auto* kernel = static_cast<int32_t*>(block->data) + 2;
        kernel[11] = 4;
        kernel[12] = 4;
    };
    ASSERT_TRUE(host.Run(MakeHostImage(16, 12, 3), options).Succeeded());
    EXPECT_EQ(static_cast<const int32_t*>(host.handle()->data)[27], 8);  // scale at +108
}

std::vector<int32_t> FiltersWithFields() {
    std::vector<int32_t> ids;
    for (int32_t id : AllFilterIds()) {
        // The picture filters run on a picture they are given; the variation filters have
        // only their step and the shifts the thumbnails add up.
        const bool picture = TesseraTextFieldCount(id) > 0;
        if ((picture || !DialogNeedsAChoice(id)) && TesseraFieldCount(id) > 0) ids.push_back(id);
    }
    return ids;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, SetReachesTheRun, ::testing::ValuesIn(FiltersWithFields()),
                         [](const ::testing::TestParamInfo<int32_t>& param) {
                             return "Filter" + std::to_string(param.param);
                         });

}  // namespace
}  // namespace tessera::testing
