/*
 * Answers from the local state alone: nothing is sent, so TRUE does not prove that a host can be
 * reached. The interface scan decides the result; the proxy variables only add a flag, even when
 * the answer is offline.
 */
#include "platform/inet/WinInet.h"

#include "platform/base/WinError.h"

#include <cstdlib>
#include <ifaddrs.h>
#include <initializer_list>
#include <net/if.h>
#include <sys/socket.h>

namespace {

bool NetworkInterfaceUp()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool up = false;
    for (const ifaddrs* entry = list; entry && !up; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr, so that is tested before the family
        // is read. Entries of other families, such as AF_PACKET, do not count.
        if (!entry->ifa_addr || (entry->ifa_addr->sa_family != AF_INET && entry->ifa_addr->sa_family != AF_INET6))
            continue;
        const unsigned flags = entry->ifa_flags;
        up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
}

// The variables libcurl takes an https proxy from.
bool ProxyConfigured()
{
    for (const char* name : { "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" }) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

}

BOOL InternetGetConnectedState(LPDWORD flags, DWORD reserved)
{
    if (!flags || reserved != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool up = NetworkInterfaceUp();
    *flags = (up ? INTERNET_CONNECTION_LAN : INTERNET_CONNECTION_OFFLINE)
        | (ProxyConfigured() ? INTERNET_CONNECTION_PROXY : 0);
    return up ? TRUE : FALSE;
}
