#include "shell/pictures/picture_io.h"

#include <cstring>

#include "platform/memory.h"
#include "platform/paths.h"

namespace tessera {
namespace {

constexpr char kReaderName[] = "tessera-pictures";
constexpr char kReaderData[] = "pictures.dat";

}  // namespace

int32_t InitPictureIO(const PictureIoSetup* setup) {
    if (setup == nullptr || setup->version != 2 || setup->readerName == nullptr ||
        setup->dataPath == nullptr) {
        return 0;
    }
    // Bitmap pictures need no reader data; the set-up only checks that the request is whole.
    return 1;
}

int32_t SetUpPictureIo() {
    auto* name = static_cast<char*>(AllocMemory(kPathCapacity));
    auto* data = static_cast<char*>(AllocMemory(kPathCapacity));
    int32_t result = 0;
    if (name != nullptr && data != nullptr) {
        std::memcpy(name, kReaderName, sizeof kReaderName);
        if (GetProgramDirectory(data, kPathCapacity) != 0 &&
            AppendPath(data, kPathCapacity, kReaderData) != 0) {
            PictureIoSetup setup{};
            setup.size = 64;
            setup.version = 2;
            setup.readerName = name;
            setup.dataPath = data;
            result = InitPictureIO(&setup);
        }
    }
    FreeMemory(name);
    FreeMemory(data);
    return result;
}

}  // namespace tessera
