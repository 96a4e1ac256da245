/*
 * Reads the library's filter and field tables into vectors and formats them for the list and show
 * commands. FieldsOf merges numeric and text fields into one list, so that ShowText and
 * ApplySetting can treat them alike. FindFilter resolves what the user typed against AllFilters.
 * The records keep the name and meaning pointers received from the library, so those strings must
 * remain valid while the vectors are in use.
 */
#include "catalogue_view.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "block_fields.h"

namespace tessera::host {
namespace {

// Names, summaries and meanings may be null in the catalogue; building a std::string from a null
// pointer is undefined.
std::string Text(const char* s) {
    return s != nullptr ? s : "";
}

// Text that is already wide enough is returned whole, not cut, so callers measure the longest
// entry first.
std::string Padded(const std::string& s, size_t width) {
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// What the filters of a command kind are, in a few words.
const char* KindText(int32_t kind) {
    switch (kind) {
        case 1:
            return "sliders";
        case 2:
            return "variations";
        case 3:
            return "step sequence";
        case 4:
            return "scatter";
        case 5:
            return "pattern fill";
        case 6:
            return "levels";
        case 7:
            return "picture";
        case 8:
            return "selective hue";
        case 9:
            return "mesh warp";
        case 10:
            return "lighting";
        case 11:
            return "lens flare";
        case 12:
            return "custom kernel";
        case 13:
            return "3-D rotation";
        case 14:
            return "corners";
        case 15:
            return "frequency bands";
        case 16:
            return "curves";
        default:
            return "other";
    }
}

// Text fields have no numeric range to show; their maximum is only a length.
std::string RangeText(const TesseraFieldInfo& f) {
    if (IsTextField(f)) return "path";
    return std::to_string(f.minimum) + ".." + std::to_string(f.maximum);
}

// A text field's defaultValue is left at 0 by FieldsOf, so an empty text is shown in its place.
std::string DefaultText(const TesseraFieldInfo& f) {
    return IsTextField(f) ? "\"\"" : std::to_string(f.defaultValue);
}

}  // namespace

std::vector<TesseraFilterInfo> AllFilters(const FilterLibrary& library) {
    std::vector<TesseraFilterInfo> filters;
    const int32_t count = library.filterCount();
    for (int32_t i = 0; i < count; ++i) {
        TesseraFilterInfo info{};
        // A zero result means no entry at this index. It is skipped, so a position in the vector
        // can differ from the library's index.
        if (library.filterAt(i, &info) != 0) filters.push_back(info);
    }
    return filters;
}

// Numeric fields come first and text fields after them, each group in the library's order, which
// is also the order ShowText prints.
std::vector<TesseraFieldInfo> FieldsOf(const FilterLibrary& library, int32_t filterId) {
    std::vector<TesseraFieldInfo> fields;
    const int32_t count = library.fieldCount(filterId);
    for (int32_t i = 0; i < count; ++i) {
        TesseraFieldInfo info{};
        if (library.fieldAt(filterId, i, &info) != 0) fields.push_back(info);
    }
    // Texts (the picture file) are set the same way; they stand for as many characters as
    // their field holds but one.
    const int32_t texts = library.textFieldCount(filterId);
    for (int32_t i = 0; i < texts; ++i) {
        TesseraTextFieldInfo text{};
        // A capacity below 1 has no room even for the terminating zero, and would give a negative
        // maximum below.
        if (library.textFieldAt(filterId, i, &text) == 0 || text.capacity < 1) continue;
        TesseraFieldInfo info{};
        info.name = text.name;
        info.meaning = text.meaning;
        info.offset = text.offset;
        info.width = kTextFieldWidth;
        info.minimum = 0;
        // A capacity of 260 gives a maximum of 259; FieldBytes adds the one back when it works out
        // the field's size.
        info.maximum = text.capacity - 1;
        fields.push_back(info);
    }
    return fields;
}

bool FindFilter(const FilterLibrary& library, const std::string& text, TesseraFilterInfo* info,
                std::string* error) {
    const std::vector<TesseraFilterInfo> filters = AllFilters(library);
    errno = 0;
    char* end = nullptr;
    const long id = std::strtol(text.c_str(), &end, 10);
    // The text counts as an id only if all of it is a number in range. "12" is compared with ids
    // alone, while "12abc", or a number too large for a long, is looked up as a name.
    const bool isNumber = !text.empty() && errno == 0 && end != text.c_str() && *end == '\0';
    for (const TesseraFilterInfo& f : filters) {
        // The first match in library order is taken. When none matches, *info is left as it was.
        if (isNumber ? f.id == id
                     : (f.name != nullptr && ::strcasecmp(text.c_str(), f.name) == 0)) {
            *info = f;
            return true;
        }
    }
    *error = "unknown filter \"" + text + "\" (see tessera list)";
    return false;
}

std::string ListText(const std::vector<TesseraFilterInfo>& filters) {
    // Starts at the length of the heading "name", so the column stays aligned when every name is
    // shorter or the list is empty. With a longest name of 10 characters the column is 12 wide.
    size_t nameWidth = 4;
    for (const TesseraFilterInfo& f : filters) nameWidth = std::max(nameWidth, Text(f.name).size());
    std::string out = Padded("id", 5) + Padded("name", nameWidth + 2) + "kind\n";
    for (const TesseraFilterInfo& f : filters) {
        out += Padded(std::to_string(f.id), 5) + Padded(Text(f.name), nameWidth + 2) +
               Padded(std::to_string(f.commandKind), 4) + KindText(f.commandKind) + "\n";
    }
    return out;
}

// keptBlock may be null, which leaves out the column of last values.
std::string ShowText(const TesseraFilterInfo& filter, const std::vector<TesseraFieldInfo>& fields,
                     const std::vector<uint8_t>* keptBlock) {
    std::string out = std::to_string(filter.id) + " " + Text(filter.name) + " (kind " +
                      std::to_string(filter.commandKind) + ", " + KindText(filter.commandKind) +
                      ", block of " + std::to_string(filter.blockSize) + " bytes)";
    if (!Text(filter.summary).empty()) out += ": " + Text(filter.summary);
    out += "\n";
    if (fields.empty()) {
        out += "This filter has no fields to set.\n";
        return out;
    }
    // The last values are shown only for a kept block of the filter's own size; any other
    // block is replaced with defaults when the filter runs.
    const bool showKept = keptBlock != nullptr && filter.blockSize > 0 &&
                          keptBlock->size() == static_cast<size_t>(filter.blockSize);
    // Both widths start at 5, the length of the headings "field" and "range".
    size_t nameWidth = 5;
    size_t rangeWidth = 5;
    for (const TesseraFieldInfo& f : fields) {
        nameWidth = std::max(nameWidth, Text(f.name).size());
        rangeWidth = std::max(rangeWidth, RangeText(f).size());
    }
    out += Padded("field", nameWidth + 2) + Padded("range", rangeWidth + 2) + Padded("default", 9) +
           (showKept ? Padded("last", 9) : "") + "meaning\n";
    for (const TesseraFieldInfo& f : fields) {
        out += Padded(Text(f.name), nameWidth + 2) + Padded(RangeText(f), rangeWidth + 2) +
               Padded(DefaultText(f), 9);
        // Appended under the same condition as the "last" heading, so that rows and heading have
        // the same columns. A field that lies outside the block gives an empty cell.
        if (showKept) out += Padded(FieldValueText(f, keptBlock->data(), keptBlock->size()), 9);
        out += Text(f.meaning) + "\n";
    }
    return out;
}

}  // namespace tessera::host
