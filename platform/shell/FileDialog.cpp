/*
 * Implements the modal file dialog on top of the desktop's own choosers. DoModal disables the
 * owner, turns the OPENFILENAMEW fields into a request and asks the portal first, then the
 * external programs. The question runs on a helper thread while the calling thread keeps handling
 * messages. The answer is completed with the default extension when saving, checked against the
 * buffer sizes and copied back into the structure. Failures are told apart from a cancelled dialog
 * through a per-thread error code.
 */
#include "platform/shell/FileDialog.h"

#include "platform/base/Thread.h"
#include "platform/shell/ExternalFileChooser.h"
#include "platform/shell/PortalFileChooser.h"
#include "platform/text/CodePage.h"

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <iterator>
#include <optional>
#include <thread>

namespace {

using platform::FileChooserRequest;
using platform::FileChooserResult;

// Reads pairs of null-terminated strings, a name and its patterns, up to an empty string.
// "Profile\0*.xml;*.xsl\0\0" gives one filter named Profile with two patterns. Empty patterns, as
// after a trailing semicolon, are skipped, and a filter left without patterns is dropped.
std::vector<FileChooserRequest::Filter> ParseFilters(LPCWSTR filter)
{
    std::vector<FileChooserRequest::Filter> filters;
    while (filter && *filter) {
        std::wstring name = filter;
        // Steps over the name and its terminator to the patterns.
        filter += name.size() + 1;
        // A name without patterns ends the list: the terminator may be the last character there is.
        if (!*filter)
            break;
        std::wstring patterns = filter;
        filter += patterns.size() + 1;
        FileChooserRequest::Filter entry { platform::ToUtf8(name), {} };
        std::size_t start = 0;
        while (start <= patterns.size()) {
            std::size_t end = patterns.find(L';', start);
            std::wstring pattern = patterns.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
            if (!pattern.empty())
                entry.patterns.push_back(platform::ToUtf8(pattern));
            if (end == std::wstring::npos)
                break;
            start = end + 1;
        }
        if (!entry.patterns.empty())
            filters.push_back(std::move(entry));
    }
    return filters;
}

FileChooserRequest MakeRequest(const OPENFILENAMEW& ofn, bool open)
{
    FileChooserRequest request;
    request.save = !open;
    request.confirmOverwrite = !open && (ofn.Flags & OFN_OVERWRITEPROMPT);
    request.title = ofn.lpstrTitle ? platform::ToUtf8(ofn.lpstrTitle) : (open ? "Open" : "Save As");
    request.filters = ParseFilters(ofn.lpstrFilter);
    if (ofn.lpstrFile)
        request.initialName = platform::ToUtf8(ofn.lpstrFile);
    return request;
}

FileChooserResult AskDesktop(const FileChooserRequest& request)
{
    // A cancelled dialog is an answer too, so the user is not asked a second time by another
    // chooser.
    if (auto answer = platform::PortalFileChooser::Choose(request))
        return answer;
    return platform::ExternalFileChooser::Choose(request);
}

// Runs the question on a helper thread and serves the calling thread's windows until it is answered.
FileChooserResult AskModally(const FileChooserRequest& request)
{
    MSG message;
    // Peeking makes the system create this thread's message queue, which must exist before the
    // helper posts to it.
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    DWORD caller = GetCurrentThreadId();
    std::atomic<bool> answered { false };
    FileChooserResult result;
    std::thread helper([&] {
        result = AskDesktop(request);
        // The flag is set after the result and before the post, so the loop finds it set when the
        // message wakes it.
        answered = true;
        // GetMessageW blocks while the queue is empty; this empty message makes it return so that
        // the loop tests the flag again.
        PostThreadMessageW(caller, WM_NULL, 0, 0);
    });
    bool quit = false;
    int quitCode = 0;
    while (!answered && !quit) {
        BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            quit = got == 0;
            quitCode = static_cast<int>(message.wParam);
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The helper refers to locals of this function, so it must have finished before they go away.
    // The join also makes its write to the result visible here.
    helper.join();
    // A quit that ended the wait belongs to the loop around the dialog.
    if (quit)
        PostQuitMessage(quitCode);
    return result;
}

// A saved name without an extension takes the default one, as the filter promises.
std::wstring WithDefaultExtension(const std::wstring& path, LPCWSTR extension)
{
    if (!extension || !*extension)
        return path;
    std::size_t slash = path.rfind(L'/');
    std::size_t dot = path.rfind(L'.');
    // A dot counts as an extension when it lies after the last slash and is not the first
    // character behind it. "/a.b/file" and "/a/.file" therefore both take the default extension,
    // while "/a/file.txt" stays as it is.
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash + 1))
        return path;
    return path + L"." + extension;
}

}

