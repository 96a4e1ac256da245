// Parameter blocks: creation, reuse, defaults of every kind, and the step lists' two forms.
#include "shell/params/blocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/handles.h"
#include "platform/memory.h"
#include "shell/params/defaults.h"
#include "shell/params/params_access.h"
#include "shell/params/step_lists.h"
#include "support/scripted_host.h"

namespace tessera::testing {
namespace {

HostFilterRecord RgbRecord() {
    HostFilterRecord r{};
    r.channelCount = 3;
    r.hostImageMode = kHostModeRgb;
    return r;
}

// The start is a byte offset and the count is in four-byte values: from 8 with count 3 reads the
// offsets 8, 12 and 16.
std::vector<int32_t> Int32s(const void* block, int32_t from, int32_t count) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < count; ++i) v.push_back(BlockInt32(block, from + 4 * i));
    return v;
}

// The values are expected as consecutive int32 fields from the byte offset on. The command kind
// lies at offset 4, so a row that starts there checks the kind as well: 1 for filter 200, 2 for
// filter 234.
struct DefaultCase {
    int32_t filterId;
    int32_t offset;
    std::vector<int32_t> values;
};

class DefaultBytes : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultBytes, NewBlockHoldsTheDefaults) {
    const DefaultCase& c = GetParam();
    HostFilterRecord record = RgbRecord();
    // CreateParams answers 1 on success and leaves the new block in record.paramHandle, which the
    // test has to dispose of itself. A failure must end the test here, since the next line reads
    // through that handle.
    ASSERT_EQ(CreateParams(&record, nullptr, c.filterId), 1);
    const void* block = record.paramHandle->data;
    EXPECT_EQ(BlockInt32(block, 0), c.filterId);
    EXPECT_EQ(Int32s(block, c.offset, static_cast<int32_t>(c.values.size())), c.values);
    DisposeHandle(record.paramHandle);
}

// windowRows, mode, radius, amounts A-D, option, flags A-C, direction from +8.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, DefaultBytes,
    ::testing::Values(DefaultCase{200, 4, {1, 3, 0, 1, 50, 50, 50, 0, 0, 0, 0, 0, 0}},
                      DefaultCase{214, 8, {5, 0, 1, 127, 50, 50, 0, 0, 0, 0, 0, 0}},
                      DefaultCase{225, 8, {3, 0, 1, 3, 3, 50, 0, 1, 0, 0, 0, 0}},
                      DefaultCase{231, 8, {1, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0}},
                      DefaultCase{269, 8, {1, 0, 1, 5, 0, 30, 60, 0, 0, 0, 0, 0}},
                      DefaultCase{271, 8, {1, 0, 1, 50, 50, 50, 0, 0, 0, 0, 0, 0}},
                      DefaultCase{234, 4, {2, 0, 0, 10, 0, 0, 0, 50, 1, 1, 1, 1, 0}},
                      DefaultCase{216, 4, {3, 0, 1, 50, 50, 50, 0, 0, 0, 0, 0}},
                      DefaultCase{257, 4, {6, 0, 1, 0, 128, 255, 0, 128, 255, 1}},
                      DefaultCase{258, 36, {255, 0, 0}}, DefaultCase{203, 12, {1, 1, 100}},
                      DefaultCase{222, 12, {2, 1, 100}}, DefaultCase{270, 288, {0, 10, 10, 0}},
                      DefaultCase{235, 4, {8, 0, 0, 0, 50, 0, 500, 500}},
                      DefaultCase{273, 4, {9, 1, 5, 5}}, DefaultCase{265, 4, {10, 0, 1}},
                      DefaultCase{265, 1096, {0, 1}}, DefaultCase{266, 40, {0, 1, 100, 0, 0, 0}},
                      DefaultCase{224, 52, {0, 1, 0}}, DefaultCase{224, 104, {0, 1, 0, 0, 0, 0, 1}},
                      DefaultCase{275, 4, {13, 0, 0, 1, 0}}, DefaultCase{274, 4, {14, 1, 0, 0, 1}},
                      DefaultCase{274, 60, {16}},
                      DefaultCase{253, 4, {15, 100, 100, 100, 25, 50, 0}},
                      DefaultCase{237, 4, {16, 0, 50, 0}}),
    [](const ::testing::TestParamInfo<DefaultCase>& param) {
        // Filters 265, 224 and 274 have two rows each, and googletest needs unique names, so the
        // offset is part of the name.
        return "Filter" + std::to_string(param.param.filterId) + "At" +
               std::to_string(param.param.offset);
    });

