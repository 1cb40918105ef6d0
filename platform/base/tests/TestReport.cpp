/*
 * Builds GoogleTest-style XML for single tests and puts a whole run's results together in one
 * report file. TestCaseElement turns a finished test into a complete element; the Add methods of
 * XmlReport collect such elements by suite in m_suites, and Write counts them and copies them out.
 * Write escapes suite names but not the elements, so an element must be finished, escaped XML
 * before it is added. XmlReportPath only works out the file name and creates nothing.
 */
#include "platform/base/tests/TestReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

namespace {

    // Text for an attribute or an element's content, markup and the characters a record cannot hold escaped.
    std::string Escaped(const std::string& text)
    {
        std::string escaped;
        for (const char c : text) {
            switch (c) {
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '&':
                escaped += "&amp;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            // A parser turns raw line breaks and tabs in an attribute into spaces; written as
            // references they survive, so a multi-line failure message stays readable.
            case '\n':
                escaped += "&#x0A;";
                break;
            case '\r':
                escaped += "&#x0D;";
                break;
            case '\t':
                escaped += "&#x09;";
                break;
            // Bytes of UTF-8 sequences are 0x80 or more and pass through one by one. The cast
            // matters where char is signed: without it they would compare as negative and be
            // dropped.
            default:
                // Other control characters have no place in XML 1.0.
                if (static_cast<unsigned char>(c) >= 0x20)
                    escaped += c;
            }
        }
        return escaped;
    }

    std::string Attribute(const std::string& name, const std::string& value)
    {
        // The leading space lets calls be chained straight after a tag's name. Only the value is
        // escaped, so the name has to be a valid attribute name already.
        return " " + name + "=\"" + Escaped(value) + "\"";
    }

    std::string Seconds(double seconds)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", seconds);
        return text;
    }

    std::string Iso8601(long long millisecondsSinceEpoch)
    {
        // Splits the time into whole seconds and a rest: 1700000000123 gives 1700000000 here and
        // ".123" below. The result is local time, without a zone.
        const std::time_t seconds = static_cast<std::time_t>(millisecondsSinceEpoch / 1000);
        std::tm local {};
        localtime_r(&seconds, &local);
        char text[40];
        const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
        // strftime returns the length without the terminating null, 19 for a four-digit year, so
        // the milliseconds overwrite that null and the remaining size is still right.
        std::snprintf(text + length, sizeof text - length, ".%03lld", millisecondsSinceEpoch % 1000);
        return text;
    }

    std::string Location(const ::testing::TestPartResult& part)
    {
        if (!part.file_name())
            return "unknown file";
        // A negative line means that the line is unknown; then the file stands alone, without a
        // colon.
        return part.line_number() < 0 ? part.file_name()
                                      : std::string(part.file_name()) + ":" + std::to_string(part.line_number());
    }

    std::string FailureElement(const std::string& kind, const std::string& summary, const std::string& detail)
    {
        // Only a failure carries the type attribute, which stays empty. The detail is escaped as
        // an attribute would be, so the element keeps to one line.
        return "<" + kind + Attribute("message", summary) + (kind == "failure" ? " type=\"\"" : "") + ">"
            + Escaped(detail) + "</" + kind + ">";
    }

    std::pair<std::string, std::string> SuiteAndName(const std::string& test)
    {
        // Splits at the first dot, so "Math.Adds" gives "Math" and "Adds". A name without a dot
        // becomes the suite, with an empty test name.
        const std::size_t dot = test.find('.');
        if (dot == std::string::npos)
            return { test, {} };
        return { test.substr(0, dot), test.substr(dot + 1) };
    }

}

std::string TestCaseElement(const ::testing::TestInfo& test)
{
    // Time and parts are read from the test's result, so they are complete only once the test has
    // ended.
    const ::testing::TestResult& result = *test.result();
    std::string element = "<testcase" + Attribute("name", test.name());
    if (test.value_param())
        element += Attribute("value_param", test.value_param());
    if (test.type_param())
        element += Attribute("type_param", test.type_param());
    // GoogleTest counts elapsed time in milliseconds. The cast comes before the division so that
    // 1234 gives "1.234"; dividing integers would lose the fraction.
    element += Attribute("file", test.file()) + Attribute("line", std::to_string(test.line()))
        + Attribute("status", "run") + Attribute("result", result.Skipped() ? "skipped" : "completed")
        + Attribute("time", Seconds(static_cast<double>(result.elapsed_time()) / 1000))
        + Attribute("timestamp", Iso8601(result.start_timestamp())) + Attribute("classname", test.test_suite_name());
    std::string inside;
    for (int i = 0; i < result.total_part_count(); ++i) {
        const ::testing::TestPartResult& part = result.GetTestPartResult(i);
        const std::string location = Location(part);
        // Parts that succeeded add nothing. The summary, which leaves out the stack trace, goes
        // into the attribute, and the full message into the content.
        if (part.failed())
            inside += FailureElement("failure", location + "\n" + part.summary(), location + "\n" + part.message());
        else if (part.skipped())
            inside += FailureElement("skipped", location + "\n" + part.summary(), location + "\n" + part.message());
    }
    if (result.test_property_count() > 0) {
        inside += "<properties>";
        for (int i = 0; i < result.test_property_count(); ++i) {
            const ::testing::TestProperty& property = result.GetTestProperty(i);
            inside += "<property" + Attribute("name", property.key()) + Attribute("value", property.value()) + "/>";
        }
        inside += "</properties>";
    }
    return element + (inside.empty() ? " />" : ">" + inside + "</testcase>");
}

