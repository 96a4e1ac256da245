// Windows bitmap files: reading uncompressed 1-, 4-, 8- and 24-bit files (12-byte core
// header, 40-byte information header and its longer versions, rows bottom-up or top-down)
// into a raster image of the host's mode, and writing 24-bit, 32-bit and 8-bit grey images.
//
// The reader checks every header field against the file before it allocates or reads:
// an image is handed out only when the whole file was read; on any failure the result is
// null and nothing stays allocated.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/raster_image.h"

namespace tessera {

// Result codes of the reader and the writer.
inline constexpr int32_t kBitmapOk = 0;
inline constexpr int32_t kBitmapBadFormat = 2;   // not a readable bitmap: header, compression
inline constexpr int32_t kBitmapReadError = 3;   // short file, palette or bits missing, write
inline constexpr int32_t kBitmapOpenFailed = 4;  // the file cannot be opened
inline constexpr int32_t kBitmapNoMemory = 5;
inline constexpr int32_t kBitmapBadFormatToo = 6;  // reported like 2
inline constexpr int32_t kBitmapTooLarge = 7;      // more pixels than an image may hold

// Host image modes and the image mode a loaded or saved picture takes for each.
inline constexpr int32_t kHostModeGray = 1;
inline constexpr int32_t kHostModeRgb = 3;
inline constexpr int32_t kHostModeQuad = 4;
// 1 -> grey (5), 3 -> 24-bit (1), 4 -> 32-bit (3); any other host mode keeps 24-bit.
int32_t ImageModeForHostMode(int32_t hostImageMode);

// Byte sizes of the file records.
inline constexpr int32_t kBitmapFileHeaderBytes = 14;
inline constexpr int32_t kBitmapCoreHeaderBytes = 12;
inline constexpr int32_t kBitmapInfoHeaderBytes = 40;

// Reads the file at path. On success (0) *image is a new image of the host's mode that
// belongs to the caller; on any other code *image is null.
int32_t LoadBitmapFile(const char* path, RasterImage** image, int32_t hostImageMode);
// The same over a file image held in memory (size bytes at data).
int32_t LoadBitmapFromMemory(const uint8_t* data, size_t size, RasterImage** image,
                             int32_t hostImageMode);

// Receives the bytes of an encoded file in order; false stops the encoding.
using BitmapSink = bool (*)(void* context, const uint8_t* bytes, size_t count);

// Encodes a mode-1 (24-bit), mode-3 (32-bit) or mode-5 (8-bit grey with a grey palette)
// image as a bitmap file and hands its bytes to sink, the header first and then the rows
// in pieces of about a megabyte. 0 on success, 3 when the image cannot be encoded (null,
// another mode, a size the format cannot hold) or the sink stopped.
int32_t EncodeBitmap(const RasterImage* image, BitmapSink sink, void* context);

// Writes a mode-1 (24-bit), mode-3 (32-bit) or mode-5 (8-bit grey with a grey palette)
// image. The file is written under a temporary name in the same folder and renamed over
// path only when every byte was written, so a failure leaves an old file as it was.
// 0 on success, 3 when the image cannot be written (null, another mode, a size the format
// cannot hold, or a failure to create, write, flush or rename). owner is not used.
int32_t SaveBitmapFile(void* owner, const RasterImage* image, const char* path);

}  // namespace tessera
