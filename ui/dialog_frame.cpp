// The host extension exchange, the common commands and the frame's share of the message
// skeleton of every filter dialog.
#include "ui/dialog_frame.h"

#include <cstring>

#include "platform/ui/common_dialogs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "ui/colour_context.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_services.h"
#include "ui/preview_control.h"
#include "ui/startup.h"

namespace tessera {
namespace {

// The null test comes first so that the two fields are read only from a real record. Both the
// signature and a non-null procedure are needed before the extension counts as offered.
bool OffersExtension(const HostFilterRecord* hostRecord) {
    return hostRecord != nullptr && hostRecord->extensionSignature == TESSERA_EXTENSION_SIGNATURE &&
           hostRecord->extensionProc != nullptr;
}

// The view that shows previews when the library runs without its start-up (linked
// statically in tests): the display defaults.
DisplaySettings* DefaultView() {
    // Static storage, because the address goes into a block that outlives the call. Every caller
    // shares this one object, so a change made through the pointer is seen by later callers too.
    static DisplaySettings view{nullptr, 0, 0, 0, 0, 0xC0C0C0};
    return &view;
}

// Asks for a redraw without erasing the background first. A control the template lacks is skipped:
// in Win32, a null window given to InvalidateRect stands for all windows instead of none.
void Repaint(plat::HWND dialog, int id) {
    plat::HWND control = plat::GetDlgItem(dialog, id);
    if (control != nullptr) plat::InvalidateRect(control, nullptr, plat::FALSE);
}

}  // namespace

// Signature, version and record are written anew on each call, while the other fields go to the
// host as the caller left them. That lets a caller set commandId beforehand. The host's answer
// comes back only through what it writes into the block.
void CallHostExtension(HostFilterRecord* hostRecord, int32_t selector, HostCallbackBlock* block) {
    if (block == nullptr || !OffersExtension(hostRecord)) return;
    block->signature = TESSERA_EXTENSION_SIGNATURE;
    block->version = 1;
    block->record = hostRecord;
    hostRecord->extensionProc(selector, block);
}

HostCallbackBlock QueryHostViewBlock(HostCallbackBlock* out, HostFilterRecord* hostRecord) {
    HostCallbackBlock block;
    std::memset(&block, 0, sizeof block);
    if (OffersExtension(hostRecord)) {
        CallHostExtension(hostRecord, kExtensionFillBlock, &block);
        // The host's display settings go into the library's own context and view, as far as
        // the host gave them; then the library's take their places in the block.
        ColorContext* own = LibraryColorContext();
        // Both host pointers are saved here because the block's fields are overwritten below.
        // Either may be null, and each is then skipped on its own.
        const auto* hostContext = static_cast<const ColorContext*>(block.colorContext);
        const auto* hostView = static_cast<const DisplaySettings*>(block.view);
        if (own != nullptr) {
            if (hostContext != nullptr) {
                ColorSetupSetValue(&own->setup, ColorSetupGetValue(&hostContext->setup));
                ColorContextSetValue(own, ColorContextGetValue(hostContext));
                CopyColorSetup(&own->setup, &hostContext->setup);
            }
            if (hostView != nullptr) CopyViewSettings(&own->view, hostView);
            // From here on the block points at the library's long-lived objects, so a later call
            // with the same block shows the host the merged settings and not its own.
            block.view = &own->view;
            block.colorContext = own;
        } else {
            // Without a library context nothing is merged. The block still gets a usable view, but
            // a null colour context that callers must expect.
            block.view = DefaultView();
            block.colorContext = nullptr;
        }
    }
    if (out != nullptr) *out = block;
    return block;
}

// The low word of wParam is the control or menu id and the high word the notification code, which
// is examined only for the source preview. A result of 0 leaves the command to the dialog's own
// procedure, as does a dialog without a context.
int32_t HandleCommonCommand(plat::HWND dialog, plat::WPARAM wParam, plat::LPARAM) {
    DialogContext* context = GetDialogContext(dialog);
    if (context == nullptr) return 0;
    const int id = plat::LOWORD(wParam);
    switch (id) {
        case kIdHelp:
            ShowDialogHelp(LibraryHelpPath(), dialog, context->templateId);
            return 1;
        case kIdAutoPreview:
            // Any non-zero value turns to 0. Switching on starts no refresh by itself:
            // ScheduleRefresh reads the flag at the next value change.
            context->autoPreview = context->autoPreview == 0 ? 1 : 0;
            Repaint(dialog, kIdAutoPreview);
            return 1;
        case kIdModeActual:
        case kIdModeFit:
        case kIdModeHalf: {
            const int32_t mode = id == kIdModeActual ? 1 : id == kIdModeFit ? 2 : 3;
            // Compared before the new mode is stored. Pressing the button of the current mode
            // repeats the setting and the redraw but posts no refresh.
            const bool changed = mode != context->previewMode;
            context->previewMode = mode;
            PreviewSetMode(plat::GetDlgItem(dialog, kIdSourcePreview), context->previewMode);
            // All three buttons are redrawn, since one loses the selected state when another gains
            // it.
            Repaint(dialog, kIdModeActual);
            Repaint(dialog, kIdModeFit);
            Repaint(dialog, kIdModeHalf);
            // The area shown changed: the result preview follows it, as it does after panning.
            if (changed) plat::PostMessage(dialog, plat::WM_COMMAND, kIdRefresh, 0);
            return 1;
        }
        case kIdSourcePreview:
            if (plat::HIWORD(wParam) != kPreviewAreaChanged) return 0;
            // Posted, not sent, so the refresh runs after the preview control has finished its own
            // notification.
            plat::PostMessage(dialog, plat::WM_COMMAND, kIdRefresh, 0);
            return 1;
        case kIdHostMenu: {
            // Without a host menu the button does nothing.
            if (context->hostMenu == nullptr) return 1;
            plat::RECT button{};
            plat::GetWindowRect(plat::GetDlgItem(dialog, kIdHostMenu), &button);
            // The menu is placed at the button's top right corner, in the screen coordinates that
            // GetWindowRect gives.
            ShowButtonMenu(context->hostMenu, 0, button.right, button.top, 0, dialog, &button);
            return 1;
        }
        default:
            break;
    }
    // The host's commands: ids first .. first + count, both ends included.
    const int32_t first = context->firstHostMenuId;
    // With first 3000 and a count of 2, the ids 3000, 3001 and 3002 are taken. A count of 0 still
    // admits first itself, and a negative count turns the range off. Ids handled in the switch
    // above never get here.
    const int32_t last = first + context->hostMenuCount;
    if (context->hostMenu != nullptr && context->hostMenuCount >= 0 && id >= first && id <= last) {
        HostCallbackBlock block;
        QueryHostViewBlock(&block, context->hostRecord);
        // Set after the query, which zeroes the block and lets the host fill it; an id stored
        // earlier would be lost.
        block.commandId = id;
        CallHostExtension(context->hostRecord, kExtensionRunCommand, &block);
        // Running a host command closes the dialog by the same route as its Cancel button, once
        // this handler has returned.
        plat::PostMessage(dialog, plat::WM_COMMAND, kIdCancel, 0);
        return 1;
    }
    return 0;
}

bool BeginFilterDialog(plat::HWND dialog, plat::LPARAM lParam, bool warnWithoutPreview,
                       bool closeWithoutPreview) {
    auto* context = reinterpret_cast<DialogContext*>(lParam);
    // The context is attached before anything else, because the message handlers here look it up
    // through the dialog. With a null context the dialog stays open, but no further step is
    // carried out.
    SetDialogContext(dialog, context);
    if (context == nullptr) return true;
    PreviewSetMode(plat::GetDlgItem(dialog, kIdSourcePreview), context->previewMode);
    PositionDialog(dialog, context->hostWindow);
    if (context->sourcePreviewImage != nullptr && context->view != nullptr) {
        // Both previews start from the same source image, so the result side shows the unfiltered
        // picture until the first refresh replaces it.
        PreviewSetSource(dialog, kIdSourcePreview, context->sourcePreviewImage, context->view);
        PreviewSetSource(dialog, kIdResultPreview, context->sourcePreviewImage, context->view);
    } else {
        // Warning and closing are separate choices: a dialog may warn and stay open, close
        // silently, do both or do neither.
        if (warnWithoutPreview) {
            ShowTextMessage(nullptr, kTextNoPreview, kTextCaption, plat::MB_OK);
        }
        if (closeWithoutPreview) {
            // After false the caller must leave out its own set-up, since the dialog has already
            // been told to end.
            plat::EndDialog(dialog, 0);
            return false;
        }
    }
    PrepareDialogControls(dialog, LibraryModule(), 1);
    SetupBitmapButton(dialog, kIdHostMenu, kBitmapHostMenu);
    if (plat::HWND menuButton = plat::GetDlgItem(dialog, kIdHostMenu)) {
        plat::EnableWindow(menuButton, context->hostMenu != nullptr ? plat::TRUE : plat::FALSE);
    }
    if (plat::HWND ok = plat::GetDlgItem(dialog, kIdOk)) plat::SetFocus(ok);
    return true;
}

// Each call restarts the delay, so a burst of changes gives one refresh. Changes at 0, 400 and 900
// ms lead to a single tick at about 1900 ms.
void ScheduleRefresh(plat::HWND dialog, plat::LPARAM lParam) {
    const DialogContext* context = GetDialogContext(dialog);
    if (context == nullptr || context->autoPreview == 0 || lParam != 0) return;
    plat::KillTimer(dialog, kRefreshTimerId);
    plat::SetTimer(dialog, kRefreshTimerId, kRefreshDelayMs, nullptr);
}

void PostScheduleRefresh(plat::HWND dialog) {
    plat::PostMessage(dialog, kScheduleRefreshMessage, 0, 0);
}

// The timer keeps running here and would tick again after every delay. It stops in BeginRefresh,
// which the dialog's handler for the refresh command therefore has to call.
bool HandleRefreshTimer(plat::HWND dialog, plat::WPARAM timerId) {
    if (timerId != kRefreshTimerId) return false;
    plat::PostMessage(dialog, plat::WM_COMMAND, kIdRefresh, 0);
    return true;
}

void BeginRefresh(plat::HWND dialog) {
    // Stopped first, so that a refresh asked for by button also cancels one still waiting on the
    // timer.
    plat::KillTimer(dialog, kRefreshTimerId);
    PreviewPrepareRefresh(dialog, kIdSourcePreview);
}

plat::INT_PTR HandleDialogHelp(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                               plat::LPARAM lParam) {
    const DialogContext* context = GetDialogContext(dialog);
    const int32_t topic = context != nullptr ? context->templateId : 0;
    if (message == plat::WM_HELP) {
        return HandleHelpMessage(LibraryModule(), LibraryHelpPath(), wParam, lParam, topic);
    }
    if (message == plat::WM_CONTEXTMENU) {
        return HandleContextMenuHelp(LibraryModule(), LibraryHelpPath(), wParam, lParam, topic);
    }
    return 0;
}

bool HandleFrameMessage(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                        plat::LPARAM lParam, plat::INT_PTR* result) {
    switch (message) {
        case kScheduleRefreshMessage:
            ScheduleRefresh(dialog, lParam);
            *result = plat::TRUE;
            return true;
        case plat::WM_TIMER:
            // The result is ignored and every timer counts as handled, so a dialog with timers of
            // its own must look at WM_TIMER before it calls this function.
            HandleRefreshTimer(dialog, wParam);
            *result = plat::TRUE;
            return true;
        case plat::WM_DRAWITEM:
            DrawDialogButton(dialog, wParam, reinterpret_cast<const plat::DRAWITEMSTRUCT*>(lParam));
            *result = plat::TRUE;
            return true;
        case plat::WM_CTLCOLOR:
            *result = reinterpret_cast<plat::INT_PTR>(
                DialogCtlColor(message, reinterpret_cast<plat::HDC>(wParam),
                               reinterpret_cast<plat::HWND>(lParam)));
            return true;
        case plat::WM_HELP:
        case plat::WM_CONTEXTMENU:
            *result = HandleDialogHelp(dialog, message, wParam, lParam);
            return true;
        default:
            // *result is left untouched here, so the caller may read it only after true.
            return false;
    }
}

}  // namespace tessera
