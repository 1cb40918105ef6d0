// The update transfers against an HTTPS server of the test's own.
#include "app/device/update/HttpTransfer.h"
#include "platform/base/tests/ScopedEnvironmentVariable.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/inet/tests/LocalHttpsServer.h"
#include "platform/text/CodePage.h"
#include "platform/window/WinUser.h"

#include "UpdateTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/resource.h>
#include <thread>

// Where gtest looks for it: beside the type.
void PrintTo(HttpTransfer::Problem problem, std::ostream* out) { *out << "problem " << static_cast<int>(problem); }

namespace {

using testing_support::HttpsReply;
using testing_support::LocalHttpsServer;
using testing_support::SilentListener;
namespace fs = std::filesystem;
using updatetest::Wide;

using Clock = std::chrono::steady_clock;
using Problem = HttpTransfer::Problem;

// A transfer ended by its deadline: not before it, and within as much again (a loaded machine's delay), so that a
// deadline several times too long shows.
void ExpectEndedByDeadline(Clock::duration took, std::chrono::milliseconds deadline)
{
    EXPECT_GE(took, deadline);
    EXPECT_LT(took, 2 * deadline);
}

// A transfer that must not wait for the bound that would otherwise end it takes a small part of that bound at most,
// so that one that waits for it shows.
void ExpectEndedWellBefore(Clock::duration took, std::chrono::milliseconds bound) { EXPECT_LT(took, bound / 4); }

// The server's pattern bytes.
std::string Alphabet(size_t length)
{
    std::string bytes;
    for (size_t i = 0; i < length; ++i)
        bytes.push_back(static_cast<char>('a' + i % 26));
    return bytes;
}

// A window that only collects the progress posted to it.
class ProgressWindow {
public:
    ProgressWindow()
    {
        WNDCLASSW windowClass {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = L"ProgressWindow";
        RegisterClassW(&windowClass);
        m_window
            = CreateWindowExW(0, L"ProgressWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
    ~ProgressWindow() { DestroyWindow(m_window); }
    HWND Handle() const { return m_window; }

    std::vector<int> Posted()
    {
        std::vector<int> percents;
        MSG message;
        while (PeekMessageW(
            &message, m_window, HttpTransfer::kProgressMessage, HttpTransfer::kProgressMessage, PM_REMOVE)) {
            EXPECT_EQ(message.wParam, 0u);
            percents.push_back(static_cast<int>(message.lParam));
        }
        return percents;
    }

private:
    HWND m_window = nullptr;
};

class HttpTransferTest : public ::testing::Test {
protected:
    HttpTransferTest()
    {
        platform::InstallDisplay(std::make_unique<platform::HeadlessDisplay>());
        char pattern[] = "/tmp/vextor-download-XXXXXX";
        m_folder = mkdtemp(pattern);
        m_target = m_folder + "/package.zip";
        m_transfer.SetUserAgent(L"Vextor Mouse/1.0.0");
    }
    ~HttpTransferTest() override { fs::remove_all(m_folder); }

    int Download(const std::string& path, std::uint64_t maxBytes = HttpTransfer::kMaxPackageBytes)
    {
        return m_transfer.HttpDownloadFile(Wide(m_server.Url(path)), Wide(m_target), m_window.Handle(), maxBytes);
    }

    std::string Downloaded() const
    {
        std::ifstream file(m_target, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    LocalHttpsServer m_server;
    ScopedEnvironmentVariable m_trust { "VEXTOR_EXTRA_CA_BUNDLE", m_server.CertificateFile() };
    ProgressWindow m_window;
    HttpTransfer m_transfer;
    std::string m_folder;
    std::string m_target;
};

TEST_F(HttpTransferTest, AVersionTextCountsOnlyFromAnAnswerWithStatusOk)
{
    struct Case {
        const char* what;
        HttpsReply reply;
        std::string url;
        int result;
        const wchar_t* text;
        Problem problem;
    };
    m_server.Serve("/ok", { 200, "1.0.3" });
    m_server.Serve("/cap", { 200, std::string(64, '9') });
    m_server.Serve("/over", { 200, std::string(65, '9') });
    m_server.Serve("/empty", { 200, "" });
    m_server.Serve("/moved", { 301, "1.0.3" });
    m_server.Serve("/found", { 302, "1.0.3" });
    m_server.Serve("/failing", { 500, "1.0.3" });
    m_server.Serve("/unavailable", { 503, "1.0.3" });
    HttpsReply cut { 200, "1.0" };
    cut.announcedLength = 5;
    m_server.Serve("/cut", cut);
    m_server.Serve("/nul", { 200, std::string("9.9.9\0/../..", 12) });
    const std::string port = std::to_string(m_server.Port());
    const Case cases[] = {
        { "ok", {}, m_server.Url("/ok"), HttpTransfer::kDone, L"1.0.3", Problem::None },
        { "64 bytes", {}, m_server.Url("/cap"), HttpTransfer::kDone, nullptr, Problem::None },
        { "65 bytes", {}, m_server.Url("/over"), HttpTransfer::kFailed, L"unchanged", Problem::TooLarge },
        { "empty", {}, m_server.Url("/empty"), HttpTransfer::kDone, L"", Problem::None },
        { "404", {}, m_server.Url("/missing"), HttpTransfer::kFailed, L"unchanged", Problem::NotOffered },
        { "301", {}, m_server.Url("/moved"), HttpTransfer::kFailed, L"unchanged", Problem::Redirected },
        { "302", {}, m_server.Url("/found"), HttpTransfer::kFailed, L"unchanged", Problem::Redirected },
        { "500", {}, m_server.Url("/failing"), HttpTransfer::kFailed, L"unchanged", Problem::ServerFailed },
        { "503", {}, m_server.Url("/unavailable"), HttpTransfer::kFailed, L"unchanged", Problem::ServerFailed },
        { "cut short", {}, m_server.Url("/cut"), HttpTransfer::kFailed, L"unchanged", Problem::CutShort },
        { "a NUL inside", {}, m_server.Url("/nul"), HttpTransfer::kFailed, L"unchanged", Problem::NotText },
        { "http", {}, "http://127.0.0.1:" + port + "/ok", HttpTransfer::kFailed, L"unchanged", Problem::NotVerified },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        CString text = L"unchanged";
        EXPECT_EQ(m_transfer.HttpGetText(Wide(test.url), text), test.result);
        EXPECT_EQ(platform::ToUtf8(text.GetString()), test.text ? platform::ToUtf8(test.text) : std::string(64, '9'));
        EXPECT_EQ(m_transfer.LastFailure().problem, test.problem);
    }
    for (const auto& request : m_server.Requests())
        EXPECT_EQ(request.userAgent, "Vextor Mouse/1.0.0");
}

TEST_F(HttpTransferTest, ADownloadPostsItsProgressUpToAHundredAndWritesTheFile)
{
    struct Case {
        const char* what;
        size_t length;
        long long announced;
        std::vector<int> progress;
    };
    const Case cases[] = {
        { "three and a half blocks", 35840, -1, { 0, 2, 8, 10, 40, 70, 100 } },
        { "no length", 35840, -2, { 0, 2, 8, 10, 100 } },
        { "less than a block", 5000, -1, { 0, 2, 8, 10, 100 } },
        { "ten blocks", 102400, -1, { 0, 2, 8, 10, 19, 28, 37, 46, 55, 64, 73, 82, 91, 100 } },
        { "empty", 0, -1, { 0, 2, 8, 10, 100 } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        HttpsReply reply;
        reply.patternBytes = test.length;
        reply.announcedLength = test.announced;
        m_server.Serve("/package.zip", reply);
        EXPECT_EQ(Download("/package.zip"), HttpTransfer::kDone);
        EXPECT_EQ(Downloaded(), Alphabet(test.length));
        EXPECT_EQ(m_window.Posted(), test.progress);
        EXPECT_EQ(m_transfer.LastPercent(), 100);
    }
}

TEST_F(HttpTransferTest, AFailedDownloadLeavesNoFile)
{
    struct Case {
        const char* what;
        HttpsReply reply;
        std::uint64_t maxBytes;
        std::vector<int> progress;
        Problem problem;
        std::uint64_t detail;
    };
    HttpsReply cut { 200, std::string(20000, 'c') };
    cut.announcedLength = 40000;
    HttpsReply announcedTooLong;
    announcedTooLong.patternBytes = 5000;
    HttpsReply streamedTooLong = announcedTooLong;
    streamedTooLong.announcedLength = -2;
    const Case cases[] = {
        { "not found", { 404, "missing" }, HttpTransfer::kMaxPackageBytes, { 0, 2 }, Problem::NotOffered, 404 },
        { "cut short", cut, HttpTransfer::kMaxPackageBytes, { 0, 2, 8, 10, 40, 70 }, Problem::CutShort, 0 },
        { "a server's failure", { 502, "bad gateway" }, HttpTransfer::kMaxPackageBytes, { 0, 2 }, Problem::ServerFailed,
            502 },
        { "sent elsewhere", { 307, "" }, HttpTransfer::kMaxPackageBytes, { 0, 2 }, Problem::Redirected, 307 },
        { "announced over the limit", announcedTooLong, 4096, { 0, 2, 8 }, Problem::TooLarge, 4096 },
        { "streamed over the limit", streamedTooLong, 4096, { 0, 2, 8, 10 }, Problem::TooLarge, 4096 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        m_server.Serve("/package.zip", test.reply);
        EXPECT_EQ(Download("/package.zip", test.maxBytes), HttpTransfer::kFailed);
        EXPECT_FALSE(fs::exists(m_target));
        EXPECT_EQ(m_window.Posted(), test.progress);
        EXPECT_EQ(m_transfer.LastFailure().problem, test.problem);
        EXPECT_EQ(m_transfer.LastFailure().detail, test.detail);
    }
    const std::string port = std::to_string(m_server.Port());
    EXPECT_EQ(m_transfer.HttpDownloadFile(Wide("http://127.0.0.1:" + port + "/package.zip"), Wide(m_target), nullptr),
        HttpTransfer::kFailed);
    EXPECT_FALSE(fs::exists(m_target));
    EXPECT_EQ(m_transfer.LastFailure().problem, Problem::NotVerified) << "an http address";
    EXPECT_EQ(m_transfer.HttpDownloadFile(
                  Wide(m_server.Url("/package.zip")), Wide(m_folder + "/missing/package.zip"), nullptr),
        HttpTransfer::kFailed);
    EXPECT_EQ(m_transfer.LastFailure().problem, Problem::NotSaved) << "a folder that is not there";
    EXPECT_EQ(m_transfer.LastFailure().detail, ERROR_FILE_NOT_FOUND);
    m_server.Serve("/package.zip", { 200, "package" });
    EXPECT_EQ(Download("/package.zip"), HttpTransfer::kDone);
    EXPECT_EQ(m_transfer.LastFailure().problem, Problem::None) << "a download that ended well";
}

TEST_F(HttpTransferTest, TheLargestPackageIsTakenAndOneByteMoreIsNot)
{
    HttpsReply largest;
    largest.patternBytes = HttpTransfer::kMaxPackageBytes;
    largest.announcedLength = -2;
    m_server.Serve("/largest.zip", largest);
    EXPECT_EQ(Download("/largest.zip"), HttpTransfer::kDone);
    EXPECT_EQ(fs::file_size(m_target), HttpTransfer::kMaxPackageBytes);

    HttpsReply larger = largest;
    larger.patternBytes += 1;
    m_server.Serve("/larger.zip", larger);
    EXPECT_EQ(Download("/larger.zip"), HttpTransfer::kFailed);
    EXPECT_FALSE(fs::exists(m_target));
}

// Cancel closes the transfer's session: a read that waits for a server holding the rest of its answer, or dripping
// it, ends at once, not at a byte that may never come.
TEST_F(HttpTransferTest, ACancelledDownloadEndsAtOnceWhileItsServerHoldsOrDripsTheRestAndLeavesNoFile)
{
    struct Case {
        const char* what;
        HttpsReply reply;
        // What the file holds once the download waits for the server.
        std::uintmax_t written;
    };
    constexpr std::chrono::milliseconds kStallBound(60000);
    m_transfer.SetTimeouts(60000, kStallBound.count());
    HttpsReply held;
    held.patternBytes = 200000;
    held.holdAfter = 2 * HttpTransfer::kReadBlock;
    HttpsReply dripping;
    dripping.patternBytes = 200000;
    dripping.dripInterval = std::chrono::milliseconds(10);
    const Case cases[] = { { "held", held, held.holdAfter }, { "dripping", dripping, 0 } };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        m_transfer.Renew();
        m_server.Serve("/package.zip", test.reply);
        int result = 0;
        std::thread download([this, &result] { result = Download("/package.zip"); });
        // Once the file holds every byte sent, the download waits in a read that only the closed session ends.
        const auto limit = Clock::now() + std::chrono::seconds(20);
        std::error_code error;
        while (fs::file_size(m_target, error) != test.written && Clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(fs::file_size(m_target, error), test.written) << "the download did not write what was sent";
        const auto start = Clock::now();
        m_transfer.Cancel();
        download.join();
        ExpectEndedWellBefore(Clock::now() - start, kStallBound);
        EXPECT_EQ(result, HttpTransfer::kCancelled);
        EXPECT_EQ(m_transfer.LastFailure().problem, Problem::Cancelled);
        EXPECT_FALSE(fs::exists(m_target));
        const std::vector<int> posted = m_window.Posted();
        ASSERT_FALSE(posted.empty());
        EXPECT_LT(posted.back(), 100);
    }
    m_server.Release();
}

// However slowly a server answers (a byte now and then, interim answers before its headers), each byte
// restarting the stall bound, a version text ends at its deadline, and so does a package whose answer has not begun
// by then: the server had the request and did not answer in time. A server that never took the request by then
// (its handshake never answered) is no connection.
TEST_F(HttpTransferTest, ATextOrAPackagesAnswerEndsByItsDeadlineHoweverSlowlyTheServerAnswers)
{
    struct Case {
        const char* what;
        std::string url;
        bool file;
        Problem problem;
    };
    constexpr auto kDrip = std::chrono::milliseconds(500);
    HttpsReply dripping;
    dripping.patternBytes = 60;
    dripping.dripInterval = kDrip;
    HttpsReply continuing { 200, "1.0.3" };
    continuing.continuesFirst = true;
    continuing.dripInterval = kDrip;
    m_server.Serve("/dripping", dripping);
    m_server.Serve("/continuing", continuing);
    SilentListener silent;
    const Case cases[] = {
        { "a version text a byte at a time", m_server.Url("/dripping"), false, Problem::NoAnswer },
        { "interim answers before the headers", m_server.Url("/continuing"), false, Problem::NoAnswer },
        { "interim answers before a package's headers", m_server.Url("/continuing"), true, Problem::NoAnswer },
        { "a handshake never answered", silent.Url("/version"), false, Problem::NoConnection },
        { "a package's handshake never answered", silent.Url("/package.zip"), true, Problem::NoConnection },
    };
    // Long enough for a loaded machine to make the connection and send the request first.
    constexpr std::chrono::milliseconds kTextDeadline(2000);
    m_transfer.SetTimeouts(60000, 60000);
    m_transfer.SetTextDeadline(kTextDeadline.count());
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const auto start = Clock::now();
        CString text = L"unchanged";
        EXPECT_EQ(test.file ? m_transfer.HttpDownloadFile(Wide(test.url), Wide(m_target), m_window.Handle())
                            : m_transfer.HttpGetText(Wide(test.url), text),
            HttpTransfer::kFailed);
        ExpectEndedByDeadline(Clock::now() - start, kTextDeadline);
        EXPECT_EQ(m_transfer.LastFailure().problem, test.problem);
        EXPECT_EQ(m_transfer.LastFailure().detail,
            test.problem == Problem::NoAnswer ? static_cast<std::uint64_t>(kTextDeadline.count()) : 0u)
            << "the time the server had";
        EXPECT_EQ(text, CString(L"unchanged"));
        EXPECT_FALSE(fs::exists(m_target));
    }

    // Silent for the stall bound after it took the request, well within the deadline: no answer either.
    constexpr std::chrono::milliseconds kStallBound(500);
    HttpsReply silentAfterInterim { 200, "1.0.3" };
    silentAfterInterim.continuesFirst = true;
    silentAfterInterim.dripInterval = std::chrono::seconds(60);
    m_server.Serve("/silent", silentAfterInterim);
    m_transfer.SetTimeouts(60000, kStallBound.count());
    m_transfer.SetTextDeadline(60000);
    CString text = L"unchanged";
    EXPECT_EQ(m_transfer.HttpGetText(Wide(m_server.Url("/silent")), text), HttpTransfer::kFailed);
    EXPECT_EQ(m_transfer.LastFailure().problem, Problem::NoAnswer);
    EXPECT_EQ(m_transfer.LastFailure().detail, static_cast<std::uint64_t>(kStallBound.count()));
    m_server.Release();
}

// A package goes on as long as its server keeps sending, however slowly: at a steady rate far under a fast link's,
// its length announced or not, a byte at a time, or after a stall shorter than the stall bound. Neither its length
// nor a rate ends it.
TEST_F(HttpTransferTest, ADownloadThatKeepsBringingBytesCompletesHoweverSlowly)
{
    struct Case {
        const char* what;
        HttpsReply reply;
        // How long the server holds the rest halfway.
        std::chrono::milliseconds stall;
    };
    constexpr std::chrono::milliseconds kStallBound(3000);
    constexpr std::chrono::milliseconds kTextDeadline(500);
    m_transfer.SetTimeouts(60000, kStallBound.count());
    m_transfer.SetTextDeadline(kTextDeadline.count());
    // Some 33 KiB a second for about a second and a half.
    HttpsReply steady;
    steady.patternBytes = 48 << 10;
    steady.dripBytes = 1 << 10;
    steady.dripInterval = std::chrono::milliseconds(30);
    HttpsReply unannounced = steady;
    unannounced.announcedLength = -2;
    HttpsReply dripping;
    dripping.patternBytes = 40;
    dripping.dripInterval = std::chrono::milliseconds(30);
    HttpsReply stalling;
    stalling.patternBytes = 64 << 10;
    stalling.holdAfter = 32 << 10;
    // The stall comes last: a release holds for every later answer of the server.
    const Case cases[] = {
        { "a steady slow rate", steady, {} },
        { "a steady slow rate, its length unknown", unannounced, {} },
        { "a byte at a time", dripping, {} },
        { "a stall shorter than the stall bound", stalling, kStallBound * 2 / 5 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        m_server.Serve("/package.zip", test.reply);
        std::thread releaser;
        if (test.stall.count() > 0) {
            releaser = std::thread([this, stall = test.stall] {
                // The state waited for is the time itself: the server is silent that long.
                if (m_server.WaitUntilHolding(std::chrono::seconds(20)))
                    std::this_thread::sleep_for(stall);
                m_server.Release();
            });
        }
        const auto start = Clock::now();
        EXPECT_EQ(Download("/package.zip"), HttpTransfer::kDone);
        EXPECT_GT(Clock::now() - start, 2 * kTextDeadline) << "the transfer was not slow";
        if (releaser.joinable())
            releaser.join();
        EXPECT_TRUE(Downloaded() == Alphabet(test.reply.patternBytes)) << "the package is not whole";
    }
}

// A package whose server stops sending ends once the server was silent for the stall bound, whatever its length, and
// says that the server stopped; nothing of it is left. The program's own bound lets a link stall for half a minute
// and holds a program download, which has no Cancel, for no more than a minute.
TEST_F(HttpTransferTest, ADownloadWhoseServerStopsSendingEndsAfterTheStallBoundAndSaysSo)
{
    EXPECT_GT(HttpTransfer::kStallTimeoutMs, 30000u) << "a link that stalls for half a minute goes on";
    EXPECT_LE(HttpTransfer::kStallTimeoutMs, 60000u) << "a silent server holds a program download for a minute at most";

    constexpr std::chrono::milliseconds kStallBound(1000);
    m_transfer.SetTimeouts(60000, kStallBound.count());
    HttpsReply stopping;
    stopping.patternBytes = 64 << 20;
    stopping.holdAfter = 3 * HttpTransfer::kReadBlock;
    m_server.Serve("/package.zip", stopping);
    EXPECT_EQ(Download("/package.zip"), HttpTransfer::kFailed);
    const Clock::time_point ended = Clock::now();
    // The download's last byte came after the server began to send it: its silence is no longer than this.
    const std::optional<Clock::time_point> lastBytesSent = m_server.LastSendBeforeHold();
    ASSERT_TRUE(lastBytesSent) << "the server never held the rest";
    ExpectEndedByDeadline(ended - *lastBytesSent, kStallBound);
    EXPECT_EQ(m_transfer.LastFailure().problem, Problem::ServerStopped);
    EXPECT_EQ(m_transfer.LastFailure().detail, static_cast<std::uint64_t>(kStallBound.count()));
    EXPECT_FALSE(fs::exists(m_target));
    m_server.Release();
}

// A cancel given before a transfer begins is kept for it, and for every later one until the transfer is renewed.
TEST_F(HttpTransferTest, ACancelBeforeATransferEndsItAtOnceUntilRenewed)
{
    m_server.Serve("/version", { 200, "1.0.3" });
    m_server.Serve("/package.zip", { 200, "package" });
    m_transfer.Cancel();
    CString text = L"unchanged";
    EXPECT_EQ(m_transfer.HttpGetText(Wide(m_server.Url("/version")), text), HttpTransfer::kCancelled);
    EXPECT_EQ(Download("/package.zip"), HttpTransfer::kCancelled);
    EXPECT_EQ(text, CString(L"unchanged"));
    EXPECT_FALSE(fs::exists(m_target));
    EXPECT_TRUE(m_server.Requests().empty()) << "nothing was asked";

    m_transfer.Renew();
    EXPECT_EQ(m_transfer.HttpGetText(Wide(m_server.Url("/version")), text), HttpTransfer::kDone);
    EXPECT_EQ(text, CString(L"1.0.3"));
    EXPECT_EQ(Download("/package.zip"), HttpTransfer::kDone);
    EXPECT_EQ(Downloaded(), "package");
}

TEST_F(HttpTransferTest, ATextPastItsLimitFailsOnTheByteThatPassesItAndCancelEndsOneAtOnce)
{
    constexpr std::chrono::milliseconds kBound(8000);
    m_transfer.SetTimeouts(kBound.count(), kBound.count());
    m_transfer.SetTextDeadline(kBound.count());
    HttpsReply overLimit;
    overLimit.patternBytes = 200;
    overLimit.holdAfter = HttpTransfer::kMaxTextBytes + 1;
    m_server.Serve("/long", overLimit);
    CString text = L"unchanged";
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(m_transfer.HttpGetText(Wide(m_server.Url("/long")), text), HttpTransfer::kFailed);
    ExpectEndedWellBefore(std::chrono::steady_clock::now() - start, kBound);
    EXPECT_EQ(text, CString(L"unchanged"));

    HttpsReply stalled { 200, "1.0.3" };
    stalled.stallAfterHeaders = true;
    m_server.Serve("/stalled", stalled);
    int result = 0;
    std::thread check([&] { result = m_transfer.HttpGetText(Wide(m_server.Url("/stalled")), text); });
    while (m_server.Requests().back().path != "/stalled")
        std::this_thread::yield();
    start = std::chrono::steady_clock::now();
    m_transfer.Cancel();
    check.join();
    ExpectEndedWellBefore(std::chrono::steady_clock::now() - start, kBound);
    EXPECT_EQ(result, HttpTransfer::kCancelled);
    EXPECT_EQ(text, CString(L"unchanged"));
    m_server.Release();
}

TEST_F(HttpTransferTest, AFullDiskFailsTheDownload)
{
    HttpsReply big;
    big.patternBytes = 100000;
    m_server.Serve("/package.zip", big);
    // A small file-size limit for the process plays the full disk; going past it must not end the process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous {};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    small.rlim_cur = 16384;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = Download("/package.zip");
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(result, HttpTransfer::kFailed);
    EXPECT_FALSE(fs::exists(m_target));
    EXPECT_EQ(m_transfer.LastFailure().problem, Problem::NotSaved);
    EXPECT_EQ(m_transfer.LastFailure().detail, ERROR_FILE_TOO_LARGE) << "the system's reason";
}

}