namespace {

// Kept per thread, so the code read after a dialog belongs to the dialog run on the same thread.
// Zero after IDCANCEL means that the user cancelled.
thread_local DWORD lastDialogError = 0;

}

DWORD CommDlgExtendedError() { return lastDialogError; }

namespace WTL {

CFileDialog::CFileDialog(
    BOOL openFileDialog, LPCWSTR defaultExtension, LPCWSTR fileName, DWORD flags, LPCWSTR filter, HWND parent)
    : m_ofn {}
    , m_bOpenFileDialog(openFileDialog)
    , m_szFileName {}
    , m_szFileTitle {}
{
    // Copies one character less than the array holds; the array starts zeroed, so a longer name is
    // cut but still terminated.
    if (fileName)
        std::wcsncpy(m_szFileName, fileName, std::size(m_szFileName) - 1);
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.hwndOwner = parent;
    m_ofn.lpstrFilter = filter;
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = static_cast<DWORD>(std::size(m_szFileName));
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = static_cast<DWORD>(std::size(m_szFileTitle));
    m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
    m_ofn.lpstrDefExt = defaultExtension;
}

INT_PTR CFileDialog::DoModal(HWND parent)
{
    if (!m_ofn.hwndOwner)
        m_ofn.hwndOwner = parent;
    HWND owner = m_ofn.hwndOwner;
    // Remembers whether this call disabled the owner, so that one already disabled by someone else
    // is not enabled at the end.
    bool disabledOwner = owner && IsWindowEnabled(owner);
    if (disabledOwner)
        EnableWindow(owner, FALSE);
    lastDialogError = 0;
    FileChooserRequest request = MakeRequest(m_ofn, m_bOpenFileDialog);
    std::optional<std::wstring> chosen;
    bool available = true;
    // Repeats only for the overwrite question. If "/a/b" is typed with the extension "xml" and
    // "/a/b.xml" exists, the chooser returns with "/a/b.xml"; accepting that leaves the name
    // unchanged by the completion and ends the loop.
    for (;;) {
        FileChooserResult result = AskModally(request);
        if (!result || !result->chosen) {
            available = result.has_value();
            break;
        }
        std::wstring path = platform::FromUtf8(result->path);
        if (m_bOpenFileDialog) {
            chosen = path;
            break;
        }
        std::wstring completed = WithDefaultExtension(path, m_ofn.lpstrDefExt);
        // The chooser asked about the name as typed; a file under the completed name is asked about
        // by showing the chooser again with that name.
        if (request.confirmOverwrite && completed != path && std::filesystem::exists(platform::ToUtf8(completed))) {
            request.initialName = platform::ToUtf8(completed);
            continue;
        }
        chosen = completed;
        break;
    }
    if (disabledOwner)
        EnableWindow(owner, TRUE);
    if (!available) {
        lastDialogError = CDERR_INITIALIZATION;
        std::fputs("No file chooser is available: the desktop portal did not answer and neither zenity nor kdialog "
                   "is installed.\n",
            stderr);
        return IDCANCEL;
    }
    if (!chosen)
        return IDCANCEL;
    const std::wstring& path = *chosen;
    std::size_t slash = path.rfind(L'/');
    std::wstring title = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const bool titleFits = !m_ofn.lpstrFileTitle || title.size() < m_ofn.nMaxFileTitle;
    // The sizes include the terminator, so a path must be shorter than nMaxFile: 259 characters
    // fit a buffer of 260. Both buffers are checked before either is written, so a failure leaves
    // the earlier contents in place.
    if (path.size() >= m_ofn.nMaxFile || !titleFits) {
        lastDialogError = FNERR_BUFFERTOOSMALL;
        return IDCANCEL;
    }
    std::wcscpy(m_ofn.lpstrFile, path.c_str());
    if (m_ofn.lpstrFileTitle)
        std::wcscpy(m_ofn.lpstrFileTitle, title.c_str());
    return IDOK;
}

}
