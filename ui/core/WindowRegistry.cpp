/*
 * Holds the one window map, built on the first call and shared by its callers.
 */
#include "ui/core/WindowRegistry.h"

namespace DUI {

std::map<MWindow*, int>& WindowRegistry()
{
    static std::map<MWindow*, int> windows;
    return windows;
}

}
