/*
 * Keeps the process's tray icons and carries out add, modify and delete requests on them.
 * Shell_NotifyIconW checks the request and passes it to one shared table, keyed by window and id
 * and guarded by a mutex. An add tries StatusNotifierItem first and falls back to XEmbedTrayIcon;
 * when neither can be created, it fails and leaves a TrayAreaWatcher running. Failures return
 * FALSE with the reason in the last error.
 */
#include "platform/shell/ShellApi.h"

#include "platform/base/WinError.h"
#include "platform/shell/StatusNotifierItem.h"
#include "platform/shell/TrayAreaWatcher.h"
#include "platform/shell/TrayIcon.h"
#include "platform/shell/XEmbedTrayIcon.h"
#include "platform/text/CodePage.h"
#include "platform/window/WinUser.h"

#include <cwchar>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

namespace {

    struct Entry {
        TrayIconState state;
        std::unique_ptr<TrayIcon> icon;
    };

    // The process's notification-area icons by window and id.
    class NotifyIcons {
    public:
        static NotifyIcons& Get()
        {
            // Allocated once and never deleted, so a call made while static objects are being
            // destroyed at exit still finds the table and its mutex.
            static NotifyIcons* icons = new NotifyIcons;
            return *icons;
        }

        BOOL Add(const NOTIFYICONDATAW& data)
        {
            std::lock_guard guard(m_mutex);
            auto key = std::make_pair(data.hWnd, data.uID);
            // A second add for the same window and id is refused; changes to an existing icon go
            // through Modify.
            if (m_entries.contains(key) || !IsWindow(data.hWnd))
                return Fail(ERROR_INVALID_PARAMETER);
            Entry entry;
            entry.state.window = data.hWnd;
            entry.state.id = data.uID;
            if (!Apply(data, entry.state))
                return Fail(ERROR_INVALID_PARAMETER);
            entry.icon = StatusNotifierItem::Create(entry.state);
            if (!entry.icon)
                entry.icon = XEmbedTrayIcon::Create(entry.state);
            if (!entry.icon) {
                // The desktop of now is watched, for an area that comes later.
                m_areaWatcher.reset();
                // The old watcher was dropped first because assignment alone would start the new
                // one while the old one still existed.
                m_areaWatcher = TrayAreaWatcher::Start();
                return Fail(ERROR_NOT_SUPPORTED);
            }
            // An area is there: nothing more to wait for.
            m_areaWatcher.reset();
            m_entries.emplace(key, std::move(entry));
            return TRUE;
        }

        BOOL Modify(const NOTIFYICONDATAW& data)
        {
            std::lock_guard guard(m_mutex);
            auto found = m_entries.find(std::make_pair(data.hWnd, data.uID));
            if (found == m_entries.end())
                return Fail(ERROR_INVALID_PARAMETER);
            // Changes are made to a copy, so an icon that cannot be read leaves both the stored
            // state and the shown icon as they were.
            TrayIconState state = found->second.state;
            if (!Apply(data, state))
                return Fail(ERROR_INVALID_PARAMETER);
            found->second.state = state;
            found->second.icon->Update(state);
            return TRUE;
        }

        BOOL Delete(const NOTIFYICONDATAW& data)
        {
            // Declared outside the locked block so that the icon is destroyed after the mutex is
            // released and its teardown does not hold up other calls.
            std::unique_ptr<TrayIcon> removed;
            {
                std::lock_guard guard(m_mutex);
                auto found = m_entries.find(std::make_pair(data.hWnd, data.uID));
                if (found == m_entries.end())
                    return Fail(ERROR_INVALID_PARAMETER);
                removed = std::move(found->second.icon);
                m_entries.erase(found);
            }
            return TRUE;
        }

    private:
        static BOOL Fail(DWORD error)
        {
            SetLastError(error);
            return FALSE;
        }

        // The members the flags name; an icon that cannot be read refuses the whole call.
        static bool Apply(const NOTIFYICONDATAW& data, TrayIconState& state)
        {
            if (data.uFlags & NIF_MESSAGE)
                state.callbackMessage = data.uCallbackMessage;
            // The length is bounded by the array, so a tip that fills szTip without a terminator
            // is not read past its end.
            if (data.uFlags & NIF_TIP)
                state.tip = ToUtf8(std::wstring_view(data.szTip, wcsnlen(data.szTip, std::size(data.szTip))));
            if (data.uFlags & NIF_ICON) {
                // NIF_ICON with a null handle is a valid request: it empties the picture and sets
                // its size to 0 by 0.
                if (!data.hIcon) {
                    state.iconPixels.clear();
                    state.iconWidth = state.iconHeight = 0;
                } else if (!ReadIconPixels(data.hIcon, state)) {
                    return false;
                }
            }
            return true;
        }

        std::mutex m_mutex;
        std::map<std::pair<HWND, UINT>, Entry> m_entries;
        std::unique_ptr<TrayAreaWatcher> m_areaWatcher;
    };

}

}

BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data)
{
    // The size must match exactly, so a caller that leaves cbSize unset or uses another layout is
    // refused before other members are read.
    if (!data || data->cbSize != sizeof(NOTIFYICONDATAW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto& icons = platform::NotifyIcons::Get();
    switch (message) {
    case NIM_ADD:
        return icons.Add(*data);
    case NIM_MODIFY:
        return icons.Modify(*data);
    case NIM_DELETE:
        return icons.Delete(*data);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}
