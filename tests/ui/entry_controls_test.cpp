// The entry controls of the editor dialogs: the number field's typing and text, colour
// swatches and the colour chooser, pages on a tab control, and the colour text.
#include "ui/entry_controls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/controls.h"
#include "support/ui_layer_test.h"
#include "ui/dialog_ids.h"

namespace tessera::testing {
namespace {

// Drives a main dialog and two tab pages through scripted user events and checks what the entry
// controls store, show and report. DriverApply turns an event into messages, the controls answer
// with notifications, and MainProc and PageProc record these in globals that the tests compare
// with expected lists. The fixture registers the templates and opens the dialog anew for each
// test, while MakePages adds the pages only where a test asks for them. The colour text tests at
// the end need no window and call the formatter and parser directly.
constexpr int kNumber = 102;
constexpr int kSwatch = 103;
constexpr int kTab = 330;
constexpr int kMainTemplate = 9110;
constexpr int kPageTemplateA = 9111;
constexpr int kPageTemplateB = 9112;
constexpr int kPageCheck = 120;   // a check box on each page
constexpr int kPageSwatch = 121;  // a swatch on page B

// The dialog procedures are plain functions without access to the fixture, so what they see goes
// into globals. These outlive a test, which is why SetUp resets them.
std::vector<std::pair<int, int>> g_commands;  // id, notification, of the main dialog
// Its kind matters as much as its value: a pick comes back in the kind that the passed colour
// already has.
ColorValue g_colour;                          // what the main dialog stores
int g_picks = 0;
// Each entry starts with the page's number, 1 or 2, so one list shows both which page was called
// and in what order.
struct PageLog {
    std::vector<std::string> events;
} g_pages;

// Logs every command before acting on it, so the log also holds notifications that lead to no
// pick. Tab notifications must be passed on to HandlePageNotify, or choosing another tab would
// leave the old page showing.
plat::INT_PTR MainProc(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                       plat::LPARAM lParam) {
    if (message == plat::WM_COMMAND) {
        g_commands.emplace_back(plat::LOWORD(wParam), plat::HIWORD(wParam));
        if (plat::LOWORD(wParam) == kSwatch) {
            // The copy carries the wanted kind into the call and is stored only when the result is
            // not 0, so a cancelled chooser leaves both g_colour and g_picks as they were.
            ColorValue picked = g_colour;
            if (PickSwatchColor(nullptr, dialog, wParam, lParam, 0, &picked, 0, kSwatchChooser) !=
                0) {
                g_colour = picked;
                ++g_picks;
            }
        }
        return plat::TRUE;
    }
    if (message == plat::WM_NOTIFY)
        return HandlePageNotify(dialog, lParam) ? plat::TRUE : plat::FALSE;
    return message == plat::WM_INITDIALOG ? plat::TRUE : plat::FALSE;
}

// Serves both pages. Only page B has a swatch, so the presence of that control tells which page is
// being called; this already works in WM_INITDIALOG because a dialog's controls exist by then.
plat::INT_PTR PageProc(plat::HWND page, plat::UINT message, plat::WPARAM wParam,
                       plat::LPARAM lParam) {
    char name[8];
    std::snprintf(name, sizeof name, "%d", plat::GetDlgItem(page, kPageSwatch) != nullptr ? 2 : 1);
    switch (message) {
        case plat::WM_INITDIALOG:
            // The page receives its owner in lParam, and PageOwnerDialog has to give the same
            // window even this early, while CreateDialogPages is still running.
            g_pages.events.push_back(
                std::string(name) + " init owner=" +
                (reinterpret_cast<plat::HWND>(lParam) == PageOwnerDialog(page) ? "ok" : "wrong"));
            if (plat::GetDlgItem(page, kPageSwatch) != nullptr) {
                const ColorValue grey = MakeGrayColor(128);
                InitColorSwatch(nullptr, page, kPageSwatch, &grey, 1, 1);
            }
            return plat::TRUE;
        case kPageUpdateMessage:
            g_pages.events.push_back(std::string(name) + " update");
            return plat::TRUE;
        case plat::WM_COMMAND:
            if (plat::LOWORD(wParam) == plat::IDOK)
                g_pages.events.push_back(std::string(name) + " ok");
            if (plat::LOWORD(wParam) == kPageSwatch) {
                // Starting from an HSL colour asks for the choice in that kind, although the
                // swatch itself was set up with a grey one. The log then shows the kind that came
                // back.
                ColorValue picked = MakeHslColor(0, 0, 0);
                if (PickSwatchColor(nullptr, page, wParam, lParam, 0, &picked, 0, kSwatchChooser) !=
                    0) {
                    g_pages.events.push_back(std::string(name) + " colour kind " +
                                             std::to_string(picked.kind));
                }
            }
            return plat::TRUE;
        default:
            return plat::FALSE;
    }
}

// The number of items is given separately in SetUp (4 here, 1 and 2 for the pages) and has to
// change together with these arrays. The default OK button is what Enter would press if the number
// field did not take the key.
const plat::DialogItemTemplate kMainItems[] = {
    {kNumberFieldClass, kNumber, "", 0, 0, 40, 12, plat::WS_TABSTOP},
    {"BUTTON", kSwatch, "", 50, 0, 20, 12, plat::BS_PUSHBUTTON | plat::WS_TABSTOP},
    {plat::WC_TABCONTROL, kTab, "", 0, 20, 160, 80, plat::WS_TABSTOP},
    {"BUTTON", plat::IDOK, "OK", 0, 104, 40, 14, plat::BS_DEFPUSHBUTTON | plat::WS_TABSTOP},
};
// Both pages use kPageCheck for their check box, so a click by id has two candidates and must go
// to the page that is shown.
const plat::DialogItemTemplate kPageItemsA[] = {
    {"BUTTON", kPageCheck, "First", 4, 4, 60, 10, plat::BS_AUTOCHECKBOX | plat::WS_TABSTOP},
};
const plat::DialogItemTemplate kPageItemsB[] = {
    {"BUTTON", kPageCheck, "Second", 4, 4, 60, 10, plat::BS_AUTOCHECKBOX | plat::WS_TABSTOP},
    {"BUTTON", kPageSwatch, "", 70, 4, 20, 12, plat::BS_PUSHBUTTON | plat::WS_TABSTOP},
};

// Owns the templates and the dialog handle. Registration is given the addresses of the template
// members, so TearDown has to unregister them while the fixture still exists.
class EntryControls : public UiLayerTest {
  protected:
    void SetUp() override {
        UiLayerTest::SetUp();
        g_commands.clear();
        g_pages.events.clear();
        g_colour = MakeBgrColor(10, 20, 30);
        g_picks = 0;
        main_ = plat::DialogTemplate{
            kMainTemplate, "Entry", 0, 0, 170, 122, plat::WS_POPUP | plat::WS_CAPTION,
            kMainItems,    4};
        pageA_ =
            plat::DialogTemplate{kPageTemplateA, "", 0, 0, 150, 50, plat::WS_CHILD, kPageItemsA, 1};
        pageB_ =
            plat::DialogTemplate{kPageTemplateB, "", 0, 0, 150, 50, plat::WS_CHILD, kPageItemsB, 2};
        plat::RegisterDialogTemplate(&main_);
        plat::RegisterDialogTemplate(&pageA_);
        plat::RegisterDialogTemplate(&pageB_);
        dialog_ = plat::CreateDialogParam(LibraryModule(), kMainTemplate, nullptr, &MainProc, 0);
        ASSERT_NE(dialog_, nullptr);
        plat::ShowWindow(dialog_, plat::SW_SHOW);
    }
    // Runs after tests that made no pages or have already destroyed them, so DestroyDialogPages
    // must accept a dialog that has none.
    void TearDown() override {
        DestroyDialogPages(dialog_);
        plat::UnregisterDialogTemplate(kMainTemplate);
        plat::UnregisterDialogTemplate(kPageTemplateA);
        plat::UnregisterDialogTemplate(kPageTemplateB);
        UiLayerTest::TearDown();
    }
    // The array order gives the tab indexes: 0 is Alpha, 1 is Beta. Returns false when the pages
    // could not be made, so callers should assert on it before using them.
    bool MakePages() {
        PageDesc pages[2] = {{kPageTemplateA, &PageProc, 0, "Alpha"},
                             {kPageTemplateB, &PageProc, 0, "Beta"}};
        if (CreateDialogPages(dialog_, pages, 2, 0, LibraryModule()) == 0) return false;
        // TCM_SETCURSEL changes the tab without sending a selection notification, so MainProc
        // hears nothing and the page has to be shown by an explicit call.
        plat::SendDlgItemMessage(dialog_, kTab, plat::TCM_SETCURSEL, 0, 0);
        ShowSelectedPage(dialog_);
        return true;
    }
    // Gives an empty string for a control without text and cuts longer text to 63 characters,
    // since the buffer also holds the terminating zero.
    std::string Text(plat::HWND window, int id) {
        char text[64] = {};
        plat::GetDlgItemText(window, id, text, sizeof text);
        return text;
    }
    plat::DialogTemplate main_, pageA_, pageB_;
    plat::HWND dialog_ = nullptr;
};

TEST_F(EntryControls, NumberFieldShowsItsValueAsTextAndTakesTyping) {
    InitNumberField(dialog_, kNumber, 16, 0, 0, 0, 0);
    // Sets the range 0 to 255 and the value 12 in one call. The clamped results further down rest
    // on this range.
    SetNumberFieldRange(dialog_, kNumber, 0, 255, 12, 0, 16, 0, 0, 1.0, 16);
    EXPECT_EQ(Text(dialog_, kNumber), "12");
    SetNumberFieldValue(dialog_, kNumber, 300, 16);  // clamped, shown, no notification
    EXPECT_EQ(Text(dialog_, kNumber), "255");
    EXPECT_TRUE(g_commands.empty());
    EXPECT_NE(plat::DescribeDialog(dialog_).find("102 TesseraNumber \"255\""), std::string::npos);

    // Typing is shown but taken only on Enter; a second field taking the focus takes it too.
    plat::DriverApply(plat::EventFocus(kNumber), dialog_);
    // The typed text replaces the old one: without the x it reads 47. Had it been added to 255 it
    // would read 25547 and be clamped back to 255.
    plat::DriverApply(plat::EventType("4x7"), dialog_);  // the letter is not taken
    // Still the old value, because typing alone changes only the text.
    EXPECT_DOUBLE_EQ(GetNumberFieldValue(dialog_, kNumber, 16), 255.0);
    plat::DriverApply(plat::EventKey("enter"), dialog_);
    EXPECT_DOUBLE_EQ(GetNumberFieldValue(dialog_, kNumber, 16), 47.0);
    EXPECT_EQ(Text(dialog_, kNumber), "47");
    ASSERT_EQ(g_commands.size(), 1u);  // Enter went to the field, not to OK
    EXPECT_EQ(g_commands[0], std::make_pair(kNumber, kNumberFieldChanged));

    plat::DriverApply(plat::EventType("999"), dialog_);
    plat::DriverApply(plat::EventFocus(kSwatch), dialog_);  // leaving the field takes the text
    // 999 is clamped to the upper limit. The value was 47 before, so 255 proves that losing the
    // focus took the text.
    EXPECT_DOUBLE_EQ(GetNumberFieldValue(dialog_, kNumber, 16), 255.0);
    plat::DriverApply(plat::EventFocus(kNumber), dialog_);
    plat::DriverApply(plat::EventType("-"), dialog_);  // no number: the value stays
    plat::DriverApply(plat::EventKey("enter"), dialog_);
    EXPECT_EQ(Text(dialog_, kNumber), "255");
    // One notification came from Enter with 47 and one from leaving the field with 999. The lone
    // minus sign adds none, since the value did not change.
    EXPECT_EQ(g_commands.size(), 2u);
}

TEST_F(EntryControls, SwatchOpensTheChooserAndGivesTheChoiceInTheCallersKind) {
    ASSERT_EQ(InitColorSwatch(nullptr, dialog_, kSwatch, &g_colour, 1, 1), 1);
    // The components are stored blue first, but the text gives red first, so 10, 20, 30 reads as
    // 30 20 10.
    EXPECT_EQ(Text(dialog_, kSwatch), "30 20 10");
    // Cancelled chooser: nothing changes.
    plat::DriverAddEvent(plat::EventColourCancel());
    plat::DriverApply(plat::EventClick(kSwatch), dialog_);
    EXPECT_EQ(g_picks, 0);
    // A choice: the chooser started at the current colour and the swatch shows the choice.
    plat::DriverAddEvent(plat::EventColour(plat::RGB(200, 100, 50)));
    plat::DriverApply(plat::EventClick(kSwatch), dialog_);
    ASSERT_EQ(g_picks, 1);
    EXPECT_EQ(g_colour.kind, kColorKindBgr);
    // Component 0 is blue and component 2 is red, so RGB(200, 100, 50) arrives as 50 and 200.
    EXPECT_EQ(g_colour.components[0], 50);
    EXPECT_EQ(g_colour.components[2], 200);
    EXPECT_EQ(Text(dialog_, kSwatch), "200 100 50");
    const auto asked = plat::DriverRecordsOf(plat::RecordKind::Colour);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].value, static_cast<int64_t>(plat::RGB(30, 20, 10)));  // where it started
    // A script sets the colour without the chooser, in both forms; bad text is refused.
    plat::DriverApply(plat::EventSet(kSwatch, "#0A0B0C"), dialog_);
    EXPECT_EQ(g_picks, 2);
    EXPECT_EQ(g_colour.components[2], 10);
    EXPECT_EQ(g_colour.components[0], 12);
    plat::DriverApply(plat::EventSet(kSwatch, "1 2 3"), dialog_);
    EXPECT_EQ(g_colour.components[2], 1);
    // Too few numbers, a number above 255, five and seven hex digits, and a name. Each leaves one
    // error record and no pick, so the count stays at 3: one choice in the chooser and two colours
    // set by script.
    for (const char* bad : {"1 2", "1 2 300", "#12345", "#1234567", "red"}) {
        plat::DriverApply(plat::EventSet(kSwatch, bad), dialog_);
    }
    EXPECT_EQ(g_picks, 3);
    EXPECT_EQ(plat::DriverRecordsOf(plat::RecordKind::Error).size(), 5u);
    // Other notifications of the id, a disabled swatch and a released one give nothing.
    ColorValue c = g_colour;
    EXPECT_EQ(PickSwatchColor(nullptr, dialog_, plat::MAKEWPARAM(kSwatch, plat::BN_SETFOCUS), 0, 0,
                              &c, 0, 1),
              0);
    // Notification 0 is a click, which would normally open the chooser; here the missing colour
    // pointer is what makes the call return 0.
    EXPECT_EQ(PickSwatchColor(nullptr, dialog_, plat::MAKEWPARAM(kSwatch, 0), 0, 0, nullptr, 0, 1),
              0);
    plat::EnableWindow(plat::GetDlgItem(dialog_, kSwatch), plat::FALSE);
    EXPECT_EQ(PickSwatchColor(nullptr, dialog_, plat::MAKEWPARAM(kSwatch, 0), 0, 0, &c, 0, 1), 0);
    // Enabled again before the release, so that the next zeros come from the released swatch and
    // not from the disabled button.
    plat::EnableWindow(plat::GetDlgItem(dialog_, kSwatch), plat::TRUE);
    ReleaseColorSwatch(dialog_, kSwatch);
    EXPECT_EQ(SetSwatchColor(dialog_, kSwatch, &c), 0);
    EXPECT_EQ(PickSwatchColor(nullptr, dialog_, plat::MAKEWPARAM(kSwatch, 0), 0, 0, &c, 0, 1), 0);
    // The chooser opened only for the cancelled and the accepted click. Script colours and the
    // refused calls never reached it.
    EXPECT_EQ(plat::DriverRecordsOf(plat::RecordKind::Colour).size(), 2u);
}

