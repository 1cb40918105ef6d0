/*
 * Asks for a file by running zenity and, if that gives no usable answer, kdialog. Each request is
 * turned into an argument vector, run to its end, and its exit code and output are read by one
 * shared function. An empty result means failure and leads on to the next program, while a
 * cancelled dialog is an answer and ends the search.
 */
#include "platform/shell/ExternalFileChooser.h"

#include "platform/shell/ChildProcess.h"

namespace platform {

namespace {

    // The programs' exit codes: 0 chosen, 1 cancelled; anything else is a failure of the program.
    FileChooserResult Interpret(const std::optional<ChildProcess::Result>& result)
    {
        if (!result)
            return std::nullopt;
        if (result->exitCode == 1)
            return FileChooserAnswer {};
        if (result->exitCode != 0)
            return std::nullopt;
        std::string path = result->output;
        // The program ends the path with a line break, which is not part of the name. A break that
        // remains inside the text means more than one line, and that counts as nothing chosen.
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
            path.pop_back();
        if (path.empty() || path.find('\n') != std::string::npos)
            return FileChooserAnswer {};
        return FileChooserAnswer { true, path };
    }

    std::string JoinPatterns(const FileChooserRequest::Filter& filter)
    {
        std::string joined;
        // Patterns are separated by single spaces: "*.xml" and "*.txt" become "*.xml *.txt".
        for (const std::string& pattern : filter.patterns)
            joined += (joined.empty() ? "" : " ") + pattern;
        return joined;
    }

    FileChooserResult AskZenity(const FileChooserRequest& request)
    {
        std::vector<std::string> arguments { "zenity", "--file-selection", "--title=" + request.title };
        if (request.save) {
            arguments.push_back("--save");
            if (request.confirmOverwrite)
                arguments.push_back("--confirm-overwrite");
        }
        if (!request.initialName.empty())
            arguments.push_back("--filename=" + request.initialName);
        // Gives for instance "--file-filter=Profile (*.xml) | *.xml". No quoting is needed for the
        // spaces, because each element reaches the program as one argument.
        for (const auto& filter : request.filters)
            arguments.push_back("--file-filter=" + filter.name + " | " + JoinPatterns(filter));
        return Interpret(ChildProcess::Run(arguments));
    }

    FileChooserResult AskKdialog(const FileChooserRequest& request)
    {
        // kdialog takes one filter, "patterns|description", and asks before overwriting by itself.
        std::string filter;
        if (!request.filters.empty())
            filter = JoinPatterns(request.filters.front()) + "|" + request.filters.front().name;
        // The start path is a positional argument ahead of the filter, so it is filled with the
        // current directory when there is no name.
        std::string start = request.initialName.empty() ? "." : request.initialName;
        return Interpret(ChildProcess::Run({ "kdialog", "--title", request.title,
            request.save ? "--getsavefilename" : "--getopenfilename", start, filter }));
    }

}

FileChooserResult ExternalFileChooser::Choose(const FileChooserRequest& request)
{
    if (auto answer = AskZenity(request))
        return answer;
    return AskKdialog(request);
}

}
