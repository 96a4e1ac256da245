// Preview rendering beyond the plain run-equals-preview case: scaled views, a part of a
// large picture at actual size, kinds without a renderer, stops, failures and what renders
// leave in the block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "filters/editor_blocks.h"
#include "filters/filter_table.h"
#include "imaging/paint_state.h"
#include "platform/memory.h"
#include "shell/params/blocks.h"
#include "shell/params/params_access.h"
#include "shell/preview/render_preview.h"
#include "transfer/transfer_rect.h"

namespace tessera::testing {
namespace {

// A host image holding the raster image's pixels.
HostImage HostFromRaster(const RasterImage* raster, int32_t channels) {
    HostImage image = MakeFlatImage(raster->width, raster->height, channels, 0);
    const size_t bytes = static_cast<size_t>(raster->width) * static_cast<size_t>(channels);
    for (int32_t y = 0; y < raster->height; ++y) {
        std::memcpy(image.Row(y), PixelAddress(raster, 0, raster->height - 1 - y), bytes);
    }
    return image;
}

class PreviewKinds : public DialogTest {
  protected:
    // Runs the filter on `image` as a host would and keeps the block for the preview.
    RunRecord RunHost(ScriptedHost& host, const HostImage& image) {
        RunOptions options;
        options.runParameters = false;
        return host.Run(image, options);
    }
    DialogContext ContextOf(ScriptedHost& host) {
        DialogContext context{};
        context.hostRecord = &host.record();
        context.params = LockParams(&host.record());
        return context;
    }
    const RasterImage* Shown(plat::HWND dialog) {
        return PreviewGetResult(plat::GetDlgItem(dialog, kIdResultPreview));
    }
};

TEST_F(PreviewKinds, PartOfALargePictureAtActualSizeEqualsTheRunOnThatPart) {
    const HostImage large = MakeHostImage(300, 220, 3, 11);
    RasterImage* preview = MakeHostPreview(large);
    for (const int32_t id : {200, 239, 226, 203}) {
        ScriptedHost host(id);
        RunHost(host, MakeHostImage(8, 8, 3));  // makes the block
        DialogContext context = ContextOf(host);
        plat::HWND dialog = OpenPreviewDialog(&context, preview, 1);
        PixelRect shown{};
        PreviewGetSourceRect(dialog, kIdResultPreview, &shown);
        const int32_t w = shown.right - shown.left + 1, h = shown.top - shown.bottom + 1;
        ASSERT_LT(w, large.width);
        ASSERT_LT(h, large.height);
        EXPECT_EQ(RenderPreviewByKind(dialog, kIdResultPreview, &context), 0);
        const RasterImage* result = Shown(dialog);
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->width, w);
        // The same part cut out of the host image, run as a host runs it.
        const int32_t topRow = large.height - 1 - shown.top;
        HostImage part = MakeFlatImage(w, h, 3, 0);
        for (int32_t y = 0; y < h; ++y) {
            std::memcpy(part.Row(y), large.Pixel(shown.left, topRow + y),
                        static_cast<size_t>(w) * 3);
        }
        ScriptedHost runner(id);
        const RunRecord run = RunHost(runner, part);
        EXPECT_TRUE(PackedTopDown(result) == run.output.PackedPixels()) << "filter " << id;
        plat::DestroyWindow(dialog);
    }
    DestroyRasterImage(preview);
}

// Filters whose result depends on where a pixel lies in the whole picture: a preview of part
// of a large picture is that part of the run over the whole picture, pixel for pixel at
// actual size and scaled as the view scales the picture at 1:2.
TEST_F(PreviewKinds, PartOfALargePictureIsThatPartOfTheRunWhereTheFilterSpansThePicture) {
    struct Case {
        int32_t id;
        const char* setting;
        void (*set)(FilterParams*);
    };
    const Case cases[] = {
        {266, "flare centre off the middle",
         [](FilterParams* b) {
             auto* p = reinterpret_cast<LensFlareParams*>(b);
             p->centerUnset = 0;
             p->centerFracX = 0.58;
             p->centerFracY = 0.37;
         }},
        {273, "a mesh point moved",
         [](FilterParams* b) {
             auto* p = reinterpret_cast<MeshWarpParams*>(b);
             p->gridX[2 * kMeshGridPitch + 2] += 0.06f;
             p->gridY[2 * kMeshGridPitch + 2] += 0.05f;
         }},
        {274, "corners moved",
         [](FilterParams* b) {
             auto* p = reinterpret_cast<CornerDistortParams*>(b);
             p->cornerPosX[0] = 12.0f;
             p->cornerPosY[0] = 6.0f;
             p->cornerPosX[2] = 93.0f;
             p->cornerPosY[2] = 88.0f;
         }},
        {275, "tilted and turned",
         [](FilterParams* b) {
             auto* p = reinterpret_cast<RotateParams*>(b);
             p->angleX = 30;
             p->angleY = -20;
         }},
    };
    const HostImage large = MakeHostImage(600, 400, 3, 17);
    RasterImage* preview = MakeHostPreview(large);
    for (const Case& c : cases) {
        ScriptedHost host(c.id);
        RunHost(host, MakeHostImage(8, 8, 3));  // makes the block
        c.set(LockParams(&host.record()));
        const RunRecord run = RunHost(host, large);
        ASSERT_TRUE(run.Succeeded()) << c.id;
        RasterImage* ran = MakeHostPreview(run.output);
        ASSERT_FALSE(PackedTopDown(ran) == large.PackedPixels()) << c.id << " changes nothing";
        for (const int32_t mode : {1, 3}) {
            const std::string name =
                std::to_string(c.id) + " " + c.setting + ", mode " + std::to_string(mode);
            DialogContext context = ContextOf(host);
            plat::HWND dialog = OpenPreviewDialog(&context, preview, mode);
            // Off the middle of the picture, where a part run as a whole picture shows most.
            PreviewScroll(plat::GetDlgItem(dialog, kIdSourcePreview), 90, -60);
            PreviewCopyView(plat::GetDlgItem(dialog, kIdResultPreview),
                            plat::GetDlgItem(dialog, kIdSourcePreview));
            PixelRect shown{};
            PreviewGetSourceRect(dialog, kIdResultPreview, &shown);
            plat::RECT view{};
            PreviewGetViewRect(dialog, kIdResultPreview, &view);
            const int32_t w = shown.right - shown.left + 1, h = shown.top - shown.bottom + 1;
            const int32_t vw = view.right + 1, vh = view.bottom + 1;
            ASSERT_LT(w, large.width) << name;
            ASSERT_LT(h, large.height) << name;
            ASSERT_EQ(PreviewIsUnscaled(dialog, kIdResultPreview) != 0, mode == 1) << name;
            EXPECT_EQ(RenderPreviewByKind(dialog, kIdResultPreview, &context), 0) << name;
            const RasterImage* result = Shown(dialog);
            ASSERT_NE(result, nullptr) << name;
            // The shown part of the run, scaled to the view as the source preview is.
            RasterImage* part = NewImageLike(preview, vw, vh);
            PaintState* state = CreatePaintState();
            ASSERT_NE(TransferRect(state, part, 0, 0, vw, vh, ran, shown.left, shown.bottom, w, h,
                                   kTransferCopy),
                      0);
            DestroyPaintState(state);
            const std::vector<uint8_t> got = PackedTopDown(result);
            const std::vector<uint8_t> expected = PackedTopDown(part);
            ASSERT_EQ(got.size(), expected.size()) << name;
            size_t differing = 0;
            for (size_t i = 0; i < got.size(); ++i) differing += got[i] != expected[i] ? 1 : 0;
            EXPECT_EQ(differing, 0u)
                << name << ": shown " << shown.left << "," << shown.bottom << " " << w << "x" << h;
            DestroyRasterImage(part);
            plat::DestroyWindow(dialog);
        }
        DestroyRasterImage(ran);
    }
    DestroyRasterImage(preview);
}

// Every filter with a preview renderer, at its defaults, at actual size on a picture larger
// than the preview and scrolled off its middle: the preview is the shown part of the run over
// the whole picture. A filter whose result depends on where a pixel lies in the picture (a
// centre, tiles or a grid from the picture's corner, a histogram, a random sequence,
// a smear carried along whole rows) shows that part exactly. Filters of a bounded neighbourhood
// run over the shown part alone, so they are compared only inside a margin of their reach:
// pixels that near the part's edge see the part's edge instead of the picture beyond it.
TEST_F(PreviewKinds, EveryPreviewAtActualSizeIsThatPartOfTheRun) {
    struct Margin {
        int32_t first, last;  // filter ids
        int32_t margin;
        const char* why;
    };
    const Margin margins[] = {
        {200, 209, 2, "windows of at most 5 x 5 pixels"},
        {211, 215, 2, "windows of at most 5 x 5 pixels; diffusion moves up to 2 pixels"},
        {219, 225, 2, "windows of at most 5 x 5 pixels"},
        {249, 249, 2, "a 3 x 3 softening"},
        {255, 255, 1, "a line is rebuilt from its neighbouring lines"},
        {259, 259, 15, "a Gaussian of radius 5 reaches three radii"},
    };
    // Filters that leave the picture as it is at their defaults get a setting that changes it.
    struct Setting {
        int32_t id;
        void (*set)(FilterParams*);
    };
    const Setting settings[] = {
        {223,
         [](FilterParams* b) {
             auto* p = reinterpret_cast<SliderParams*>(b);
             p->amountA = 10;
             p->radius = 2;
         }},
        {224,
         [](FilterParams* b) {
             auto* p = reinterpret_cast<KernelParams*>(b);
             p->kernel[7] = 1;
             p->kernel[13] = -1;
             p->kernel[21] = 2;
         }},
        {226, [](FilterParams* b) { reinterpret_cast<SliderParams*>(b)->amountA = 160; }},
        {227,
         [](FilterParams* b) {
             auto* p = reinterpret_cast<SliderParams*>(b);
             p->amountA = 20;
             p->amountB = 30;
         }},
        {231, [](FilterParams* b) { reinterpret_cast<SliderParams*>(b)->amountA = 40; }},
        {253,
         [](FilterParams* b) {
             auto* p = reinterpret_cast<FrequencyParams*>(b);
             p->lowGain = 40;
             p->highGain = 0;
         }},
    };
    const auto marginOf = [&](int32_t id) {
        for (const Margin& m : margins) {
            if (id >= m.first && id <= m.last) return m.margin;
        }
        return 0;
    };
    const HostImage large = MakeHostImage(600, 400, 3, 23);
    RasterImage* preview = MakeHostPreview(large);
    int32_t compared = 0;
    for (const FilterEntryInfo& f : FilterCatalogue()) {
        // Filters without a dialog or a renderer show no after-preview; the kinds that need a
        // picture chosen by the user have no renderer.
        if (!HasEntryPoint(f.id) || f.templateId == 0 || !HasPreviewRenderer(f.commandKind)) {
            continue;
        }
        // The lighting dialog places its lights on the shown part itself before it renders
        // (its own tests compare that preview with the run); this frame does not.
        if (f.commandKind == kKindLighting) continue;
        const std::string name = std::to_string(f.id) + " " + f.name;
        ScriptedHost host(f.id);
        RunHost(host, MakeHostImage(8, 8, 3));  // makes the block
        bool set = false;
        for (const Setting& setting : settings) {
            if (setting.id != f.id) continue;
            setting.set(LockParams(&host.record()));
            set = true;
        }
        const RunRecord run = RunHost(host, large);
        ASSERT_TRUE(run.Succeeded()) << name;
        if (set) {
            ASSERT_FALSE(run.output.PackedPixels() == large.PackedPixels())
                << name << " changes nothing";
        }
        RasterImage* ran = MakeHostPreview(run.output);
        DialogContext context = ContextOf(host);
        plat::HWND dialog = OpenPreviewDialog(&context, preview, 1);
        PreviewScroll(plat::GetDlgItem(dialog, kIdSourcePreview), 90, -60);
        PreviewCopyView(plat::GetDlgItem(dialog, kIdResultPreview),
                        plat::GetDlgItem(dialog, kIdSourcePreview));
        PixelRect shown{};
        PreviewGetSourceRect(dialog, kIdResultPreview, &shown);
        const int32_t w = shown.right - shown.left + 1, h = shown.top - shown.bottom + 1;
        ASSERT_LT(w, large.width) << name;
        ASSERT_GT(shown.left, 0) << name;
        ASSERT_GT(shown.bottom, 0) << name;
        ASSERT_EQ(RenderPreviewByKind(dialog, kIdResultPreview, &context), 0) << name;
        const RasterImage* result = Shown(dialog);
        ASSERT_NE(result, nullptr) << name;
        const int32_t m = marginOf(f.id);
        ASSERT_FALSE(f.spansPicture && m > 0) << name << " runs over the whole picture";
        int32_t differing = 0, firstX = -1, firstY = -1;
        for (int32_t y = m; y < h - m; ++y) {
            for (int32_t x = m; x < w - m; ++x) {
                if (std::memcmp(PixelAddress(result, x, y),
                                PixelAddress(ran, shown.left + x, shown.bottom + y), 3) != 0) {
                    if (differing++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
                }
            }
        }
        EXPECT_EQ(differing, 0) << name << " inside a margin of " << m << ", first at " << firstX
                                << "," << firstY << " of the part at " << shown.left << ","
                                << shown.bottom;
        ++compared;
        plat::DestroyWindow(dialog);
        DestroyRasterImage(ran);
    }
    EXPECT_GE(compared, 60);
    DestroyRasterImage(preview);
}

TEST_F(PreviewKinds, ScaledViewRendersTheViewSizedCopy) {
    const HostImage large = MakeHostImage(400, 260, 3, 13);
    RasterImage* preview = MakeHostPreview(large);
    ScriptedHost host(226);
    RunHost(host, MakeHostImage(8, 8, 3));
    DialogContext context = ContextOf(host);
    plat::HWND dialog = OpenPreviewDialog(&context, preview, 2);
    ASSERT_EQ(PreviewIsUnscaled(dialog, kIdResultPreview), 0);
    plat::RECT view{};
    PreviewGetViewRect(dialog, kIdResultPreview, &view);
    const int32_t vw = view.right + 1, vh = view.bottom + 1;
    EXPECT_EQ(RenderPreviewByKind(dialog, kIdResultPreview, &context), 0);
    const RasterImage* result = Shown(dialog);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->width, vw);
    EXPECT_EQ(result->height, vh);
    // The run on the same view-sized copy of the whole picture.
    RasterImage* copy = NewImageLike(preview, vw, vh);
    PaintState* state = CreatePaintState();
    ASSERT_NE(TransferRect(state, copy, 0, 0, vw, vh, preview, 0, 0, preview->width,
                           preview->height, kTransferCopy),
              0);
    DestroyPaintState(state);
    ScriptedHost runner(226);
    const RunRecord run = RunHost(runner, HostFromRaster(copy, 3));
    EXPECT_TRUE(PackedTopDown(result) == run.output.PackedPixels());
    DestroyRasterImage(copy);
    plat::DestroyWindow(dialog);
    DestroyRasterImage(preview);
}

TEST_F(PreviewKinds, KindsWithoutRendererRenderNothing) {
    RasterImage* preview = MakeHostPreview(MakeHostImage(30, 20, 3));
    for (const int32_t id : {267, 234, 216}) {
        ScriptedHost host(id);
        RunHost(host, MakeHostImage(8, 8, 3));
        DialogContext context = ContextOf(host);
        ASSERT_NE(context.params, nullptr) << id;
        EXPECT_FALSE(HasPreviewRenderer(context.params->commandKind)) << id;
        plat::HWND dialog = OpenPreviewDialog(&context, preview, 1);
        EXPECT_EQ(RenderPreviewByKind(dialog, kIdResultPreview, &context), 0);
        EXPECT_EQ(Shown(dialog), nullptr) << id;
        plat::DestroyWindow(dialog);
    }
    DestroyRasterImage(preview);
}

TEST_F(PreviewKinds, NoPreviewImageFailsWithResult2AndReportsTheBracket) {
    static std::vector<std::pair<int32_t, int32_t>> progress;
    progress.clear();
    ScriptedHost host(200);
    RunHost(host, MakeHostImage(8, 8, 3));
    host.record().progressReport = [](int32_t done, int32_t total) {
        progress.emplace_back(done, total);
    };
    DialogContext context = ContextOf(host);
    plat::HWND dialog = OpenPreviewDialog(&context, nullptr, 1);
    const int64_t live = memtest::LiveBlocks();
    EXPECT_EQ(RenderPreviewByKind(dialog, kIdResultPreview, &context), 2);
    EXPECT_EQ(memtest::LiveBlocks(), live);
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress[0], std::make_pair(-1, 1));
    EXPECT_EQ(progress[1], std::make_pair(-3, 1));
    EXPECT_TRUE(plat::DriverRecordsOf(plat::RecordKind::MessageBox).empty());
    plat::DestroyWindow(dialog);
}

