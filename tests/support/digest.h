// Digests that keep a test's expected output short: 64-bit FNV-1a for pixels and files, the
// common CRC-32 for campaigns that sum many small outputs, and a digest as the text a failure
// prints (so that a new value can be copied from the message).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/scripted_host.h"

namespace tessera::testing {

inline uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

// The digest of an image's pixels, rows packed without their padding.
inline uint64_t PixelDigest(const HostImage& image) {
    return Fnv1a(image.PackedPixels());
}

inline uint32_t Crc32(const std::vector<uint8_t>& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : bytes) {
        crc ^= b;
        for (int i = 0; i < 8; ++i) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// 0x and sixteen hexadecimal digits.
inline std::string DigestText(uint64_t digest) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(digest));
    return text;
}

}  // namespace tessera::testing
