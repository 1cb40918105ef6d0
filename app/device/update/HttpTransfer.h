#pragma once

// The two transfers of the updates: a short text (a version) and a file (a package) with progress. An
// answer counts only with status 200; a text stops at kMaxTextBytes, a file at the caller's limit, each on the
// byte that passes it; a file that could not be written whole is a failed download and is removed. Every
// transfer ends by its deadline however slowly the server answers (a file's follows the length its server
// announced), a file's also once its body comes slower than kSlowestBytesPerSecond for a whole rate window,
// and Cancel ends it at once.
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
    static constexpr DWORD kStallTimeoutMs = 20000;
    // The whole of a text's transfer, and the least a file's has: a file's adds the time its announced length
    // (its limit when none is announced) takes at the slowest rate it waits for.
    static constexpr DWORD kTextDeadlineMs = 15000;
    static constexpr std::uint64_t kSlowestBytesPerSecond = 128 << 10;
    // A file's body is measured in windows of this length from the answer's headers on: a window that brings less
    // than the slowest rate fails the transfer, whatever its length and deadline.
    static constexpr DWORD kRateWindowMs = 30000;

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
    // The deadline of a text, from which a file's follows.
    void SetTextDeadline(DWORD milliseconds);
    void SetRateWindow(DWORD milliseconds);
    // The deadline of a file of that many bytes.
    std::chrono::milliseconds FileDeadline(std::uint64_t bytes) const;

private:
    struct Settings {
        CString agent;
        DWORD connectMs;
        DWORD stallMs;
        DWORD textDeadlineMs;
        DWORD rateWindowMs;
    };
    class Session;

    Settings CurrentSettings() const;
    static std::chrono::milliseconds FileDeadlineOf(const Settings& settings, std::uint64_t bytes);
    // The result of a transfer that ended early: cancelled, or failed (at its deadline or otherwise).
    int Stopped(const Session& session, const CString& url) const;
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
    DWORD m_rateWindowMs = kRateWindowMs;
    std::mutex m_sessionLock;
    std::condition_variable m_sessionClosed;
    void* m_session = nullptr;
};
