// The particular steps of a few slider dialogs, as routines chosen by the row's
// `SliderParticular`. Every routine may be null; the engine then does the plain thing.
#pragma once

#include "platform/ui/ui_types.h"
#include "shell/dialogs/slider_dialog.h"

namespace tessera {

struct SliderParticularRoutines {
    // Before the controls are set from the block (may adjust the block first).
    void (*beforeSetup)(plat::HWND dialog, DialogContext* context, SliderParams* params) = nullptr;
    // After the controls are set (enable state, ranges that depend on the preview).
    void (*afterSetup)(plat::HWND dialog, DialogContext* context, SliderParams* params) = nullptr;
    // Once at WM_INITDIALOG, after the set-up.
    void (*afterInit)(plat::HWND dialog, DialogContext* context, SliderParams* params) = nullptr;
    // A WM_COMMAND from one of the dialog's own controls; true when it took it whole.
    bool (*command)(plat::HWND dialog, const SliderDialogRow& sheet, DialogContext* context,
                    SliderParams* params, int32_t id, int32_t code) = nullptr;
    // A WM_DRAWITEM the frame did not draw; true when it drew.
    bool (*drawItem)(plat::HWND dialog, DialogContext* context,
                     const plat::DRAWITEMSTRUCT* item) = nullptr;
    // After the result preview took over the source preview's view, before rendering.
    void (*beforeRender)(plat::HWND dialog, DialogContext* context, SliderParams* params) = nullptr;
    // After OK has read the controls, before the dialog ends.
    void (*beforeOk)(plat::HWND dialog, DialogContext* context, SliderParams* params) = nullptr;
    // After a reset has set the controls from the defaults.
    void (*afterReset)(plat::HWND dialog, DialogContext* context, SliderParams* params) = nullptr;
};

const SliderParticularRoutines& ParticularRoutines(SliderParticular particular);

// Reads what the controls hold into the block, then sets them up again from it: the way the
// dialogs re-run their set-up after a click, so that slider moves not yet read survive it.
void RerunSetup(plat::HWND dialog, const SliderDialogRow& sheet, DialogContext* context,
                SliderParams* params);

}  // namespace tessera
