// Finding and loading the filter library, and the procedures the host takes from it.
#pragma once

#include <string>

#include "tessera/dialog_api.h"
#include "tessera/host_api.h"
#include "tessera/image_api.h"

namespace tessera::host {

struct FilterLibrary {
    void* module = nullptr;
    std::string path;
    int32_t (*filterCount)(void) = nullptr;
    int32_t (*filterAt)(int32_t, TesseraFilterInfo*) = nullptr;
    int32_t (*fieldCount)(int32_t) = nullptr;
    int32_t (*fieldAt)(int32_t, int32_t, TesseraFieldInfo*) = nullptr;
    int32_t (*textFieldCount)(int32_t) = nullptr;
    TesseraHandleBlock* (*newParameterBlock)(int32_t, int32_t) = nullptr;
    int32_t (*textFieldAt)(int32_t, int32_t, TesseraTextFieldInfo*) = nullptr;
    TesseraHandleBlock* (*newHandle)(int32_t) = nullptr;
    void (*disposeHandle)(TesseraHandleBlock*) = nullptr;
    // Images and display settings for the host extension.
    TesseraImage* (*createImage)(int32_t, int32_t, int32_t) = nullptr;
    void (*destroyImage)(TesseraImage*) = nullptr;
    uint8_t* (*imagePixels)(const TesseraImage*) = nullptr;
    int32_t (*imageRowBytes)(const TesseraImage*) = nullptr;
    int32_t (*imageWidth)(const TesseraImage*) = nullptr;
    int32_t (*imageHeight)(const TesseraImage*) = nullptr;
    // Bitmap files, read and written by the library.
    int32_t (*loadBitmap)(const char*, int32_t, TesseraImage**, int32_t*) = nullptr;
    int32_t (*encodeBitmap)(const TesseraImage*, TesseraByteSink, void*) = nullptr;
    TesseraDisplay* (*createDisplay)(const TesseraDisplayInfo*) = nullptr;
    void* (*displayView)(TesseraDisplay*) = nullptr;
    void* (*displayColorContext)(TesseraDisplay*) = nullptr;
    void (*destroyDisplay)(TesseraDisplay*) = nullptr;
    // The dialogs' script, their picture and what they did.
    int32_t (*setDialogScript)(const char*, char*, int32_t) = nullptr;
    void (*setDialogScreenshot)(const char*) = nullptr;
    void (*getDialogReport)(TesseraDialogReport*) = nullptr;
    int32_t (*dialogTranscript)(char*, int32_t) = nullptr;
};

// Loads the library named by TESSERA_LIBRARY, else the one beside the program, else the one
// in ../library/ relative to the program's folder. False with *error when none loads or a
// procedure the host uses is missing.
bool LoadFilterLibrary(FilterLibrary* library, std::string* error);

// The entry point FilterEntry<id> of the loaded library, or null.
FilterEntryProc FindEntryPoint(const FilterLibrary& library, int32_t filterId);

}  // namespace tessera::host
