// The custom kernel dialog: the fields write the block as they change; load and save go
// through the kernel file routines.
#include "shell/dialogs/kernel/kernel_dialog.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/memory.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialog/dialog_skeleton.h"
#include "shell/dialogs/kernel/kernel_file.h"
#include "shell/dialogs/kernel/kernel_texts.h"
#include "shell/params/defaults.h"
#include "shell/preview/render_preview.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"
#include "ui/preview_control.h"

namespace tessera {

using namespace plat;

namespace {

// Values are numbered with the weights first, then the scale, then the offset. The control ids
// follow the same order from kIdKernelFirstWeight on, so an index and an id differ by a constant.
constexpr int32_t kValueCount = kKernelWeightCount + 2;  // weights, scale, offset
// The longest filter text taken; the buffer has two bytes more for the zeros that end the list.
constexpr size_t kFilterListSize = 80;

// While the dialog shows values itself, the fields' EN_UPDATE notifications are not read
// back: the block already holds what they show.
int g_showing = 0;

// Marks a stretch in which the dialog itself sets field texts. Setting an edit field's text sends
// EN_UPDATE before the call returns, so the handlers see a count above zero and ignore it. A
// count, unlike a flag, lets scopes nest; copying is ruled out because a copy would count down
// twice.
struct ShowingScope {
    ShowingScope() { ++g_showing; }
    ~ShowingScope() { --g_showing; }
    ShowingScope(const ShowingScope&) = delete;
    ShowingScope& operator=(const ShowingScope&) = delete;
};

// Null for a null context and also when the context has no parameters. The block's kind is not
// looked at, so the context must belong to this dialog.
KernelParams* BlockOf(DialogContext* context) {
    return context == nullptr ? nullptr : reinterpret_cast<KernelParams*>(context->params);
}

// Gives FieldCommand the place to store a typed value. ValueAt below reads by the same numbering,
// and the two must change together.
int32_t* ValueOf(KernelParams& block, int32_t index) {
    if (index < kKernelWeightCount) return &block.kernel[index];
    return index == kKernelWeightCount ? &block.scale : &block.offset;
}

int32_t ValueAt(const KernelParams& block, int32_t index) {
    if (index < kKernelWeightCount) return block.kernel[index];
    return index == kKernelWeightCount ? block.scale : block.offset;
}

// The scale has a limit of its own; the weights and the offset share the other one.
int32_t LimitOf(int32_t index) {
    return index == kKernelWeightCount ? kKernelScaleLimit : kKernelWeightLimit;
}

// A zero weight shows an empty field; other values show as signed numbers.
void ShowValue(HWND dialog, const KernelParams& block, int32_t index) {
    ShowingScope showing;
    const int32_t value = ValueAt(block, index);
    const int id = kIdKernelFirstWeight + index;
    if (index < kKernelWeightCount && value == 0) {
        SetDlgItemText(dialog, id, "");
    } else {
        // The cast keeps the bits and TRUE has them read as signed, so -5 shows as -5 and not as
        // 4294967291.
        SetDlgItemInt(dialog, id, static_cast<UINT>(value), TRUE);
    }
}

void ShowValues(HWND dialog, const KernelParams& block) {
    for (int32_t i = 0; i < kValueCount; ++i) ShowValue(dialog, block, i);
}

// Without the scope the field's EN_UPDATE would copy the text being shown back into the context's
// name.
void ShowName(HWND dialog, const char* name) {
    ShowingScope showing;
    SetDlgItemText(dialog, kIdKernelName, name);
}

// Works the scale out from the block's current weights, so a changed weight has to be stored
// before this is called.
void ApplyAutomaticScale(HWND dialog, KernelParams& block) {
    block.scale = AutomaticKernelScale(block);
    ShowValue(dialog, block, kKernelWeightCount);
}

// The field's text as a number: the leading decimal digits with an optional sign, 0 when
// there are none, held within the stored limits so that a saved kernel loads again.
int32_t ReadFieldValue(HWND dialog, int id, int32_t limit) {
    // At most 15 characters are read, few enough that the number always fits the 64-bit result.
    // "12ab" gives 12, and a lone minus sign or an empty field gives 0, which is how ShowValue
    // displays a zero weight.
    char text[16] = {};
    GetDlgItemText(dialog, id, text, static_cast<int>(sizeof text));
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > limit) return limit;
    if (value < -limit) return -limit;
    return static_cast<int32_t>(value);
}

// Typing writes the block at each EN_UPDATE but leaves the field's text alone, so a half-typed
// number is not disturbed. Leaving the field shows what was really stored and schedules the
// preview: "007" turns into 7, and a value beyond the limit into the limit.
void FieldCommand(HWND dialog, KernelParams& block, int id, int code) {
    const int32_t index = id - kIdKernelFirstWeight;
    if (code == EN_KILLFOCUS) {
        // A scale of 0 is let through while the user types, for instance when the field is emptied
        // first, and becomes 1 on leaving.
        if (index == kKernelWeightCount && block.scale == 0) block.scale = 1;
        ShowValue(dialog, block, index);
        PostScheduleRefresh(dialog);
        return;
    }
    if (code != EN_UPDATE || g_showing > 0) return;
    *ValueOf(block, index) = ReadFieldValue(dialog, id, LimitOf(index));
    // A typed scale or offset does not start the automatic scale; a typed scale stands until the
    // next weight is edited or the box is checked again.
    if (index < kKernelWeightCount && block.autoScale != 0) ApplyAutomaticScale(dialog, block);
}

// Fills the request shared by load and save. It points into the caller's buffers, which must
// outlive the dialog call: `file` and `titleBuffer` hold 256 bytes, `title` 128.
void PrepareFileRequest(OPENFILENAME& request, HWND dialog, DialogContext* context, char* file,
                        char* title, int32_t titleText, char* titleBuffer) {
    request.hwndOwner = dialog;
    request.lpstrFilter = PrepareKernelFilter();
    request.nFilterIndex = 1;
    request.lpstrFile = file;
    request.nMaxFile = 256;
    request.lpstrFileTitle = titleBuffer;
    request.nMaxFileTitle = 256;
    request.lpstrInitialDir = context->dataPath;
    // At most 127 characters are copied, so the last byte keeps the zero the caller filled it
    // with.
    std::strncpy(title, LoadText(titleText), 127);
    request.lpstrTitle = title;
}

// Reads into a separate record and changes the name and the block only after the whole file was
// accepted. The automatic scale box is left as it is: the scale from the file stands until a
// weight is edited or the box is clicked on.
void LoadKernel(HWND dialog, DialogContext* context, KernelParams& block) {
    char file[256] = {};
    char fileTitle[256] = {};
    char title[128] = {};
    char extension[32] = {};
    OPENFILENAME request;
    PrepareFileRequest(request, dialog, context, file, title, kTextKernelLoadTitle, fileTitle);
    std::strncpy(extension, LoadText(kTextKernelExtension), sizeof extension - 1);
    request.lpstrDefExt = extension;
    request.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    // Leaving the file dialog without a choice changes nothing.
    if (GetOpenFileName(&request) == FALSE) return;
    char signature[kKernelSignatureSize] = {};
    std::strncpy(signature, LoadText(kTextKernelSignature), sizeof signature - 1);
    KernelFileContents contents{};
    const KernelFileStatus status = LoadKernelFile(file, signature, &contents);
    // A file that cannot be opened gives no message here, unlike a wrong or damaged one; the block
    // keeps its values.
    if (status == KernelFileStatus::kCannotOpen) {
        PostScheduleRefresh(dialog);
        return;
    }
    if (status != KernelFileStatus::kOk) {
        // Not a kernel file, or a damaged one: nothing of it is taken.
        ShowTextMessage(dialog, kTextKernelWrongFile, kTextKernelCaption, MB_ICONINFORMATION);
        return;
    }
    // The copy is as long as the context's name, while SaveKernel copies by the length of the
    // file's name field, so the two arrays have to be the same size.
    std::memcpy(context->kernelName, contents.name, sizeof context->kernelName);
    // The name in a file may fill the whole field, so the end is set by hand.
    context->kernelName[sizeof context->kernelName - 1] = '\0';
    ShowName(dialog, context->kernelName);
    std::memcpy(block.kernel, contents.weights, sizeof block.kernel);
    block.scale = contents.scale;
    block.offset = contents.offset;
    ShowValues(dialog, block);
    PostScheduleRefresh(dialog);
}

// Collects the values from the fields, builds the complete file in memory and hands it over to be
// written in one call.
void SaveKernel(HWND dialog, DialogContext* context) {
    char file[256] = {};
    char fileTitle[256] = {};
    char title[128] = {};
    char extension[32] = {};
    OPENFILENAME request;
    PrepareFileRequest(request, dialog, context, file, title, kTextKernelSaveTitle, fileTitle);
    std::strncpy(extension, LoadText(kTextKernelExtension), sizeof extension - 1);
    request.lpstrDefExt = extension;
    request.Flags = OFN_HIDEREADONLY;
    if (GetSaveFileName(&request) == FALSE) return;
    KernelFileContents contents{};
    std::memcpy(contents.name, context->kernelName, sizeof contents.name);
    contents.name[sizeof contents.name - 1] = '\0';
    for (int32_t i = 0; i < kValueCount; ++i) {
        // An empty field reads as 0, so a zero weight that shows nothing is saved as zero. The
        // success flag is not asked for.
        const int32_t value =
            static_cast<int32_t>(GetDlgItemInt(dialog, kIdKernelFirstWeight + i, nullptr, TRUE));
        if (i < kKernelWeightCount) {
            contents.weights[i] = value;
        } else if (i == kKernelWeightCount) {
            contents.scale = value;
        } else {
            contents.offset = value;
        }
    }
    // The buffer has to hold kKernelFileSize bytes, the whole file. If there is no memory for it
    // the user gets the same message as for a failed write.
    auto* bytes = static_cast<uint8_t*>(AllocMemory(static_cast<int32_t>(kKernelFileSize)));
    if (bytes == nullptr) {
        ShowTextMessage(dialog, kTextKernelNotWritten, kTextKernelSaveCaption, MB_ICONWARNING);
        return;
    }
    char signature[kKernelSignatureSize] = {};
    std::strncpy(signature, LoadText(kTextKernelSignature), sizeof signature - 1);
    BuildKernelFile(bytes, signature, contents);
    const KernelWriteStatus status = StoreKernelFile(bytes, file);
    // The status is already at hand, so the buffer is released once for both outcomes.
    FreeMemory(bytes);
    // A write that fails is said so; the old file, if any, is as it was.
    if (status == KernelWriteStatus::kFailed) {
        ShowTextMessage(dialog, kTextKernelNotWritten, kTextKernelSaveCaption, MB_ICONWARNING);
    }
}

void SetupKernel(HWND dialog, DialogContext* context) {
    KernelParams* block = BlockOf(context);
    if (block == nullptr) return;
    // The name is about to be shown as a string, so its last byte is forced to zero first.
    context->kernelName[sizeof context->kernelName - 1] = '\0';
    ShowValues(dialog, *block);
    ShowName(dialog, context->kernelName);
    ShowAutoScale(dialog, *block);
}

// Puts the defaults in through the host record and empties the name. The controls are not touched
// here; SetupKernel is what shows the block.
void ResetKernel(HWND dialog, DialogContext* context) {
    SetKernelDefaults(context->hostRecord);
    context->kernelName[0] = '\0';
    (void)dialog;
}

// Returns true for this dialog's own controls, even when the notification is one it ignores, and
// false for other ids or when there is no block.
bool KernelCommand(HWND dialog, WPARAM wParam, LPARAM lParam, DialogContext* context) {
    (void)lParam;
    KernelParams* block = BlockOf(context);
    if (block == nullptr) return false;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // One range test covers the weights, the scale and the offset, which relies on their ids
    // running without a gap up to kIdKernelOffset.
    if (id >= kIdKernelFirstWeight && id <= kIdKernelOffset) {
        FieldCommand(dialog, *block, id, code);
        return true;
    }
    switch (id) {
        case kIdKernelName:
            // The name follows the typing, cut to the size of the context's buffer, except while
            // ShowName is setting the field.
            if (code == EN_UPDATE && g_showing == 0) {
                GetDlgItemText(dialog, kIdKernelName, context->kernelName,
                               static_cast<int>(sizeof context->kernelName));
            }
            return true;
        case kIdKernelAutoScale:
            if (code != BN_CLICKED) return true;
            // The box is an automatic one and has already switched when BN_CLICKED arrives, so
            // this reads the new state.
            block->autoScale =
                IsDlgButtonChecked(dialog, kIdKernelAutoScale) == BST_CHECKED ? 1 : 0;
            // Switching it off keeps the last computed scale in the block and in the field.
            if (block->autoScale != 0) ApplyAutomaticScale(dialog, *block);
            PostScheduleRefresh(dialog);
            return true;
        case kIdKernelLoad:
            if (code == BN_CLICKED) LoadKernel(dialog, context, *block);
            return true;
        case kIdKernelSave:
            if (code == BN_CLICKED) SaveKernel(dialog, context);
            return true;
        default:
            return false;
    }
}

// The values shown, and a copy of the block for Cancel.
void OpenKernel(HWND dialog, DialogContext* context) {
    SetupKernel(dialog, context);
    KernelParams* block = BlockOf(context);
    // A copy that is already there is kept, so that Cancel still goes back to the earliest state
    // and the first copy is not lost.
    if (block == nullptr || context->filterState != nullptr) return;
    // Without room for the copy, Cancel keeps the changes as OK would.
    auto* kept =
        static_cast<KernelParams*>(AllocMemory(static_cast<int32_t>(sizeof(KernelParams))));
    if (kept != nullptr) *kept = *block;
    context->filterState = kept;
}

// The fields write the block as they change: Cancel puts back what it held.
void RestoreKeptKernel(HWND, DialogContext* context) {
    // Needs the copy that ReleaseKeptKernel frees, so it has to run before that one.
    const auto* kept = static_cast<const KernelParams*>(context->filterState);
    KernelParams* block = BlockOf(context);
    if (kept != nullptr && block != nullptr) *block = *kept;
}

// The copy of the block kept for Cancel.
void ReleaseKeptKernel(HWND, DialogContext* context) {
    FreeMemory(context->filterState);
    // Cleared so that a later OpenKernel takes a new copy instead of finding a dangling pointer.
    context->filterState = nullptr;
}

// No read hook is given: the fields have already written the block through their notifications.
const FilterDialogHooks kKernelHooks{.setup = SetupKernel,
                                     .command = KernelCommand,
                                     .reset = ResetKernel,
                                     .open = OpenKernel,
                                     .cancel = RestoreKeptKernel,
                                     .destroy = ReleaseKeptKernel};

// Panel geometry in dialog units.
constexpr int kCellWidth = 30;
constexpr int kCellHeight = 12;
// The steps leave 4 units between cells both ways: 34 - 30 across and 16 - 12 down.
constexpr int kCellStep = 34;
constexpr int kRowStep = 16;

// Lays the weights out row by row, five to a row: weight 7 is in column 2 of row 1, at x = 68 and
// y = 16. The order of the items is also the order in which Tab moves through them.
std::vector<DialogItemTemplate> KernelItems() {
    std::vector<DialogItemTemplate> items;
    for (int32_t i = 0; i < kKernelWeightCount; ++i) {
        items.push_back(DialogItemTemplate{"EDIT", kIdKernelFirstWeight + i, "",
                                           (i % 5) * kCellStep, (i / 5) * kRowStep, kCellWidth,
                                           kCellHeight, ES_RIGHT | ES_AUTOHSCROLL | WS_TABSTOP});
    }
    // The rest hangs below the five weight rows, from 5 * 16 + 4 = 84 on.
    const int y = 5 * kRowStep + 4;
    items.push_back(DialogItemTemplate{"STATIC", -1, "Scale", 0, y + 2, 28, 10, SS_LEFT});
    items.push_back(DialogItemTemplate{"EDIT", kIdKernelScale, "", 30, y, 40, kCellHeight,
                                       ES_RIGHT | ES_AUTOHSCROLL | WS_TABSTOP});
    items.push_back(DialogItemTemplate{"STATIC", -1, "Offset", 84, y + 2, 28, 10, SS_LEFT});
    items.push_back(DialogItemTemplate{"EDIT", kIdKernelOffset, "", 116, y, 40, kCellHeight,
                                       ES_RIGHT | ES_AUTOHSCROLL | WS_TABSTOP});
    items.push_back(DialogItemTemplate{"BUTTON", kIdKernelAutoScale, "Automatic scale", 0,
                                       y + kRowStep, 100, 12, BS_AUTOCHECKBOX | WS_TABSTOP});
    items.push_back(
        DialogItemTemplate{"STATIC", -1, "Name", 0, y + 2 * kRowStep + 2, 28, 10, SS_LEFT});
    items.push_back(DialogItemTemplate{"EDIT", kIdKernelName, "", 30, y + 2 * kRowStep, 126,
                                       kCellHeight, ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP});
    items.push_back(DialogItemTemplate{"BUTTON", kIdKernelLoad, "Load...", 0, y + 3 * kRowStep, 50,
                                       14, BS_PUSHBUTTON | WS_TABSTOP});
    items.push_back(DialogItemTemplate{"BUTTON", kIdKernelSave, "Save...", 56, y + 3 * kRowStep, 50,
                                       14, BS_PUSHBUTTON | WS_TABSTOP});
    return items;
}

}  // namespace

