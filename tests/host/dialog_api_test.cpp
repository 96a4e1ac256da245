// The library's dialog calls for hosts: the script of user events, the picture of a dialog
// saved as it ends, and the report of what the dialogs did.
#include "tessera/dialog_api.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host_runner.h"
#include "platform/ui/dialog.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"
#include "tests/host/linked_bitmaps.h"

namespace tessera::hosttest {
namespace {

namespace plat = tessera::plat;

constexpr int kTemplateId = 950;
// Each item gives class, id, text, position, size in dialog units and style. The scripts below
// address the edit field by its id 106, and OK is the default button, which decides how a dialog
// without a script ends.
const plat::DialogItemTemplate kItems[] = {
    {"STATIC", -1, "Amount", 7, 9, 40, 8, plat::SS_LEFT},
    {"EDIT", 106, "", 50, 7, 40, 12, plat::WS_TABSTOP},
    {"BUTTON", plat::IDOK, "OK", 100, 30, 45, 14, plat::BS_DEFPUSHBUTTON | plat::WS_TABSTOP},
    {"BUTTON", plat::IDCANCEL, "Cancel", 150, 30, 45, 14, plat::BS_PUSHBUTTON},
};
const plat::DialogTemplate kTemplate{kTemplateId,
                                     "Script",
                                     0,
                                     0,
                                     200,
                                     50,
                                     plat::WS_POPUP | plat::WS_CAPTION | plat::DS_MODALFRAME,
                                     kItems,
                                     static_cast<int>(std::size(kItems))};

// Carries the edit field's text out of the dialog procedure, because the controls can't be asked
// once the dialog has ended. SetUp clears it for each test.
std::string g_amountAtEnd;

// Ends with 1 for OK and 0 for Cancel, which are the values RunDialog returns and the report shows
// as lastEndCode. The text is read before EndDialog, while the dialog is still open.
plat::INT_PTR TestProc(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam, plat::LPARAM) {
    if (message == plat::WM_INITDIALOG) return plat::TRUE;
    if (message == plat::WM_COMMAND) {
        // The low word is the control's id. The notification code in the high word is ignored, so
        // any command from one of the two buttons ends the dialog.
        const int id = plat::LOWORD(wParam);
        if (id == plat::IDOK || id == plat::IDCANCEL) {
            char text[64] = {};
            plat::GetDlgItemText(dialog, 106, text, sizeof text);
            g_amountAtEnd = text;
            plat::EndDialog(dialog, id == plat::IDOK ? 1 : 0);
        }
        return plat::TRUE;
    }
    return plat::FALSE;
}

class DialogApi : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::ResetWindowSystem();
        // A null script is valid input: it returns 1 and leaves no events from an earlier test in
        // the queue.
        ASSERT_EQ(TesseraSetDialogScript(nullptr, nullptr, 0), 1);
        TesseraSetDialogScreenshot(nullptr);
        plat::RegisterDialogTemplate(&kTemplate);
        g_amountAtEnd.clear();
    }
    void TearDown() override {
        // Undoes what SetUp did, so that neither the template nor a script or picture path reaches
        // the next test.
        plat::UnregisterDialogTemplate(kTemplateId);
        TesseraSetDialogScript(nullptr, nullptr, 0);
        TesseraSetDialogScreenshot(nullptr);
        plat::ResetWindowSystem();
    }
    static plat::INT_PTR RunDialog() {
        // The call is modal and returns the code given to EndDialog, so the queued script has to
        // be set before it.
        return plat::DialogBoxParam(nullptr, kTemplateId, nullptr, TestProc, 0);
    }
    static TesseraDialogReport Report() {
        TesseraDialogReport report{};
        TesseraGetDialogReport(&report);
        return report;
    }
    static std::string Transcript() {
        // Asks for the length first. The count leaves out the terminating zero, hence the extra
        // byte in the buffer for the second call and the resize that drops it again.
        const int32_t n = TesseraDialogTranscript(nullptr, 0);
        std::string text(static_cast<size_t>(n) + 1, '\0');
        EXPECT_EQ(TesseraDialogTranscript(text.data(), n + 1), n);
        text.resize(static_cast<size_t>(n));
        return text;
    }
    TempFolder work;
};

bool IsReadableColourBitmap(const std::string& path, int32_t* width = nullptr) {
    host::HostImage image;
    if (!ReadBitmapForTest(path, &image)) return false;
    if (width != nullptr) *width = image.width;
    return image.channels == 3 && image.width > 0 && image.height > 0;
}

TEST_F(DialogApi, AScriptPlaysTheUserAndTheEndPictureIsSaved) {
    const std::string during = work / "during.bmp";
    const std::string atEnd = work / "end.bmp";
    // The comment and the blank line are no events, and the indented ok counts, so the script
    // holds three events: set, screenshot and ok.
    const std::string script =
        "# amount first\n\nset 106 \"12 px\"\nscreenshot " + during + "\n  ok\n";
    TesseraSetDialogScreenshot(atEnd.c_str());
    // Filled beforehand, so the check below fails unless success writes an empty message over it.
    char error[200] = "unchanged";
    ASSERT_EQ(TesseraSetDialogScript(script.c_str(), error, sizeof error), 1);
    EXPECT_STREQ(error, "");
    EXPECT_EQ(Report().eventsLeft, 3);

    EXPECT_EQ(RunDialog(), 1);
    EXPECT_EQ(g_amountAtEnd, "12 px");
    const TesseraDialogReport report = Report();
    EXPECT_EQ(report.dialogsOpened, 1);
    // One picture comes from the script's screenshot event and one from the path set for the end
    // of the dialog. Only the second sets endPictureSaved.
    EXPECT_EQ(report.screenshotsSaved, 2);
    EXPECT_EQ(report.endPictureSaved, 1);
    EXPECT_EQ(report.problems, 0);
    EXPECT_EQ(report.eventsLeft, 0);
    EXPECT_EQ(report.lastEndCode, 1);
    int32_t width = 0;
    EXPECT_TRUE(IsReadableColourBitmap(during, &width));
    EXPECT_GE(width, 200 * 6 / 4);  // the whole dialog, 200 dialog units wide and its frame
    EXPECT_TRUE(IsReadableColourBitmap(atEnd));
    const std::string transcript = Transcript();
    EXPECT_NE(transcript.find("dialog 950"), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("error: "), std::string::npos) << transcript;
}

