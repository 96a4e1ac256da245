/*
 * Runs a modal dialog that reads one name into the caller's request. AskPresetName prepares the
 * request and passes its pointer through DialogBoxParam; the procedure keeps that pointer in
 * DWLP_USER, so that later commands find it. The request must therefore live until the dialog
 * ends. The name is copied only once it has passed the tests at OK, and the dialog's result of 1
 * tells AskPresetName so.
 */
#include "shell/dialogs/presets/preset_name_dialog.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/common_dialogs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_services.h"
#include "ui/startup.h"

namespace tessera {

using namespace plat;

INT_PTR PresetNameDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            // Stored even when null, since WM_COMMAND tests it again and then lets OK and Cancel
            // do no more than close the dialog.
            SetWindowLongPtr(dialog, DWLP_USER, lParam);
            const auto* request = reinterpret_cast<const PresetNameRequest*>(lParam);
            if (request == nullptr) return FALSE;
            SendDlgItemMessage(dialog, request->editId, EM_LIMITTEXT,
                               static_cast<WPARAM>(request->maxLength), 0);
            HWND owner = GetParent(dialog);
            RECT ownerRect;
            RECT own;
            if (owner != nullptr && GetWindowRect(owner, &ownerRect) != FALSE &&
                GetWindowRect(dialog, &own) != FALSE) {
                // Centres the dialog over its owner: an owner at 100 that is 600 wide and a dialog
                // 200 wide give 100 + (600 - 200) / 2 = 300.
                SetWindowPos(
                    dialog, nullptr,
                    ownerRect.left +
                        (ownerRect.right - ownerRect.left - (own.right - own.left)) / 2,
                    ownerRect.top + (ownerRect.bottom - ownerRect.top - (own.bottom - own.top)) / 2,
                    0, 0, SWP_NOSIZE | SWP_NOZORDER);
            }
            SetFocus(GetDlgItem(dialog, request->editId));
            // FALSE tells the dialog manager to keep the focus just set; TRUE would move it to the
            // default control.
            return FALSE;
        }
        case WM_COMMAND: {
            auto* request =
                reinterpret_cast<PresetNameRequest*>(GetWindowLongPtr(dialog, DWLP_USER));
            if (request == nullptr) {
                if (LOWORD(wParam) == kIdOk || LOWORD(wParam) == kIdCancel) EndDialog(dialog, 0);
                return TRUE;
            }
            switch (LOWORD(wParam)) {
                case kIdOk: {
                    char name[kPresetNameCapacity + 1] = {};
                    GetDlgItemText(dialog, request->editId, name, sizeof name);
                    if (name[0] == '\0') return TRUE;  // nothing typed: the dialog stays
                    if (request->isValid != nullptr && !request->isValid(name)) {
                        ShowTextMessage(dialog, request->badNameText, request->captionText,
                                        MB_OK | MB_ICONWARNING);
                        return TRUE;
                    }
                    // The bound keeps the copy inside the field whatever the test allowed.
                    const size_t n = strnlen(name, sizeof request->name - 1);
                    std::memcpy(request->name, name, n);
                    request->name[n] = '\0';
                    EndDialog(dialog, 1);
                    return TRUE;
                }
                case kIdCancel:
                    EndDialog(dialog, 0);
                    return TRUE;
                case kIdHelp:
                    ShowDialogHelp(LibraryHelpPath(), dialog, request->templateId);
                    return TRUE;
                default:
                    return FALSE;
            }
        }
        default:
            return FALSE;
    }
}

bool AskPresetName(HWND owner, PresetNameRequest* request) {
    if (request == nullptr) return false;
    request->name[0] = '\0';
    // Leaves room for the final null: 100 becomes 63. The lower bound matters too, because
    // EM_LIMITTEXT takes 0 as a request for its own large default, not as no text.
    request->maxLength = std::clamp(request->maxLength, 1, kPresetNameCapacity - 1);
    // Cancel gives 0 and a dialog that could not be created gives 0 or -1, so comparing with 1
    // turns each of these into false.
    return DialogBoxParam(LibraryModule(), request->templateId, owner, &PresetNameDialog,
                          reinterpret_cast<LPARAM>(request)) == 1;
}

}  // namespace tessera
