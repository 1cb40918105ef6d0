#pragma once

// The test's end of a test build's layout answers (app/window/LayoutAnswers.h): one request line out,
// one answer line back, over the program's socket in its runtime folder.
#include <chrono>
#include <optional>
#include <string>

namespace e2e {

class LayoutClient {
public:
    explicit LayoutClient(std::string socketPath);
    ~LayoutClient();
    LayoutClient(const LayoutClient&) = delete;
    LayoutClient& operator=(const LayoutClient&) = delete;

    // The program answers on its window's thread; a window that does not answer in this time is stuck.
    static constexpr std::chrono::milliseconds kAnswerTime { 10000 };

    // The answer, or nothing while the program does not answer within the time (not started yet, gone, or its
    // window's thread held).
    std::optional<std::string> Ask(const std::string& request, std::chrono::milliseconds limit = kAnswerTime);

private:
    bool Connect();
    void Disconnect();
    std::optional<std::string> ReadLine(std::chrono::milliseconds limit);

    std::string m_path;
    int m_socket = -1;
    std::string m_pending;
};

}
