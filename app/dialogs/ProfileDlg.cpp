#include "app/dialogs/ProfileDlg.h"

#include "app/dialogs/RowEditorColors.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/profiles/ProfileNames.h"
#include "app/storage/settings/LanguageStrings.h"
#include "ui/controls/DListBox.h"
#include "ui/controls/MButton.h"
#include "ui/controls/MPicture.h"
#include "ui/core/CEditWindow.h"
#include "ui/core/ControlCodes.h"

#include <algorithm>

namespace {

constexpr int kImportTextId = 26;
constexpr int kExportTextId = 27;
constexpr int kNineSlice = 3;
constexpr int kCorner = 10;
constexpr int kListFontSize = 14;
constexpr int kRowFrames = 2;
constexpr int kButtonFrames = 4;
// Posted to itself as its loop starts, which has just disabled the main window.
constexpr UINT kEnableOwner = WM_APP + 1;

CString ProfileWord() { return GetLanguageString(L"LAN", ProfileNames::ProfileWordId); }

}

ProfileDlg::ProfileDlg(
    int profile, HWND owner, ProfileDatabase& database, std::vector<ProfileRow> profiles, StoreWait wait)
    : m_database(database)
    , m_storeWait(std::move(wait))
    , m_profiles(std::move(profiles))
    , m_profile(profile)
    , m_owner(owner)
{
}

ProfileDlg::~ProfileDlg() = default;

CRect ProfileDlg::RectAbove(CRect button)
{
    return CRect(button.left, button.top - kGapAboveButton - kHeight, button.right, button.top - kGapAboveButton);
}

// The main window stays enabled under the list, so that a press on it takes the activation and closes the list as
// one outside the program does; the list's loop keeps the main window's mouse input to itself meanwhile.
int ProfileDlg::OnInitDialog()
{
    const int result = MDialog::OnInitDialog();
    ::PostMessageW(GetSafeHwnd(), kEnableOwner, 0, 0);
    return result;
}

LRESULT ProfileDlg::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kEnableOwner) {
        if (!m_closing && m_owner)
            ::EnableWindow(m_owner, TRUE);
        return 0;
    }
    return MDialog::OnWindowMessage(message, wParam, lParam);
}

void ProfileDlg::InitUI(CRect client)
{
    const CRect listRect(10, 10, client.right - 10, client.bottom - 45);
    if (auto* background
        = static_cast<DUI::MPicture*>(CreateArea(L"MPicture", kBackgroundId, listRect, nullptr, 1, 1))) {
        background->SetImage(L"img_area_content.png", 1);
        background->SetShowMode(kNineSlice, kCorner);
    }
    m_list = static_cast<DUI::DListBox*>(CreateControl(L"DListBox", kListId, listRect, nullptr, 1, 1));
    if (m_list) {
        m_list->EnableShowEdit(1);
        m_list->SetEditorColors(kRowEditorBackground, kRowEditorText);
        m_list->SetFontWidth(kListFontSize);
        m_list->SetAlignment(1);
        m_list->SetImage(L"img_list_bkg.png", kRowFrames);
        const CString word = ProfileWord();
        for (const ProfileRow& row : m_profiles)
            m_list->AddString(ProfileNames::Localize(row.name, word), row.profile, -1);
        m_list->SetCurData(m_profile);
    }
    const int half = (client.right - client.left) / 2;
    const int top = client.bottom - 35;
    const int bottom = client.bottom - 7;
    const struct {
        UINT id;
        CRect rect;
        int textId;
    } buttons[] = {
        { kImportId, CRect(10, top, half - 5, bottom), kImportTextId },
        { kExportId, CRect(half + 5, top, client.right - 10, bottom), kExportTextId },
    };
    for (const auto& button : buttons) {
        auto* control = static_cast<DUI::MButton*>(
            CreateControl(L"MButton", button.id, button.rect, GetLanguageString(L"LAN", button.textId), 1, 1));
        if (control)
            control->SetImage(L"img_button.png", kButtonFrames);
    }
    UISize(client);
}

void ProfileDlg::UISize(CRect) { }

LRESULT ProfileDlg::OnMessage(UINT id, UINT code, WPARAM, LPARAM lParam)
{
    switch (id) {
    case kListId:
        if (code == DUI::NotifyActionDone) {
            Finish(SelectProfile, m_list ? m_list->GetCurData() : 0);
            return 1;
        }
        if (code == DUI::NotifyEditEnded)
            return OnRenamed(static_cast<int>(lParam));
        return 1;
    case kImportId:
    case kExportId:
        if (code != DUI::NotifyActionDone)
            return 0;
        Finish(id == kImportId ? ImportProfileFile : ExportProfileFile, m_list ? m_list->GetCurData() : 0);
        return 1;
    default:
        return 0;
    }
}

