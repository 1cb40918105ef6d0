// HTTPS requests against a server of the test's own on 127.0.0.1.
#include "platform/inet/WinInet.h"
#include "LocalHttpsServer.h"
#include "platform/base/WinError.h"
#include "platform/base/tests/ScopedEnvironmentVariable.h"
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::HttpsReply;
using testing_support::LocalHttpsServer;
using testing_support::SilentListener;
using Clock = std::chrono::steady_clock;

// The server must receive this unchanged as the User-Agent header.
constexpr wchar_t kAgent[] = L"Vextor Mouse/1.0.0";
// Passed with a length of -1, so it is measured up to its terminating null.
constexpr wchar_t kAccept[] = L"Accept: */*\r\n\r\n";
constexpr DWORD kOpenFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;
// Used for the bound under test, while the other one is usually set to 60000 ms so that it cannot
// be what ended the wait.
constexpr DWORD kShortBoundMs = 500;
// What a wait that should not wait at all may take on a loaded machine.
constexpr auto kSlack = std::chrono::seconds(5);

// A wait ended by the short bound may take as much again on a loaded machine, and no more: a bound several times
// too long shows.
constexpr auto kLongestShortWait = 2 * std::chrono::milliseconds(kShortBoundMs);

// unique_ptr does not call its deleter for null, so after a failed Open() no close comes between
// the failure and the test's GetLastError().
struct HandleClose {
    void operator()(void* handle) const { InternetCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleClose>;

// Gives each test a running server, an environment that trusts its certificate and an open
// session. Tests add replies with Serve(), set the time-outs with SetBounds() and then call
// Open().
class WinInetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes googletest skip the test body, so no test runs against
        // a server that did not start.
        ASSERT_TRUE(m_server.Running());
        m_session.reset(InternetOpenW(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
        ASSERT_TRUE(m_session);
    }

    // The bounds belong to the session, so a test that replaces m_session has to set them again. A
    // failed ASSERT here leaves only this helper, not the test that called it.
    void SetBounds(DWORD connectMs, DWORD stallMs)
    {
        ASSERT_TRUE(InternetSetOptionW(m_session.get(), INTERNET_OPTION_CONNECT_TIMEOUT, &connectMs, sizeof(DWORD)));
        ASSERT_TRUE(InternetSetOptionW(m_session.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &stallMs, sizeof(DWORD)));
    }

    Handle Open(const std::string& url)
    {
        const std::wstring wide = platform::FromUtf8(url);
        return Handle(InternetOpenUrlW(m_session.get(), wide.c_str(), kAccept, static_cast<DWORD>(-1), kOpenFlags, 0));
    }

    // Asks for a header as a number. Nothing is returned when the query fails, and the last error
    // is left for the test to check.
    static std::optional<DWORD> Query(void* request, DWORD level)
    {
        DWORD value = 0;
        DWORD length = sizeof(value);
        if (!HttpQueryInfoW(request, level | HTTP_QUERY_FLAG_NUMBER, &value, &length, nullptr))
            return std::nullopt;
        return value;
    }

    // The whole body in blocks of blockSize; nothing when a read fails.
    static std::optional<std::string> ReadAll(void* request, DWORD blockSize = 10240)
    {
        std::string body;
        std::string block(blockSize, '\0');
        for (;;) {
            DWORD read = 0;
            if (!InternetReadFile(request, block.data(), blockSize, &read))
                return std::nullopt;
            // A successful read of zero bytes marks the end of the body; a failed read gives
            // nothing, so a broken transfer is not mistaken for a short or empty one.
            if (read == 0)
                return body;
            EXPECT_LE(read, blockSize);
            body.append(block.data(), read);
        }
    }

    // The order of these members matters: m_trust takes the certificate path from m_server, and
    // destruction runs backwards, closing the session before the server goes.
    LocalHttpsServer m_server;
    ScopedEnvironmentVariable m_trust { "VEXTOR_EXTRA_CA_BUNDLE", m_server.CertificateFile() };
    Handle m_session;
};

TEST_F(WinInetTest, ReadsAVerifiedAnswerWithItsStatusLengthAndBody)
{
    // At 25000 bytes the body is larger than two blocks of 10240, so ReadAll() needs at least
    // three reads and has to join them.
    const std::string body(25000, 'v');
    m_server.Serve("/vextor/version", { 200, body });
    Handle request = Open(m_server.Url("/vextor/version"));
    ASSERT_TRUE(request) << GetLastError();
    EXPECT_EQ(Query(request.get(), HTTP_QUERY_STATUS_CODE), 200u);
    EXPECT_EQ(Query(request.get(), HTTP_QUERY_CONTENT_LENGTH), body.size());
    EXPECT_EQ(ReadAll(request.get()), body);

    const auto requests = m_server.Requests();
    // Exactly one request shows that the queries and reads work on the answer already opened.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/vextor/version");
    EXPECT_EQ(requests[0].userAgent, "Vextor Mouse/1.0.0");
    EXPECT_NE(requests[0].head.find("\r\nAccept: */*\r\n"), std::string::npos);
    EXPECT_NE(requests[0].head.find("\r\nPragma: no-cache\r\n"), std::string::npos);
}

TEST_F(WinInetTest, AnErrorStatusIsAnAnswerAndAMissingLengthIsNotFound)
{
    // Nothing is served at this path, so the server gives its default 404. The open still
    // succeeds, as the status is for the caller to judge.
    Handle missing = Open(m_server.Url("/nothing-here"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(Query(missing.get(), HTTP_QUERY_STATUS_CODE), 404u);

    HttpsReply unannounced { 200, "until the connection closes" };
    unannounced.announcedLength = -2;
    m_server.Serve("/unannounced", unannounced);
    Handle request = Open(m_server.Url("/unannounced"));
    ASSERT_TRUE(request);
    EXPECT_EQ(Query(request.get(), HTTP_QUERY_CONTENT_LENGTH), std::nullopt);
    EXPECT_EQ(GetLastError(), ERROR_HTTP_HEADER_NOT_FOUND);
    // The text has 27 bytes, so blocks of 7 take at least four reads, and only the close tells
    // where it ends.
    EXPECT_EQ(ReadAll(request.get(), 7), "until the connection closes");
}

TEST_F(WinInetTest, ABodyCutShortOfItsAnnouncedLengthFailsTheRead)
{
    HttpsReply cut { 200, "only part of it" };
    // The server sends 15 bytes and then closes in good order, leaving the client 985 short of
    // what was announced. The read must fail instead of passing the part off as the whole.
    cut.announcedLength = 1000;
    m_server.Serve("/cut", cut);
    Handle request = Open(m_server.Url("/cut"));
    ASSERT_TRUE(request);
    EXPECT_EQ(ReadAll(request.get()), std::nullopt);
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_CONNECTION_ABORTED);
}

TEST_F(WinInetTest, OnlyHttpsUrlsAreRequested)
{
    // A URL with another scheme and one without any scheme give different errors, and the table
    // covers both kinds.
    struct Case {
        std::string url;
        DWORD error;
    };
    const std::string port = std::to_string(m_server.Port());
    const Case cases[] = {
        { "http://127.0.0.1:" + port + "/version", ERROR_INTERNET_UNRECOGNIZED_SCHEME },
        { "ftp://127.0.0.1:" + port + "/version", ERROR_INTERNET_UNRECOGNIZED_SCHEME },
        { "file:///etc/hostname", ERROR_INTERNET_UNRECOGNIZED_SCHEME },
        { "127.0.0.1:" + port + "/version", ERROR_INTERNET_INVALID_URL },
        { "/mouse/version", ERROR_INTERNET_INVALID_URL },
        { "", ERROR_INTERNET_INVALID_URL },
    };
    for (const Case& test : cases) {
        // Cleared for each case, so that an error left by the case before cannot satisfy the
        // check.
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(Open(test.url)) << test.url;
        EXPECT_EQ(GetLastError(), test.error) << test.url;
    }
    EXPECT_TRUE(m_server.Requests().empty());
}

TEST_F(WinInetTest, ACertificateThatIsNotTrustedOrNamesAnotherHostFails)
{
    // This server makes its own key and certificate, while the trusted bundle still names the file
    // of m_server.
    LocalHttpsServer untrusted;
    ASSERT_TRUE(untrusted.Running());
    EXPECT_FALSE(Open(untrusted.Url("/version")));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_SECURE_FAILURE);
    // The server records a request only after the handshake, so an empty list shows that the
    // client broke off before sending one.
    EXPECT_TRUE(untrusted.Requests().empty());

    LocalHttpsServer otherName("127.0.0.2");
    ASSERT_TRUE(otherName.Running());
    ScopedEnvironmentVariable trusted("VEXTOR_EXTRA_CA_BUNDLE", otherName.CertificateFile());
    EXPECT_FALSE(Open(otherName.Url("/version")));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_SECURE_FAILURE);
    EXPECT_TRUE(otherName.Requests().empty());
}

TEST_F(WinInetTest, AHandshakeThatNeverCompletesEndsAtTheConnectBound)
{
    SilentListener silent;
    // With the stall bound at a minute, an end within kLongestShortWait, which is 1000 ms, can
    // come only from the connect bound.
    SetBounds(kShortBoundMs, 60000);
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(Open(silent.Url("/version")));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_TIMEOUT);
    EXPECT_LT(Clock::now() - start, kLongestShortWait);
}

