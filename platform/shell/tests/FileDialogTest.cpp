// The layer's headers come first: GLib's TRUE and FALSE macros would spoil its constants.
#include "platform/shell/FileDialog.h"

#include "FakePortal.h"
#include "FakePrograms.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>

using testing_support::FakePortal;
using testing_support::FakePrograms;

namespace {

// Label and patterns form a pair, each ended by a null. The literal's own terminator adds the
// second null that ends the list, so none is written out.
constexpr wchar_t kProfileFilter[] = L"Profile (*.xml)\0*.xml\0";
// The tests pass these flags to open dialogs too; OFN_OVERWRITEPROMPT shows up only in the save
// dialog's arguments, as --confirm-overwrite.
constexpr DWORD kProgramFlags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

struct Outcome {
    INT_PTR result;
    std::wstring path;
    std::wstring title;
};

// Copies the name and title out of the dialog's buffers, since the dialog itself ends with this
// function.
Outcome RunDialog(bool open)
{
    WTL::CFileDialog dialog(open, L"xml", nullptr, kProgramFlags, kProfileFilter, nullptr);
    INT_PTR result = dialog.DoModal(nullptr);
    return { result, dialog.m_szFileName, dialog.m_szFileTitle };
}

// A fake chooser program that records its arguments one per line, then answers as told.
void AddChooser(FakePrograms& fakes, const std::string& name, const std::string& answer, int exitCode)
{
    // The .args file appears only once the script runs, so its absence proves that the chooser was
    // not asked. Each run overwrites it. The answer stands inside single quotes in the script and
    // so must not contain one.
    fakes.Add(name,
        "for argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > \"" + fakes.PathOf(name + ".args")
            + "\"\nprintf '%s\\n' '" + answer + "'\nexit " + std::to_string(exitCode));
}

TEST(FileDialogTest, ThePortalChoosesWithTheProgramsFilterAndSavedNamesGetTheDefaultExtension)
{
    // The dot in the folder v1.2 must not pass for an extension of Game, which still becomes
    // Game.xml. %C3%A9 is two UTF-8 bytes that become the one character U+00E9. README keeps its
    // bare name because only saved names are completed.
    const struct {
        bool open;
        const char* uri;
        const wchar_t* path;
        const wchar_t* title;
        const char* method;
        const char* dialogTitle;
    } cases[] = {
        { false, "file:///tmp/profiles/Office", L"/tmp/profiles/Office.xml", L"Office.xml", "SaveFile", "Save As" },
        { false, "file:///tmp/profiles/Office.xml", L"/tmp/profiles/Office.xml", L"Office.xml", "SaveFile", "Save As" },
        { false, "file:///tmp/v1.2/Game", L"/tmp/v1.2/Game.xml", L"Game.xml", "SaveFile", "Save As" },
        { true, "file:///tmp/a%20b/caf%C3%A9.xml", L"/tmp/a b/caf\u00e9.xml", L"caf\u00e9.xml", "OpenFile", "Open" },
        { true, "file:///tmp/profiles/README", L"/tmp/profiles/README", L"README", "OpenFile", "Open" },
    };
    FakePrograms fakes;
    // This zenity would answer successfully, so a dialog that passed over the portal would return
    // the wrong path and leave zenity.args behind.
    AddChooser(fakes, "zenity", "/tmp/not-asked.xml", 0);
    for (const auto& item : cases) {
        // A new portal for each case starts with an empty list of calls, which is why exactly one
        // call is expected below.
        FakePortal portal;
        ASSERT_TRUE(portal.Exported());
        portal.Answer(0, item.uri);
        Outcome outcome = RunDialog(item.open);
        EXPECT_EQ(outcome.result, IDOK) << item.uri;
        EXPECT_EQ(outcome.path, item.path);
        EXPECT_EQ(outcome.title, item.title);
        auto calls = portal.Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, item.method);
        EXPECT_EQ(calls[0].title, item.dialogTitle);
        EXPECT_NE(calls[0].options.find("'filters': <[('Profile (*.xml)', [(uint32 0, '*.xml')])]>"), std::string::npos)
            << calls[0].options;
        EXPECT_NE(calls[0].options.find("'modal': <true>"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(fakes.PathOf("zenity.args"))) << "the portal answered";
}

TEST(FileDialogTest, FilterListsBecomeTheChoosersFilters)
{
    // Patterns separated by semicolons end up separated by spaces in one argument, and each
    // further pair adds an argument. A label without patterns, a pattern list holding only a
    // separator and a null filter add none, and the dialog still opens.
    const struct {
        const wchar_t* filter;
        const char* arguments;
    } cases[] = {
        { L"Macro (*.xml)\0*.xml;*.XML\0", "--file-filter=Macro (*.xml) | *.xml *.XML\n" },
        { L"Profile (*.xml)\0*.xml\0All\0*\0", "--file-filter=Profile (*.xml) | *.xml\n--file-filter=All | *\n" },
        { L"Broken (*.xml)\0", "" },
        { L"Empty\0;\0", "" },
        { nullptr, "" },
    };
    for (const auto& item : cases) {
        FakePrograms fakes;
        AddChooser(fakes, "zenity", "/tmp/m.xml", 0);
        WTL::CFileDialog dialog(TRUE, L"xml", nullptr, kProgramFlags, item.filter, nullptr);
        EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
        // The whole file is compared, so any extra argument fails the test, for instance --save on
        // an open dialog.
        EXPECT_EQ(FakePrograms::ReadFile(fakes.PathOf("zenity.args")),
            std::string("--file-selection\n--title=Open\n") + item.arguments);
    }
}

TEST(FileDialogTest, CancellingThePortalCancelsWithoutAskingAnyoneElse)
{
    FakePrograms fakes;
    AddChooser(fakes, "zenity", "/tmp/not-asked.xml", 0);
    FakePortal portal;
    ASSERT_TRUE(portal.Exported());
    // Response 1 is the user's cancel and 2 any other end of the request; both must give IDCANCEL
    // and an empty path.
    for (unsigned response : { 1u, 2u }) {
        portal.Answer(response, "");
        Outcome outcome = RunDialog(false);
        EXPECT_EQ(outcome.result, IDCANCEL);
        EXPECT_EQ(outcome.path, L"");
    }
    EXPECT_FALSE(std::filesystem::exists(fakes.PathOf("zenity.args")));
}

TEST(FileDialogTest, APortalThatGoesAwayWhileTheDialogIsUpCancelsIt)
{
    FakePrograms fakes;
    AddChooser(fakes, "zenity", "/tmp/not-asked.xml", 0);
    // Static because a window procedure is a plain function pointer: the lambda below cannot
    // capture, so it reaches the portal this way.
    static std::unique_ptr<FakePortal> portal;
    portal = std::make_unique<FakePortal>();
    ASSERT_TRUE(portal->Exported());
    portal->NeverAnswer();
    // The owner's message, served while the dialog waits, ends the portal once it has the request.
    WNDCLASSW windowClass {};
    windowClass.lpszClassName = L"PortalGoesAway";
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message != WM_USER + 8)
            return DefWindowProcW(window, message, wParam, lParam);
        // Until the request has reached the portal, the message posts itself again and so polls
        // from within the dialog's wait. Ending the portal earlier would test a missing portal
        // instead of one that vanishes with a request open.
        if (portal->Calls().empty())
            PostMessageW(window, WM_USER + 8, 0, 0);
        else
            portal.reset();
        return 0;
    };
    RegisterClassW(&windowClass);
    HWND owner = CreateWindowExW(0, L"PortalGoesAway", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Posted before DoModal, so that it already lies in the queue when the dialog starts to serve
    // messages.
    PostMessageW(owner, WM_USER + 8, 0, 0);
    WTL::CFileDialog dialog(FALSE, L"xml", nullptr, kProgramFlags, kProfileFilter, owner);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // A null pointer proves that the window procedure saw the request and ended the portal while
    // the dialog was up.
    EXPECT_EQ(portal, nullptr);
    EXPECT_FALSE(std::filesystem::exists(fakes.PathOf("zenity.args"))) << "the portal had taken the request";
    DestroyWindow(owner);
    UnregisterClassW(L"PortalGoesAway", nullptr);
}

// Each block has its own FakePrograms, whose PATH holds nothing but its scripts, so an installed
// zenity or kdialog cannot step in. The first block has both choosers, the second only kdialog,
// and the third a zenity that cancels.
TEST(FileDialogTest, WithoutAPortalZenityThenKdialogAreAsked)
{
    {
        FakePrograms fakes;
        AddChooser(fakes, "zenity", "/tmp/profiles/Office", 0);
        AddChooser(fakes, "kdialog", "/tmp/not-asked.xml", 0);
        Outcome outcome = RunDialog(false);
        EXPECT_EQ(outcome.result, IDOK);
        EXPECT_EQ(outcome.path, L"/tmp/profiles/Office.xml");
        EXPECT_EQ(FakePrograms::ReadFile(fakes.PathOf("zenity.args")),
            "--file-selection\n--title=Save As\n--save\n--confirm-overwrite\n--file-filter=Profile (*.xml) | *.xml\n");
        EXPECT_FALSE(std::filesystem::exists(fakes.PathOf("kdialog.args")));
    }
    {
        FakePrograms fakes;
        AddChooser(fakes, "kdialog", "/tmp/macros/m.xml", 0);
        Outcome outcome = RunDialog(true);
        EXPECT_EQ(outcome.result, IDOK);
        EXPECT_EQ(outcome.path, L"/tmp/macros/m.xml");
        // kdialog takes the patterns before the label, the reverse of zenity's order, and a start
        // folder, here the current one.
        EXPECT_EQ(FakePrograms::ReadFile(fakes.PathOf("kdialog.args")),
            "--title\nOpen\n--getopenfilename\n.\n*.xml|Profile (*.xml)\n");
    }
    {
        FakePrograms fakes;
        // Exit code 1 from a zenity that did run counts as a cancel; only a zenity that is not
        // there passes the question on to kdialog.
        AddChooser(fakes, "zenity", "", 1);
        AddChooser(fakes, "kdialog", "/tmp/not-asked.xml", 0);
        EXPECT_EQ(RunDialog(false).result, IDCANCEL) << "zenity's cancel is the user's answer";
        EXPECT_FALSE(std::filesystem::exists(fakes.PathOf("kdialog.args")));
    }
}

TEST(FileDialogTest, ANameCompletedToAnExistingFileIsAskedAboutAgain)
{
    FakePrograms fakes;
    std::string typed = fakes.PathOf("Office");
    std::string completed = typed + ".xml";
    // The completed name must exist before the dialog runs, as that is what makes it ask a second
    // time.
    FakePrograms::Touch(completed);
    // The first answer is the name as typed; the second, asked with the completed name, confirms it.
    fakes.Add("zenity",
        "calls=\"" + fakes.PathOf("calls")
            + "\"\nprintf 'x' >> \"$calls\"\nfor argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > \""
            + fakes.PathOf("last.args") + "\"\nif [ \"$(/bin/cat \"$calls\")\" = x ]; then printf '%s\\n' '" + typed
            + "'; else printf '%s\\n' '" + completed + "'; fi");
    Outcome outcome = RunDialog(false);
    EXPECT_EQ(outcome.result, IDOK);
    // Every run of the script appends one x. With "x" in the file it answers Office, with "xx"
    // Office.xml, so "xx" at the end means that it was asked exactly twice.
    EXPECT_EQ(FakePrograms::ReadFile(fakes.PathOf("calls")), "xx");
    EXPECT_NE(
        FakePrograms::ReadFile(fakes.PathOf("last.args")).find("--filename=" + completed + "\n"), std::string::npos);
    EXPECT_EQ(outcome.title, L"Office.xml");
}

TEST(FileDialogTest, WithNoChooserAtAllTheDialogFailsCleanlyWithAMessage)
{
    // No script is added, so PATH leads to an empty folder, and no portal is on the bus either.
    FakePrograms fakes;
    testing::internal::CaptureStderr();
    Outcome outcome = RunDialog(false);
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(outcome.result, IDCANCEL);
    EXPECT_EQ(outcome.path, L"");
    EXPECT_NE(message.find("No file chooser is available"), std::string::npos);
    EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION) << "the caller can tell it apart from a cancel";

