// The rows of the slider dialogs against the catalogue, the dialog registry and the field
// table that the host and the validation of kept blocks use.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "shell/catalogue/catalogue.h"
#include "shell/catalogue/fields.h"
#include "shell/dialog/run_filter_dialog.h"
#include "shell/dialogs/slider_dialog.h"
#include "shell/dialogs/slider_dialog_procedures.h"
#include "shell/dialogs/slider_dialog_templates.h"
#include "shell/params/blocks.h"
#include "slider_dialog_harness.h"
#include "ui/dialog_registry.h"

namespace tessera {
namespace {

int32_t OffsetOf(int32_t SliderParams::*field) {
    SliderParams block{};
    return static_cast<int32_t>(reinterpret_cast<const char*>(&(block.*field)) -
                                reinterpret_cast<const char*>(&block));
}

const BlockField* FieldAt(int32_t filterId, int32_t offset) {
    for (const BlockField& field : FieldsOfFilter(filterId)) {
        if (field.offset == offset) return &field;
    }
    return nullptr;
}

TEST(SliderDialogTable, OneRowForEveryFilterOfTheSliderKind) {
    std::set<int32_t> expected;
    for (const FilterEntryInfo& entry : FilterCatalogue()) {
        if (entry.commandKind == kKindSlider && HasEntryPoint(entry.id)) expected.insert(entry.id);
    }
    std::set<int32_t> rows;
    for (const SliderDialogSpec& sheet : SliderDialogSpecs()) {
        EXPECT_TRUE(rows.insert(sheet.filterId).second) << "two rows for " << sheet.filterId;
    }
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(rows.size(), 52u);
}

TEST(SliderDialogTable, TemplatesAndNamesAgreeWithTheCatalogue) {
    for (const SliderDialogSpec& sheet : SliderDialogSpecs()) {
        SCOPED_TRACE(sheet.filterId);
        const FilterEntryInfo* entry = FindFilter(sheet.filterId);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(sheet.templateId, entry->templateId);
        EXPECT_EQ(sheet.templateId, DialogTemplateIdFor(sheet.filterId));
        EXPECT_STREQ(sheet.name, entry->name);
        EXPECT_NE(SliderDialogProcedure(sheet.filterId), nullptr);
        EXPECT_EQ(FindSliderDialog(sheet.filterId), &sheet);
    }
    EXPECT_EQ(FindSliderDialog(216), nullptr);
    EXPECT_EQ(SliderDialogProcedure(224), nullptr);
}

TEST(SliderDialogTable, BehaviourWithoutAPreviewImage) {
    const std::set<int32_t> closing = {201, 228, 236, 240, 241, 243, 246,
                                       247, 248, 252, 254, 271, 272};
    const std::set<int32_t> silent = {209};
    for (const SliderDialogSpec& sheet : SliderDialogSpecs()) {
        SCOPED_TRACE(sheet.filterId);
        NoPreviewBehaviour expected = NoPreviewBehaviour::kWarn;
        if (closing.count(sheet.filterId) != 0) expected = NoPreviewBehaviour::kClose;
        if (silent.count(sheet.filterId) != 0) expected = NoPreviewBehaviour::kSilent;
        EXPECT_EQ(sheet.withoutPreview, expected);
    }
}

// A dialog's slider range that the field table does not share: the pixel offsets of the image
// offset reach past the dialog's percent range, since pixel offsets span the image.
struct RangeDifference {
    int32_t filterId;
    int32_t controlId;
};
constexpr RangeDifference kWiderFields[] = {{254, 107}, {254, 108}};

bool IsWiderField(int32_t filterId, int32_t controlId) {
    for (const RangeDifference& d : kWiderFields) {
        if (d.filterId == filterId && d.controlId == controlId) return true;
    }
    return false;
}

TEST(SliderDialogTable, ControlRangesMatchTheFieldTable) {
    for (const SliderDialogSpec& sheet : SliderDialogSpecs()) {
        for (const SliderDialogControl& control : sheet.controls) {
            SCOPED_TRACE(std::to_string(sheet.filterId) + " control " + std::to_string(control.id));
            const BlockField* field = FieldAt(sheet.filterId, OffsetOf(control.field));
            ASSERT_NE(field, nullptr) << "the bound field is not in the field table";
            EXPECT_EQ(field->width, FieldWidth::kInt32);
            if (IsWiderField(sheet.filterId, control.id)) {
                EXPECT_LE(field->minimum, control.minimum);
                EXPECT_GE(field->maximum, control.maximum);
                continue;
            }
            EXPECT_EQ(field->minimum, control.minimum);
            EXPECT_EQ(field->maximum, control.maximum);
        }
        if (sheet.constantMode != kNoConstantMode) {
            const BlockField* mode = FieldAt(sheet.filterId, OffsetOf(&SliderParams::mode));
            ASSERT_NE(mode, nullptr) << sheet.filterId;
            EXPECT_EQ(mode->minimum, sheet.constantMode) << sheet.filterId;
            EXPECT_EQ(mode->maximum, sheet.constantMode) << sheet.filterId;
        }
    }
}

TEST(SliderDialogTable, ControlIdsAreDistinctAndClearOfTheFrame) {
    const std::set<int32_t> frame = {1, 2, 9, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199};
    for (const SliderDialogSpec& sheet : SliderDialogSpecs()) {
        std::set<int32_t> ids;
        for (const SliderDialogControl& control : sheet.controls) {
            EXPECT_LE(control.id, control.lastId);
            for (int32_t id = control.id; id <= control.lastId; ++id) {
                EXPECT_TRUE(ids.insert(id).second) << sheet.filterId << " id " << id;
                EXPECT_EQ(frame.count(id), 0u) << sheet.filterId << " id " << id;
            }
        }
    }
}

TEST(SliderDialogTable, EveryDialogIsRegisteredWithATemplateHoldingItsControls) {
    testing::EnterAllSliderDialogs();
    for (const SliderDialogSpec& sheet : SliderDialogSpecs()) {
        SCOPED_TRACE(sheet.filterId);
        const FilterDialogEntry* entry = FindFilterDialog(sheet.filterId);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->templateId, sheet.templateId);
        EXPECT_EQ(entry->procedure, SliderDialogProcedure(sheet.filterId));
        const plat::DialogTemplate* made = plat::FindDialogTemplate(sheet.templateId);
        ASSERT_NE(made, nullptr);
        std::set<int> ids;
        for (int i = 0; i < made->itemCount; ++i) ids.insert(made->items[i].id);
        for (const SliderDialogControl& control : sheet.controls) {
            for (int32_t id = control.id; id <= control.lastId; ++id) {
                EXPECT_EQ(ids.count(id), 1u) << "control " << id;
            }
        }
        for (int id : {1, 2, 193, 194, 195}) EXPECT_EQ(ids.count(id), 1u) << "frame " << id;
        if (sheet.particular == SliderParticular::kHueRamps) {
            EXPECT_EQ(ids.count(113), 1u);
            EXPECT_EQ(ids.count(114), 1u);
        }
    }
    // Leave the registry as the dialog runner expects it.
    testing::RestoreRunnerDialogs();
}

TEST(SliderDialogTable, TheRunnerEntersTheDialogsThatOpenWithoutAPreview) {
    testing::RestoreRunnerDialogs();
    for (const SliderDialogSpec& sheet : SliderDialogSpecs()) {
        SCOPED_TRACE(sheet.filterId);
        const FilterDialogEntry* entry = FindFilterDialog(sheet.filterId);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->procedure, SliderDialogProcedure(sheet.filterId));
    }
}

