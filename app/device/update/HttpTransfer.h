#pragma once

// The two transfers of the updates: a short text (a version) and a file (a package) with progress. An
// answer counts only with status 200; a text stops at kMaxTextBytes, a file at the caller's limit, each on the
// byte that passes it; a file that could not be written whole is a failed download and is removed. A text ends by
// its deadline however slowly its server answers, and a file's server must answer by that deadline too; a file's
// body then goes on as long as its server keeps sending, however slowly, and ends once the server sends nothing for
// the stall bound. Cancel ends either at once.
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class HttpTransfer {
public:
    // Results.
    static constexpr int kDone = 1;
    static constexpr int kNoInternet = 0;
    static constexpr int kFailed = -1;
    static constexpr int kCancelled = -2;

    static constexpr DWORD kReadBlock = 10240;
    static constexpr size_t kMaxTextBytes = 64;
    static constexpr std::uint64_t kMaxPackageBytes = 64ull << 20;
    // Progress goes to the given window as this message (the main window's notification-area message, which
    // ignores it), wParam 0 and lParam the percentage.
    static constexpr UINT kProgressMessage = 1690;
    static constexpr DWORD kConnectTimeoutMs = 15000;
    // The longest a connected server may send nothing: a link that stalls for half a minute goes on.
    static constexpr DWORD kStallTimeoutMs = 60000;
    // The whole of a text's transfer, and a file's until its server answered.
    static constexpr DWORD kTextDeadlineMs = 15000;

    // Why a transfer did not end well, for the person who asked for it.
    enum class Problem {
        None,
        Cancelled,
        // No connection, or one lost.
        NoConnection,
        // The server had the request and its answer did not come in time.
        NoAnswer,
        // The answer began and then nothing came for the stall bound.
        ServerStopped,
        // The answer began and its connection ended before the answer did.
        CutShort,
        // An answer other than 200 that is neither a redirection nor a server's failure (404, for one).
        NotOffered,
        // A redirection (3xx): the request is not sent elsewhere.
        Redirected,
        // The server's own failure (5xx).
        ServerFailed,
        // The address is no https address, or the server's certificate was not accepted.
        NotVerified,
        TooLarge,
        // A text that holds a NUL.
        NotText,
        // The file could not be written.
        NotSaved,
    };
    struct Failure {
        Problem problem = Problem::None;
        // The server's status (NotOffered, Redirected, ServerFailed), the time waited in milliseconds (NoAnswer,
        // ServerStopped), the limit in bytes (TooLarge) or the system's error code (NotSaved).
        std::uint64_t detail = 0;
    };

    int HttpGetText(const CString& url, CString& text);
    // Replaces the file at path; with a window, posts 0, 2, 8, 10, the block progress and 100.
    int HttpDownloadFile(
        const CString& url, const CString& path, HWND window, std::uint64_t maxBytes = kMaxPackageBytes);

    // Ends the transfer under way within a moment, from any thread. Until Renew, a transfer that starts later
    // ends at once as cancelled too, so that a cancel given just before a transfer begins is never lost.
    void Cancel();
    // Transfers that start from now on run again.
    void Renew();
    int LastPercent() const { return m_last_percent; }

    void SetUserAgent(const CString& agent);
    void SetTimeouts(DWORD connectMs, DWORD stallMs);
    // The deadline of a text, and of a file's answer.
    void SetTextDeadline(DWORD milliseconds);
    // Why the last transfer did not end well (Problem::None when it did); read on the thread that ran it.
    Failure LastFailure() const { return m_failure; }

private:
    struct Settings {
        CString agent;
        DWORD connectMs;
        DWORD stallMs;
        DWORD textDeadlineMs;
    };
    class Session;

    Settings CurrentSettings() const;
    // Ends a transfer that did not end well: cancelled, or failed for the reason given (or at its deadline).
    int Fail(const Session& session, const CString& url, Failure failure);
    void PostProgress(HWND window, int percent);
    // Closes the session of the transfer under way, which ends its waits; false when there is none.
    bool CloseSession();

    std::atomic<bool> m_cancelled { false };
    std::atomic<int> m_last_percent { 0 };
    mutable std::mutex m_settingsLock;
    CString m_agent = L"Vextor Mouse";
    DWORD m_connectMs = kConnectTimeoutMs;
    DWORD m_stallMs = kStallTimeoutMs;
    DWORD m_textDeadlineMs = kTextDeadlineMs;
    Failure m_failure;
    std::mutex m_sessionLock;
    std::condition_variable m_sessionClosed;
    void* m_session = nullptr;
};
