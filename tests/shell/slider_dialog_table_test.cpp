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
#include "support/dialog_harness.h"
#include "ui/dialog_registry.h"

namespace tessera {
namespace {

// Turns a pointer to member into a byte offset by measuring inside a real block. The standard
// offsetof needs a member's name, while the rows hold only pointers to members.
int32_t OffsetOf(int32_t SliderParams::*field) {
    SliderParams block{};
    return static_cast<int32_t>(reinterpret_cast<const char*>(&(block.*field)) -
                                reinterpret_cast<const char*>(&block));
}

TEST(SliderDialogTable, OneRowForEveryFilterOfTheSliderKind) {
    std::set<int32_t> expected;
    for (const FilterEntryInfo& entry : FilterCatalogue()) {
        // Both conditions count: an entry of the slider kind without an entry point must not have
        // a row.
        if (entry.commandKind == kKindSlider && HasEntryPoint(entry.id)) expected.insert(entry.id);
    }
    std::set<int32_t> rows;
    for (const SliderDialogRow& sheet : SliderDialogRows()) {
        // A set swallows repeats, so the comparison below would miss a second row for a filter;
        // the result of the insertion shows it here.
        EXPECT_TRUE(rows.insert(sheet.filterId).second) << "two rows for " << sheet.filterId;
    }
    EXPECT_EQ(rows, expected);
    // The fixed count catches a filter that disappears from the catalogue and from the rows
    // together, when the two sets would still agree.
    EXPECT_EQ(rows.size(), 52u);
}

TEST(SliderDialogTable, TemplatesAndNamesAgreeWithTheCatalogue) {
    for (const SliderDialogRow& sheet : SliderDialogRows()) {
        SCOPED_TRACE(sheet.filterId);
        const FilterEntryInfo* entry = FindFilter(sheet.filterId);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(sheet.templateId, entry->templateId);
        EXPECT_EQ(sheet.templateId, DialogTemplateIdFor(sheet.filterId));
        EXPECT_STREQ(sheet.name, entry->name);
        EXPECT_NE(SliderDialogProcedure(sheet.filterId), nullptr);
        // Addresses are compared, so the lookup has to return the row inside the table and not a
        // copy of it.
        EXPECT_EQ(FindSliderDialog(sheet.filterId), &sheet);
    }
    // Both lookups answer null for an id they have nothing for, and callers can rely on that to
    // tell such filters apart.
    EXPECT_EQ(FindSliderDialog(216), nullptr);
    EXPECT_EQ(SliderDialogProcedure(224), nullptr);
}

TEST(SliderDialogTable, BehaviourWithoutAPreviewImage) {
    // These sets are written out by hand. A row in neither set is expected to warn, so a new
    // dialog that closes or stays silent has to be added here.
    const std::set<int32_t> closing = {201, 228, 236, 240, 241, 243, 246,
                                       247, 248, 252, 254, 271, 272};
    const std::set<int32_t> silent = {209};
    for (const SliderDialogRow& sheet : SliderDialogRows()) {
        SCOPED_TRACE(sheet.filterId);
        NoPreviewBehaviour expected = NoPreviewBehaviour::kWarn;
        if (closing.count(sheet.filterId) != 0) expected = NoPreviewBehaviour::kClose;
        if (silent.count(sheet.filterId) != 0) expected = NoPreviewBehaviour::kSilent;
        EXPECT_EQ(sheet.withoutPreview, expected);
    }
}

// Controls as the dialogs show them, written out here rather than read from the table.
struct ExpectedControl {
    int32_t filterId;
    // For a group this is the id of its first button.
    int32_t controlId;
    SliderControlKind kind;
    int32_t minimum;
    int32_t maximum;
    // Byte offset of the bound field in SliderParams, so moving a field in the block makes the
    // spot checks fail.
    int32_t offset;
    // For a radio group the caption comes first and the button texts follow, split by bars: filter
    // 210 has four parts for the three values 0 to 2.
    const char* label;
};
constexpr ExpectedControl kExpectedControls[] = {
    {201, 108, SliderControlKind::kSlider, 1, 20, 16, "Radius"},
    {210, 111, SliderControlKind::kRadioGroup, 0, 2, 12, "Noise|Gaussian|Impulse|Uniform"},
    {219, 120, SliderControlKind::kDirectionButtons, 0, 7, 52, "Light from"},
    {226, 106, SliderControlKind::kSlider, 10, 1000, 20, "Gamma x 100"},
    {229, 107, SliderControlKind::kSlider, 2, 32, 20, "Levels"},
    {231, 113, SliderControlKind::kCheckBox, 0, 1, 48, "Keep luminance"},
    {248, 107, SliderControlKind::kSlider, -50, 50, 24, "Probability"},
    {269, 113, SliderControlKind::kSlider, 0, 359, 32, "Blue angle"},
    {272, 428, SliderControlKind::kSlider, 1, 9, 20, "Depth"},
};

TEST(SliderDialogTable, SpotChecksOfControls) {
    for (const ExpectedControl& e : kExpectedControls) {
        SCOPED_TRACE(std::to_string(e.filterId) + " control " + std::to_string(e.controlId));
        const SliderDialogRow* row = FindSliderDialog(e.filterId);
        ASSERT_NE(row, nullptr);
        const SliderDialogControl* found = nullptr;
        for (const SliderDialogControl& control : row->controls) {
            // The loop does not stop at a match; ids are distinct within a row, as
            // ControlIdsAreDistinctAndClearOfTheFrame checks, so at most one control is found.
            if (control.id == e.controlId) found = &control;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->kind, e.kind);
        EXPECT_EQ(found->minimum, e.minimum);
        EXPECT_EQ(found->maximum, e.maximum);
        EXPECT_EQ(OffsetOf(found->field), e.offset);
        EXPECT_STREQ(found->label, e.label);
    }
    // The dialogs that fix the window kernel write it back.
    for (const auto& [id, mode] :
         {std::pair{201, 0}, {203, 1}, {205, 0}, {206, 0}, {221, 1}, {222, 2}, {223, 1}}) {
        EXPECT_EQ(FindSliderDialog(id)->constantMode, mode) << id;
    }
    // Filter 229 stands for the dialogs that leave the block's mode alone.
    EXPECT_EQ(FindSliderDialog(229)->constantMode, kNoConstantMode);
    // Controls appear in the dialog's order, not the block's.
    const SliderDialogRow* unsharp = FindSliderDialog(201);
    // The size is asserted first, since the two lines below index the controls directly.
    ASSERT_EQ(unsharp->controls.size(), 2u);
    EXPECT_EQ(unsharp->controls[0].id, 107);
    EXPECT_EQ(unsharp->controls[1].id, 108);
}

TEST(SliderDialogTable, ControlIdsAreDistinctAndClearOfTheFrame) {
    // Ids kept for the parts the dialogs share, among them OK (1), Cancel (2), the preview (194),
    // refresh (195) and reset (196). A control with one of these ids would have its commands
    // mistaken for theirs.
    const std::set<int32_t> frame = {1, 2, 9, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199};
    for (const SliderDialogRow& sheet : SliderDialogRows()) {
        std::set<int32_t> ids;
        for (const SliderDialogControl& control : sheet.controls) {
            // A single control has both ids equal. If lastId were the smaller, the loop below
            // would not run and the control would go unchecked, so the order is tested first.
            EXPECT_LE(control.id, control.lastId);
            for (int32_t id = control.id; id <= control.lastId; ++id) {
                // The set covers the whole row, so ranges that cross are found as well: a group
                // from 111 to 113 and a check box 113 would fail at 113.
                EXPECT_TRUE(ids.insert(id).second) << sheet.filterId << " id " << id;
                EXPECT_EQ(frame.count(id), 0u) << sheet.filterId << " id " << id;
            }
        }
    }
}

TEST(SliderDialogTable, EveryDialogIsRegisteredWithATemplateHoldingItsControls) {
    // The registry is shared by all tests in the process, so the slider dialogs are entered here
    // and not assumed to be left over from another test.
    testing::EnterAllSliderDialogs();
    for (const SliderDialogRow& sheet : SliderDialogRows()) {
        SCOPED_TRACE(sheet.filterId);
        const FilterDialogEntry* entry = FindFilterDialog(sheet.filterId);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->templateId, sheet.templateId);
        // The entry must hold the real procedure, not the observer that a harness puts in while it
        // lives.
        EXPECT_EQ(entry->procedure, SliderDialogProcedure(sheet.filterId));
        const plat::DialogTemplate* made = plat::FindDialogTemplate(sheet.templateId);
        ASSERT_NE(made, nullptr);
        std::set<int> ids;
        for (int i = 0; i < made->itemCount; ++i) ids.insert(made->items[i].id);
        for (const SliderDialogControl& control : sheet.controls) {
            // Each button of a group is an item of its own in the template, so the whole range is
            // looked up and not just the first id.
            for (int32_t id = control.id; id <= control.lastId; ++id) {
                EXPECT_EQ(ids.count(id), 1u) << "control " << id;
            }
        }
        // Only these five shared ids are required of every template; the other reserved ones are
        // not demanded here.
        for (int id : {1, 2, 193, 194, 195}) EXPECT_EQ(ids.count(id), 1u) << "frame " << id;
        // A row with hue ramps must have items 113 and 114 in its template, whether or not it
        // lists them as controls.
        if (sheet.particular == SliderParticular::kHueRamps) {
            EXPECT_EQ(ids.count(113), 1u);
            EXPECT_EQ(ids.count(114), 1u);
        }
    }
    // Leave the registry as the dialog runner expects it.
    testing::RestoreRunnerDialogs();
}

TEST(SliderDialogTable, TheRunnerEntersTheDialogsThatOpenWithoutAPreview) {
    // This takes out every slider row before the runner registers its own, so the entries found
    // below come from the runner's registration alone.
    testing::RestoreRunnerDialogs();
    for (const SliderDialogRow& sheet : SliderDialogRows()) {
        SCOPED_TRACE(sheet.filterId);
        const FilterDialogEntry* entry = FindFilterDialog(sheet.filterId);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->procedure, SliderDialogProcedure(sheet.filterId));
    }
}

