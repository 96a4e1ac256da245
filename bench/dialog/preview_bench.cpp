// One after-preview refresh of a 3 x 3 filter on a 600 x 400 preview, against the engine
// alone on the same pixels: the frame (preview copy, run routines, result copy) must add
// less than a fifth.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "effects/effects_api.h"
#include "imaging/raster_image.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/params/params_access.h"
#include "shell/preview/render_preview.h"
#include "shell/run/slider_values.h"
#include "support/scripted_host.h"
#include "ui/dialog_context.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"
#include "ui/preview_control.h"
#include "ui/startup.h"

namespace tessera {
namespace {

// Times a preview refresh through the dialog layer and, separately, the bare filter on the same
// pixels with the same slider values. Both benchmarks build the same fixture, which sets up the
// scripted host, the picture and a dialog with two preview controls. One then renders through the
// dialog and its context, while the other drives the engine itself, row by row. Both do 600 x 400
// pixels a round, so their times can be set against each other directly.
constexpr int32_t kWidth = 600;
constexpr int32_t kHeight = 400;
constexpr int32_t kFilter = 207;  // binomial 3 x 3 blur

// CreateDialogParam passes the context as lParam of WM_INITDIALOG, and this is the one moment to
// attach it to the dialog. Returning FALSE leaves the messages to the default handling.
plat::INT_PTR KeepContext(plat::HWND dialog, plat::UINT message, plat::WPARAM,
                          plat::LPARAM lParam) {
    if (message == plat::WM_INITDIALOG)
        SetDialogContext(dialog, reinterpret_cast<DialogContext*>(lParam));
    return plat::FALSE;
}

// The context points into host, so host has to outlive the dialog. It does, because the
// destructor's body runs before the members are destroyed.
struct PreviewSetup {
    testing::ScriptedHost host{kFilter};
    RasterImage* image = nullptr;
    DialogContext context{};
    plat::HWND dialog = nullptr;

    PreviewSetup() {
        // Window system state is shared by the whole process and both benchmarks build a setup, so
        // each one starts and ends with a reset.
        plat::ResetWindowSystem();
        EnsureLibraryClasses(LibraryModule());
        testing::RunOptions options;
        options.runParameters = false;
        // This must come before LockParams, which reads the host record that the run fills. The
        // small 8 x 8 picture only serves that run; the measured picture is made next.
        host.Run(testing::MakeHostImage(8, 8, 3), options);  // the block
        image = CreateRasterImage(kModeRgb, kWidth, kHeight, 72, 72);
        for (int32_t i = 0; i < image->imageBytes; ++i) {
            // The shift breaks up the 256-byte period of i * 7: byte 512 would be 0 again like
            // byte 0, but becomes 0 ^ 1 = 1.
            image->pixels[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
        }
        context.hostRecord = &host.record();
        context.params = LockParams(&host.record());
        // The template has to be registered before a dialog can be created from its id.
        plat::RegisterDialogTemplate(FrameOnlyTemplate(9300));
        dialog = plat::CreateDialogParam(LibraryModule(), 9300, nullptr, &KeepContext,
                                         reinterpret_cast<plat::LPARAM>(&context));
        // Previews big enough to show the whole picture at actual size.
        for (const int id : {kIdSourcePreview, kIdResultPreview}) {
            // With these two flags the position 0, 0 and the null window order are ignored, so
            // only the size changes, to 602 x 402.
            plat::SetWindowPos(plat::GetDlgItem(dialog, id), nullptr, 0, 0, kWidth + 2, kHeight + 2,
                               plat::SWP_NOMOVE | plat::SWP_NOZORDER);
            PreviewSetSource(dialog, id, image, nullptr);
        }
    }
    ~PreviewSetup() {
        // The dialog goes first because its previews were handed the image, which is freed next.
        plat::DestroyWindow(dialog);
        DestroyRasterImage(image);
        UnregisterAllDialogs();
        plat::ResetWindowSystem();
    }
};

void BM_PreviewRefresh3x3(benchmark::State& state) {
    PreviewSetup setup;
    // At another scale a refresh would cover a different number of pixels, and neither the rate
    // below nor the comparison would hold. The return is needed because the loop must not start
    // after an error.
    if (PreviewIsUnscaled(setup.dialog, kIdResultPreview) == 0) {
        state.SkipWithError("preview not at actual size");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            RenderPreviewByKind(setup.dialog, kIdResultPreview, &setup.context));
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_PreviewRefresh3x3)->Unit(benchmark::kMillisecond);

// The same engine on the same pixels, row by row with the edge flags a run uses, into a
// buffer made once.
void BM_EngineAlone3x3(benchmark::State& state) {
    PreviewSetup setup;
    SliderValues v{};
    ReadSliderValues(setup.context.params, &v);
    const uint8_t fg[4] = {0, 0, 0, 0}, bg[4] = {255, 255, 255, 255};
    const ptrdiff_t stride = setup.image->rowBytes;
    std::vector<uint8_t> out(static_cast<size_t>(setup.image->imageBytes));
    // The top row of the picture is the last one in memory, here row 399 of the buffer. Both
    // pointers start there and the negative strides walk back towards the start.
    const uint8_t* inTop = setup.image->pixels + (kHeight - 1) * stride;
    uint8_t* outTop = out.data() + (kHeight - 1) * stride;
    for (auto _ : state) {
        // The effect type is the filter number less 199, so 207 gives 8. Creating and destroying
        // the instance inside the loop makes its set-up part of the measured time.
        EffectInstance* effect = CreateEffectInstance(
            kFilter - 199, fg, bg, 3, kWidth, kHeight, v.radius, v.mode, v.amountA, v.amountB,
            v.amountC, static_cast<double>(v.option + v.flagA), static_cast<int16_t>(v.direction),
            nullptr);
        for (int32_t r = 0; r < kHeight; ++r) {
            // The first row gets 3 + 4 = 7, the last 3 + 8 = 11 and the rows between get 3.
            const uint8_t flags =
                static_cast<uint8_t>(3 | (r == 0 ? 4 : 0) | (r == kHeight - 1 ? 8 : 0));
            // The source pointer names the row above the one being made: for r = 5 it is row 4.
            // Row 0 has none above, so it starts at itself, and flag 4 marks that case.
            const uint8_t* src = inTop - (r == 0 ? 0 : r - 1) * stride;
            RunEffectInstance(src, outTop - r * stride, -stride, -stride, 0, 0, kWidth, 1, flags,
                              effect, nullptr, nullptr);
        }
        DestroyEffectInstance(effect);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_EngineAlone3x3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessera

BENCHMARK_MAIN();
