/*
 * Converts single fields of a filter's parameter block between raw bytes and text. A field's width
 * code selects its storage: 0 for text, -4 and 8 for floating point, other codes for integers.
 * Both directions go through FieldFits before touching the block, and ApplySetting finishes all
 * its checks before the first write. Values are moved with memcpy because a field's offset need
 * not be aligned for its type.
 */
#include "block_fields.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tessera::host {
namespace {

// The sign tells two 4-byte kinds apart: -4 is a float and 4 an integer.
bool IsFloatField(const TesseraFieldInfo& field) {
    return field.width == -4 || field.width == 8;
}

size_t WidthBytes(int32_t width) {
    switch (width) {
        case 1:
            return 1;
        case 2:
            return 2;
        case 8:
            return 8;
        default:
            return 4;  // 4 and -4
    }
}

// The sign is tested first, as a negative offset would become a huge unsigned number. The sum is
// made in 64 bits: in a block of 64 bytes, 4 bytes at offset 60 fit and at 61 do not.
bool FieldFits(const TesseraFieldInfo& field, size_t size) {
    return field.offset >= 0 && static_cast<uint64_t>(field.offset) + FieldBytes(field) <= size;
}

bool ParseInteger(const std::string& text, int64_t* value) {
    if (text.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise be taken for a new one.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be used up: "12px" and "5.5" are refused, and so is "0x10", where base
    // 10 stops at the 'x'.
    if (errno != 0 || end == text.c_str() || *end != '\0') return false;
    *value = v;
    return true;
}

bool ParseReal(const std::string& text, double* value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod accepts "nan" and "inf". NaN has to be stopped here, because both range comparisons
    // in ApplySetting are false for it and would let it through.
    if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

std::string RangeText(const TesseraFieldInfo& field) {
    return std::to_string(field.minimum) + " to " + std::to_string(field.maximum);
}

}  // namespace

size_t FieldBytes(const TesseraFieldInfo& field) {
    // Text is handled first because WidthBytes would give 4 for its width code. The extra byte is
    // the terminating zero, so a maximum of 259 takes 260 bytes.
    if (IsTextField(field)) return static_cast<size_t>(std::max(field.maximum, 0)) + 1;
    return WidthBytes(field.width);
}

std::string FieldValueText(const TesseraFieldInfo& field, const uint8_t* block, size_t size) {
    if (block == nullptr || !FieldFits(field, size)) return "";
    const uint8_t* p = block + field.offset;
    if (IsTextField(field)) {
        const char* text = reinterpret_cast<const char*>(p);
        // The length is bounded by the field, so text without a terminating zero does not run on
        // into the next field.
        return "\"" + std::string(text, strnlen(text, FieldBytes(field))) + "\"";
    }
    switch (field.width) {
        case 1:
            return std::to_string(p[0]);
        case 2: {
            uint16_t v;
            std::memcpy(&v, p, sizeof v);
            // A 16-bit field whose range reaches past 32767 is unsigned.
            return field.maximum > 32767 ? std::to_string(v)
                                         : std::to_string(static_cast<int16_t>(v));
        }
        case -4: {
            float v;
            std::memcpy(&v, p, sizeof v);
            char text[64];
            std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
            return text;
        }
        case 8: {
            double v;
            std::memcpy(&v, p, sizeof v);
            char text[64];
            // %g gives at most six significant digits, so the text can be less exact than the
            // stored value.
            std::snprintf(text, sizeof text, "%g", v);
            return text;
        }
        default: {
            int32_t v;
            std::memcpy(&v, p, sizeof v);
            return std::to_string(v);
        }
    }
}

bool ApplySetting(const std::vector<TesseraFieldInfo>& fields, const std::string& setting,
                  uint8_t* block, size_t size, std::string* error) {
    const size_t equals = setting.find('=');
    // The first '=' splits the setting, so a value may itself contain '='. An empty name is
    // refused.
    if (equals == std::string::npos || equals == 0) {
        *error = "--set needs field=value, not \"" + setting + "\"";
        return false;
    }
    const std::string name = setting.substr(0, equals);
    const std::string valueText = setting.substr(equals + 1);

    const TesseraFieldInfo* field = nullptr;
    // An exact match takes precedence over one in another letter case, hence two passes. Neither
    // stops at a match, so among fields with equal names the last one is used.
    for (const TesseraFieldInfo& f : fields) {
        if (f.name != nullptr && name == f.name) field = &f;
    }
    if (field == nullptr) {
        for (const TesseraFieldInfo& f : fields) {
            if (f.name != nullptr && ::strcasecmp(name.c_str(), f.name) == 0) field = &f;
        }
    }
    if (field == nullptr) {
        std::string known;
        for (const TesseraFieldInfo& f : fields) {
            if (f.name == nullptr) continue;
            known += known.empty() ? "" : ", ";
            known += f.name;
        }
        *error = "unknown field \"" + name + "\"" +
                 (known.empty() ? std::string(" (this filter has no fields)")
                                : " (fields: " + known + ")");
        return false;
    }
    // The catalogue's offset is checked against the real block size before a pointer is formed
    // from it.
    if (!FieldFits(*field, size)) {
        *error = std::string("field ") + field->name + " does not fit in the filter's block";
        return false;
    }
    uint8_t* p = block + field->offset;
    if (IsTextField(*field)) {
        if (valueText.size() > static_cast<size_t>(field->maximum)) {
            *error = std::string("the text of field ") + field->name + " is longer than " +
                     std::to_string(field->maximum) + " characters";
            return false;
        }
        // Taking the bytes as unsigned lets UTF-8 text pass; as signed characters, bytes from 0x80
        // up would be negative and count as below 0x20.
        for (unsigned char c : valueText) {
            if (c < 0x20 || c == 0x7F) {
                *error =
                    std::string("the text of field ") + field->name + " holds a control character";
                return false;
            }
        }
        // The whole field is cleared first, so a shorter text leaves nothing of a longer one
        // behind and a terminating zero follows it.
        std::memset(p, 0, FieldBytes(*field));
        std::memcpy(p, valueText.data(), valueText.size());
        return true;
    }
    if (IsFloatField(*field)) {
        double v = 0;
        if (!ParseReal(valueText, &v)) {
            *error =
                std::string("field ") + field->name + " needs a number, not \"" + valueText + "\"";
            return false;
        }
        // The limits are inclusive, and the test uses the double as typed, before it is narrowed
        // to a float.
        if (v < field->minimum || v > field->maximum) {
            *error = std::string("value ") + valueText + " of field " + field->name +
                     " is out of range (" + RangeText(*field) + ")";
            return false;
        }
        if (field->width == 8) {
            std::memcpy(p, &v, sizeof v);
        } else {
            const auto f = static_cast<float>(v);
            std::memcpy(p, &f, sizeof f);
        }
        return true;
    }
    int64_t v = 0;
    if (!ParseInteger(valueText, &v)) {
        *error = std::string("field ") + field->name + " needs a whole number, not \"" + valueText +
                 "\"";
        return false;
    }
    // The range is tested on the 64-bit number, so 4294967297 is refused instead of being cut down
    // to 1 by the cast below.
    if (v < field->minimum || v > field->maximum) {
        *error = std::string("value ") + valueText + " of field " + field->name +
                 " is out of range (" + RangeText(*field) + ")";
        return false;
    }
    switch (field->width) {
        case 1:
            p[0] = static_cast<uint8_t>(v);
            break;
        case 2: {
            // A negative number keeps its two's complement bits: -1 is stored as FF FF.
            const auto w = static_cast<uint16_t>(v);
            std::memcpy(p, &w, sizeof w);
            break;
        }
        default: {
            const auto w = static_cast<int32_t>(v);
            std::memcpy(p, &w, sizeof w);
            break;
        }
    }
    return true;
}

}  // namespace tessera::host