// A scale worked out automatically has to fit the limit for a typed one; changing one constant
// without the other stops the build here.
static_assert(kAutomaticScaleLimit == kKernelScaleLimit);

// Turns the filter text into the list the file dialogs expect, strings ended by zero bytes with an
// empty string last. The text's own last character names the separator: "A|*.a|" becomes "A" and
// "*.a". The buffer is static and rewritten by the next call, so the result must not be freed or
// kept.
const char* PrepareKernelFilter() {
    static char list[kFilterListSize + 2];
    // Clears what an earlier, longer text left behind; the zeros after the text also supply the
    // closing empty string.
    std::memset(list, 0, sizeof list);
    std::strncpy(list, LoadText(kTextKernelFilter), kFilterListSize);
    const size_t length = std::strlen(list);
    // An empty text has no last character to take as separator, so the empty list is returned as
    // it is.
    if (length == 0) return list;
    // Taken out before the loop, which overwrites that very character.
    const char separator = list[length - 1];
    for (size_t i = 0; i < length; ++i) {
        if (list[i] == separator) list[i] = '\0';
    }
    return list;
}

void ShowAutoScale(HWND dialog, const KernelParams& block) {
    // BM_SETCHECK sends no BN_CLICKED, so no ShowingScope is needed here.
    SendDlgItemMessage(dialog, kIdKernelAutoScale, BM_SETCHECK,
                       block.autoScale != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
}

void RefreshKernelPreview(HWND dialog, DialogContext* context) {
    RefreshResultPreview(dialog, context);
}

INT_PTR CustomKernelDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FilterDialogMessage(dialog, message, wParam, lParam, kKernelHooks);
}

const DialogTemplate* CustomKernelTemplate() {
    // The frame copies the items into each template it makes; the panel is laid out once.
    static const std::vector<DialogItemTemplate> items = KernelItems();
    // The panel is 5 * 34 = 170 units wide and 8 * 16 + 18 = 146 high. The buttons at the bottom
    // start at 84 + 3 * 16 = 132 and, being 14 high, end exactly there.
    return MakeFilterTemplate(kKernelTemplateId, "Custom kernel", items.data(),
                              static_cast<int32_t>(items.size()), 5 * kCellStep, 8 * kRowStep + 18);
}

// May be called again: the texts are added on every call, the dialog is registered on the first.
void EnterKernelDialog() {
    AddKernelTexts();
    if (FindFilterDialog(kKernelFilterId) != nullptr) return;
    RegisterDialog(kKernelFilterId, kKernelTemplateId, CustomKernelDialog, CustomKernelTemplate());
}

}  // namespace tessera
