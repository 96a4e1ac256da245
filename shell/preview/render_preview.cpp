// The after-preview renderers. Each runs the filter through the start and continue routines
// of its command kind over the preview buffer, as a host would over its image: the preview
// buffer plays the host's area (rows top to bottom), the run's record is a copy of the
// host's with the preview's size, and the instance is the render's own.
#include "shell/preview/render_preview.h"

#include <cstring>

#include "effects/effects_api.h"
#include "filters/filter_table.h"
#include "filters/host_calls.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "platform/memory.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/window.h"
#include "shell/params/blocks.h"
#include "shell/params/params_access.h"
#include "shell/protocol/protocol.h"
#include "shell/run/filter_instance.h"
#include "transfer/transfer_rect.h"
#include "ui/dialog_context.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_services.h"
#include "ui/preview_control.h"

namespace tessera {
namespace {

constexpr int32_t kResultUserStopped = -99;

// The host's abort procedure seen through the render, so that a stop by the user can be told
// from an engine's failure.
HostAbortProc g_hostAbort = nullptr;
bool g_stopped = false;

int32_t WatchedAbort() {
    if (g_hostAbort == nullptr) return 0;
    const int32_t answer = g_hostAbort();
    if ((answer & 0xFF) != 0) g_stopped = true;
    return answer;
}

int32_t BytesPerPixelOf(const RasterImage* image) {
    switch (image->mode) {
        case kModeRgb:
            return 3;
        case kModeQuad:
            return 4;
        case kModeGray:
            return 1;
        default:
            return 0;  // bit and indexed pictures hold no byte per pixel
    }
}

bool EmptyRect(const HostRect& r) {
    return r.bottom <= r.top || r.right <= r.left;
}

bool Inside(const HostRect& r, int32_t w, int32_t h) {
    return EmptyRect(r) || (r.top >= 0 && r.left >= 0 && r.bottom <= h && r.right <= w);
}

struct PreviewRun {
    int32_t result;
    bool stopped;
};

// Runs the block's filter over w x h pixels: input and output are top-down views (first
// row, signed stride) of the preview buffer.
PreviewRun RunOverBuffer(const DialogContext* context, const uint8_t* in, ptrdiff_t inStride,
                         uint8_t* out, ptrdiff_t outStride, int32_t w, int32_t h, int32_t bpp,
                         RasterImage** spectrum) {
    HostFilterRecord record = *context->hostRecord;
    record.imageWidth = static_cast<int16_t>(w);
    record.channelCount = static_cast<int16_t>(bpp);
    if (bpp == 1) {
        record.hostImageMode = kHostModeGrey;
    } else if (bpp == 3) {
        record.hostImageMode = kHostModeRgb;
    } else if (record.hostImageMode != kHostModeFourChannel) {
        record.hostImageMode = kHostModeRgb;
        record.channelCount = 4;
    }
    record.targetRect = HostRect{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
    record.sourcePixels = nullptr;
    record.resultPixels = nullptr;
    g_hostAbort = context->hostRecord->abortCheck;
    g_stopped = false;
    record.abortCheck = g_hostAbort != nullptr ? &WatchedAbort : nullptr;
    // The frame reports the bracket of the render itself.
    HostProgressProc progress = record.progressReport;
    const FilterParams* block = LockParams(&record);
    const int32_t filterId = block != nullptr ? block->filterId : 0;
    intptr_t word = 0;
    int32_t result = StartFilter(&record, &word, filterId);
    for (int32_t calls = 0; result == kResultOk && calls < (1 << 22); ++calls) {
        if (EmptyRect(record.sourceRect) && EmptyRect(record.resultRect)) break;
        if (!Inside(record.sourceRect, w, h) || !Inside(record.resultRect, w, h)) {
            result = kResultFailed;
            break;
        }
        const HostRect& s = record.sourceRect;
        const HostRect& d = record.resultRect;
        record.sourcePixels =
            EmptyRect(s) ? nullptr : const_cast<uint8_t*>(in + s.top * inStride + s.left * bpp);
        record.sourceStride = static_cast<int32_t>(inStride);
        record.resultPixels = EmptyRect(d) ? nullptr : out + d.top * outStride + d.left * bpp;
        record.resultStride = static_cast<int32_t>(outStride);
        result = ContinueByKind(&record, InstanceOf(&word));
        if (result == kResultOk) result = StepRows(&record, &word);
    }
    FilterInstance* instance = InstanceOf(&word);
    if (spectrum != nullptr && instance != nullptr && instance->effect != nullptr) {
        *spectrum = TakeEffectResultImage(instance->effect);
    }
    record.progressReport = nullptr;
    FinishFilter(&record, &word);
    record.progressReport = progress;
    g_hostAbort = nullptr;
    return PreviewRun{result, g_stopped};
}

// Filter 253's band picture: the spectrum fitted into the context's band image.
void DrawBandImage(DialogContext* context, RasterImage* spectrum) {
    RasterImage* target = context->bandImage;
    if (target == nullptr || spectrum == nullptr || spectrum->width <= 0 || spectrum->height <= 0) {
        return;
    }
    PaintState* state = CreatePaintState();
    if (state == nullptr) return;
    const double tw = target->width, th = target->height;
    const double sw = spectrum->width, sh = spectrum->height;
    int32_t x = 0, y = 0, w = target->width, h = target->height;
    if (sw * th > sh * tw) {
        h = static_cast<int32_t>(tw / sw * sh);
        y = (target->height - h) / 2;
    } else {
        w = static_cast<int32_t>(th / sh * sw);
        x = (target->width - w) / 2;
    }
    if (w > 0 && h > 0) {
        TransferRect(state, target, x, y, w, h, spectrum, 0, 0, spectrum->width, spectrum->height,
                     kTransferCopy);
    }
    DestroyPaintState(state);
}

// Whether the filter's result at a pixel depends on where that pixel lies in the whole
// picture (the table's mark): a run over a part alone would place a centre, a grid
// or a random sequence on the part, so the preview of part of the picture runs over the whole
// preview image and shows the shown part of that result.
bool SpansWholePicture(const DialogContext* context) {
    const FilterEntryInfo* entry = FindFilter(context->params->filterId);
    return entry != nullptr && entry->spansPicture;
}

// Whether the control shows only part of its image.
bool ShowsPart(plat::HWND dialog, int controlId, const RasterImage* image) {
    PixelRect shown{};
    PreviewGetSourceRect(dialog, controlId, &shown);
    return shown.left > 0 || shown.bottom > 0 || shown.right < image->width - 1 ||
           shown.top < image->height - 1;
}

// Runs the filter over the whole of the buffer's source image and puts the shown part of the
// result into the buffer's output as the control shows it: pixel for pixel at actual size,
// scaled to the view otherwise, the same way the input was scaled. A band filter's spectrum
// is then that of the whole picture.
PreviewRun RunOverWholePicture(plat::HWND dialog, int controlId, const DialogContext* context,
                               PreviewBuffer* buffer, RasterImage** spectrum) {
    const RasterImage* source = buffer->sourceImage;
    RasterImage* whole = NewImageLike(source, source->width, source->height);
    if (whole == nullptr) return PreviewRun{kResultMemoryFull, false};
    const ptrdiff_t inStride = source->rowBytes;
    const ptrdiff_t outStride = whole->rowBytes;
    const int32_t bpp = buffer->bytesPerPixel;
    const size_t rowBytes = static_cast<size_t>(source->width) * static_cast<size_t>(bpp);
    for (int32_t y = 0; y < source->height; ++y) {
        std::memcpy(whole->pixels + y * outStride, source->pixels + y * inStride, rowBytes);
    }
    const int32_t H = source->height;
    const PreviewRun run = RunOverBuffer(context, source->pixels + (H - 1) * inStride, -inStride,
                                         whole->pixels + (H - 1) * outStride, -outStride,
                                         source->width, H, bpp, spectrum);
    if (run.result == 0 && !run.stopped) {
        PixelRect shown{};
        PreviewGetSourceRect(dialog, controlId, &shown);
        const int32_t w = shown.right - shown.left + 1, h = shown.top - shown.bottom + 1;
        RasterImage* out = buffer->outputImage;
        if (PreviewIsUnscaled(dialog, controlId) != 0) {
            const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(bpp);
            for (int32_t y = 0; y < h; ++y) {
                std::memcpy(out->pixels + y * static_cast<ptrdiff_t>(out->rowBytes),
                            whole->pixels + (shown.bottom + y) * outStride + shown.left * bpp,
                            bytes);
            }
        } else if (PaintState* state = CreatePaintState()) {
            TransferRect(state, out, 0, 0, buffer->width, buffer->height, whole, shown.left,
                         shown.bottom, w, h, kTransferCopy);
            DestroyPaintState(state);
        }
    }
    DestroyRasterImage(whole);
    return run;
}

int32_t RenderByRun(plat::HWND dialog, int controlId, DialogContext* context, int32_t kind) {
    HostFilterRecord* host = context->hostRecord;
    ReportProgress(host->progressReport, -1, 1);
    int32_t result = 0;
    auto* buffer = static_cast<PreviewBuffer*>(AllocMemory(sizeof(PreviewBuffer)));
    if (buffer == nullptr) {
        result = 1;
    } else if (MakePreviewImage(dialog, controlId, buffer) == 0) {
        result = 2;
    } else {
        const ptrdiff_t inStride = buffer->inputImage->rowBytes;
        const ptrdiff_t outStride = buffer->outputImage->rowBytes;
        const int32_t h = buffer->height;
        // The top row of the picture is the last row in memory.
        const uint8_t* inTop = buffer->inputPixels + (h - 1) * inStride;
        uint8_t* outTop = buffer->outputImage->pixels + (h - 1) * outStride;
        RasterImage* spectrum = nullptr;
        RasterImage** keptSpectrum = kind == kKindFrequency ? &spectrum : nullptr;
        const PreviewRun run =
            SpansWholePicture(context) && ShowsPart(dialog, controlId, buffer->sourceImage)
                ? RunOverWholePicture(dialog, controlId, context, buffer, keptSpectrum)
                : RunOverBuffer(context, inTop, -inStride, outTop, -outStride, buffer->width, h,
                                buffer->bytesPerPixel, keptSpectrum);
        if (kind == kKindFrequency) {
            DrawBandImage(context, spectrum);
            if (spectrum != nullptr) DestroyRasterImage(spectrum);
        }
        if (run.stopped) {
            result = kind == kKindSlider ? 1 : kResultUserStopped;
        } else if (run.result != 0) {
            result = run.result;
            ShowTextMessage(nullptr, kTextPreviewFailed, kTextCaption, plat::MB_OK);
        } else {
            plat::HWND control = plat::GetDlgItem(dialog, controlId);
            const int32_t shownBefore = PreviewResultCount(control);
            PreviewShowResult(dialog, controlId, buffer->outputImage,
                              PreviewIsUnscaled(dialog, controlId) != 0 ? 1 : 2);
            if (PreviewResultCount(control) == shownBefore) {
                // The control could not keep a copy: the old result stays, and the user is told.
                result = kResultMemoryFull;
                ShowTextMessage(nullptr, kTextPreviewFailed, kTextCaption, plat::MB_OK);
            }
        }
    }
    ReportProgress(host->progressReport, -3, 1);
    if (buffer != nullptr) {
        ReleasePreviewImage(buffer);
        FreeMemory(buffer);
    }
    return result;
}

}  // namespace

int32_t MakePreviewImage(plat::HWND dialog, int controlId, PreviewBuffer* buffer) {
    if (buffer == nullptr) return 0;
    std::memset(buffer, 0, sizeof *buffer);
    RasterImage* source = PreviewGetImage(dialog, controlId);
    buffer->sourceImage = source;
    if (source == nullptr || source->pixels == nullptr) return 0;
    buffer->bytesPerPixel = BytesPerPixelOf(source);
    if (buffer->bytesPerPixel == 0) return 0;
    plat::RECT view{};
    PreviewGetViewRect(dialog, controlId, &view);
    const int32_t vw = view.right - view.left + 1, vh = view.bottom - view.top + 1;
    PixelRect shown{};
    PreviewGetSourceRect(dialog, controlId, &shown);
    const int32_t w = shown.right - shown.left + 1, h = shown.top - shown.bottom + 1;
    if (vw <= 0 || vh <= 0 || w <= 0 || h <= 0 || shown.left < 0 || shown.bottom < 0 ||
        shown.right >= source->width || shown.top >= source->height) {
        return 0;
    }
    if (PreviewIsUnscaled(dialog, controlId) != 0) {
        buffer->outputImage = NewImageLike(source, w, h);
        if (buffer->outputImage == nullptr) return 0;
        buffer->inputImage = source;
        buffer->inputPixels = source->pixels +
                              static_cast<ptrdiff_t>(buffer->bytesPerPixel) * shown.left +
                              static_cast<ptrdiff_t>(source->rowBytes) * shown.bottom;
        buffer->width = w;
        buffer->height = h;
        // Only the shown pixels of each row are copied; the rest of the padded row is left.
        const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(buffer->bytesPerPixel);
        for (int32_t y = 0; y < h; ++y) {
            std::memcpy(buffer->outputImage->pixels +
                            static_cast<ptrdiff_t>(y) * buffer->outputImage->rowBytes,
                        buffer->inputPixels + static_cast<ptrdiff_t>(y) * source->rowBytes, bytes);
        }
        return 1;
    }
    buffer->inputImage = NewImageLike(source, vw, vh);
    if (buffer->inputImage == nullptr) return 0;
    buffer->ownsInput = 1;
    buffer->outputImage = NewImageLike(source, vw, vh);
    if (buffer->outputImage == nullptr) return 0;
    PaintState* state = CreatePaintState();
    if (state == nullptr) return 0;
    const int32_t moved = TransferRect(state, buffer->inputImage, 0, 0, vw, vh, source, shown.left,
                                       shown.bottom, w, h, kTransferCopy);
    DestroyPaintState(state);
    if (moved == 0) return 0;
    buffer->inputPixels = buffer->inputImage->pixels;
    buffer->width = vw;
    buffer->height = vh;
    std::memcpy(buffer->outputImage->pixels, buffer->inputImage->pixels,
                static_cast<size_t>(buffer->inputImage->rowBytes) * static_cast<size_t>(vh));
    return 1;
}

void ReleasePreviewImage(PreviewBuffer* buffer) {
    if (buffer == nullptr) return;
    if (buffer->ownsInput != 0 && buffer->inputImage != nullptr)
        DestroyRasterImage(buffer->inputImage);
    if (buffer->outputImage != nullptr) DestroyRasterImage(buffer->outputImage);
    buffer->inputImage = nullptr;
    buffer->outputImage = nullptr;
    buffer->ownsInput = 0;
}

bool HasPreviewRenderer(int32_t commandKind) {
    switch (commandKind) {
        case kKindSlider:
        case kKindKernel:
        case kKindFrequency:
        case kKindCurveMap:
        case kKindScatter:
        case kKindSelectiveHue:
        case kKindPattern:
        case kKindLevels:
        case kKindMeshWarp:
        case kKindLighting:
        case kKindLensFlare:
        case kKindRotate:
        case kKindCornerDistort:
        case kKindStepListBlock:
            return true;
        default:
            return false;
    }
}

int32_t RenderPreviewByKind(plat::HWND dialog, int controlId, DialogContext* context) {
    if (context == nullptr || context->hostRecord == nullptr || context->params == nullptr)
        return 0;
    const int32_t kind = context->params->commandKind;
    if (!HasPreviewRenderer(kind)) return 0;
    return RenderByRun(dialog, controlId, context, kind);
}

int32_t RefreshResultPreview(plat::HWND dialog, DialogContext* context) {
    PreviewCopyView(plat::GetDlgItem(dialog, kIdResultPreview),
                    plat::GetDlgItem(dialog, kIdSourcePreview));
    return RenderPreviewByKind(dialog, kIdResultPreview, context);
}

}  // namespace tessera