// What a dialog's reset writes over a kept block whose every byte was changed: the default
// routine of the block's kind puts back each value a new block holds.
struct ResetCase {
    int32_t filterId;
    // The routine receives the record alone and finds the block through its handle; the filter id
    // is not passed.
    void (*reset)(HostFilterRecord*);
    int32_t offset;
    std::vector<int32_t> values;
};

TEST(Defaults, EveryRoutinePutsItsValuesBackOverASpoiledBlock) {
    const ResetCase cases[] = {
        {234, SetVariationDefaults, 8, {0, 0, 10, 0, 0, 0, 50, 1, 1, 1, 1, 0}},
        {238, SetVariationDefaults, 8, {0, 0, 10, 0, 0, 0, 50, 1, 1, 1, 1, 0}},
        {257, SetLevelsDefaults, 8, {0, 1, 0, 128, 255, 0, 128, 255, 1}},
        {258, SetLevelsDefaults, 8, {0, 1, 0, 128, 255, 0, 128, 255, 0}},
        {267, SetPictureDefaults, 272, {0, 0, 0, 0, 0, 50, 50, 0}},
        {270, SetPictureDefaults, 288, {0, 10, 10, 0}},
        {235, SetHueSaturationDefaults, 8, {0, 0, 0, 50, 0, 500, 500}},
        {273, SetMeshWarpDefaults, 8, {1, 5, 5}},
        {265, SetLightingDefaults, 8, {0, 1}},
        {265, SetLightingDefaults, 1096, {0, 1}},
        {266, SetLensFlareDefaults, 8, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 100, 0, 0, 0}},
        {224, SetKernelDefaults, 52, {0, 1, 0}},
        {224, SetKernelDefaults, 104, {0, 1, 0, 0, 0, 0}},
        {275, SetThreeDRotateDefaults, 8, {0, 0, 1}},
        {274, SetCornerDistortDefaults, 8, {1, 0, 0, 1}},
        {274, SetCornerDistortDefaults, 60, {16}},
        {253, SetBandFilterDefaults, 8, {100, 100, 100, 25, 50}},
        {237, SetCurveMapDefaults, 8, {0, 50, 0}},
        {256, SetCurveMapDefaults, 8, {0, 50, 0}},
    };
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.filterId);
        HostFilterRecord record = RgbRecord();
        ASSERT_EQ(CreateParams(&record, nullptr, c.filterId), 1);
        auto* bytes = static_cast<uint8_t*>(record.paramHandle->data);
        // The first eight bytes, filter id and command kind, are spared because a reset routine
        // can learn the filter from them: SetLevelsDefaults serves both 257 and 258 but ends with
        // 1 for one and 0 for the other. The rest becomes 0x5C, so a value the routine forgets
        // cannot pass for a default.
        std::memset(bytes + 8, 0x5C, record.paramHandle->size - 8);
        c.reset(&record);
        EXPECT_EQ(Int32s(bytes, c.offset, static_cast<int32_t>(c.values.size())), c.values);
        if (c.filterId == 224) {
            // The mask limits the check to the low 16 bits, so whatever the upper half of these
            // four bytes holds has no effect.
            EXPECT_EQ(BlockInt32(bytes, 128) & 0xFFFF, 1) << "automatic scale";
        }
        if (c.filterId == 267) {
            const auto* picture = reinterpret_cast<const PictureParams*>(bytes);
            EXPECT_EQ(picture->blendPercent, 100);
            EXPECT_EQ(picture->strengthPercent, 100);
        }
        if (c.filterId == 274) {
            float corners[8];
            // The eight floats fill bytes 28 to 59, right before the value 16 checked at offset
            // 60. Copying them out avoids reading floats through a byte pointer.
            std::memcpy(corners, bytes + 28, sizeof corners);
            const float expected[8] = {0, 100, 100, 0, 0, 0, 100, 100};
            for (int i = 0; i < 8; ++i) EXPECT_EQ(corners[i], expected[i]) << i;
        }
        if (c.filterId == 237 || c.filterId == 256) {
            // The 1024 bytes follow directly after the three values at 8, 12 and 16 and repeat 0
            // to 255 four times; byte 300 of them, for example, must be 44.
            for (int i = 0; i < 1024; ++i) ASSERT_EQ(bytes[20 + i], i % 256) << i;
        }
        DisposeHandle(record.paramHandle);
    }
}

