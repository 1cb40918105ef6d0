#pragma once

#include "app/dialogs/ProfileAction.h"
#include "app/storage/database/DatabaseProblem.h"
#include "app/storage/database/ProfileRows.h"
#include "platform/base/CString.h"
#include "ui/core/MDialog.h"

#include <functional>
#include <utility>
#include <vector>

class ProfileDatabase;

namespace DUI {
class DListBox;
}

// The small list of the model's profiles that the profile button opens above itself: a profile is chosen
// with a click, renamed in place (right click; Enter keeps the name, Escape drops it, and either shows the
// profile in use highlighted again), or imported over or exported. The dialog itself only stores new names, and a
// rename chooses no profile; every choice goes to the main window as WM_PROFILEACTION once the list has closed. It
// closes on a choice, as soon as it loses the activation or the main window is pressed, and when Escape is pressed in
// it outside a rename.
class ProfileDlg : public DUI::MDialog {
public:
    static constexpr UINT kBackgroundId = 30;
    static constexpr UINT kListId = 31;
    static constexpr UINT kImportId = 32;
    static constexpr UINT kExportId = 33;
    static constexpr const wchar_t* kWindowName = L"ProfileDlg";
    // Its height and its gap to the button it opens above.
    static constexpr int kHeight = 205;
    static constexpr int kGapAboveButton = 5;

    // Runs the store of a new name: the opener's window answers while it waits for another program's hold.
    using StoreWait = std::function<bool(const std::function<bool()>& store)>;

    // Lists the profiles as the opener read them from the database, which takes the new names.
    ProfileDlg(int profile, HWND owner, ProfileDatabase& database, std::vector<ProfileRow> profiles, StoreWait wait);
    ~ProfileDlg() override;

    // Where the list opens for a button at this screen rectangle: as wide, ending just above it.
    static CRect RectAbove(CRect button);

    // Closes at once, storing nothing more and telling no choice: the device it was opened for has changed.
    void Abandon();
    // Closes without a choice, as a click outside does; a name given meanwhile is kept.
    void Dismiss();

    int GetProfile() const { return m_profile; }
    bool IsNameChanged() const { return m_nameChanged; }
    // A name was given that a profile may not have (ProfileNames::IsAllowed): the profile kept its own, and the
    // opener tells the rule once the list has gone.
    bool IsNameRefused() const { return m_nameRefused; }
    // Why the database refused the last name it was given, taken as it failed: the opener tells it once the list has
    // gone. Empty when every name given was stored.
    const DatabaseProblem& RefusedStore() const { return m_refusedStore; }

    int OnInitDialog() override;
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void InitUI(CRect client) override;
    void UISize(CRect client) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    int PreTranslateMessage(MSG* message) override;
    int OnNcActivate(int active) override;
    int OnDestroy() override;

private:
    int OnRenamed(int row);
    bool IsRenaming() const;
    static bool IsRenameEndKey(WPARAM key);
    HWND EditorWindow() const;
    static bool IsPress(UINT message);
    static bool IsMouse(UINT message);
    // Ends an open rename (which stores it) and closes; the main window hears of the action then.
    void Finish(WPARAM action, int profile);
    void Tell(WPARAM action, int profile);

    ProfileDatabase& m_database;
    StoreWait m_storeWait;
    std::vector<ProfileRow> m_profiles;
    int m_profile;
    HWND m_owner;
    bool m_nameChanged = false;
    bool m_nameRefused = false;
    DatabaseProblem m_refusedStore;
    // Once closing, the loss of the activation that the close brings tells nothing more.
    bool m_closing = false;
    bool m_abandoned = false;
    DUI::DListBox* m_list = nullptr;
    // Posted as the window goes, so that the main window acts once the list's loop has ended.
    std::vector<std::pair<WPARAM, int>> m_actions;
};
