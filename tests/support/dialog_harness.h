// Opens a filter's dialog through the parameters selector of the real entry point, in the
// headless window system, with or without the host extension's preview image, and lets a
// test look into the running dialog at points of its script. One harness serves every kind
// of dialog: a slider filter's dialog (the procedure the slider table names), a dialog of its
// own (the procedure given), and a picture dialog (the same, with a program directory of the
// harness's own so that remembered pictures never leak between tests).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/driver.h"
#include "platform/ui/ui_types.h"
#include "shell/dialogs/slider_dialog.h"
#include "shell/params/blocks.h"
#include "support/scripted_host.h"
#include "support/temporary_folder.h"

namespace tessera {
struct RasterImage;
}

namespace tessera::testing {

// A command id no dialog uses: a "command" event with it runs the harness's probe on the
// dialog instead of reaching the dialog procedure.
inline constexpr int kProbeCommand = 9999;

struct DialogOptions {
    bool withPreview = true;
    int32_t width = 40;
    int32_t height = 30;
    int32_t channels = 3;
    uint32_t seed = 7;
    // A program directory of the harness's own (folder()), which is the per-user state
    // folder too unless stateFolder names another: tests that carry saved state from one
    // harness to the next name one folder for both.
    bool ownDataFolder = false;
    std::string stateFolder;
};

// What the picture dialogs' tests start from: a 24 x 18 image and a program directory of
// the harness's own.
DialogOptions PictureDialogOptions();

class DialogHarness {
  public:
    // The slider dialog of a filter id. Every slider dialog is entered, those that close
    // without a preview image included.
    explicit DialogHarness(int32_t filterId, const DialogOptions& options = {});
    // A dialog of its own: the procedure stands in the filter's registry entry.
    DialogHarness(int32_t filterId, plat::DLGPROC procedure, const DialogOptions& options = {});
    ~DialogHarness();
    DialogHarness(const DialogHarness&) = delete;
    DialogHarness& operator=(const DialogHarness&) = delete;

    // Runs the parameters selector with these events; returns its result.
    int16_t Open(const std::vector<plat::DriverEvent>& events);
    // Called at every probe event with the running dialog.
    void OnProbe(std::function<void(plat::HWND)> probe) { probe_ = std::move(probe); }

    // The block the host keeps, or null before the first opening.
    template <typename T>
    T* Block() const {
        return host_.Block<T>();
    }
    // A copy of the kept block (zeros before the first opening).
    template <typename T>
    T BlockCopy() const {
        T copy{};
        if (const T* block = Block<T>()) copy = *block;
        return copy;
    }
    template <typename T>
    void KeepBlock(const T& block) {
        host_.KeepBlock(&block, sizeof block);
    }

    // The result preview as it was after the last refresh: rows top to bottom, packed.
    const std::vector<uint8_t>& LastResultPreview() const { return lastResult_; }
    int32_t ResultPreviewsShown() const { return resultsShown_; }
    // The filter run on the same image with the kept block (no dialog).
    RunRecord RunWithoutDialog();

    const HostImage& image() const { return image_; }
    int32_t filterId() const { return filterId_; }
    ScriptedHost& host() { return host_; }
    // The harness's own program directory (options.ownDataFolder).
    const DataFolder& folder() const { return *folder_; }

    // What the driver recorded during the last opening.
    std::vector<plat::DriverRecord> MessageBoxes() const;

  private:
    static plat::INT_PTR ObservingProc(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                       plat::LPARAM lParam);

    std::unique_ptr<DataFolder> folder_;
    std::unique_ptr<ScopedDataDir> dataDir_;
    int32_t filterId_;
    plat::DLGPROC procedure_;
    DialogOptions options_;
    HostImage image_;
    ScriptedHost host_;
    std::function<void(plat::HWND)> probe_;
    std::vector<uint8_t> lastResult_;
    int32_t resultsShown_ = 0;
    // The host's preview of the image, owned by this harness.
    RasterImage* preview_ = nullptr;
};

// Enters every slider dialog, those that close without a preview image included; and puts
// the registry back as the dialog runner enters it. Entries are replaced, never dropped with
// their templates, since the window system may still hold templates the runner made.
void EnterAllSliderDialogs();
void RestoreRunnerDialogs();

// The range a slider shows when its dialog opens on a block in its default units: the bound
// field's range, except where a dialog shows a narrower one (the image offset's sliders
// start in percent, -100..100, while the field holds pixel offsets too).
struct ShownRange {
    int32_t minimum;
    int32_t maximum;
};
ShownRange SliderRangeShown(int32_t filterId, const SliderDialogControl& control);

// What a dialog's controls show, read through the dialog services.
int32_t SliderValue(plat::HWND dialog, int id);
int32_t NumberValue(plat::HWND dialog, int id);
bool IsChecked(plat::HWND dialog, int id);
bool IsEnabled(plat::HWND dialog, int id);

}  // namespace tessera::testing