TEST(Defaults, SliderSpecialsAndCorners) {
    // One record serves several filters in turn. Each block is disposed of before the next
    // CreateParams call puts its own handle in the same field.
    HostFilterRecord record = RgbRecord();
    ASSERT_EQ(CreateParams(&record, nullptr, 267), 1);
    const auto* picture = static_cast<const PictureParams*>(record.paramHandle->data);
    EXPECT_EQ(picture->blendPercent, 100);
    EXPECT_EQ(picture->strengthPercent, 100);
    EXPECT_EQ(picture->horizontalPercent, 50);
    EXPECT_EQ(picture->verticalPercent, 50);
    DisposeHandle(record.paramHandle);

    ASSERT_EQ(CreateParams(&record, nullptr, 274), 1);
    float corners[8];
    std::memcpy(corners, static_cast<uint8_t*>(record.paramHandle->data) + 28, sizeof corners);
    const float expected[8] = {0, 100, 100, 0, 0, 0, 100, 100};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(corners[i], expected[i]) << i;
    DisposeHandle(record.paramHandle);

    ASSERT_EQ(CreateParams(&record, nullptr, 273), 1);
    double factor;
    // The double starts at byte 1016 and is copied out, so the check does not depend on the
    // block's alignment. An exact comparison is right, because 1.0 has an exact binary form.
    std::memcpy(&factor, static_cast<uint8_t*>(record.paramHandle->data) + 1016, sizeof factor);
    EXPECT_EQ(factor, 1.0);
    DisposeHandle(record.paramHandle);

    ASSERT_EQ(CreateParams(&record, nullptr, 237), 1);
    const auto* maps = static_cast<const uint8_t*>(record.paramHandle->data) + 20;
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(maps[i], i % 256) << "maps start as the identity";
    DisposeHandle(record.paramHandle);

    HostFilterRecord grey{};
    grey.channelCount = 1;
    // An RGB record gives 1 at this offset for the same filter, as the table of defaults above
    // shows, so the default depends on the image and not on the filter alone.
    ASSERT_EQ(CreateParams(&grey, nullptr, 275), 1);
    EXPECT_EQ(BlockInt32(grey.paramHandle->data, 16), 0) << "no colour flag on grey images";
    DisposeHandle(grey.paramHandle);

    // This sweep also proves that a block can be created for each id from 200 to 272, whatever its
    // kind.
    for (int32_t id = 200; id <= 272; ++id) {
        HostFilterRecord r = RgbRecord();
        ASSERT_EQ(CreateParams(&r, nullptr, id), 1) << id;
        const auto* p = static_cast<const SliderParams*>(r.paramHandle->data);
        // The pointer is typed before the kind is known, so nothing but commandKind may be read
        // until this test confirms a slider block. Filter 269 is the one exception for amountD,
        // with 60 where the others have 0.
        if (p->commandKind == kKindSlider) {
            EXPECT_EQ(p->amountD, id == 269 ? 60 : 0) << id;
            EXPECT_EQ(p->radius, 1) << id;
        }
        DisposeHandle(r.paramHandle);
    }
}

TEST(Blocks, OwnBlockIsKeptAndOthersAreReplaced) {
    ScriptedHost host(201);
    host.record().channelCount = 3;
    host.record().hostImageMode = kHostModeRgb;
    ASSERT_TRUE(host.OfferExtension(MakeHostImage(8, 6, 3), kHostModeRgb));
    ASSERT_EQ(host.Call(kSelectorParameters), 0);
    // The block is changed in place, as an edit in a dialog would leave it. 77 differs from the
    // default 50, so finding it again shows that the second call did not create a new block.
    host.Block<SliderParams>()->amountA = 77;
    host.Call(kSelectorFinish);
    ASSERT_EQ(host.Call(kSelectorParameters), 0);
    EXPECT_EQ(host.Block<SliderParams>()->amountA, 77) << "the filter's own block is kept";
    host.Call(kSelectorFinish);

    // A block of another filter, of a kind the filter does not use, or of the wrong size is
    // replaced with this filter's defaults.
    SliderParams other{};
    other.filterId = 202;
    other.commandKind = kKindSlider;
    host.KeepBlock(&other, sizeof other);
    ASSERT_EQ(host.Call(kSelectorParameters), 0);
    EXPECT_EQ(host.Block<SliderParams>()->filterId, 201);
    EXPECT_EQ(host.Block<SliderParams>()->amountA, 50);
    host.Call(kSelectorFinish);

    // The id is right and the kind alone is wrong, so comparing ids would let this block through.
    SliderParams wrongKind{};
    wrongKind.filterId = 201;
    wrongKind.commandKind = kKindLevels;
    host.KeepBlock(&wrongKind, sizeof wrongKind);
    ASSERT_EQ(host.Call(kSelectorParameters), 0);
    EXPECT_EQ(host.Block<SliderParams>()->commandKind, kKindSlider);
    host.Call(kSelectorFinish);

    // Id and kind are both right, but the block ends at byte 20, exactly where amountA begins.
    // Without a size check the amounts would be read beyond its end.
    std::vector<uint8_t> shortBlock(20, 0);
    PutBlockInt32(shortBlock.data(), 0, 201);
    PutBlockInt32(shortBlock.data(), 4, kKindSlider);
    host.KeepBlock(shortBlock.data(), 20);
    ASSERT_EQ(host.Call(kSelectorParameters), 0);
    EXPECT_EQ(host.handle()->size, sizeof(SliderParams));
    host.Call(kSelectorFinish);
}

