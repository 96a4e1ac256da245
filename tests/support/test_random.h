// The project's generator for tests, with a state of its own so that every test seeds its own
// sequence: state = state * 214013 + 2531011, value = (state >> 16) & 0x7FFF, the classic
// 15-bit generator the library uses (platform/random.h). The same values on every machine
// and standard library, unlike the standard distributions.
#pragma once

#include <cstdint>

namespace tessera::testing {

class TestRandom {
  public:
    explicit TestRandom(uint32_t seed) : state_(seed) {}

    // The next value, 0 to 32767.
    int32_t Next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int32_t>((state_ >> 16) & 0x7FFF);
    }
    // A 30-bit value from two draws, for picking among many.
    uint32_t operator()() {
        const auto high = static_cast<uint32_t>(Next());
        return high * 32768u + static_cast<uint32_t>(Next());
    }
    // 0 to n - 1 from two draws; 0 for n below 1.
    int32_t Below(int32_t n) {
        return n <= 0 ? 0
                      : static_cast<int32_t>((static_cast<uint32_t>(Next()) * 32768u +
                                              static_cast<uint32_t>(Next())) %
                                             static_cast<uint32_t>(n));
    }
    // 0 to n - 1 from one draw (n at most 32768).
    int32_t NextBelow(int32_t n) { return n <= 0 ? 0 : Next() % n; }
    // lo to hi, both included.
    int32_t Between(int32_t lo, int32_t hi) { return lo + Below(hi - lo + 1); }
    // Bytes biased towards 0, 255 and the middle, where thresholds and masks show their
    // faults.
    uint8_t Byte() {
        const int32_t k = Below(8);
        if (k == 0) return 0;
        if (k == 1) return 255;
        if (k == 2) return static_cast<uint8_t>(127 + Below(3));
        return static_cast<uint8_t>(Below(256));
    }

  private:
    uint32_t state_;
};

}  // namespace tessera::testing
