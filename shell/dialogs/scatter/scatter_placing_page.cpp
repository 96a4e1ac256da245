// The scatter dialog's first page: drawing mode, density, jitter, random seed and the shape
// buttons with their thumbnails.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editors/scatter/scatter_engine.h"
#include "editors/scatter/scatter_presets.h"
#include "editors/scatter/scatter_thumbnail.h"
#include "imaging/raster_image.h"
#include "platform/gfx/gdi.h"
#include "platform/random.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialogs/scatter/scatter_dialog.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_services.h"
#include "ui/entry_controls.h"

namespace tessera {

using namespace plat;

namespace {

// Runs the page that sets how shapes are placed: it shows the parameter block in the controls,
// writes each control's change back into the block and marks the block changed. Messages enter
// through ScatterPage1, which sends updates to PageUpdate, commands to PageCommand and button
// painting to DrawShapeButton. The shape buttons share the thumbnails kept in the dialog state,
// where slot 6 belongs to the custom shape. ShowShapeButtons must run before the buttons are
// redrawn, since it works out which one is chosen and makes the bitmaps they paint.
constexpr int kFirstShape = kScatterFirstShapeButton;
constexpr int kCustomShape = kScatterCustomShapeButton;
constexpr size_t kFilterListSize = 80;
constexpr size_t kShapePathBytes = sizeof(ScatterParams::shapePath);

// While the page shows the seed itself, the edit's notifications are not read back.
int g_showingSeed = 0;

// Setting the text makes the edit report EN_CHANGE while the call is still running. The raised
// counter tells PageCommand to ignore that report; without it SeedChanged would be entered again
// for a value the page itself wrote.
void ShowSeed(HWND page, int32_t seed) {
    ++g_showingSeed;
    SetDlgItemInt(page, kIdSeed, static_cast<UINT>(seed), TRUE);
    --g_showingSeed;
}

// The area is the host's target rectangle when there is one with a positive width and height, else
// the source preview image. With neither, the count shown is 0 and CountScatterItems is not
// called.
void ShowItemCount(HWND page, const ScatterParams& block) {
    const DialogContext* context = ScatterContextOf(page);
    int32_t width = 0;
    int32_t height = 0;
    if (context != nullptr && context->hostRecord != nullptr) {
        const HostRect& t = context->hostRecord->targetRect;
        width = t.right - t.left;
        height = t.bottom - t.top;
    }
    if ((width <= 0 || height <= 0) && context != nullptr &&
        context->sourcePreviewImage != nullptr) {
        width = context->sourcePreviewImage->width;
        height = context->sourcePreviewImage->height;
    }
    const int64_t count = width > 0 && height > 0
                              ? CountScatterItems(width, height, block.density, nullptr, nullptr)
                              : 0;
    char text[64];
    std::snprintf(text, sizeof text, "%lld%s", static_cast<long long>(count),
                  LoadText(kTextCopies));
    SetDlgItemText(page, kIdItemCount, text);
}

// Shows only the part after the last slash: "/shapes/star.bmp" gives "star.bmp". An empty path is
// shown as the built-in disc. The 32 extra bytes leave room for the label in front of the name.
void ShowShapeName(HWND page, const ScatterParams& block) {
    const char* name = std::strrchr(block.shapePath, '/');
    name = name != nullptr ? name + 1 : block.shapePath;
    char text[sizeof block.shapePath + 32];
    std::snprintf(text, sizeof text, "%s%s", LoadText(kTextShapeLabel),
                  name[0] != '\0' ? name : "built-in disc");
    SetDlgItemText(page, kIdShapeName, text);
}

// The buttons show the chosen shape by their check state too, and name their files, so that
// a description of the dialog tells them apart.
void RedrawShapeButtons(HWND page) {
    const ScatterParams* block = ScatterBlockOf(page);
    for (int id = kFirstShape; id <= kCustomShape; ++id) {
        const WPARAM check =
            block != nullptr && block->shapeButton == id ? BST_CHECKED : BST_UNCHECKED;
        SendDlgItemMessage(page, id, BM_SETCHECK, check, 0);
        // No erase is asked for, because DrawShapeButton fills the whole rectangle itself; erasing
        // first would only add flicker.
        InvalidateRect(GetDlgItem(page, id), nullptr, FALSE);
    }
}

void NameShapeButton(HWND page, int id, const char* path) {
    const char* name = std::strrchr(path, '/');
    SetDlgItemText(page, id, name != nullptr ? name + 1 : path);
}

// The first button stands for the whole row: thumbnails are made to its size and copied to the
// buttons without scaling, so all shape buttons must be equally large.
RECT ButtonRect(HWND page) {
    RECT r{};
    GetClientRect(GetDlgItem(page, kFirstShape), &r);
    return r;
}

void PageUpdate(HWND page, ScatterParams& block) {
    CheckRadioButton(page, kScatterModeRandomOrder, kScatterModeCoverage, block.mode);
    ShowScatterSlider(page, kIdDensity, block);
    ShowScatterSlider(page, kIdJitterX, block);
    ShowScatterSlider(page, kIdJitterY, block);
    // A seed outside 1..999 in the block becomes 1, not the nearest limit: 1500 here gives 1,
    // while 1500 typed into the edit gives 999. The repair does not mark the block as changed.
    if (block.randomSeed < 1 || block.randomSeed > 999) block.randomSeed = 1;
    ShowSeed(page, block.randomSeed);
    // This sets block.shapeButton from the path, and the redraw after it reads that value to check
    // the right button. In the other order the old choice would be marked.
    ShowShapeButtons(page, &block);
    RedrawShapeButtons(page);
    ShowItemCount(page, block);
}

// The seed edit: a number 1..999; other text is corrected in the edit.
void SeedChanged(HWND page, ScatterParams& block) {
    char text[32] = {};
    GetDlgItemText(page, kIdSeed, text, sizeof text);
    char* end = nullptr;
    const long typed = std::strtol(text, &end, 10);
    // Text without any digits leaves end at the start, so an empty edit counts as unreadable.
    // Blanks after the number are accepted, other characters are not: "12 " is 12, but "12x" is
    // unreadable and becomes 1.
    bool readable = end != text;
    while (readable && *end == ' ') ++end;
    readable = readable && *end == '\0';
    // A number too large for long is returned by strtol as the largest long, so it also ends up as
    // 999.
    int32_t seed = !readable || typed < 1 ? 1 : (typed > 999 ? 999 : static_cast<int32_t>(typed));
    char shown[16];
    std::snprintf(shown, sizeof shown, "%d", seed);
    // The edit is rewritten only if its text differs from the plain number: "007" becomes "7" and
    // "1200" becomes "999", while "42" is left alone and the caret is not disturbed.
    if (std::strcmp(shown, text) != 0) ShowSeed(page, seed);
    if (seed != block.randomSeed) {
        block.randomSeed = seed;
        MarkScatterChanged(page);
    } else {
        // The text changed but the seed did not, as when "7" becomes "07", so the block is not
        // marked changed and only a refresh is posted.
        PostScheduleRefresh(ScatterMainDialog(page));
    }
}

// Makes the clicked button's shape the current one. The custom button first asks for a file if it
// has no thumbnail yet; a cancelled or refused file leaves the choice as it was. After a
// successful ChooseShapeFile the steps below set the same path and button once more.
void ChooseShapeButton(HWND page, ScatterParams& block, int id) {
    ScatterDialogState* state = ScatterStateOf(page);
    if (state == nullptr) return;
    if (id == kCustomShape && state->thumbnails[6] == nullptr) {
        if (ChooseShapeFile(page, &block) == 0) return;
    }
    char path[sizeof block.shapePath] = {};
    if (id == kCustomShape) {
        // customShapePath survives the choice of a built-in shape, which replaces only shapePath,
        // so a later click on the custom button brings the user's file back without asking.
        std::memcpy(path, block.customShapePath, sizeof path);
        path[sizeof path - 1] = '\0';
    } else if (BuiltInShapePath(id, path, sizeof path) == 0) {
        return;  // no file for this button
    }
    std::memcpy(block.shapePath, path, sizeof path);
    block.shapeButton = id;
    RedrawShapeButtons(page);
    ShowShapeName(page, block);
    MarkScatterChanged(page);
}

// Paints one owner-drawn button from back to front: black ground, thumbnail or substitute text,
// grey frame, and a red outline if the block names this button as chosen. ScatterPage1 has already
// checked the control number, which is what keeps the thumbnail index in range.
void DrawShapeButton(HWND page, const DRAWITEMSTRUCT* item) {
    const ScatterParams* block = ScatterBlockOf(page);
    const ScatterDialogState* state = ScatterStateOf(page);
    if (block == nullptr || state == nullptr) return;
    const int id = static_cast<int>(item->CtlID);
    const RECT& r = item->rcItem;
    HDC dc = item->hDC;
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HBITMAP thumbnail = state->thumbnails[id - kFirstShape];
    if (thumbnail != nullptr) {
        HDC memory = CreateCompatibleDC(dc);
        // The palette goes into the memory context before the copy so that the bitmap's colours
        // are looked up in it. Whatever was selected is put back before the context is deleted,
        // since the bitmap and the palette belong to the dialog state and are used again.
        HPALETTE oldPalette =
            state->palette != nullptr ? SelectPalette(memory, state->palette, FALSE) : nullptr;
        HGDIOBJ old = SelectObject(memory, thumbnail);
        BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        if (oldPalette != nullptr) SelectPalette(memory, oldPalette, FALSE);
        DeleteDC(memory);
    } else {
        // No custom shape yet: the button asks for a file.
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        RECT text = r;
        SetBkMode(dc, TRANSPARENT);
        // A built-in shape whose thumbnail could not be made shows "-"; only the custom button
        // offers "File".
        DrawText(dc, id == kCustomShape ? "File" : "-", -1, &text,
                 DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    if (block->shapeButton == id) {
        HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        // Rectangle fills its inside with the current brush; the hollow one keeps the thumbnail
        // visible within the red outline.
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
        Rectangle(dc, r.left + 1, r.top + 1, r.right, r.bottom);
        SelectObject(dc, oldBrush);
        // The pen has to leave the device context before it is deleted, as GDI objects must not be
        // deleted while selected.
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
}

// Returns true for a control of this page even if the notification is ignored, and false for an
// unknown number, which ScatterPage1 passes on as FALSE.
bool PageCommand(HWND page, ScatterParams& block, int id, int code) {
    switch (id) {
        case kIdDensity:
            ReadScatterSlider(page, kIdDensity, block);
            // Density is the only slider here that enters the item count, so the jitter sliders do
            // not refresh it.
            ShowItemCount(page, block);
            MarkScatterChanged(page);
            return true;
        case kIdJitterX:
            ReadScatterSlider(page, kIdJitterX, block);
            MarkScatterChanged(page);
            return true;
        case kIdJitterY:
            ReadScatterSlider(page, kIdJitterY, block);
            MarkScatterChanged(page);
            return true;
        case kScatterModeRandomOrder:
        case kScatterModeInOrder:
        case kScatterModeCoverage:
            if (code != BN_CLICKED) return true;
            CheckRadioButton(page, kScatterModeRandomOrder, kScatterModeCoverage, id);
            // The mode is stored as the radio button's own control number, which is why PageUpdate
            // can pass block.mode straight to CheckRadioButton. Renumbering these buttons changes
            // the values kept in the block.
            block.mode = id;
            MarkScatterChanged(page);
            return true;
        case kIdNewSeed:
            if (code != BN_CLICKED) return true;
            // Scales a draw below 32768 to 1..999: a draw of 0 gives 1, and 32767 gives 998.97,
            // which is cut to 998 and becomes 999.
            block.randomSeed = static_cast<int32_t>(NextRandom() * 999.0 / 32768.0) + 1;
            ShowSeed(page, block.randomSeed);
            MarkScatterChanged(page);
            return true;
        case kIdSeed:
            if (code == EN_CHANGE && g_showingSeed == 0) SeedChanged(page, block);
            return true;
        case kIdChooseShape:
            if (code != BN_CLICKED) return true;
            ChooseShapeFile(page, &block);
            PostScheduleRefresh(ScatterMainDialog(page));
            return true;
        default:
            // The shape buttons are recognised by range, so their numbers must follow one another
            // without a gap.
            if (id >= kFirstShape && id <= kCustomShape) {
                if (code == BN_CLICKED) ChooseShapeButton(page, block, id);
                return true;
            }
            return false;
    }
}

// The filter list of the open dialog from its text: the last character separates entries.
const char* ShapeFilter() {
    // The open dialog expects strings that each end in a zero, with one more zero after the last.
    // The two bytes beyond the copied length stay zero and supply that ending. With "|" as last
    // character, "A|*.a|" becomes "A", "*.a" and the closing empty string. The buffer is static,
    // so the result holds until the next call.
    static char list[kFilterListSize + 2];
    std::memset(list, 0, sizeof list);
    std::strncpy(list, LoadText(kTextShapeFilter), kFilterListSize);
    const size_t length = std::strlen(list);
    if (length == 0) return nullptr;
    const char separator = list[length - 1];
    for (size_t i = 0; i < length; ++i) {
        if (list[i] == separator) list[i] = '\0';
    }
    return list;
}

}  // namespace

// Each slot is cleared after its bitmap is deleted, so a second call finds nothing to delete and
// ShowShapeButtons can make the thumbnails anew.
void ReleaseShapeThumbnails(ScatterDialogState* state) {
    if (state == nullptr) return;
    for (HBITMAP& bitmap : state->thumbnails) {
        if (bitmap != nullptr) DeleteObject(bitmap);
        bitmap = nullptr;
    }
}

// Derives the chosen button from shapePath: the built-in shape with exactly the same path, else
// the custom button, else the first built-in shape if no thumbnail can be made from the file. The
// block's shapeButton is thus a result here, not an input, and shapePath itself may be replaced.
void ShowShapeButtons(HWND page, ScatterParams* params) {
    ScatterDialogState* state = ScatterStateOf(page);
    if (params == nullptr || state == nullptr) return;
    params->shapePath[sizeof params->shapePath - 1] = '\0';
    const RECT r = ButtonRect(page);
    params->shapeButton = 0;
    char path[sizeof params->shapePath];
    for (int n = 0; n < kBuiltInShapeCount; ++n) {
        const int id = kFirstShape + n;
        if (BuiltInShapePath(id, path, sizeof path) == 0) continue;
        NameShapeButton(page, id, path);
        if (std::strcmp(path, params->shapePath) == 0) params->shapeButton = id;
        // Built-in thumbnails are made once and kept in the state, so later page updates only
        // compare paths.
        if (state->thumbnails[n] == nullptr)
            state->thumbnails[n] = MakeShapeThumbnail(&r, path, state->palette);
    }
    // Still 0 means that no built-in path matched, so the path is taken for a user's file. If a
    // built-in shape did match, the earlier custom thumbnail is left in place for its button.
    if (params->shapeButton == 0) {
        // The old custom thumbnail goes before a new one is made.
        if (state->thumbnails[6] != nullptr) DeleteObject(state->thumbnails[6]);
        state->thumbnails[6] = MakeShapeThumbnail(&r, params->shapePath, state->palette);
        if (state->thumbnails[6] != nullptr) {
            NameShapeButton(page, kCustomShape, params->shapePath);
            params->shapeButton = kCustomShape;
            std::memcpy(params->customShapePath, params->shapePath, sizeof params->shapePath);
        } else {
            // The file gives no thumbnail, so the block falls back to the first built-in shape and
            // the old path is dropped from shapePath. customShapePath is not touched.
            params->shapeButton = kFirstShape;
            char first[sizeof params->shapePath] = {};
            BuiltInShapePath(kFirstShape, first, sizeof first);
            std::memcpy(params->shapePath, first, sizeof first);
        }
    }
    ShowShapeName(page, *params);
}

// Asks for a shape file and makes it the custom shape. Returns 1 once the block and the buttons
// carry the new file, and 0 if the dialog is cancelled or the file refused; in that case the
// previous shape and its thumbnail stay.
int32_t ChooseShapeFile(HWND page, ScatterParams* params) {
    ScatterDialogState* state = ScatterStateOf(page);
    if (params == nullptr || state == nullptr) return 0;
    char file[kShapePathBytes] = {};
    char folder[kShapePathBytes] = {};  // zeroed: the chosen path is copied whole into the block
    params->shapePath[sizeof params->shapePath - 1] = '\0';
    // The dialog opens where the current shape lies: "/shapes/star.bmp" is split into folder
    // "/shapes" and file "star.bmp". A path without a slash starts in the shape folder instead.
    const char* slash = std::strrchr(params->shapePath, '/');
    if (slash != nullptr) {
        std::snprintf(file, sizeof file, "%s", slash + 1);
        std::snprintf(folder, sizeof folder, "%.*s", static_cast<int>(slash - params->shapePath),
                      params->shapePath);
    } else {
        ShapeFolder(folder, sizeof folder);
    }
    char title[128];
    std::snprintf(title, sizeof title, "%s", LoadText(kTextShapeTitle));
    OPENFILENAME request;
    request.hwndOwner = page;
    request.lpstrFilter = ShapeFilter();
    request.nFilterIndex = 1;
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrInitialDir = folder[0] != '\0' ? folder : nullptr;
    request.lpstrTitle = title;
    request.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (GetOpenFileName(&request) == FALSE) return 0;
    file[sizeof file - 1] = '\0';
    const RECT r = ButtonRect(page);
    // Making the thumbnail doubles as the test of the file. It comes before any change to the
    // state or the block, so a file that fails costs nothing but the message.
    HBITMAP thumbnail = MakeShapeThumbnail(&r, file, state->palette);
    if (thumbnail == nullptr || file[0] == '\0') {
        if (thumbnail != nullptr) DeleteObject(thumbnail);
        ShowTextMessage(page, kTextNotAShape, kTextPresetCaption, MB_OK | MB_ICONWARNING);
        return 0;
    }
    if (state->thumbnails[6] != nullptr) DeleteObject(state->thumbnails[6]);
    state->thumbnails[6] = thumbnail;
    NameShapeButton(page, kCustomShape, file);
    // Both copies read from the same buffer, each by its own field's size, so shapePath and
    // customShapePath have to be equally long.
    std::memcpy(params->shapePath, file, sizeof params->shapePath);
    std::memcpy(params->customShapePath, file, sizeof params->customShapePath);
    params->shapeButton = kCustomShape;
    ShowShapeName(page, *params);
    RedrawShapeButtons(page);
    MarkScatterChanged(page);
    return 1;
}

// A page without a parameter block is still initialised, but it shows nothing and leaves commands
// unhandled.
INT_PTR ScatterPage1(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    ScatterParams* block = ScatterBlockOf(page);
    switch (message) {
        case WM_INITDIALOG:
            // Gives the New button's draws a different start each time the page is created.
            SeedRandom(GetTickCount());
            if (block != nullptr) PageUpdate(page, *block);
            return TRUE;
        case kPageUpdateMessage:
            if (block != nullptr) PageUpdate(page, *block);
            return TRUE;
        case WM_COMMAND:
            if (block == nullptr) return FALSE;
            return PageCommand(page, *block, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // Numbers outside the shape buttons are turned away here because DrawShapeButton uses
            // the number as an array index.
            if (item == nullptr || item->CtlID < static_cast<UINT>(kFirstShape) ||
                item->CtlID > static_cast<UINT>(kCustomShape)) {
                return FALSE;
            }
            DrawShapeButton(page, item);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

}  // namespace tessera
