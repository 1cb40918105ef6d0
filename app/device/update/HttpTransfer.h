#pragma once

// The two transfers of the updates: a short text (a version) and a file (a package) with progress. An
// answer counts only with status 200; a text stops at kMaxTextBytes, a file at the caller's limit; a file
// that could not be written whole is a failed download and is removed.
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <atomic>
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

    int HttpGetText(const CString& url, CString& text);
    // Replaces the file at path; with a window, posts 0, 2, 8, 10, the block progress and 100.
    int HttpDownloadFile(
        const CString& url, const CString& path, HWND window, std::uint64_t maxBytes = kMaxPackageBytes);

    // Ends a transfer after its current read, from any thread.
    void Cancel() { m_running = false; }
    int LastPercent() const { return m_last_percent; }

    void SetUserAgent(const CString& agent);
    void SetTimeouts(DWORD connectMs, DWORD stallMs);

private:
    struct Settings {
        CString agent;
        DWORD connectMs;
        DWORD stallMs;
    };
    Settings CurrentSettings() const;
    void PostProgress(HWND window, int percent);

    std::atomic<bool> m_running { false };
    std::atomic<int> m_last_percent { 0 };
    mutable std::mutex m_settingsLock;
    CString m_agent = L"Vextor Mouse";
    DWORD m_connectMs = kConnectTimeoutMs;
    DWORD m_stallMs = kStallTimeoutMs;
};