TEST_F(DialogApi, WithoutEventsTheDialogEndsWithItsDefaultButton) {
    EXPECT_EQ(RunDialog(), 1);
    EXPECT_EQ(Report().lastEndCode, 1);
    EXPECT_EQ(Report().screenshotsSaved, 0);
    // Shows that the 1 above came from the default button: the same dialog ends with 0 when the
    // script cancels it.
    ASSERT_EQ(TesseraSetDialogScript("cancel\n", nullptr, 0), 1);
    EXPECT_EQ(RunDialog(), 0);
    EXPECT_EQ(Report().lastEndCode, 0);
}

TEST_F(DialogApi, MalformedScriptsQueueNothingAndSayWhichLinesAreWrong) {
    ASSERT_EQ(TesseraSetDialogScript("set 106 5\nok\n", nullptr, 0), 1);
    char error[300] = {};
    EXPECT_EQ(TesseraSetDialogScript("set 106 7\nfrobnicate 3\nclick\nok\n", error, sizeof error),
              0);
    const std::string text = error;
    EXPECT_EQ(text.rfind("line 2: ", 0), 0u) << text;
    EXPECT_NE(text.find("\nline 3: "), std::string::npos) << text;
    EXPECT_EQ(text.find("line 1"), std::string::npos) << text;
    // The earlier good script stays queued.
    EXPECT_EQ(Report().eventsLeft, 2);
    // A short buffer gets the start of the message, terminated.
    char tiny[8];
    EXPECT_EQ(TesseraSetDialogScript("bad\n", tiny, sizeof tiny), 0);
    EXPECT_EQ(std::string(tiny), "line 1:");
    EXPECT_EQ(TesseraSetDialogScript("bad\n", nullptr, 0), 0);
}

TEST_F(DialogApi, EventsThatCannotBeCarriedOutAreReportedAsProblems) {
    // The first ok ends the dialog, so the second finds nothing to act on. A leftover event like
    // this does not count as a failed script.
    ASSERT_EQ(TesseraSetDialogScript("set 106 4\nok\nok\n", nullptr, 0), 1);
    EXPECT_EQ(RunDialog(), 1);
    EXPECT_EQ(Report().scriptFailed, 0);
    // A control the dialog does not have: the rest of the script is dropped and the dialog
    // ends as cancelled.
    ASSERT_EQ(TesseraSetDialogScript("click 999\nok\nok\n", nullptr, 0), 1);
    EXPECT_NE(RunDialog(), 1);
    const TesseraDialogReport report = Report();
    EXPECT_EQ(report.problems, 1);
    EXPECT_EQ(report.scriptFailed, 1);
    EXPECT_EQ(report.eventsLeft, 0);
    const std::string transcript = Transcript();
    EXPECT_NE(transcript.find("error: line 1: there is no control 999"), std::string::npos)
        << transcript;
    char small[6] = "xxxxx";
    // The return value is the full length even when the buffer is too small, so a caller can tell
    // that the text was cut. Six bytes receive five characters and the zero.
    EXPECT_EQ(TesseraDialogTranscript(small, sizeof small),
              static_cast<int32_t>(transcript.size()));
    EXPECT_EQ(std::string(small), transcript.substr(0, 5));
}

TEST_F(DialogApi, ADescriptionIsOneEntryWithIndentedLines) {
    ASSERT_EQ(TesseraSetDialogScript("describe\nok\n", nullptr, 0), 1);
    EXPECT_EQ(RunDialog(), 1);
    const std::string transcript = Transcript();
    // The match includes the first line break and the two spaces after it, so it also checks the
    // indent. The searches for the controls start from here, which keeps earlier entries from
    // satisfying them.
    const size_t at = transcript.find("describe: line 1: dialog \"Script\" shows:\n  ");
    ASSERT_NE(at, std::string::npos) << transcript;
    EXPECT_NE(transcript.find("\n  106 EDIT", at), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("\n  1 BUTTON \"OK\"", at), std::string::npos) << transcript;
    // Every line is an entry of its own or the indented part of one.
    size_t start = 0;
    // Walks the transcript line by line. Each line, the last one included, must end in a line
    // break and hold at least one character.
    while (start < transcript.size()) {
        const size_t end = transcript.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        EXPECT_GT(end, start) << "an empty line at " << start;
        start = end + 1;
    }
}

TEST_F(DialogApi, AScreenshotThatCannotBeWrittenIsAProblem) {
    TesseraSetDialogScreenshot((work / "no/such/folder/shot.bmp").c_str());
    // The failed picture doesn't change how the dialog ends; it shows only in the report, as one
    // problem and no saved picture.
    EXPECT_EQ(RunDialog(), 1);
    EXPECT_EQ(Report().screenshotsSaved, 0);
    EXPECT_EQ(Report().endPictureSaved, 0);
    EXPECT_EQ(Report().problems, 1);
}

}  // namespace
}  // namespace tessera::hosttest
