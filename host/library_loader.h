// Finding and loading the filter library, and the procedures the host takes from it.
#pragma once

#include <string>

#include "tessera/host_api.h"

namespace tessera::host {

struct FilterLibrary {
    void* module = nullptr;
    std::string path;
    int32_t (*filterCount)(void) = nullptr;
    int32_t (*filterAt)(int32_t, TesseraFilterInfo*) = nullptr;
    int32_t (*fieldCount)(int32_t) = nullptr;
    int32_t (*fieldAt)(int32_t, int32_t, TesseraFieldInfo*) = nullptr;
    TesseraHandleBlock* (*newHandle)(int32_t) = nullptr;
    void (*disposeHandle)(TesseraHandleBlock*) = nullptr;
};

// Loads the library named by TESSERA_LIBRARY, else the one beside the program, else the one
// in ../library/ relative to the program's folder. False with *error when none loads or a
// procedure of the catalogue is missing.
bool LoadFilterLibrary(FilterLibrary* library, std::string* error);

// The entry point FilterEntry<id> of the loaded library, or null.
FilterEntryProc FindEntryPoint(const FilterLibrary& library, int32_t filterId);

}  // namespace tessera::host
