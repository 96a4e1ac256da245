// Small fixtures of the picture tests: the test bitmaps, a host record over a caller's
// parameter block, and the temporary folders of the test support.
#pragma once

#include <string>

#include "support/temporary_folder.h"
#include "tessera/host_api.h"

namespace tessera::testing {

inline std::string ImagePath(const char* name) {
    return std::string(TESSERA_IMAGES_DIR) + "/" + name;
}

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
