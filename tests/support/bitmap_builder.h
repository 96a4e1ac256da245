// Builds small bitmap files byte by byte: any header, depth and palette for the reader's
// tests, and a plain 24-bit file of a colour rule for the tests that choose a picture.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace tessera::testing {

struct BmpLayout {
    uint32_t headerBytes = 40;  // 12, 40, 108, 124 or anything else to test refusal
    int32_t width = 3;
    int32_t height = 2;  // negative: rows stored top-down
    uint16_t planes = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    int32_t xPerMetre = 0;
    int32_t yPerMetre = 0;
    uint32_t colorsUsed = 0;
    // Palette entries as blue, green, red; written as 3 or 4 bytes each.
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    // Picture rows from the bottom up; each pixel an index (1, 4, 8 bits) or 0x00RRGGBB.
    std::vector<std::vector<uint32_t>> rows;
};

inline void PutLE(std::vector<uint8_t>& out, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

inline std::vector<uint8_t> BuildBmp(const BmpLayout& s) {
    const bool core = s.headerBytes == 12;
    const size_t entryBytes = core ? 3 : 4;
    const size_t paletteOffset = 14 + static_cast<size_t>(s.headerBytes);
    const size_t bitsOffset = paletteOffset + entryBytes * s.palette.size();
    const int64_t absHeight = s.height < 0 ? -static_cast<int64_t>(s.height) : s.height;
    const size_t rowBytes = (static_cast<size_t>(s.width) * s.bitCount + 31) / 32 * 4;
    std::vector<uint8_t> out(bitsOffset + rowBytes * static_cast<size_t>(absHeight), 0);
    out[0] = 'B';
    out[1] = 'M';
    PutLE(out, 2, static_cast<uint32_t>(out.size()), 4);
    PutLE(out, 10, static_cast<uint32_t>(bitsOffset), 4);
    PutLE(out, 14, s.headerBytes, 4);
    if (core) {
        PutLE(out, 18, static_cast<uint32_t>(s.width), 2);
        PutLE(out, 20, static_cast<uint32_t>(s.height), 2);
        PutLE(out, 22, s.planes, 2);
        PutLE(out, 24, s.bitCount, 2);
    } else {
        PutLE(out, 18, static_cast<uint32_t>(s.width), 4);
        PutLE(out, 22, static_cast<uint32_t>(s.height), 4);
        PutLE(out, 26, s.planes, 2);
        PutLE(out, 28, s.bitCount, 2);
        PutLE(out, 30, s.compression, 4);
        PutLE(out, 34, static_cast<uint32_t>(rowBytes * static_cast<size_t>(absHeight)), 4);
        PutLE(out, 38, static_cast<uint32_t>(s.xPerMetre), 4);
        PutLE(out, 42, static_cast<uint32_t>(s.yPerMetre), 4);
        PutLE(out, 46, s.colorsUsed, 4);
    }
    for (size_t i = 0; i < s.palette.size(); ++i) {
        PutLE(out, paletteOffset + entryBytes * i, s.palette[i], 3);
    }
    for (size_t r = 0; r < s.rows.size() && r < static_cast<size_t>(absHeight); ++r) {
        const size_t fileRow = s.height < 0 ? static_cast<size_t>(absHeight) - 1 - r : r;
        uint8_t* row = out.data() + bitsOffset + rowBytes * fileRow;
        for (size_t x = 0; x < s.rows[r].size(); ++x) {
            const uint32_t v = s.rows[r][x];
            switch (s.bitCount) {
                case 1:
                    if (v != 0) row[x / 8] = static_cast<uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
                    break;
                case 4:
                    row[x / 2] = static_cast<uint8_t>(row[x / 2] |
                                                      ((x % 2) == 0 ? (v & 15) << 4 : (v & 15)));
                    break;
                case 8:
                    row[x] = static_cast<uint8_t>(v);
                    break;
                default:
                    row[3 * x] = static_cast<uint8_t>(v);
                    row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
                    row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
                    break;
            }
        }
    }
    return out;
}

inline std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// False when the file cannot be written.
inline bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Writes a 24-bit bitmap file of w x h pixels; pixel (x, y) from the top has the colour
// 0x00RRGGBB given by colour(x, y). False when the file cannot be written.
inline bool WriteTestBitmap(const std::string& path, int32_t w, int32_t h,
                            const std::function<uint32_t(int32_t, int32_t)>& colour) {
    BmpLayout layout;
    layout.width = w;
    layout.height = h;
    for (int32_t y = h - 1; y >= 0; --y) {
        std::vector<uint32_t>& row = layout.rows.emplace_back();
        for (int32_t x = 0; x < w; ++x) row.push_back(colour(x, y));
    }
    return WriteWholeFile(path, BuildBmp(layout));
}

}  // namespace tessera::testing
