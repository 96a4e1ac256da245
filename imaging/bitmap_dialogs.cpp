// The bitmap file dialogs and their messages.
#include "imaging/bitmap_dialogs.h"

#include <cstring>
#include <string>

#include "imaging/bitmap_file.h"
#include "platform/paths.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/window.h"

namespace tessera {
namespace {

constexpr char kFolderSeparator[] = "/";
constexpr char kDefaultExtension[] = ".bmp";

struct Text {
    int32_t id;
    const char* text;
};

// Id 0 is the general message that ReportBitmapFileError uses for codes it has no text for.
constexpr Text kTexts[] = {
    {0, "The file %s could not be used."},
    {kTextSaveTitle, "Save picture"},
    {kTextOpenTitle, "Open picture"},
    {kTextDefaultFileName, "picture.bmp"},
    {kTextCannotOpen, "The file %s cannot be opened."},
    {kTextNotBitmap, "The file %s is not a bitmap file of a kind that can be read."},
    {kTextReadWriteError, "The file %s could not be read or written completely."},
    {kTextNoMemory, "There is not enough memory to read the file %s."},
    {kTextErrorCaption, "Bitmap file"},
    {kTextFilter, "Bitmap files (*.bmp)|*.bmp|All files (*.*)|*.*|"},
    {kTextPictureFolder, "pictures"},
};

// The filter text with its separator (its last character) turned into NULs.
std::string FilterPairs() {
    std::string filter = BitmapDialogText(kTextFilter);
    // Two NULs are already a complete empty list, and back() below needs at least one character.
    if (filter.empty()) return std::string(2, '\0');
    const char separator = filter.back();
    for (char& c : filter) {
        if (c == separator) c = '\0';
    }
    // Adds the empty text that ends the list: "A|*.a|" becomes "A", NUL, "*.a", NUL, and then this
    // NUL.
    filter.push_back('\0');
    return filter;
}

// The program directory with the picture folder and its separator.
bool PictureFolder(char* buffer) {
    // Stops at the first part that fails, which may leave the buffer half filled; the callers then
    // empty it themselves.
    return GetProgramDirectory(buffer, kBitmapPathBytes) != 0 &&
           AppendPath(buffer, kBitmapPathBytes, BitmapDialogText(kTextPictureFolder)) != 0 &&
           AppendPath(buffer, kBitmapPathBytes, kFolderSeparator) != 0;
}

// Only the part behind the last separator counts. "shot.bmp" has an extension, while
// "my.dir/shot", ".bmp" and "shot." have none.
bool HasExtension(const char* path) {
    const char* name = std::strrchr(path, '/');
    const char* back = std::strrchr(path, '\\');
    // Either kind of separator may come last, so the later of the two wins.
    if (back != nullptr && (name == nullptr || back > name)) name = back;
    name = name != nullptr ? name + 1 : path;
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr && dot != name && dot[1] != '\0';
}

// Sets the wait cursor for its lifetime.
class WaitCursor {
  public:
    // Remembers the cursor it replaces, so the destructor can bring that one back on whichever
    // return ends the scope.
    WaitCursor() : previous_(plat::SetCursor(plat::LoadCursor(nullptr, plat::IDC_WAIT))) {}
    ~WaitCursor() { plat::SetCursor(previous_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    plat::HCURSOR previous_;
};

}  // namespace

// Returns a pointer to constant text and never null, so callers can use the result without a test.
const char* BitmapDialogText(int32_t id) {
    for (const Text& t : kTexts) {
        if (t.id == id) return t.text;
    }
    return "";
}

char* SplitDirectory(const char* path, char* directory, int32_t capacity, const char** fileName) {
    if (directory == nullptr || capacity <= 0) return nullptr;
    directory[0] = '\0';
    if (path == nullptr) return nullptr;
    const size_t length = std::strlen(path);
    // The terminating NUL needs room too: a capacity of 260 takes a path of at most 259
    // characters.
    if (length + 1 > static_cast<size_t>(capacity)) return nullptr;
    std::memcpy(directory, path, length + 1);
    char* cut = nullptr;
    // Going forward and overwriting cut leaves it at the last separator. For "/a/b.bmp" that is
    // index 2, so the directory becomes "/a" and the file name "b.bmp".
    for (char* p = directory; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') cut = p;
    }
    if (cut == nullptr) {
        if (fileName != nullptr) *fileName = path;
        return directory;
    }
    *cut = '\0';
    // Points into the caller's path and not into a copy, so it is valid only as long as that path.
    if (fileName != nullptr) *fileName = path + (cut - directory) + 1;
    return directory;
}

int32_t ShowFileDialog(const char* initialPath, plat::HWND ownerWindow, const char* title,
                       const char* filter, int32_t forOpening, const char* defaultDirectory,
                       char* pathOut) {
    if (pathOut == nullptr) return 0;
    char directory[kBitmapPathBytes];
    const char* fileName = nullptr;
    // Stays in force when the initial path is null, too long or has an empty directory part.
    const char* initialDirectory = defaultDirectory;
    if (initialPath != nullptr &&
        SplitDirectory(initialPath, directory, kBitmapPathBytes, &fileName) != nullptr &&
        directory[0] != '\0') {
        initialDirectory = directory;
    }
    char file[kBitmapPathBytes] = {};
    char fileTitle[kBitmapPathBytes] = {};
    plat::OPENFILENAME request;
    request.hwndOwner = ownerWindow;
    request.lpstrFilter = filter;
    // Filter pairs are counted from 1, so this preselects the first.
    request.nFilterIndex = 1;
    request.lpstrFile = file;
    request.nMaxFile = kBitmapPathBytes;
    request.lpstrFileTitle = fileTitle;
    request.nMaxFileTitle = kBitmapPathBytes;
    request.lpstrInitialDir = initialDirectory;
    request.lpstrTitle = title;
    request.Flags = plat::OFN_PATHMUSTEXIST | plat::OFN_HIDEREADONLY | plat::OFN_OVERWRITEPROMPT;
    // A save may name a new file, so only opening demands that the file exists.
    if (forOpening != 0) request.Flags |= plat::OFN_FILEMUSTEXIST;
    const plat::BOOL chosen =
        forOpening != 0 ? plat::GetOpenFileName(&request) : plat::GetSaveFileName(&request);
    // Returning here leaves pathOut untouched, so the caller keeps its earlier path after a
    // cancel.
    if (chosen == 0 || file[0] == '\0') return 0;
    // Makes sure that the string functions below stop inside the buffer.
    file[kBitmapPathBytes - 1] = '\0';
    // Only a new file gets the default extension; an existing file is opened as named.
    if (forOpening == 0 && !HasExtension(file) &&
        AppendPath(file, kBitmapPathBytes, kDefaultExtension) == 0) {
        return 0;
    }
    // Fits because file is itself limited to kBitmapPathBytes, the size pathOut must have.
    std::memcpy(pathOut, file, std::strlen(file) + 1);
    return 1;
}

void ReportBitmapFileError(plat::HWND ownerWindow, const char* path, int32_t code) {
    int32_t id = 0;
    switch (code) {
        case kBitmapOk:
            return;
        case kBitmapBadFormat:
        case kBitmapBadFormatToo:
            id = kTextNotBitmap;
            break;
        case kBitmapReadError:
            id = kTextReadWriteError;
            break;
        case kBitmapOpenFailed:
            id = kTextCannotOpen;
            break;
        case kBitmapNoMemory:
        case kBitmapTooLarge:
            id = kTextNoMemory;
            break;
        default:
            id = 0;
            break;
    }
    std::string text = BitmapDialogText(id);
    // The path is put in as plain text and not through a printf-style call, so percent signs in it
    // appear unchanged.
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, path != nullptr ? path : "");
    plat::MessageBox(ownerWindow, text.c_str(), BitmapDialogText(kTextErrorCaption),
                     plat::MB_ICONEXCLAMATION);
}

int32_t AskAndLoadBitmapFile(RasterImage** image, char* pathOut, int32_t hostImageMode,
                             plat::HWND ownerWindow) {
    if (image == nullptr || pathOut == nullptr) return 0;
    *image = nullptr;
    char folder[kBitmapPathBytes];
    if (!PictureFolder(folder)) folder[0] = '\0';
    const std::string filter = FilterPairs();
    char initial[kBitmapPathBytes];
    // Copies the full buffer whatever the length of the text, so pathOut must point to
    // kBitmapPathBytes readable bytes even when it holds an empty path.
    std::memcpy(initial, pathOut, kBitmapPathBytes);
    initial[kBitmapPathBytes - 1] = '\0';
    char path[kBitmapPathBytes];
    if (ShowFileDialog(initial, ownerWindow, BitmapDialogText(kTextOpenTitle), filter.c_str(), 1,
                       folder, path) == 0) {
        return 0;
    }
    // Stored before loading, so the caller has the chosen path even when the load then fails.
    std::memcpy(pathOut, path, std::strlen(path) + 1);
    const int32_t code = LoadBitmapFile(path, image, hostImageMode);
    if (code != kBitmapOk) {
        ReportBitmapFileError(ownerWindow, path, code);
        return 0;
    }
    return 1;
}

int32_t AskAndSaveBitmapFile(uint8_t* pixels, int32_t width, int32_t height, int32_t hostImageMode,
                             plat::HWND ownerWindow) {
    if (pixels == nullptr) return 0;
    char folder[kBitmapPathBytes];
    if (!PictureFolder(folder)) folder[0] = '\0';
    char initial[kBitmapPathBytes];
    std::memcpy(initial, folder, std::strlen(folder) + 1);
    // Without the default name the initial path is emptied, and the dialog falls back to the
    // folder passed separately.
    if (AppendPath(initial, kBitmapPathBytes, BitmapDialogText(kTextDefaultFileName)) == 0) {
        initial[0] = '\0';
    }
    const std::string filter = FilterPairs();
    char path[kBitmapPathBytes];
    if (ShowFileDialog(initial, ownerWindow, BitmapDialogText(kTextSaveTitle), filter.c_str(), 0,
                       folder, path) == 0) {
        return 0;
    }
    // Created after the dialog has closed, so the wait cursor covers only the writing.
    WaitCursor wait;
    RasterImage* header =
        WrapRasterImage(ImageModeForHostMode(hostImageMode), width, height, 0, 0, pixels);
    if (header == nullptr) return 0;
    const int32_t code = SaveBitmapFile(nullptr, header, path);
    DestroyRasterImage(header);
    // A failed write gives the same 0 as a cancelled dialog, so the caller cannot tell them apart
    // by the result.
    return code == kBitmapOk ? 1 : 0;
}

}  // namespace tessera
