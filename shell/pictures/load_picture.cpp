#include "shell/pictures/load_picture.h"

#include <cstring>

#include "imaging/convert/convert_image.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "platform/files/files.h"
#include "platform/paths.h"
#include "shell/params/blocks.h"
#include "shell/params/params_access.h"
#include "shell/pictures/picture_io.h"
#include "shell/pictures/picture_reader.h"
#include "shell/pictures/picture_texts.h"

namespace tessera {
namespace {

PictureParams* PictureBlockOf(HostFilterRecord* record) {
    if (record == nullptr) return nullptr;
    FilterParams* block = LockParams(record);
    if (block == nullptr || ParamsSize(record) < sizeof(PictureParams) ||
        block->commandKind != kKindPicture) {
        return nullptr;
    }
    return reinterpret_cast<PictureParams*>(block);
}

const char* KeyOf(int32_t filterId) {
    return filterId == 270 ? kTextMapPictureKey : kTextTexturePictureKey;
}

// The loaded picture converted into a new 24-bit image of its size and resolution.
RasterImage* ToTrueColour(const RasterImage* picture) {
    RasterImage* image = CreateRasterImage(1, picture->width, picture->height, picture->xResolution,
                                           picture->yResolution);
    if (image == nullptr) return nullptr;
    PaintState* state = CreatePaintState();
    const int32_t converted =
        state != nullptr &&
        ConvertImage(state, image, 0, 0, picture, 0, 0, picture->width, picture->height) != 0;
    if (state != nullptr) DestroyPaintState(state);
    if (converted == 0) {
        DestroyRasterImage(image);
        return nullptr;
    }
    return image;
}

}  // namespace

RasterImage* LoadFilterPicture(const char* path, HostFilterRecord* hostRecord,
                               PictureRequest* request) {
    if (SetUpPictureIo() == 0) return nullptr;
    PictureParams* block = PictureBlockOf(hostRecord);
    if (path == nullptr) {
        if (block == nullptr) return nullptr;
        path = block->picturePath;
    }
    // A path is only ever read as the picture, and only when it ends inside its field.
    if (!IsBoundedText(path, plat::kMaxFilePath) || path[0] == '\0') return nullptr;

    PictureRequest local{};
    if (request == nullptr) {
        local.size = kPictureRequestSize;
        local.kind = kPictureRequestKind;
        request = &local;
    }
    request->path = path;
    if (request->option == 0) request->option = 1;
    RasterImage* image = nullptr;
    if (OpenPictureFile(request) != 0 && ReadPicture(request) != 0 && request->image != nullptr) {
        image = ToTrueColour(request->image);
        if (image != nullptr && block != nullptr && path != block->picturePath) {
            const size_t length = std::strlen(path);
            std::memmove(block->picturePath, path, length + 1);
        }
    }
    if (request->image != nullptr) {
        DestroyRasterImage(request->image);
        request->image = nullptr;
    }
    ClosePictureRequest(request);
    request->path = nullptr;
    return image;
}

int32_t PictureProfilePath(char* buffer, int32_t capacity) {
    if (GetStateDirectory(buffer, capacity) == 0) return 0;
    return AppendPath(buffer, capacity, kTextPictureProfile);
}

namespace {

// A value no profile line can hold: the key is missing.
constexpr char kMissingKey[] = "\n";

enum class Remembered { kNone, kPath, kNoEntry };

// The remembered path of the filter in one profile file.
Remembered ReadRememberedPictureFrom(const char* profile, int32_t filterId, char* buffer,
                                     int32_t capacity) {
    // Read with room to spare: a remembered path cut to fit is not the file that was chosen.
    char value[2 * kPathCapacity];
    const uint32_t length = plat::GetPrivateProfileString(
        kTextPictureSection, KeyOf(filterId), kMissingKey, value, sizeof value, profile);
    if (std::strcmp(value, kMissingKey) == 0) return Remembered::kNoEntry;
    if (length == 0 || length >= static_cast<uint32_t>(capacity) || length + 1 >= sizeof value) {
        return Remembered::kNone;
    }
    std::memcpy(buffer, value, length + 1);
    return Remembered::kPath;
}

}  // namespace

int32_t ReadRememberedPicture(int32_t filterId, char* buffer, int32_t capacity) {
    if (buffer == nullptr || capacity <= 0) return 0;
    buffer[0] = '\0';
    char profile[kPathCapacity];
    // The user's own entry (an empty one too), else one the installation ships.
    if (PictureProfilePath(profile, kPathCapacity) != 0) {
        const Remembered own = ReadRememberedPictureFrom(profile, filterId, buffer, capacity);
        if (own != Remembered::kNoEntry) return own == Remembered::kPath ? 1 : 0;
    }
    if (GetProgramDirectory(profile, kPathCapacity) == 0 ||
        AppendPath(profile, kPathCapacity, kTextPictureProfile) == 0) {
        return 0;
    }
    const Remembered shipped = ReadRememberedPictureFrom(profile, filterId, buffer, capacity);
    if (shipped != Remembered::kPath) buffer[0] = '\0';
    return shipped == Remembered::kPath ? 1 : 0;
}

int32_t WriteRememberedPicture(int32_t filterId, const char* path) {
    if (!IsBoundedText(path, plat::kMaxFilePath)) return 0;
    char profile[kPathCapacity];
    if (MakeStateDirectory(profile, kPathCapacity) == 0 ||
        AppendPath(profile, kPathCapacity, kTextPictureProfile) == 0) {
        return 0;
    }
    return plat::WritePrivateProfileString(kTextPictureSection, KeyOf(filterId), path, profile);
}

}  // namespace tessera