TEST_F(WinInetTest, AServerThatStallsAfterItsHeadersEndsAtTheStallBound)
{
    HttpsReply stalled { 200, "never sent" };
    stalled.stallAfterHeaders = true;
    m_server.Serve("/stalled", stalled);
    // The reverse of the handshake test: a long connect bound and a short stall bound. The headers
    // arrive, so the open succeeds and only the read runs into the bound.
    SetBounds(60000, kShortBoundMs);
    Handle request = Open(m_server.Url("/stalled"));
    ASSERT_TRUE(request);
    EXPECT_EQ(Query(request.get(), HTTP_QUERY_STATUS_CODE), 200u);
    const Clock::time_point start = Clock::now();
    char byte = 0;
    DWORD read = 0;
    EXPECT_FALSE(InternetReadFile(request.get(), &byte, 1, &read));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_TIMEOUT);
    const auto waited = Clock::now() - start;
    // The clock starts after the open and the query, a little later than the client's last
    // received byte, so the wait may look slightly shorter than the bound; 450 ms is accepted.
    EXPECT_GE(waited, std::chrono::milliseconds(kShortBoundMs - 50));
    EXPECT_LT(waited, kLongestShortWait);
}

TEST_F(WinInetTest, ASlowBodyWithinTheStallBoundIsReadWhole)
{
    HttpsReply held { 200, "first half|second half" };
    // "first half|" has 11 bytes, so the hold falls right after the bar.
    held.holdAfter = 11;
    m_server.Serve("/held", held);
    SetBounds(60000, 10000);
    Handle request = Open(m_server.Url("/held"));
    ASSERT_TRUE(request);
    std::string first(11, '\0');
    DWORD read = 0;
    ASSERT_TRUE(InternetReadFile(request.get(), first.data(), 11, &read));
    // A read may return fewer bytes than were asked for, so only the part that came is compared;
    // ReadAll() below picks up whatever is left.
    EXPECT_EQ(first.substr(0, read), std::string("first half|").substr(0, read));
    // Waiting for the hold proves that the body really was interrupted before Release() lets the
    // second half go.
    ASSERT_TRUE(m_server.WaitUntilHolding(std::chrono::seconds(20)));
    m_server.Release();
    const std::optional<std::string> rest = ReadAll(request.get());
    ASSERT_TRUE(rest);
    EXPECT_EQ(first.substr(0, read) + *rest, "first half|second half");
}