// The panel of each dialog: no two of its controls overlap, and every one lies inside the
// dialog.
TEST(SliderDialogTable, TemplatesAreLaidOutWithoutOverlaps) {
    for (const SliderDialogSpec& sheet : SliderDialogSpecs()) {
        SCOPED_TRACE(sheet.filterId);
        const plat::DialogTemplate* made = MakeSliderDialogTemplate(sheet);
        ASSERT_NE(made, nullptr);
        std::vector<const plat::DialogItemTemplate*> own;
        for (int i = 0; i < made->itemCount; ++i) {
            const plat::DialogItemTemplate& item = made->items[i];
            EXPECT_GE(item.x, 0);
            EXPECT_GE(item.y, 0);
            EXPECT_LE(item.x + item.cx, made->cx);
            EXPECT_LE(item.y + item.cy, made->cy);
            const bool groupBox = std::string(item.className) == "BUTTON" &&
                                  (item.style & plat::BS_TYPEMASK) == plat::BS_GROUPBOX;
            if (!groupBox) own.push_back(&item);
        }
        for (size_t a = 0; a < own.size(); ++a) {
            for (size_t b = a + 1; b < own.size(); ++b) {
                const auto& p = *own[a];
                const auto& q = *own[b];
                const bool apart = p.x + p.cx <= q.x || q.x + q.cx <= p.x || p.y + p.cy <= q.y ||
                                   q.y + q.cy <= p.y;
                EXPECT_TRUE(apart) << "items " << p.id << " and " << q.id << " overlap";
            }
        }
    }
    // Leave the registry as the dialog runner expects it.
    testing::RestoreRunnerDialogs();
}

}  // namespace
}  // namespace tessera
