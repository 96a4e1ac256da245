/*
 * Reads a small text file of "key number" lines into a ColorContext and gives access to its
 * settings. OpenColorContext gathers the values in a local record that starts with defaults, and
 * allocates the context only once the signature line has been found. The context owns the display
 * table of its view, so it must be released through CloseColorContext. The accessors and copy
 * functions accept null and then do nothing or return 0.
 */
#include "ui/colour_context.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/color_table.h"
#include "platform/files/files.h"
#include "platform/memory.h"

namespace tessera {
namespace {

constexpr const char* kSignature = "tessera colour context 1";
// Larger colour context files are not read.
constexpr int64_t kMaxContextFileBytes = 256 * 1024;

// Matches the key, one space and a number. Base 0 lets the number be decimal, hexadecimal or
// octal: "gamma 0x64" gives 100, "gamma 010" gives 8. Text after the number is ignored, and *out
// is untouched on false.
bool ReadValue(const std::string& line, const char* key, int64_t* out) {
    const size_t n = std::strlen(key);
    // The size test guards line[n], and the blank after the key keeps "value" from matching
    // "values 3".
    if (line.compare(0, n, key) != 0 || line.size() <= n || line[n] != ' ') return false;
    char* end = nullptr;
    const long long v = std::strtoll(line.c_str() + n + 1, &end, 0);
    if (end == line.c_str() + n + 1) return false;
    *out = v;
    return true;
}

// Limits a number to the int32_t range instead of letting the cast wrap: 3000000000 becomes
// 2147483647.
int32_t Clamp32(int64_t v) {
    if (v < INT32_MIN) return INT32_MIN;
    if (v > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(v);
}

}  // namespace

ColorContext* OpenColorContext(const char* path, int32_t /*reserved*/, int32_t kind) {
    if (path == nullptr || *path == '\0') return nullptr;
    // Read whole through the platform, which refuses anything but a regular file without
    // waiting on it.
    std::vector<uint8_t> bytes;
    if (!plat::ReadWholeFile(path, kMaxContextFileBytes, &bytes)) return nullptr;
    const std::string text(bytes.begin(), bytes.end());
    size_t next = 0;
    bool signatureSeen = false;
    // Zeroed first, so displayTable is null and CloseColorContext has no table to free unless one
    // is set later.
    ColorContext settings{};
    settings.kind = kind;
    settings.setup.gamma100 = 220;
    settings.view.background = 0xC0C0C0;
    int lines = 0;
    // Stops after 999 lines, the signature line included.
    while (next < text.size() && ++lines < 1000) {
        size_t end = text.find('\n', next);
        if (end == std::string::npos) end = text.size();
        // A longer line is cut to 255 characters. Its tail is skipped, not read as another line,
        // because next is taken from the real line end.
        std::string line = text.substr(next, std::min<size_t>(end - next, 255));
        next = end + 1;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        // The signature must be the very first line; even a blank line or comment before it makes
        // the open fail.
        if (!signatureSeen) {
            if (line != kSignature) break;
            signatureSeen = true;
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        int64_t v = 0;
        if (ReadValue(line, "value", &v))
            settings.value = Clamp32(v);
        else if (ReadValue(line, "gamma", &v))
            settings.setup.gamma100 = Clamp32(v);
        else if (ReadValue(line, "intent", &v))
            settings.setup.renderingIntent = Clamp32(v);
        else if (ReadValue(line, "mapping", &v))
            settings.view.colorMapping = Clamp32(v);
        else if (ReadValue(line, "option1", &v))
            settings.view.option1 = Clamp32(v);
        else if (ReadValue(line, "option2", &v))
            settings.view.option2 = Clamp32(v);
        else if (ReadValue(line, "background", &v)) {
            // Keeps the three colour bytes and drops anything above them.
            settings.view.background = static_cast<uint32_t>(v) & 0xFFFFFFu;
        }
    }
    if (!signatureSeen) return nullptr;
    auto* context = static_cast<ColorContext*>(AllocMemory(sizeof(ColorContext)));
    if (context == nullptr) return nullptr;
    *context = settings;
    return context;
}

void CloseColorContext(ColorContext* context) {
    if (context == nullptr) return;
    if (context->view.displayTable != nullptr) FreeColorTable(context->view.displayTable);
    FreeMemory(context);
}

int32_t ColorContextGetValue(const ColorContext* context) {
    return context != nullptr ? context->value : 0;
}
void ColorContextSetValue(ColorContext* context, int32_t value) {
    if (context != nullptr) context->value = value;
}
// This is the setup's own value, separate from ColorContext::value; the "value" line of the file
// sets only the latter.
int32_t ColorSetupGetValue(const ColorSetup* setup) {
    return setup != nullptr ? setup->value : 0;
}
void ColorSetupSetValue(ColorSetup* setup, int32_t value) {
    if (setup != nullptr) setup->value = value;
}
void CopyColorSetup(ColorSetup* to, const ColorSetup* from) {
    if (to != nullptr && from != nullptr) *to = *from;
}

// The table is duplicated because each view owns its own; sharing the pointer would free it twice.
// The self-copy test returns early, and the old table is freed only after the new one exists.
void CopyViewSettings(DisplaySettings* to, const DisplaySettings* from) {
    if (to == nullptr || from == nullptr || to == from) return;
    if (from->displayTable != nullptr) {
        // The table is replaced only when its copy could be made.
        ColorTable* copy = CopyColorTable(from->displayTable);
        if (copy != nullptr) {
            if (to->displayTable != nullptr) FreeColorTable(to->displayTable);
            to->displayTable = copy;
        }
    }
    to->tableWord = from->tableWord;
    to->colorMapping = from->colorMapping;
    to->option1 = from->option1;
    to->option2 = from->option2;
    to->background = from->background;
}

}  // namespace tessera
