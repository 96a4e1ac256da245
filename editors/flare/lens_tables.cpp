// The three lens types: a zoom lens with a long chain of ghosts, a wide lens with few, and a
// film lens with streaks. Radii are pixels at brightness 100; levels are blue, green, red.
#include "editors/flare/lens_flare.h"

namespace tessera {
namespace {

constexpr LensFlareElement kZoomLens[] = {
    {1.0, 70, {255, 255, 255}, kFlareGlow, 1, 1.0},
    {1.0, 14, {255, 255, 255}, kFlareCoreHalo, 1, 1.0},
    {1.0, 110, {240, 245, 255}, kFlareSpikes, 1, 0.5},
    {1.0, 80, {70, 110, 255}, kFlareRing, 0, 0.0},
    {0.62, 9, {90, 255, 170}, kFlareDisc, 0, 0.0},
    {0.35, 22, {255, 170, 100}, kFlareCone, 0, 0.0},
    {-0.15, 12, {120, 210, 255}, kFlareDisc, 0, 0.0},
    {-0.42, 32, {255, 120, 140}, kFlareHalo, 0, 0.0},
    {-0.68, 48, {180, 255, 150}, kFlareSoftCone, 0, 0.0},
    {-1.0, 90, {255, 255, 255}, kFlareRainbow, 0, 0.0},
};

constexpr LensFlareElement kWideLens[] = {
    {1.0, 45, {255, 255, 255}, kFlareGlow, 1, 1.0},
    {1.0, 40, {255, 255, 255}, kFlareSpot, 1, 0.2},
    {0.4, 16, {255, 200, 120}, kFlareDisc, 0, 0.0},
    {-0.3, 26, {150, 255, 200}, kFlareRing, 0, 0.0},
    {-0.8, 40, {255, 150, 120}, kFlareCone, 0, 0.0},
};

constexpr LensFlareElement kFilmLens[] = {
    {1.0, 90, {255, 255, 255}, kFlareGlow, 1, 1.0},
    {1.0, 18, {255, 255, 255}, kFlareCoreHalo, 1, 1.0},
    {1.0, 100, {255, 255, 255}, kFlareStreaks, 0, 0.0},
    {0.5, 14, {255, 180, 90}, kFlareDisc, 0, 0.0},
    {-0.25, 20, {110, 180, 255}, kFlareHalo, 0, 0.0},
    {-0.6, 60, {255, 255, 255}, kFlareRainbow, 0, 0.0},
};

template <size_t N>
constexpr LensType TypeOf(const LensFlareElement (&elements)[N]) {
    return LensType{static_cast<int32_t>(N), elements};
}

constexpr LensType kLensTypes[kLensTypeCount] = {TypeOf(kZoomLens), TypeOf(kWideLens),
                                                 TypeOf(kFilmLens)};

}  // namespace

const LensType& LensTypeTable(int32_t lensType) {
    return kLensTypes[lensType >= 0 && lensType < kLensTypeCount ? lensType : 0];
}

}  // namespace tessera
