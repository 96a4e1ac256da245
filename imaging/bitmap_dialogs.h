// Choosing, loading and saving bitmap files through the open and save dialogs, with a wait
// cursor while the file is read or written and a message box when it fails.
#pragma once

#include <cstdint>

#include "imaging/raster_image.h"
#include "platform/ui/ui_types.h"

namespace tessera {

// Texts of the bitmap dialogs and messages. The message formats hold one "%s" for the path.
inline constexpr int32_t kTextSaveTitle = 1243;
inline constexpr int32_t kTextOpenTitle = 1244;
inline constexpr int32_t kTextDefaultFileName = 1245;
inline constexpr int32_t kTextCannotOpen = 1246;
inline constexpr int32_t kTextNotBitmap = 1247;
inline constexpr int32_t kTextReadWriteError = 1248;
inline constexpr int32_t kTextNoMemory = 1249;
inline constexpr int32_t kTextErrorCaption = 1250;
inline constexpr int32_t kTextFilter = 1251;  // pairs separated by its last character
inline constexpr int32_t kTextPictureFolder = 1252;
// The text of an id; the empty text for an unknown id.
const char* BitmapDialogText(int32_t id);

// Buffers for paths hold at least this many bytes.
inline constexpr int32_t kBitmapPathBytes = 260;

// Copies path into directory (capacity bytes) and cuts it at the last '/' or '\\': the
// directory part stays, *fileName points behind the separator in path. A path without a
// separator is copied whole and *fileName points to the start of path. Returns directory,
// or null when the path does not fit (directory is then empty).
char* SplitDirectory(const char* path, char* directory, int32_t capacity, const char** fileName);

// The open (forOpening nonzero) or save dialog, starting in the directory of initialPath or,
// when that has none, in defaultDirectory. filter holds NUL-separated pairs ending in an
// empty text. A chosen save name without an extension gets ".bmp". The path is copied to
// pathOut (kBitmapPathBytes); 1 when a path was chosen, 0 when cancelled or too long.
int32_t ShowFileDialog(const char* initialPath, plat::HWND ownerWindow, const char* title,
                       const char* filter, int32_t forOpening, const char* defaultDirectory,
                       char* pathOut);

// The message box for a result code of the reader or writer; nothing for code 0.
void ReportBitmapFileError(plat::HWND ownerWindow, const char* path, int32_t code);

// Asks for a file and loads it for the host's mode. pathOut (kBitmapPathBytes) receives the
// chosen path; a path it already holds is where the dialog starts. 1 when an image was
// loaded (it belongs to the caller), 0 when cancelled or the load failed (after the report).
int32_t AskAndLoadBitmapFile(RasterImage** image, char* pathOut, int32_t hostImageMode,
                             plat::HWND ownerWindow);

// Asks for a file name and saves the caller's bottom-up pixels (rows padded to 4 bytes) in
// the mode of the host: grey, 24-bit or 32-bit. 1 when the file was written, 0 when
// cancelled or writing failed.
int32_t AskAndSaveBitmapFile(uint8_t* pixels, int32_t width, int32_t height, int32_t hostImageMode,
                             plat::HWND ownerWindow);

}  // namespace tessera
