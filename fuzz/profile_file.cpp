// Fuzz target of the private profile file reader: any file content must give bounded,
// terminated results for every kind of read (a value, the key list, the section list, a
// number) with any buffer size, and a key written into the file must read back as written.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files/files.h"

namespace {

// The fuzzed file lives in a private folder made once per process, in memory when the
// machine has a memory file system (writes there are flushed at no cost, so a run takes
// microseconds), and removed with its content when the process ends.
std::string g_folder;

void RemoveFolder() {
    if (g_folder.empty()) return;
    if (DIR* dir = opendir(g_folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") unlink((g_folder + "/" + name).c_str());
        }
        closedir(dir);
    }
    rmdir(g_folder.c_str());
}

const std::string& ProfilePath() {
    static const std::string path = [] {
        struct stat info {};
        const bool memory =
            stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) && access("/dev/shm", W_OK) == 0;
        std::string pattern =
            std::string(memory ? "/dev/shm" : "/tmp") + "/tessera-profile-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        g_folder = pattern;
        std::atexit(RemoveFolder);
        return g_folder + "/profile.ini";
    }();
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
