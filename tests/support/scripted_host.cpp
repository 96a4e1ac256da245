/*
 * Plays the host's side of a filter's entry point and records what the filter did. Run fills the
 * host record, calls the parameters, prepare and start selectors, then answers each pair of
 * requested rectangles with pixel pointers and a continue call until both rectangles come back
 * empty, and ends with finish. The record and the instance word carry the filter's state from one
 * call to the next, and the parameter block outlives a run so that the next one can start from it.
 * The callbacks reach the current run through one global.
 */
#include "support/scripted_host.h"

#include <algorithm>
#include <cstring>

#include "tessera/image_api.h"

namespace tessera::testing {
namespace {

// The procedures a host hands to the library take no context, so the running host is kept
// here; tests run one filter at a time.
struct ActiveRun {
    RunRecord* run = nullptr;
    const RunOptions* options = nullptr;
    ScriptedHost* host = nullptr;
};
// During Run all three pointers are set. OfferExtension called outside a run sets only the host,
// so a callback must test run before it touches run or options.
ActiveRun g_active;

int32_t AbortProc() {
    if (g_active.run == nullptr) return 0;
    ++g_active.run->abortCalls;
    // The answer stays once given: with abortAtCall 3, calls 1 and 2 return 0 and every call from
    // the third on returns abortValue. Zero or less never aborts, but the calls are still counted.
    if (g_active.options->abortAtCall > 0 &&
        g_active.run->abortCalls >= g_active.options->abortAtCall) {
        return g_active.options->abortValue;
    }
    return 0;
}

void ProgressProc(int32_t done, int32_t total) {
    if (g_active.run != nullptr) g_active.run->progress.emplace_back(done, total);
}

// Returns 0 only for a filled block; 1 means refused. The block borrows the host's preview and
// display objects, so it must not be used after WithdrawExtension.
int32_t ExtensionProc(int32_t selector, void* block) {
    if (g_active.host == nullptr || block == nullptr) return 1;
    if (g_active.run != nullptr) ++g_active.run->extensionCalls;
    auto* b = static_cast<HostCallbackBlock*>(block);
    if (selector == kExtensionFillBlock) {
        b->previewImage = g_active.host->previewImage();
        b->view = TesseraDisplayView(g_active.host->display());
        b->colorContext = TesseraDisplayColorContext(g_active.host->display());
        b->menu = nullptr;
        b->menuCount = 0;
        b->firstMenuId = 0;
        return 0;
    }
    return 1;  // no host commands
}

// An inverted rectangle counts as empty too, as does one with only one side of zero length.
bool RectIsEmpty(const HostRect& r) {
    return r.bottom - r.top < 1 || r.right - r.left < 1;
}

// The state wraps modulo 2^32, and the result is 15 bits, 0 to 32767. The fixed arithmetic makes a
// seed give the same image on every platform.
uint32_t Lcg(uint32_t& state) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7FFF;
}

// Guard rows enough to hold 64 bytes before the first row and after the last.
GuardFrame HostGuards(int32_t width, int32_t channels, int32_t rowPadding) {
    // Must match the stride GuardedImage computes without left guard pixels. The lower bound of 1
    // avoids dividing by zero for an empty image. Ten RGB pixels with 7 bytes of padding give a
    // stride of 37, so (64 + 36) / 37 = 2 guard rows, 74 bytes.
    const int32_t stride = std::max(1, width * channels + rowPadding);
    return GuardFrame{rowPadding, (64 + stride - 1) / stride};
}

}  // namespace

HostImage::HostImage(int32_t w, int32_t h, int32_t n, int32_t rowPadding)
    : GuardedImage(w, h, n, HostGuards(w, n, rowPadding)) {}

std::vector<uint8_t> HostImage::PackedPixels() const {
    std::vector<uint8_t> out;
    const size_t rowBytes = static_cast<size_t>(width) * channels;
    out.reserve(rowBytes * height);
    for (int32_t y = 0; y < height; ++y) out.insert(out.end(), Row(y), Row(y) + rowBytes);
    return out;
}

HostImage MakeHostImage(int32_t width, int32_t height, int32_t channels, uint32_t seed,
                        int32_t rowPadding) {
    HostImage image = HostImage(width, height, channels, rowPadding);
    uint32_t state = seed;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = image.Pixel(x, y);
            for (int32_t c = 0; c < channels; ++c) {
                // The ramp rises to the right and downwards with weights that differ by channel: 1
                // and 3 for channel 0, 2 and 2 for channel 1, 3 and 1 for channel 2. Each pair
                // sums to 4, so the far corner reaches 255; a fourth channel weighs 4 and 3 and
                // relies on the clamp below. The max calls keep one-pixel sides from dividing by
                // zero.
                const int32_t ramp = (x * 255 / std::max(width - 1, 1) * (c + 1) +
                                      y * 255 / std::max(height - 1, 1) * (3 - c % 3)) /
                                     4;
                // Adds -24 to 23. One number is drawn per channel, so changing the loop order
                // changes the image a seed gives.
                const int32_t texture = static_cast<int32_t>(Lcg(state) % 48) - 24;
                p[c] = static_cast<uint8_t>(std::clamp(ramp + texture, 0, 255));
            }
        }
    }
    return image;
}

