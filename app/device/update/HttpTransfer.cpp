/*
 * Fetches a text or a file over HTTP with WinInet calls, under a deadline, with cancelling and
 * progress messages. Each transfer builds a Session, which opens the handle, publishes it in
 * m_session and starts a thread that watches the deadline. A blocked call is broken off by closing
 * that handle, which Cancel, the watching thread and the destructor all do through CloseSession.
 * Once a session is open, failures pass through Fail, which puts a cancel before the deadline and
 * the deadline before the error that was seen.
 */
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
    // state stays 0 when no connection type is reported; the configured proxy settings are then
    // used without automatic proxy scripts.
    const DWORD access = (state & INTERNET_CONNECTION_PROXY) ? INTERNET_OPEN_TYPE_PRECONFIG
                                                             : INTERNET_OPEN_TYPE_PRECONFIG_WITH_NO_AUTOPROXY;
    HINTERNET session = InternetOpenW(agent.Left(kMaxAgentLength), access, nullptr, nullptr, 0);
    if (!session)
        return nullptr;
    // Set on the session, so that requests opened from it take these timeouts over.
    InternetSetOptionW(session, INTERNET_OPTION_CONNECT_TIMEOUT, &connectMs, sizeof(connectMs));
    InternetSetOptionW(session, INTERNET_OPTION_RECEIVE_TIMEOUT, &stallMs, sizeof(stallMs));
    return session;
}

// Why a request got no answer: a server that had it and was silent for the stall bound, a refused or unverified
// server, or no connection.
HttpTransfer::Failure OpenFailure(DWORD error, bool requestSent, DWORD stallMs)
{
    switch (error) {
    case ERROR_INTERNET_SECURE_FAILURE:
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME:
    case ERROR_INTERNET_INVALID_URL:
        return { HttpTransfer::Problem::NotVerified };
    case ERROR_INTERNET_TIMEOUT:
        // The same error covers connecting and waiting. Only when the request had gone out does it
        // mean a silent server.
        if (requestSent)
            return { HttpTransfer::Problem::NoAnswer, stallMs };
        return { HttpTransfer::Problem::NoConnection };
    default:
        return { HttpTransfer::Problem::NoConnection };
    }
}

std::optional<std::uint64_t> AnnouncedLength(void* request)
{
    DWORD length = 0;
    DWORD size = sizeof(length);
    // A body sent in chunks has no Content-Length. HttpDownloadFile then counts the length as 0
    // and posts no progress for the blocks.
    if (!HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr))
        return std::nullopt;
    return length;
}

// Why a read of the body failed: a server silent for the stall bound, a connection that ended before the answer
// did (less came than announced, or a broken chunk), or a connection lost.
HttpTransfer::Failure ReadFailure(DWORD error, DWORD stallMs)
{
    if (error == ERROR_INTERNET_TIMEOUT)
        return { HttpTransfer::Problem::ServerStopped, stallMs };
    if (error == ERROR_INTERNET_CONNECTION_ABORTED)
        return { HttpTransfer::Problem::CutShort };
    return { HttpTransfer::Problem::NoConnection };
}

// Why an answer other than 200 is not taken: the server sent the request elsewhere, failed itself, or offers
// nothing there.
HttpTransfer::Failure StatusFailure(DWORD status)
{
    constexpr DWORD kFirstRedirection = 300;
    constexpr DWORD kFirstRefusal = 400;
    constexpr DWORD kFirstServerFailure = 500;
    constexpr DWORD kPastServerFailures = 600;
    // So 302 is Redirected, 503 ServerFailed and 404 NotOffered. Whatever lies outside both ranges
    // is NotOffered too, including the 0 left when the status could not be read.
    if (status >= kFirstRedirection && status < kFirstRefusal)
        return { HttpTransfer::Problem::Redirected, status };
    if (status >= kFirstServerFailure && status < kPastServerFailures)
        return { HttpTransfer::Problem::ServerFailed, status };
    return { HttpTransfer::Problem::NotOffered, status };
}

}

// The session of one transfer, open while it runs: its end, Cancel or its deadline (which a thread of the session
// watches for) closes it, whichever comes first, and so ends any wait of the transfer.
class HttpTransfer::Session {
public:
    using Clock = std::chrono::steady_clock;

