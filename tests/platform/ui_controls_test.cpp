/*
 * Checks the built-in controls, message boxes, menus and file dialogs by sending them window
 * messages and reading back their state. A parent window writes the commands it receives to a
 * shared log, so a test can compare both the notifications and their order. Questions that would
 * wait for a user take their answer from events queued with the driver beforehand, and the
 * driver's records show what was asked. Tests clear the log just before the step whose
 * notifications matter.
 */
#include <gtest/gtest.h>

#include "platform/ui/common_dialogs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/driver.h"
#include "ui_fixture.h"

namespace tessera::plat {
namespace {

using testing::Joined;
using testing::Log;
using testing::UiTest;

// Logs each command as "id:code", both in decimal, so an edit field's EN_UPDATE (0x400) from
// control 5 reads "5:1024".
LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        Log().push_back(std::to_string(LOWORD(wParam)) + ":" + std::to_string(HIWORD(wParam)));
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Gives each test a visible popup window with an empty log. The controls are its children, since
// they send their notifications to their parent.
class UiControls : public UiTest {
  protected:
    HWND parent = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        Log().clear();
        WNDCLASS wc;
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = "ControlParent";
        RegisterClass(&wc);
        parent = CreateWindowEx(0, "ControlParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200,
                                nullptr, nullptr, nullptr, nullptr);
    }
    // For a child window the menu argument carries the control id. The controls all lie on top of
    // each other at (0, 0), which does not matter because the tests send messages straight to a
    // window instead of looking one up by position.
    HWND Make(const char* cls, int id, DWORD style, const char* text = "") {
        return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 60, 14, parent,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    }
    // Presses and releases at the same point inside the control, since a button counts a click
    // only when the release is inside too.
    static void Click(HWND w) {
        SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    }
};

TEST_F(UiControls, TypingIntoAnEditFieldNotifiesEveryChange) {
    HWND edit = Make("EDIT", 5, ES_NUMBER);
    SendMessage(edit, EM_LIMITTEXT, 3, 0);
    Log().clear();
    SetFocus(edit);
    // "1", "2" and "3" are taken, "a" is refused by ES_NUMBER with a beep, and "4" meets the limit
    // of three and raises EN_MAXTEXT (1281) without a beep.
    for (char c : std::string("12a34")) SendMessage(edit, WM_CHAR, static_cast<WPARAM>(c), 0);
    char text[16];
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "123") << "digits only, at most three";
    EXPECT_EQ(Joined(Log()), "5:256 5:1024 5:768 5:1024 5:768 5:1024 5:768 5:1281")
        << "focus, three changes (update before change), then the length limit";
    EXPECT_EQ(DriverRecordsOf(RecordKind::Beep).size(), 1u) << "the letter was refused with a beep";
    // Backspace still works in a full field, because the limit holds back only new text.
    SendMessage(edit, WM_CHAR, VK_BACK, 0);
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "12");
    Log().clear();
    SetFocus(parent);
    // 512 is EN_KILLFOCUS.
    EXPECT_EQ(Joined(Log()), "5:512");
}

TEST_F(UiControls, RadioButtonsOfAGroupExcludeEachOther) {
    // WS_GROUP starts a group that runs until the next control with that style, so 10 and 11
    // belong together and 20 stands alone.
    HWND a = Make("BUTTON", 10, BS_AUTORADIOBUTTON | WS_GROUP);
    HWND b = Make("BUTTON", 11, BS_AUTORADIOBUTTON);
    HWND other = Make("BUTTON", 20, BS_AUTORADIOBUTTON | WS_GROUP);
    SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
    Click(a);
    Click(b);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), 1) << "another group is left alone";
    // Control 20 is missing here because setting a check by message sends no notification.
    EXPECT_EQ(Joined(Log()), "10:0 11:0");
    CheckRadioButton(parent, 10, 11, 10);
    EXPECT_EQ(IsDlgButtonChecked(parent, 10), 1u);
    EXPECT_EQ(IsDlgButtonChecked(parent, 11), 0u);
}

TEST_F(UiControls, CheckBoxesToggleAndReleasingOutsideIsNoClick) {
    HWND box = Make("BUTTON", 7, BS_AUTOCHECKBOX);
    HWND three = Make("BUTTON", 8, BS_AUTO3STATE);
    Click(box);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 1);
    // The press and the release are sent separately so that the capture can be checked between
    // them.
    SendMessage(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    EXPECT_EQ(GetCapture(), box);
    // x = 500 lies far outside the 60 wide control. The capture must still end, or later mouse
    // input would keep going to this box.
    SendMessage(box, WM_LBUTTONUP, 0, MAKELPARAM(500, 2));
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 1) << "released outside: not a click";
    EXPECT_EQ(GetCapture(), nullptr);
    // Starting unchecked, three clicks go once round the cycle and end where they began.
    for (WPARAM expected : {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}) {
        Click(three);
        EXPECT_EQ(static_cast<WPARAM>(SendMessage(three, BM_GETCHECK, 0, 0)), expected);
    }
    HWND plain = Make("BUTTON", 9, BS_CHECKBOX);
    Click(plain);
    EXPECT_EQ(SendMessage(plain, BM_GETCHECK, 0, 0), 0)
        << "a plain check box only reports the click";
    EXPECT_EQ(Log().back(), "9:0");
}

