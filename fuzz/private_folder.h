// A private folder for a fuzz target's files: made once per process, in memory when the machine
// has a memory file system (writes there cost nothing, so a run takes microseconds), and removed
// with everything in it when the process ends, so no run leaves files behind.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzing {

inline std::string& PrivateFolderPath() {
    static std::string folder;
    return folder;
}

inline void RemovePrivateFolder() {
    std::error_code ignored;
    if (!PrivateFolderPath().empty()) std::filesystem::remove_all(PrivateFolderPath(), ignored);
}

// The folder, named after the target; the process ends when it cannot be made.
inline const std::string& PrivateFolder(const char* target) {
    static const std::string& folder = [target]() -> const std::string& {
        struct stat info {};
        const bool memory =
            stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) && access("/dev/shm", W_OK) == 0;
        std::string pattern =
            std::string(memory ? "/dev/shm" : "/tmp") + "/tessera-" + target + "-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        PrivateFolderPath() = pattern;
        std::atexit(RemovePrivateFolder);
        return PrivateFolderPath();
    }();
    return folder;
}

}  // namespace fuzzing
