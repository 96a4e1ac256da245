// The host's bitmap reading and writing with the library this test program is linked with.
#pragma once

#include <string>

#include "host/library_bitmaps.h"

namespace tessera::hosttest {

inline host::BitmapCalls LinkedBitmapCalls() {
    host::BitmapCalls calls;
    calls.load = TesseraLoadBitmap;
    calls.encode = TesseraEncodeBitmap;
    calls.create = TesseraCreateImage;
    calls.destroy = TesseraDestroyImage;
    calls.pixels = TesseraImagePixels;
    calls.rowBytes = TesseraImageRowBytes;
    calls.width = TesseraImageWidth;
    calls.height = TesseraImageHeight;
    return calls;
}

inline bool ReadBitmapForTest(const std::string& path, host::HostImage* image) {
    std::string error;
    return host::ReadBitmapImage(LinkedBitmapCalls(), path, image, &error);
}

}  // namespace tessera::hosttest