TEST_F(EntryControls, SwatchPaintsItsColour) {
    const ColorValue red = MakeBgrColor(0, 0, 255);
    InitColorSwatch(nullptr, dialog_, kSwatch, &red, 1, 1);
    // Hue 120 is green, so after conversion green must be high and red close to zero. The bounds
    // leave room for rounding.
    const ColorValue hsl = MakeHslColor(120, 128, 255);  // any kind is shown
    EXPECT_EQ(SetSwatchColor(dialog_, kSwatch, &hsl), 1);
    ColorValue shown{};
    ASSERT_TRUE(GetSwatchColor(dialog_, kSwatch, &shown));
    EXPECT_EQ(shown.kind, kColorKindBgr);
    EXPECT_GT(shown.components[1], 200);
    EXPECT_LT(shown.components[2], 10);
    plat::HWND swatch = plat::GetDlgItem(dialog_, kSwatch);
    // Forces the pending paint now; otherwise the pixel could be read before the swatch has drawn
    // its new colour.
    plat::UpdateWindow(dialog_);
    plat::RECT r;
    plat::GetClientRect(swatch, &r);
    plat::HDC dc = plat::GetDC(swatch);
    const plat::COLORREF middle = plat::GetPixel(dc, r.right / 2, r.bottom / 2);
    plat::ReleaseDC(swatch, dc);
    EXPECT_EQ(plat::GetRValue(middle), shown.components[2]);
    EXPECT_EQ(plat::GetGValue(middle), shown.components[1]);
}

