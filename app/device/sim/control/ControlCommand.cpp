/*
 * Joins the words with single spaces into one request, sends it through ControlClient and turns
 * the reply into output and an exit code.
 */
#include "app/device/sim/control/ControlCommand.h"

#include "app/device/sim/control/ControlClient.h"

#include <cstdio>

namespace hidsim {

int RunControlCommand(const std::vector<std::string>& words)
{
    std::string request;
    for (const std::string& word : words) {
        if (!request.empty())
            request += ' ';
        request += word;
    }
    const ControlReply reply = ControlClient().Send(request);
    if (!reply.ok) {
        std::fprintf(stderr, "%s\n", reply.text.c_str());
        return 1;
    }
    // The reply brings its own line breaks, so none is added.
    std::fputs(reply.text.c_str(), stdout);
    return 0;
}

}