TEST_F(WinInetTest, AReadReturnsWhatHasArrivedWithoutWaitingForItsBufferToFill)
{
    HttpsReply held { 200, "first half|second half" };
    held.holdAfter = 11;
    m_server.Serve("/held", held);
    // With a bound of a minute, a read that waited for its buffer to fill would far exceed kSlack
    // instead of passing unnoticed.
    SetBounds(60000, 60000);
    Handle request = Open(m_server.Url("/held"));
    ASSERT_TRUE(request);
    ASSERT_TRUE(m_server.WaitUntilHolding(std::chrono::seconds(20)));
    std::string arrived;
    const Clock::time_point start = Clock::now();
    // The 11 bytes may come in more than one read. The loop must not ask for more than that, as
    // the next read would block until Release().
    while (arrived.size() < 11) {
        std::string block(10240, '\0');
        DWORD read = 0;
        ASSERT_TRUE(InternetReadFile(request.get(), block.data(), 10240, &read));
        ASSERT_GT(read, 0u);
        arrived.append(block.data(), read);
    }
    EXPECT_EQ(arrived, "first half|");
    EXPECT_LT(Clock::now() - start, kSlack) << "the server still holds the rest";
    // Released only after the time is checked, so the rest of the body cannot be what ended the
    // reads.
    m_server.Release();
    EXPECT_EQ(ReadAll(request.get()), "second half");
}