HostImage MakeFlatImage(int32_t width, int32_t height, int32_t channels, uint8_t value,
                        int32_t rowPadding) {
    HostImage image = HostImage(width, height, channels, rowPadding);
    for (int32_t y = 0; y < height; ++y)
        std::memset(image.Row(y), value, static_cast<size_t>(width) * channels);
    return image;
}

int16_t RunRecord::ContinueFailure() const {
    // Scans from the back: for 0, 0, 5 it returns 5. Run stops at the first nonzero result, so its
    // records hold at most one.
    for (auto it = continueResults.rbegin(); it != continueResults.rend(); ++it) {
        if (*it != 0) return *it;
    }
    return 0;
}

// A run cut off by the call limit fails here even when every result is 0, because it never saw
// both rectangles empty.
bool RunRecord::Succeeded() const {
    return parametersResult == 0 && prepareResult == 0 && startResult == 0 &&
           ContinueFailure() == 0 && finishResult == 0 && !requestOutsideImage && guardsIntact &&
           endedWithEmptyRects;
}

ScriptedHost::ScriptedHost(int32_t filterId)
    : filterId_(filterId), entry_(TesseraFilterEntry(filterId)) {}

bool ScriptedHost::OfferExtension(const HostImage& input, int16_t hostMode) {
    // The preview's layout follows hostMode, while the copied row length follows input.channels,
    // so the caller must pass a mode that fits the channel count.
    const int32_t mode = hostMode == kHostModeGrey          ? kTesseraImageGrey
                         : hostMode == kHostModeFourChannel ? kTesseraImageQuad
                                                            : kTesseraImageRgb;
    preview_ = TesseraCreateImage(mode, input.width, input.height);
    TesseraDisplayInfo info{};
    info.gamma100 = 100;
    info.background = 0x00C0C0C0;
    display_ = TesseraCreateDisplay(&info);
    if (preview_ == nullptr || display_ == nullptr) {
        // Releases whichever of the two objects was made and leaves the record without an
        // extension.
        WithdrawExtension();
        return false;
    }
    // The preview image's rows are stored bottom-up.
    const size_t rowBytes = static_cast<size_t>(input.width) * input.channels;
    uint8_t* pixels = TesseraImagePixels(preview_);
    const int32_t stride = TesseraImageRowBytes(preview_);
    for (int32_t y = 0; y < input.height; ++y) {
        std::memcpy(pixels + static_cast<ptrdiff_t>(input.height - 1 - y) * stride, input.Row(y),
                    rowBytes);
    }
    record_.extensionSignature = TESSERA_EXTENSION_SIGNATURE;
    record_.extensionProc = ExtensionProc;
    g_active.host = this;
    return true;
}

void ScriptedHost::WithdrawExtension() {
    // During a run the global keeps its host, because Run clears the whole of it afterwards.
    if (g_active.host == this && g_active.run == nullptr) g_active.host = nullptr;
    record_.extensionSignature = 0;
    record_.extensionProc = nullptr;
    TesseraDestroyImage(preview_);
    TesseraDestroyDisplay(display_);
    // Cleared so that a second call, such as the destructor's after Run, does not destroy the same
    // objects twice.
    preview_ = nullptr;
    display_ = nullptr;
}

ScriptedHost::~ScriptedHost() {
    // A nonzero instance word means the filter still holds state, for example after a parameters
    // call that failed and ended the run early. Finish must come before the extension and the
    // handles go.
    if (instanceWord_ != 0 && entry_ != nullptr) Call(kSelectorFinish);
    WithdrawExtension();
    // Every block the library made for this host belongs to the host now.
    if (record_.paramHandle != nullptr) ownedHandles_.push_back(record_.paramHandle);
    // A handle can be listed twice: if the record went from A to B and back to A, the list is A,
    // B, A. Duplicates are dropped so that each is disposed of once.
    std::sort(ownedHandles_.begin(), ownedHandles_.end());
    ownedHandles_.erase(std::unique(ownedHandles_.begin(), ownedHandles_.end()),
                        ownedHandles_.end());
    for (TesseraHandleBlock* h : ownedHandles_) TesseraDisposeHandle(h);
}

int16_t ScriptedHost::Call(int16_t selector) {
    // A nonzero start value, so that an entry point that never writes its result is not taken for
    // a success.
    int16_t result = 0x7777;
    if (entry_ == nullptr) return -1;
    TesseraHandleBlock* before = record_.paramHandle;
    entry_(selector, &record_, &instanceWord_, &result);
    // When the filter swaps the parameter block, the old handle is kept for the destructor, since
    // nothing else refers to it from here.
    if (before != nullptr && before != record_.paramHandle) ownedHandles_.push_back(before);
    return result;
}

void ScriptedHost::KeepBlock(const void* bytes, uint32_t size) {
    if (record_.paramHandle != nullptr) ownedHandles_.push_back(record_.paramHandle);
    record_.paramHandle = TesseraNewHandle(static_cast<int32_t>(size));
    std::memcpy(record_.paramHandle->data, bytes, size);
}