TEST_F(EntryControls, PagesSitOnTheTabControlAndShowTheSelectedOne) {
    ASSERT_TRUE(MakePages());
    // A refused second call must not disturb the pages already there, which the following lines go
    // on to use.
    EXPECT_EQ(CreateDialogPages(dialog_, nullptr, 2, 0, LibraryModule()), 0);
    DialogPageState* pages = GetDialogPages(dialog_);
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->pageCount, 2);
    EXPECT_EQ(pages->tabControl, plat::GetDlgItem(dialog_, kTab));
    // Both pages are created at once and in order, not when their tab is first chosen.
    EXPECT_EQ(g_pages.events, (std::vector<std::string>{"1 init owner=ok", "2 init owner=ok"}));
    EXPECT_EQ(CurrentDialogPage(dialog_), pages->pages[0]);
    EXPECT_TRUE(plat::IsWindowVisible(pages->pages[0]));
    EXPECT_FALSE(plat::IsWindowVisible(pages->pages[1]));
    EXPECT_EQ(PageOwnerDialog(pages->pages[1]), dialog_);

    // The script picks a tab by its title or its index.
    plat::DriverApply(plat::EventSet(kTab, "Beta"), dialog_);
    EXPECT_EQ(CurrentDialogPage(dialog_), pages->pages[1]);
    EXPECT_FALSE(plat::IsWindowVisible(pages->pages[0]));
    plat::DriverApply(plat::EventSelect(kTab, 0), dialog_);
    EXPECT_EQ(CurrentDialogPage(dialog_), pages->pages[0]);
    // Controls with one id on two pages: the shown one is the script's.
    plat::DriverApply(plat::EventClick(kPageCheck), dialog_);
    EXPECT_EQ(plat::IsDlgButtonChecked(pages->pages[0], kPageCheck), plat::BST_CHECKED);
    EXPECT_EQ(plat::IsDlgButtonChecked(pages->pages[1], kPageCheck), plat::BST_UNCHECKED);

    g_pages.events.clear();
    // Hidden pages receive the message too, and each message reaches both pages before the next
    // one is sent.
    SendToPages(dialog_, kPageUpdateMessage, 0, 0);
    SendToPages(dialog_, plat::WM_COMMAND, plat::IDOK, 0);
    EXPECT_EQ(g_pages.events, (std::vector<std::string>{"1 update", "2 update", "1 ok", "2 ok"}));

    // A swatch on a page answers to the page; the choice comes in the page's kind.
    g_pages.events.clear();
    plat::DriverApply(plat::EventSelect(kTab, 1), dialog_);
    plat::DriverApply(plat::EventSet(kPageSwatch, "255 0 0"), dialog_);
    EXPECT_EQ(g_pages.events, (std::vector<std::string>{"2 colour kind 7"}));
    const std::string shown = plat::DescribeDialog(dialog_);
    EXPECT_NE(shown.find("121 BUTTON \"255 0 0\""), std::string::npos) << shown;

    const int before = plat::LiveWindowCount();
    DestroyDialogPages(dialog_);
    EXPECT_EQ(GetDialogPages(dialog_), nullptr);
    EXPECT_EQ(plat::LiveWindowCount(), before - 5);  // two pages and their three controls
    // Destroying the pages removes their windows but leaves the two tabs on the control.
    EXPECT_EQ(plat::SendDlgItemMessage(dialog_, kTab, plat::TCM_GETITEMCOUNT, 0, 0), 2);
}

