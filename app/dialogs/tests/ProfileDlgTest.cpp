#include "app/dialogs/ProfileDlg.h"
#include "app/dialogs/tests/DialogTestSupport.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/database/tests/StoreReads.h"
#include "app/storage/profiles/ProfileNames.h"
#include "app/storage/settings/LanguageStrings.h"
#include "platform/base/tests/WaitDeadline.h"
#include "platform/text/CodePage.h"
#include "ui/controls/DListBox.h"
#include "ui/core/CEditWindow.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using dialogtest::DialogTest;
using dialogtest::StepWindow;

// Without a main window a new name is stored at once.
bool StoreAtOnce(const std::function<bool()>& store) { return store(); }

// The main window's side: the profile actions posted to it.
class ActionOwner : public coretest::TestDialog {
public:
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PROFILEACTION) {
            actions.emplace_back(wParam, lParam);
            listOpenMeanwhile = listOpenMeanwhile || FindWindowW(nullptr, ProfileDlg::kWindowName);
            return 0;
        }
        return TestDialog::OnWindowMessage(message, wParam, lParam);
    }
    std::vector<std::pair<WPARAM, LPARAM>> actions;
    bool listOpenMeanwhile = false;
};

// The profile button's screen rectangle; the list opens above it.
const CRect kButton(1230, 750, 1380, 776);
// Row i of the list (36 pixels a row from the top of the list at 10).
CPoint Row(int index) { return CPoint(75, 10 + 36 * index + 18); }
const CPoint kImport(36, 184);
const CPoint kExport(114, 184);

class ProfileDlgTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        char pattern[] = "/tmp/vextor-profile-dialog-XXXXXX";
        folder = mkdtemp(pattern);
        std::filesystem::create_directory(folder + "/db");
        ASSERT_TRUE(database.Open(CString(platform::FromUtf8(folder + "/").c_str()), L"v1"));
        for (const wchar_t* name : { L"Profile 1", L"Profile 2", L"配置 3", L"Gaming" }) {
            ProfileRow row;
            row.name = name;
            ids.push_back(database.AddProfile(row));
        }
        owner = ownerWindow.Open(CRect(0, 0, 1400, 788));
        step = std::make_unique<StepWindow>();
        Pump(&ownerWindow);
    }
    void TearDown() override
    {
        step.reset();
        ownerWindow.DestroyWindow();
        DialogTest::TearDown();
        std::filesystem::remove_all(folder);
    }
    HWND Create(ProfileDlg& dialog)
    {
        return dialog.Create(owner, ProfileDlg::kWindowName, 0x96000000, 0, ProfileDlg::RectAbove(kButton));
    }
    // Opens the list for the profile at index `current`, lets the user act inside its loop and returns the
    // actions the main window received.
    std::vector<std::pair<WPARAM, LPARAM>> Run(int current, const std::function<void(ProfileDlg&, HWND)>& act)
    {
        ownerWindow.actions.clear();
        ProfileDlg dialog(ids[current], owner, database, databasetest::Profiles(database), StoreAtOnce);
        HWND window = Create(dialog);
        EXPECT_NE(window, nullptr);
        step->Queue([&] {
            UpdateWindow(window);
            act(dialog, window);
        });
        dialog.ShowModal(SW_SHOW);
        EXPECT_FALSE(IsWindow(window)) << "closed";
        Pump(&ownerWindow);
        EXPECT_FALSE(ownerWindow.listOpenMeanwhile) << "the main window acts once the list is gone";
        return ownerWindow.actions;
    }
    // Right press on a row, then keys typed into its editor: a backspace for each '\b'.
    void Rename(HWND window, int row, const std::wstring& keys)
    {
        const POINT point = Screen(window, Row(row).x, Row(row).y);
        display_->MoveMouse(point);
        display_->Click(platform::MouseButton::Right, point);
        Pump();
        for (wchar_t key : keys) {
            display_->PressKey(key == L'\b' ? VK_BACK : static_cast<UINT>(key));
            Pump();
        }
    }
    // Serves the waiting messages as the list's own loop does.
    void PumpAsList(ProfileDlg& dialog)
    {
        const testing_support::WaitDeadline stuck;
        MSG message;
        for (int i = 0; i < 2000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (dialog.PreTranslateMessage(&message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    CString NameOf(int index)
    {
        std::vector<ProfileRow*> rows;
        EXPECT_TRUE(database.ListProfiles(rows).Found());
        CString name;
        for (const ProfileRow* row : rows)
            if (row->profile == ids[index])
                name = row->name;
        FreeRows(rows);
        return name;
    }
    static std::pair<WPARAM, LPARAM> Action(WPARAM action, int profile) { return { action, profile }; }

    std::string folder;
    ProfileDatabase database;
    std::vector<int> ids;
    ActionOwner ownerWindow;
    HWND owner = nullptr;
    std::unique_ptr<StepWindow> step;
};

// A row reads as the profile button and an export read the profile's name, before a rename and after it: the editor
// opens on that text, what is typed is stored as typed, and a name that was not stored is not left on the row. A name
// the rule of names refuses is not stored, and the dialog says so for its opener to tell the rule.
TEST_F(ProfileDlgTest, ARowReadsTheNameStoredAsTheButtonReadsItBeforeAndAfterARename)
{
    struct Case {
        const char* name;
        std::wstring keys;
        bool refused;
        const wchar_t* stored;
        const wchar_t* listed;
        bool ruleBroken = false;
    };
    const std::wstring clear = L"\b\b\b\b\b\b\b\b\b";
    const Case cases[] = {
        { "words typed after the name", L" WORK\r", false, L"Profile 2 work", L"Profile 2 work" },
        { "a name typed over it", clear + L"OFFICE\r", false, L"office", L"office" },
        { "the blank taken out", L"\b\b2\r", false, L"Profile2", L"Profile 2" },
        { "the name emptied", clear + L"\r", false, L"Profile 2", L"Profile 2", true },
        { "blanks typed over it", clear + L"   \r", false, L"Profile 2", L"Profile 2", true },
        { "a rename the store refuses", clear + L"OFFICE\r", true, L"Profile 2", L"Profile 2" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(database.RenameProfile(ids[1], L"Profile 2"));
        if (c.refused) {
            ASSERT_EQ(database.m_db.Execute("CREATE TRIGGER refuse BEFORE UPDATE ON t_profile_data BEGIN "
                                            "SELECT RAISE(ABORT, 'the name is kept by a trigger'); END",
                          nullptr, nullptr),
                0);
        }
        Run(0, [&](ProfileDlg& dialog, HWND window) {
            auto* list = dynamic_cast<DUI::DListBox*>(dialog.GetControl(ProfileDlg::kListId));
            ASSERT_NE(list, nullptr);
            const CString word = GetLanguageString(L"LAN", ProfileNames::ProfileWordId);
            for (int row = 0; row < list->GetItemCount(); ++row)
                EXPECT_EQ(list->GetItemText(row), ProfileNames::Localize(NameOf(row), word)) << row;
            EXPECT_EQ(list->GetItemText(2), CString(L"Profile 3"));
            Rename(window, 1, c.keys);
            PumpAsList(dialog);
            EXPECT_EQ(list->GetEditedItem(), -1) << "Enter ended the rename";
            EXPECT_EQ(list->GetItemText(1), CString(c.listed));
            EXPECT_EQ(dialog.IsNameRefused(), c.ruleBroken);
            display_->PressKey(VK_ESCAPE);
        });
        if (c.refused) {
            ASSERT_EQ(database.m_db.Execute("DROP TRIGGER refuse", nullptr, nullptr), 0);
        }
        EXPECT_EQ(NameOf(1), CString(c.stored));
        CString shown;
        EXPECT_TRUE(ProfileNames::Shown(database, ids[1], shown).Found());
        EXPECT_EQ(shown, CString(c.listed)) << "as the button reads it";
    }
}

TEST_F(ProfileDlgTest, OpensAboveTheButtonWithTheModelsProfilesAndTheCurrentOneSelected)
{
    ProfileDlg dialog(ids[2], owner, database, databasetest::Profiles(database), StoreAtOnce);
    HWND window = Create(dialog);
    ASSERT_NE(window, nullptr);
    RECT bounds {};
    GetWindowRect(window, &bounds);
    EXPECT_EQ(CRect(bounds), CRect(1230, 540, 1380, 745)) << "205 high, 5 above the button";
    auto* list = dynamic_cast<DUI::DListBox*>(dialog.GetControl(ProfileDlg::kListId));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetRect(), CRect(10, 10, 140, 160));
    ASSERT_EQ(list->GetItemCount(), 4);
    const wchar_t* listed[] = { L"Profile 1", L"Profile 2", L"Profile 3", L"Gaming" };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list->GetItemText(i), CString(listed[i]));
        EXPECT_EQ(list->GetItemData(i), ids[i]);
    }
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_EQ(dialog.GetControl(ProfileDlg::kBackgroundId)->GetRect(), CRect(10, 10, 140, 160));
    EXPECT_EQ(dialog.GetControl(ProfileDlg::kImportId)->GetRect(), CRect(10, 170, 70, 198));
    EXPECT_EQ(dialog.GetControl(ProfileDlg::kExportId)->GetRect(), CRect(80, 170, 140, 198));
    EXPECT_EQ(
        static_cast<DUI::MControlFont*>(dialog.GetControl(ProfileDlg::kImportId))->GetTitle(), CString(L"Import"));
    EXPECT_EQ(
        static_cast<DUI::MControlFont*>(dialog.GetControl(ProfileDlg::kExportId))->GetTitle(), CString(L"Export"));
    UpdateWindow(window);
    SavePng(window, "profile-list.png");
    Rename(window, 3, L"\b\bES");
    DUI::CEditWindow* editor = list->GetEditWindow();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(IsWindowVisible(editor->GetSafeHwnd()));
    EXPECT_EQ(SendMessageW(editor->GetSafeHwnd(), EM_GETLIMITTEXT, 0, 0), ProfileNames::LongestName)
        << "a name is as long as an import makes it";
    // A repaint of the list leaves the editor, a child window, as it has drawn itself.
    HWND editorWindow = editor->GetSafeHwnd();
    RedrawWindow(editorWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    CRect editorRect;
    GetWindowRect(editorWindow, &editorRect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&editorRect), 2);
    auto editorPixels = [&] {
        std::vector<DWORD> pixels;
        for (int y = editorRect.top; y < editorRect.bottom; ++y)
            for (int x = editorRect.left; x < editorRect.right; ++x)
                pixels.push_back(display_->PixelAt(window, x, y));
        return pixels;
    };
    const std::vector<DWORD> drawn = editorPixels();
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_TRUE(editorPixels() == drawn) << "the list painted over its editor";
    SavePng(window, "profile-list-rename.png");
    dialog.DestroyWindow();
}

TEST_F(ProfileDlgTest, EveryWayOutTellsTheMainWindowOnceWhatToDo)
{
    struct Case {
        const char* name;
        std::function<void(HWND)> act;
        // Profiles by their index in the list.
        std::vector<std::pair<WPARAM, int>> expected;
        const wchar_t* secondName;
    };
    const std::wstring clearAndAim = L"\b\b\b\b\b\b\b\b\b\bAIM";
    const std::wstring clear = L"\b\b\b\b\b\b\b\b\b\b";
    auto outside = [this] { display_->ActivateOtherApplication(); };
    // The keys reach the list's loop once the step has run, each in turn.
    auto escape = [this] { display_->PressKey(VK_ESCAPE); };
    auto enter = [this] { display_->PressKey(VK_RETURN); };
    // On the main window's client area, away from the list: the list is gone at once. Should it stay, Escape ends
    // it, so that the case fails rather than holds the list's loop.
    auto pressOwner = [this](HWND list) {
        ClickAt(owner, CPoint(300, 300));
        Pump();
        EXPECT_FALSE(IsWindow(list)) << "the press closed the list";
        if (IsWindow(list))
            display_->PressKey(VK_ESCAPE);
    };
    const Case cases[] = {
        { "a click on another profile", [&](HWND w) { ClickAt(w, Row(1)); }, { { SelectProfile, 1 } }, L"Profile 2" },
        { "import", [&](HWND w) { ClickAt(w, kImport); }, { { ImportProfileFile, 0 } }, L"Profile 2" },
        { "export", [&](HWND w) { ClickAt(w, kExport); }, { { ExportProfileFile, 0 } }, L"Profile 2" },
        { "a click outside", [&](HWND) { outside(); }, {}, L"Profile 2" },
        { "Escape", [&](HWND) { escape(); }, {}, L"Profile 2" },
        { "a press on the main window", [&](HWND w) { pressOwner(w); }, {}, L"Profile 2" },
        // The first Escape only drops the rename; the second closes the list.
        { "rename, then Escape in the editor, then Escape",
            [&](HWND w) {
                Rename(w, 1, clearAndAim);
                escape();
                escape();
            },
            {}, L"Profile 2" },
        // Enter keeps the name and the list open; Escape then closes it. A rename only renames: no profile is
        // chosen, whichever way the list closes.
        { "rename, then Enter, then Escape",
            [&](HWND w) {
                Rename(w, 1, clearAndAim);
                enter();
                escape();
            },
            {}, L"aim" },
        { "rename, then a press on the main window",
            [&](HWND w) {
                Rename(w, 1, clearAndAim);
                pressOwner(w);
            },
            {}, L"aim" },
        { "rename, then a click outside",
            [&](HWND w) {
                Rename(w, 1, clearAndAim);
                outside();
            },
            {}, L"aim" },
        { "rename, then import",
            [&](HWND w) {
                Rename(w, 1, clearAndAim);
                ClickAt(w, kImport);
            },
            { { ImportProfileFile, 1 } }, L"aim" },
        { "rename, then export",
            [&](HWND w) {
                Rename(w, 1, clearAndAim);
                ClickAt(w, kExport);
            },
            { { ExportProfileFile, 1 } }, L"aim" },
        { "rename, then a click on another profile",
            [&](HWND w) {
                Rename(w, 1, clearAndAim);
                ClickAt(w, Row(3));
            },
            { { SelectProfile, 3 } }, L"aim" },
        { "an emptied name, then a click outside",
            [&](HWND w) {
                Rename(w, 1, clear);
                outside();
            },
            {}, L"Profile 2" },
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(database.RenameProfile(ids[1], L"Profile 2"));
        std::vector<std::pair<WPARAM, LPARAM>> expected;
        for (const auto& [action, index] : c.expected)
            expected.push_back(Action(action, ids[index]));
        EXPECT_EQ(Run(0, [&](ProfileDlg&, HWND window) { c.act(window); }), expected) << c.name;
        EXPECT_EQ(NameOf(1), CString(c.secondName)) << c.name;
        EXPECT_EQ(NameOf(3), CString(L"Gaming")) << c.name << ": no other profile renamed";
    }
}

// A rename ended with Enter or Escape leaves the list showing the profile in use highlighted, as it opened, so
// that Export then exports that profile and not the renamed one.
TEST_F(ProfileDlgTest, ARenameEndedWithEnterOrEscapeHighlightsTheProfileInUseAgain)
{
    struct Case {
        const char* name;
        UINT key;
        const wchar_t* secondName;
    };
    const Case cases[] = {
        { "Enter keeps the name", VK_RETURN, L"aim" },
        { "Escape drops it", VK_ESCAPE, L"Profile 2" },
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(database.RenameProfile(ids[1], L"Profile 2"));
        const auto actions = Run(0, [&](ProfileDlg& dialog, HWND window) {
            auto* list = dynamic_cast<DUI::DListBox*>(dialog.GetControl(ProfileDlg::kListId));
            ASSERT_NE(list, nullptr);
            Rename(window, 1, L"\b\b\b\b\b\b\b\b\b\bAIM");
            EXPECT_EQ(list->GetCurSel(), 1) << c.name << ": the row being renamed is highlighted";
            display_->PressKey(c.key);
            PumpAsList(dialog);
            EXPECT_EQ(list->GetEditedItem(), -1) << c.name << ": the rename ended";
            EXPECT_EQ(list->GetCurSel(), 0) << c.name;
            EXPECT_TRUE(IsWindow(window)) << c.name << ": the list stays open";
            ClickAt(window, kExport);
        });
        EXPECT_EQ(actions, (std::vector<std::pair<WPARAM, LPARAM>> { Action(ExportProfileFile, ids[0]) })) << c.name;
        EXPECT_EQ(NameOf(1), CString(c.secondName)) << c.name;
    }
}

// The device the list was opened for changes while a name is being typed: the list closes, the name being typed
// is dropped and the main window is told nothing.
TEST_F(ProfileDlgTest, ADeviceChangeClosesTheListDroppingTheNameBeingTyped)
{
    EXPECT_TRUE(Run(0, [&](ProfileDlg& dialog, HWND window) {
        Rename(window, 1, L"\b\b\b\b\b\b\b\b\b\bAIM");
        dialog.Abandon();
    }).empty());
    EXPECT_EQ(NameOf(1), CString(L"Profile 2"));
}

}
