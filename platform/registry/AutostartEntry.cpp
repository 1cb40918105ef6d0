/*
 * Turns a name and a Windows command line into an XDG autostart entry and back. Writing splits the
 * command line into arguments, quotes each of them for the Exec key, and also keeps the whole
 * command line under a key of its own, escaped as a desktop-file value. Reading ignores Exec and
 * takes that extra key, so nothing has to be rebuilt from the quoted form, and a desktop file
 * without the key counts as no entry at all. No state is held between calls; the files are the
 * only record.
 */
#include "platform/registry/AutostartEntry.h"

#include "platform/base/WinError.h"
#include "platform/files/FileSystem.h"
#include "platform/files/KnownFolders.h"
#include "platform/registry/AtomicFile.h"
#include "platform/text/CodePage.h"

#include <cerrno>
#include <unistd.h>

namespace platform::registry {

namespace {

    // Marks an entry as ours and carries the command line. CommandLineOfEntry looks for exactly
    // this text, so after a change of it entries already written are no longer recognised.
    constexpr std::string_view CommandKey = "X-Vextor-Command=";
    constexpr std::wstring_view Blanks = L" \t";
    // An argument with one of these characters has to stand in double quotes in Exec. '%' is not
    // among them because doubling it is enough.
    constexpr std::string_view ReservedInExec = " \t\n\"'\\><~|&;$*?#()`";
    // An entry is a few lines; a larger file at its place is none of ours.
    constexpr size_t MaxEntryBytes = 64 * 1024;

    // The string escapes of desktop-file values.
    std::string EscapeValue(std::string_view text)
    {
        std::string escaped;
        for (char ch : text) {
            switch (ch) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\r':
                escaped += "\\r";
                break;
            default:
                escaped += ch;
            }
        }
        // Readers of desktop files skip blanks after the '=', so a leading space is written as \s.
        // One is enough: the spaces after it are no longer at the start, and a leading tab has
        // already become \t.
        if (!escaped.empty() && escaped.front() == ' ')
            escaped.replace(0, 1, "\\s");
        return escaped;
    }

    std::string UnescapeValue(std::string_view text)
    {
        std::string plain;
        for (size_t i = 0; i < text.size(); ++i) {
            // A backslash at the very end has nothing to escape and is kept.
            if (text[i] != '\\' || i + 1 == text.size()) {
                plain += text[i];
                continue;
            }
            switch (text[++i]) {
            case 's':
                plain += ' ';
                break;
            case 'n':
                plain += '\n';
                break;
            case 't':
                plain += '\t';
                break;
            case 'r':
                plain += '\r';
                break;
            // Covers the doubled backslash; an unknown escape just loses its backslash, so \q
            // gives q.
            default:
                plain += text[i];
            }
        }
        return plain;
    }

    // The first of two layers: this one is for the parser of Exec, and DesktopExecValue then runs
    // EscapeValue over the joined line. The argument a\b becomes "a\\b" here and "a\\\\b" in the
    // file.
    std::string QuoteArgument(const std::string& argument)
    {
        std::string quoted;
        for (char ch : argument) {
            // A single '%' would start a field code such as %f, so 50% is written as 50%%.
            if (ch == '%')
                quoted += '%';
            quoted += ch;
        }
        // An empty argument needs the quotes too, or it would vanish between the blanks.
        if (!argument.empty() && argument.find_first_of(ReservedInExec) == std::string::npos)
            return quoted;
        std::string result = "\"";
        for (char ch : quoted) {
            if (ch == '"' || ch == '`' || ch == '$' || ch == '\\')
                result += '\\';
            result += ch;
        }
        return result + "\"";
    }

    // The name becomes part of a path, where a slash would lead into another folder.
    bool IsPlainFileName(std::wstring_view name)
    {
        return !name.empty() && name != L"." && name != L".." && name.find(L'/') == std::wstring_view::npos;
    }

}

std::string AutostartEntryPath(std::wstring_view name)
{
    std::string configHome = ConfigHome();
    if (configHome.empty())
        return {};
    return configHome + "/autostart/" + ToUtf8(name) + ".desktop";
}

