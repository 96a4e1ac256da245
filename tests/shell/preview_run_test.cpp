// A run and its after-preview at actual size show the same picture, for every filter whose
// command kind has a renderer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "platform/memory.h"
#include "shell/params/blocks.h"
#include "shell/params/params_access.h"
#include "shell/preview/render_preview.h"

namespace tessera::testing {
namespace {

// Compares two ways of making the same picture: a filter run through the scripted host with the
// Parameters call left out, and the result preview rendered in an open dialog. Both take their
// settings from the parameter block in one host record, so a differing pixel means the two paths
// disagree. The first suite gets its filter ids by walking the catalogue index until it answers 0;
// the second hands the host a step list built by hand. Each test runs the filter first, then locks
// the block, opens the dialog, renders, and compares before the window is destroyed.
std::vector<int32_t> RenderedFilters() {
    std::vector<int32_t> ids;
    TesseraFilterInfo info{};
    for (int32_t i = 0; TesseraFilterAt(i, &info) != 0; ++i) {
        if (HasPreviewRenderer(info.commandKind)) ids.push_back(info.id);
    }
    return ids;
}

class RunEqualsPreview : public DialogTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(RunEqualsPreview, AtActualSize) {
    const int32_t id = GetParam();
    for (const int32_t channels : {3, 1}) {
        SCOPED_TRACE("channels " + std::to_string(channels));
        // The pattern fill works on targets of at least 50 x 50.
        const bool large = id == 262;
        // At 41 wide a row is 123 or 41 bytes, neither a multiple of four, so a padded row length
        // taken for the packed one would show in the comparison.
        const HostImage image = MakeHostImage(large ? 96 : 41, large ? 64 : 29, channels, 5);
        ScriptedHost host(id);
        RunOptions options;
        options.runParameters = false;
        options.hostMode = channels == 1 ? kHostModeGrey : kHostModeRgb;
        const RunRecord run = host.Run(image, options);
        ASSERT_TRUE(run.Succeeded());

        RasterImage* preview = MakeHostPreview(image);
        ASSERT_NE(preview, nullptr);
        // Counted after the preview picture is made, so that picture is part of the baseline. It
        // must therefore be destroyed only after the count is checked again below.
        const int64_t live = memtest::LiveBlocks();
        DialogContext context{};
        context.hostRecord = &host.record();
        context.params = LockParams(&host.record());
        plat::HWND dialog = OpenPreviewDialog(&context, preview, 1);
        ASSERT_NE(dialog, nullptr);
        // Byte equality with the run means something only at 1:1; a scaled preview would differ
        // without any error in the filter.
        ASSERT_EQ(PreviewIsUnscaled(dialog, kIdResultPreview), 1);
        // Copied once the dialog is open, so the later comparison covers what rendering does to
        // the block and not what opening does.
        const std::vector<uint8_t> blockBefore(
            static_cast<const uint8_t*>(host.handle()->data),
            static_cast<const uint8_t*>(host.handle()->data) + host.handle()->size);
        EXPECT_EQ(RenderPreviewByKind(dialog, kIdResultPreview, &context), 0);
        if (large) {
            // The pattern fill's preview leaves its block as it was (Cancel keeps it).
            EXPECT_EQ(std::memcmp(blockBefore.data(), host.handle()->data, blockBefore.size()), 0);
        }
        // The result is read through the control and not freed here, and its last use comes before
        // DestroyWindow.
        const RasterImage* shown = PreviewGetResult(plat::GetDlgItem(dialog, kIdResultPreview));
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->width, image.width);
        ASSERT_EQ(shown->height, image.height);
        EXPECT_TRUE(PackedTopDown(shown) == run.output.PackedPixels())
            << "filter " << id << ": the preview differs from the run";
        plat::DestroyWindow(dialog);
        EXPECT_EQ(memtest::LiveBlocks(), live);
        DestroyRasterImage(preview);
    }
}

INSTANTIATE_TEST_SUITE_P(Filters, RunEqualsPreview, ::testing::ValuesIn(RenderedFilters()),
                         [](const ::testing::TestParamInfo<int32_t>& param) {
                             // gtest accepts only letters, digits and underscores in these names
                             // and wants them distinct, so the ids must not be negative or repeat.
                             return "Filter" + std::to_string(param.param);
                         });

}  // namespace
}  // namespace tessera::testing

