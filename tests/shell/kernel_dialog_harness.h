// Opens a filter's own dialog (a procedure given by the test) through the parameters selector
// of the real entry point, in the headless window system, with or without the host
// extension's preview image, and lets a test look into the running dialog at points of its
// script. The counterpart of the slider dialogs' harness for dialogs of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/driver.h"
#include "platform/ui/ui_types.h"
#include "shell/params/blocks.h"
#include "support/scripted_host.h"

namespace tessera {
struct RasterImage;
}

namespace tessera::testing {

inline constexpr int kOwnProbeCommand = 9998;

struct OwnDialogOptions {
    bool withPreview = true;
    int32_t width = 40;
    int32_t height = 30;
    int32_t channels = 3;
    uint32_t seed = 7;
};

class OwnDialogHarness {
  public:
    OwnDialogHarness(int32_t filterId, plat::DLGPROC procedure,
                     const OwnDialogOptions& options = {});
    ~OwnDialogHarness();
    OwnDialogHarness(const OwnDialogHarness&) = delete;
    OwnDialogHarness& operator=(const OwnDialogHarness&) = delete;

    // Runs the parameters selector with these events; returns its result.
    int16_t Open(const std::vector<plat::DriverEvent>& events);
    // Called at every probe event with the running dialog.
    void OnProbe(std::function<void(plat::HWND)> probe) { probe_ = std::move(probe); }

    // The block the host keeps, or null before the first opening.
    template <typename T>
    T* Block() const {
        return host_.Block<T>();
    }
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

    // What the driver recorded during the last opening.
    std::vector<plat::DriverRecord> MessageBoxes() const;

  private:
    static plat::INT_PTR ObservingProc(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                       plat::LPARAM lParam);
    void PrepareRecord();

    int32_t filterId_;
    plat::DLGPROC procedure_;
    OwnDialogOptions options_;
    HostImage image_;
    ScriptedHost host_;
    std::function<void(plat::HWND)> probe_;
    std::vector<uint8_t> lastResult_;
    int32_t resultsShown_ = 0;
    // The host's preview of the image, owned by this harness. A harness made while another
    // is open stands in for it until it closes, then hands the host back.
    RasterImage* preview_ = nullptr;
    RasterImage* previousPreview_ = nullptr;
    OwnDialogHarness* previous_ = nullptr;
};

}  // namespace tessera::testing
