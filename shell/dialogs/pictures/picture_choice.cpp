/*
 * Gets picture paths from the user or from a data folder, and shows a path's title in a control.
 * The two path functions build their result in local buffers and write the caller's only when
 * every step has succeeded.
 */
#include "shell/dialogs/pictures/picture_choice.h"

#include <cstring>

#include "platform/files/files.h"
#include "platform/paths.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/dialog.h"
#include "shell/pictures/load_picture.h"
#include "shell/pictures/picture_io.h"
#include "shell/pictures/picture_reader.h"

namespace tessera {

namespace {

// The list ends with an empty string: the last written \0 is followed by the literal's own
// terminator.
constexpr char kPictureFilter[] = "Bitmap pictures (*.bmp)\0*.bmp\0All files (*.*)\0*.*\0";
constexpr plat::DWORD kChooserFlags = 0x4000;

}  // namespace

int32_t ChooseFilterPicture(char* outPath, plat::HWND owner, int32_t filterId,
                            PictureRequest* request) {
    if (outPath == nullptr || SetUpPictureIo() == 0) return 0;
    PictureRequest local{};
    if (request == nullptr) request = &local;
    *request = PictureRequest{};
    request->size = kPictureRequestSize;
    request->kind = kPictureRequestKind;
    request->owner = owner;

    PictureDialogOptions options{};
    options.flags = static_cast<int32_t>(kChooserFlags);
    // With nothing remembered the path stays empty from the zeroed options, and the dialog opens
    // without a file name.
    ReadRememberedPicture(filterId, options.initialPath, plat::kMaxFilePath);

    // The chooser writes into a buffer of the block's field size; a longer choice is refused
    // by the chooser rather than cut into a path that names another file.
    char chosen[plat::kMaxFilePath];
    // The dialog reads this buffer as its starting name and then writes the choice into it.
    std::memcpy(chosen, options.initialPath, sizeof chosen);
    plat::OPENFILENAME dialog{};
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = kPictureFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = chosen;
    dialog.nMaxFile = sizeof chosen;
    dialog.Flags =
        plat::OFN_FILEMUSTEXIST | plat::OFN_PATHMUSTEXIST | plat::OFN_HIDEREADONLY | kChooserFlags;
    request->path = chosen;
    const bool ok = plat::GetOpenFileName(&dialog) != plat::FALSE &&
                    IsBoundedText(chosen, plat::kMaxFilePath) && chosen[0] != '\0';
    // The buffer is local, so the caller's request must not keep pointing at it after the return.
    request->path = nullptr;
    if (!ok) return 0;
    std::memcpy(outPath, chosen, std::strlen(chosen) + 1);
    return 1;
}

int32_t FindDefaultPicture(const char* folder, const char* pattern, char* outPath) {
    char directory[plat::kMaxFilePath];
    if (outPath == nullptr || GetProgramDirectory(directory, plat::kMaxFilePath) == 0 ||
        AppendPath(directory, plat::kMaxFilePath, folder) == 0) {
        return 0;
    }
    char search[plat::kMaxFilePath];
    // The pattern is appended to a copy, leaving directory free to take the found name.
    std::memcpy(search, directory, sizeof search);
    if (AppendPath(search, plat::kMaxFilePath, pattern) == 0) return 0;
    plat::FindData found{};
    plat::FindHandle handle = plat::FindFirstFile(search, &found);
    if (handle == nullptr) return 0;
    plat::FindClose(handle);
    if (AppendPath(directory, plat::kMaxFilePath, found.fileName) == 0) return 0;
    // Copies the whole buffer, so outPath needs its full kMaxFilePath characters.
    std::memcpy(outPath, directory, sizeof directory);
    return 1;
}

void ShowFileTitle(const char* path, plat::HWND dialog, int controlId) {
    char title[plat::kMaxFilePath] = "";
    // A nonzero result means failure; the empty title then replaces whatever the control showed.
    if (path == nullptr || plat::GetFileTitleA(path, title, sizeof title) != 0) title[0] = '\0';
    plat::SetDlgItemText(dialog, controlId, title);
}

}  // namespace tessera