TEST(Blocks, KeptValuesOutOfRangeAreClampedBeforeUse) {
    ScriptedHost host(229);
    host.record().channelCount = 3;
    host.record().hostImageMode = kHostModeRgb;
    // Id, kind and size all fit filter 229, so this block is not one of those replaced by
    // defaults; its values have to be brought into range instead.
    SliderParams p{};
    p.filterId = 229;
    p.commandKind = kKindSlider;
    p.amountA = 1;  // posterize levels
    p.radius = -4;
    host.KeepBlock(&p, sizeof p);
    ASSERT_EQ(host.Call(kSelectorParameters), 0);
    // The ranges come from the field table; where it gives one, the value is inside it.
    const int32_t fieldCount = TesseraFieldCount(229);
    for (int32_t i = 0; i < fieldCount; ++i) {
        TesseraFieldInfo f{};
        ASSERT_EQ(TesseraFieldAt(229, i, &f), 1);
        // BlockInt32 reads four bytes, so narrower or wider fields are left out. Both limits
        // belong to the range.
        if (f.width == 4) {
            const int32_t v = BlockInt32(host.handle()->data, f.offset);
            EXPECT_GE(v, f.minimum) << f.name;
            EXPECT_LE(v, f.maximum) << f.name;
        }
    }
    host.Call(kSelectorFinish);
}

TEST(Blocks, CreationFailureLeavesNoBlockAndNoLeak) {
    const int64_t live = memtest::LiveBlocks();
    // Allocations 1 to 4 fail in turn. If the call makes fewer than failAt allocations, none fails
    // and it answers 0, so both results are allowed; a success then needs the finish call to give
    // back what it holds.
    for (int32_t failAt = 1; failAt <= 4; ++failAt) {
        ScriptedHost host(236);
        host.record().channelCount = 3;
        host.record().hostImageMode = kHostModeRgb;
        memtest::FailAllocationAfter(failAt);
        const int16_t result = host.Call(kSelectorParameters);
        // Zero switches the planned failure off, so it cannot strike in the finish call or when
        // the host is destroyed.
        memtest::FailAllocationAfter(0);
        if (result != 0) {
            EXPECT_EQ(result, 1) << failAt;
            EXPECT_EQ(host.instanceWord(), 0) << failAt;
        } else {
            host.Call(kSelectorFinish);
        }
    }
    EXPECT_EQ(memtest::LiveBlocks(), live);
}

// A kind-17 block of filter 216 holding the given step ids.
std::vector<uint8_t> StoredSteps216(const std::vector<int32_t>& ids, int32_t countField) {
    // The layout is a 40-byte head followed by 24 bytes for each step. The count in the head is
    // passed separately from the ids, so a test can store one that does not match the steps
    // present.
    std::vector<uint8_t> bytes(40 + 24 * ids.size(), 0);
    StepListBlockHead head{216, kKindStepListBlock, {7, 1, 60, 61, 62, 0, 0}, countField};
    std::memcpy(bytes.data(), &head, sizeof head);
    for (size_t i = 0; i < ids.size(); ++i) {
        // The second field rises with the position, 10, 11, 12, so steps with exchanged contents
        // would show in a byte comparison.
        StoredNoiseStep s{ids[i], 10 + static_cast<int32_t>(i), 20, 3, 0, 0};
        std::memcpy(bytes.data() + 40 + 24 * i, &s, sizeof s);
    }
    return bytes;
}

