#include "commands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "block_fields.h"
#include "catalogue_view.h"
#include "file_io.h"
#include "host_extension.h"
#include "library_bitmaps.h"
#include "library_loader.h"
#include "progress.h"
#include "protocol_driver.h"
#include "state_folder.h"

namespace tessera::host {
namespace {

// The command kinds whose dialogs end as cancelled unless the user chooses something.
constexpr int32_t kCommandKindVariation = 2;
constexpr int32_t kCommandKindPicture = 7;

// Bitmap files larger than this are refused before they are read.
// Dialog scripts larger than this are refused.
constexpr uint64_t kMaxScriptBytes = uint64_t{16} << 20;

void Complain(const std::string& message) {
    std::fprintf(stderr, "tessera: %s\n", message.c_str());
}

bool Load(FilterLibrary* library) {
    std::string error;
    if (LoadFilterLibrary(library, &error)) return true;
    Complain(error);
    return false;
}

// Checks the --set assignments against the filter's fields before any file is read, on a
// scratch block large enough for every field.
bool CheckSettings(const std::vector<TesseraFieldInfo>& fields,
                   const std::vector<std::string>& settings, std::string* error) {
    size_t extent = 8;
    for (const TesseraFieldInfo& f : fields) {
        if (f.offset >= 0) extent = std::max(extent, static_cast<size_t>(f.offset) + FieldBytes(f));
    }
    std::vector<uint8_t> scratch(extent, 0);
    for (const std::string& setting : settings) {
        if (!ApplySetting(fields, setting, scratch.data(), scratch.size(), error)) return false;
    }
    return true;
}

enum class ScriptProblem { kNone, kUnreadable, kMalformed };

// Hands the dialog's script (none: the dialog ends with its default button at once) and
// the screenshot path to the library before the run.
ScriptProblem PrepareDialog(const FilterLibrary& library, const Command& command,
                            std::string* script, std::string* error) {
    std::string& text = *script;
    text.clear();
    if (!command.dialogScript.empty()) {
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(command.dialogScript, kMaxScriptBytes, &bytes, error))
            return ScriptProblem::kUnreadable;
        text.assign(bytes.begin(), bytes.end());
        if (text.find('\0') != std::string::npos) {
            *error = command.dialogScript + ": the script holds a zero byte; it is not text";
            return ScriptProblem::kMalformed;
        }
    }
    // Room for the library's whole report: it lists the first bad lines and counts the rest.
    std::vector<char> message(64 * 1024, '\0');
    if (library.setDialogScript(text.c_str(), message.data(),
                                static_cast<int32_t>(message.size())) == 0) {
        std::string lines = message.data();
        for (size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at + 3))
            lines.replace(at, 1, "\n  ");
        *error = command.dialogScript + ": the dialog script is malformed:\n  " + lines;
        return ScriptProblem::kMalformed;
    }
    library.setDialogScreenshot(command.screenshot.c_str());
    return ScriptProblem::kNone;
}

// The text of a message box as the dialogs' transcript records it:
// messagebox owner=... caption="..." text="..." style=... -> answer.
std::string MessageBoxText(const std::string& line) {
    const size_t start = line.find(" text=\"");
    if (start == std::string::npos) return line;
    std::string text;
    for (size_t i = start + 7; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            ++i;
            text.push_back(line[i] == 'n' ? ' ' : line[i]);
            continue;
        }
        text.push_back(line[i]);
    }
    return text;
}

// Says what the user should know of the dialog: that the filter has none, events of the
// script that could not be carried out or were not used, a screenshot not saved. False when
// the screenshot asked for is missing although the dialog ran.
bool ReportDialog(const FilterLibrary& library, const Command& command,
                  const TesseraFilterInfo& filter, const TesseraDialogReport& report) {
    const bool asked = !command.dialogScript.empty() || !command.screenshot.empty();
    if (report.dialogsOpened == 0) {
        if (!asked) return true;
        std::string notice = std::string(filter.name) + " has no dialog";
        if (!command.dialogScript.empty())
            notice += "; the script " + command.dialogScript + " is not used";
        if (!command.screenshot.empty())
            notice += "; no screenshot is written to " + command.screenshot;
        Complain(notice);
        return true;
    }
    // Problems go to stderr; what "describe" events recorded goes to stdout.
    const int32_t length = library.dialogTranscript(nullptr, 0);
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    library.dialogTranscript(text.data(), static_cast<int32_t>(text.size()));
    const std::string transcript = text.data();
    bool describing = false;
    size_t start = 0;
    while (start < transcript.size()) {
        size_t end = transcript.find('\n', start);
        if (end == std::string::npos) end = transcript.size();
        const std::string line = transcript.substr(start, end - start);
        start = end + 1;
        if (line.rfind("  ", 0) == 0) {
            if (describing) std::printf("%s\n", line.c_str());
            continue;
        }
        describing = line.rfind("describe: ", 0) == 0;
        if (describing) std::printf("%s\n", line.substr(10).c_str());
        if (line.rfind("error: ", 0) == 0) Complain("dialog: " + line.substr(7));
        if (line.rfind("note: ", 0) == 0) Complain("dialog: " + line.substr(6));
        if (line.rfind("messagebox ", 0) == 0)
            Complain("the library said: " + MessageBoxText(line));
    }
    if (report.eventsLeft > 0)
        Complain("dialog: " + std::to_string(report.eventsLeft) + " event" +
                 (report.eventsLeft == 1 ? " of the script was" : "s of the script were") +
                 " not used; the dialog had ended");
    if (!command.screenshot.empty() && report.endPictureSaved == 0) {
        Complain("the screenshot " + command.screenshot + " could not be saved");
        return false;
    }
    return true;
}

