// Creation, running and destruction of the effect instance, dispatched by the family of its
// type: convolution and window kernels (1 to 26), the stub family (27 to 39) and the cell
// effects (100 to 117).
#include "effects/effect_instance.h"

#include <cstring>
#include <new>
#include <utility>

#include "effects/cells/cell_effects.h"
#include "effects/convolution.h"
#include "platform/memory.h"

namespace tessera {
namespace {

enum class Family { kConvolution, kStub, kCell, kNone };

// Creation, running and destruction all choose their branch here, so a type must stay in the same
// family for the life of its instance.
Family FamilyOf(int32_t type) {
    if (type >= 1 && type <= 26) return Family::kConvolution;
    if (type >= 27 && type <= 39) return Family::kStub;
    if (type >= 100 && type <= 117) return Family::kCell;
    return Family::kNone;
}

}  // namespace

// Types 2 and 7 become window effects only for p1 above 1; otherwise they run as convolution rows.
// A type added here also needs its case in RunEffectInstance, where unlisted types go to the mean
// kernel.
bool IsWholeImageEffect(int32_t type, int32_t p1) {
    switch (type) {
        case 4:
        case 6:
        case 22:
        case 23:
        case 24:
        case 25:
        case 26:
            return true;
        case 2:
        case 7:
            return p1 > 1;
        default:
            return false;
    }
}

EffectInstance* CreateEffectInstance(int32_t type, const uint8_t* colour1, const uint8_t* colour2,
                                     int32_t channelCount, int32_t width, int32_t height,
                                     int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5,
                                     double d, int16_t i, void* data) {
    // Only the low byte is tested and stored, so 259 passes as 3.
    const auto channels = static_cast<uint8_t>(channelCount & 0xFF);
    if (channels != 1 && channels != 3 && channels != 4) return nullptr;
    if (FamilyOf(type) == Family::kNone) return nullptr;
    auto* e = static_cast<EffectInstance*>(AllocMemoryLarge(sizeof(EffectInstance)));
    if (e == nullptr) return nullptr;
    // The allocator returns raw memory, so the object is constructed in place to give every field
    // its default. DestroyEffectInstance undoes this with an explicit destructor call before
    // freeing.
    new (e) EffectInstance();
    e->effectType = type;
    if (colour1 != nullptr) std::memcpy(e->foregroundColor, colour1, 4);
    if (colour2 != nullptr) std::memcpy(e->backgroundColor, colour2, 4);
    // Three-byte pixels hold blue first. Exchanging bytes 0 and 2 lets the row kernels index the
    // colour by channel number.
    if (channels == 3) {
        std::swap(e->foregroundColor[0], e->foregroundColor[2]);
        std::swap(e->backgroundColor[0], e->backgroundColor[2]);
    }
    e->channelCount = channels;
    e->width = width;
    e->height = height;
    // Held at 1 or more, so a width of 1 gives 1 and not 0.
    e->halfWidth = width / 2 > 1 ? width / 2 : 1;
    e->halfHeight = height / 2 > 1 ? height / 2 : 1;
    e->p1 = p1;
    e->p2 = p2;
    // Kept in 16 bits; values outside -32768 to 32767 wrap.
    e->p3 = static_cast<int16_t>(p3);
    e->p4 = p4;
    e->p5 = p5;
    e->option = d;
    e->direction = i;
    e->data = data;
    // Window effects return before any preparation, so their table pointers are still null and
    // AmountOf and ClampOf must not be used with them.
    if (IsWholeImageEffect(type, p1)) return e;

    bool prepared = false;
    switch (FamilyOf(type)) {
        case Family::kConvolution:
            prepared = PrepareConvolution(e);
            break;
        case Family::kCell:
            prepared = PrepareCellEffect(e);
            break;
        default:
            break;  // the stub family never prepares
    }
    if (!prepared) {
        // The release functions therefore also see instances whose preparation failed, just as
        // they see window effects that were never prepared.
        DestroyEffectInstance(e);
        return nullptr;
    }
    return e;
}

// The family release must come first, because it reads the pointers held in the instance. Null is
// accepted.
void DestroyEffectInstance(EffectInstance* e) {
    if (e == nullptr) return;
    switch (FamilyOf(e->effectType)) {
        case Family::kConvolution:
            ReleaseConvolution(e);
            break;
        case Family::kCell:
            ReleaseCellEffect(e);
            break;
        default:
            break;
    }
    e->~EffectInstance();
    FreeMemory(e);
}

int32_t RunEffectInstance(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride,
                          ptrdiff_t dstStride, int32_t x, int32_t y, int32_t width, int32_t height,
                          uint8_t edgeFlags, EffectInstance* e, ProgressProc progress,
                          AbortProc abort) {
    if (e == nullptr) return -1;
    const int32_t type = e->effectType;
    // The same test as at creation, on the stored type and p1, so neither may change between the
    // two calls. The window kernels receive no x, y or edge flags.
    if (IsWholeImageEffect(type, e->p1)) {
        switch (type) {
            case 4:
            case 6:
                return WindowMinMaxKernel(src, dst, srcStride, dstStride, width, height, e,
                                          progress, abort);
            case 7:
            case 24:
                return WindowMedianKernel(src, dst, srcStride, dstStride, width, height, e,
                                          progress, abort);
            case 25:
            case 26:
                return WeightedWindowKernel(src, dst, srcStride, dstStride, width, height, e,
                                            progress, abort);
            // Types 2, 22 and 23 arrive here.
            default:
                return WindowMeanKernel(src, dst, srcStride, dstStride, width, height, e, progress,
                                        abort);
        }
    }
    switch (FamilyOf(type)) {
        case Family::kConvolution:
            return RunConvolutionRows(src, dst, srcStride, dstStride, x, y, width, height,
                                      edgeFlags, e, progress, abort);
        case Family::kCell:
            return RunCellEffect(src, dst, srcStride, dstStride, x, y, width, height, e, progress,
                                 abort);
        default:
            // Reports success without touching dst.
            return 0;
    }
}

// The gains are zero until this is called, so set them before the run that uses them.
void SetEffectBandGains(EffectInstance* e, int32_t low, int32_t middle, int32_t high) {
    if (e == nullptr) return;
    e->bandGains[0] = low;
    e->bandGains[1] = middle;
    e->bandGains[2] = high;
}

RasterImage* TakeEffectResultImage(EffectInstance* e) {
    if (e == nullptr) return nullptr;
    RasterImage* image = e->spectrumImage;
    // Clearing the field hands the image over: the caller now owns it, and a second call returns
    // null unless a run has stored a new one.
    e->spectrumImage = nullptr;
    return image;
}

}  // namespace tessera
