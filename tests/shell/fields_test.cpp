// The field tables of the filters' parameter blocks: coverage of the catalogue, places inside
// each kind's block, ranges, names, the defaults of fresh blocks and the clamp of kept blocks.
#include "shell/catalogue/fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/handles.h"
#include "shell/catalogue/catalogue.h"
#include "shell/params/blocks.h"
#include "shell/params/defaults.h"
#include "shell/params/validate.h"

namespace tessera {
namespace {

// Filters with an entry point and no fields, and why.
struct NoFieldsCase {
    int32_t filterId;
    // Printed when a filter listed here turns out to have fields after all.
    const char* reason;
};
// A filter that gains fields has to leave this list, and a new one without fields has to join it,
// or the coverage test fails.
constexpr NoFieldsCase kWithoutFields[] = {
    {216, "a list of steps, not fields"},
    {217, "a list of steps, not fields"},
    {218, "a list of steps, not fields"},
    {233, "no parameters: the run writes its own amounts"},
    {236, "no parameters"},
};

// Returns null for a filter that is not an exception, which the coverage test takes to mean that
// fields are required.
const NoFieldsCase* FindWithoutFields(int32_t filterId) {
    for (const NoFieldsCase& c : kWithoutFields) {
        if (c.filterId == filterId) return &c;
    }
    return nullptr;
}

// Reads any width as a double, which holds each of the integer widths exactly, so one comparison
// serves them all.
double ReadField(const uint8_t* block, const BlockField& f) {
    const uint8_t* at = block + f.offset;
    switch (f.width) {
        case FieldWidth::kInt8:
            // Read as an unsigned byte despite the width's name: 0xFF gives 255, not -1.
            // WriteField uses the same 0 to 255 range.
            return *at;
        case FieldWidth::kInt16: {
            int16_t v;
            // Copied bytewise because a block is raw bytes and a field's offset need not suit the
            // type's alignment.
            std::memcpy(&v, at, sizeof v);
            return v;
        }
        case FieldWidth::kUInt16: {
            uint16_t v;
            std::memcpy(&v, at, sizeof v);
            return v;
        }
        case FieldWidth::kInt32: {
            int32_t v;
            std::memcpy(&v, at, sizeof v);
            return v;
        }
        case FieldWidth::kFloat: {
            float v;
            std::memcpy(&v, at, sizeof v);
            return v;
        }
        case FieldWidth::kDouble: {
            double v;
            std::memcpy(&v, at, sizeof v);
            return v;
        }
    }
    return 0;
}

// Writes a value when the field's width can hold it; false otherwise.
bool WriteField(uint8_t* block, const BlockField& f, double value) {
    uint8_t* at = block + f.offset;
    switch (f.width) {
        case FieldWidth::kInt8: {
            // The range is tested before the cast, since converting a double that the target type
            // cannot hold is undefined. The other integer widths do the same.
            if (value < 0 || value > 255) return false;
            *at = static_cast<uint8_t>(value);
            return true;
        }
        case FieldWidth::kInt16: {
            if (value < -32768 || value > 32767) return false;
            const auto v = static_cast<int16_t>(value);
            std::memcpy(at, &v, sizeof v);
            return true;
        }
        case FieldWidth::kUInt16: {
            if (value < 0 || value > 65535) return false;
            const auto v = static_cast<uint16_t>(value);
            std::memcpy(at, &v, sizeof v);
            return true;
        }
        case FieldWidth::kInt32: {
            // Both limits are exact as doubles, so INT32_MAX + 1 is refused here instead of being
            // converted.
            if (value < -2147483648.0 || value > 2147483647.0) return false;
            const auto v = static_cast<int32_t>(value);
            std::memcpy(at, &v, sizeof v);
            return true;
        }
        case FieldWidth::kFloat: {
            // No range test for floating fields: a limit plus or minus one is stored as it is,
            // rounded to float precision.
            const auto v = static_cast<float>(value);
            std::memcpy(at, &v, sizeof v);
            return true;
        }
        case FieldWidth::kDouble:
            std::memcpy(at, &value, sizeof value);
            return true;
    }
    // Reached only for a width the switch does not name; nothing has been written then.
    return false;
}

// A fresh block of the filter's kind, made the way the shell makes one for a new host.
class FreshBlock {
  public:
    // Fills in the channel count and image mode before asking for a block. Success needs both the
    // return value and a handle, so callers check made() before touching the bytes.
    explicit FreshBlock(int32_t filterId) {
        record_.channelCount = 3;
        record_.hostImageMode = 3;
        made_ = CreateParams(&record_, nullptr, filterId) == 1 && record_.paramHandle != nullptr;
    }
    ~FreshBlock() {
        // A failed creation may leave no handle, so there is nothing to dispose of in that case.
        if (record_.paramHandle != nullptr) DisposeHandle(record_.paramHandle);
    }
    // The destructor disposes of the handle, so a copy would dispose of it a second time.
    FreshBlock(const FreshBlock&) = delete;
    FreshBlock& operator=(const FreshBlock&) = delete;