// Another thread ends a call under way by closing its request or the request's session; closing the session
// also ends the open that waits for the answer's headers.
TEST_F(WinInetTest, ClosingAHandleEndsTheWaitOfAnotherThreadAtOnce)
{
    struct Case {
        const char* what;
        bool closeSession;
    };
    HttpsReply stalled { 200, "never sent" };
    stalled.stallAfterHeaders = true;
    m_server.Serve("/stalled", stalled);
    const Case cases[] = { { "the request", false }, { "its session", true } };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Each case needs a session of its own, because one of them closes it. The time-outs are
        // long, so only the close can end the read in time.
        m_session.reset(InternetOpenW(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
        SetBounds(60000, 60000);
        // Taken out of its Handle because this thread closes it while the reader is still using
        // it.
        void* request = Open(m_server.Url("/stalled")).release();
        ASSERT_TRUE(request);
        DWORD error = 0;
        std::thread reader([&] {
            char byte = 0;
            DWORD read = 0;
            EXPECT_FALSE(InternetReadFile(request, &byte, 1, &read));
            // The last error is kept per thread, so it is fetched in the thread whose call failed
            // and checked after the join.
            error = GetLastError();
        });
        ASSERT_TRUE(m_server.WaitUntilHolding(std::chrono::seconds(20)));
        const Clock::time_point start = Clock::now();
        // release() gives up the fixture's ownership, so the session is not closed a second time
        // later.
        EXPECT_TRUE(InternetCloseHandle(test.closeSession ? m_session.release() : request));
        reader.join();
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(1) + kSlack);
        // A read that had not begun when its own handle was closed finds no handle.
        EXPECT_TRUE(
            error == ERROR_INTERNET_OPERATION_CANCELLED || (!test.closeSession && error == ERROR_INVALID_HANDLE))
            << error;
        if (test.closeSession)
            InternetCloseHandle(request);
    }

    // A server that keeps the answer's headers coming: interim answers, a byte at a time, hold the open.
    HttpsReply continuing { 200, "late" };
    // The interim answers keep data arriving every 20 ms, so the open is never silent long enough
    // for a time-out, yet it never gets its final headers.
    continuing.continuesFirst = true;
    continuing.dripInterval = std::chrono::milliseconds(20);
    m_server.Serve("/continuing", continuing);
    m_session.reset(InternetOpenW(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    SetBounds(60000, 60000);
    // Earlier cases have already left requests in the list, so the loop below waits for the count
    // to grow.
    const size_t asked = m_server.Requests().size();
    DWORD error = 0;
    std::thread opener([&] {
        EXPECT_FALSE(Open(m_server.Url("/continuing")));
        error = GetLastError();
    });
    // Once the server has recorded the request, the opener has read m_session and is waiting for
    // the answer; only then may this thread release the session.
    while (m_server.Requests().size() == asked)
        std::this_thread::yield();
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(InternetCloseHandle(m_session.release()));
    opener.join();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1) + kSlack);
    EXPECT_EQ(error, ERROR_INTERNET_OPERATION_CANCELLED);
    m_server.Release();
}

