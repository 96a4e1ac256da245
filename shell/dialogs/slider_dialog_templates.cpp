// The templates of the slider dialogs, laid out from their rows: one line per slider with its
// label, check boxes under each other, radio groups in a group box, direction buttons in a
// row, and the hue ramps of filter 232 under its sliders. The frame adds its previews and
// buttons around this panel.
#include "shell/dialogs/slider_dialog_templates.h"

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/controls.h"
#include "shell/dialogs/hue_ramp.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"

namespace tessera {

using namespace plat;

namespace {

// Panel geometry in dialog units.
constexpr int kPanelWidth = 176;
constexpr int kLabelWidth = 54;
// 58, which leaves 176 - 58 = 118 units for a slider.
constexpr int kSliderX = kLabelWidth + 4;
constexpr int kSliderHeight = 14;
constexpr int kLineHeight = 18;
constexpr int kCheckHeight = 12;
constexpr int kRadioHeight = 12;
constexpr int kGroupTop = 11;
constexpr int kGroupGap = 6;
constexpr int kDirectionSize = 20;
constexpr int kRampHeight = 12;
// The id of items that no code looks up, such as labels and group boxes.
constexpr int kNoLabel = -1;

// The items in the order they were added, which is also the order in which the Tab and arrow keys
// visit them, and the height they take up.
struct PanelLayout {
    std::vector<DialogItemTemplate> items;
    int height = 0;
};

// Texts that the templates point at; they live as long as the program.
const char* KeepText(std::string text) {
    // A deque does not move its strings when it grows. In a vector, a short text stored inside its
    // string object would move, and the pointers handed out would dangle.
    static std::deque<std::string> texts;
    texts.push_back(std::move(text));
    return texts.back().c_str();
}

// The parts of a '|'-separated label list: the title first, then the buttons' texts.
std::vector<std::string_view> SplitLabels(const char* labels) {
    std::vector<std::string_view> parts;
    // A null list counts as empty and still yields one empty part, so callers may read the first
    // part unchecked.
    std::string_view rest = labels != nullptr ? labels : "";
    while (true) {
        const size_t bar = rest.find('|');
        // Without a further bar the substring runs to the end: "Shape|Round|Square" gives three
        // parts, the last one here before the break.
        parts.push_back(rest.substr(0, bar));
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
    return parts;
}

// Places a label and its slider on one line and moves y to the next, as the other Add functions do
// for their own controls.
void AddSlider(PanelLayout& panel, const SliderDialogControl& control, int& y) {
    panel.items.push_back(
        DialogItemTemplate{"STATIC", kNoLabel, control.label, 0, y + 3, kLabelWidth, 10, SS_LEFT});
    panel.items.push_back(DialogItemTemplate{kSliderClass, control.id, "", kSliderX, y,
                                             kPanelWidth - kSliderX, kSliderHeight, WS_TABSTOP});
    y += kLineHeight;
}

// WS_GROUP on each box ends a radio group placed before it, so the arrow keys do not run on from
// the radio buttons into the box.
void AddCheckBox(PanelLayout& panel, const SliderDialogControl& control, int& y) {
    panel.items.push_back(DialogItemTemplate{"BUTTON", control.id, control.label, 0, y, kPanelWidth,
                                             kCheckHeight,
                                             BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP});
    y += kCheckHeight + 2;
}

void AddRadioGroup(PanelLayout& panel, const SliderDialogControl& control, int& y) {
    const std::vector<std::string_view> labels = SplitLabels(control.label);
    // Both ids are inclusive: 110 to 112 are three buttons. The box is then 11 + 3 * 12 + 4 = 51
    // units high, and y advances by 2 + 51 + 6 = 59.
    const int count = control.lastId - control.id + 1;
    const int height = kGroupTop + count * kRadioHeight + 4;
    y += 2;
    panel.items.push_back(DialogItemTemplate{"BUTTON", kNoLabel, KeepText(std::string(labels[0])),
                                             0, y, kPanelWidth, height, BS_GROUPBOX});
    for (int i = 0; i < count; ++i) {
        const size_t part = static_cast<size_t>(i) + 1;
        // Part 0 is the title, so button i takes part i + 1. Buttons beyond the list get an empty
        // text, and surplus texts are ignored.
        const char* text = part < labels.size() ? KeepText(std::string(labels[part])) : "";
        DWORD style = BS_AUTORADIOBUTTON;
        // Only the first button opens the group: automatic radio buttons clear the others of their
        // group, so a WS_GROUP on each would let several stay checked.
        if (i == 0) style |= WS_GROUP | WS_TABSTOP;
        panel.items.push_back(DialogItemTemplate{"BUTTON", control.id + i, text, 8,
                                                 y + kGroupTop + i * kRadioHeight, kPanelWidth - 16,
                                                 kRadioHeight - 2, style});
    }
    y += height + kGroupGap;
}

void AddDirectionButtons(PanelLayout& panel, const SliderDialogControl& control, int& y) {
    const int count = control.lastId - control.id + 1;
    panel.items.push_back(
        DialogItemTemplate{"STATIC", kNoLabel, control.label, 0, y, kPanelWidth, 10, SS_LEFT});
    y += 11;
    // Eight buttons take 8 * 21 - 1 = 167 of the panel's 176 units; a ninth would end at 188,
    // outside it.
    const int step = kDirectionSize + 1;
    for (int i = 0; i < count; ++i) {
        // An owner-drawn button paints nothing by itself; the dialog has to draw it on request, so
        // the text stays empty.
        DWORD style = BS_OWNERDRAW;
        if (i == 0) style |= WS_GROUP | WS_TABSTOP;
        panel.items.push_back(DialogItemTemplate{"BUTTON", control.id + i, "", i * step, y,
                                                 kDirectionSize, kDirectionSize, style});
    }
    y += kDirectionSize + kGroupGap;
}

// Both ramps start at the sliders' left edge and have their width. Together they add 2 + 16 + 18 =
// 36 units to the panel.
void AddHueRamps(PanelLayout& panel, int& y) {
    y += 2;
    panel.items.push_back(
        DialogItemTemplate{"STATIC", kNoLabel, "Before", 0, y + 1, kLabelWidth, 10, SS_LEFT});
    panel.items.push_back(DialogItemTemplate{"STATIC", kPlainHueRamp, "", kSliderX, y,
                                             kPanelWidth - kSliderX, kRampHeight, SS_OWNERDRAW});
    y += kRampHeight + 4;
    panel.items.push_back(
        DialogItemTemplate{"STATIC", kNoLabel, "After", 0, y + 1, kLabelWidth, 10, SS_LEFT});
    panel.items.push_back(DialogItemTemplate{"STATIC", kChangedHueRamp, "", kSliderX, y,
                                             kPanelWidth - kSliderX, kRampHeight, SS_OWNERDRAW});
    y += kRampHeight + kGroupGap;
}

// Stacks the controls from the top in the order of the row's list; y carries the height used so
// far from one to the next.
PanelLayout LayOutPanel(const SliderDialogRow& sheet) {
    PanelLayout panel;
    int y = 0;
    if (sheet.controls.empty()) {
        panel.items.push_back(DialogItemTemplate{"STATIC", kNoLabel, "This filter has no settings.",
                                                 0, 0, kPanelWidth, 10, SS_LEFT});
        // Gives the panel the height of one line, since the loop below adds nothing.
        y = kLineHeight;
    }
    for (const SliderDialogControl& control : sheet.controls) {
        switch (control.kind) {
            case SliderControlKind::kNone:  // controls are made only for fields that have one
                break;
            case SliderControlKind::kSlider:
                AddSlider(panel, control, y);
                break;
            case SliderControlKind::kCheckBox:
                AddCheckBox(panel, control, y);
                break;
            case SliderControlKind::kRadioGroup:
                AddRadioGroup(panel, control, y);
                break;
            case SliderControlKind::kDirectionButtons:
                AddDirectionButtons(panel, control, y);
                break;
        }
    }
    // After the loop, so that y already lies below the last control.
    if (sheet.particular == SliderParticular::kHueRamps) AddHueRamps(panel, y);
    panel.height = y;
    return panel;
}

// "AddNoise" becomes "Add noise".
std::string CaptionOf(const char* name) {
    std::string caption;
    for (const char* c = name; c != nullptr && *c != '\0'; ++c) {
        const bool upper = *c >= 'A' && *c <= 'Z';
        // The first letter keeps its case. Each later capital starts a new word, so a run of
        // capitals is split up: "RGBShift" becomes "R g b shift". A null name gives an empty
        // caption.
        if (upper && !caption.empty()) {
            caption += ' ';
            caption += static_cast<char>(*c - 'A' + 'a');
        } else {
            caption += *c;
        }
    }
    return caption;
}

}  // namespace

const DialogTemplate* MakeSliderDialogTemplate(const SliderDialogRow& sheet) {
    // Panels are laid out once; the frame copies the items into each template it makes.
    struct Panel {
        PanelLayout layout;
        const char* caption;
    };
    // Keyed by filter id alone, so a later call with a changed row of the same id still gets the
    // first layout. Map entries stay in place when others are added.
    static std::map<int32_t, Panel> panels;
    auto found = panels.find(sheet.filterId);
    if (found == panels.end()) {
        found =
            panels
                .emplace(sheet.filterId, Panel{LayOutPanel(sheet), KeepText(CaptionOf(sheet.name))})
                .first;
    }
    const PanelLayout& panel = found->second.layout;
    // Runs on every call, also for a panel already laid out, so that a template can be made again
    // after the frame's were dropped.
    return MakeFilterTemplate(sheet.templateId, found->second.caption, panel.items.data(),
                              static_cast<int32_t>(panel.items.size()), kPanelWidth, panel.height);
}

}  // namespace tessera