// The panel of each dialog: no two of its controls overlap, and every one lies inside the
// dialog.
TEST(SliderDialogTable, TemplatesAreLaidOutWithoutOverlaps) {
    for (const SliderDialogRow& sheet : SliderDialogRows()) {
        SCOPED_TRACE(sheet.filterId);
        const plat::DialogTemplate* made = MakeSliderDialogTemplate(sheet);
        ASSERT_NE(made, nullptr);
        // Holds pointers into the template's items, used only while this row is being checked.
        std::vector<const plat::DialogItemTemplate*> own;
        for (int i = 0; i < made->itemCount; ++i) {
            const plat::DialogItemTemplate& item = made->items[i];
            EXPECT_GE(item.x, 0);
            EXPECT_GE(item.y, 0);
            // An item may touch the right or bottom edge: x 200 with width 100 fits a dialog 300
            // wide.
            EXPECT_LE(item.x + item.cx, made->cx);
            EXPECT_LE(item.y + item.cy, made->cy);
            // The button type is a number inside the masked bits and not a flag, so it is compared
            // as a whole. A group box surrounds other controls and would overlap them by design,
            // so it is left out of the pairs but still has to lie inside the dialog.
            const bool groupBox = std::string(item.className) == "BUTTON" &&
                                  (item.style & plat::BS_TYPEMASK) == plat::BS_GROUPBOX;
            if (!groupBox) own.push_back(&item);
        }
        for (size_t a = 0; a < own.size(); ++a) {
            // Starting after a visits each pair once and never compares an item with itself.
            for (size_t b = a + 1; b < own.size(); ++b) {
                const auto& p = *own[a];
                const auto& q = *own[b];
                // Two rectangles are apart if one ends before the other begins on either axis.
                // Touching is allowed: an item at x 10 with width 20 ends at 30, and its neighbour
                // may start at 30.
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