    Session(HttpTransfer& owner, const Settings& settings, std::chrono::milliseconds deadline)
        : m_owner(owner)
        , m_handle(OpenSession(settings.agent, settings.connectMs, settings.stallMs))
        , m_stallMs(settings.stallMs)
        , m_start(Clock::now())
        , m_givenDeadline(deadline)
        , m_deadline(deadline)
    {
        // Without a handle no thread is started; callers must test Handle() before they use the
        // session.
        if (!m_handle)
            return;
        InternetSetStatusCallbackW(m_handle, &Session::OnStatus);
        {
            // The handle is stored first and the cancel flag read afterwards, while Cancel sets
            // the flag first and closes afterwards. Whichever runs first, one of the two sees the
            // other, and the handle is closed.
            std::lock_guard guard(owner.m_sessionLock);
            owner.m_session = m_handle;
        }
        // A cancel that came before the session was known is kept.
        if (owner.m_cancelled) {
            owner.CloseSession();
            return;
        }
        // Started last, because the thread uses the members at once.
        m_watch = std::thread([this] { WatchDeadline(); });
    }

    ~Session()
    {
        // Closing clears m_session and wakes the thread, which then returns. Joining first would
        // wait until the deadline, or without end after DropDeadline.
        m_owner.CloseSession();
        if (m_watch.joinable())
            m_watch.join();
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    HINTERNET Handle() const { return m_handle; }
    bool TimedOut() const { return m_timedOut; }
    // The server had the request.
    bool RequestSent() const { return m_requestSent; }

    // The request when the server answered it with 200; otherwise why not.
    InternetHandle OpenOkRequest(const CString& url, Failure& failure)
    {
        // The session's own address travels as the context value, from which OnStatus finds its
        // way back to this object.
        InternetHandle request(InternetOpenUrlW(
            m_handle, url, kRequestHeaders, static_cast<DWORD>(-1), kOpenFlags, reinterpret_cast<DWORD_PTR>(this)));
        const std::string where = platform::ToUtf8(url.GetString());
        if (!request) {
            const DWORD error = GetLastError();
            WriteLog(kLogLevel, "HTTP request for %s failed, error %u", where.c_str(), error);
            failure = OpenFailure(error, m_requestSent, m_stallMs);
            return nullptr;
        }
        DWORD status = 0;
        DWORD length = sizeof(status);
        if (!HttpQueryInfoW(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr)
            || status != kStatusOk) {
            WriteLog(kLogLevel, "HTTP request for %s answered with status %u", where.c_str(), status);
            failure = StatusFailure(status);
            return nullptr;
        }
        return request;
    }

    // The deadline the transfer was given, from its start; the one that ended it, when it did, even if it was
    // dropped meanwhile.
    std::chrono::milliseconds Deadline() const { return m_givenDeadline; }

    // From now on only the stall bound, Cancel and the transfer's end end it.
    void DropDeadline()
    {
        {
            // The watching thread reads the deadline under the same lock. The notification then
            // wakes it from its timed wait, and it goes on waiting without a limit.
            std::lock_guard guard(m_owner.m_sessionLock);
            m_deadline.reset();
        }
        m_owner.m_sessionClosed.notify_all();
    }

private:
    // Called by WinInet while a request makes progress, possibly on another thread, which is why
    // the flag it sets is atomic.
    static void OnStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID, DWORD)
    {
        if (status == INTERNET_STATUS_REQUEST_SENT)
            reinterpret_cast<Session*>(context)->m_requestSent = true;
    }

    void WatchDeadline()
    {
        {
            std::unique_lock lock(m_owner.m_sessionLock);
            for (;;) {
                // CloseSession has already taken the handle: the transfer ended or was cancelled,
                // and nothing is left to watch.
                if (m_owner.m_session != m_handle)
                    return;
                if (!m_deadline) {
                    m_owner.m_sessionClosed.wait(lock);
                    continue;
                }
                // The clock decides, not the reason for waking, so a wake-up without cause just
                // leads to another wait.
                if (Clock::now() >= m_start + *m_deadline) {
                    // Set before the handle is closed, so that when the blocked call returns with
                    // an error, Fail can already tell that the deadline was the cause.
                    m_timedOut = true;
                    break;
                }
                m_owner.m_sessionClosed.wait_until(lock, m_start + *m_deadline);
            }
        }
        // Outside the block above because CloseSession takes the session lock itself.
        m_owner.CloseSession();
    }

