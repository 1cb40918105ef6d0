#include "app/device/update/HttpTransfer.h"

#include "app/device/log/WriteLog.h"
#include "app/device/update/OutputFile.h"
#include "platform/base/WinError.h"
#include "platform/files/FileSystem.h"
#include "platform/inet/WinInet.h"
#include "platform/text/CodePage.h"
#include "platform/window/WinUser.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kHttpTransferLogLevel = 2;
constexpr wchar_t kRequestHeaders[] = L"Accept: */*\r\n\r\n";
constexpr DWORD kOpenFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;
constexpr DWORD kStatusOk = 200;
// The agent text has the room of a 64-character buffer.
constexpr int kMaxAgentLength = 63;
constexpr int kProgressOpened = 2;
constexpr int kProgressConnected = 8;
constexpr int kProgressStarted = 10;
constexpr int kProgressDone = 100;

struct HandleClose {
    void operator()(void* handle) const { InternetCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, HandleClose>;

InternetHandle OpenSession(const CString& agent, DWORD connectMs, DWORD stallMs)
{
    DWORD state = 0;
    InternetGetConnectedState(&state, 0);
    const DWORD access = (state & INTERNET_CONNECTION_PROXY) ? INTERNET_OPEN_TYPE_PRECONFIG
                                                             : INTERNET_OPEN_TYPE_PRECONFIG_WITH_NO_AUTOPROXY;
    InternetHandle session(InternetOpenW(agent.Left(kMaxAgentLength), access, nullptr, nullptr, 0));
    if (!session)
        return nullptr;
    InternetSetOptionW(session.get(), INTERNET_OPTION_CONNECT_TIMEOUT, &connectMs, sizeof(connectMs));
    InternetSetOptionW(session.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &stallMs, sizeof(stallMs));
    return session;
}

// The request when the server answered it with 200.
InternetHandle OpenOkRequest(void* session, const CString& url)
{
    InternetHandle request(InternetOpenUrlW(session, url, kRequestHeaders, static_cast<DWORD>(-1), kOpenFlags, 0));
    if (!request) {
        WriteLog(kHttpTransferLogLevel, "HTTP request for %s failed, error %u",
            platform::ToUtf8(url.GetString()).c_str(), GetLastError());
        return nullptr;
    }
    DWORD status = 0;
    DWORD length = sizeof(status);
    if (!HttpQueryInfoW(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr)
        || status != kStatusOk) {
        WriteLog(kHttpTransferLogLevel, "HTTP request for %s answered with status %u",
            platform::ToUtf8(url.GetString()).c_str(), status);
        return nullptr;
    }
    return request;
}

std::uint64_t AnnouncedLength(void* request)
{
    DWORD length = 0;
    DWORD size = sizeof(length);
    if (!HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr))
        return 0;
    return length;
}

}

void HttpTransfer::SetUserAgent(const CString& agent)
{
    std::lock_guard guard(m_settingsLock);
    m_agent = agent;
}

void HttpTransfer::SetTimeouts(DWORD connectMs, DWORD stallMs)
{
    std::lock_guard guard(m_settingsLock);
    m_connectMs = connectMs;
    m_stallMs = stallMs;
}

HttpTransfer::Settings HttpTransfer::CurrentSettings() const
{
    std::lock_guard guard(m_settingsLock);
    return { m_agent, m_connectMs, m_stallMs };
}

int HttpTransfer::HttpGetText(const CString& url, CString& text)
{
    m_running = true;
    const Settings settings = CurrentSettings();
    InternetHandle session = OpenSession(settings.agent, settings.connectMs, settings.stallMs);
    if (!session)
        return kNoInternet;
    InternetHandle request = OpenOkRequest(session.get(), url);
    if (!request)
        return kFailed;
    std::string bytes;
    std::vector<char> block(kReadBlock);
    while (m_running) {
        DWORD read = 0;
        if (!InternetReadFile(request.get(), block.data(), kReadBlock, &read))
            return kFailed;
        if (read == 0)
            break;
        bytes.append(block.data(), read);
        if (bytes.size() > kMaxTextBytes) {
            WriteLog(kHttpTransferLogLevel, "HTTP text of %s is longer than %zu bytes",
                platform::ToUtf8(url.GetString()).c_str(), kMaxTextBytes);
            return kFailed;
        }
    }
    text = platform::FromUtf8(bytes).c_str();
    return m_running ? kDone : kCancelled;
}

int HttpTransfer::HttpDownloadFile(const CString& url, const CString& path, HWND window, std::uint64_t maxBytes)
{
    m_running = true;
    // Each download posts its own sequence from 0.
    m_last_percent = -1;
    PostProgress(window, 0);
    const Settings settings = CurrentSettings();
    InternetHandle session = OpenSession(settings.agent, settings.connectMs, settings.stallMs);
    if (!session)
        return kNoInternet;
    PostProgress(window, kProgressOpened);
    InternetHandle request = OpenOkRequest(session.get(), url);
    if (!request)
        return kFailed;
    PostProgress(window, kProgressConnected);
    const std::uint64_t length = AnnouncedLength(request.get());
    if (length > maxBytes) {
        WriteLog(kHttpTransferLogLevel, "download of %s announces %llu bytes",
            platform::ToUtf8(url.GetString()).c_str(), static_cast<unsigned long long>(length));
        return kFailed;
    }
    OutputFile file(path);
    if (!file.IsOpen())
        return kFailed;
    const std::uint64_t steps = length / kReadBlock;
    PostProgress(window, kProgressStarted);

    std::vector<char> block(kReadBlock);
    std::uint64_t total = 0;
    std::uint64_t blocks = 0;
    bool failed = false;
    do {
        DWORD read = 0;
        if (!InternetReadFile(request.get(), block.data(), kReadBlock, &read)) {
            failed = true;
            break;
        }
        if (read == 0)
            break;
        total += read;
        if (total > maxBytes || !file.WriteAll(block.data(), read)) {
            failed = true;
            break;
        }
        ++blocks;
        if (steps > 0)
            PostProgress(window,
                static_cast<int>(std::min<std::uint64_t>(
                    kProgressDone, kProgressStarted + (kProgressDone - kProgressStarted) * blocks / steps)));
    } while (m_running);
    failed = !file.Close() || failed;
    if (failed || !m_running) {
        WriteLog(kHttpTransferLogLevel, "download of %s %s after %llu bytes", platform::ToUtf8(url.GetString()).c_str(),
            failed ? "failed" : "was cancelled", static_cast<unsigned long long>(total));
        RemoveFile(path);
        return failed ? kFailed : kCancelled;
    }
    PostProgress(window, kProgressDone);
    return kDone;
}

void HttpTransfer::PostProgress(HWND window, int percent)
{
    if (!window || percent == m_last_percent)
        return;
    m_last_percent = percent;
    PostMessageW(window, kProgressMessage, 0, percent);
}
