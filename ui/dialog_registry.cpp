/*
 * Keeps one process-wide table from filter id to dialog procedure and template, and builds the
 * templates that go into it. A filter's own controls pass through one of the two layout builders,
 * which shift them into place and append the frame's controls. The finished template stays in the
 * registry's storage; RegisterDialog makes it known to the window system and fills the filter's
 * slot, which FindFilterDialog later reads. UnregisterAllDialogs withdraws the templates before it
 * frees them, so no template pointer may be used after it. The shared state has no lock.
 */
#include "ui/dialog_registry.h"

#include <algorithm>
#include <array>
#include <deque>
#include <vector>

#include "filters/filter_table.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_services.h"

namespace tessera {
namespace {

constexpr int32_t kFirstId = 200;
// Valid ids run from 200 to 275, and the slot is the id minus 200: filter 275 uses slot 75.
constexpr int32_t kIdCount = 76;

// The template's items pointer refers into the vector beside it. The vector must not grow once the
// pointer is set, and a copied Layout would still point at the original's items.
struct Layout {
    std::vector<plat::DialogItemTemplate> items;
    plat::DialogTemplate dialogTemplate;
};

struct Registry {
    std::array<FilterDialogEntry, kIdCount> entries{};
    // A deque, because adding at its end leaves existing elements where they are. Templates are
    // handed out by address, and a vector would move them as it grows.
    std::deque<Layout> layouts;
    std::vector<int32_t> registeredTemplates;
    bool filterDialogsEntered = false;
};

// Built on first use, so registration doesn't depend on the order in which static objects of
// different sources are initialised.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// The frame's controls for a dialog whose own panel starts at panelX and is panelWidth wide,
// with the buttons' row at rowY: the preview buttons sit on that same row, so that the two
// groups line up however tall the filter's own panel is.
void AddFrameItems(std::vector<plat::DialogItemTemplate>& items, int panelX, int panelWidth,
                   int rowY) {
    using plat::DialogItemTemplate;
    const int m = kFrameMargin;
    const int p = kPreviewSize;
    const int h = kFrameButtonHeight;
    const int tools = rowY;
    const plat::DWORD owner = plat::BS_OWNERDRAW | plat::WS_TABSTOP;
    const plat::DWORD push = plat::BS_PUSHBUTTON | plat::WS_TABSTOP;
    items.push_back(DialogItemTemplate{kPreviewClass, kIdSourcePreview, "", m, m, p, p, 0});
    items.push_back(DialogItemTemplate{kPreviewClass, kIdResultPreview, "", m + p + 6, m, p, p, 0});
    items.push_back(DialogItemTemplate{"BUTTON", kIdModeActual, "1:1", m, tools, 20, h, owner});
    // Each mode button is 20 wide with a gap of 2, hence the steps of 22.
    items.push_back(DialogItemTemplate{"BUTTON", kIdModeFit, "Fit", m + 22, tools, 20, h, owner});
    items.push_back(DialogItemTemplate{"BUTTON", kIdModeHalf, "1:2", m + 44, tools, 20, h, owner});
    items.push_back(
        DialogItemTemplate{"BUTTON", kIdAutoPreview, "Auto", m + p + 6, tools, 24, h, owner});
    // The offset 32 is the gap of 6 between the previews, the 24 of the automatic preview button
    // and a gap of 2.
    items.push_back(
        DialogItemTemplate{"BUTTON", kIdRefresh, "Refresh", m + p + 32, tools, 40, h, push});
    // The last three buttons are placed from the right edge: Help covers right - 138 to right -
    // 98, Cancel right - 94 to right - 50, and OK the final 44. At the smallest panel width of
    // 170, Help starts at panelX + 32, which is 8 beyond the end of the host button.
    const int right = panelX + panelWidth;
    items.push_back(DialogItemTemplate{"BUTTON", kIdHostMenu, "Host", panelX, rowY, 24, h, push});
    items.push_back(DialogItemTemplate{"BUTTON", kIdHelp, "Help", right - 138, rowY, 40, h, push});
    items.push_back(
        DialogItemTemplate{"BUTTON", kIdCancel, "Cancel", right - 94, rowY, 44, h, push});
    items.push_back(DialogItemTemplate{"BUTTON", kIdOk, "OK", right - 44, rowY, 44, h,
                                       plat::BS_DEFPUSHBUTTON | plat::WS_TABSTOP});
}

Layout& BuildLayout(int32_t templateId, const char* caption,
                    const plat::DialogItemTemplate* ownItems, int32_t ownCount, int32_t ownWidth,
                    int32_t ownHeight) {
    Registry& registry = TheRegistry();
    registry.layouts.emplace_back();
    // Filled in place through this reference, so the addresses stored in the template are those of
    // the kept object.
    Layout& layout = registry.layouts.back();
    const int m = kFrameMargin;
    // The two previews and the gap of 6 end at m + 2 * kPreviewSize + 6; twice the margin then
    // separates them from the filter's panel.
    const int panelX = m + 2 * kPreviewSize + 6 + 2 * m;
    const int panelWidth = std::max(ownWidth, 170);
    const int toolsBottom = m + kPreviewSize + 4 + kFrameButtonHeight;
    // The row lies 4 below the previews or 6 below the filter's own panel, whichever is lower. A
    // panel 10 taller than a preview puts it at m + kPreviewSize + 16. A negative height counts as
    // 0.
    const int rowY = std::max(toolsBottom - kFrameButtonHeight, m + std::max(ownHeight, 0) + 6);
    // The filter's controls come before the frame's, and in Win32 the order of the items is also
    // the tab order. Their positions are relative to the panel; a copy is shifted, so the caller's
    // array stays as it was.
    for (int32_t i = 0; i < ownCount && ownItems != nullptr; ++i) {
        plat::DialogItemTemplate item = ownItems[i];
        item.x += panelX;
        item.y += m;
        layout.items.push_back(item);
    }
    AddFrameItems(layout.items, panelX, panelWidth, rowY);
    plat::DialogTemplate& t = layout.dialogTemplate;
    t.id = templateId;
    t.caption = caption != nullptr ? caption : "";
    t.cx = panelX + panelWidth + m;
    t.cy = rowY + kFrameButtonHeight + m;
    // Taken only after the last item has been added, since a growing vector may move its contents.
    t.items = layout.items.data();
    t.itemCount = static_cast<int>(layout.items.size());
    return layout;
}

// A dialog that shows its own views instead of the frame's previews: the filter's controls
// from the top-left margin, then a row with the host menu, help, Cancel and OK buttons.
Layout& BuildOwnViewsLayout(int32_t templateId, const char* caption,
                            const plat::DialogItemTemplate* ownItems, int32_t ownCount,
                            int32_t ownWidth, int32_t ownHeight) {
    using plat::DialogItemTemplate;
    Registry& registry = TheRegistry();
    registry.layouts.emplace_back();
    Layout& layout = registry.layouts.back();
    const int m = kFrameMargin;
    const int h = kFrameButtonHeight;
    const int width = std::max(ownWidth, 170);
    // No previews take part here, so the filter's own height alone sets the row: an ownHeight of
    // 100 puts it 106 below the margin.
    const int rowY = m + std::max(ownHeight, 0) + 6;
    for (int32_t i = 0; i < ownCount && ownItems != nullptr; ++i) {
        DialogItemTemplate item = ownItems[i];
        item.x += m;
        item.y += m;
        layout.items.push_back(item);
    }
    const plat::DWORD push = plat::BS_PUSHBUTTON | plat::WS_TABSTOP;
    const int right = m + width;
    layout.items.push_back(DialogItemTemplate{"BUTTON", kIdHostMenu, "Host", m, rowY, 24, h, push});
    layout.items.push_back(
        DialogItemTemplate{"BUTTON", kIdHelp, "Help", right - 138, rowY, 40, h, push});
    layout.items.push_back(
        DialogItemTemplate{"BUTTON", kIdCancel, "Cancel", right - 94, rowY, 44, h, push});
    layout.items.push_back(DialogItemTemplate{"BUTTON", kIdOk, "OK", right - 44, rowY, 44, h,
                                              plat::BS_DEFPUSHBUTTON | plat::WS_TABSTOP});
    plat::DialogTemplate& t = layout.dialogTemplate;
    t.id = templateId;
    t.caption = caption != nullptr ? caption : "";
    t.cx = right + m;
    t.cy = rowY + h + m;
    // As in BuildLayout, the address is valid only because nothing is added to the vector
    // afterwards.
    t.items = layout.items.data();
    t.itemCount = static_cast<int>(layout.items.size());
    return layout;
}

}  // namespace

int32_t DialogTemplateIdFor(int32_t filterId) {
    if (filterId < kFirstId || filterId >= kFirstId + kIdCount) return 0;
    if (filterId == 216) {
        const int w = plat::GetSystemMetrics(plat::SM_CXSCREEN);
        const int h = plat::GetSystemMetrics(plat::SM_CYSCREEN);
        // Exceeding either dimension is enough: 1024 x 768 gives 46, while exactly 800 x 600 gives
        // 90. The screen is measured on every call, so the answer can change while the program
        // runs.
        return (w > 800 || h > 600) ? 46 : 90;
    }
    return TemplateIdOfFilter(filterId);
}

bool RegisterDialog(int32_t filterId, int32_t templateId, DialogProc procedure,
                    const plat::DialogTemplate* dialogTemplate) {
    // A null procedure is refused because it is the mark of an empty slot.
    if (filterId < kFirstId || filterId >= kFirstId + kIdCount || procedure == nullptr) {
        return false;
    }
    Registry& registry = TheRegistry();
    if (dialogTemplate != nullptr) {
        // Done before the slot is written, so a failure leaves an earlier entry for this filter in
        // force. A null template skips this step and leaves nothing to withdraw later.
        if (!plat::RegisterDialogTemplate(dialogTemplate)) return false;
        registry.registeredTemplates.push_back(dialogTemplate->id);
    }
    registry.entries[static_cast<size_t>(filterId - kFirstId)] =
        FilterDialogEntry{filterId, templateId, procedure, dialogTemplate};
    return true;
}

// The result points into the table itself. A later registration or removal for the same filter
// changes what the caller sees through it.
const FilterDialogEntry* FindFilterDialog(int32_t filterId) {
    if (filterId < kFirstId || filterId >= kFirstId + kIdCount) return nullptr;
    const FilterDialogEntry& entry =
        TheRegistry().entries[static_cast<size_t>(filterId - kFirstId)];
    return entry.procedure != nullptr ? &entry : nullptr;
}

// Clears the slot only. The template stays known to the window system until UnregisterAllDialogs.
void UnregisterDialog(int32_t filterId) {
    if (filterId < kFirstId || filterId >= kFirstId + kIdCount) return;
    TheRegistry().entries[static_cast<size_t>(filterId - kFirstId)] = FilterDialogEntry{};
}

void UnregisterAllDialogs() {
    Registry& registry = TheRegistry();
    for (const int32_t id : registry.registeredTemplates) plat::UnregisterDialogTemplate(id);
    registry.registeredTemplates.clear();
    // A template made here may also have been registered directly (the frame-only dialogs):
    // the window system must not keep a template whose memory goes with the layouts.
    for (const Layout& layout : registry.layouts) {
        // The address is compared as well as the id, so a template that someone else registered
        // under the same number is left alone.
        if (plat::FindDialogTemplate(layout.dialogTemplate.id) == &layout.dialogTemplate) {
            plat::UnregisterDialogTemplate(layout.dialogTemplate.id);
        }
    }
    // The entries hold pointers into the layouts, so they are cleared before the layouts are
    // freed.
    registry.entries = {};
    registry.layouts.clear();
    registry.filterDialogsEntered = false;
}

// True for the first caller only, until UnregisterAllDialogs resets the flag and the dialogs can
// be entered again.
bool TakeFilterDialogsTurn() {
    Registry& registry = TheRegistry();
    if (registry.filterDialogsEntered) return false;
    registry.filterDialogsEntered = true;
    return true;
}

int32_t RegisteredDialogCount() {
    int32_t count = 0;
    for (const FilterDialogEntry& entry : TheRegistry().entries) {
        if (entry.procedure != nullptr) ++count;
    }
    return count;
}

// Each call stores a new layout, even for a templateId used before. The pointer stays valid until
// UnregisterAllDialogs.
const plat::DialogTemplate* MakeFilterTemplate(int32_t templateId, const char* caption,
                                               const plat::DialogItemTemplate* ownItems,
                                               int32_t ownCount, int32_t ownWidth,
                                               int32_t ownHeight) {
    return &BuildLayout(templateId, caption, ownItems, ownCount, ownWidth, ownHeight)
                .dialogTemplate;
}

const plat::DialogTemplate* MakeOwnViewsTemplate(int32_t templateId, const char* caption,
                                                 const plat::DialogItemTemplate* ownItems,
                                                 int32_t ownCount, int32_t ownWidth,
                                                 int32_t ownHeight) {
    return &BuildOwnViewsLayout(templateId, caption, ownItems, ownCount, ownWidth, ownHeight)
                .dialogTemplate;
}

const plat::DialogTemplate* FrameOnlyTemplate(int32_t templateId) {
    Registry& registry = TheRegistry();
    for (const Layout& layout : registry.layouts) {
        // AddFrameItems adds 11 controls, so a layout from MakeFilterTemplate with two controls of
        // its own has 13 and isn't reused. A match saves building the same dialog again on
        // repeated calls.
        if (layout.dialogTemplate.id == templateId && layout.items.size() == 11) {
            return &layout.dialogTemplate;
        }
    }
    const plat::DialogTemplate* made = MakeFilterTemplate(templateId, "Filter", nullptr, 0, 0, 0);
    return made;
}

}  // namespace tessera