TEST_F(EntryControls, PagesThatCannotBeMadeLeaveNothing) {
    const int before = plat::LiveWindowCount();
    // Template 4242 is not registered. The first page alone could be made, so the failure of the
    // second must also undo whatever was done for the first, its tab included.
    PageDesc pages[2] = {{kPageTemplateA, &PageProc, 0, "Alpha"}, {4242, &PageProc, 0, "Missing"}};
    EXPECT_EQ(CreateDialogPages(dialog_, pages, 2, 0, LibraryModule()), 0);
    EXPECT_EQ(GetDialogPages(dialog_), nullptr);
    EXPECT_EQ(plat::LiveWindowCount(), before);
    EXPECT_EQ(plat::SendDlgItemMessage(dialog_, kTab, plat::TCM_GETITEMCOUNT, 0, 0), 0);
    // No room for the record.
    memtest::FailAllocationAfter(1);
    // A count of 1 leaves out the entry with the unknown template, so only the failed allocation
    // can make this call return 0.
    EXPECT_EQ(CreateDialogPages(dialog_, pages, 1, 0, LibraryModule()), 0);
    memtest::FailAllocationAfter(0);
    EXPECT_EQ(plat::LiveWindowCount(), before);
    // A first index past the end, and a dialog without a tab control.
    EXPECT_EQ(CreateDialogPages(dialog_, pages, 1, 1, LibraryModule()), 0);
    // Page A holds just a check box and so serves as a dialog without a tab control. It was
    // created directly, not through CreateDialogPages, and has to be destroyed by hand.
    plat::HWND page =
        plat::CreateDialogParam(LibraryModule(), kPageTemplateA, dialog_, &PageProc, 0);
    EXPECT_EQ(CreateDialogPages(page, pages, 1, 0, LibraryModule()), 0);
    plat::DestroyWindow(page);
    // Calls on a dialog without pages do nothing.
    ShowSelectedPage(dialog_);
    SendToPages(dialog_, kPageUpdateMessage, 0, 0);
    EXPECT_EQ(CurrentDialogPage(dialog_), nullptr);
}

