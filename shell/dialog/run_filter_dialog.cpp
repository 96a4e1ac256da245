/*
 * Runs one filter's modal parameter dialog over the host's parameter block and reports the outcome
 * as 0 or 1. For filters 216 to 218, step lists held in one block are restored before the dialog
 * and flattened again after it, however it ended. In between, the block stays locked while a
 * context on the stack gathers the host's images, view and menu; its address reaches the dialog
 * procedure as the creation parameter. Bitmaps, menu and lock are given up before the result is
 * judged.
 */
#include "shell/dialog/run_filter_dialog.h"

#include <cstring>

#include "platform/paths.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialog/dialog_skeleton.h"
#include "shell/params/blocks.h"
#include "shell/params/params_access.h"
#include "shell/params/step_lists.h"
#include "ui/dialog_context.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"
#include "ui/levels_slider.h"
#include "ui/startup.h"

namespace tessera {
namespace {

bool IsStepListFilter(int32_t filterId) {
    return filterId >= 216 && filterId <= 218;
}

// The platform's popup menu of the host's commands: item i has id first + i.
plat::HMENU BuildHostMenu(const HostCallbackBlock& block) {
    const HostMenu* menu = block.menu;
    // A missing, empty or oversized list gives no menu; the context then carries a null handle,
    // which is tested before the menu is destroyed.
    if (menu == nullptr || menu->itemCount <= 0 || menu->itemCount > 1000) return nullptr;
    plat::HMENU popup = plat::CreatePopupMenu();
    if (popup == nullptr) return nullptr;
    for (int32_t i = 0; i < menu->itemCount; ++i) {
        const char* text = menu->itemTexts != nullptr ? menu->itemTexts[i] : nullptr;
        // The cast keeps a large first id positive: one held as -25536 in 16 signed bits counts
        // from 40000. The context's firstHostMenuId is converted the same way, so both agree.
        const int32_t id = static_cast<uint16_t>(block.firstMenuId) + i;
        // An item without text is still added, so that the later ids keep matching their index.
        plat::AppendMenu(popup, plat::MF_STRING, static_cast<plat::UINT_PTR>(id),
                         text != nullptr ? text : "");
    }
    return popup;
}

// Three filters get a folder below the program directory, the others the directory itself. If the
// directory is not found the path stays empty, with no folder put after it.
void BuildDataPath(DialogContext& context, int32_t filterId) {
    if (GetProgramDirectory(context.dataPath, sizeof context.dataPath) == 0) {
        context.dataPath[0] = '\0';
        return;
    }
    const int32_t folder = filterId == 224   ? kTextKernelFolder
                           : filterId == 237 ? kTextDataFolder
                           : filterId == 256 ? kTextCurveFolder
                                             : 0;
    if (folder != 0) AppendPath(context.dataPath, sizeof context.dataPath, LoadText(folder));
}

}  // namespace

int32_t RunFilterDialog(HostFilterRecord* record, FilterInstance* instance) {
    if (TakeFilterDialogsTurn()) RegisterFilterDialogs();
    // This lock lasts only while two values are copied. RestoreStepLists then works on the record,
    // and the block is locked afresh afterwards instead of using the first pointer again.
    const FilterParams* first = LockParams(record);
    if (first == nullptr) return 1;
    const int32_t filterId = first->filterId;
    const int32_t firstKind = first->commandKind;
    UnlockParams(record);
    if (IsStepListFilter(filterId) && firstKind == kKindStepListBlock &&
        RestoreStepLists(record, instance, filterId) == 0) {
        return 1;
    }
    FilterParams* block = LockParams(record);
    if (block == nullptr) return 1;

    const plat::HINSTANCE module = LibraryModule();
    DialogContext context;
    // The dialogs rely on these zeros: bandImage, savedWindowProc and filterState are tested for
    // null before use.
    std::memset(&context, 0, sizeof context);
    context.hostRecord = record;
    context.params = block;
    context.instance = instance;
    context.autoPreview = 0;
    context.previewMode = 1;
    context.buttonBitmaps = CreateButtonBitmaps(module);
    if (record->platformInfo != nullptr) {
        std::memcpy(&context.hostWindow, record->platformInfo, sizeof context.hostWindow);
    }
    HostCallbackBlock hostBlock;
    QueryHostViewBlock(&hostBlock, record);
    context.sourcePreviewImage = static_cast<RasterImage*>(hostBlock.previewImage);
    context.view = static_cast<DisplaySettings*>(hostBlock.view);
    context.colorContext = static_cast<ColorContext*>(hostBlock.colorContext);
    context.hostMenu = BuildHostMenu(hostBlock);
    context.hostMenuCount = hostBlock.menuCount;
    context.firstHostMenuId = static_cast<uint16_t>(hostBlock.firstMenuId);
    BuildDataPath(context, filterId);

    // A filter without a template keeps -1 and so returns 1.
    plat::INT_PTR ended = -1;
    const int32_t templateId = DialogTemplateIdFor(filterId);
    context.templateId = templateId;
    if (templateId != 0) {
        EnsureLibraryClasses(module);
        if (filterId == 257 || filterId == 258) RegisterLevelsSlider(module);
        const FilterDialogEntry* entry = FindFilterDialog(filterId);
        DialogProc procedure = entry != nullptr ? entry->procedure : &FrameOnlyDialogProc;
        // DialogBoxParam needs a registered template, so the frame's own one is entered under this
        // id when there is none.
        if (plat::FindDialogTemplate(templateId) == nullptr) {
            plat::RegisterDialogTemplate(FrameOnlyTemplate(templateId));
        }
        ended = plat::DialogBoxParam(module, templateId, context.hostWindow, procedure,
                                     reinterpret_cast<plat::LPARAM>(&context));
    }

    DestroyButtonBitmaps(context.buttonBitmaps);
    if (context.hostMenu != nullptr) plat::DestroyMenu(context.hostMenu);
    UnlockParams(record);
    // The step lists go back into one block whatever the end; a failure to do so must not be
    // reported as success, or the host would keep a block its runs cannot read.
    if (IsStepListFilter(filterId) && FlattenStepLists(record, instance, filterId) == 0) return 1;
    // Only 1 counts as OK; a cancelled dialog and one that could not be created both end here.
    if (ended != 1) return 1;
    if (context.hostWindow != nullptr && plat::IsWindow(context.hostWindow)) {
        plat::UpdateWindow(context.hostWindow);
    }
    return 0;
}

}  // namespace tessera
