#include "platform/base/ProcessSettings.h"

#include <cstdlib>

namespace platform {

namespace {

    // Only absolute paths count: a relative one would depend on the working folder.
    std::optional<std::string> AbsolutePathVariable(const char* name)
    {
        const char* value = std::getenv(name);
        if (!value || value[0] != '/')
            return std::nullopt;
        return std::string(value);
    }

}

std::optional<std::string> ExtraCaBundle() { return AbsolutePathVariable("VEXTOR_EXTRA_CA_BUNDLE"); }

std::optional<std::string> ConfigFolder() { return AbsolutePathVariable("VEXTOR_CONFIG_DIR"); }

}