// A new block of the filter with its defaults, or nothing without memory.
std::vector<uint8_t> NewParameterBlock(const FilterLibrary& library, int32_t filterId,
                                       int32_t channels) {
    TesseraHandleBlock* handle = library.newParameterBlock(filterId, channels);
    std::vector<uint8_t> block;
    if (handle != nullptr && handle->data != nullptr) {
        const auto* bytes = static_cast<const uint8_t*>(handle->data);
        block.assign(bytes, bytes + handle->size);
    }
    if (handle != nullptr) library.disposeHandle(handle);
    return block;
}

// True when a line of the script cancels or closes a dialog itself.
bool ScriptCancels(const std::string& script) {
    size_t start = 0;
    while (start < script.size()) {
        size_t end = script.find('\n', start);
        if (end == std::string::npos) end = script.size();
        std::string line = script.substr(start, end - start);
        start = end + 1;
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        line = line.substr(first);
        for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const char* word : {"cancel", "close", "key escape", "key esc"}) {
            const size_t n = std::strlen(word);
            if (line.compare(0, n, word) == 0 &&
                (line.size() == n || line[n] == ' ' || line[n] == '\t' || line[n] == '\r')) {
                return true;
            }
        }
    }
    return false;
}

// Why a dialog that needs a choice ended as cancelled though the user did not cancel it,
// and how to make the choice; empty for the other filters.
std::string MissingChoiceText(const TesseraFilterInfo& filter) {
    const std::string name = filter.name;
    if (filter.commandKind == kCommandKindVariation) {
        return name +
               ": no variation was chosen, so the dialog ended as cancelled; no output "
               "written. Choose one with a dialog script that clicks a thumbnail "
               "(127 to 132) and then ok, given with --dialog SCRIPT";
    }
    if (filter.commandKind == kCommandKindPicture) {
        return name +
               ": no picture was chosen, so the dialog ended as cancelled; no output "
               "written. Give one with --set picturePath=FILE.bmp, or with a dialog "
               "script that clicks the picture button and answers 'file FILE.bmp'";
    }
    return "";
}

}  // namespace

int ListCommand() {
    FilterLibrary library;
    if (!Load(&library)) return kExitFailure;
    std::fputs(ListText(AllFilters(library)).c_str(), stdout);
    return kExitOk;
}

int ShowCommand(const Command& command) {
    FilterLibrary library;
    if (!Load(&library)) return kExitFailure;
    TesseraFilterInfo filter{};
    std::string error;
    if (!FindFilter(library, command.filter, &filter, &error)) {
        Complain(error);
        return kExitUsage;
    }
    std::vector<uint8_t> kept;
    std::string warning;
    const bool hasKept = LoadKeptBlock(filter.id, &kept, &warning);
    if (!warning.empty()) Complain(warning);
    std::fputs(ShowText(filter, FieldsOf(library, filter.id), hasKept ? &kept : nullptr).c_str(),
               stdout);
    return kExitOk;
}

