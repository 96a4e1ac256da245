// The fields of the filter table: the lookup by filter id in block and in dialog order, and
// the reads, writes, clamps and defaults of one field of a block.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "filters/field_tables.h"
#include "filters/filter_table.h"

namespace tessera {
namespace {

// Ids 200 to 275 have a slot in the sorted array at index id - 200, so 275 sits in slot 75. An id
// of 276 would need kIdCount raised to 77, or FieldsOfFilter would return nothing for it even with
// a table in place.
constexpr int32_t kFirstId = 200;
constexpr int32_t kIdCount = 76;

std::span<const BlockField> FindTable(std::span<const FilterFieldTable> tables, int32_t filterId) {
    for (const FilterFieldTable& t : tables) {
        if (t.filterId == filterId) return t.fields;
    }
    return {};
}

// Each filter's fields sorted by their place in the block, made once.
const std::array<std::vector<BlockField>, kIdCount>& FieldsInBlockOrder() {
    // Built on the first call, and C++ makes that initialisation thread-safe. The vectors do not
    // change afterwards, so the spans and field pointers handed out stay valid until static
    // objects are destroyed.
    static const auto sorted = [] {
        std::array<std::vector<BlockField>, kIdCount> all;
        for (int32_t i = 0; i < kIdCount; ++i) {
            const std::span<const BlockField> fields = DialogFieldsOf(kFirstId + i);
            std::vector<BlockField>& v = all[static_cast<size_t>(i)];
            v.assign(fields.begin(), fields.end());
            // Dialog order can differ from block order: filter 262 lists offset 176 first and 164
            // near the end, and here 164 moves to the front. The stable sort keeps dialog order
            // between rows with equal offsets.
            std::stable_sort(v.begin(), v.end(), [](const BlockField& a, const BlockField& b) {
                return a.offset < b.offset;
            });
        }
        return all;
    }();
    return sorted;
}

template <typename T>
T Load(const void* block, int32_t offset) {
    T value;
    // Copying the bytes works at any alignment and breaks no aliasing rule, which a cast pointer
    // would not guarantee for a raw block.
    std::memcpy(&value, static_cast<const uint8_t*>(block) + offset, sizeof value);
    return value;
}

template <typename T>
void Store(void* block, int32_t offset, double value) {
    // The cast drops the fraction for integer types, so 49.9 is stored as 49. A value outside the
    // range of T would be undefined here, so PutFieldValue limits it to the field's range first.
    const T v = static_cast<T>(value);
    std::memcpy(static_cast<uint8_t*>(block) + offset, &v, sizeof v);
}

}  // namespace

std::span<const BlockField> DialogFieldsOf(int32_t filterId) {
    const std::span<const BlockField> slider = FindTable(SliderFieldTables(), filterId);
    if (!slider.empty()) return slider;
    return FindTable(OtherKindFieldTables(), filterId);
}

std::span<const BlockField> FieldsOfFilter(int32_t filterId) {
    if (filterId < kFirstId || filterId >= kFirstId + kIdCount) return {};
    return FieldsInBlockOrder()[static_cast<size_t>(filterId - kFirstId)];
}

const BlockField* FieldAtOffset(int32_t filterId, int32_t offset) {
    // The loop variable must stay a reference: the returned pointer then names the kept row and
    // not a copy that dies with the loop.
    for (const BlockField& field : FieldsOfFilter(filterId)) {
        if (field.offset == offset) return &field;
    }
    return nullptr;
}

uint32_t FieldBytes(FieldWidth width) {
    switch (width) {
        case FieldWidth::kInt8:
            return 1;
        case FieldWidth::kInt16:
        case FieldWidth::kUInt16:
            return 2;
        case FieldWidth::kInt32:
        case FieldWidth::kFloat:
            return 4;
        case FieldWidth::kDouble:
            return 8;
    }
    return 4;
}

double FieldValueExact(const void* block, const BlockField& field) {
    switch (field.width) {
        case FieldWidth::kInt8:
            // The byte is read unsigned despite the width's name: 200 comes back as 200, not -56.
            return Load<uint8_t>(block, field.offset);
        case FieldWidth::kInt16:
            return Load<int16_t>(block, field.offset);
        case FieldWidth::kUInt16:
            return Load<uint16_t>(block, field.offset);
        case FieldWidth::kInt32:
            return Load<int32_t>(block, field.offset);
        case FieldWidth::kFloat:
            return static_cast<double>(Load<float>(block, field.offset));
        case FieldWidth::kDouble:
            return Load<double>(block, field.offset);
    }
    return 0;
}

int32_t FieldValue(const void* block, const BlockField& field) {
    const double v = FieldValueExact(block, field);
    if (!(v >= -2147483648.0)) return INT32_MIN;  // also NaN
    if (v > 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(v);
}

void PutFieldValue(void* block, const BlockField& field, double value) {
    double v = value;
    if (!(v >= field.minimum)) v = field.minimum;  // also catches NaN
    if (v > field.maximum) v = field.maximum;
    switch (field.width) {
        case FieldWidth::kInt8:
            Store<uint8_t>(block, field.offset, v);
            break;
        case FieldWidth::kInt16:
            Store<int16_t>(block, field.offset, v);
            break;
        case FieldWidth::kUInt16:
            Store<uint16_t>(block, field.offset, v);
            break;
        case FieldWidth::kInt32:
            Store<int32_t>(block, field.offset, v);
            break;
        case FieldWidth::kFloat:
            Store<float>(block, field.offset, v);
            break;
        case FieldWidth::kDouble:
            Store<double>(block, field.offset, v);
            break;
    }
}

void ClampField(void* block, const BlockField& field) {
    // NaN fails both comparisons below and so reaches PutFieldValue, which turns it into the
    // minimum.
    const double v = FieldValueExact(block, field);
    // A value already inside the range is left as it is, fractions included.
    if (v >= field.minimum && v <= field.maximum) return;
    PutFieldValue(block, field, v);
}

void PutFieldDefaults(void* block, uint32_t blockSize, int32_t filterId) {
    for (const BlockField& field : FieldsOfFilter(filterId)) {
        // The first 8 bytes hold the filter id and command kind, which defaults must not
        // overwrite. Testing this first also keeps a negative offset out of the unsigned sum. In a
        // 40-byte block a 4-byte field at 36 fits, while one at 40 is skipped.
        if (field.offset < 8 ||
            static_cast<uint32_t>(field.offset) + FieldBytes(field.width) > blockSize) {
            continue;
        }
        PutFieldValue(block, field, field.defaultValue);
    }
}

}  // namespace tessera
