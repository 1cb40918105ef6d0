/*
 * Finds the transport module beside the library that holds this code, loads it and passes each
 * request to its entry point. Loading is tried once per process and its outcome kept: after a
 * failure every later request ends at once with ERROR_INTERNET_INTERNAL_ERROR.
 */
#include "platform/inet/HttpsTransfer.h"

#include "platform/inet/WinInet.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

namespace platform::inet {

namespace {

    // The module's path: the folder this library was loaded from.
    std::string TransportModulePath()
    {
        Dl_info info {};
        if (!dladdr(reinterpret_cast<const void*>(&OpenHttpsTransfer), &info) || !info.dli_fname)
            return kTransportModuleFile;
        const std::string library = info.dli_fname;
        const auto slash = library.find_last_of('/');
        // For "/opt/app/libx.so" the last slash is at 8, and substr(0, 9) gives "/opt/app/".
        // Without a slash the bare name is left to dlopen's own search.
        return slash == std::string::npos ? kTransportModuleFile : library.substr(0, slash + 1) + kTransportModuleFile;
    }

    OpenHttpsTransferEntry LoadTransport()
    {
        const std::string path = TransportModulePath();
        // Never unloaded: transfers and libcurl's global state live as long as the process.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            std::fprintf(stderr, "The HTTPS transport %s cannot be loaded: %s\n", path.c_str(), dlerror());
            return nullptr;
        }
        auto entry = reinterpret_cast<OpenHttpsTransferEntry>(dlsym(module, kOpenHttpsTransferEntry));
        if (!entry)
            std::fprintf(stderr, "The HTTPS transport %s has no entry point\n", path.c_str());
        return entry;
    }

}

std::unique_ptr<HttpsTransfer> OpenHttpsTransfer(
    const SessionSettings& settings, const std::string& url, const std::vector<std::string>& headers, DWORD& error)
{
    static std::once_flag once;
    static OpenHttpsTransferEntry entry = nullptr;
    // Threads that arrive during the load wait here, so none reads entry before it is set.
    std::call_once(once, [] { entry = LoadTransport(); });
    if (!entry) {
        error = ERROR_INTERNET_INTERNAL_ERROR;
        return nullptr;
    }
    return std::unique_ptr<HttpsTransfer>(entry(settings, url, headers, error));
}

}