int RunCommand(const Command& command) {
    FilterLibrary library;
    if (!Load(&library)) return kExitFailure;
    RunRequest request;
    std::string error;
    if (!FindFilter(library, command.filter, &request.filter, &error)) {
        Complain(error);
        return kExitUsage;
    }
    request.entry = FindEntryPoint(library, request.filter.id);
    if (request.entry == nullptr) {
        Complain("the filter library has no entry point for filter " +
                 std::to_string(request.filter.id));
        return kExitFailure;
    }
    request.fields = FieldsOf(library, request.filter.id);
    request.settings = command.settings;
    if (!CheckSettings(request.fields, request.settings, &error)) {
        Complain(error);
        return kExitUsage;
    }
    // An output that cannot be written is found before the filter spends its time.
    if (!CheckWritable(command.output, &error)) {
        Complain(error);
        return kExitFailure;
    }
    std::string script;
    switch (PrepareDialog(library, command, &script, &error)) {
        case ScriptProblem::kNone:
            break;
        case ScriptProblem::kUnreadable:
            Complain(error);
            return kExitFailure;
        case ScriptProblem::kMalformed:
            Complain(error);
            return kExitUsage;
    }

    HostImage source;
    if (!ReadBitmapImage(BitmapCallsOf(library), command.input, &source, &error)) {
        Complain(command.input + ": " + error);
        return kExitFailure;
    }

    HostExtension extension;
    if (!command.noExtension) {
        const std::string filterText = "filter " + std::to_string(request.filter.id) + " " +
                                       request.filter.name + ", command kind " +
                                       std::to_string(request.filter.commandKind);
        if (MakeHostExtension(library, source, filterText, &extension, &error)) {
            request.extension = &extension;
        } else {
            Complain(error + "; the dialog runs without the host extension");
        }
    }

    std::vector<uint8_t> kept;
    std::string warning;
    if (LoadKeptBlock(request.filter.id, &kept, &warning)) request.keptBlock = &kept;
    if (!warning.empty()) Complain(warning);
    // The dialog opens on the values set (a picture it needs, for one); they are set again
    // after it, so they win over it.
    if (!request.settings.empty()) {
        if (kept.size() != static_cast<size_t>(request.filter.blockSize)) {
            kept = NewParameterBlock(library, request.filter.id, source.channels);
        }
        for (const std::string& setting : request.settings) {
            if (kept.empty()) break;
            std::string ignored;  // checked already; a block that refuses it is made anew
            ApplySetting(request.fields, setting, kept.data(), kept.size(), &ignored);
        }
        request.keptBlock = kept.empty() ? nullptr : &kept;
    }

    StartProgress(request.filter.name);
    RunOutcome outcome = RunFilter(library, request, source);
    EndProgress(outcome.status == RunStatus::kDone);
    TesseraDialogReport report{};
    library.getDialogReport(&report);
    const std::vector<int32_t> hostCommands = extension.chosen;
    ReleaseHostExtension(&extension);
    // The source is not needed past the run: its memory goes before the output is written.
    source.pixels = std::vector<uint8_t>();
    const bool pictureSaved = ReportDialog(library, command, request.filter, report);
    if (report.scriptFailed != 0) {
        // Nothing is made of a script that does not fit the dialog: no output, no settings.
        Complain("the dialog script " + command.dialogScript +
                 " names a control the dialog does not have; no output written");
        return kExitUsage;
    }
    if (report.filesRefused > 0) {
        // The run would go on without the file the script meant, as if it had not been asked.
        Complain("the dialog could not open the file the script " + command.dialogScript +
                 " chose (see above); no output written");
        return kExitFailure;
    }
    if (outcome.status == RunStatus::kFilterFailed &&
        outcome.failedSelector == kSelectorParameters && report.dialogsOpened > 0 &&
        report.lastEndCode != 1) {
        if (!hostCommands.empty()) {
            const int32_t index = hostCommands.back() - kFirstHostCommandId;
            Complain(std::string("the dialog closed after the host command \"") +
                     HostCommandTexts()[index] + "\"; no output written");
        } else if (!ScriptCancels(script) && command.noExtension) {
            Complain(std::string(request.filter.name) +
                     ": the dialog needs the host's preview of the image, which --no-extension "
                     "withholds, so it ended as cancelled; no output written");
        } else if (!ScriptCancels(script) && !MissingChoiceText(request.filter).empty()) {
            Complain(MissingChoiceText(request.filter));
        } else {
            Complain("the dialog was cancelled; no output written");
        }
        // The next run starts from the values the dialog last previewed.
        if (!outcome.block.empty() && !SaveKeptBlock(request.filter.id, outcome.block, &error))
            Complain("the settings could not be kept: " + error);
        return kExitFailure;
    }
    switch (outcome.status) {
        case RunStatus::kDone:
            break;
        case RunStatus::kBadSetting:
            Complain(outcome.message);
            return kExitUsage;
        case RunStatus::kStopped:
            Complain(outcome.message + "; no output written");
            return kExitStopped;
        default:
            Complain(std::string(request.filter.name) + ": " + outcome.message +
                     "; no output written");
            return kExitFailure;
    }

    if (!pictureSaved) {
        Complain("no output written");
        return kExitFailure;
    }
    bool stopped = false;
    if (!WriteBitmapImage(BitmapCallsOf(library), command.output, outcome.result, &error,
                          &stopped)) {
        Complain(stopped ? error + "; " + command.output + " is left as it was" : error);
        return stopped ? kExitStopped : kExitFailure;
    }
    if (!outcome.block.empty() && !SaveKeptBlock(request.filter.id, outcome.block, &error))
        Complain("the output is written, but the settings could not be kept: " + error);
    return kExitOk;
}

}  // namespace tessera::host