std::string XmlReportPath(const std::string& outputFlag, const std::string& programPath)
{
    // Without a colon, substr(0, npos) is the whole flag, so plain "xml" is accepted. It then
    // leads to the default name below, as "xml:" does.
    const std::size_t colon = outputFlag.find(':');
    if (outputFlag.substr(0, colon) != "xml")
        return {};
    const std::filesystem::path working = std::filesystem::current_path();
    const std::string given = colon == std::string::npos ? std::string() : outputFlag.substr(colon + 1);
    if (given.empty())
        return (working / "test_detail.xml").string();
    // Joining with an absolute path replaces the left side, so "/tmp/r.xml" stays as given while
    // "out/r.xml" lands under the working folder.
    const std::filesystem::path path = working / given;
    if (given.back() != '/')
        return path.string();
    // As GoogleTest names a report in a folder: after the program, numbered when a report of that name is there.
    const std::string program = std::filesystem::path(programPath).filename().string();
    std::filesystem::path named = path / (program + ".xml");
    // Takes the first free name: App.xml, then App_1.xml, then App_2.xml. The name is not
    // reserved, as the file appears only when the report is written.
    for (int number = 1; std::filesystem::exists(named); ++number)
        named = path / (program + "_" + std::to_string(number) + ".xml");
    return named.string();
}

void XmlReport::Add(const std::string& suite, Case testCase)
{
    // A linear search over a vector keeps the suites in order of first appearance, where a map
    // would sort them by name.
    for (auto& [name, cases] : m_suites) {
        if (name == suite) {
            cases.push_back(std::move(testCase));
            return;
        }
    }
    m_suites.push_back({ suite, { std::move(testCase) } });
}

void XmlReport::AddTold(const std::string& test, std::string element, bool failed, bool skipped, double seconds)
{
    const std::string suite = SuiteAndName(test).first;
    Add(suite, { suite, std::move(element), failed, skipped, seconds });
}

void XmlReport::AddEnded(const std::string& test, const std::string& why)
{
    const auto [suite, name] = SuiteAndName(test);
    // There is no TestInfo to read from here, so the element has no file, line or timestamp, and
    // its time is zero.
    const std::string element = "<testcase" + Attribute("name", name) + Attribute("status", "run")
        + Attribute("result", "completed") + Attribute("time", Seconds(0)) + Attribute("classname", suite) + ">"
        + FailureElement("failure", why, why) + "</testcase>";
    Add(suite, { suite, element, true, false, 0 });
}

void XmlReport::AddEndedOutsideTests(const std::string& why)
{
    // The element has no test or class name but is still stored as a failed case, so it raises
    // both the test and the failure totals.
    const std::string suite = "NonTestSuiteFailure";
    const std::string element = "<testcase" + Attribute("name", "") + Attribute("status", "run")
        + Attribute("result", "completed") + Attribute("time", Seconds(0)) + Attribute("classname", "") + ">"
        + FailureElement("failure", why, why) + "</testcase>";
    Add(suite, { suite, element, true, false, 0 });
}

bool XmlReport::Write(const std::string& path, double seconds) const
{
    int tests = 0;
    int failures = 0;
    // The suites are buffered because the root element, which carries the totals, has to be
    // written before them.
    std::ostringstream suites;
    for (const auto& [suite, cases] : m_suites) {
        int failed = 0;
        int skipped = 0;
        double time = 0;
        for (const Case& testCase : cases) {
            failed += testCase.failed ? 1 : 0;
            skipped += testCase.skipped ? 1 : 0;
            // A suite's time is the sum of its tests, while the time of the whole run comes from
            // the caller and may differ from the sum of the suites.
            time += testCase.seconds;
        }
        tests += static_cast<int>(cases.size());
        failures += failed;
        suites << "  <testsuite" << Attribute("name", suite) << Attribute("tests", std::to_string(cases.size()))
               << Attribute("failures", std::to_string(failed)) << Attribute("disabled", "0")
               << Attribute("skipped", std::to_string(skipped)) << Attribute("errors", "0")
               << Attribute("time", Seconds(time)) << ">\n";
        for (const Case& testCase : cases)
            suites << "    " << testCase.element << "\n";
        suites << "  </testsuite>\n";
    }
    const std::filesystem::path file(path);
    // An error here needs no check of its own: if the folder is missing, opening the file fails
    // and the return value shows it.
    std::error_code ignored;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream out(file, std::ios::trunc);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<testsuites" << Attribute("tests", std::to_string(tests)) << Attribute("failures", std::to_string(failures))
        << Attribute("disabled", "0") << Attribute("errors", "0") << Attribute("time", Seconds(seconds))
        << Attribute("name", "AllTests") << ">\n"
        << suites.str() << "</testsuites>\n";
    // Closing flushes the buffer, so a late write error, such as a full disk, is in the stream's
    // state before the result is taken from it.
    out.close();
    return static_cast<bool>(out);
}

}
