/*
 * Runs whole dialogs from text scripts and checks what they return, what they store and what the
 * driver records. A script is parsed into events and queued, the modal dialog then takes them one
 * after another, and its procedure writes the results to a Context that the test reads afterwards.
 * Nested dialogs, message boxes, menus and file dialogs draw on the same queue, so the order of
 * the script lines decides who gets which event. Time passes by script commands, which lets the
 * timer test count exact milliseconds.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/ui/common_dialogs.h"
#include "platform/ui/dialog.h"
#include "platform/ui/driver.h"
#include "ui_fixture.h"

namespace tessera::plat {
namespace {

using testing::Joined;
using testing::UiTest;

// Lies above WM_USER (1024), where an application may define its own messages.
constexpr UINT kScheduleRefresh = 1924;

// Carries settings into the dialog and results out of it. The test owns it and passes its address
// as the init parameter, so it must outlive the dialog.
struct Context {
    int amount = 12;
    int linked = 0;
    int radio = 0;
    // -1 means no selection, the same value CB_GETCURSEL and LB_GETCURSEL give, so an untouched
    // field and an empty choice look alike.
    int combo = -1;
    int list = -1;
    int slider = 0;
    int tab = 0;
    bool closeAtInit = false;
    bool disableCheck = false;
    int refreshes = 0;
    // -1 shows that command 600 never ran, which 0 could not, since 0 is a valid count.
    int refreshesSeen = -1;
    int answer = 0;
    std::string savedPath;
    std::string innerText;
    COLORREF colour = 0;
    // One "id:code" line for each command, and the full description for each snapshot.
    std::vector<std::string> notes;
};

// A slider of the library's kind: takes values from the driver and from mouse drags.
LRESULT SliderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Reports to the parent as a command with code 0, in the same form as a button click.
    auto notify = [window] {
        SendMessage(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), 0),
                    reinterpret_cast<LPARAM>(window));
    };
    switch (message) {
        case WM_DRIVER_SETVALUE:
            // The value arrives as text and is kept in the window's user data, where the dialog
            // reads it when OK is pressed.
            SetWindowLongPtr(window, GWLP_USERDATA,
                             std::atol(reinterpret_cast<const char*>(lParam)));
            notify();
            return 1;
        case WM_LBUTTONDOWN:
            // With the capture held, moves keep coming when the mouse leaves the slider. Moves and
            // releases without it are ignored.
            SetCapture(window);
            return 0;
        case WM_MOUSEMOVE:
            // The value is simply the mouse's x in the window, taken as signed because it can be
            // negative left of the edge. The parent hears of it only on release.
            if (GetCapture() == window)
                SetWindowLongPtr(window, GWLP_USERDATA, GET_X_LPARAM(lParam));
            return 0;
        case WM_LBUTTONUP:
            if (GetCapture() == window) {
                ReleaseCapture();
                notify();
            }
            return 0;
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

// The order of the entries is also the Tab order, and WS_GROUP marks where a group starts: the
// radio buttons 110 and 111 form one, which the combo box ends. Labels that nobody addresses have
// the id -1. The positions and sizes are in dialog units, not pixels.
const DialogItemTemplate kItems[] = {
    {"STATIC", -1, "Amount", 7, 9, 40, 8, SS_LEFT},
    {"EDIT", 106, "", 50, 7, 40, 12, WS_TABSTOP | WS_GROUP, WS_EX_CLIENTEDGE},
    {"BUTTON", 107, "Linked", 7, 24, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {"BUTTON", -1, "Mode", 4, 34, 120, 20, BS_GROUPBOX},
    {"BUTTON", 110, "First", 7, 42, 50, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {"BUTTON", 111, "Second", 60, 42, 50, 10, BS_AUTORADIOBUTTON},
    {"COMBOBOX", 120, "", 7, 58, 80, 60, CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP},
    {"LISTBOX", 121, "", 100, 58, 60, 30, LBS_NOTIFY | WS_BORDER},
    {"SysTabControl32", 130, "", 170, 7, 80, 40, 0},
    {"TestSlider", 300, "", 170, 52, 80, 12, 0},
    {"BUTTON", 150, "Ask", 7, 95, 40, 14, BS_PUSHBUTTON},
    {"BUTTON", 152, "Inner", 50, 95, 40, 14, BS_PUSHBUTTON},
    {"BUTTON", IDOK, "OK", 150, 95, 45, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {"BUTTON", IDCANCEL, "Cancel", 200, 95, 45, 14, BS_PUSHBUTTON | WS_TABSTOP},
};
const DialogTemplate kTemplate{900,
                               "Test dialog",
                               10,
                               10,
                               260,
                               115,
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                               kItems,
                               static_cast<int>(std::size(kItems))};

const DialogItemTemplate kInnerItems[] = {
    {"EDIT", 201, "", 7, 7, 60, 12, WS_TABSTOP | WS_BORDER},
    {"BUTTON", IDOK, "OK", 7, 24, 40, 14, BS_DEFPUSHBUTTON},
};
const DialogTemplate kInner{
    901, "Name", 0, 0, 80, 44, WS_POPUP | WS_CAPTION | DS_MODALFRAME, kInnerItems, 2};

// Nothing here registers this class, so creating the dialog must fail at its only control.
const DialogItemTemplate kBrokenItems[] = {{"NoSuchClass", 5, "", 0, 0, 10, 10, 0}};
const DialogTemplate kBroken{902, "Broken", 0, 0, 40, 40, WS_POPUP, kBrokenItems, 1};

// Gives null until WM_INITDIALOG has stored the pointer, so a handler that uses the result must
// not run earlier.
Context* Of(HWND dialog) {
    return reinterpret_cast<Context*>(GetWindowLongPtr(dialog, DWLP_USER));
}

// Stores the edit text, cut to 63 characters if longer, and ends with 1 on OK. That needs a
// Context, so a dialog created with a null parameter must not receive IDOK.
INT_PTR InnerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        char text[64];
        GetDlgItemText(dialog, 201, text, sizeof text);
        Of(dialog)->innerText = text;
        EndDialog(dialog, 1);
        return TRUE;
    }
    return FALSE;
}

// Fills the controls from the Context at the start, notes each command, and copies the controls
// back only on OK. Commands 195, 600 and 601 belong to no control: the timer posts the first and
// scripts send the others.
INT_PTR TestProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_USER + 50:  // a snapshot of what the dialog shows
            Of(dialog)->notes.push_back(DescribeDialog(dialog));
            return TRUE;
        case WM_INITDIALOG: {
            // Must come first, because filling the edit field below sends commands back to this
            // procedure, and they use the pointer.
            SetWindowLongPtr(dialog, DWLP_USER, lParam);
            Context* c = Of(dialog);
            for (const char* t : {"Normal", "Multiply", "Screen"})
                SendDlgItemMessage(dialog, 120, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
            SendDlgItemMessage(dialog, 120, CB_SETCURSEL, 0, 0);
            for (const char* t : {"a", "b"})
                SendDlgItemMessage(dialog, 121, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
            for (const char* t : {"One", "Two"}) {
                TCITEM item;
                item.mask = TCIF_TEXT;
                item.pszText = const_cast<char*>(t);
                // Index 9 is past the end, which appends, so "One" becomes tab 0 and "Two" tab 1.
                SendDlgItemMessage(dialog, 130, TCM_INSERTITEM, 9, reinterpret_cast<LPARAM>(&item));
            }
            // Raises EN_UPDATE and EN_CHANGE at once. These are the first two notes of a run, and
            // the change also posts a refresh request.
            SetDlgItemInt(dialog, 106, static_cast<UINT>(c->amount), TRUE);
            CheckDlgButton(dialog, 107, static_cast<UINT>(c->linked));
            CheckRadioButton(dialog, 110, 111, 110 + c->radio);
            if (c->disableCheck) EnableWindow(GetDlgItem(dialog, 107), FALSE);
            // Ending here closes the dialog before it takes an event from the queue.
            if (c->closeAtInit) {
                EndDialog(dialog, 0);
                return TRUE;
            }
            SetFocus(GetDlgItem(dialog, IDOK));
            // FALSE says that the focus has been set here. TRUE would have the dialog choose a
            // control itself and undo the call above.
            return FALSE;
        }
        case WM_COMMAND: {
            Context* c = Of(dialog);
            const int id = LOWORD(wParam);
            char note[32];
            // The id is decimal but the code hexadecimal, so EN_CHANGE from the edit field reads
            // "106:300".
            std::snprintf(note, sizeof note, "%d:%x", id, HIWORD(wParam));
            c->notes.push_back(note);
            switch (id) {
                case IDOK: {
                    BOOL ok = FALSE;
                    c->amount = static_cast<int>(GetDlgItemInt(dialog, 106, &ok, TRUE));
                    // Marks text that is not a number, so it cannot be mistaken for a typed 0.
                    if (!ok) c->amount = -9999;
                    c->linked = static_cast<int>(IsDlgButtonChecked(dialog, 107));
                    c->radio = IsDlgButtonChecked(dialog, 111) != 0 ? 1 : 0;
                    c->combo =
                        static_cast<int>(SendDlgItemMessage(dialog, 120, CB_GETCURSEL, 0, 0));
                    c->list = static_cast<int>(SendDlgItemMessage(dialog, 121, LB_GETCURSEL, 0, 0));
                    c->slider =
                        static_cast<int>(GetWindowLongPtr(GetDlgItem(dialog, 300), GWLP_USERDATA));
                    EndDialog(dialog, 1);
                    return TRUE;
                }
                case IDCANCEL:
                    EndDialog(dialog, 0);
                    return TRUE;
                case 106:
                    // EN_UPDATE comes with each change too, so reacting to EN_CHANGE alone gives
                    // one request for each change.
                    if (HIWORD(wParam) == EN_CHANGE) PostMessage(dialog, kScheduleRefresh, 0, 0);
                    return TRUE;
                // Asks four questions in a fixed order: message box, save dialog, menu, colour. A
                // script that answers them has to list its answers in the same order.
                case 150: {
                    c->answer =
                        MessageBox(dialog, "Really?", "Question", MB_OKCANCEL | MB_ICONQUESTION);
                    char path[32] = "";
                    OPENFILENAME ofn;
                    ofn.hwndOwner = dialog;
                    // Pairs of name and pattern, each ended by a zero character, with one more
                    // zero to end the list.
                    ofn.lpstrFilter = "Kernels\0*.krn\0\0";
                    ofn.lpstrFile = path;
                    ofn.nMaxFile = sizeof path;
                    ofn.lpstrTitle = "Save kernel";
                    ofn.lpstrDefExt = "krn";
                    ofn.Flags = OFN_HIDEREADONLY;
                    if (GetSaveFileName(&ofn)) c->savedPath = path;
                    HMENU menu = CreatePopupMenu();
                    AppendMenu(menu, MF_STRING, 500, "Host one");
                    AppendMenu(menu, MF_STRING, 501, "Host two");
                    // Without TPM_RETURNCMD the choice is not returned but sent to the dialog as a
                    // command, so it appears in the notes.
                    TrackPopupMenu(menu, 0, 10, 20, 0, dialog, nullptr);
                    DestroyMenu(menu);
                    CHOOSECOLOR cc;
                    cc.hwndOwner = dialog;
                    if (ChooseColor(&cc)) c->colour = cc.rgbResult;
                    return TRUE;
                }
                case 152:
                    // The inner dialog gets the same Context, and this call returns only when it
                    // has closed.
                    DialogBoxParam(nullptr, 901, dialog, InnerProc, reinterpret_cast<LPARAM>(c));
                    return TRUE;
                case 195:
                    ++c->refreshes;
                    return TRUE;
                // Samples the count in the middle of a script, before OK closes the dialog.
                case 600:
                    c->refreshesSeen = c->refreshes;
                    return TRUE;
                case 601:
                    // Sent rather than posted, so the snapshot is taken before the next event
                    // runs.
                    SendMessage(dialog, WM_USER + 50, 0, 0);
                    return TRUE;
                default:
                    return TRUE;
            }
        }
        case kScheduleRefresh:
            // Starting the timer afresh moves the refresh to one second after the latest change.
            KillTimer(dialog, 2900);
            SetTimer(dialog, 2900, 1000, nullptr);
            return TRUE;
        case WM_TIMER:
            if (wParam == 2900) {
                // A timer repeats until it is killed, so this makes it fire once for each burst of
                // changes.
                KillTimer(dialog, 2900);
                PostMessage(dialog, WM_COMMAND, 195, 0);
            }
            return TRUE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->code == TCN_SELCHANGE) {
                // The notification carries no tab number, so the sender is asked for it.
                Of(dialog)->tab =
                    static_cast<int>(SendMessage(header->hwndFrom, TCM_GETCURSEL, 0, 0));
            }
            return TRUE;
        }
        case WM_HELP:
            WinHelp(dialog, "tessera.hlp", HELP_CONTEXT, 900);
            return TRUE;
        default:
            return FALSE;
    }
}

// Registers the slider class and the three main templates before each test, as dialogs are found
// by number and their controls by class name.
class UiDialog : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        WNDCLASS wc;
        wc.lpfnWndProc = SliderProc;
        wc.lpszClassName = "TestSlider";
        // A class brush given as a system colour is the colour's index plus one.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t{COLOR_WINDOW + 1});
        RegisterClass(&wc);
        RegisterDialogTemplate(&kTemplate);
        RegisterDialogTemplate(&kInner);
        RegisterDialogTemplate(&kBroken);
    }
    // Queues the whole script first, because DialogBoxParam does not return until the dialog has
    // ended. The result is the value given to EndDialog, or -1 if the dialog could not be made.
    INT_PTR Run(Context* c, const std::string& script) {
        std::vector<DriverEvent> events;
        std::vector<ScriptError> errors;
        EXPECT_TRUE(ParseScript(script, &events, &errors));
        DriverAddEvents(events);
        return DialogBoxParam(nullptr, 900, nullptr, TestProc, reinterpret_cast<LPARAM>(c));
    }
    // Matches anywhere in a line, so a short part such as "2:0" is also found in "152:0".
    static bool Has(const std::vector<std::string>& lines, const std::string& part) {
        for (const std::string& l : lines) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(UiDialog, ScriptedValuesReachTheBlockAtOk) {
    Context c;
    // The combo box and the tab control take the item's text, with "multiply" matching "Multiply"
    // whatever the case, while "select" takes the item's index.
    EXPECT_EQ(Run(&c,
                  "set 106 -40\nset 107 1\nclick 111\nset 120 multiply\nselect 121 1\n"
                  "set 300 25\nset 130 Two\nok\n"),
              1);
    EXPECT_EQ(c.amount, -40);
    EXPECT_EQ(c.linked, 1);
    EXPECT_EQ(c.radio, 1);
    EXPECT_EQ(c.combo, 1);
    EXPECT_EQ(c.list, 1);
    EXPECT_EQ(c.slider, 25);
    EXPECT_EQ(c.tab, 1);
    // Setting the number at start-up already raised the edit notifications, update first.
    ASSERT_GE(c.notes.size(), 2u);
    EXPECT_EQ(c.notes[0], "106:400");
    EXPECT_EQ(c.notes[1], "106:300");
    EXPECT_TRUE(Has(c.notes, "107:0"));
    EXPECT_TRUE(Has(c.notes, "120:1"));
    EXPECT_TRUE(Has(c.notes, "121:1"));
    EXPECT_TRUE(Has(c.notes, "300:0"));
    EXPECT_TRUE(Has(DriverTranscript(), "dialog 900 \"Test dialog\" opened"));
    EXPECT_TRUE(Has(DriverTranscript(), "dialog 900 closed 1"));
    EXPECT_TRUE(DriverRecordsOf(RecordKind::Error).empty()) << Joined(DriverTranscript());
}

TEST_F(UiDialog, CancelAndEscapeEndWithZero) {
    Context c;
    EXPECT_EQ(Run(&c, "set 106 5\ncancel\n"), 0);
    EXPECT_EQ(c.amount, 12) << "Cancel reads nothing";
    Context d;
    // Escape arrives as IDCANCEL, and Enter below presses the default button, so neither needs
    // code of its own in the procedure.
    EXPECT_EQ(Run(&d, "key escape\n"), 0);
    Context e;
    EXPECT_EQ(Run(&e, "set 106 77\nkey enter\n"), 1);
    EXPECT_EQ(e.amount, 77);
}

TEST_F(UiDialog, ClosingTheFrameCancelsAndDoubleClicksReachLists) {
    Context c;
    EXPECT_EQ(Run(&c, "dblclick 121 3 14\nclose\n"), 0);
    EXPECT_TRUE(Has(c.notes, "121:2")) << "LBN_DBLCLK";
    EXPECT_TRUE(Has(c.notes, "2:0")) << "WM_CLOSE became Cancel";
}

TEST_F(UiDialog, RunningOutOfEventsPressesTheDefaultButton) {
    Context c;
    // The script has no "ok", yet the dialog ends with 1 and the value is stored.
    EXPECT_EQ(Run(&c, "set 106 8\n"), 1);
    EXPECT_EQ(c.amount, 8);
}

TEST_F(UiDialog, EndingAtInitialisationTakesNoEvents) {
    Context c;
    c.closeAtInit = true;
    EXPECT_EQ(Run(&c, "set 106 8\nok\n"), 0);
    // Both events, the "set" and the "ok", are still waiting.
    EXPECT_EQ(DriverPendingEvents(), 2);
}

TEST_F(UiDialog, ThreeChangesHalfASecondApartRefreshOnceASecondAfterTheLast) {
    Context c;
    // Changes come at 0, 500 and 1000 ms, so the refresh is due at 2000. Command 600 samples at
    // 1999 and sees none, and the last millisecond brings it. A timer that was not restarted would
    // have fired by 1000.
    EXPECT_EQ(Run(&c,
                  "set 106 1\nclock 500\nset 106 2\nclock 500\nset 106 3\nclock 999\ncommand 600\n"
                  "clock 1\nok\n"),
              1);
    EXPECT_EQ(c.refreshesSeen, 0);
    EXPECT_EQ(c.refreshes, 1);
}

TEST_F(UiDialog, QuestionsAreRecordedAndAnswered) {
    Context c;
    // The four lines after the click answer the questions in the order they are asked. "help" and
    // "ok" then go to the dialog itself.
    EXPECT_EQ(
        Run(&c, "click 150\nanswer cancel\nfile /tmp/out\nmenu 501\ncolour 1 2 3\nhelp 106\nok\n"),
        1);
    EXPECT_EQ(c.answer, IDCANCEL);
    EXPECT_EQ(c.savedPath, "/tmp/out.krn") << "the default extension is added";
    EXPECT_EQ(c.colour, RGB(1, 2, 3));
    EXPECT_TRUE(Has(c.notes, "501:0")) << "the chosen menu item arrives as a command";
    const std::vector<DriverRecord> boxes = DriverRecordsOf(RecordKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Really?");
    EXPECT_EQ(boxes[0].caption, "Question");
    EXPECT_EQ(boxes[0].value, static_cast<int64_t>(MB_OKCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(boxes[0].answer, IDCANCEL);
    const std::vector<DriverRecord> files = DriverRecordsOf(RecordKind::SaveFile);
    ASSERT_EQ(files.size(), 1u);
    // The zero characters of the filter are recorded as bars.
    EXPECT_NE(files[0].line.find("filter=\"Kernels|*.krn\""), std::string::npos) << files[0].line;
    const std::vector<DriverRecord> menus = DriverRecordsOf(RecordKind::Menu);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_NE(menus[0].line.find("500 \"Host one\", 501 \"Host two\""), std::string::npos)
        << menus[0].line;
    const std::vector<DriverRecord> help = DriverRecordsOf(RecordKind::Help);
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].text, "tessera.hlp");
    // For help records this field holds the context number passed to WinHelp.
    EXPECT_EQ(help[0].answer, 900);
    EXPECT_EQ(LiveMenuCount(), 0);
}

TEST_F(UiDialog, UnansweredQuestionsTakeTheirDefaults) {
    Context c;
    // The next event is "ok", which answers none of the questions, so it stays queued for the
    // dialog. The box takes its default, and the save dialog and the menu count as cancelled.
    EXPECT_EQ(Run(&c, "click 150\nok\n"), 1);
    EXPECT_EQ(c.answer, IDOK);
    EXPECT_TRUE(c.savedPath.empty());
    EXPECT_FALSE(Has(c.notes, "500:0"));
    Context d;
    EXPECT_EQ(Run(&d, "click 150\nanswer yes\nok\n"), 1);
    EXPECT_EQ(d.answer, IDOK) << "yes is no button of an OK/Cancel box";
    // The unusable answer is used up and recorded as an error, and the script goes on to "ok".
    EXPECT_EQ(DriverRecordsOf(RecordKind::Error).size(), 1u);
}

TEST_F(UiDialog, NestedDialogsTakeTheEventsWhileTheyRun) {
    Context c;
    // The first "ok" closes the inner dialog, and the events after it reach the outer one again.
    EXPECT_EQ(Run(&c, "click 152\nset 201 hello\nok\nset 106 3\nok\n"), 1);
    EXPECT_EQ(c.innerText, "hello");
    EXPECT_EQ(c.amount, 3);
    EXPECT_TRUE(Has(DriverTranscript(), "dialog 901 closed 1"));
}

TEST_F(UiDialog, UnreachableControlsAreRefusedWithAnError) {
    Context c;
    c.disableCheck = true;
    // A control a user cannot reach is refused and the script goes on.
    EXPECT_EQ(Run(&c, "set 107 1\nok\n"), 1);
    EXPECT_EQ(c.linked, 0);
    EXPECT_TRUE(Has(DriverTranscript(), "line 1: control 107 is disabled"));
    EXPECT_FALSE(DriverScriptFailed());
    // A control the dialog does not have ends the script: the dialog is cancelled.
    EXPECT_NE(Run(&c, "set 106 3\nclick 999\nok\n"), 1);
    EXPECT_TRUE(Has(DriverTranscript(), "line 2: there is no control 999"));
    EXPECT_TRUE(DriverScriptFailed());
}

TEST_F(UiDialog, DescriptionsShowStatesAndTabMovesTheFocus) {
    Context c;
    c.disableCheck = true;
    EXPECT_EQ(Run(&c, "click 111\nset 120 Screen\nfocus 106\nkey tab\ncommand 601\nok\n"), 1);
    std::string shown;
    // Most notes are short command lines. Only a snapshot names a control class, which picks it
    // out.
    for (const std::string& note : c.notes) {
        if (note.find("COMBOBOX") != std::string::npos) shown = note;
    }
    EXPECT_NE(shown.find("106 EDIT \"12\"\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("107 BUTTON \"Linked\" disabled\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("111 BUTTON \"Second\" checked\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("120 COMBOBOX \"Screen\" selection=2\n"), std::string::npos) << shown;
    // Tab from the edit field skips the disabled check box and lands on the first radio.
    EXPECT_NE(shown.find("110 BUTTON \"First\" focus"), std::string::npos) << shown;
    // 200 is EN_KILLFOCUS in hexadecimal.
    EXPECT_TRUE(Has(c.notes, "106:200")) << "the edit field reported losing the focus";
}

// Both pages use the same control id, so only their visibility can tell the two controls apart.
const DialogItemTemplate kPageItems[] = {
    {"BUTTON", 400, "Page box", 4, 4, 60, 10, BS_AUTOCHECKBOX}};
const DialogTemplate kPageA{903, "", 172, 20, 70, 20, WS_CHILD, kPageItems, 1};
const DialogTemplate kPageB{904, "", 172, 20, 70, 20, WS_CHILD, kPageItems, 1};

// Answers only the start-up message. The check box toggles itself without help from the page.
INT_PTR PageProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

TEST_F(UiDialog, ChildPagesAreReachedThroughTheirDialogAndHiddenPagesAreSkipped) {
    RegisterDialogTemplate(&kPageA);
    RegisterDialogTemplate(&kPageB);
    Context c;
    // A dialog made this way runs no loop of its own, so the test applies single events to it
    // directly.
    HWND dialog = CreateDialogParam(nullptr, 900, nullptr, TestProc, reinterpret_cast<LPARAM>(&c));
    ASSERT_NE(dialog, nullptr);
    HWND a = CreateDialogParam(nullptr, 903, dialog, PageProc, 0);
    HWND b = CreateDialogParam(nullptr, 904, dialog, PageProc, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(IsWindowVisible(a)) << "a page without WS_VISIBLE starts hidden";
    // Page b is shown along with its parent, because a window counts as visible only if its
    // parents are too. Page a stays hidden.
    ShowWindow(dialog, SW_SHOW);
    ShowWindow(b, SW_SHOW);
    DriverApply(EventSet(400, "1"), dialog);
    EXPECT_EQ(IsDlgButtonChecked(b, 400), 1u)
        << "the visible page's control is the one a user reaches";
    EXPECT_EQ(IsDlgButtonChecked(a, 400), 0u);
    // The tabs are called "One" and "Two", so "5" matches neither.
    DriverApply(EventSet(130, "5"), dialog);
    DriverApply(EventSet(150, "1"), dialog);
    const std::vector<DriverRecord> errors = DriverRecordsOf(RecordKind::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].text, "tab control 130 has no tab '5'");
    EXPECT_EQ(errors[1].text, "button 150 takes no value; click it");
    DestroyWindow(dialog);
    // Destroying the dialog destroys its child pages with it.
    EXPECT_FALSE(IsWindow(a));
}

TEST_F(UiDialog, DragsGoToTheWindowHoldingTheCapture) {
    Context c;
    // Drags from (2, 3) to (40, 3). The slider keeps the last x it saw while holding the capture,
    // which is 40.
    EXPECT_EQ(Run(&c, "drag 300 2 3 40 3\nok\n"), 1);
    EXPECT_EQ(c.slider, 40);
}

TEST_F(UiDialog, ScreenshotsSaveTheWholeDialog) {
    Context c;
    const std::string path = ::testing::TempDir() + "ui_dialog_shot.bmp";
    EXPECT_EQ(Run(&c, "screenshot " + path + "\nok\n"), 1);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    // A BMP file starts with 14 bytes of file header and 40 of image header, so anything above 54
    // means there are pixels.
    ASSERT_GT(bytes.size(), 54u);
    // The header keeps the width at offset 18 and the height at 22, low byte first. Two bytes of
    // each are enough for a dialog of a few hundred pixels.
    const int width = bytes[18] | (bytes[19] << 8);
    const int height = bytes[22] | (bytes[23] << 8);
    // 260 x 115 dialog units, 6 x 12 base units, plus the frame and caption.
    EXPECT_EQ(width, 260 * 6 / 4 + 2 * GetSystemMetrics(SM_CXDLGFRAME));
    // 260 units give 390 pixels. 115 units give 172.5, which integer division cuts to 172, so the
    // order of multiplying and dividing matters.
    EXPECT_EQ(height,
              115 * 12 / 8 + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION));
    std::remove(path.c_str());
}

TEST_F(UiDialog, TheOutermostDialogCanBeSavedAsItCloses) {
    Context c;
    const std::string path = ::testing::TempDir() + "ui_dialog_close.bmp";
    // Set before the run, as the picture is taken while the dialog closes. The inner dialog opens
    // and closes first and must save nothing.
    DriverSetCloseScreenshot(path);
    EXPECT_EQ(Run(&c, "click 152\nok\nset 106 55\nok\n"), 1);
    const std::vector<DriverRecord> shots = DriverRecordsOf(RecordKind::Screenshot);
    ASSERT_EQ(shots.size(), 1u) << "only the outer dialog";
    EXPECT_EQ(shots[0].text, path);
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good());
    std::remove(path.c_str());
    EXPECT_EQ(RegisteredClassCount(), 1) << "the test slider";
}

TEST_F(UiDialog, MissingTemplatesAndClassesFailWithMinusOne) {
    // Neither call may get as far as WM_INITDIALOG, since the procedure would then read through
    // the null Context.
    EXPECT_EQ(DialogBoxParam(nullptr, 12345, nullptr, TestProc, 0), -1);
    EXPECT_EQ(DialogBoxParam(nullptr, 902, nullptr, TestProc, 0), -1);
    EXPECT_TRUE(Has(DriverTranscript(), "control 5 of class \"NoSuchClass\" cannot be made"));
    // The failed dialog must also take down its own window, which was made for the control to sit
    // in.
    EXPECT_EQ(LiveWindowCount(), 0);
}

TEST_F(UiDialog, ItemIntegersParseStrictly) {
    // Only the edit field is used here, so the null parameter is never read.
    HWND d = CreateDialogParam(nullptr, 901, nullptr, InnerProc, 0);
    ASSERT_NE(d, nullptr);
    struct Case {
        const char* text;
        BOOL isSigned;
        BOOL ok;
        int value;
    };
    // A leading space is allowed, but trailing letters, empty text and a minus sign on an unsigned
    // read are not. 4294967296 is one too large for 32 bits and 2147483648 one too large for a
    // signed read. 4294967295 fits unsigned and becomes -1 when cast to int.
    const Case cases[] = {{"42", TRUE, TRUE, 42},         {" -17", TRUE, TRUE, -17},
                          {"-17", FALSE, FALSE, 0},       {"12x", TRUE, FALSE, 0},
                          {"", TRUE, FALSE, 0},           {"4294967296", FALSE, FALSE, 0},
                          {"2147483648", TRUE, FALSE, 0}, {"4294967295", FALSE, TRUE, -1}};
    for (const Case& c : cases) {
        SetDlgItemText(d, 201, c.text);
        // 7 is neither TRUE nor FALSE, so the comparison fails unless the call writes the flag
        // both on success and on failure.
        BOOL ok = 7;
        const UINT v = GetDlgItemInt(d, 201, &ok, c.isSigned);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(static_cast<int>(v), c.value) << c.text;
        }
    }
    DestroyWindow(d);
}

}  // namespace
}  // namespace tessera::plat