    // The folder is already on PATH, so the new script is found at once. The second run must also
    // clear the error that the first one left.
    AddChooser(fakes, "zenity", "", 1);
    EXPECT_EQ(RunDialog(false).result, IDCANCEL);
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "the user's cancel";
}

// A path as long as the system takes comes back whole; one beyond the caller's buffers is refused with its own
// error, which the caller can tell apart from the user's cancel.
TEST(FileDialogTest, LongPathsComeBackWholeAndPathsBeyondTheBuffersAreRefusedAsTooSmall)
{
    // A name of 250 bytes in a folder: 269 characters in all.
    const std::string longExport = "/tmp/walk1/exports/" + std::string(246, 'L') + ".xml";
    // The slash, length - 7 letters and the six characters of "/f.xml" add up to length: 4095
    // takes 4088 letters. The short file name keeps the title's buffer from being the limit.
    const auto ofLength = [](std::size_t length) {
        const std::string file = "/f.xml";
        return "/" + std::string(length - 1 - file.size(), 'd') + file;
    };
    // PATH_MAX counts the terminating null, so PATH_MAX - 1 characters is the longest path that
    // fits. The fourth answer has 269 characters in all, like the first, but its name alone has
    // 264, more than MAX_PATH (260), so only the name can be what is refused.
    const struct {
        const char* what;
        bool open;
        std::string answer;
        DWORD maxFile; // the caller's buffer in characters, 0 for the dialog's own
        INT_PTR result;
        DWORD error;
    } cases[] = {
        { "a 269-character export", false, longExport, 0, IDOK, 0 },
        { "a path of PATH_MAX - 1 characters", true, ofLength(PATH_MAX - 1), 0, IDOK, 0 },
        { "a path of PATH_MAX characters", true, ofLength(PATH_MAX), 0, IDCANCEL, FNERR_BUFFERTOOSMALL },
        { "a name longer than the title's buffer", false, "/tmp/" + std::string(MAX_PATH, 'n') + ".xml", 0, IDCANCEL,
            FNERR_BUFFERTOOSMALL },
        { "a caller's buffer of MAX_PATH", true, longExport, MAX_PATH, IDCANCEL, FNERR_BUFFERTOOSMALL },
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        FakePrograms fakes;
        AddChooser(fakes, "zenity", item.answer, 0);
        WTL::CFileDialog dialog(item.open, L"xml", nullptr, kProgramFlags, kProfileFilter, nullptr);
        if (item.maxFile)
            dialog.m_ofn.nMaxFile = item.maxFile;
        EXPECT_EQ(dialog.DoModal(nullptr), item.result);
        EXPECT_EQ(CommDlgExtendedError(), item.error);
        const std::wstring path = dialog.m_szFileName;
        if (item.result != IDOK) {
            // A refused path leaves the buffer empty, not cut short, so a caller cannot take a
            // truncated name for a real one.
            EXPECT_EQ(path, L"");
            continue;
        }
        EXPECT_EQ(path.size(), item.answer.size());
        // The answers are plain ASCII, so widening them byte by byte gives the expected path.
        EXPECT_TRUE(path == std::wstring(item.answer.begin(), item.answer.end()));
        EXPECT_EQ(std::wstring(dialog.m_szFileTitle), path.substr(path.rfind(L'/') + 1));
    }
}