std::vector<std::wstring> SplitCommandLine(std::wstring_view commandLine)
{
    std::vector<std::wstring> arguments;
    size_t i = commandLine.find_first_not_of(Blanks);
    if (i == std::wstring_view::npos)
        return arguments;

    // The program name ends at its closing quote or the first blank; backslashes are plain there.
    std::wstring program;
    // "C:\a b\x.exe" -q gives the program C:\a b\x.exe. Without a closing quote the program takes
    // the rest of the line.
    if (commandLine[i] == L'"') {
        size_t close = commandLine.find(L'"', i + 1);
        program = commandLine.substr(i + 1, close == std::wstring_view::npos ? std::wstring_view::npos : close - i - 1);
        i = close == std::wstring_view::npos ? commandLine.size() : close + 1;
    } else {
        size_t end = commandLine.find_first_of(Blanks, i);
        program = commandLine.substr(i, end == std::wstring_view::npos ? std::wstring_view::npos : end - i);
        i = end == std::wstring_view::npos ? commandLine.size() : end;
    }
    arguments.push_back(program);

    while (true) {
        i = commandLine.find_first_not_of(Blanks, i);
        if (i == std::wstring_view::npos)
            return arguments;
        std::wstring argument;
        bool quoted = false;
        // A blank ends the argument only outside quotes; a quote left open runs to the end of the
        // line.
        while (i < commandLine.size() && (quoted || Blanks.find(commandLine[i]) == std::wstring_view::npos)) {
            size_t backslashes = 0;
            while (i < commandLine.size() && commandLine[i] == L'\\') {
                ++backslashes;
                ++i;
            }
            // Backslashes escape only in front of a quote: 2n of them give n and leave the quote
            // its own meaning, 2n + 1 give n and a literal quote. So \\\" gives \" while a\b stays
            // a\b.
            if (i < commandLine.size() && commandLine[i] == L'"') {
                argument.append(backslashes / 2, L'\\');
                if (backslashes % 2) {
                    argument += L'"';
                } else if (quoted && i + 1 < commandLine.size() && commandLine[i + 1] == L'"') {
                    // Inside quotes a doubled quote stands for one and the quoting goes on: "a""b"
                    // gives a"b.
                    argument += L'"';
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                argument.append(backslashes, L'\\');
                // After backslashes the next character is left to the outer loop, so that a blank
                // there can still end the argument.
                if (backslashes == 0 && i < commandLine.size())
                    argument += commandLine[i++];
            }
        }
        arguments.push_back(argument);
    }
}

std::string DesktopExecValue(const std::vector<std::wstring>& arguments)
{
    std::string exec;
    for (const auto& argument : arguments) {
        if (!exec.empty())
            exec += ' ';
        exec += QuoteArgument(ToUtf8(argument));
    }
    return EscapeValue(exec);
}

std::string DesktopEntryText(std::wstring_view name, std::wstring_view commandLine)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name="
        + EscapeValue(ToUtf8(name)) + "\nExec=" + DesktopExecValue(SplitCommandLine(commandLine)) + "\n"
        + std::string(CommandKey) + EscapeValue(ToUtf8(commandLine)) + "\n";
}

std::optional<std::wstring> CommandLineOfEntry(std::string_view text)
{
    bool inEntry = false;
    size_t position = 0;
    while (position < text.size()) {
        // EscapeValue leaves no raw newline in a value, so a key never spans two lines.
        size_t end = text.find('\n', position);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(position, end - position);
        position = end + 1;
        // Keys of other groups in the same file do not count, so every group header sets the flag
        // anew.
        if (line.starts_with('['))
            inEntry = line == "[Desktop Entry]";
        else if (inEntry && line.starts_with(CommandKey))
            return FromUtf8(UnescapeValue(line.substr(CommandKey.size())));
    }
    return std::nullopt;
}

DWORD WriteAutostartEntry(std::wstring_view name, std::wstring_view commandLine)
{
    if (!IsPlainFileName(name))
        return ERROR_INVALID_NAME;
    // A blank command line has no program that Exec could start.
    if (SplitCommandLine(commandLine).empty())
        return ERROR_INVALID_DATA;
    std::string path = AutostartEntryPath(name);
    if (path.empty())
        return ERROR_CANTWRITE;
    return WriteFileAtomically(path, DesktopEntryText(name, commandLine));
}

std::optional<std::wstring> ReadAutostartEntry(std::wstring_view name)
{
    if (!IsPlainFileName(name))
        return std::nullopt;
    std::string path = AutostartEntryPath(name);
    auto text = path.empty() ? std::nullopt : ReadRegularFile(path, MaxEntryBytes);
    return text ? CommandLineOfEntry(*text) : std::nullopt;
}

DWORD RemoveAutostartEntry(std::wstring_view name)
{
    // A desktop file of the same name that lacks our key belongs to someone else and must not be
    // deleted.
    if (!ReadAutostartEntry(name))
        return ERROR_FILE_NOT_FOUND;
    if (unlink(AutostartEntryPath(name).c_str()) != 0)
        return ErrorFromErrno(errno);
    return ERROR_SUCCESS;
}

}
