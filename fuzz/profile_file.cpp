// Fuzz target of the private profile file reader: any file content must give bounded,
// terminated results for every kind of read (a value, the key list, the section list, a
// number) with any buffer size, and a key written into the file must read back as written.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/private_folder.h"
#include "platform/files/files.h"

namespace {

const std::string& ProfilePath() {
    static const std::string path = fuzzing::PrivateFolder("profile") + "/profile.ini";
    return path;
}

// The read gave at most its limit of characters and ends where it says.
void CheckRead(const char* buffer, uint32_t size, uint32_t count, bool list) {
    if (size == 0) {
        if (count != 0) __builtin_trap();
        return;
    }
    // A list that fits exactly ends at the last byte; one cut short ends two bytes before.
    const uint32_t limit = size - 1;
    if (count > limit) __builtin_trap();
    if (buffer[count] != '\0') __builtin_trap();
    // A whole list ends with its last name's zero and one more; a cut one with two zeros
    // after the cut.
    if (list && count > 0 && buffer[count - 1] != '\0' &&
        (count + 1 >= size || buffer[count + 1] != '\0')) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tessera::plat;
    if (size < 1) return 0;
    // The first byte picks the buffer size; the rest is the file.
    const uint32_t bufferSize = data[0] % 40;
    const std::string& path = ProfilePath();
    if (!WriteWholeFile(path.c_str(), data + 1, size - 1)) return 0;

    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    const char* sections[] = {"Pictures", "a", "", " Pictures "};
    const char* keys[] = {"Texture", "ImageMap", "k", ""};
    for (const char* section : sections) {
        for (const char* key : keys) {
            const uint32_t count =
                GetPrivateProfileString(section, key, "default", buffer, bufferSize, path.c_str());
            CheckRead(buffer, bufferSize, count, false);
            (void)GetPrivateProfileInt(section, key, -7, path.c_str());
        }
        const uint32_t keysCount =
            GetPrivateProfileString(section, nullptr, "", buffer, bufferSize, path.c_str());
        CheckRead(buffer, bufferSize, keysCount, true);
    }
    const uint32_t sectionCount =
        GetPrivateProfileString(nullptr, nullptr, "", buffer, bufferSize, path.c_str());
    CheckRead(buffer, bufferSize, sectionCount, true);

    // A value written into whatever the file holds reads back unchanged.
    if (WritePrivateProfileString("Pictures", "Texture", "/data/textures/a.bmp", path.c_str()) !=
        0) {
        char value[64] = "";
        GetPrivateProfileString("Pictures", "Texture", "", value, sizeof value, path.c_str());
        if (std::strcmp(value, "/data/textures/a.bmp") != 0) __builtin_trap();
    }
    return 0;
}