// The row that was edited, which need not be the selected one: a press on another row ends the edit after
// selecting that row.
int ProfileDlg::OnRenamed(int row)
{
    if (m_abandoned || !m_list || row < 0 || row >= m_list->GetItemCount())
        return 0;
    const int profile = static_cast<int>(m_list->GetItemData(row));
    const CString name = m_list->GetItemText(row);
    const bool allowed = ProfileNames::IsAllowed(name);
    const bool renamed
        = allowed && m_storeWait([this, profile, &name] { return m_database.RenameProfile(profile, name); });
    // Taken at once: the windows' messages served until the list has gone would tell it as any failure.
    if (allowed && !renamed)
        m_refusedStore = m_database.TakeWriteProblem();
    m_nameChanged = m_nameChanged || renamed;
    m_nameRefused = m_nameRefused || !allowed;
    // The row reads as the profile button and an export read the name stored: a name that was not stored is not
    // left on it.
    const auto listed = std::find_if(
        m_profiles.begin(), m_profiles.end(), [profile](const ProfileRow& entry) { return entry.profile == profile; });
    if (listed != m_profiles.end()) {
        if (renamed)
            listed->name = name;
        m_list->ModifyItemString(row, ProfileNames::Localize(listed->name, ProfileWord()));
    }
    return renamed ? 1 : 0;
}

void ProfileDlg::Finish(WPARAM action, int profile)
{
    m_closing = true;
    if (m_list)
        m_list->OnFocus(0);
    Tell(action, profile);
    DoOK();
}

void ProfileDlg::Tell(WPARAM action, int profile) { m_actions.emplace_back(action, profile); }

void ProfileDlg::Dismiss()
{
    if (m_closing)
        return;
    m_closing = true;
    if (m_list)
        m_list->OnFocus(0);
    DoOK();
}

void ProfileDlg::Abandon()
{
    m_abandoned = true;
    m_closing = true;
    if (m_list)
        m_list->OnFocus(0);
    m_actions.clear();
    DoOK();
}

// Escape in the rename editor cancels the rename; anywhere else in the list it closes the list. A press on the
// main window closes the list as a click outside the program does, and does nothing more there.
int ProfileDlg::PreTranslateMessage(MSG* message)
{
    const HWND window = GetSafeHwnd();
    if (message && message->message == WM_KEYDOWN && IsRenameEndKey(message->wParam) && IsRenaming()
        && message->hwnd == EditorWindow()) {
        // The editor ends the rename on the key; the list then shows the profile in use again.
        ::DispatchMessageW(message);
        if (!IsRenaming() && m_list)
            m_list->SetCurData(m_profile);
        return 1;
    }
    if (message && message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE && !IsRenaming()
        && (message->hwnd == window || ::IsChild(window, message->hwnd))) {
        Dismiss();
        return 1;
    }
    if (message && IsMouse(message->message) && message->hwnd && ::GetAncestor(message->hwnd, GA_ROOT) == m_owner) {
        if (IsPress(message->message))
            Dismiss();
        return 1;
    }
    return MDialog::PreTranslateMessage(message);
}

bool ProfileDlg::IsMouse(UINT message)
{
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || IsPress(message);
}

bool ProfileDlg::IsPress(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        return true;
    default:
        return false;
    }
}

bool ProfileDlg::IsRenaming() const { return m_list && m_list->GetEditedItem() != -1; }

bool ProfileDlg::IsRenameEndKey(WPARAM key) { return key == VK_RETURN || key == VK_ESCAPE; }

HWND ProfileDlg::EditorWindow() const
{
    const DUI::CEditWindow* editor = m_list ? m_list->GetEditWindow() : nullptr;
    return editor ? editor->GetSafeHwnd() : nullptr;
}

int ProfileDlg::OnNcActivate(int active)
{
    if (!active)
        Dismiss();
    return MDialog::OnNcActivate(active);
}

int ProfileDlg::OnDestroy()
{
    for (const auto& [action, profile] : m_actions)
        ::PostMessageW(m_owner, WM_PROFILEACTION, action, profile);
    m_actions.clear();
    return MDialog::OnDestroy();
}
