/*
 * Finds the folder for kept parameter blocks from the environment and reads or writes one file per
 * filter id in it. Loading and saving both work out the folder anew on each call, so they agree as
 * long as the environment does not change between them.
 */
#include "state_folder.h"

#include <cerrno>
#include <cstdlib>

#include "file_io.h"

namespace tessera::host {
namespace {

// An unset variable and an empty one look the same to the callers.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

std::string StateFolder() {
    const std::string chosen = Environment("TESSERA_STATE_DIR");
    // Used exactly as given, without a "tessera" part added.
    if (!chosen.empty()) return chosen;
    // Relative base directories in the environment are ignored, as the XDG rules say.
    const std::string xdg = Environment("XDG_STATE_HOME");
    if (!xdg.empty() && xdg[0] == '/') return xdg + "/tessera";
    const std::string home = Environment("HOME");
    if (!home.empty()) return home + "/.local/state/tessera";
    return "";
}

std::string KeptBlockPath(const std::string& folder, int32_t filterId) {
    return folder + "/filter-" + std::to_string(filterId) + ".block";
}

bool LoadKeptBlock(int32_t filterId, std::vector<uint8_t>* block, std::string* warning) {
    block->clear();
    warning->clear();
    const std::string folder = StateFolder();
    if (folder.empty()) return false;
    const std::string path = KeptBlockPath(folder, filterId);
    // A first run has no file yet, so this returns false without a warning.
    if (!FileExists(path)) return false;
    std::string error;
    if (!ReadWholeFile(path, kMaxKeptBlockBytes, block, &error)) {
        *warning = "ignoring the kept settings: " + error;
        // Drops whatever a failed read may have left in the block.
        block->clear();
        return false;
    }
    if (block->empty()) return false;
    return true;
}

bool SaveKeptBlock(int32_t filterId, const std::vector<uint8_t>& block, std::string* error) {
    const std::string folder = StateFolder();
    if (folder.empty()) {
        *error = "no state folder (set TESSERA_STATE_DIR or HOME)";
        return false;
    }
    // The folder may not exist before the first save.
    if (!MakeFolders(folder, error)) return false;
    return WriteFileReplacing(KeptBlockPath(folder, filterId), block, error);
}

}  // namespace tessera::host
