// Reading, checking and writing the custom kernel filter's 212-byte file.
#include "shell/dialogs/kernel/kernel_file.h"

#include <cstring>

#include "platform/files/files.h"
#include "platform/ui/common_dialogs.h"
#include "shell/dialogs/kernel/kernel_texts.h"
#include "ui/dialog_services.h"

namespace tessera {

namespace {

// Goes through uint32_t so that negative values shift as their two's complement bits, and writes
// the lowest byte first whatever the machine's byte order: 258 becomes 02 01 00 00.
void PutInt32(uint8_t* at, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>((bits >> (8 * i)) & 0xFFu);
}

// The inverse of PutInt32: FE FF FF FF comes back as -2. The bytes are assembled one at a time, so
// the address needs no int32 alignment.
int32_t GetInt32(const uint8_t* at) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(at[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

// Copies text into a field of size bytes, cut to leave the terminating zero; rest zero.
void PutText(uint8_t* field, size_t size, const char* text) {
    // Zeroing first supplies both the terminator and the padding. A null text therefore leaves an
    // all-zero field, and a 64-byte field takes at most 63 characters. A size of 0 is not allowed,
    // as size - 1 would wrap.
    std::memset(field, 0, size);
    if (text == nullptr) return;
    const size_t length = strnlen(text, size - 1);
    std::memcpy(field, text, length);
}

// Compares against both ends instead of taking a magnitude, because the most negative int32 has no
// positive counterpart.
bool Within(int32_t value, int32_t limit) {
    return value >= -limit && value <= limit;
}

}  // namespace

// The block must have room for all 212 bytes. The values are written as given; the limits are
// checked in ParseKernelFile.
void BuildKernelFile(uint8_t* block, const char* signature, const KernelFileContents& contents) {
    std::memset(block, 0, kKernelFileSize);
    PutText(block, kKernelSignatureSize, signature);
    PutText(block + kKernelNameOffset, kKernelNameSize, contents.name);
    for (int32_t i = 0; i < kKernelWeightCount; ++i) {
        // Weight 24 lands at 104 + 96 = 200 and ends at 204, where the scale begins.
        PutInt32(block + kKernelWeightsOffset + 4 * static_cast<size_t>(i), contents.weights[i]);
    }
    PutInt32(block + kKernelScaleOffset, contents.scale);
    PutInt32(block + kKernelOffsetOffset, contents.offset);
}

KernelFileStatus ParseKernelFile(const uint8_t* bytes, size_t size, const char* signature,
                                 KernelFileContents* contents) {
    // This test must stay first: every fixed offset read below is inside the buffer only because
    // the size is exact.
    if (bytes == nullptr || size != kKernelFileSize) return KernelFileStatus::kWrongSize;
    // The signature field must hold exactly the expected text and its zero.
    const char* expected = signature != nullptr ? signature : "";
    const size_t expectedLength = strnlen(expected, kKernelSignatureSize);
    // A text of 40 characters or more leaves no room for its zero. Ruling that out first keeps
    // bytes[expectedLength] inside the signature field.
    if (expectedLength >= kKernelSignatureSize ||
        std::memcmp(bytes, expected, expectedLength) != 0 || bytes[expectedLength] != 0) {
        return KernelFileStatus::kWrongSignature;
    }
    const auto* name = reinterpret_cast<const char*>(bytes + kKernelNameOffset);
    const size_t nameLength = strnlen(name, kKernelNameSize);
    if (nameLength >= kKernelNameSize) return KernelFileStatus::kBadName;
    // Values are gathered in a local, so a bad weight 24 leaves the caller's contents untouched.
    // Its zero fill also terminates the name, which is at most 63 characters here.
    KernelFileContents read{};
    std::memcpy(read.name, name, nameLength);
    for (int32_t i = 0; i < kKernelWeightCount; ++i) {
        read.weights[i] = GetInt32(bytes + kKernelWeightsOffset + 4 * static_cast<size_t>(i));
        if (!Within(read.weights[i], kKernelWeightLimit)) return KernelFileStatus::kBadValues;
    }
    read.scale = GetInt32(bytes + kKernelScaleOffset);
    read.offset = GetInt32(bytes + kKernelOffsetOffset);
    if (!Within(read.scale, kKernelScaleLimit) || !Within(read.offset, kKernelWeightLimit)) {
        return KernelFileStatus::kBadValues;
    }
    // A null contents is allowed and makes the call a pure check.
    if (contents != nullptr) *contents = read;
    return KernelFileStatus::kOk;
}

int32_t ReadKernelFile(uint8_t* block, const char* path) {
    if (block == nullptr || path == nullptr || !plat::FileExists(path)) return 0;
    const plat::FileHandle file = plat::OpenFile(path, plat::kOpenRead);
    if (file == plat::kFileError) return 0;
    const int32_t count = plat::_lread(file, block, static_cast<uint32_t>(kKernelFileSize));
    plat::_lclose(file);
    // A short read also counts as success, so a result of 1 does not prove that the block holds a
    // whole kernel.
    return count < 0 ? 0 : 1;
}

KernelFileStatus LoadKernelFile(const char* path, const char* signature,
                                KernelFileContents* contents) {
    if (path == nullptr || !plat::FileExists(path)) return KernelFileStatus::kCannotOpen;
    const plat::FileHandle file = plat::OpenFile(path, plat::kOpenRead);
    if (file == plat::kFileError) return KernelFileStatus::kCannotOpen;
    // One byte more than a kernel file tells a longer file from a whole one.
    uint8_t bytes[kKernelFileSize + 1] = {};
    const int32_t count = plat::_lread(file, bytes, static_cast<uint32_t>(sizeof bytes));
    plat::_lclose(file);
    // Must precede the cast to size_t, which would turn a negative count into a huge size and
    // report a read error as a wrong size.
    if (count < 0) return KernelFileStatus::kCannotOpen;
    return ParseKernelFile(bytes, static_cast<size_t>(count), signature, contents);
}

int32_t WriteKernelFile(const uint8_t* block, const char* path) {
    return StoreKernelFile(block, path) == KernelWriteStatus::kWritten ? 1 : 0;
}

KernelWriteStatus StoreKernelFile(const uint8_t* block, const char* path) {
    if (block == nullptr || path == nullptr || path[0] == '\0') return KernelWriteStatus::kFailed;
    if (plat::FileExists(path)) {
        char text[256] = {};
        // Copying at most 255 characters into the zeroed array keeps the text terminated even when
        // it is cut.
        std::strncpy(text, LoadText(kTextKernelReplace), sizeof text - 1);
        const int answer =
            plat::MessageBox(nullptr, text, LoadText(kTextKernelSaveCaption), plat::MB_OKCANCEL);
        if (answer != plat::IDOK) return KernelWriteStatus::kDeclined;
    }
    return plat::WriteWholeFile(path, block, kKernelFileSize) ? KernelWriteStatus::kWritten
                                                              : KernelWriteStatus::kFailed;
}

}  // namespace tessera
