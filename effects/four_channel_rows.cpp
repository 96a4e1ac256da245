/*
 * Converts pixels between blue, green, red bytes and the inverted four-channel layout. ToFour
 * serves both the single-colour and the row conversion, and Scale undoes its division on the way
 * back.
 */
#include "effects/four_channel_rows.h"

#include "effects/effect_instance.h"

namespace tessera {
namespace {

inline uint8_t Scale(int32_t a, int32_t b) {
    // Adding 127 rounds to the nearest value.
    return static_cast<uint8_t>((a * b + 127) / 255);
}

void ToFour(uint8_t b, uint8_t g, uint8_t r, uint8_t* out) {
    int32_t k = r > g ? r : g;
    if (b > k) k = b;
    // Black has no largest channel to divide by, so its result is fixed.
    if (k == 0) {
        out[0] = out[1] = out[2] = 255;
        out[3] = 0;
        return;
    }
    out[0] = static_cast<uint8_t>((r * 255 + k / 2) / k);
    // Red 200, green 100 and blue 50 give k = 200 and bytes 255, 128, 64, 200. Row4To3Channels
    // turns these back into 200, 100 and 50.
    out[1] = static_cast<uint8_t>((g * 255 + k / 2) / k);
    out[2] = static_cast<uint8_t>((b * 255 + k / 2) / k);
    out[3] = static_cast<uint8_t>(k);
}

}  // namespace

void FourChannelFromBgr(uint8_t blue, uint8_t green, uint8_t red, uint8_t out[4]) {
    ToFour(blue, green, red, out);
}

int32_t Row4To3Channels(void*, uint8_t* out3, const uint8_t* in4, int32_t count, int32_t) {
    for (int32_t x = 0; x < count; ++x) {
        const uint8_t* p = in4 + 4 * x;
        uint8_t* q = out3 + 3 * x;
        q[0] = Scale(p[2], p[3]);
        q[1] = Scale(p[1], p[3]);
        q[2] = Scale(p[0], p[3]);
    }
    return 1;
}

int32_t Row3To4Channels(void*, uint8_t* out4, const uint8_t* in3, int32_t count, int32_t) {
    // Backwards, so that a row converted in place (out4 over in3) is never overwritten early.
    for (int32_t x = count - 1; x >= 0; --x) {
        const uint8_t* p = in3 + 3 * x;
        uint8_t four[4];
        ToFour(p[0], p[1], p[2], four);
        for (int i = 0; i < 4; ++i) out4[4 * x + i] = four[i];
    }
    return 1;
}

}  // namespace tessera
