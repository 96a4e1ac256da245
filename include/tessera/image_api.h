/* Raster images and display settings of the library for hosts: a host that offers the
 * extension builds the preview image of its document and its display settings with these
 * calls and hands them to the library.
 *
 * An image's rows are stored bottom-up: row 0, the first in memory, is the bottom row of the
 * picture, and row y starts rowBytes * y bytes after it. rowBytes is the row's byte count
 * rounded up to a multiple of 4. Three-byte pixels are blue, green, red.
 */
#ifndef TESSERA_IMAGE_API_H
#define TESSERA_IMAGE_API_H

#include <stdint.h>

#include "tessera/host_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* An image of the library; only these calls look inside it. */
typedef struct TesseraImage TesseraImage;

/* Image modes a host may ask for. */
enum {
    kTesseraImageRgb = 1,  /* 24 bits: blue, green, red */
    kTesseraImageQuad = 3, /* 32 bits: the host's four channels */
    kTesseraImageGrey = 5, /* 8 bits */
    kTesseraImageBit = 6   /* 1 bit, most significant bit first, a set bit is white */
};

/* Bytes of one stored row of an image of the mode and width; -1 for another mode, a width
 * below 1, or a row too long for an image. */
TESSERA_EXPORT int32_t TesseraImageRowBytesFor(int32_t mode, int32_t width);

/* A new image with its own pixels, all bytes 0. Null for another mode, a size below 1, a
 * size whose pixel block would be too large, or short memory. */
TESSERA_EXPORT TesseraImage* TesseraCreateImage(int32_t mode, int32_t width, int32_t height);

/* An image over pixels the caller owns: height rows of TesseraImageRowBytesFor(mode, width)
 * bytes, bottom row first. The pixels must outlive the image and are not freed with it.
 * Null as for TesseraCreateImage, and for null pixels. */
TESSERA_EXPORT TesseraImage* TesseraWrapImage(int32_t mode, int32_t width, int32_t height,
                                              void* pixels);

/* Frees the image (and its pixels when it owns them); null is accepted. */
TESSERA_EXPORT void TesseraDestroyImage(TesseraImage* image);

/* The first byte of row 0 (the bottom row), or null for a null image. */
TESSERA_EXPORT uint8_t* TesseraImagePixels(const TesseraImage* image);
/* Bytes from one stored row to the next; 0 for a null image. */
TESSERA_EXPORT int32_t TesseraImageRowBytes(const TesseraImage* image);
/* Width, height and mode; 0 for a null image. */
TESSERA_EXPORT int32_t TesseraImageWidth(const TesseraImage* image);
TESSERA_EXPORT int32_t TesseraImageHeight(const TesseraImage* image);
TESSERA_EXPORT int32_t TesseraImageMode(const TesseraImage* image);

/* The host's display settings, which the library's dialogs copy into their own view and
 * colour context when they start. TesseraDisplayView and TesseraDisplayColorContext give
 * the values for the view and colour context slots of the host extension block. */
typedef struct TesseraDisplayInfo {
    int32_t contextValue;    /* the colour context's value word */
    int32_t setupValue;      /* the colour setup's value word */
    int32_t gamma100;        /* display gamma x 100 */
    int32_t renderingIntent; /* 0 perceptual, 1 relative, 2 saturation, 3 absolute */
    int32_t colorMapping;    /* the view's colour mapping method */
    int32_t option1;         /* the view's display option words */
    int32_t option2;
    uint32_t background; /* shown around the picture, 0x00BBGGRR */
} TesseraDisplayInfo;

typedef struct TesseraDisplay TesseraDisplay;

/* Null for null info or short memory. */
TESSERA_EXPORT TesseraDisplay* TesseraCreateDisplay(const TesseraDisplayInfo* info);
TESSERA_EXPORT void* TesseraDisplayView(TesseraDisplay* display);
TESSERA_EXPORT void* TesseraDisplayColorContext(TesseraDisplay* display);
/* Frees the settings; null is accepted. */
TESSERA_EXPORT void TesseraDestroyDisplay(TesseraDisplay* display);

/* Bitmap files, read and written by the library's own reader and writer. Results: 0 success,
 * 2 not a readable bitmap, 3 read or write error (short file, or the file cannot be made),
 * 4 the file cannot be opened, 5 out of memory, 7 the image has more pixels than an image may
 * hold (2 GB of 24-bit rows). */

/* Reads a 1-, 4-, 8- or 24-bit file into a new image: mode 5 (grey) when hostImageMode is 1,
 * mode 3 when it is 4, else mode 1 (24-bit). *fileBits receives the file's bits per pixel
 * (may be null). */
TESSERA_EXPORT int32_t TesseraLoadBitmap(const char* path, int32_t hostImageMode,
                                         TesseraImage** image, int32_t* fileBits);
/* Writes an image of mode 1, 3 or 5 as a 24-, 32- or 8-bit grey file, through a temporary
 * file renamed only on success, so a failed write leaves an old file in place. */
TESSERA_EXPORT int32_t TesseraSaveBitmap(const TesseraImage* image, const char* path);

/* Receives the bytes of an encoded file in order; returns 1 to go on, 0 to stop. */
typedef int32_t (*TesseraByteSink)(void* context, const void* bytes, int32_t count);
/* Encodes an image as TesseraSaveBitmap would write it and hands the bytes to sink in
 * pieces (the header, then about a megabyte of rows at a time), so a host can write the
 * file itself. 0 on success, 3 when the image cannot be encoded or the sink stopped. */
TESSERA_EXPORT int32_t TesseraEncodeBitmap(const TesseraImage* image, TesseraByteSink sink,
                                           void* context);

#ifdef __cplusplus
}
#endif

#endif /* TESSERA_IMAGE_API_H */
