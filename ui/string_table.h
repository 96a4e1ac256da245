// The library's string table: texts by id, in English. Modules with texts of their own
// add them with AddTexts.
#pragma once

#include <cstdint>

namespace tessera {

struct TextEntry {
    int32_t id;
    const char* text;
};

// Adds (or replaces) texts; the entries must outlive the table.
void AddTexts(const TextEntry* entries, int32_t count);
// The text of id, or null when the table has none.
const char* FindText(int32_t id);

}  // namespace tessera
