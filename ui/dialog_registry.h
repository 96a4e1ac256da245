// Which dialog each filter shows: the template id of every filter id, and a registry in
// which the modules that build filter dialogs enter their procedure and template, so that
// new dialogs need no edit of the runner.
//
// Templates use the stand-in's compiled-in format (platform/ui/dialog.h). A filter's own
// controls are laid out in dialog units in a panel of their own; MakeFilterTemplate adds
// the frame's controls around them (source and result previews 193 and 194 on the left,
// the preview buttons under them, OK, Cancel, Help and the host menu button at the bottom
// right) and returns a template that stays valid until UnregisterAllDialogs.
#pragma once

#include <cstdint>

#include "platform/ui/dialog.h"
#include "ui/dialog_context.h"

namespace tessera {

// The template id a filter's dialog uses, 0 when the filter has no dialog. Filter 216 uses
// template 46 on a screen wider than 800 or taller than 600 pixels, else 90.
int32_t DialogTemplateIdFor(int32_t filterId);

struct FilterDialogEntry {
    int32_t filterId;
    int32_t templateId;
    DialogProc procedure;
    const plat::DialogTemplate* dialogTemplate;
};

// Enters (or replaces) the dialog of a filter id and registers its template with the
// window system. A null template keeps whatever template is registered under templateId.
// False for a filter id outside 200..275 or a null procedure.
bool RegisterDialog(int32_t filterId, int32_t templateId, DialogProc procedure,
                    const plat::DialogTemplate* dialogTemplate);
// The entry of a filter id, or null.
const FilterDialogEntry* FindFilterDialog(int32_t filterId);
void UnregisterDialog(int32_t filterId);
// Drops every entry, the templates made by MakeFilterTemplate and their registrations.
void UnregisterAllDialogs();
int32_t RegisteredDialogCount();
// True once after start and after each UnregisterAllDialogs: the caller then enters the
// filters' dialogs.
bool TakeFilterDialogsTurn();

// Size of the frame's parts in dialog units.
inline constexpr int kPreviewSize = 100;  // each preview is square
inline constexpr int kFrameMargin = 7;
inline constexpr int kFrameButtonHeight = 14;

// A complete template: the filter's controls (rectangles relative to the top-left corner
// of their panel, ownWidth x ownHeight dialog units) placed right of the previews, then
// the frame's controls. The item texts and the caption must outlive the template.
const plat::DialogTemplate* MakeFilterTemplate(int32_t templateId, const char* caption,
                                               const plat::DialogItemTemplate* ownItems,
                                               int32_t ownCount, int32_t ownWidth,
                                               int32_t ownHeight);

// A template for a dialog that draws its own views in place of the frame's previews (and so
// has no preview buttons): the filter's controls from the top-left margin, ownWidth x
// ownHeight dialog units, then the host menu, help, Cancel and OK buttons below them.
const plat::DialogTemplate* MakeOwnViewsTemplate(int32_t templateId, const char* caption,
                                                 const plat::DialogItemTemplate* ownItems,
                                                 int32_t ownCount, int32_t ownWidth,
                                                 int32_t ownHeight);

// The template the frame uses for a filter whose dialog is not registered: the frame's
// controls only.
const plat::DialogTemplate* FrameOnlyTemplate(int32_t templateId);

}  // namespace tessera
