/*
 * Stores and fetches a dialog's context pointer in its DWLP_USER slot; the slot reads as null
 * until set, and ownership stays elsewhere.
 */
#include "ui/dialog_context.h"

#include "platform/ui/window.h"

namespace tessera {

DialogContext* GetDialogContext(plat::HWND dialog) {
    if (dialog == nullptr) return nullptr;
    return reinterpret_cast<DialogContext*>(plat::GetWindowLongPtr(dialog, plat::DWLP_USER));
}

void SetDialogContext(plat::HWND dialog, DialogContext* context) {
    plat::SetWindowLongPtr(dialog, plat::DWLP_USER, reinterpret_cast<plat::LONG_PTR>(context));
}

}  // namespace tessera
