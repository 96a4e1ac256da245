/*
 * Applies the stored shifts of a variation filter to one delivered row. ColourVariationRow and
 * ToneVariationRow both read the block through ReadValues, describe the row with RowOf and filter
 * it through TonePass. The colour run needs one pass, while the tone run chains two tone passes
 * and a saturation step by way of an allocated row. Nothing is kept between calls: the block is
 * read again for each row. An unusable block gives 1, and a row without width gives 0.
 */
#include "shell/variations/variation_rows.h"

#include <cstring>

#include "effects/effects_api.h"
#include "filters/run_support.h"
#include "platform/memory.h"
#include "shell/params/blocks.h"
#include "shell/params/params_access.h"

namespace tessera {
namespace {

// The block's values by offset: +8 saturation, +12 contrast, +20..+28 the three tone-table
// values, +36..+48 the options (16-bit values in 32-bit slots).
struct VariationValues {
    int32_t saturationShift;
    int32_t contrastShift;
    int32_t shiftA;
    int32_t shiftB;
    int32_t shiftC;
    int32_t option;
    int32_t flagA;
    int32_t flagB;
    int32_t flagC;
};

bool ReadValues(HostFilterRecord* record, VariationValues* v) {
    const FilterParams* block = LockParams(record);
    // The size is tested before the kind, and both before the cast, so no value is read from a
    // block too short to hold them all.
    if (block == nullptr || ParamsSize(record) < sizeof(VariationParams) ||
        block->commandKind != kKindVariation) {
        return false;
    }
    const auto* p = reinterpret_cast<const VariationParams*>(block);
    // The index follows from the offset as (offset - 8) / 4: offset 20 is values[3] and offset 36
    // is values[7]. Slots 2 and 6 are not read.
    v->saturationShift = p->values[0];
    v->contrastShift = p->values[1];
    v->shiftA = p->values[3];
    v->shiftB = p->values[4];
    v->shiftC = p->values[5];
    // Only the low 16 bits of the slot count, taken as signed: a slot holding 65535 reads as -1.
    v->option = static_cast<int16_t>(p->values[7]);
    v->flagA = static_cast<int16_t>(p->values[8]);
    v->flagB = static_cast<int16_t>(p->values[9]);
    v->flagC = static_cast<int16_t>(p->values[10]);
    return true;
}

// One row with the strides of both sides. The pixel mode also serves as the number of bytes per
// pixel when the row is copied.
struct Row {
    const uint8_t* src;
    uint8_t* dst;
    ptrdiff_t srcStride;
    ptrdiff_t dstStride;
    int32_t width;
    int32_t pixelMode;
};

Row RowOf(const HostFilterRecord* record) {
    return {static_cast<const uint8_t*>(record->sourcePixels),
            static_cast<uint8_t*>(record->resultPixels),
            record->sourceStride,
            record->resultStride,
            RectWidth(record->resultRect),
            PixelModeOf(record)};
}

// The pixel pointers come as arguments, but the strides, width and pixel mode come from the Row. A
// caller that passes other buffers must therefore pass a Row that describes them.
int32_t TonePass(const uint8_t* src, uint8_t* dst, const Row& r, const VariationValues& v,
                 int32_t a, int32_t b, int32_t c, int32_t filterId) {
    return ApplyToneTable(src, r.width, 1, dst, r.srcStride, r.dstStride, r.pixelMode, a, b, c,
                          v.option, v.flagA, v.flagB, v.flagC, filterId, nullptr, nullptr);
}

}  // namespace

int32_t ColourVariationRow(HostFilterRecord* hostRecord) {
    VariationValues v{};
    if (hostRecord == nullptr || !ReadValues(hostRecord, &v)) return 1;
    const Row r = RowOf(hostRecord);
    if (r.width <= 0) return 0;
    return TonePass(r.src, r.dst, r, v, v.shiftA, v.shiftB, v.shiftC, 231);
}

int32_t ToneVariationRow(HostFilterRecord* hostRecord) {
    VariationValues v{};
    if (hostRecord == nullptr || !ReadValues(hostRecord, &v)) return 1;
    const Row r = RowOf(hostRecord);
    if (r.width <= 0) return 0;
    // The passes chain through a working row of the library's own: the delivered source is
    // the host's and is only read.
    const int64_t rowBytes = static_cast<int64_t>(r.width) * 4;
    // Four bytes per pixel is enough for every pixel mode up to 4: a width of 100 allocates 400
    // bytes, of which a three-byte row uses 300.
    auto* work = static_cast<uint8_t*>(MemAlloc(rowBytes));
    if (work == nullptr) return 1;
    int32_t result = TonePass(r.src, r.dst, r, v, v.shiftA, v.shiftB, v.shiftC, 227);
    if (result == 0) {
        // The second pass reads the first one's output and writes the working row, so its Row has
        // the result's stride as source and the working row's size as target.
        const Row toWork{r.dst,   work,       r.dstStride, static_cast<ptrdiff_t>(rowBytes),
                         r.width, r.pixelMode};
        result = TonePass(r.dst, work, toWork, v, 0, v.contrastShift, v.shiftC, 227);
    }
    if (result == 0 && r.pixelMode == 3) {
        // Reads the working row and writes the result row, replacing what the first pass left
        // there. Only the middle of the three shifts is used; the other two are 0.
        result =
            AdjustHueSaturationLightness(work, r.width, 1, r.dst, rowBytes, r.dstStride,
                                         r.pixelMode, 0, v.saturationShift, 0, nullptr, nullptr);
    } else if (result == 0) {
        // The saturation engine takes three-byte rows only and leaves others unwritten: a
        // grey or four-channel row keeps the brightness and contrast passes.
        std::memcpy(r.dst, work, static_cast<size_t>(r.width) * static_cast<size_t>(r.pixelMode));
    }
    // Reached after success and failure alike, as the passes above set the result and do not
    // return early.
    MemFree(work);
    return result;
}

}  // namespace tessera
