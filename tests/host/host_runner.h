// Runs the host program as a separate process and builds small bitmap files for its tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/test_state_folder.h"

namespace tessera::hosttest {

struct ProgramResult {
    int exitCode = -1;  // the exit status, or 128 + signal number when killed
    std::string out;
    std::string err;
};

// Runs the host program with the arguments; the extra environment entries ("NAME=value")
// are added to (or replace) the test's own environment. A program still running after
// timeoutSeconds is killed (exit code 128 + 9), so a run that blocks fails its test.
ProgramResult RunHost(const std::vector<std::string>& args,
                      const std::vector<std::string>& environment = {}, int timeoutSeconds = 600);

// A fresh temporary folder, removed with its content when the object goes.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A bitmap file: bits 1, 4, 8 or 24; palette as blue, green, red triples; pixels as palette
// indices (or blue, green, red bytes for 24 bits), rows top to bottom.
struct BitmapLayout {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bits = 24;
    bool topDown = false;
    std::vector<uint8_t> palette;  // 3 bytes per entry
    std::vector<uint8_t> pixels;   // width * height indices, or width * height * 3 bytes
};
std::vector<uint8_t> BuildBitmap(const BitmapLayout& layout);

// A small colour bitmap with varied pixels.
BitmapLayout SmallColourBitmap(int32_t width = 8, int32_t height = 6);

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value);
void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value);

// Files in a folder, by name.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

}  // namespace tessera::hosttest
