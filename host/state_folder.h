// The per-user folder in which the host keeps each filter's last parameter block between
// runs: TESSERA_STATE_DIR, else $XDG_STATE_HOME/tessera, else ~/.local/state/tessera.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessera::host {

// The folder, or "" when no home folder is known.
std::string StateFolder();

// The file of a filter's kept block in the folder.
std::string KeptBlockPath(const std::string& folder, int32_t filterId);

// The block kept for a filter. False when there is none; a kept file that cannot be read or
// is implausibly large is also no block (with a warning in *warning).
bool LoadKeptBlock(int32_t filterId, std::vector<uint8_t>* block, std::string* warning);

// Keeps the block for the next run (through a temporary file and a rename).
bool SaveKeptBlock(int32_t filterId, const std::vector<uint8_t>& block, std::string* error);

// Largest block the host keeps.
constexpr uint32_t kMaxKeptBlockBytes = 1u << 24;

}  // namespace tessera::host