    bool made() const { return made_; }
    HostFilterRecord* record() { return &record_; }
    // Dereferences the handle without a test, as does size(); both are valid only after made() has
    // returned true.
    uint8_t* bytes() { return static_cast<uint8_t*>(record_.paramHandle->data); }
    uint32_t size() const { return record_.paramHandle->size; }
    // Whether the kind's default routine wrote anything past the head.
    bool HasDefaults() {
        // Skips the head, which may hold data even when no defaults were written. Defaults that
        // are all zero look the same as none, so such a block also counts as having no defaults.
        for (uint32_t i = sizeof(FilterParams); i < size(); ++i) {
            if (bytes()[i] != 0) return true;
        }
        return false;
    }

  private:
    HostFilterRecord record_{};
    bool made_ = false;
};

TEST(FieldTables, EveryFilterWithAnEntryPointHasFieldsOrADocumentedReason) {
    for (const FilterEntryInfo& filter : FilterCatalogue()) {
        SCOPED_TRACE(filter.id);
        const NoFieldsCase* exception = FindWithoutFields(filter.id);
        // Filters without an entry point are judged by their own rule, and the list of exceptions
        // is not consulted for them.
        if (!HasEntryPoint(filter.id)) {
            // 263 and 264 stand for the steps of filter 218; 268 is nothing.
            EXPECT_EQ(FieldsOfFilter(filter.id).empty(), filter.id == 268);
            continue;
        }
        if (exception != nullptr) {
            EXPECT_TRUE(FieldsOfFilter(filter.id).empty()) << exception->reason;
        } else {
            EXPECT_FALSE(FieldsOfFilter(filter.id).empty()) << filter.name;
        }
    }
}

TEST(FieldTables, UnknownIdsHaveNoFields) {
    // Covers zero, a negative id and ids on both sides of the catalogue's range; the lookup must
    // return an empty span for each.
    for (int32_t id : {0, -1, 199, 276, 1000}) EXPECT_TRUE(FieldsOfFilter(id).empty()) << id;
}

TEST(FieldTables, FieldsLieInsideTheBlockInOrderWithoutOverlapOrRepeatedNames) {
    for (const FilterEntryInfo& filter : FilterCatalogue()) {
        SCOPED_TRACE(filter.id);
        const int32_t blockSize = BlockSizeOfKind(filter.commandKind);
        ASSERT_GT(blockSize, 0);
        // Names have to be unique within one filter only; several filters share names such as
        // amountA.
        std::set<std::string> names;
        int32_t end = static_cast<int32_t>(sizeof(FilterParams));  // the head is not a field
        for (const BlockField& f : FieldsOfFilter(filter.id)) {
            ASSERT_NE(f.name, nullptr);
            ASSERT_NE(f.meaning, nullptr);
            SCOPED_TRACE(f.name);
            EXPECT_GT(std::strlen(f.name), 0u);
            EXPECT_GT(std::strlen(f.meaning), 0u);
            // insert() reports false in its second member when the name is already in the set.
            EXPECT_TRUE(names.insert(f.name).second) << "repeated name";
            EXPECT_GE(f.offset, end) << "overlaps the previous field or the head, or out of order";
            // The end of this field becomes the lowest offset allowed for the next. A four-byte
            // field at 16 ends at 20, so the next may start at 20 or later; gaps are allowed,
            // overlaps are not.
            end = f.offset + static_cast<int32_t>(FieldBytes(f.width));
            EXPECT_LE(end, blockSize);
            // Equal limits are accepted, which would describe a field with a single value.
            EXPECT_LE(f.minimum, f.maximum);
        }
    }
}

TEST(FieldTables, SliderFieldsKeepTheirBlockPlaces) {
    // The one layout shared by filters of the slider kind: each name has a fixed offset, four
    // bytes apart, from 12 to 52. A filter may use only some of them.
    struct Place {
        const char* name;
        int32_t offset;
    };
    constexpr Place kPlaces[] = {
        {"mode", 12},    {"radius", 16},  {"amountA", 20},   {"amountB", 24},
        {"amountC", 28}, {"amountD", 32}, {"option", 36},    {"flagA", 40},
        {"flagB", 44},   {"flagC", 48},   {"direction", 52},
    };
    for (const FilterEntryInfo& filter : FilterCatalogue()) {
        // Other kinds have layouts of their own and may place the same name elsewhere, as amount
        // and option at 12 and 40 show.
        if (filter.commandKind != kKindSlider) continue;
        SCOPED_TRACE(filter.id);
        for (const BlockField& f : FieldsOfFilter(filter.id)) {
            const Place* place = nullptr;
            for (const Place& p : kPlaces) {
                if (std::strcmp(p.name, f.name) == 0) place = &p;
            }
            // Stops here because the offset comparison below dereferences the place found.
            ASSERT_NE(place, nullptr) << f.name << " is no field of the slider block";
            EXPECT_EQ(f.offset, place->offset) << f.name;
            EXPECT_EQ(f.width, FieldWidth::kInt32) << f.name;
        }
    }
}

// Places, widths and ranges that the dialogs and blocks fix.
struct SpotCase {
    int32_t filterId;
    const char* name;
    int32_t offset;
    FieldWidth width;
    int32_t minimum;
    int32_t maximum;
};
// These numbers repeat the table on purpose: a changed offset, width or limit must be changed here
// as well, or the spot check fails. The rows mix several block kinds and field widths.
constexpr SpotCase kSpotCases[] = {
    {201, "radius", 16, FieldWidth::kInt32, 1, 20},
    {210, "mode", 12, FieldWidth::kInt32, 0, 2},
    {219, "direction", 52, FieldWidth::kInt32, 0, 7},
    {226, "amountA", 20, FieldWidth::kInt32, 10, 1000},
    {231, "flagC", 48, FieldWidth::kInt32, 0, 1},
    {243, "amountA", 20, FieldWidth::kInt32, -360, 360},
    {250, "amountC", 28, FieldWidth::kInt32, 0, 180},
    {251, "mode", 12, FieldWidth::kInt32, 0, 4},
    {269, "amountD", 32, FieldWidth::kInt32, 0, 359},
    {271, "direction", 52, FieldWidth::kInt32, 0, 3},
    {272, "amountA", 20, FieldWidth::kInt32, 1, 9},
    {224, "kernel12", 56, FieldWidth::kInt32, -999, 9999},
    {224, "scale", 108, FieldWidth::kInt32, -24975, 249975},
    {224, "autoScale", 128, FieldWidth::kInt16, 0, 1},
    {234, "step", 16, FieldWidth::kInt32, 0, 100},
    {235, "selectedHue", 24, FieldWidth::kInt32, -1, 3599},
    {253, "innerRadius", 20, FieldWidth::kInt32, 1, 32768},
    {256, "amount", 12, FieldWidth::kInt32, 0, 100},
    {257, "channel", 8, FieldWidth::kInt32, 0, 3},
    {258, "option", 40, FieldWidth::kInt32, 0, 1},
    {261, "centerY", 696, FieldWidth::kDouble, 0, 1},
    {262, "symmetryKind", 176, FieldWidth::kInt32, 1, 17},
    {265, "currentLight", 1096, FieldWidth::kInt32, 0, 9},
    {266, "lensType", 52, FieldWidth::kInt32, 0, 2},
    {267, "strengthPercent", 270, FieldWidth::kUInt16, 0, 100},
    {270, "wrapEdges", 300, FieldWidth::kInt32, 0, 1},
    {273, "gridRows", 16, FieldWidth::kInt32, 5, 11},
    {274, "cornerPosY3", 56, FieldWidth::kFloat, -100, 200},
    {275, "angleY", 12, FieldWidth::kInt32, -70, 70},
};

TEST(FieldTables, SpotChecksOfPlacesAndRanges) {
    for (const SpotCase& c : kSpotCases) {
        SCOPED_TRACE(std::to_string(c.filterId) + " " + c.name);
        // Stays null when the filter has no field of that name. The loop does not stop at a match,
        // so a repeated name would yield the last one.
        const BlockField* found = nullptr;
        for (const BlockField& f : FieldsOfFilter(c.filterId)) {
            if (std::strcmp(f.name, c.name) == 0) found = &f;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->offset, c.offset);
        EXPECT_EQ(found->width, c.width);
        EXPECT_EQ(found->minimum, c.minimum);
        EXPECT_EQ(found->maximum, c.maximum);
    }
}

TEST(FieldTables, FreshBlockDefaultsLieInTheirRanges) {
    for (const FilterEntryInfo& filter : FilterCatalogue()) {
        if (FieldsOfFilter(filter.id).empty()) continue;
        SCOPED_TRACE(filter.id);
        FreshBlock block(filter.id);
        ASSERT_TRUE(block.made());
        // Compared before reading, since the fields' offsets are only known to fit a block of the
        // full size for that kind.
        ASSERT_EQ(block.size(), static_cast<uint32_t>(BlockSizeOfKind(filter.commandKind)));
        // A kind whose defaults come from an engine not yet in the library leaves its block
        // cleared; there is nothing to check until they arrive.
        if (!block.HasDefaults()) continue;
        for (const BlockField& f : FieldsOfFilter(filter.id)) {
            // The value is read as a double, so fractional defaults are compared with the limits
            // without being rounded.
            const double v = ReadField(block.bytes(), f);
            EXPECT_TRUE(v >= f.minimum && v <= f.maximum)
                << f.name << " = " << v << " outside " << f.minimum << ".." << f.maximum;
        }
    }
}

TEST(FieldTables, ClampingAKeptBlockBringsEveryFieldBackToItsRange) {
    for (const FilterEntryInfo& filter : FilterCatalogue()) {
        const std::span<const BlockField> fields = FieldsOfFilter(filter.id);
        if (fields.empty()) continue;
        SCOPED_TRACE(filter.id);
        // Each direction starts from a new block, so values clamped in the first pass cannot
        // affect the second.
        for (bool above : {true, false}) {
            FreshBlock block(filter.id);
            ASSERT_TRUE(block.made());
            // Remembers, by field index, which values could be stored, because some cannot be
            // expressed in the field's width.
            std::vector<bool> written;
            for (const BlockField& f : fields) {
                // Adding 1.0 computes in double, so a limit at the end of int32_t does not
                // overflow. A field from 1 to 20 gets 21 in one pass and 0 in the other.
                const double outside = above ? f.maximum + 1.0 : f.minimum - 1.0;
                written.push_back(WriteField(block.bytes(), f, outside));
            }
            // One call clamps the whole block, with all its fields out of range at once.
            ClampBlockValues(block.record());
            for (size_t i = 0; i < fields.size(); ++i) {
                // An unsigned field with minimum 0 cannot hold -1, so there is nothing to check. A
                // 16-bit field from 0 to 100 is therefore tested above with 101 but skipped below.
                if (!written[i]) continue;
                const BlockField& f = fields[i];
                // Expects exactly the limit that was passed, so falling back to a default or to
                // the opposite limit would fail.
                EXPECT_EQ(ReadField(block.bytes(), f), above ? f.maximum : f.minimum) << f.name;
            }
        }
    }
}

TEST(FieldTables, ClampingLeavesValuesInsideTheirRanges) {
    for (const FilterEntryInfo& filter : FilterCatalogue()) {
        const std::span<const BlockField> fields = FieldsOfFilter(filter.id);
        if (fields.empty()) continue;
        SCOPED_TRACE(filter.id);
        FreshBlock block(filter.id);
        ASSERT_TRUE(block.made());
        for (const BlockField& f : fields) {
            // The middle of the range, rounded down: 8 for 5 to 11, 0 for 0 to 1. Rounding down
            // keeps it a whole number that integer fields store unchanged, and with whole-number
            // limits it never drops below the minimum.
            WriteField(block.bytes(), f, std::floor((f.minimum + f.maximum) / 2.0));
        }
        // Copied after the writes, so the comparison shows only what the clamp does.
        std::vector<uint8_t> before(block.bytes(), block.bytes() + block.size());
        ClampBlockValues(block.record());
        // Compares the full block, head and gaps between fields included, so a clamp that altered
        // any byte outside the fields would fail too.
        EXPECT_EQ(std::memcmp(before.data(), block.bytes(), block.size()), 0);
    }
}

}  // namespace
}  // namespace tessera
