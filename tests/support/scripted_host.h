// A scripted host for tests: it drives any filter through the real entry points on images of
// every host mode, delivers source and result areas inside larger buffers (stride wider than
// the row, guard bytes around), records progress and abort calls, can report abort at call N
// and can run without progress or abort procedures.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/guarded_image.h"
#include "support/test_state_folder.h"
#include "tessera/host_api.h"
#include "tessera/image_api.h"

inline bool operator==(const HostRect& a, const HostRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
inline std::ostream& operator<<(std::ostream& os, const HostRect& r) {
    return os << "(" << r.top << ", " << r.left << ", " << r.bottom << ", " << r.right << ")";
}

namespace tessera::testing {

// An image as a host holds it: rows top to bottom, channels interleaved, inside a guarded
// buffer with padding after every row and at least 64 guard bytes before and after.
struct HostImage : GuardedImage {
    HostImage() = default;
    HostImage(int32_t w, int32_t h, int32_t n, int32_t rowPadding);
    // The pixel bytes without padding, row after row.
    std::vector<uint8_t> PackedPixels() const;
};

// A deterministic test picture: smooth gradients with a seeded texture.
HostImage MakeHostImage(int32_t width, int32_t height, int32_t channels, uint32_t seed = 1,
                        int32_t rowPadding = 12);
// A flat image of one value per channel.
HostImage MakeFlatImage(int32_t width, int32_t height, int32_t channels, uint8_t value,
                        int32_t rowPadding = 12);

struct RunOptions {
    int16_t hostMode = kHostModeRgb;  // 1 grey, 3 RGB, 4 four channels
    bool wholeImage = true;
    HostRect target{0, 0, 0, 0};  // used when wholeImage is false
    bool withProgress = true;
    bool withAbort = true;
    int32_t abortAtCall = 0;  // the Nth abort test (1-based) reports abort; 0 never
    int32_t abortValue = 1;   // what the abort procedure answers when it aborts
    bool runParameters = true;
    uint8_t foreground[4] = {0, 0, 0, 0};
    uint8_t background[4] = {255, 255, 255, 255};
    uint8_t copyInputFlag = 0;
    // Offer the host extension: a preview image of the document and display settings.
    bool withExtension = true;
    int32_t maxContinueCalls = 1 << 20;
    // Called between the parameters step and the prepare step with the block the dialog
    // left, as a host that changes values after the dialog (the host program's --set).
    std::function<void(TesseraHandleBlock*)> afterParameters;
};

struct RunRecord {
    int16_t parametersResult = 0;
    int16_t prepareResult = 0;
    int16_t startResult = 0;
    std::vector<int16_t> continueResults;
    int16_t finishResult = 0;
    std::vector<std::pair<int32_t, int32_t>> progress;
    int32_t abortCalls = 0;
    int32_t extensionCalls = 0;
    std::vector<HostRect> sourceRects;  // as requested before each continue call
    std::vector<HostRect> resultRects;
    bool requestOutsideImage = false;
    bool guardsIntact = true;
    bool endedWithEmptyRects = false;
    HostImage output;

    // The last non-zero continue result, else 0.
    int16_t ContinueFailure() const;
    bool Succeeded() const;
};

class ScriptedHost {
  public:
    explicit ScriptedHost(int32_t filterId);
    ~ScriptedHost();
    ScriptedHost(const ScriptedHost&) = delete;
    ScriptedHost& operator=(const ScriptedHost&) = delete;

    // Runs parameters (optional), prepare, start, continue until the rectangles are empty or
    // a step fails, then finish.
    RunRecord Run(const HostImage& input, const RunOptions& options = {});

    // One selector through the entry point with the host's current record.
    int16_t Call(int16_t selector);

    HostFilterRecord& record() { return record_; }
    intptr_t& instanceWord() { return instanceWord_; }
    int32_t filterId() const { return filterId_; }
    // The block the host keeps between runs, or null.
    TesseraHandleBlock* handle() const { return record_.paramHandle; }
    template <typename T>
    T* Block() const {
        return handle() == nullptr ? nullptr : static_cast<T*>(handle()->data);
    }
    // Offers the host extension with a preview of the image for the following calls (Run does
    // this itself unless told not to); Withdraw takes it back.
    bool OfferExtension(const HostImage& input, int16_t hostMode);
    void WithdrawExtension();

    // Replaces the kept block by a copy of the given bytes, as a host restoring a saved block.
    void KeepBlock(const void* bytes, uint32_t size);

  private:
    void PrepareRecord(const HostImage& input, HostImage& output, const RunOptions& options);
    bool Deliver(HostImage& input, HostImage& output, RunRecord& run);

    int32_t filterId_;
    FilterEntryProc entry_;
    HostFilterRecord record_{};
    intptr_t instanceWord_ = 0;
    std::vector<TesseraHandleBlock*> ownedHandles_;
    ::TesseraImage* preview_ = nullptr;
    ::TesseraDisplay* display_ = nullptr;

  public:
    // What the extension hands to the library, while a run offers it.
    ::TesseraImage* previewImage() const { return preview_; }
    ::TesseraDisplay* display() const { return display_; }
};

// Every filter id that has an entry point, in catalogue order.
std::vector<int32_t> AllFilterIds();

// Filters whose dialog ends as cancelled unless the user chooses something (a picture, a
// variation): a scripted run without events skips their parameters step.
bool DialogNeedsAChoice(int32_t filterId);

}  // namespace tessera::testing
