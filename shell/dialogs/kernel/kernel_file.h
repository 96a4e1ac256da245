// The custom kernel filter's file: 212 bytes, no padding, integers little-endian.
//   +0   40  signature, the text of string 1107, zero-terminated, rest zero
//   +40  64  kernel name, zero-terminated
//   +104 100 25 int32 weights, row by row
//   +204 4   int32 scale
//   +208 4   int32 offset
// The reader never trusts a file: its size, signature, name and values are checked before
// anything is taken from it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessera {

inline constexpr size_t kKernelFileSize = 212;
inline constexpr size_t kKernelSignatureSize = 40;
inline constexpr size_t kKernelNameSize = 64;
inline constexpr size_t kKernelNameOffset = 40;
inline constexpr size_t kKernelWeightsOffset = 104;
inline constexpr size_t kKernelScaleOffset = 204;
inline constexpr size_t kKernelOffsetOffset = 208;
inline constexpr int32_t kKernelWeightCount = 25;

// Largest magnitude a stored weight or offset may have, and a scale (the sum of 25 weights
// at most): 25 x 255 x the weight limit stays well inside 32 bits in the convolution.
inline constexpr int32_t kKernelWeightLimit = 99999;
inline constexpr int32_t kKernelScaleLimit = kKernelWeightCount * kKernelWeightLimit;

struct KernelFileContents {
    char name[kKernelNameSize];  // always zero-terminated
    int32_t weights[kKernelWeightCount];
    int32_t scale;
    int32_t offset;
};

enum class KernelFileStatus {
    kOk,
    kCannotOpen,      // missing, unreadable or not a regular file
    kWrongSize,       // not exactly 212 bytes
    kWrongSignature,  // signature field not the expected text (or not zero-terminated)
    kBadName,         // the name has no terminating zero
    kBadValues,       // a weight, the scale or the offset beyond its limit
};

// The file as a 212-byte image in a block, and the contents back from one.
void BuildKernelFile(uint8_t* block, const char* signature, const KernelFileContents& contents);
KernelFileStatus ParseKernelFile(const uint8_t* bytes, size_t size, const char* signature,
                                 KernelFileContents* contents);

// 1 when the file could be opened and read into the block (at most 212 bytes; the rest of
// the block stays as it was), 0 when it cannot be opened.
int32_t ReadKernelFile(uint8_t* block, const char* path);
// Reads and checks a whole kernel file; contents is written only for kOk.
KernelFileStatus LoadKernelFile(const char* path, const char* signature,
                                KernelFileContents* contents);

enum class KernelWriteStatus { kWritten, kDeclined, kFailed };
// Asks (message box without owner, texts 1079 / 1077, OK and Cancel) when the file exists,
// then writes the 212 bytes through a temporary file renamed over the target, so a failed
// write keeps the old file. 1 when written, 0 when declined or the write failed.
int32_t WriteKernelFile(const uint8_t* block, const char* path);
// The same, telling a declined replacement from a failed write.
KernelWriteStatus StoreKernelFile(const uint8_t* block, const char* path);

}  // namespace tessera
