// The --set assignments on a parameter block: lookup by name, numbers of each field width,
// ranges, and a block left unchanged by a refused assignment.
#include "host/block_fields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tessera::hosttest {
namespace {

// Each row gives the name, a second text, the offset, the width, the lowest and highest value and
// one more number. A width of -4 marks a float and 8 a double. Two-byte fields come both unsigned
// (radius up to 65535) and signed (angle from -180). The last row starts at 60, outside the
// 32-byte block.
const std::vector<TesseraFieldInfo> kFields = {
    {"amountA", "strength", 8, 4, -100, 100, 0},  {"radius", "size", 12, 2, 0, 65535, 3},
    {"angle", "turn", 14, 2, -180, 180, 0},       {"mode", "kind", 16, 1, 0, 3, 1},
    {"scale", "float", 20, -4, 0, 10, 1},         {"weight", "double", 24, 8, -5, 5, 0},
    {"beyond", "past the block", 60, 4, 0, 9, 0},
};

// A zeroed block of 32 bytes, just long enough for weight, which takes bytes 24 to 31. A new block
// for each case lets a stray write show as a byte that is no longer 0.
struct Block {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(32, 0);
    bool Set(const std::string& setting, std::string* error) {
        return host::ApplySetting(kFields, setting, bytes.data(), bytes.size(), error);
    }
    // Copies the bytes out, as a cast pointer into a byte vector would break the aliasing rules.
    // The offset isn't checked, so offset plus the size of T must stay within 32.
    template <typename T>
    T At(size_t offset) const {
        T v;
        std::memcpy(&v, bytes.data() + offset, sizeof v);
        return v;
    }
};

TEST(BlockFields, WritesEachWidthAtItsPlace) {
    Block b;
    std::string error;
    ASSERT_TRUE(b.Set("amountA=-100", &error)) << error;
    ASSERT_TRUE(b.Set("radius=65535", &error)) << error;
    ASSERT_TRUE(b.Set("angle=-180", &error)) << error;
    ASSERT_TRUE(b.Set("mode=3", &error)) << error;
    ASSERT_TRUE(b.Set("scale=2.5", &error)) << error;
    ASSERT_TRUE(b.Set("weight=-4.25", &error)) << error;
    EXPECT_EQ(b.At<int32_t>(8), -100);
    // The top value of the range needs all sixteen bits; handled as a signed number it would come
    // back as -1.
    EXPECT_EQ(b.At<uint16_t>(12), 65535);
    EXPECT_EQ(b.At<int16_t>(14), -180);
    EXPECT_EQ(b.bytes[16], 3);
    EXPECT_EQ(b.bytes[17], 0);  // a byte field writes one byte only
    EXPECT_EQ(b.At<float>(20), 2.5f);
    EXPECT_EQ(b.At<double>(24), -4.25);

    // The values read back as the user wrote them.
    EXPECT_EQ(host::FieldValueText(kFields[0], b.bytes.data(), b.bytes.size()), "-100");
    EXPECT_EQ(host::FieldValueText(kFields[1], b.bytes.data(), b.bytes.size()), "65535");
    EXPECT_EQ(host::FieldValueText(kFields[2], b.bytes.data(), b.bytes.size()), "-180");
    EXPECT_EQ(host::FieldValueText(kFields[4], b.bytes.data(), b.bytes.size()), "2.5");
    EXPECT_EQ(host::FieldValueText(kFields[5], b.bytes.data(), b.bytes.size()), "-4.25");
    // A field that lies outside the block reads as empty text and not as a number.
    EXPECT_EQ(host::FieldValueText(kFields[6], b.bytes.data(), b.bytes.size()), "");
}

TEST(BlockFields, NamesMatchExactlyOrInAnyLetterCase) {
    Block b;
    std::string error;
    ASSERT_TRUE(b.Set("AMOUNTA=7", &error)) << error;
    EXPECT_EQ(b.At<int32_t>(8), 7);
    // A plus sign before the number is accepted too.
    ASSERT_TRUE(b.Set("Mode=+2", &error)) << error;
    EXPECT_EQ(b.bytes[16], 2);
}

TEST(BlockFields, RefusedAssignmentsSayWhyAndChangeNothing) {
    // The two oversized numbers fail at different steps. The one with 23 digits can't be read as a
    // whole number at all. 4294967297 can, but it is 2^32 + 1 and would become an allowed 1 if it
    // were narrowed before the range check. "size" is the second text of radius, and assignments
    // go by the first.
    const struct {
        const char* setting;
        const char* reason;
    } cases[] = {
        {"amountA=101", "out of range (-100 to 100)"},
        {"amountA=-101", "out of range"},
        {"radius=-1", "out of range"},
        {"radius=65536", "out of range"},
        {"mode=4", "out of range"},
        {"scale=10.5", "out of range"},
        {"weight=nan", "needs a number"},
        {"weight=inf", "needs a number"},
        {"amountA=", "needs a whole number"},
        {"amountA=1.5", "needs a whole number"},
        {"amountA=0x10", "needs a whole number"},
        {"amountA=12abc", "needs a whole number"},
        {"amountA=99999999999999999999999", "needs a whole number"},
        {"amountA=4294967297", "out of range"},
        {"scale=1e", "needs a number"},
        {"size=3", "unknown field \"size\" (fields: amountA, radius"},
        {"amount=3", "unknown field"},
        {"=3", "needs field=value"},
        {"amountA", "needs field=value"},
        {"beyond=1", "does not fit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        Block b;
        std::string error;
        EXPECT_FALSE(b.Set(c.setting, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Compares the whole block, so a refused value may not leave its mark in a neighbouring
        // field either.
        EXPECT_EQ(b.bytes, std::vector<uint8_t>(32, 0));
    }
    std::string error;
    // With no fields to look in, the refusal has to come before the block is touched: the pointer
    // is null and the length 0.
    EXPECT_FALSE(host::ApplySetting({}, "radius=1", nullptr, 0, &error));
    EXPECT_NE(error.find("no fields"), std::string::npos) << error;
}

}  // namespace
}  // namespace tessera::hosttest
