/*
 * Finds the library's folders from the environment or the loaded module, and builds paths in fixed
 * char buffers. A state folder passes from GetStateDirectory through WriteDirectory, which adds
 * the closing slash, and MakeStateDirectory hands it to MakeFolders, which needs that slash to
 * count the last name as a folder.
 */
#include "platform/paths.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tessera {
namespace {

// The folder of the shared object or program this code is part of.
std::string OwnFolder() {
    Dl_info info{};
    // Only the address matters: it lies inside this module, so dladdr reports the file that holds
    // this code.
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
    // The extra 1 is the end zero: "/opt/t/" has 7 characters and needs a capacity of 8.
    if (directory.size() + 1 > static_cast<size_t>(capacity)) return 0;
    std::memcpy(buffer, directory.c_str(), directory.size() + 1);
    return 1;
}

}  // namespace

int32_t MakeStateDirectory(char* buffer, int32_t capacity) {
    if (GetStateDirectory(buffer, capacity) == 0) return 0;
    if (MakeFolders(buffer) == 0) {
        // The path was already written, so it is emptied again to match the failure result.
        buffer[0] = '\0';
        return 0;
    }
    return 1;
}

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
    auto named = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0' ? std::string(value) : std::string();
    };
    std::string folder = named("TESSERA_STATE_DIR");
    if (folder.empty()) {
        const std::string xdg = named("XDG_STATE_HOME");
        const std::string home = named("HOME");
        // A relative base folder is ignored, as the XDG rules say (and the host does).
        if (!xdg.empty() && xdg[0] == '/') {
            folder = xdg + "/tessera";
        } else if (!home.empty()) {
            folder = home + "/.local/state/tessera";
        }
    }
    if (folder.empty()) return 0;
    return WriteDirectory(buffer, capacity, folder);
}

int32_t MakeFolders(const char* path) {
    if (path == nullptr || path[0] == '\0') return 0;
    std::string text = path;
    const size_t last = text.rfind('/');
    if (last == std::string::npos) return 1;
    text.resize(last);
    // Parents come before children: "/a/b/" is cut to "/a/b", then "/a" is tried at 2 and "/a/b"
    // at the end. Starting at 1 skips the root slash, which would give an empty part.
    for (size_t at = 1; at <= text.size(); ++at) {
        if (at != text.size() && text[at] != '/') continue;
        const std::string part = text.substr(0, at);
        struct stat info {};
        if (stat(part.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) return 0;
            continue;
        }
        // Another process may create the folder between stat and mkdir, so EEXIST counts as
        // success.
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return 0;
    }
    return 1;
}

int32_t AppendPath(char* buffer, int32_t capacity, const char* text) {
    if (buffer == nullptr || text == nullptr || capacity <= 0) return 0;
    const size_t used = strnlen(buffer, static_cast<size_t>(capacity));
    const size_t extra = std::strlen(text);
    // When the buffer has no end zero within its capacity, used equals capacity and nothing is
    // written.
    if (used >= static_cast<size_t>(capacity) || used + extra + 1 > static_cast<size_t>(capacity)) {
        return 0;
    }
    std::memcpy(buffer + used, text, extra + 1);
    return 1;
}

}  // namespace tessera
