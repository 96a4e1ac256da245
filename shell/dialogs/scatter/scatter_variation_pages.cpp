// The scatter dialog's size, turn and opacity pages: what the attribute follows, its from, to
// and random values, and the centre point for the distance source. The labels follow the
// chosen source.
#include "imaging/raster_image.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialogs/scatter/scatter_dialog.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_services.h"
#include "ui/entry_controls.h"

namespace tessera {

using namespace plat;

namespace {

// A page's offset (0, 10 or 20 for size, turn and opacity), the field its list sets and the
// labels of the fixed source. The sliders' fields come from the filter table.
struct PageKind {
    int offset;
    // The member pointer lets one set of routines serve all three pages: writing through it
    // changes only the source of the page's own attribute.
    int32_t ScatterParams::*source;
    // There is no fixed label B, because ShowLabels hides that label while the source is fixed.
    int32_t fixedLabelA, fixedLabelC;
};

const PageKind kKinds[3] = {
    {0, &ScatterParams::sizeSource, 1175, 1173},
    {10, &ScatterParams::angleSource, 1152, 1172},
    {20, &ScatterParams::opacitySource, 1176, 1174},
};

// Labels A, B, C of each source 1143..1149.
struct SourceLabels {
    int32_t a, b, c;
};
// The fixed source has no row, so the first source after it uses row 0 and kSourceIdFixed + 2 uses
// row 1.
constexpr SourceLabels kLabels[7] = {{1153, 1154, 1171}, {1150, 1151, 1168}, {1155, 1156, 1166},
                                     {1157, 1158, 1165}, {1159, 1160, 1170}, {1161, 1162, 1169},
                                     {1163, 1164, 1167}};

// Tells the three pages apart by which source list they contain, as one dialog procedure serves
// them all. The result is null for messages that arrive before the child controls exist, such as
// WM_SETFONT.
const PageKind* KindOf(HWND page) {
    for (const PageKind& kind : kKinds) {
        if (GetDlgItem(page, kIdSourceList + kind.offset) != nullptr) return &kind;
    }
    return nullptr;
}

void ShowLabels(HWND page, const PageKind& kind, int32_t source) {
    const int o = kind.offset;
    // Values outside the known sources count as fixed, which also keeps the index into kLabels
    // within 0..6.
    const bool fixed = source <= kSourceIdFixed || source > kSourceIdLast;
    if (fixed) {
        SetDlgItemText(page, kIdLabelA + o, LoadText(kind.fixedLabelA));
        SetDlgItemText(page, kIdLabelC + o, LoadText(kind.fixedLabelC));
    } else {
        const SourceLabels& l = kLabels[source - kSourceIdFixed - 1];
        SetDlgItemText(page, kIdLabelA + o, LoadText(l.a));
        SetDlgItemText(page, kIdLabelB + o, LoadText(l.b));
        SetDlgItemText(page, kIdLabelC + o, LoadText(l.c));
    }
    // A fixed source has no range to run through, so the second value's slider and its label
    // disappear.
    ShowWindow(GetDlgItem(page, kIdToSlider + o), fixed ? SW_HIDE : SW_SHOW);
    ShowWindow(GetDlgItem(page, kIdLabelB + o), fixed ? SW_HIDE : SW_SHOW);
    // Only the source at list index 2 uses a centre point.
    EnableWindow(GetDlgItem(page, kIdCentreButton + o),
                 source == kSourceIdFixed + 2 ? TRUE : FALSE);
}

void PageUpdate(HWND page, const PageKind& kind, ScatterParams& block) {
    const int o = kind.offset;
    ShowScatterSlider(page, kIdFromSlider + o, block);
    ShowScatterSlider(page, kIdToSlider + o, block);
    ShowScatterSlider(page, kIdRandomSlider + o, block);
    const int32_t source = block.*kind.source;
    // An unknown source gives -1, which makes LB_SETCURSEL clear the selection. Setting the
    // selection this way raises no LBN_SELCHANGE, so PageCommand does not run in response.
    const LRESULT index =
        source >= kSourceIdFixed && source <= kSourceIdLast ? source - kSourceIdFixed : -1;
    SendDlgItemMessage(page, kIdSourceList + o, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ShowLabels(page, kind, source);
}

// Returns true for the ids of this page's own controls, whatever the notification, and false for
// others.
bool PageCommand(HWND page, const PageKind& kind, ScatterParams& block, int id, int code) {
    const int o = kind.offset;
    if (id == kIdFromSlider + o || id == kIdToSlider + o || id == kIdRandomSlider + o) {
        ReadScatterSlider(page, id, block);
    } else if (id == kIdSourceList + o) {
        if (code == LBN_SELCHANGE) {
            const LRESULT index = SendDlgItemMessage(page, id, LB_GETCURSEL, 0, 0);
            // LB_GETCURSEL gives -1 when nothing is selected; the block then keeps its source.
            if (index >= 0 && index <= kSourceIdLast - kSourceIdFixed) {
                block.*kind.source = kSourceIdFixed + static_cast<int32_t>(index);
                // The slider values do not depend on the source, so the labels alone are brought
                // up to date.
                ShowLabels(page, kind, block.*kind.source);
                MarkScatterChanged(page);
                return true;
            }
        }
        // Other list notifications change nothing in the block, so they ask for a refresh without
        // marking a change.
        PostScheduleRefresh(ScatterMainDialog(page));
        return true;
    } else if (id == kIdCentreButton + o) {
        if (code != BN_CLICKED) return true;
        const DialogContext* context = ScatterContextOf(page);
        // The centre dialog gets the block itself, and a null image when the page has no context.
        RunCentrePointDialog(page, &block,
                             context != nullptr ? context->sourcePreviewImage : nullptr);
        MarkScatterChanged(page);
        return true;
    } else {
        return false;
    }
    // Only the three sliders reach this point; the other branches have returned.
    MarkScatterChanged(page);
    return true;
}

}  // namespace

INT_PTR ScatterVariationPage(HWND page, UINT message, WPARAM wParam, LPARAM) {
    ScatterParams* block = ScatterBlockOf(page);
    const PageKind* kind = KindOf(page);
    if (kind == nullptr) return FALSE;
    switch (message) {
        case WM_INITDIALOG:
            // The eight texts go in by ascending source, since PageUpdate and PageCommand convert
            // between list index and source by adding or subtracting kSourceIdFixed.
            for (int32_t text = kTextFirstSource; text <= kTextFirstSource + 7; ++text) {
                SendDlgItemMessage(page, kIdSourceList + kind->offset, LB_ADDSTRING, 0,
                                   reinterpret_cast<LPARAM>(LoadText(text)));
            }
            // This must follow the filling of the list, as an empty list has no entry to select.
            if (block != nullptr) PageUpdate(page, *kind, *block);
            return TRUE;
        // Shows the block again after a change made elsewhere; the list keeps its entries and is
        // not refilled.
        case kPageUpdateMessage:
            if (block != nullptr) PageUpdate(page, *kind, *block);
            return TRUE;
        case WM_COMMAND:
            if (block == nullptr) return FALSE;
            return PageCommand(page, *kind, *block, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
        default:
            return FALSE;
    }
}

}  // namespace tessera
