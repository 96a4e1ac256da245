/*
 * Runs the message handling that filter dialogs share and calls a dialog's hooks at fixed points.
 * Opening attaches the context and then fills the controls; later messages fetch that context
 * again from the window. A changed control posts a schedule message, which restarts the refresh
 * timer, and a refresh reads the controls into the block before it renders. OK reads the block a
 * last time and ends the dialog, while Cancel ends it with 0.
 */
#include "shell/dialog/dialog_skeleton.h"

#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/catalogue/catalogue.h"
#include "shell/params/blocks.h"
#include "shell/preview/render_preview.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/entry_controls.h"

namespace tessera {

// The order matters: the render works from the block, so the controls must be read into it first,
// and the refreshed hook runs last to see the new result.
void RefreshAfterPreview(plat::HWND dialog, DialogContext* context,
                         const FilterDialogHooks& hooks) {
    if (context == nullptr) return;
    if (hooks.read != nullptr) hooks.read(dialog, context);
    if (hooks.render != nullptr) {
        hooks.render(dialog, context);
    } else {
        RefreshResultPreview(dialog, context);
    }
    if (hooks.refreshed != nullptr) hooks.refreshed(dialog, context);
}

namespace {

bool IsFrameControl(int id) {
    switch (id) {
        case kIdOk:
        case kIdCancel:
        case kIdHelp:
        case kIdAutoPreview:
        case kIdModeActual:
        case kIdModeFit:
        case kIdSourcePreview:
        case kIdResultPreview:
        case kIdRefresh:
        case kIdReset:
        case kIdHostMenu:
        case kIdAbout:
        case kIdModeHalf:
            return true;
        default:
            return false;
    }
}

plat::INT_PTR Command(plat::HWND dialog, plat::WPARAM wParam, plat::LPARAM lParam,
                      DialogContext* context, const FilterDialogHooks& hooks) {
    const int id = plat::LOWORD(wParam);
    if (id == kIdOk) {
        // The read comes before okResult, so that hook decides on the final values even if no
        // refresh followed the last change.
        if (hooks.read != nullptr && context != nullptr) hooks.read(dialog, context);
        const int result =
            hooks.okResult != nullptr && context != nullptr ? hooks.okResult(dialog, context) : 1;
        plat::EndDialog(dialog, result);
        return plat::TRUE;
    }
    if (id == kIdCancel) {
        if (hooks.cancel != nullptr && context != nullptr) hooks.cancel(dialog, context);
        plat::EndDialog(dialog, 0);
        return plat::TRUE;
    }
    if (id == kIdRefresh) {
        BeginRefresh(dialog);
        RefreshAfterPreview(dialog, context, hooks);
        return plat::TRUE;
    }
    // Without a reset hook or a context, the command falls through to the handlers below.
    if (id == kIdReset && hooks.reset != nullptr && context != nullptr) {
        BeginRefresh(dialog);
        hooks.reset(dialog, context);
        // The controls must be set from the new defaults before the refresh, because the refresh
        // reads them back and would otherwise overwrite the defaults with the old values.
        if (hooks.setup != nullptr) hooks.setup(dialog, context);
        RefreshAfterPreview(dialog, context, hooks);
        return plat::TRUE;
    }
    if (hooks.command != nullptr && context != nullptr &&
        hooks.command(dialog, wParam, lParam, context)) {
        return plat::TRUE;
    }
    // This applies only to dialogs without a command hook. Ids 100..189 outside the frame's own
    // count as value controls, so id 120 schedules a refresh; a dialog with a hook has to post it
    // itself.
    if (hooks.command == nullptr && !IsFrameControl(id) && id >= 100 && id < 190) {
        PostScheduleRefresh(dialog);
        return plat::TRUE;
    }
    return HandleCommonCommand(dialog, wParam, lParam);
}

}  // namespace

plat::INT_PTR FilterDialogMessage(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                  plat::LPARAM lParam, const FilterDialogHooks& hooks) {
    DialogContext* context = GetDialogContext(dialog);
    switch (message) {
        case plat::WM_INITDIALOG: {
            const plat::INT_PTR focus = hooks.focusFirstControl ? plat::TRUE : plat::FALSE;
            if (!BeginFilterDialog(dialog, lParam, hooks.warnWithoutPreview,
                                   hooks.closeWithoutPreview)) {
                return plat::TRUE;
            }
            // The lookup at the top ran before BeginFilterDialog, so it is repeated here to get
            // the context of the dialog just begun.
            context = GetDialogContext(dialog);
            if (context == nullptr) return focus;
            // The open hook replaces setup rather than preceding it, so a dialog that has both
            // must fill its controls from open.
            if (hooks.open != nullptr) {
                hooks.open(dialog, context);
            } else if (hooks.setup != nullptr) {
                hooks.setup(dialog, context);
            }
            return focus;
        }
        case plat::WM_COMMAND:
            return Command(dialog, wParam, lParam, context, hooks);
        case plat::WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const plat::DRAWITEMSTRUCT*>(lParam);
            // The frame gets the first try; a result of 0 means the item was not one of its
            // buttons and is offered to the hook.
            if (DrawDialogButton(dialog, wParam, item) == 0 && item != nullptr &&
                hooks.drawItem != nullptr && context != nullptr) {
                hooks.drawItem(dialog, item, context);
            }
            return plat::TRUE;
        }
        case kScheduleRefreshMessage:
            ScheduleRefresh(dialog, lParam);
            if (hooks.valueChanged != nullptr && context != nullptr) {
                hooks.valueChanged(dialog, context);
            }
            return plat::TRUE;
        case plat::WM_DESTROY:
            // The context is still needed here, since the hook uses it to find what open made.
            if (hooks.destroy != nullptr && context != nullptr) hooks.destroy(dialog, context);
            return plat::TRUE;
        case plat::WM_NOTIFY:
            // A dialog with pages shows the page its tab control selected.
            return HandlePageNotify(dialog, lParam) ? plat::TRUE : plat::FALSE;
        default: {
            plat::INT_PTR result = plat::FALSE;
            return HandleFrameMessage(dialog, message, wParam, lParam, &result) ? result
                                                                                : plat::FALSE;
        }
    }
}

plat::INT_PTR FrameOnlyDialogProc(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                  plat::LPARAM lParam) {
    // With every hook null, a refresh uses RefreshResultPreview, OK returns 1 and Reset leaves the
    // block alone.
    static const FilterDialogHooks hooks{};
    const plat::INT_PTR result = FilterDialogMessage(dialog, message, wParam, lParam, hooks);
    if (message == plat::WM_INITDIALOG) {
        // The frame's own template has no caption of its own: the filter's name shows.
        const DialogContext* context = GetDialogContext(dialog);
        const FilterEntryInfo* info = context != nullptr && context->params != nullptr
                                          ? FindFilter(context->params->filterId)
                                          : nullptr;
        // The window is checked because opening may have ended without leaving a usable dialog.
        if (info != nullptr && plat::IsWindow(dialog)) plat::SetWindowText(dialog, info->name);
    }
    return result;
}

}  // namespace tessera