TEST(StepLists, RestoreThenFlattenKeepsEveryStepInOrder) {
    const int64_t live = memtest::LiveBlocks();
    {
        ScriptedHost host(216);
        // The id 0 in the middle must survive as a step of its own; code that took it for the end
        // of the list would lose 210.
        const std::vector<uint8_t> stored = StoredSteps216({203, 0, 210}, 3);
        host.KeepBlock(stored.data(), static_cast<uint32_t>(stored.size()));
        // Saved now, because the restore puts the editing block in the host's handle and this
        // pointer is then the test's way to reach the stored one.
        TesseraHandleBlock* kept = host.handle();
        ASSERT_EQ(RestoreStepLists(&host.record(), nullptr, 216), 1);
        auto* editing = host.Block<StepListParams>();
        ASSERT_EQ(editing->commandKind, kKindStepList);
        EXPECT_EQ(editing->values[0], 7);
        const FilterStep* s = StepListHead(editing, 216);
        std::vector<int32_t> order;
        for (; s != nullptr; s = s->next) order.push_back(s->stepFilterId);
        EXPECT_EQ(order, (std::vector<int32_t>{203, 0, 210}));

        ASSERT_EQ(FlattenStepLists(&host.record(), nullptr, 216), 1);
        // 40 + 3 x 24 = 112, the size of the stored block, so the comparison that follows covers
        // the whole result.
        ASSERT_EQ(host.handle()->size, 112u);
        EXPECT_EQ(std::memcmp(host.handle()->data, stored.data(), stored.size()), 0);
        TesseraDisposeHandle(kept);  // the host's own block, replaced outside an entry point
    }
    // The inner scope has ended by now, so the host is destroyed and what it held no longer
    // counts.
    EXPECT_EQ(memtest::LiveBlocks(), live);
}

TEST(StepLists, EmptyListFlattensToTheHeadAlone) {
    ScriptedHost host(217);
    ASSERT_EQ(host.Call(kSelectorParameters), 0);
    // No steps leave 40 + 0 x 24 bytes. The block is already in its flat form when the parameters
    // call returns, before finish.
    EXPECT_EQ(host.handle()->size, 40u);
    EXPECT_EQ(host.Block<StepListBlockHead>()->stepCount, 0);
    EXPECT_EQ(host.Block<StepListBlockHead>()->commandKind, kKindStepListBlock);
    host.Call(kSelectorFinish);
}

TEST(StepLists, StoredCountIsBoundByTheBlockSize) {
    ScriptedHost host(216);
    // The head claims 1000 steps, but the block has 88 bytes and (88 - 40) / 24 = 2. Trusting the
    // count would read far past the end.
    const std::vector<uint8_t> stored = StoredSteps216({203, 204}, 1000);
    host.KeepBlock(stored.data(), static_cast<uint32_t>(stored.size()));
    TesseraHandleBlock* kept = host.handle();
    ASSERT_EQ(RestoreStepLists(&host.record(), nullptr, 216), 1);
    int32_t count = 0;
    for (const FilterStep* s = StepListHead(host.Block<StepListParams>(), 216); s; s = s->next) {
        ++count;
    }
    EXPECT_EQ(count, 2);
    ASSERT_EQ(FlattenStepLists(&host.record(), nullptr, 216), 1);
    // Flattening counts the steps in the list, so the false 1000 is not written back.
    EXPECT_EQ(host.Block<StepListBlockHead>()->stepCount, 2);
    TesseraDisposeHandle(kept);
}

TEST(StepLists, MemoryFailureDuringRestoreKeepsTheStoredBlock) {
    const int64_t live = memtest::LiveBlocks();
    {
        ScriptedHost host(216);
        const std::vector<uint8_t> stored = StoredSteps216({203, 204, 205}, 3);
        host.KeepBlock(stored.data(), static_cast<uint32_t>(stored.size()));
        TesseraHandleBlock* kept = host.handle();
        // Host and stored block are the same for every attempt, so a failed call must also leave
        // them fit for the next one. The loop stops at the first success, which is expected to
        // keep the three steps.
        for (int32_t failAt = 1; failAt <= 5; ++failAt) {
            memtest::FailAllocationAfter(failAt);
            const int16_t result = host.Call(kSelectorParameters);
            memtest::FailAllocationAfter(0);
            if (result != 0) {
                // A failure must leave the very same handle in place, not a copy, and its bytes
                // unchanged.
                EXPECT_EQ(host.handle(), kept) << failAt;
                EXPECT_EQ(std::memcmp(kept->data, stored.data(), stored.size()), 0) << failAt;
            } else {
                host.Call(kSelectorFinish);
                EXPECT_EQ(host.Block<StepListBlockHead>()->stepCount, 3) << failAt;
                break;
            }
        }
    }
    EXPECT_EQ(memtest::LiveBlocks(), live);
}

}  // namespace
}  // namespace tessera::testing