// What a status callback heard: the statuses in their order and the bytes each sent request counted.
struct StatusLog {
    std::vector<DWORD> statuses;
    std::vector<DWORD> bytesSent;
    HINTERNET handle = nullptr;

    // The context carries the address of the log, so the log must outlive the call. There is no
    // lock: the tests read it only after the open has returned or its thread was joined.
    static void Record(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info, DWORD infoLength)
    {
        auto* log = reinterpret_cast<StatusLog*>(context);
        log->handle = handle;
        log->statuses.push_back(status);
        // The size of the information is checked before it is read as a byte count.
        if (status == INTERNET_STATUS_REQUEST_SENT && info && infoLength == sizeof(DWORD))
            log->bytesSent.push_back(*static_cast<const DWORD*>(info));
    }
};

// The session's callback hears that a request went out, once, with what the server received; a call without a
// context, or whose request never reached a server, hears nothing.
TEST_F(WinInetTest, TheStatusCallbackHearsOfARequestThatHasGoneOut)
{
    struct Case {
        const char* what;
        bool withContext;
        bool reachesServer;
    };
    SilentListener silent;
    HttpsReply stalled { 200, "never sent" };
    stalled.stallAfterHeaders = true;
    m_server.Serve("/version", { 200, "1.0.3" });
    m_server.Serve("/stalled", stalled);
    // Both bounds are short because the case with the silent listener has to run into one.
    SetBounds(kShortBoundMs, kShortBoundMs);
    // The setter returns the callback it replaces, which is null for a new session.
    EXPECT_EQ(InternetSetStatusCallbackW(m_session.get(), &StatusLog::Record), nullptr);
    const Case cases[] = {
        { "answered", true, true },
        { "without a context", false, true },
        { "a handshake never answered", true, false },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        StatusLog log;
        const std::wstring url = platform::FromUtf8(test.reachesServer ? m_server.Url("/version") : silent.Url("/v"));
        const size_t asked = m_server.Requests().size();
        // A context of 0 turns callbacks off for this call, although the session has one
        // installed.
        Handle request(InternetOpenUrlW(m_session.get(), url.c_str(), kAccept, static_cast<DWORD>(-1), kOpenFlags,
            test.withContext ? reinterpret_cast<DWORD_PTR>(&log) : 0));
        EXPECT_EQ(static_cast<bool>(request), test.reachesServer);
        if (!test.withContext || !test.reachesServer) {
            EXPECT_TRUE(log.statuses.empty());
            continue;
        }
        EXPECT_EQ(log.statuses, std::vector<DWORD> { INTERNET_STATUS_REQUEST_SENT });
        // The callback gets the handle of the session, not that of the new request.
        EXPECT_EQ(log.handle, m_session.get());
        const auto requests = m_server.Requests();
        ASSERT_EQ(requests.size(), asked + 1);
        // The request has no body, so the head the server stored is all that was sent, and its
        // size must equal the count reported.
        EXPECT_EQ(log.bytesSent, std::vector<DWORD> { static_cast<DWORD>(requests.back().head.size()) });
    }

    EXPECT_EQ(InternetSetStatusCallbackW(m_session.get(), nullptr), &StatusLog::Record);
    Handle answered = Open(m_server.Url("/version"));
    ASSERT_TRUE(answered);
    // A request handle is refused. The error value differs from null, which would mean that no
    // callback was set before.
    EXPECT_EQ(InternetSetStatusCallbackW(answered.get(), &StatusLog::Record), INTERNET_INVALID_STATUS_CALLBACK);
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);

    // Heard while the open waits for an answer that never comes.
    HttpsReply continuing { 200, "late" };
    continuing.continuesFirst = true;
    continuing.dripInterval = std::chrono::milliseconds(20);
    m_server.Serve("/continuing", continuing);
    SetBounds(60000, 60000);
    // Installed again, since the callback was removed above.
    InternetSetStatusCallbackW(m_session.get(), &StatusLog::Record);
    const size_t asked = m_server.Requests().size();
    StatusLog log;
    std::thread opener([&] {
        const std::wstring url = platform::FromUtf8(m_server.Url("/continuing"));
        EXPECT_FALSE(InternetOpenUrlW(m_session.get(), url.c_str(), kAccept, static_cast<DWORD>(-1), kOpenFlags,
            reinterpret_cast<DWORD_PTR>(&log)));
    });
    while (m_server.Requests().size() == asked)
        std::this_thread::yield();
    EXPECT_TRUE(InternetCloseHandle(m_session.release()));
    opener.join();
    // The open failed, yet the log has its entry: the notice belongs to the sending of the
    // request, not to the arrival of an answer.
    EXPECT_EQ(log.statuses, std::vector<DWORD> { INTERNET_STATUS_REQUEST_SENT });
    m_server.Release();
}

