// Fill descriptors: creation, re-setting, stops and release.
#include "imaging/fill_descriptor.h"

#include <algorithm>
#include <cstring>

#include "platform/memory.h"

namespace tessera {
namespace {

int32_t ClampPercent(int32_t v) {
    return std::clamp(v, 0, 100);
}

// Runs before anything is allocated or written. The limit of 256 keeps the copy loop in
// TakeCommonFields inside the descriptor's fixed arrays.
bool StopsAcceptable(int32_t stopCount, const ColorValue* stops) {
    if (stopCount < 0 || stopCount > kMaxFillStops) return false;
    return stopCount == 0 || stops != nullptr;
}

// Writes the fields that the kind takes from the arguments.
void TakeKindFields(FillDescriptor* d, int32_t kind, int32_t angle, int32_t centerX,
                    int32_t centerY, int32_t margin, RasterImage* pattern) {
    // Kinds that are not listed take nothing here. Fields the kind does not take are left alone:
    // zero in a new descriptor, the earlier values in one that is set again.
    switch (kind) {
        case kFillLinear:
            d->angle = angle;
            d->margin = margin;
            break;
        case kFillRadial:
        case kFillRectangular:
            d->margin = margin;
            // The centre is limited to 0..100, so 130 is stored as 100; margin and angle are
            // stored as given.
            d->centerX = ClampPercent(centerX);
            d->centerY = ClampPercent(centerY);
            break;
        case kFillAngular:
            d->angle = angle;
            d->centerX = ClampPercent(centerX);
            d->centerY = ClampPercent(centerY);
            break;
        case kFillPattern:
            // Only the pointer is kept. FreeFillDescriptor does not release the image, so its
            // owner must keep it alive while the descriptor can be painted with.
            d->pattern = pattern;
            break;
        default:
            break;
    }
}

void TakeCommonFields(FillDescriptor* d, int32_t kind, int32_t levels, int32_t stopCount,
                      const ColorValue* stops, const int32_t* positions, FillGenerator generator,
                      int32_t fillRule) {
    d->fillKind = kind;
    // 0 levels become 1 and 70000 become 65536.
    d->levels = std::clamp(levels, 1, kMaxFillLevels);
    d->generator = generator;
    d->fillRule = fillRule;
    d->stopCount = stopCount;
    // Without positions, three stops get 0, 1 and 2. Array slots from stopCount on keep what they
    // held, which is why readers must go by stopCount.
    for (int32_t i = 0; i < stopCount; ++i) {
        d->stops[i] = stops[i];
        d->positions[i] = positions != nullptr ? positions[i] : i;
    }
}

}  // namespace

FillDescriptor* CreateFillDescriptor(int32_t kind, int32_t levels, int32_t stopCount,
                                     const ColorValue* stops, const int32_t* positions,
                                     const ColorValue* colorA, const ColorValue* colorB,
                                     int32_t angle, int32_t centerX, int32_t centerY,
                                     int32_t margin, RasterImage* pattern, FillGenerator generator,
                                     int32_t fillRule) {
    if (!StopsAcceptable(stopCount, stops)) return nullptr;
    auto* d = static_cast<FillDescriptor*>(MemAlloc(static_cast<int64_t>(sizeof(FillDescriptor))));
    if (d == nullptr) return nullptr;
    // Must come before the Take helpers, since they fill only some of the fields and the rest have
    // to read as 0.
    std::memset(static_cast<void*>(d), 0, sizeof(FillDescriptor));
    d->midpoint = 50;
    d->generatorData = 0;
    d->colorA = MakeBgrColor(0, 0, 0);
    d->colorB = MakeBgrColor(0, 0, 0);
    TakeKindFields(d, kind, angle, centerX, centerY, margin, pattern);
    // A null colour leaves the black set above; in SetFillDescriptor it leaves the earlier colour
    // instead.
    if (colorA != nullptr) d->colorA = *colorA;
    if (colorB != nullptr) d->colorB = *colorB;
    TakeCommonFields(d, kind, levels, stopCount, stops, positions, generator, fillRule);
    return d;
}

int32_t SetFillDescriptor(FillDescriptor* descriptor, int32_t kind, int32_t levels,
                          int32_t stopCount, const ColorValue* stops, const int32_t* positions,
                          const ColorValue* colorA, const ColorValue* colorB, int32_t angle,
                          int32_t centerX, int32_t centerY, int32_t margin, RasterImage* pattern,
                          FillGenerator generator, int32_t fillRule) {
    // Both refusals are decided before the first write, so a failed call cannot leave a
    // half-changed descriptor.
    if (descriptor == nullptr || !StopsAcceptable(stopCount, stops)) return 0;
    TakeKindFields(descriptor, kind, angle, centerX, centerY, margin, pattern);
    if (colorA != nullptr) descriptor->colorA = *colorA;
    if (colorB != nullptr) descriptor->colorB = *colorB;
    TakeCommonFields(descriptor, kind, levels, stopCount, stops, positions, generator, fillRule);
    return 1;
}

// Stops and positions lie inside the descriptor's own block, so one free releases them too.
int32_t FreeFillDescriptor(FillDescriptor* descriptor) {
    MemFree(descriptor);
    return 1;
}

int32_t ReplaceFillStop(ColorValue* oldOut, FillDescriptor* descriptor, const ColorValue* colour,
                        int32_t index) {
    // Done ahead of the checks, so after a refused call the caller finds kind none here and not a
    // stale colour.
    if (oldOut != nullptr) oldOut->kind = kColorKindNone;
    // The bound is stopCount, not the array size: with 3 stops index 3 is refused, so this call
    // can't add a stop.
    if (descriptor == nullptr || colour == nullptr || index < 0 || index >= descriptor->stopCount) {
        return 0;
    }
    const ColorValue replacement = *colour;
    if (oldOut != nullptr) *oldOut = descriptor->stops[index];
    descriptor->stops[index] = replacement;
    return 1;
}

// Unlike ReplaceFillStop, a refused call leaves out untouched.
int32_t GetFillStop(ColorValue* out, const FillDescriptor* descriptor, int32_t index) {
    if (out == nullptr || descriptor == nullptr || index < 0 || index >= descriptor->stopCount) {
        return 0;
    }
    *out = descriptor->stops[index];
    return 1;
}

}  // namespace tessera