    HttpTransfer& m_owner;
    const HINTERNET m_handle;
    const DWORD m_stallMs;
    const Clock::time_point m_start;
    const std::chrono::milliseconds m_givenDeadline;
    // Guarded by the owner's session lock; none once dropped.
    std::optional<std::chrono::milliseconds> m_deadline;
    std::atomic<bool> m_timedOut { false };
    std::atomic<bool> m_requestSent { false };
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

// Copies the settings together under the lock, so a transfer runs with one consistent set and
// later changes reach the next transfer.
HttpTransfer::Settings HttpTransfer::CurrentSettings() const
{
    std::lock_guard guard(m_settingsLock);
    return { m_agent, m_connectMs, m_stallMs, m_textDeadlineMs };
}

void HttpTransfer::Cancel()
{
    // The flag stays set until Renew, so transfers started in between end as cancelled too.
    m_cancelled = true;
    CloseSession();
}

void HttpTransfer::Renew() { m_cancelled = false; }

bool HttpTransfer::CloseSession()
{
    HINTERNET session = nullptr;
    {
        std::lock_guard guard(m_sessionLock);
        // The exchange hands the handle to a single caller, so Cancel, the watching thread and the
        // destructor cannot close it twice. The others find null and return false.
        session = std::exchange(m_session, nullptr);
    }
    m_sessionClosed.notify_all();
    if (!session)
        return false;
    InternetCloseHandle(session);
    return true;
}

int HttpTransfer::Fail(const Session& session, const CString& url, Failure failure)
{
    const std::string where = platform::ToUtf8(url.GetString());
    // A cancel and a passed deadline both reach the transfer as an ordinary error of the
    // interrupted call, so they are looked at before the failure passed in is believed.
    if (m_cancelled) {
        WriteLog(kLogLevel, "HTTP transfer of %s was cancelled", where.c_str());
        m_failure = { Problem::Cancelled };
        return kCancelled;
    }
    if (session.TimedOut()) {
        const auto deadline = session.Deadline().count();
        WriteLog(kLogLevel, "HTTP transfer of %s ended at its deadline of %lld ms", where.c_str(),
            static_cast<long long>(deadline));
        // If the deadline passed before the request had gone out, the server cannot be blamed:
        // that is reported as no connection.
        failure = session.RequestSent() ? Failure { Problem::NoAnswer, static_cast<std::uint64_t>(deadline) }
                                        : Failure { Problem::NoConnection };
    }
    if (failure.problem == Problem::ServerStopped)
        WriteLog(kLogLevel, "HTTP transfer of %s: the server sent nothing for %llu ms", where.c_str(),
            static_cast<unsigned long long>(failure.detail));
    m_failure = failure;
    return kFailed;
}

int HttpTransfer::HttpGetText(const CString& url, CString& text)
{
    m_failure = {};
    const Settings settings = CurrentSettings();
    Session session(*this, settings, std::chrono::milliseconds(settings.textDeadlineMs));
    if (!session.Handle()) {
        m_failure = { Problem::NoConnection };
        return kNoInternet;
    }
    Failure failure;
    // Declared after the session, so the request is closed before the session's destructor runs.
    InternetHandle request = session.OpenOkRequest(url, failure);
    if (!request)
        return Fail(session, url, failure);
    std::string bytes;
    // One byte past the limit is enough to refuse the text, however slowly it comes.
    char block[kMaxTextBytes + 1];
    while (!m_cancelled) {
        DWORD read = 0;
        // The room shrinks with what has been collected. It cannot reach 0, since passing the
        // limit returns from the function below.
        if (!InternetReadFile(request.get(), block, static_cast<DWORD>(sizeof(block) - bytes.size()), &read))
            return Fail(session, url, ReadFailure(GetLastError(), settings.stallMs));
        if (read == 0)
            break;
        bytes.append(block, read);
        if (bytes.size() > kMaxTextBytes) {
            WriteLog(kLogLevel, "HTTP text of %s is longer than %zu bytes", platform::ToUtf8(url.GetString()).c_str(),
                kMaxTextBytes);
            return Fail(session, url, { Problem::TooLarge, kMaxTextBytes });
        }
    }
    // A cancel can also end the loop through its condition, with no failed read. Fail recognises
    // it by the flag, so the failure given here is empty.
    if (m_cancelled)
        return Fail(session, url, {});
    // A NUL would end the text early: what follows it would go unseen by every check.
    if (bytes.find('\0') != std::string::npos) {
        WriteLog(kLogLevel, "HTTP text of %s holds a NUL", platform::ToUtf8(url.GetString()).c_str());
        return Fail(session, url, { Problem::NotText });
    }
    // text is assigned at this one place, so a failed call leaves the caller's value as it was.
    text = platform::FromUtf8(bytes).c_str();
    return kDone;
}

int HttpTransfer::HttpDownloadFile(const CString& url, const CString& path, HWND window, std::uint64_t maxBytes)
{
    m_failure = {};
    // Each download posts its own sequence from 0.
    m_last_percent = -1;
    PostProgress(window, 0);
    const Settings settings = CurrentSettings();
    // The server answers by a text's deadline; its body then takes as long as it keeps coming.
    Session session(*this, settings, std::chrono::milliseconds(settings.textDeadlineMs));
    if (!session.Handle()) {
        m_failure = { Problem::NoConnection };
        return kNoInternet;
    }
    PostProgress(window, kProgressOpened);
    Failure failure;
    InternetHandle request = session.OpenOkRequest(url, failure);
    if (!request)
        return Fail(session, url, failure);
    session.DropDeadline();
    PostProgress(window, kProgressConnected);
    const std::uint64_t length = AnnouncedLength(request.get()).value_or(0);
    // An unknown length counts as 0 and passes here; the reading loop applies the limit to what
    // really arrives.
    if (length > maxBytes) {
        WriteLog(kLogLevel, "download of %s announces %llu bytes", platform::ToUtf8(url.GetString()).c_str(),
            static_cast<unsigned long long>(length));
        return Fail(session, url, { Problem::TooLarge, maxBytes });
    }
    // Opened only after the answer and its announced size are accepted, so a refused request does
    // not touch a file already at this path.
    OutputFile file(path);
    if (!file.IsOpen())
        return Fail(session, url, { Problem::NotSaved, file.LastError() });
    const std::uint64_t steps = length / kReadBlock;
    PostProgress(window, kProgressStarted);

    std::vector<char> block(kReadBlock);
    std::uint64_t total = 0;
    std::uint64_t blocks = 0;
    bool ended = false;
    while (failure.problem == Problem::None && !ended && !m_cancelled) {
        // A block is what arrives until it is full or the body ends; the limit is checked on every read.
        DWORD filled = 0;
        Failure readFailure;
        while (filled < kReadBlock && !m_cancelled) {
            // Asks for at most one byte past the limit, which is enough to notice a body that is
            // too long: with a limit of 100 and 60 bytes received, the room is 41. What has been
            // received is never above the limit here, so the subtraction does not wrap.
            const std::uint64_t room = std::min<std::uint64_t>(kReadBlock - filled, maxBytes - total - filled + 1);
            DWORD read = 0;
            if (!InternetReadFile(request.get(), block.data() + filled, static_cast<DWORD>(room), &read)) {
                // Kept apart from failure so that the bytes received before the error are still
                // written and counted. It becomes the failure after that and ends the outer loop.
                readFailure = ReadFailure(GetLastError(), settings.stallMs);
                break;
            }
            if (read == 0) {
                ended = true;
                break;
            }
            filled += read;
            if (total + filled > maxBytes) {
                WriteLog(kLogLevel, "download of %s passes %llu bytes", platform::ToUtf8(url.GetString()).c_str(),
                    static_cast<unsigned long long>(maxBytes));
                failure = { Problem::TooLarge, maxBytes };
                break;
            }
        }
        if (failure.problem != Problem::None)
            break;
        if (filled > 0) {
            if (!file.WriteAll(block.data(), filled)) {
                failure = { Problem::NotSaved, file.LastError() };
                break;
            }
            total += filled;
            ++blocks;
            // A length of 2.5 blocks gives 2 steps: the first block posts 55, the second 100, and
            // the last part would give 145 but is held at 100. A length below one block gives 0
            // steps, and nothing is divided.
            if (steps > 0)
                PostProgress(window,
                    static_cast<int>(std::min<std::uint64_t>(
                        kProgressDone, kProgressStarted + (kProgressDone - kProgressStarted) * blocks / steps)));
        }
        failure = readFailure;
    }
    // Close runs in every case, and its own failure is reported only when nothing failed before
    // it.
    if (!file.Close() && failure.problem == Problem::None)
        failure = { Problem::NotSaved, file.LastError() };
    // A cancel that arrives after the last byte still counts: the complete file is removed as
    // well.
    if (failure.problem != Problem::None || m_cancelled) {
        const int result = Fail(session, url, failure);
        WriteLog(kLogLevel, "download of %s ended after %llu bytes", platform::ToUtf8(url.GetString()).c_str(),
            static_cast<unsigned long long>(total));
        RemoveFile(path);
        return result;
    }
    // Reached with an unknown length too, so a successful download still ends at 100.
    PostProgress(window, kProgressDone);
    return kDone;
}

void HttpTransfer::PostProgress(HWND window, int percent)
{
    // Repeated values are dropped, so many small steps within one percent send one message.
    // Without a window nothing is posted.
    if (!window || percent == m_last_percent)
        return;
    m_last_percent = percent;
    PostMessageW(window, kProgressMessage, 0, percent);
}
