/*
 * Converts between bitmap files and host images by way of the library's image object. Reading lets
 * the library load the file, checks the size, chooses grey or colour and copies the rows into the
 * host's top-down layout. Writing copies the rows into a new library image, which the library
 * encodes piece by piece into the host's replacing writer. The library image is only a stage
 * between the two and is destroyed before either function returns from a completed load or create.
 */
#include "library_bitmaps.h"

#include <cstdio>
#include <cstring>

#include "file_io.h"
#include "library_loader.h"

namespace tessera::host {
namespace {

// ReadBitmapImage uses these texts when it has found nothing more exact; for codes 2 and 4 it
// first looks at the file itself.
std::string Explain(int32_t code) {
    switch (code) {
        case 2:
            return "not a readable bitmap file (bad header or compressed data)";
        case 3:
            return "the file is short or its pixel data cannot be read";
        case 4:
            return "the file cannot be opened";
        case 5:
            return "out of memory";
        case 7:
            return "the image is too large: its pixels would take more than 2 GB";
        default:
            return "the bitmap could not be read (code " + std::to_string(code) + ")";
    }
}

// Builds the value from the last byte down, so the result does not depend on the machine's byte
// order or on alignment: 28 00 00 00 in hex gives 40. At most 4 bytes fit the result.
uint32_t Little(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// What a bitmap file the reader refused holds, when its header names a kind the reader does
// not take (compressed, 16 or 32 bits, bit fields); empty when the header is of a kind it
// takes, so the file is damaged instead.
std::string UnsupportedKind(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return "";
    // Room for the 14-byte file header and a 40-byte info header. A shorter file leaves the rest
    // zero, and got tells how much is real.
    uint8_t head[54] = {};
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    // The bit count occupies bytes 28 and 29, so 30 bytes are the least that can name a kind.
    if (got < 30 || head[0] != 'B' || head[1] != 'M') return "";
    const uint32_t headerSize = Little(head + 14, 4);
    // The old header has no compression field; an unknown header size is damage.
    if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124) {
        return "";
    }
    const auto bits = static_cast<int32_t>(Little(head + 28, 2));
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 &&
        bits != 32) {
        return "";
    }
    // The compression field ends at byte 34; a file cut off before that is treated as uncompressed
    // and judged by its bit count alone.
    const uint32_t compression = got >= 34 ? Little(head + 30, 4) : 0;
    std::string kind;
    switch (compression) {
        case 0:
            break;
        case 1:
        case 2:
            kind = "run-length compressed";
            break;
        case 3:
            kind = "with bit fields";
            break;
        case 4:
            kind = "holding a JPEG picture";
            break;
        case 5:
            kind = "holding a PNG picture";
            break;
        case 6:
            kind = "with alpha bit fields";
            break;
        default:
            return "";
    }
    // The depths 2, 16 and 32 are missing here on purpose of the message: an uncompressed 32-bit
    // file has an empty kind, yet is still reported as "a 32-bit bitmap".
    const bool bitsRead = bits == 1 || bits == 4 || bits == 8 || bits == 24;
    if (kind.empty() && bitsRead) return "";
    std::string what = (bits == 8 ? "an " : "a ") + std::to_string(bits) + "-bit bitmap";
    if (!kind.empty()) what += " " + kind;
    return "the file is " + what + "; only uncompressed 1-, 4-, 8- and 24-bit bitmaps are read";
}

// Expects three bytes per pixel and stops at the first pixel whose bytes differ. Stepping by
// rowBytes skips any padding at the end of a row.
bool AllGrey(const uint8_t* pixels, int32_t rowBytes, int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* p = pixels + static_cast<ptrdiff_t>(y) * rowBytes;
        for (int32_t x = 0; x < width; ++x, p += 3) {
            if (p[0] != p[1] || p[1] != p[2]) return false;
        }
    }
    return true;
}

}  // namespace

// Copies only the procedure pointers, so the result must not be used after the library is
// unloaded.
BitmapCalls BitmapCallsOf(const FilterLibrary& library) {
    BitmapCalls calls;
    calls.load = library.loadBitmap;
    calls.encode = library.encodeBitmap;
    calls.create = library.createImage;
    calls.destroy = library.destroyImage;
    calls.pixels = library.imagePixels;
    calls.rowBytes = library.imageRowBytes;
    calls.width = library.imageWidth;
    calls.height = library.imageHeight;
    return calls;
}

