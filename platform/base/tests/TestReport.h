#pragma once

// The XML report that --gtest_output=xml asks for, in GoogleTest's own form, when a run goes through the launcher: the
// programs it starts write none, since a program that a test ends writes nothing, and one started after it would write
// only the tests it ran. Each program tells each test as it ends, and the launcher writes the report of the whole run,
// where a test that ended its program, or did not run as its program ended first, is a failure that says so.
#include <string>
#include <utility>
#include <vector>

namespace testing {
class TestInfo;
}

namespace testing_support {

// The test's <testcase> element, as GoogleTest writes it, on one line: line breaks and tabs are written as character
// references, so that the element fits a progress record.
std::string TestCaseElement(const ::testing::TestInfo& test);

// Where GoogleTest writes its XML report for the value of its output flag, relative paths taken from the working
// folder and a folder ("xml:reports/") given a file named after the program; empty unless the flag asks for XML.
std::string XmlReportPath(const std::string& outputFlag, const std::string& programPath);

class XmlReport {
public:
    // A test as its program told it: "Suite.Name", its element and what became of it.
    void AddTold(const std::string& test, std::string element, bool failed, bool skipped, double seconds);
    // A test that ended its program, or did not run as its program ended first, with what the launcher says of it.
    void AddEnded(const std::string& test, const std::string& why);
    // A program that ended outside its tests, which GoogleTest reports as a failure outside every test suite.
    void AddEndedOutsideTests(const std::string& why);

    // Writes the report, the folders to it made; false when it could not be written.
    bool Write(const std::string& path, double seconds) const;

private:
    struct Case {
        std::string suite;
        std::string element;
        bool failed = false;
        bool skipped = false;
        double seconds = 0;
    };
    void Add(const std::string& suite, Case testCase);

    // The suites in the order of their first test, each with its tests in the order added.
    std::vector<std::pair<std::string, std::vector<Case>>> m_suites;
};

}