TEST_F(UiControls, ListsSortFindAndReportTheUsersChoice) {
    HWND list = Make("LISTBOX", 30, LBS_SORT | LBS_NOTIFY);
    for (const char* t : {"pear", "Apple", "fig"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    char text[16];
    SendMessage(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Apple");
    // Sorted, the items are Apple, fig and pear at 0, 1 and 2. A start of -1 searches from the
    // first item, and "PEAR" finds "pear" because the search ignores case.
    EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>("PEAR")),
              2);
    EXPECT_EQ(
        SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("f")),
        1);
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 5, 0), LB_ERR);
    Log().clear();
    SendMessage(list, LB_SETCURSEL, 1, 0);
    EXPECT_TRUE(Log().empty()) << "a program's choice is not announced";
    // One pixel below the top of the third row, which is item 2.
    SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 2 * kListItemHeight + 1));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Joined(Log()), "30:1");
    HWND combo = Make("COMBOBOX", 31, CBS_DROPDOWNLIST);
    RECT r;
    GetWindowRect(combo, &r);
    EXPECT_EQ(r.bottom - r.top, kComboHeight) << "a closed combo box is one row high";
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two"));
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "two");
    Log().clear();
    SendMessage(combo, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
    // The arrow key counts as a user's choice and raises CBN_SELCHANGE (1), then CBN_SELENDOK (9).
    EXPECT_EQ(Joined(Log()), "31:1 31:9");
    // Deleting the selected item leaves nothing selected, although "two" is still in the list.
    SendMessage(combo, CB_DELETESTRING, 0, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
}

TEST_F(UiControls, StaticsLetTheMouseThroughUnlessAskedToNotify) {
    HWND plain = Make("STATIC", 40, SS_LEFT, "text");
    HWND notify = Make("STATIC", 41, SS_NOTIFY, "text");
    // HTTRANSPARENT passes the mouse on to the window beneath, so a plain label never takes a
    // click.
    EXPECT_EQ(SendMessage(plain, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
    EXPECT_EQ(SendMessage(notify, WM_NCHITTEST, 0, 0), HTCLIENT);
    Click(notify);
    EXPECT_EQ(Joined(Log()), "41:0");
}

TEST_F(UiControls, MessageBoxDefaultsFollowTheStyle) {
    // No answer is queued for the first two boxes, so each takes its default button: the second
    // for MB_DEFBUTTON2, otherwise the first.
    EXPECT_EQ(MessageBox(nullptr, "a", "b", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "a", "b", MB_YESNOCANCEL), IDYES);
    DriverAddEvent(EventAnswer(IDRETRY));
    EXPECT_EQ(MessageBox(parent, "c", "d", MB_RETRYCANCEL), IDRETRY);
    const std::vector<DriverRecord> boxes = DriverRecordsOf(RecordKind::MessageBox);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].owner, parent);
    // The style 0x104 is MB_YESNO (4) plus MB_DEFBUTTON2 (0x100), and 7 is IDNO.
    EXPECT_EQ(boxes[0].line, "messagebox owner=none caption=\"b\" text=\"a\" style=0x104 -> 7");
}

TEST_F(UiControls, MenusRefuseDisabledItemsAndCountTheirHandles) {
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 601, "Inner");
    AppendMenu(menu, MF_STRING | MF_GRAYED, 600, "Off");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "More");
    EXPECT_EQ(GetMenuItemCount(menu), 3);
    // An item that opens a submenu has no command id and reports -1, which is 0xFFFFFFFF as
    // unsigned.
    EXPECT_EQ(GetMenuItemID(menu, 2), 0xFFFFFFFFu);
    // Item 600 is greyed, so choosing it yields 0 and the one error record counted below. Item 601
    // is found inside the submenu.
    DriverAddEvent(EventMenu(600));
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, parent, nullptr), 0);
    DriverAddEvent(EventMenu(601));
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, parent, nullptr), 601);
    EXPECT_EQ(DriverRecordsOf(RecordKind::Error).size(), 1u);
    EXPECT_NE(DriverRecordsOf(RecordKind::Menu)[1].line.find(
                  "600 \"Off\" disabled, -, \"More\" [601 \"Inner\"]"),
              std::string::npos)
        << DriverRecordsOf(RecordKind::Menu)[1].line;
    DestroyMenu(menu);
    EXPECT_EQ(LiveMenuCount(), 0) << "submenus go with their menu";
}

TEST_F(UiControls, FileDialogsCheckExistenceAndBufferSize) {
    char path[8] = "";
    OPENFILENAME ofn;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.Flags = OFN_FILEMUSTEXIST;
    DriverAddEvent(EventFile("/nonexistent/file.krn"));
    EXPECT_FALSE(GetOpenFileName(&ofn));
    DriverAddEvent(EventFile("/tmp/a-rather-long-name.bmp"));
    // Without OFN_FILEMUSTEXIST a missing file is no reason to refuse, so only the 8 byte buffer
    // can be.
    ofn.Flags = 0;
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    EXPECT_EQ(path[0], '\0');
    char title[16];
    EXPECT_EQ(GetFileTitle("/a/b\\c.krn", title, sizeof title), 0);
    EXPECT_STREQ(title, "c.krn");
    // A title that does not fit returns the size it needs: 15 characters and the terminator.
    EXPECT_EQ(GetFileTitle("/a/longer-name.krn", title, 4), 16);
}

TEST_F(UiControls, DescribeRecordsWhatTheDialogShows) {
    std::vector<DriverEvent> events;
    std::vector<ScriptError> errors;
    ASSERT_TRUE(ParseScript("describe\n", &events, &errors));
    HWND box = Make("BUTTON", 7, BS_AUTOCHECKBOX, "Linked");
    SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);
    // The parsed event is applied directly to an ordinary window, so no dialog has to be running.
    DriverApply(events[0], parent);
    const std::vector<DriverRecord> shown = DriverRecordsOf(RecordKind::Description);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "7 BUTTON \"Linked\" checked\n");
}

}  // namespace
}  // namespace tessera::plat