TEST_F(WinInetTest, HandlesAreCheckedForKindAndLife)
{
    DWORD read = 0;
    char byte = 0;
    // A live handle of the wrong kind gives a different error from the closed handle further down.
    EXPECT_FALSE(InternetReadFile(m_session.get(), &byte, 1, &read));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    DWORD value = 5;
    EXPECT_FALSE(InternetSetOptionW(m_session.get(), 1234, &value, sizeof(value)));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INVALID_OPTION);
    // A session that names its own proxy is refused.
    EXPECT_FALSE(InternetOpenW(kAgent, 3, L"proxy:8080", nullptr, 0));

    // Held as a raw pointer because the test closes it twice; a Handle would add another close.
    void* session = InternetOpenW(kAgent, INTERNET_OPEN_TYPE_PRECONFIG_WITH_NO_AUTOPROXY, nullptr, nullptr, 0);
    ASSERT_TRUE(session);
    EXPECT_TRUE(InternetCloseHandle(session));
    EXPECT_FALSE(InternetCloseHandle(session));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(InternetOpenUrlW(session, L"https://127.0.0.1/", nullptr, 0, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(ConnectedStateTest, ReportsAProxyNamedByTheEnvironment)
{
    DWORD flags = 0;
    // A missing flags pointer and a non-zero reserved argument are both rejected.
    EXPECT_FALSE(InternetGetConnectedState(nullptr, 0));
    EXPECT_FALSE(InternetGetConnectedState(&flags, 1));
    // Names under .invalid never resolve, so the proxy flag must come from the variable alone.
    ScopedEnvironmentVariable proxy("https_proxy", "http://proxy.invalid:3128");
    const BOOL connected = InternetGetConnectedState(&flags, 0);
    EXPECT_TRUE(flags & INTERNET_CONNECTION_PROXY);
    // Compares the result with the LAN flag instead of expecting a connection, so the test also
    // passes on a machine without a network.
    EXPECT_EQ(connected != FALSE, (flags & INTERNET_CONNECTION_LAN) != 0);
}

// A program that sends nothing does not pay for libcurl and the TLS libraries: they come with the first request.
TEST(HttpsTransportTest, LibcurlIsLoadedByTheFirstRequestAndNotBefore)
{
    // In this style the child process runs the test program afresh, so a libcurl loaded by earlier
    // tests of this process does not count.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // RTLD_NOLOAD only reports a library that is already in the process and does not load it.
    const auto loaded = [] { return dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD) != nullptr; };
    // The child exits with 0 only if libcurl was absent after InternetOpenW(), the http URL was
    // refused and libcurl was present afterwards. The refused scheme triggers the loading without
    // needing a server.
    EXPECT_EXIT(
        {
            void* session = InternetOpenW(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
            const bool loadedBefore = loaded();
            const bool refused = !InternetOpenUrlW(session, L"http://127.0.0.1/", nullptr, 0, 0, 0)
                && GetLastError() == ERROR_INTERNET_UNRECOGNIZED_SCHEME;
            std::exit(!loadedBefore && refused && loaded() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}