TEST(ColourText, EveryKindRoundTripsAndBadTextLeavesTheColour) {
    const ColorValue colours[] = {MakeBgrColor(1, 2, 3),
                                  MakeGrayColor(255),
                                  MakeHslColor(359, 10, 250),
                                  MakeBitColor(0xFFFFFFFFu),
                                  MakeIndexColor(235),
                                  MakeColorValue(kColorKindQuad, 0, 255, 7, 9),
                                  MakeColorValue(kColorKindHostQuad, 4, 3, 2, 1)};
    for (const ColorValue& c : colours) {
        char text[kColorTextMax + 1];
        FormatColorValue(&c, text);
        EXPECT_LE(std::strlen(text), static_cast<size_t>(kColorTextMax));
        // Starts as a colour that is not in the list, so a parser that reports success without
        // writing anything is caught by the comparison of the whole struct.
        ColorValue back = MakeBgrColor(9, 9, 9);
        ASSERT_EQ(ParseColorValue(&back, text), 1) << text;
        EXPECT_EQ(std::memcmp(&back, &c, sizeof c), 0) << text;
    }
    char text[kColorTextMax + 1];
    const ColorValue c = MakeBgrColor(1, 2, 3);
    FormatColorValue(&c, text);
    // The kind comes first and then always four numbers; the fourth, which this kind does not use,
    // is written as 0.
    EXPECT_STREQ(text, "5 1 2 3 0");
    // Each text breaks one rule: empty, kind alone, a number missing, one too many, a value above
    // 255, a kind that is not accepted, a negative kind or component, commas, a trailing letter,
    // and a kind too large for an integer. After each, both the kind and the value of the target
    // must be unchanged.
    for (const char* bad :
         {"", "5", "5 1 2 3", "5 1 2 3 0 6", "5 1 2 3 256", "4 1 2 3 0", "-5 1 2 3 0", "5 1 2 -3 0",
          "5,1,2,3,0", "5 1 2 3 0x", "99999999999999999999 1 2 3 0"}) {
        ColorValue kept = MakeGrayColor(77);
        EXPECT_EQ(ParseColorValue(&kept, bad), 0) << bad;
        EXPECT_EQ(kept.kind, kColorKindGray);
        EXPECT_EQ(kept.components[0], 77);
    }
    ColorValue kept = MakeGrayColor(1);
    EXPECT_EQ(ParseColorValue(&kept, " 9  200 0 0 0 "), 1);  // blanks around are fine
    EXPECT_EQ(ParseColorValue(nullptr, "5 1 2 3 0"), 0);
    EXPECT_EQ(ParseColorValue(&kept, nullptr), 0);
}

}  // namespace
}  // namespace tessera::testing
