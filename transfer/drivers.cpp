// One table row per supported mode pair gives what the seventeen drivers differ in: the
// smooth intermediate mode and readers, and the nearest intermediate and reader, each with the
// callback (first or second) that turns the intermediate rows into destination rows.
#include "transfer/drivers.h"

#include "transfer/pixel_kinds.h"
#include "transfer/resample.h"
#include "transfer/span_context.h"

namespace tessera {
namespace {

// Chooses how a transfer between two pixel kinds is carried out and runs the nearest-neighbour
// case itself. DriveTransfer looks up a table row for the pair, then sends equal sizes to
// TransferSameSize, smooth resizing to ResampleRows and the rest to NearestResize. A resize passes
// through rows of an intermediate mode: a reader from the table fills them from the source, and a
// span callback writes them to the destination. The row's flags must name the callback that
// accepts that intermediate mode, or the pixels would be misread.
struct DriverRow {
    int32_t smoothMode;
    ShrinkReader shrink;
    EnlargeReader enlarge;
    // True where the intermediate differs from the source's own mode, as when 1-bit pixels are
    // averaged into grey; cb1 would take those rows for source pixels.
    bool smoothUsesSecond;
    int32_t nearestMode;  // kModeIndexed: an 8-bit indexed row over the source's table
    NearestReader nearest;
    bool nearestUsesSecond;
};

// Grey, RGB and quad sources get one row whatever the destination, and an unexpected destination
// for a 1-bit or indexed source still gets a row. The caller therefore has to check SupportedPair
// as well.
const DriverRow* FindDriver(int s, int d) {
    // The one pair whose nearest path also goes through grey, hence cb2 in both cases.
    static const DriverRow kBitToBit{kModeGray,
                                     ReadShrinkBitsAsGray,
                                     ReadEnlargeBitsAsGray,
                                     true,
                                     kModeGray,
                                     ReadStretchBitsAsGray,
                                     true};
    static const DriverRow kBitToGray{
        kModeGray, ReadShrinkBitsAsGray, ReadEnlargeBitsAsGray, true, kModeBit, ReadStretchBits,
        false};
    static const DriverRow kBitToRgb{
        kModeRgb, ReadShrinkBitsAsRgb, ReadEnlargeBitsAsRgb, true, kModeBit, ReadStretchBits,
        false};
    static const DriverRow kBitToIndexed{
        kModeGray, ReadShrinkBitsAsGray, ReadEnlargeBitsAsGray, true, kModeBit, ReadStretchBits,
        false};
    static const DriverRow kGray{
        kModeGray, ReadShrinkGray, ReadEnlargeGray, false, kModeGray, ReadStretchBytes, false};
    static const DriverRow kRgb{kModeRgb, ReadShrinkRgb,  ReadEnlargeRgb, false,
                                kModeRgb, ReadStretchRgb, false};
    static const DriverRow kQuad{kModeQuad,       ReadShrinkQuad, ReadEnlargeQuad, false, kModeQuad,
                                 ReadStretchQuad, false};
    static const DriverRow kIndexedAsRgb{kModeRgb, ReadShrinkIndexedAsRgb, ReadEnlargeIndexedAsRgb,
                                         true,     kModeIndexed,           ReadStretchIndices,
                                         false};
    static const DriverRow kIndexedAsGray{kModeGray,
                                          ReadShrinkIndexedAsGray,
                                          ReadEnlargeIndexedAsGray,
                                          true,
                                          kModeIndexed,
                                          ReadStretchIndices,
                                          false};
    switch (s) {
        case kKindBit:
            return d == kKindBit ? &kBitToBit
                                 : (d == kKindGray ? &kBitToGray
                                                   : (d == kKindRgb ? &kBitToRgb : &kBitToIndexed));
        case kKindGray:
            return &kGray;
        case kKindRgb:
            return &kRgb;
        case kKindQuad:
            return &kQuad;
        case kKindIndexed:
            // Indices cannot be averaged, so smooth resizing first turns them into colours, or
            // into grey for a grey destination. The nearest path keeps the indices.
            return d == kKindGray ? &kIndexedAsGray : &kIndexedAsRgb;
        default:
            return nullptr;
    }
}

// Stretches a source row once into a scratch row, then writes it as many times as the row repeats.
// Returns 0 if a buffer cannot be allocated, the source has a region or alpha row, or progress
// asks to stop.
int32_t NearestResize(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                      RasterImage* src, const PixelRect* srcRect, TransferFlags flags,
                      const DriverRow& row, SpanCallback cb) {
    RasterImage inter =
        IntermediateHeader(row.nearestMode, dst->width, dst->height,
                           row.nearestMode == kModeIndexed ? src->colorTable : nullptr);
    // Two contexts share the intermediate header: b describes source to intermediate, a describes
    // intermediate to destination. The header uses the destination's size so that dstRect is valid
    // for both.
    SpanContext a, b;
    SideRows d;
    SetUpSpanContext(&a, state, &d.row, &d.region, &d.alpha, nullptr, nullptr, nullptr, dst,
                     dstRect, &inter, dstRect, flags);
    // The stretched row starts at the first bit of its buffer, whatever the left edge of dstRect,
    // so the phase derived from that rectangle must be dropped.
    a.srcBitPhase = 0;
    uint8_t* sRow = nullptr;
    RegionRow* sRegion = nullptr;
    uint8_t* sAlpha = nullptr;
    SetUpSpanContext(&b, state, nullptr, nullptr, nullptr, &sRow, &sRegion, &sAlpha, &inter,
                     dstRect, src, srcRect, flags);
    // The callback below is given null region and alpha rows, so a source that has either is
    // refused before anything is written.
    if (sRegion != nullptr || sAlpha != nullptr) {
        return 0;
    }
    d.rowBytes = ImageRowBytes(dst);
    d.alphaRowBytes = dst->alphaPlane != nullptr ? dst->alphaPlane->rowBytes : 0;
    const int32_t srcW = RectWidth(srcRect), srcH = RectHeight(srcRect);
    const int32_t dstW = RectWidth(dstRect), dstH = RectHeight(dstRect);
    // Rounded up to whole bytes, so a 1-bit row gets a byte per pixel, more than its packed form
    // needs.
    const int64_t bytes = (inter.bitsPerPixel + 7) / 8;
    auto* scratch = static_cast<uint8_t*>(MemAlloc(bytes * srcW));
    auto* stretched = static_cast<uint8_t*>(scratch != nullptr ? MemAlloc(bytes * dstW) : nullptr);
    if (stretched == nullptr) {
        MemFree(scratch);
        return 0;
    }
    ProgressCounter counter;
    ProgressBegin(&counter, state, srcH);
    const ptrdiff_t srcRowBytes = ImageRowBytes(src);
    int32_t written = 0;
    int32_t result = 1;
    for (int32_t i = 0; i < srcH && written < dstH; ++i) {
        // Progress counts source rows, including those that are skipped. Stopping here leaves the
        // destination rows already written in place.
        if (ProgressCount(&counter) == 0) {
            result = 0;
            break;
        }
        int32_t n = RowRepeatCount(srcH, dstH, i);
        // Keeps the repeats inside the destination: with 9 of 10 rows written, a count of 3 is cut
        // to 1.
        if (n > dstH - written) {
            n = dstH - written;
        }
        if (n > 0) {
            row.nearest(&b, scratch, stretched, sRow, b.srcBitPhase, dstW, srcW);
            for (int32_t k = 0; k < n; ++k) {
                cb(&a, d.row, d.region, d.alpha, stretched, nullptr, nullptr);
                // Moves the destination rows on after each copy, while the source moves once per
                // source row below, even when its count is 0.
                AdvanceSide(&d);
                ++written;
            }
        }
        sRow += srcRowBytes;
    }
    MemFree(stretched);
    MemFree(scratch);
    return result;
}

}  // namespace

// Returns 0 for an unsupported pair, an empty rectangle or a missing callback; otherwise the
// result is that of the chosen path.
int32_t DriveTransfer(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                      RasterImage* src, const PixelRect* srcRect, TransferFlags flags,
                      SpanCallback cb1, SpanCallback cb2) {
    const int s = KindOfImage(src);
    const int d = KindOfImage(dst);
    const DriverRow* row = FindDriver(s, d);
    if (row == nullptr || !SupportedPair(s, d) || RectWidth(dstRect) <= 0 ||
        RectHeight(dstRect) <= 0 || RectWidth(srcRect) <= 0 || RectHeight(srcRect) <= 0) {
        return 0;
    }
    if (RectWidth(dstRect) == RectWidth(srcRect) && RectHeight(dstRect) == RectHeight(srcRect)) {
        // No intermediate is involved, so the rows are in the source's own mode and cb1 is the
        // right callback.
        return TransferSameSize(state, dst, dstRect, src, srcRect, flags, cb1);
    }
    // Without a state, with resizeMode 1, or with a source one row high, resizing falls through to
    // nearest.
    if (state != nullptr && state->resizeMode != 1 && RectHeight(srcRect) > 1) {
        SpanCallback cb = row->smoothUsesSecond ? cb2 : cb1;
        // cb2 may be null for sources that have no second form, so the check follows the choice
        // and looks just at the callback this path needs.
        if (cb == nullptr) {
            return 0;
        }
        return ResampleRows(state, dst, dstRect, src, srcRect, flags, row->smoothMode, row->shrink,
                            row->enlarge, cb);
    }
    SpanCallback cb = row->nearestUsesSecond ? cb2 : cb1;
    if (cb == nullptr) {
        return 0;
    }
    return NearestResize(state, dst, dstRect, src, srcRect, flags, *row, cb);
}

}  // namespace tessera
