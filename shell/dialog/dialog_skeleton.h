// The message skeleton that every filter dialog procedure follows. A dialog gives only its
// own parts as hooks (set-up and read-back, its commands, reset, render, what OK and Cancel
// do, its drawn controls, its state's release); the frame's share (previews, refresh timer,
// drawn frame buttons, control colours, help, host menu, the page change of a dialog with
// pages) is the skeleton's.
#pragma once

#include "platform/ui/ui_types.h"
#include "ui/dialog_context.h"

namespace tessera {

struct FilterDialogHooks {
    // The filter's controls from the block (WM_INITDIALOG) and back into it (OK, refresh).
    void (*setup)(plat::HWND dialog, DialogContext* context) = nullptr;
    void (*read)(plat::HWND dialog, DialogContext* context) = nullptr;
    // The filter's own WM_COMMAND cases; true when handled. A value control's change
    // calls PostScheduleRefresh. Null: every change of a control not of the frame schedules
    // a refresh.
    bool (*command)(plat::HWND dialog, plat::WPARAM wParam, plat::LPARAM lParam,
                    DialogContext* context) = nullptr;
    // Reset (196): the block's defaults; null leaves the block.
    void (*reset)(plat::HWND dialog, DialogContext* context) = nullptr;
    bool warnWithoutPreview = true;
    bool closeWithoutPreview = false;
    // The first set-up when the dialog opens (pictures, subclassed controls); null: setup.
    void (*open)(plat::HWND dialog, DialogContext* context) = nullptr;
    // After each refresh of the result preview (refresh button, timer, reset); null: nothing.
    void (*refreshed)(plat::HWND dialog, DialogContext* context) = nullptr;
    // The after-preview's render after the read-back; null: RefreshResultPreview.
    void (*render)(plat::HWND dialog, DialogContext* context) = nullptr;
    // What OK ends the dialog with, after the read-back; null: 1.
    int (*okResult)(plat::HWND dialog, DialogContext* context) = nullptr;
    // Cancel, before the dialog ends with 0: puts back what the controls wrote into the
    // block as they changed; null: the block keeps what earlier previews read into it.
    void (*cancel)(plat::HWND dialog, DialogContext* context) = nullptr;
    // Message 1924 (a value control changed), after the frame restarted the refresh timer:
    // what the dialog shows at once of the new value; null: nothing.
    void (*valueChanged)(plat::HWND dialog, DialogContext* context) = nullptr;
    // The filter's own owner-drawn controls (WM_DRAWITEM of an item the frame does not
    // draw); null: the frame's buttons only.
    void (*drawItem)(plat::HWND dialog, const plat::DRAWITEMSTRUCT* item,
                     DialogContext* context) = nullptr;
    // WM_DESTROY: releases what open made; null: nothing to release.
    void (*destroy)(plat::HWND dialog, DialogContext* context) = nullptr;
    // WM_INITDIALOG answers TRUE, so that the first control of the template takes the focus
    // rather than OK.
    bool focusFirstControl = false;
};

// Handles one message as the skeleton says; what a filter's dialog procedure returns.
plat::INT_PTR FilterDialogMessage(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                  plat::LPARAM lParam, const FilterDialogHooks& hooks);

// The read-back, the result control's view and the render of the after-preview.
void RefreshAfterPreview(plat::HWND dialog, DialogContext* context, const FilterDialogHooks& hooks);

// The dialog of a filter whose own dialog is not registered: the frame's controls only.
plat::INT_PTR FrameOnlyDialogProc(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                  plat::LPARAM lParam);

}  // namespace tessera
