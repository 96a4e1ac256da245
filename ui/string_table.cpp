/*
 * Holds the library's texts by number. The table is filled from the built-in list on first use,
 * and AddTexts can extend it or replace entries. FindText hands out the stored pointer itself,
 * while LoadText returns a short-lived copy, which ShowTextMessage copies once more for its
 * message box.
 */
#include "ui/string_table.h"

#include <array>
#include <cstring>
#include <map>

#include "platform/ui/common_dialogs.h"
#include "ui/dialog_services.h"

namespace tessera {
namespace {

constexpr TextEntry kTexts[] = {
    {175,
     "The library's colour settings file is missing or damaged; the filters cannot be loaded."},
    {1003, "Tessera filters"},
    {1004, "The preview could not be computed."},
    {1005, "The host offers no preview of the document; the dialog works without previews."},
    {1009, "curves/"},
    {1015, "Pictures"},
    {1016, "tessera.ini"},
    {1017, "MapPicture"},
    {1018, "TexturePicture"},
    {1040, "displacement/"},
    {1075, "Custom kernel"},
    {1077, "Save kernel"},
    {1079, "The file exists already. Replace it?"},
    {1101, "Kernel files (*.krn)|*.krn|All files (*.*)|*.*|"},
    {1102, "Load kernel"},
    {1103, "Save kernel"},
    {1104, "The file is not a kernel file."},
    {1105, "kernels/"},
    {1106, "krn"},
    {1107, "Tessera custom kernel 1"},
    {1120, "tessera"},
    {1270, "maps/"},
    {1271, "*.bmp"},
    {1275, "textures/"},
    {1276, "*.bmp"},
    {1300, "tessera-colour.ctx"},
};

// Only pointers are stored, not the characters. Being built at first use, the table is ready even
// for start-up code that runs while the library loads.
std::map<int32_t, const char*>& Table() {
    static std::map<int32_t, const char*> table = [] {
        std::map<int32_t, const char*> t;
        for (const TextEntry& e : kTexts) t[e.id] = e.text;
        return t;
    }();
    return table;
}

}  // namespace

// The texts must outlive the table, since it keeps their pointers. An id already present gets the
// new text, and entries with a null text are skipped.
void AddTexts(const TextEntry* entries, int32_t count) {
    if (entries == nullptr) return;
    for (int32_t i = 0; i < count; ++i) {
        if (entries[i].text != nullptr) Table()[entries[i].id] = entries[i].text;
    }
}

const char* FindText(int32_t id) {
    const auto& table = Table();
    const auto it = table.find(id);
    return it == table.end() ? nullptr : it->second;
}

// An unknown id gives an empty string, not null, so the result can be printed directly. Texts are
// cut at 255 characters, and the third call overwrites what the first returned.
const char* LoadText(int32_t id) {
    // Two buffers in turn: a text stays valid across the next call.
    static std::array<std::array<char, 256>, 2> buffers{};
    static int next = 0;
    auto& buffer = buffers[static_cast<size_t>(next)];
    next ^= 1;
    const char* text = FindText(id);
    buffer[0] = '\0';
    if (text != nullptr) {
        std::strncpy(buffer.data(), text, buffer.size() - 1);
        buffer[buffer.size() - 1] = '\0';
    }
    return buffer.data();
}

int ShowTextMessage(plat::HWND owner, int32_t textId, int32_t captionId, plat::UINT style) {
    // Copies of its own keep both texts intact if LoadText is called again while the box is open.
    // The caption is cut at 79 characters.
    char caption[80];
    std::strncpy(caption, LoadText(captionId), sizeof caption - 1);
    caption[sizeof caption - 1] = '\0';
    char text[256];
    std::strncpy(text, LoadText(textId), sizeof text - 1);
    text[sizeof text - 1] = '\0';
    return plat::MessageBox(owner, text, caption, style);
}

}  // namespace tessera