void ScriptedHost::PrepareRecord(const HostImage& input, HostImage& output,
                                 const RunOptions& options) {
    // The parameter block is the one field carried over the reset. The reset also drops the
    // extension fields, so OfferExtension has to come after this call.
    TesseraHandleBlock* kept = record_.paramHandle;
    record_ = HostFilterRecord{};
    record_.paramHandle = kept;
    record_.abortCheck = options.withAbort ? AbortProc : nullptr;
    record_.progressReport = options.withProgress ? ProgressProc : nullptr;
    record_.imageWidth = static_cast<int16_t>(input.width);
    record_.channelCount = static_cast<int16_t>(input.channels);
    record_.hostImageMode = options.hostMode;
    record_.targetRect = options.wholeImage ? HostRect{0, 0, static_cast<int16_t>(input.height),
                                                       static_cast<int16_t>(input.width)}
                                            : options.target;
    std::copy_n(options.foreground, 4, record_.foregroundColor);
    std::copy_n(options.background, 4, record_.backgroundColor);
    record_.copyInputFlag = options.copyInputFlag;
    record_.horizontalResolution = 72 << 16;
    // The output starts as a copy of the input, guards included, so pixels the filter leaves alone
    // show the input.
    output = input;
}

// Answers the rectangles the filter left in the record. Right and bottom are exclusive, so {0, 0,
// 30, 40} just fits a 40 x 30 image. An empty rectangle is accepted wherever it lies and gets a
// null pointer.
bool ScriptedHost::Deliver(HostImage& input, HostImage& output, RunRecord& run) {
    const auto inside = [&](const HostRect& r) {
        return RectIsEmpty(r) ||
               (r.top >= 0 && r.left >= 0 && r.bottom <= input.height && r.right <= input.width);
    };
    const HostRect& s = record_.sourceRect;
    const HostRect& d = record_.resultRect;
    if (!inside(s) || !inside(d)) {
        run.requestOutsideImage = true;
        return false;
    }
    record_.sourcePixels = RectIsEmpty(s) ? nullptr : input.Pixel(s.left, s.top);
    record_.sourceStride = static_cast<int32_t>(input.stride);
    record_.resultPixels = RectIsEmpty(d) ? nullptr : output.Pixel(d.left, d.top);
    record_.resultStride = static_cast<int32_t>(output.stride);
    return true;
}

RunRecord ScriptedHost::Run(const HostImage& input, const RunOptions& options) {
    RunRecord run;
    // The filter gets a writable pointer to its source, so it works on a copy, whose guards are
    // checked at the end.
    HostImage source = input;
    if (entry_ == nullptr) {
        run.parametersResult = -1;
        return run;
    }
    g_active = {&run, &options, this};
    PrepareRecord(input, run.output, options);
    // Memory for the extension is the host's: made before any failure is injected matters
    // not, since the test hooks count every allocation; a host without memory offers none.
    if (options.withExtension) OfferExtension(input, options.hostMode);

    if (options.runParameters) {
        run.parametersResult = Call(kSelectorParameters);
        if (run.parametersResult != 0) {
            WithdrawExtension();
            // The global points at this function's locals and must be cleared before every return
            // that follows its setting.
            g_active = {};
            return run;
        }
    }
    // Runs even when the parameters selector was skipped, and can change the block before prepare
    // reads it.
    if (options.afterParameters) options.afterParameters(record_.paramHandle);
    run.prepareResult = Call(kSelectorPrepare);
    run.startResult = Call(kSelectorStart);
    if (run.startResult == 0) {
        // The empty rectangles are noticed at the top of the next pass, so a filter that needs 4
        // continue calls needs a limit of at least 5.
        for (int32_t calls = 0; calls < options.maxContinueCalls; ++calls) {
            if (RectIsEmpty(record_.sourceRect) && RectIsEmpty(record_.resultRect)) {
                run.endedWithEmptyRects = true;
                break;
            }
            run.sourceRects.push_back(record_.sourceRect);
            run.resultRects.push_back(record_.resultRect);
            if (!Deliver(source, run.output, run)) break;
            const int16_t r = Call(kSelectorContinue);
            run.continueResults.push_back(r);
            if (r != 0) break;
        }
    }
    // Finish is called after a failed start, a failed continue or a refused rectangle as well.
    run.finishResult = Call(kSelectorFinish);
    run.guardsIntact = source.GuardsIntact() && run.output.GuardsIntact();
    WithdrawExtension();
    g_active = {};
    return run;
}

bool DialogNeedsAChoice(int32_t filterId) {
    return filterId == 234 || filterId == 238 || filterId == 267 || filterId == 270;
}

// Lists the ids in index order, stopping at the first index the library reports as absent.
std::vector<int32_t> AllFilterIds() {
    std::vector<int32_t> ids;
    TesseraFilterInfo info{};
    for (int32_t i = 0; TesseraFilterAt(i, &info) != 0; ++i) ids.push_back(info.id);
    return ids;
}

}  // namespace tessera::testing
