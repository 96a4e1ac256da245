// The dialog calls of the host interface, over the platform's dialog driver: the script of
// user events, the picture saved when the dialog ends, and what the dialogs did.
#include "tessera/dialog_api.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/driver.h"

namespace {

namespace plat = tessera::plat;

// Copies text into a caller's buffer of size bytes, cut and terminated.
void CopyOut(const std::string& text, char* buffer, int32_t size) {
    if (buffer == nullptr || size <= 0) return;
    const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// One line per malformed script line, as many as fit in size bytes (and at most 20), then
// a last line that says how many more there are. A buffer too short for even the first line
// gets its start.
std::string ErrorReport(const std::vector<plat::ScriptError>& errors, int32_t size) {
    constexpr size_t kMostListed = 20;
    constexpr size_t kLastLineRoom = 48;
    const size_t room = size > 0 ? static_cast<size_t>(size) - 1 : 0;
    std::string report;
    size_t listed = 0;
    for (const plat::ScriptError& e : errors) {
        const std::string line = "line " + std::to_string(e.line) + ": " + e.message;
        const size_t after = report.size() + (report.empty() ? 0 : 1) + line.size();
        const bool last = listed + 1 == errors.size();
        // The first line always goes in, cut when the buffer is that short.
        if (listed == kMostListed || (listed > 0 && after + (last ? 0 : kLastLineRoom) > room))
            break;
        if (!report.empty()) report += '\n';
        report += line;
        ++listed;
    }
    if (listed < errors.size()) {
        const size_t more = errors.size() - listed;
        if (!report.empty()) report += '\n';
        report += "and " + std::to_string(more) + " more malformed line" + (more == 1 ? "" : "s");
    }
    return report;
}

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
        CopyOut(ErrorReport(errors, errorSize), error, errorSize);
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
    const std::string& endPicture = plat::DriverCloseScreenshot();
    for (const plat::DriverRecord& r : plat::DriverRecords()) {
        switch (r.kind) {
            case plat::RecordKind::DialogOpened:
                ++report->dialogsOpened;
                break;
            case plat::RecordKind::DialogClosed:
                report->lastEndCode = static_cast<int32_t>(r.answer);
                break;
            case plat::RecordKind::Screenshot:
                ++report->screenshotsSaved;
                if (!endPicture.empty() && r.text == endPicture) report->endPictureSaved = 1;
                break;
            case plat::RecordKind::Error:
                ++report->problems;
                break;
            default:
                break;
        }
    }
    report->eventsLeft = plat::DriverPendingEvents();
    report->scriptFailed = plat::DriverScriptFailed() ? 1 : 0;
    report->filesRefused = plat::DriverRefusedFiles();
}

extern "C" TESSERA_EXPORT int32_t TesseraDialogTranscript(char* text, int32_t size) {
    std::string all;
    for (const plat::DriverRecord& r : plat::DriverRecords()) {
        if (r.kind == plat::RecordKind::Error) all += "error: ";
        if (r.kind == plat::RecordKind::Note) all += "note: ";
        if (r.kind == plat::RecordKind::Description) all += "describe: ";
        // A record of several lines continues on lines indented by two blanks.
        std::string line = r.line;
        while (!line.empty() && line.back() == '\n') line.pop_back();
        for (char c : line) {
            all += c;
            if (c == '\n') all += "  ";
        }
        all += '\n';
    }
    CopyOut(all, text, size);
    return static_cast<int32_t>(std::min<size_t>(all.size(), INT32_MAX));
}
