// Dialog pages on a tab control: child dialogs of the dialog's tab control, one per tab, of
// which the selected one is shown.
#include <strings.h>

#include <cstring>
#include <map>

#include "platform/memory.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "ui/entry_controls.h"

namespace tessera {
namespace {

// One record per dialog window, created on first use. The map holds plain pointers: whoever erases
// an entry must also pass its record to FreeRecord.
std::map<plat::HWND, DialogPageState*>& PageRecords() {
    static std::map<plat::HWND, DialogPageState*> records;
    return records;
}

// Looks at direct children only and takes the first whose class name matches, ignoring case.
plat::HWND FindTabControl(plat::HWND dialog) {
    for (plat::HWND child = plat::GetWindow(dialog, plat::GW_CHILD); child != nullptr;
         child = plat::GetWindow(child, plat::GW_HWNDNEXT)) {
        char name[40] = {};
        plat::GetClassName(child, name, sizeof name);
        if (strcasecmp(name, plat::WC_TABCONTROL) == 0) return child;
    }
    return nullptr;
}

void FreeRecord(DialogPageState* record) {
    if (record == nullptr) return;
    for (int32_t i = 0; i < record->pageCount; ++i) {
        // Pages are children of the tab control and may already have gone with it, so each handle
        // is tested before it is destroyed.
        if (record->pages[i] != nullptr && plat::IsWindow(record->pages[i]) != plat::FALSE) {
            plat::DestroyWindow(record->pages[i]);
        }
    }
    FreeMemory(record->pages);
    FreeMemory(record);
}

}  // namespace

DialogPageState* GetDialogPages(plat::HWND dialog) {
    auto found = PageRecords().find(dialog);
    return found == PageRecords().end() ? nullptr : found->second;
}

// Uses pages[first] up to pages[count - 1]: with count 5 and first 2, three tabs are made and
// pages[2] becomes tab 0. A dialog that already has pages is refused until DestroyDialogPages is
// called. The pages start hidden, so ShowSelectedPage must follow to show one.
int32_t CreateDialogPages(plat::HWND dialog, const PageDesc* pages, int32_t count, int32_t first,
                          plat::HINSTANCE module) {
    if (dialog == nullptr || pages == nullptr || count <= 0 || first < 0 || first >= count ||
        GetDialogPages(dialog) != nullptr) {
        return 0;
    }
    plat::HWND tab = FindTabControl(dialog);
    if (tab == nullptr) return 0;
    auto* record = static_cast<DialogPageState*>(AllocMemory(sizeof(DialogPageState)));
    if (record == nullptr) return 0;
    const int32_t used = count - first;
    record->tabControl = tab;
    record->pages =
        static_cast<plat::HWND*>(AllocMemory(static_cast<int32_t>(sizeof(plat::HWND)) * used));
    if (record->pages == nullptr) {
        FreeMemory(record);
        return 0;
    }
    // Known before the pages are made, so that a page's WM_INITDIALOG finds the others.
    PageRecords()[dialog] = record;
    plat::RECT area;
    plat::GetClientRect(tab, &area);
    // The pages fill the tab control's client area below its header, with a border of 2. A client
    // width of 300 gives left 2, right 298 and a page width of 296.
    area.top += plat::kTabHeaderHeight + 2;
    area.left += 2;
    area.right -= 2;
    area.bottom -= 2;
    for (int32_t i = 0; i < used; ++i) {
        const PageDesc& desc = pages[first + i];
        // One byte longer than the source array and zeroed, so the text ends properly even when
        // desc.title is filled to its last character.
        char title[sizeof desc.title + 1] = {};
        std::memcpy(title, desc.title, sizeof desc.title);
        plat::TCITEM item;
        item.mask = plat::TCIF_TEXT;
        item.pszText = title;
        plat::SendMessage(tab, plat::TCM_INSERTITEM, static_cast<plat::WPARAM>(i),
                          reinterpret_cast<plat::LPARAM>(&item));
        // The tab control is the parent, while lParam hands the page the outer dialog, the key
        // under which the record is found.
        plat::HWND page = plat::CreateDialogParam(module, desc.templateId, tab, desc.procedure,
                                                  reinterpret_cast<plat::LPARAM>(dialog));
        if (page == nullptr) {
            // Only the i pages made so far are destroyed. The map entry goes first, so that a page
            // handling its own destruction can't find a record that is being freed. The tabs go
            // too, including the one just added for the failed page.
            record->pageCount = i;
            PageRecords().erase(dialog);
            FreeRecord(record);
            plat::SendMessage(tab, plat::TCM_DELETEALLITEMS, 0, 0);
            return 0;
        }
        record->pages[i] = page;
        record->pageCount = i + 1;
        plat::ShowWindow(page, plat::SW_HIDE);
        plat::MoveWindow(page, area.left, area.top, area.right - area.left, area.bottom - area.top,
                         plat::FALSE);
    }
    return 1;
}

// The other pages are hidden before the selected one is shown, so two never overlap. With no tab
// selected the index is -1, which matches no page: all are hidden and currentPage becomes null.
void ShowSelectedPage(plat::HWND dialog) {
    DialogPageState* record = GetDialogPages(dialog);
    if (record == nullptr) return;
    const plat::LRESULT selected = plat::SendMessage(record->tabControl, plat::TCM_GETCURSEL, 0, 0);
    plat::HWND shown = nullptr;
    for (int32_t i = 0; i < record->pageCount; ++i) {
        if (i == selected) {
            shown = record->pages[i];
        } else {
            plat::ShowWindow(record->pages[i], plat::SW_HIDE);
        }
    }
    if (shown != nullptr) {
        plat::ShowWindow(shown, plat::SW_SHOW);
        plat::InvalidateRect(shown, nullptr, plat::TRUE);
    }
    record->currentPage = shown;
}

// Hidden pages get the message too, in tab order, and their return values are dropped. Each page
// has finished with it before the next one receives it.
void SendToPages(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
    DialogPageState* record = GetDialogPages(dialog);
    if (record == nullptr) return;
    for (int32_t i = 0; i < record->pageCount; ++i) {
        plat::SendMessage(record->pages[i], message, wParam, lParam);
    }
}

void DestroyDialogPages(plat::HWND dialog) {
    DialogPageState* record = GetDialogPages(dialog);
    if (record == nullptr) return;
    // Removed from the map before the windows are destroyed, so messages sent meanwhile find no
    // pages.
    PageRecords().erase(dialog);
    FreeRecord(record);
}

plat::HWND CurrentDialogPage(plat::HWND dialog) {
    const DialogPageState* record = GetDialogPages(dialog);
    return record == nullptr ? nullptr : record->currentPage;
}

// Climbs from page to tab control to dialog without using the records.
plat::HWND PageOwnerDialog(plat::HWND page) {
    plat::HWND tab = plat::GetParent(page);
    return tab == nullptr ? nullptr : plat::GetParent(tab);
}

// Only a selection change from this dialog's own tab control is taken. Other notifications return
// false, so the dialog can handle them itself.
bool HandlePageNotify(plat::HWND dialog, plat::LPARAM lParam) {
    const auto* header = reinterpret_cast<const plat::NMHDR*>(lParam);
    const DialogPageState* record = GetDialogPages(dialog);
    if (header == nullptr || record == nullptr || header->hwndFrom != record->tabControl ||
        header->code != plat::TCN_SELCHANGE) {
        return false;
    }
    ShowSelectedPage(dialog);
    return true;
}

}  // namespace tessera
