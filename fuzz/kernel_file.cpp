// Fuzz target of the kernel file reader: any bytes must give a status, and an accepted file
// must give a terminated name and values within their limits that build the same file again.
#include "shell/dialogs/kernel/kernel_file.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tessera;
    const char* signature = "Tessera custom kernel 1";
    KernelFileContents contents{};
    std::memset(&contents, 0x5A, sizeof contents);
    const KernelFileStatus status = ParseKernelFile(data, size, signature, &contents);
    if (status != KernelFileStatus::kOk) return 0;
    if (size != kKernelFileSize) __builtin_trap();
    if (strnlen(contents.name, sizeof contents.name) >= sizeof contents.name) __builtin_trap();
    for (int32_t weight : contents.weights) {
        if (weight < -kKernelWeightLimit || weight > kKernelWeightLimit) __builtin_trap();
    }
    if (contents.scale < -kKernelScaleLimit || contents.scale > kKernelScaleLimit) __builtin_trap();
    uint8_t rebuilt[kKernelFileSize];
    BuildKernelFile(rebuilt, signature, contents);
    KernelFileContents again{};
    if (ParseKernelFile(rebuilt, sizeof rebuilt, signature, &again) != KernelFileStatus::kOk ||
        std::memcmp(&again, &contents, sizeof again) != 0) {
        __builtin_trap();
    }
    return 0;
}
