#include "platform/paths.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace tessera {
namespace {

// The folder of the shared object or program this code is part of.
std::string OwnFolder() {
    Dl_info info{};
    static const int anchor = 0;
    if (dladdr(&anchor, &info) != 0 && info.dli_fname != nullptr) {
        std::string path = info.dli_fname;
        const size_t slash = path.rfind('/');
        if (slash != std::string::npos) return path.substr(0, slash + 1);
    }
    return "./";
}

int32_t WriteDirectory(char* buffer, int32_t capacity, std::string directory) {
    if (buffer == nullptr || capacity <= 0) return 0;
    buffer[0] = '\0';
    if (directory.empty()) directory = "./";
    if (directory.back() != '/') directory += '/';
    if (directory.size() + 1 > static_cast<size_t>(capacity)) return 0;
    std::memcpy(buffer, directory.c_str(), directory.size() + 1);
    return 1;
}

}  // namespace

int32_t GetProgramDirectory(char* buffer, int32_t capacity) {
    const char* data = std::getenv("TESSERA_DATA_DIR");
    return WriteDirectory(buffer, capacity, data != nullptr && *data != '\0' ? data : OwnFolder());
}

int32_t GetHelpDirectory(char* buffer, int32_t capacity) {
    return GetProgramDirectory(buffer, capacity);
}

int32_t GetStateDirectory(char* buffer, int32_t capacity) {
    if (buffer == nullptr || capacity <= 0) return 0;
    buffer[0] = '\0';
    std::string folder;
    const char* chosen = std::getenv("TESSERA_STATE_DIR");
    const char* xdg = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    if (chosen != nullptr && *chosen != '\0') {
        folder = chosen;
    } else if (xdg != nullptr && *xdg == '/') {
        folder = std::string(xdg) + "/tessera";
    } else if (home != nullptr && *home != '\0') {
        folder = std::string(home) + "/.local/state/tessera";
    } else {
        return 0;
    }
    return WriteDirectory(buffer, capacity, folder);
}

int32_t MakeStateDirectory() {
    char folder[kPathCapacity];
    if (GetStateDirectory(folder, kPathCapacity) == 0) return 0;
    // Every folder on the way, from the first below the root.
    for (char* p = folder + 1; *p != '\0'; ++p) {
        if (*p != '/') continue;
        *p = '\0';
        mkdir(folder, 0700);
        *p = '/';
    }
    struct stat info {};
    return stat(folder, &info) == 0 && S_ISDIR(info.st_mode) ? 1 : 0;
}

int32_t AppendPath(char* buffer, int32_t capacity, const char* text) {
    if (buffer == nullptr || text == nullptr || capacity <= 0) return 0;
    const size_t used = strnlen(buffer, static_cast<size_t>(capacity));
    const size_t extra = std::strlen(text);
    if (used >= static_cast<size_t>(capacity) || used + extra + 1 > static_cast<size_t>(capacity)) {
        return 0;
    }
    std::memcpy(buffer + used, text, extra + 1);
    return 1;
}

}  // namespace tessera
