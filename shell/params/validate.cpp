#include "shell/params/validate.h"

#include <algorithm>
#include <cstring>

#include "shell/catalogue/fields.h"
#include "shell/params/params_access.h"

namespace tessera {
namespace {

template <typename T>
void ClampAt(uint8_t* block, int32_t offset, double low, double high) {
    T value;
    std::memcpy(&value, block + offset, sizeof value);
    double v = static_cast<double>(value);
    if (!(v >= low)) v = low;  // also catches NaN
    if (v > high) v = high;
    const T clamped = static_cast<T>(v);
    std::memcpy(block + offset, &clamped, sizeof clamped);
}

}  // namespace

void ClampBlockValues(HostFilterRecord* record) {
    FilterParams* head = LockParams(record);
    if (head == nullptr) return;
    const uint32_t size = ParamsSize(record);
    auto* block = reinterpret_cast<uint8_t*>(head);
    // Legacy blocks keep their values in another layout; their run routines bound them.
    if (head->commandKind == kKindLegacy) return;
    for (const BlockField& f : FieldsOfFilter(head->filterId)) {
        const double low = f.minimum;
        const double high = f.maximum;
        if (f.offset < 8 || static_cast<uint32_t>(f.offset) + FieldBytes(f.width) > size) continue;
        switch (f.width) {
            case FieldWidth::kInt8:
                ClampAt<uint8_t>(block, f.offset, low, high);
                break;
            case FieldWidth::kInt16:
                ClampAt<int16_t>(block, f.offset, low, high);
                break;
            case FieldWidth::kUInt16:
                ClampAt<uint16_t>(block, f.offset, low, high);
                break;
            case FieldWidth::kInt32:
                ClampAt<int32_t>(block, f.offset, low, high);
                break;
            case FieldWidth::kFloat:
                ClampAt<float>(block, f.offset, low, high);
                break;
            case FieldWidth::kDouble:
                ClampAt<double>(block, f.offset, low, high);
                break;
        }
    }
    for (const TextField& t : TextFieldsOfFilter(head->filterId)) {
        if (t.offset < 8 ||
            static_cast<uint32_t>(t.offset) + static_cast<uint32_t>(t.capacity) > size) {
            continue;
        }
        // A text that does not end within its field is ended at its last byte.
        if (std::memchr(block + t.offset, 0, static_cast<size_t>(t.capacity)) == nullptr) {
            block[t.offset + t.capacity - 1] = 0;
        }
    }
    UnlockParams(record);
}

}  // namespace tessera
