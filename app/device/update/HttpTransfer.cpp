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
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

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

HINTERNET OpenSession(const CString& agent, DWORD connectMs, DWORD stallMs)
{
    DWORD state = 0;
    InternetGetConnectedState(&state, 0);
    const DWORD access = (state & INTERNET_CONNECTION_PROXY) ? INTERNET_OPEN_TYPE_PRECONFIG
                                                             : INTERNET_OPEN_TYPE_PRECONFIG_WITH_NO_AUTOPROXY;
    HINTERNET session = InternetOpenW(agent.Left(kMaxAgentLength), access, nullptr, nullptr, 0);
    if (!session)
        return nullptr;
    InternetSetOptionW(session, INTERNET_OPTION_CONNECT_TIMEOUT, &connectMs, sizeof(connectMs));
    InternetSetOptionW(session, INTERNET_OPTION_RECEIVE_TIMEOUT, &stallMs, sizeof(stallMs));
    return session;
}

// The request when the server answered it with 200.
InternetHandle OpenOkRequest(void* session, const CString& url)
{
    InternetHandle request(InternetOpenUrlW(session, url, kRequestHeaders, static_cast<DWORD>(-1), kOpenFlags, 0));
    if (!request) {
        WriteLog(kLogLevel, "HTTP request for %s failed, error %u", platform::ToUtf8(url.GetString()).c_str(),
            GetLastError());
        return nullptr;
    }
    DWORD status = 0;
    DWORD length = sizeof(status);
    if (!HttpQueryInfoW(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr)
        || status != kStatusOk) {
        WriteLog(kLogLevel, "HTTP request for %s answered with status %u", platform::ToUtf8(url.GetString()).c_str(),
            status);
        return nullptr;
    }
    return request;
}

std::optional<std::uint64_t> AnnouncedLength(void* request)
{
    DWORD length = 0;
    DWORD size = sizeof(length);
    if (!HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr))
        return std::nullopt;
    return length;
}

}

// The session of one transfer, open while it runs: its end, Cancel, its deadline or a window of its body under the
// slowest rate (which a thread of the session watches for) closes it, whichever comes first, and so ends any wait of
// the transfer.
class HttpTransfer::Session {
public:
    using Clock = std::chrono::steady_clock;

    Session(HttpTransfer& owner, const Settings& settings, std::chrono::milliseconds deadline)
        : m_owner(owner)
        , m_handle(OpenSession(settings.agent, settings.connectMs, settings.stallMs))
        , m_start(Clock::now())
        , m_deadline(deadline)
    {
        if (!m_handle)
            return;
        {
            std::lock_guard guard(owner.m_sessionLock);
            owner.m_session = m_handle;
        }
        // A cancel that came before the session was known is kept.
        if (owner.m_cancelled) {
            owner.CloseSession();
            return;
        }
        m_watch = std::thread([this] { WatchDeadline(); });
    }

