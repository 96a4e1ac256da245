// A temporary folder removed with everything in it, and environment variables set for the
// life of an object: the program directory and per-user state folder of a test.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tessera::testing {

// A folder under /tmp, removed with everything in it.
struct DataFolder {
    std::string path;
    DataFolder() {
        char pattern[] = "/tmp/tessera-pictures-XXXXXX";
        if (mkdtemp(pattern) != nullptr) path = pattern;
    }
    ~DataFolder() {
        if (path.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    std::string Path(const char* name) const { return path + "/" + name; }
};

// Sets an environment variable for the life of the object.
struct ScopedVariable {
    const char* name;
    std::string previous;
    bool had = false;
    ScopedVariable(const char* variable, const std::string& value) : name(variable) {
        if (const char* old = std::getenv(name)) {
            previous = old;
            had = true;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (had) {
            setenv(name, previous.c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
};

// Points the program directory, and unless told otherwise the state folder, at a folder for
// the life of the object.
struct ScopedDataDir {
    ScopedVariable data;
    ScopedVariable state;
    explicit ScopedDataDir(const std::string& folder) : ScopedDataDir(folder, folder) {}
    ScopedDataDir(const std::string& folder, const std::string& stateFolder)
        : data("TESSERA_DATA_DIR", folder), state("TESSERA_STATE_DIR", stateFolder) {}
};

}  // namespace tessera::testing
