// The text form of a colour kept in profile files: the kind and the four component bytes.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "ui/entry_controls.h"

namespace tessera {
namespace {

// Lets ParseColorValue refuse a number that fits a byte but is not one of these colour kinds.
bool KnownKind(long kind) {
    switch (kind) {
        case kColorKindQuad:
        case kColorKindBgr:
        case kColorKindHostQuad:
        case kColorKindHsl:
        case kColorKindBit:
        case kColorKindGray:
        case kColorKindIndex:
            return true;
        default:
            return false;
    }
}

// A decimal number from 0 to limit after optional blanks; false otherwise.
bool ReadNumber(const char*& p, long limit, long* out) {
    while (*p == ' ' || *p == '\t') ++p;
    // strtol alone would accept a sign, so "-1" and "+1" are refused here.
    if (*p < '0' || *p > '9') return false;
    // strtol sets errno on overflow but never clears it, so an old error would look like a new
    // one.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(p, &end, 10);
    if (errno != 0 || value > limit) return false;
    p = end;
    *out = value;
    return true;
}

}  // namespace

// The buffer must hold kColorTextMax + 1 bytes. A null colour gives an empty text, which
// ParseColorValue refuses.
void FormatColorValue(const ColorValue* colour, char* text) {
    if (text == nullptr) return;
    if (colour == nullptr) {
        text[0] = '\0';
        return;
    }
    std::snprintf(text, static_cast<size_t>(kColorTextMax) + 1, "%d %u %u %u %u", colour->kind,
                  colour->components[0], colour->components[1], colour->components[2],
                  colour->components[3]);
}

// Reads what FormatColorValue writes: a kind and four bytes, separated by blanks or tabs. *colour
// is written only after the whole text has passed, so a failure leaves it as it was.
int32_t ParseColorValue(ColorValue* colour, const char* text) {
    if (colour == nullptr || text == nullptr) return 0;
    const char* p = text;
    long kind = 0;
    long bytes[4] = {};
    if (!ReadNumber(p, 255, &kind) || !KnownKind(kind)) return 0;
    for (long& b : bytes) {
        // Refuses other separators, such as the comma in "1,2".
        if (*p != ' ' && *p != '\t') return 0;
        if (!ReadNumber(p, 255, &b)) return 0;
    }
    while (*p == ' ' || *p == '\t') ++p;
    if (*p != '\0') return 0;
    *colour = MakeColorValue(static_cast<int16_t>(kind), static_cast<uint8_t>(bytes[0]),
                             static_cast<uint8_t>(bytes[1]), static_cast<uint8_t>(bytes[2]),
                             static_cast<uint8_t>(bytes[3]));
    return 1;
}

}  // namespace tessera
