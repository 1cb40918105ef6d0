/*
 * Turns one line of text into a call on the device registry, and the outcome into reply text. The
 * request is split into words, and the first word together with the word count picks the branch.
 * Numbers and hex digits are parsed here, while device names and numeric ranges are left to the
 * registry, whose error text becomes the reply. A request that fits no branch, such as one with a
 * word too many, gets the usage text.
 */
#include "app/device/sim/ControlRequest.h"

#include "app/device/sim/control/ControlSocket.h"

#include <charconv>
#include <optional>
#include <vector>

namespace hidsim {

namespace {

    // A run of blanks counts as one separator and yields no empty words, so a blank request gives
    // an empty list.
    std::vector<std::string> Words(std::string_view request)
    {
        std::vector<std::string> words;
        size_t at = 0;
        while (at < request.size()) {
            const size_t start = request.find_first_not_of(" \t\r\n", at);
            if (start == std::string_view::npos)
                break;
            const size_t end = request.find_first_of(" \t\r\n", start);
            // For a last word with nothing after it, end is npos; substr then cuts the oversized
            // length down to what is left.
            words.emplace_back(request.substr(start, end - start));
            at = end == std::string_view::npos ? request.size() : end;
        }
        return words;
    }

    // The whole word must be a decimal int. from_chars stops at the first character it cannot use,
    // so "80%" leaves end short of the word's end and is rejected, as is a value too large for
    // int. "-1" does parse, so callers still need a range check.
    std::optional<int> Number(const std::string& word)
    {
        int value = 0;
        auto [end, problem] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (problem != std::errc() || end != word.data() + word.size())
            return std::nullopt;
        return value;
    }

    std::string Ok(const std::string& lines = {}) { return std::string(kReplyOk) + "\n" + lines; }
    std::string Failed(const std::string& problem) { return kReplyError + problem + "\n"; }
    std::string Answer(bool done, const std::string& error) { return done ? Ok() : Failed(error); }

    constexpr const char* kUsage = "requests: plug, unplug, link, unlink <device>; battery <device> <level> "
                                   "<charging>; notify <device> dpi-stage <index> <count>; notify <device> report "
                                   "<hex>; refuse <device> <hex command> | none; dump [<device>]";

}

std::string AnswerControlRequest(DeviceRegistry& registry, std::string_view request)
{
    const std::vector<std::string> words = Words(request);
    if (words.empty())
        return Failed(kUsage);
    const std::string& verb = words[0];
    std::string error;
    // A bare "dump" passes an empty name, which the registry takes as all devices.
    if (verb == "dump" && words.size() <= 2) {
        StateMap state;
        if (!registry.Dump(words.size() == 2 ? words[1] : std::string(), state, error))
            return Failed(error);
        return Ok(FormatState(state));
    }
    if (words.size() == 2) {
        if (verb == "plug")
            return Answer(registry.Plug(words[1], error), error);
        if (verb == "unplug")
            return Answer(registry.Unplug(words[1], error), error);
        if (verb == "link" || verb == "unlink")
            return Answer(registry.SetLinked(words[1], verb == "link", error), error);
    }
    if (verb == "battery" && words.size() == 4) {
        const std::optional<int> level = Number(words[2]);
        const std::optional<int> charging = Number(words[3]);
        if (!level || !charging)
            return Failed("battery <device> <level> <charging>: two numbers");
        return Answer(registry.SetBattery(words[1], *level, *charging, error), error);
    }
    if (verb == "notify" && words.size() == 5 && words[2] == "dpi-stage") {
        const std::optional<int> index = Number(words[3]);
        const std::optional<int> count = Number(words[4]);
        if (!index || !count)
            return Failed("notify <device> dpi-stage <index> <count>: two numbers");
        return Answer(registry.NotifyDpiStage(words[1], *index, *count, error), error);
    }
    if (verb == "notify" && words.size() == 4 && words[2] == "report") {
        std::optional<Bytes> report = FromHex(words[3]);
        if (!report)
            return Failed("notify <device> report <hex>: pairs of hexadecimal digits");
        return Answer(registry.SendReport(words[1], std::move(*report), error), error);
    }
    if (verb == "refuse" && words.size() == 3) {
        // Bytes { 0 } is one byte of value 0, not an empty vector, so "none" passes the size check
        // below and reaches the registry as command 0.
        const std::optional<Bytes> command = words[2] == "none" ? Bytes { 0 } : FromHex(words[2]);
        if (!command || command->size() != 1)
            return Failed("refuse <device> <command>: two hexadecimal digits, or none");
        return Answer(registry.RefuseCommand(words[1], command->front(), error), error);
    }
    return Failed(kUsage);
}

}
