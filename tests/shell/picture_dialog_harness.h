// Opens a picture or variation filter's dialog through the parameters selector of the real
// entry point, in the headless window system, with the host extension's preview image,
// and lets a test look into the running dialog at points of its script. Each harness has a
// program directory of its own, so remembered pictures never leak between tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/driver.h"
#include "platform/ui/ui_types.h"
#include "shell/params/blocks.h"
#include "tests/shell/picture_fixtures.h"
#include "tests/support/scripted_host.h"

namespace tessera {
struct RasterImage;
}

namespace tessera::testing {

// A command id no dialog uses: a "command" event with it runs the probe on the dialog.
inline constexpr int kPictureProbeCommand = 9998;

struct PictureDialogOptions {
    bool withPreview = true;
    int32_t width = 24;
    int32_t height = 18;
    int32_t channels = 3;
    uint32_t seed = 11;
    // The per-user state folder; empty: the harness's own folder. Tests that carry saved
    // state from one harness to the next name one folder for both.
    std::string stateFolder;
};

class PictureDialogHarness {
  public:
    // registerDialog enters the filter's dialog (with its template) into an empty slot.
    PictureDialogHarness(int32_t filterId, plat::DLGPROC procedure, void (*registerDialog)(),
                         const PictureDialogOptions& options = {});
    ~PictureDialogHarness();
    PictureDialogHarness(const PictureDialogHarness&) = delete;
    PictureDialogHarness& operator=(const PictureDialogHarness&) = delete;

    int16_t Open(const std::vector<plat::DriverEvent>& events);
    void OnProbe(std::function<void(plat::HWND)> probe) { probe_ = std::move(probe); }

    PictureParams* Block() const { return host_.Block<PictureParams>(); }
    template <class T>
    T* BlockAs() const {
        return host_.Block<T>();
    }
    void KeepBlock(const void* bytes, uint32_t size) { host_.KeepBlock(bytes, size); }

    // The result preview as it was after the last refresh: rows top to bottom, packed.
    const std::vector<uint8_t>& LastResultPreview() const { return lastResult_; }
    int32_t ResultPreviewsShown() const { return resultsShown_; }
    RunRecord RunWithoutDialog();

    const HostImage& image() const { return image_; }
    const DataFolder& folder() const { return folder_; }
    ScriptedHost& host() { return host_; }

  private:
    static plat::INT_PTR ObservingProc(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                       plat::LPARAM lParam);
    void PrepareRecord();

    DataFolder folder_;
    ScopedDataDir dataDir_;
    int32_t filterId_;
    plat::DLGPROC procedure_;
    PictureDialogOptions options_;
    HostImage image_;
    ScriptedHost host_;
    std::function<void(plat::HWND)> probe_;
    std::vector<uint8_t> lastResult_;
    int32_t resultsShown_ = 0;
    // The host's preview of the image, owned by this harness. A harness made while another
    // is open stands in for it until it closes, then hands the host back.
    RasterImage* preview_ = nullptr;
    RasterImage* previousPreview_ = nullptr;
    PictureDialogHarness* previous_ = nullptr;
};

// Writes a 24-bit bitmap file of w x h pixels; pixel (x, y) from the top has the bytes
// (blue, green, red) given by colour(x, y).
bool WriteTestBitmap(const std::string& path, int32_t w, int32_t h,
                     const std::function<uint32_t(int32_t, int32_t)>& colour);

// The number field's value.
int32_t NumberValue(plat::HWND dialog, int id);

}  // namespace tessera::testing