    ~Session()
    {
        m_owner.CloseSession();
        if (m_watch.joinable())
            m_watch.join();
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    HINTERNET Handle() const { return m_handle; }
    bool TimedOut() const { return m_timedOut; }
    bool TooSlow() const { return m_tooSlow; }

    // From the start of the transfer.
    std::chrono::milliseconds Deadline() const
    {
        std::lock_guard guard(m_owner.m_sessionLock);
        return m_deadline;
    }

    void SetDeadline(std::chrono::milliseconds deadline)
    {
        {
            std::lock_guard guard(m_owner.m_sessionLock);
            m_deadline = deadline;
        }
        m_owner.m_sessionClosed.notify_all();
    }

    // From now on each window of that length must bring the slowest rate's bytes.
    void WatchRate(std::chrono::milliseconds window)
    {
        {
            std::lock_guard guard(m_owner.m_sessionLock);
            m_window = window;
            m_windowStart = Clock::now();
            m_windowBase = m_received;
        }
        m_owner.m_sessionClosed.notify_all();
    }

    void Received(std::uint64_t bytes) { m_received += bytes; }

    std::chrono::milliseconds RateWindow() const
    {
        std::lock_guard guard(m_owner.m_sessionLock);
        return m_window;
    }

private:
    void WatchDeadline()
    {
        {
            std::unique_lock lock(m_owner.m_sessionLock);
            for (;;) {
                if (m_owner.m_session != m_handle)
                    return;
                const Clock::time_point now = Clock::now();
                if (now >= m_start + m_deadline) {
                    m_timedOut = true;
                    break;
                }
                const bool watchingRate = m_window.count() > 0;
                if (watchingRate && now >= m_windowStart + m_window && !NextWindow(now)) {
                    m_tooSlow = true;
                    break;
                }
                Clock::time_point wake = m_start + m_deadline;
                if (watchingRate)
                    wake = std::min(wake, m_windowStart + m_window);
                m_owner.m_sessionClosed.wait_until(lock, wake);
            }
        }
        m_owner.CloseSession();
    }

    // Under the owner's session lock, once a window has passed: false when it brought less than the slowest rate.
    bool NextWindow(Clock::time_point now)
    {
        const std::uint64_t received = m_received;
        if (received - m_windowBase < kSlowestBytesPerSecond * static_cast<std::uint64_t>(m_window.count()) / 1000)
            return false;
        m_windowStart = now;
        m_windowBase = received;
        return true;
    }

    HttpTransfer& m_owner;
    const HINTERNET m_handle;
    const Clock::time_point m_start;
    // Guarded by the owner's session lock.
    std::chrono::milliseconds m_deadline;
    std::chrono::milliseconds m_window { 0 };
    Clock::time_point m_windowStart;
    std::uint64_t m_windowBase = 0;
    std::atomic<std::uint64_t> m_received { 0 };
    std::atomic<bool> m_timedOut { false };
    std::atomic<bool> m_tooSlow { false };
    std::thread m_watch;
};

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

void HttpTransfer::SetTextDeadline(DWORD milliseconds)
{
    std::lock_guard guard(m_settingsLock);
    m_textDeadlineMs = milliseconds;
}

void HttpTransfer::SetRateWindow(DWORD milliseconds)
{
    std::lock_guard guard(m_settingsLock);
    m_rateWindowMs = milliseconds;
}

std::chrono::milliseconds HttpTransfer::FileDeadline(std::uint64_t bytes) const
{
    return FileDeadlineOf(CurrentSettings(), bytes);
}

std::chrono::milliseconds HttpTransfer::FileDeadlineOf(const Settings& settings, std::uint64_t bytes)
{
    return std::chrono::milliseconds(settings.textDeadlineMs)
        + std::chrono::milliseconds(bytes * 1000 / kSlowestBytesPerSecond);
}

HttpTransfer::Settings HttpTransfer::CurrentSettings() const
{
    std::lock_guard guard(m_settingsLock);
    return { m_agent, m_connectMs, m_stallMs, m_textDeadlineMs, m_rateWindowMs };
}

void HttpTransfer::Cancel()
{
    m_cancelled = true;
    CloseSession();
}

void HttpTransfer::Renew() { m_cancelled = false; }

bool HttpTransfer::CloseSession()
{
    HINTERNET session = nullptr;
    {
        std::lock_guard guard(m_sessionLock);
        session = std::exchange(m_session, nullptr);
    }
    m_sessionClosed.notify_all();
    if (!session)
        return false;
    InternetCloseHandle(session);
    return true;
}

int HttpTransfer::Stopped(const Session& session, const CString& url) const
{
    if (m_cancelled) {
        WriteLog(kLogLevel, "HTTP transfer of %s was cancelled", platform::ToUtf8(url.GetString()).c_str());
        return kCancelled;
    }
    if (session.TimedOut())
        WriteLog(kLogLevel, "HTTP transfer of %s ended at its deadline of %lld ms",
            platform::ToUtf8(url.GetString()).c_str(), static_cast<long long>(session.Deadline().count()));
    if (session.TooSlow())
        WriteLog(kLogLevel, "HTTP transfer of %s brought less than %llu bytes a second for %lld ms",
            platform::ToUtf8(url.GetString()).c_str(), static_cast<unsigned long long>(kSlowestBytesPerSecond),
            static_cast<long long>(session.RateWindow().count()));
    return kFailed;
}

int HttpTransfer::HttpGetText(const CString& url, CString& text)
{
    const Settings settings = CurrentSettings();
    Session session(*this, settings, std::chrono::milliseconds(settings.textDeadlineMs));
    if (!session.Handle())
        return kNoInternet;
    InternetHandle request = OpenOkRequest(session.Handle(), url);
    if (!request)
        return Stopped(session, url);
    std::string bytes;
    // One byte past the limit is enough to refuse the text, however slowly it comes.
    char block[kMaxTextBytes + 1];
    while (!m_cancelled) {
        DWORD read = 0;
        if (!InternetReadFile(request.get(), block, static_cast<DWORD>(sizeof(block) - bytes.size()), &read))
            return Stopped(session, url);
        if (read == 0)
            break;
        bytes.append(block, read);
        if (bytes.size() > kMaxTextBytes) {
            WriteLog(kLogLevel, "HTTP text of %s is longer than %zu bytes", platform::ToUtf8(url.GetString()).c_str(),
                kMaxTextBytes);
            return kFailed;
        }
    }
    if (m_cancelled)
        return Stopped(session, url);
    // A NUL would end the text early: what follows it would go unseen by every check.
    if (bytes.find('\0') != std::string::npos) {
        WriteLog(kLogLevel, "HTTP text of %s holds a NUL", platform::ToUtf8(url.GetString()).c_str());
        return kFailed;
    }
    text = platform::FromUtf8(bytes).c_str();
    return kDone;
}

int HttpTransfer::HttpDownloadFile(const CString& url, const CString& path, HWND window, std::uint64_t maxBytes)
{
    // Each download posts its own sequence from 0.
    m_last_percent = -1;
    PostProgress(window, 0);
    const Settings settings = CurrentSettings();
    // Until the server has announced the length, the least deadline of a file.
    Session session(*this, settings, FileDeadlineOf(settings, 0));
    if (!session.Handle())
        return kNoInternet;
    PostProgress(window, kProgressOpened);
    InternetHandle request = OpenOkRequest(session.Handle(), url);
    if (!request)
        return Stopped(session, url);
    PostProgress(window, kProgressConnected);
    const std::optional<std::uint64_t> announced = AnnouncedLength(request.get());
    const std::uint64_t length = announced.value_or(0);
    if (length > maxBytes) {
        WriteLog(kLogLevel, "download of %s announces %llu bytes", platform::ToUtf8(url.GetString()).c_str(),
            static_cast<unsigned long long>(length));
        return kFailed;
    }
    session.SetDeadline(FileDeadlineOf(settings, announced.value_or(maxBytes)));
    session.WatchRate(std::chrono::milliseconds(settings.rateWindowMs));
    OutputFile file(path);
    if (!file.IsOpen())
        return kFailed;
    const std::uint64_t steps = length / kReadBlock;
    PostProgress(window, kProgressStarted);

    std::vector<char> block(kReadBlock);
    std::uint64_t total = 0;
    std::uint64_t blocks = 0;
    bool failed = false;
    bool ended = false;
    while (!failed && !ended && !m_cancelled) {
        // A block is what arrives until it is full or the body ends; the limit is checked on every read.
        DWORD filled = 0;
        bool readFailed = false;
        while (filled < kReadBlock && !m_cancelled) {
            const std::uint64_t room = std::min<std::uint64_t>(kReadBlock - filled, maxBytes - total - filled + 1);
            DWORD read = 0;
            if (!InternetReadFile(request.get(), block.data() + filled, static_cast<DWORD>(room), &read)) {
                readFailed = true;
                break;
            }
            if (read == 0) {
                ended = true;
                break;
            }
            session.Received(read);
            filled += read;
            if (total + filled > maxBytes) {
                WriteLog(kLogLevel, "download of %s passes %llu bytes", platform::ToUtf8(url.GetString()).c_str(),
                    static_cast<unsigned long long>(maxBytes));
                failed = true;
                break;
            }
        }
        if (failed)
            break;
        if (filled > 0) {
            if (!file.WriteAll(block.data(), filled)) {
                failed = true;
                break;
            }
            total += filled;
            ++blocks;
            if (steps > 0)
                PostProgress(window,
                    static_cast<int>(std::min<std::uint64_t>(
                        kProgressDone, kProgressStarted + (kProgressDone - kProgressStarted) * blocks / steps)));
        }
        failed = readFailed;
    }
    failed = !file.Close() || failed;
    if (failed || m_cancelled) {
        const int result = Stopped(session, url);
        WriteLog(kLogLevel, "download of %s ended after %llu bytes", platform::ToUtf8(url.GetString()).c_str(),
            static_cast<unsigned long long>(total));
        RemoveFile(path);
        return result;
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
