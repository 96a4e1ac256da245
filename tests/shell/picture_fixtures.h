// Small fixtures of the picture tests: a temporary folder, the program directory pointed at
// it, a host record over a caller's parameter block, and the test bitmaps.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tessera/host_api.h"

namespace tessera::testing {

inline std::string ImagePath(const char* name) {
    return std::string(TESSERA_IMAGES_DIR) + "/" + name;
}

// A folder under /tmp, removed with everything in it.
struct DataFolder {
    std::string path;
    DataFolder() {
        char pattern[] = "/tmp/tessera-pictures-XXXXXX";
        if (mkdtemp(pattern) != nullptr) path = pattern;
    }
    ~DataFolder() {
        if (path.empty()) return;
        const std::string command = "rm -rf '" + path + "'";
        if (std::system(command.c_str()) != 0) path.clear();
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    std::string Path(const char* name) const { return path + "/" + name; }
};

// Points the program directory at a folder for the life of the object.
struct ScopedDataDir {
    std::string previous;
    bool had = false;
    explicit ScopedDataDir(const std::string& folder) {
        if (const char* old = std::getenv("TESSERA_DATA_DIR")) {
            previous = old;
            had = true;
        }
        setenv("TESSERA_DATA_DIR", folder.c_str(), 1);
    }
    ~ScopedDataDir() {
        if (had) {
            setenv("TESSERA_DATA_DIR", previous.c_str(), 1);
        } else {
            unsetenv("TESSERA_DATA_DIR");
        }
    }
    ScopedDataDir(const ScopedDataDir&) = delete;
    ScopedDataDir& operator=(const ScopedDataDir&) = delete;
};

// A host record whose kept block is the caller's bytes.
struct BlockRecord {
    TesseraHandleBlock handle{};
    HostFilterRecord record{};
    BlockRecord(void* block, uint32_t size) {
        handle.data = block;
        handle.tag = TESSERA_HANDLE_TAG;
        handle.size = size;
        record.paramHandle = &handle;
    }
    HostFilterRecord* get() { return &record; }
};

}  // namespace tessera::testing
