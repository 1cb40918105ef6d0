/*
 * Builds the interface name of a HID device and takes the device node back out of one. Both
 * directions share the prefix and suffix constants, so a change to either constant alters what is
 * written and what is recognised.
 */
#include "platform/shell/Dbt.h"

#include "platform/text/CodePage.h"

#include <cstdio>

namespace platform {

namespace {

    constexpr wchar_t kHidClassSuffix[] = L"#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    constexpr wchar_t kPrefix[] = L"\\\\?\\HID#";

}

std::wstring DeviceInterfaceName(const HidInterface& hidInterface)
{
    wchar_t identity[40];
    // Vendor 0x1234, product 0x00AB and interface 2 give "VID_1234&PID_00AB&MI_02". The mask holds
    // the interface to two digits, so the longest identity is 23 characters and fits the buffer.
    if (hidInterface.interfaceNumber >= 0)
        std::swprintf(identity, std::size(identity), L"VID_%04X&PID_%04X&MI_%02X", hidInterface.vendorId,
            hidInterface.productId, static_cast<unsigned>(hidInterface.interfaceNumber & 0xFF));
    else
        std::swprintf(
            identity, std::size(identity), L"VID_%04X&PID_%04X", hidInterface.vendorId, hidInterface.productId);
    return std::wstring(kPrefix) + identity + L"#" + FromUtf8(hidInterface.deviceNode) + kHidClassSuffix;
}

std::string DeviceNodeOfInterfaceName(const wchar_t* name)
{
    if (!name)
        return {};
    std::wstring_view text(name);
    std::wstring_view prefix(kPrefix);
    std::wstring_view suffix(kHidClassSuffix);
    // The length test comes first because the prefix ends and the suffix begins with '#'. A name
    // in which they share that character would pass both other tests, and the subtraction below
    // would wrap around.
    if (text.size() < prefix.size() + suffix.size() || !text.starts_with(prefix) || !text.ends_with(suffix))
        return {};
    text = text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
    auto separator = text.find(L'#');
    if (separator == std::wstring_view::npos)
        return {};
    return ToUtf8(text.substr(separator + 1));
}

}