bool ReadBitmapImage(const BitmapCalls& calls, const std::string& path, HostImage* image,
                     std::string* error) {
    TesseraImage* loaded = nullptr;
    int32_t bits = 0;
    // Asking for RGB gives three bytes per pixel whatever the file's depth, which AllGrey and the
    // copying below rely on; bits is what still tells an 8-bit file apart.
    const int32_t code = calls.load(path.c_str(), kHostModeRgb, &loaded, &bits);
    if (code != 0 || loaded == nullptr) {
        // The library says only that the file could not be opened or read; the host finds
        // why: the system's reason, or a kind of bitmap the reader does not take.
        const std::string kind = code == 2 ? UnsupportedKind(path) : std::string();
        const std::string why = code == 4 ? WhyUnreadable(path) : std::string();
        if (!kind.empty()) {
            *error = kind;
        } else {
            *error = why.empty() ? Explain(code) : "the file cannot be opened: " + why;
        }
        return false;
    }
    const int32_t width = calls.width(loaded);
    const int32_t height = calls.height(loaded);
    // Checked before the host's pixel buffer is allocated, so a refused image costs no second
    // copy.
    if (width > kMaxImageSide || height > kMaxImageSide) {
        calls.destroy(loaded);
        *error = "the image is larger than " + std::to_string(kMaxImageSide) +
                 " pixels on a side, which a filter record cannot describe";
        return false;
    }
    const uint8_t* pixels = calls.pixels(loaded);
    const int32_t rowBytes = calls.rowBytes(loaded);
    // The depth is tested first, so a 24-bit file stays a colour image even if all its pixels are
    // grey, and its pixels are not scanned.
    const bool grey = bits == 8 && AllGrey(pixels, rowBytes, width, height);
    image->width = width;
    image->height = height;
    image->channels = grey ? 1 : 3;
    image->stride = static_cast<ptrdiff_t>(width) * image->channels;
    image->pixels.assign(static_cast<size_t>(image->stride) * height, 0);
    // The library's rows are stored bottom-up; the host's run top to bottom.
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* from = pixels + static_cast<ptrdiff_t>(height - 1 - y) * rowBytes;
        uint8_t* to = image->pixels.data() + y * image->stride;
        if (grey) {
            // The three bytes of a grey pixel are equal, so the first one stands for all: x = 2
            // reads from[6].
            for (int32_t x = 0; x < width; ++x) to[x] = from[3 * x];
        } else {
            std::memcpy(to, from, static_cast<size_t>(image->stride));
        }
    }
    calls.destroy(loaded);
    return true;
}

bool WriteBitmapImage(const BitmapCalls& calls, const std::string& path, const HostImage& image,
                      std::string* error, bool* stopped) {
    // Set before anything can fail, so that a failure to create the image is not taken for a stop
    // by the user.
    if (stopped != nullptr) *stopped = false;
    const int32_t mode = image.channels == 1 ? kTesseraImageGrey : kTesseraImageRgb;
    TesseraImage* out = calls.create(mode, image.width, image.height);
    if (out == nullptr) {
        *error = path + ": out of memory";
        return false;
    }
    uint8_t* pixels = calls.pixels(out);
    const int32_t rowBytes = calls.rowBytes(out);
    for (int32_t y = 0; y < image.height; ++y) {
        std::memcpy(pixels + static_cast<ptrdiff_t>(image.height - 1 - y) * rowBytes,
                    image.pixels.data() + y * image.stride,
                    static_cast<size_t>(image.width) * image.channels);
    }
    // The library encodes, the host writes: the host's writer keeps the old file until the
    // new one is complete, and knows why a write failed and whether the user stopped it.
    const auto sink = [](void* context, const void* bytes, int32_t count) -> int32_t {
        // The sink answers 1 for success and 0 for failure, the reverse of encode, which returns 0
        // on success. It captures nothing, so it can be passed as a plain function pointer, and
        // the writer reaches it through context.
        return static_cast<ReplacingWrite*>(context)->Write(bytes, static_cast<size_t>(count)) ? 1
                                                                                               : 0;
    };
    std::string reason;
    const bool written = WriteFileReplacing(
        path,
        [&](ReplacingWrite* file) {
            if (calls.encode(out, sink, file) == 0) return true;
            // When the writer recorded an error, the message from WriteFileReplacing stands. Only
            // when it has none is the encoding named as the cause, and reason then replaces the
            // message below.
            if (file->error().empty()) reason = "the image cannot be encoded as a bitmap";
            return false;
        },
        error, stopped);
    // The image has to live until here, because the encoding runs inside WriteFileReplacing.
    calls.destroy(out);
    if (!written) {
        if (!reason.empty()) *error = path + ": " + reason;
        // A stop by the user gets no such note; a caller that passes no stopped pointer gets it
        // after any failure.
        if (stopped == nullptr || !*stopped) *error += "; any old file is left as it was";
        return false;
    }
    return true;
}

}  // namespace tessera::host
