// Fuzz target of the lighting preset reader: any user profile must either load a preset into
// a light whose values lie in the dialog's ranges and whose place lies on the picture, or
// leave the light byte for byte as it was; the preset list stays bounded and a fresh set
// holds two usable lights.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editors/lighting/light_presets.h"
#include "editors/lighting/light_set.h"
#include "editors/preset_profile.h"
#include "fuzz/private_folder.h"

namespace {

const std::string& StateFolder() {
    static const std::string folder = [] {
        const std::string& pattern = fuzzing::PrivateFolder("lighting");
        setenv("TESSERA_STATE_DIR", pattern.c_str(), 1);
        setenv("TESSERA_DATA_DIR", pattern.c_str(), 1);  // no shipped profile: only the fuzzed one
        return pattern;
    }();
    return folder;
}

bool InRange(int32_t v, int32_t lo, int32_t hi) {
    return v >= lo && v <= hi;
}

void CheckLight(const tessera::LightSet& set, const tessera::LightSource& l) {
    if (std::memchr(l.name, '\0', sizeof l.name) == nullptr) __builtin_trap();
    if (!InRange(l.posX, 0, set.viewImageWidth - 1) || !InRange(l.posY, 0, set.viewImageHeight - 1))
        __builtin_trap();
    if (l.height != -1 && !InRange(l.height, 1, 200)) __builtin_trap();
    if (!InRange(l.spotDirection, 0, 359) || !InRange(l.spotElevation, 0, 90) ||
        !InRange(l.coneAngle, 1, 180) || !InRange(l.intensity, 1, 200) ||
        !InRange(l.lightAmount, 1, 200)) {
        __builtin_trap();
    }
}

tessera::LightSet SetOn(int32_t w, int32_t h) {
    tessera::LightSet set{};
    set.filterId = 265;
    set.commandKind = tessera::kKindLightingBlock;
    set.lightCount = 1;
    set.newSetPending = 1;
    set.viewImageWidth = w;
    set.viewImageHeight = h;
    set.pixelScale = 1.0;
    return set;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = StateFolder() + "/lighting.ini";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    const int32_t w = size > 0 ? 1 + data[0] % 97 : 24;
    tessera::LightSet set = SetOn(w, 1 + static_cast<int32_t>(size % 61));
    tessera::AddPresetLight(&set);
    if (set.lightCount != 2 || set.newSetPending != 0) __builtin_trap();
    CheckLight(set, set.lights[0]);
    CheckLight(set, set.lights[1]);
    for (const std::string& name : tessera::ReadLightPresetNames()) {
        if (name.size() > static_cast<size_t>(tessera::kListedNameMax)) __builtin_trap();
        std::memset(set.lights[1].name, 0, sizeof set.lights[1].name);
        std::snprintf(set.lights[1].name, sizeof set.lights[1].name, "%s", name.c_str());
        const tessera::LightSet before = set;
        if (tessera::LoadLightPreset(&set, 1) == tessera::PresetLoad::kLoaded) {
            CheckLight(set, set.lights[1]);
        } else if (std::memcmp(&set, &before, sizeof set) != 0) {
            __builtin_trap();
        }
    }
    return 0;
}
