/*
 * Turns two block layouts into one SliderValues record, so the start routines work without knowing
 * which layout was stored.
 */
#include "shell/run/slider_values.h"

namespace tessera {

bool ReadSliderValues(FilterParams* block, SliderValues* out) {
    if (block == nullptr) return false;
    if (block->commandKind == kKindSlider) {
        // This layout supplies no cell data and no mask. The two null pointers make
        // StartSliderValues fall back on the instance's workTable and neighbourhoodMask.
        const auto* p = reinterpret_cast<const SliderParams*>(block);
        *out = {p->filterId,  p->windowRows, p->mode,   p->radius, p->amountA, p->amountB,
                p->amountC,   p->amountD,    p->option, p->flagA,  p->flagB,   p->flagC,
                p->direction, false,         nullptr,   nullptr};
        return true;
    }
    if (block->commandKind == kKindLegacy) {
        // The legacy mark set here later lets StartSliderValues read the band gains of filter 253
        // from the same layout.
        auto* p = reinterpret_cast<LegacyFilterParams*>(block);
        *out = {p->filterId,   p->windowRows, p->mode,        p->radius,
                p->amounts[0], p->amounts[1], p->amounts[2],  p->amounts[3],
                p->option,     p->flags[0],   p->flags[1],    p->flags[2],
                p->direction,  true,          p->channelMaps, p->mask};
        return true;
    }
    // Any other kind leaves the output untouched, so callers must test the result.
    return false;
}

int32_t RowWindowHeight(const SliderValues& v) {
    // The kernels need exactly this window; a stored window size is not trusted.
    return v.filterId == 214 ? 5 : 3;
}

}  // namespace tessera
