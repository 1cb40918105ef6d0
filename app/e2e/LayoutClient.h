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

    // The answer, or nothing while the program does not answer (not started yet, or gone).
    std::optional<std::string> Ask(const std::string& request);

private:
    bool Connect();
    void Disconnect();
    std::optional<std::string> ReadLine();

    std::string m_path;
    int m_socket = -1;
    std::string m_pending;
};

}
