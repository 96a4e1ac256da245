// Fuzz target of the scatter preset reader: any user profile must load as a preset whose
// strings are terminated within their fields and whose values lie in their ranges, with the
// preset list, the shape folder and the built-in shape paths bounded; and any text handed to
// the colour text reader either parses to a colour that formats back to itself or leaves the
// colour as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editors/scatter/scatter_presets.h"
#include "fuzz/private_folder.h"
#include "platform/paths.h"
#include "ui/entry_controls.h"

namespace {

const std::string& StateFolder() {
    static const std::string folder = [] {
        const std::string& pattern = fuzzing::PrivateFolder("scatter");
        setenv("TESSERA_STATE_DIR", pattern.c_str(), 1);
        setenv("TESSERA_DATA_DIR", pattern.c_str(), 1);  // no shipped profile: only the fuzzed one
        return pattern;
    }();
    return folder;
}

bool Terminated(const char* text, size_t size) {
    return std::memchr(text, '\0', size) != nullptr;
}

void CheckColourText(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 200));
    tessera::ColorValue colour = tessera::MakeGrayColor(7);
    const tessera::ColorValue before = colour;
    if (tessera::ParseColorValue(&colour, text.c_str()) == 0) {
        if (std::memcmp(&colour, &before, sizeof colour) != 0) __builtin_trap();
        return;
    }
    char formatted[tessera::kColorTextMax + 1];
    tessera::FormatColorValue(&colour, formatted);
    tessera::ColorValue again = before;
    if (tessera::ParseColorValue(&again, formatted) == 0) __builtin_trap();
    if (std::memcmp(&again, &colour, sizeof colour) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = StateFolder() + "/scatter.ini";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    tessera::ScatterParams block{};
    block.filterId = tessera::kScatterFilterId;
    block.commandKind = tessera::kScatterCommandKind;
    tessera::SetScatterDefaultsFromProfile(&block);
    if (!Terminated(block.presetName, sizeof block.presetName)) __builtin_trap();
    if (!Terminated(block.shapePath, sizeof block.shapePath)) __builtin_trap();
    if (block.density < 1 || block.density > 100 || block.randomSeed < 1 ||
        block.randomSeed > 999) {
        __builtin_trap();
    }
    if (!std::isfinite(block.centerX) || !std::isfinite(block.centerY)) __builtin_trap();
    for (const std::string& name : tessera::ReadPresetNames()) {
        if (name.size() > static_cast<size_t>(tessera::kPresetListNameMax)) __builtin_trap();
    }
    char folder[tessera::kPathCapacity];
    if (tessera::ShapeFolder(folder, tessera::kPathCapacity) != 0 &&
        !Terminated(folder, sizeof folder)) {
        __builtin_trap();
    }
    for (int id = 357; id <= 362; ++id) {
        char shape[tessera::kPathCapacity];
        tessera::BuiltInShapePath(id, shape, tessera::kPathCapacity);
        if (!Terminated(shape, sizeof shape)) __builtin_trap();
    }
    CheckColourText(data, size);
    return 0;
}