TEST_F(PreviewKinds, UserStopShowsNothingAndNoMessage) {
    RasterImage* preview = MakeHostPreview(MakeHostImage(60, 50, 3));
    for (const int32_t id : {200, 259, 239}) {
        ScriptedHost host(id);
        RunHost(host, MakeHostImage(8, 8, 3));
        host.record().abortCheck = []() -> int32_t { return 1; };
        DialogContext context = ContextOf(host);
        plat::HWND dialog = OpenPreviewDialog(&context, preview, 1);
        const int32_t result = RenderPreviewByKind(dialog, kIdResultPreview, &context);
        if (result != 0) {  // filters that never ask keep running to the end
            EXPECT_EQ(result, 1) << id;
            EXPECT_EQ(Shown(dialog), nullptr) << id;
        }
        EXPECT_TRUE(plat::DriverRecordsOf(plat::RecordKind::MessageBox).empty()) << id;
        plat::DestroyWindow(dialog);
    }
    DestroyRasterImage(preview);
}

TEST_F(PreviewKinds, AllocationFailuresFailCleanly) {
    RasterImage* preview = MakeHostPreview(MakeHostImage(40, 30, 3));
    for (const int32_t mode : {1, 2}) {
        ScriptedHost host(239);
        RunHost(host, MakeHostImage(8, 8, 3));
        DialogContext context = ContextOf(host);
        plat::HWND dialog = OpenPreviewDialog(&context, preview, mode);
        const int64_t before = memtest::AllocationCount();
        ASSERT_EQ(RenderPreviewByKind(dialog, kIdResultPreview, &context), 0);
        const int64_t allocations = memtest::AllocationCount() - before;
        for (int64_t n = 1; n <= allocations; ++n) {
            const int64_t live = memtest::LiveBlocks();
            memtest::FailAllocationAfter(n);
            const int32_t result = RenderPreviewByKind(dialog, kIdResultPreview, &context);
            memtest::FailAllocationAfter(0);
            EXPECT_NE(result, 0) << "allocation " << n;
            EXPECT_EQ(memtest::LiveBlocks(), live) << "allocation " << n;
        }
        plat::DestroyWindow(dialog);
    }
    DestroyRasterImage(preview);
}

TEST_F(PreviewKinds, DesaturatePreviewStoresItsValuesInTheBlock) {
    RasterImage* preview = MakeHostPreview(MakeHostImage(20, 20, 3));
    ScriptedHost host(233);
    RunHost(host, MakeHostImage(8, 8, 3));
    auto* block = host.Block<SliderParams>();
    block->amountA = 5;
    block->amountB = 6;
    block->amountC = 7;
    DialogContext context = ContextOf(host);
    plat::HWND dialog = OpenPreviewDialog(&context, preview, 1);
    EXPECT_EQ(RenderPreviewByKind(dialog, kIdResultPreview, &context), 0);
    EXPECT_EQ(block->amountA, 0);
    EXPECT_EQ(block->amountB, -100);
    EXPECT_EQ(block->amountC, 0);
    plat::DestroyWindow(dialog);
    DestroyRasterImage(preview);
}

}  // namespace
}  // namespace tessera::testing