namespace tessera::testing {
namespace {

// A kept step list (kind 17) of each step-sequence filter, random steps included: the
// preview of the block is the run of it.
std::vector<uint8_t> KeptList(int32_t filterId, const std::vector<std::vector<int32_t>>& steps) {
    // Each step has a fixed slot after the 40-byte head. Four steps of filter 216 make 40 + 4 * 24
    // = 136 bytes, three of filter 217 make 40 + 3 * 20 = 100.
    const size_t size = filterId == 216 ? 24 : 20;
    std::vector<uint8_t> block(40 + steps.size() * size, 0);
    const int32_t head[10] = {
        filterId, kKindStepListBlock, 0, 1, 50, 50, 50, 0, 0, static_cast<int32_t>(steps.size())};
    std::memcpy(block.data(), head, sizeof head);
    for (size_t i = 0; i < steps.size(); ++i) {
        // A step must fit its slot, at most six values for 216 and five for the others, as nothing
        // checks it here. Values left out stay zero from the fill above.
        std::memcpy(block.data() + 40 + i * size, steps[i].data(), steps[i].size() * 4);
    }
    return block;
}

class StepListPreview : public DialogTest {};

TEST_F(StepListPreview, ThePreviewOfAKeptListIsItsRun) {
    const struct {
        int32_t filterId;
        std::vector<std::vector<int32_t>> steps;
    } cases[] = {
        {216, {{210, 40, 30, 0}, {214, 30, 20, 0}, {206, 50, 20, 0}, {210, 20, 60, 1}}},
        {217, {{209, 40, 10}, {201, 70, 30}, {204, 20, 50}}},
        {218, {{211, 60, 3}, {263, 9, 0}, {264, 40, 6}}},
    };
    for (const auto& c : cases) {
        for (const int32_t channels : {3, 1}) {
            SCOPED_TRACE("filter " + std::to_string(c.filterId) + " channels " +
                         std::to_string(channels));
            const HostImage image = MakeHostImage(37, 23, channels, 8);
            const std::vector<uint8_t> block = KeptList(c.filterId, c.steps);
            ScriptedHost host(c.filterId);
            // The list has to be in place before the run, which gets no Parameters call and works
            // from the kept block.
            host.KeepBlock(block.data(), static_cast<uint32_t>(block.size()));
            RunOptions options;
            options.runParameters = false;
            options.hostMode = channels == 1 ? kHostModeGrey : kHostModeRgb;
            const RunRecord run = host.Run(image, options);
            ASSERT_TRUE(run.Succeeded());
            // A run that changed nothing would match a preview that changed nothing, so the
            // picture must differ first.
            ASSERT_NE(run.output.PackedPixels(), image.PackedPixels());

            RasterImage* preview = MakeHostPreview(image);
            ASSERT_NE(preview, nullptr);
            DialogContext context{};
            context.hostRecord = &host.record();
            context.params = LockParams(&host.record());
            // The block must still be a step list after the run, or the preview would be rendered
            // for another kind.
            ASSERT_EQ(context.params->commandKind, kKindStepListBlock);
            plat::HWND dialog = OpenPreviewDialog(&context, preview, 1);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(RenderPreviewByKind(dialog, kIdResultPreview, &context), 0);
            const RasterImage* shown = PreviewGetResult(plat::GetDlgItem(dialog, kIdResultPreview));
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(PackedTopDown(shown) == run.output.PackedPixels());
            plat::DestroyWindow(dialog);
            DestroyRasterImage(preview);
        }
    }
}

}  // namespace
}  // namespace tessera::testing