TEST(FileDialogTest, TheOwnerIsDisabledAndTheThreadsWindowsServedWhileTheDialogIsUp)
{
    FakePrograms fakes;
    std::string go = fakes.PathOf("go");
    // The script spins until the go file exists, and only the owner's window procedure creates
    // that file. If the dialog did not serve the thread's messages, the chooser would never
    // answer.
    fakes.Add("zenity", "while [ ! -e '" + go + "' ]; do :; done\nprintf '%s\\n' /tmp/x.xml");
    static std::string goFile;
    goFile = go;
    static bool ownerWasDisabled;
    ownerWasDisabled = false;
    WNDCLASSW windowClass {};
    windowClass.lpszClassName = L"FileDialogOwner";
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_USER + 7) {
            // Read before the go file is made, so the chooser is still running and the dialog
            // still up at this moment.
            ownerWasDisabled = !IsWindowEnabled(window);
            FakePrograms::Touch(goFile);
        }
        return DefWindowProcW(window, message, wParam, lParam);
    };
    RegisterClassW(&windowClass);
    HWND owner
        = CreateWindowExW(0, L"FileDialogOwner", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    PostMessageW(owner, WM_USER + 7, 0, 0);
    WTL::CFileDialog dialog(TRUE, L"xml", nullptr, kProgramFlags, kProfileFilter, owner);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(ownerWasDisabled);
    // The owner must be usable again once DoModal has returned.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_STREQ(dialog.m_szFileName, L"/tmp/x.xml");
    // The window goes first, since a class cannot be unregistered while a window of it exists.
    DestroyWindow(owner);
    UnregisterClassW(L"FileDialogOwner", nullptr);
}

}
