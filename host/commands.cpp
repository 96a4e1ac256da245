#include "commands.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bitmap_reader.h"
#include "bitmap_writer.h"
#include "block_fields.h"
#include "catalogue_view.h"
#include "file_io.h"
#include "library_loader.h"
#include "progress.h"
#include "protocol_driver.h"
#include "state_folder.h"

namespace tessera::host {
namespace {

// Bitmap files larger than this are refused before they are read.
constexpr uint64_t kMaxBitmapFileBytes = (uint64_t{1} << 30) + (uint64_t{1} << 20);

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
        if (f.offset >= 0) extent = std::max(extent, static_cast<size_t>(f.offset) + 8);
    }
    std::vector<uint8_t> scratch(extent, 0);
    for (const std::string& setting : settings) {
        if (!ApplySetting(fields, setting, scratch.data(), scratch.size(), error)) return false;
    }
    return true;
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

    std::vector<uint8_t> fileBytes;
    if (!ReadWholeFile(command.input, kMaxBitmapFileBytes, &fileBytes, &error)) {
        Complain(error);
        return kExitFailure;
    }
    HostImage source;
    if (!DecodeBitmap(fileBytes.data(), fileBytes.size(), &source, &error)) {
        Complain(command.input + ": " + error);
        return kExitFailure;
    }
    fileBytes.clear();
    fileBytes.shrink_to_fit();

    if (!command.dialogScript.empty() || !command.screenshot.empty())
        Complain("dialogs are not available yet; the dialog ends with OK at once");

    std::vector<uint8_t> kept;
    std::string warning;
    if (LoadKeptBlock(request.filter.id, &kept, &warning)) request.keptBlock = &kept;
    if (!warning.empty()) Complain(warning);

    StartProgress(request.filter.name);
    RunOutcome outcome = RunFilter(library, request, source);
    EndProgress();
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

    if (!WriteBitmapFile(command.output, outcome.result, &error)) {
        Complain(error);
        return kExitFailure;
    }
    if (!outcome.block.empty() && !SaveKeptBlock(request.filter.id, outcome.block, &error))
        Complain("the output is written, but the settings could not be kept: " + error);
    return kExitOk;
}

}  // namespace tessera::host
