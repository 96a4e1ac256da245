// The dialog calls of the host interface, over the platform's dialog driver: the script of
// user events, the picture saved when the dialog ends, what the dialogs did, and the popup
// menus a host fills with its own commands.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/common_dialogs.h"
#include "platform/ui/driver.h"
#include "tessera/dialog_api.h"

namespace {

namespace plat = tessera::plat;

// Copies text into a caller's buffer of size bytes, cut and terminated.
void CopyOut(const std::string& text, char* buffer, int32_t size) {
    if (buffer == nullptr || size <= 0) return;
    const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

plat::HMENU Own(TesseraMenu* menu) { return reinterpret_cast<plat::HMENU>(menu); }

}  // namespace

extern "C" TESSERA_EXPORT int32_t TesseraSetDialogScript(const char* text, char* error,
                                                         int32_t errorSize) {
    CopyOut({}, error, errorSize);
    if (plat::DriverCurrentDialog() != nullptr) {
        CopyOut("a dialog is running; its events cannot be replaced", error, errorSize);
        return 0;
    }
    std::vector<plat::DriverEvent> events;
    std::vector<plat::ScriptError> errors;
    if (text != nullptr && !plat::ParseScript(text, &events, &errors)) {
        std::string lines;
        for (const plat::ScriptError& e : errors)
            lines += "line " + std::to_string(e.line) + ": " + e.message + "\n";
        if (!lines.empty()) lines.pop_back();
        CopyOut(lines, error, errorSize);
        return 0;
    }
    // A reset drops the events, answers and records of earlier dialogs; the screenshot
    // setting is the host's and stays.
    const std::string screenshot = plat::DriverCloseScreenshot();
    plat::DriverReset();
    plat::DriverSetCloseScreenshot(screenshot);
    plat::DriverAddEvents(events);
    return 1;
}

extern "C" TESSERA_EXPORT void TesseraSetDialogScreenshot(const char* path) {
    plat::DriverSetCloseScreenshot(path != nullptr ? path : "");
}

extern "C" TESSERA_EXPORT void TesseraGetDialogReport(TesseraDialogReport* report) {
    if (report == nullptr) return;
    *report = TesseraDialogReport{};
    for (const plat::DriverRecord& r : plat::DriverRecords()) {
        switch (r.kind) {
            case plat::RecordKind::DialogOpened: ++report->dialogsOpened; break;
            case plat::RecordKind::DialogClosed:
                report->lastEndCode = static_cast<int32_t>(r.answer);
                break;
            case plat::RecordKind::Screenshot: ++report->screenshotsSaved; break;
            case plat::RecordKind::Error: ++report->problems; break;
            default: break;
        }
    }
    report->eventsLeft = plat::DriverPendingEvents();
}

extern "C" TESSERA_EXPORT int32_t TesseraDialogTranscript(char* text, int32_t size) {
    std::string all;
    for (const plat::DriverRecord& r : plat::DriverRecords()) {
        if (r.kind == plat::RecordKind::Error) all += "error: ";
        all += r.line;
        all += '\n';
    }
    CopyOut(all, text, size);
    return static_cast<int32_t>(std::min<size_t>(all.size(), INT32_MAX));
}

extern "C" TESSERA_EXPORT TesseraMenu* TesseraCreateHostMenu(void) {
    return reinterpret_cast<TesseraMenu*>(plat::CreatePopupMenu());
}

extern "C" TESSERA_EXPORT int32_t TesseraAppendHostMenuItem(TesseraMenu* menu, int32_t id,
                                                            const char* text) {
    if (menu == nullptr || id < 1 || id > 0xFFFF || text == nullptr) return 0;
    return plat::AppendMenu(Own(menu), plat::MF_STRING, static_cast<plat::UINT_PTR>(id), text) ? 1
                                                                                                : 0;
}

extern "C" TESSERA_EXPORT void TesseraDestroyHostMenu(TesseraMenu* menu) {
    if (menu != nullptr) plat::DestroyMenu(Own(menu));
}
