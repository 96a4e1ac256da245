// Set-up of the picture reader that loads the texture and image-map pictures.
#pragma once

#include <cstdint>

namespace tessera {

// The request that prepares the reader: its size (64 bytes on a 32-bit build) and version,
// the reader's own name and the path of its data.
struct PictureIoSetup {
    int32_t size;
    int32_t version;
    uint8_t reserved[44];
    char* readerName;
    char* dataPath;
};

// Prepares the reader; non-zero on success.
int32_t InitPictureIO(const PictureIoSetup* setup);

// Prepares the reader before a picture file dialog or load; 0 when its buffers cannot be
// allocated or the data path does not fit.
int32_t SetUpPictureIo();

}  // namespace tessera
