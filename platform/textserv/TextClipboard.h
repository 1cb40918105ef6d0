#pragma once

// Plain text to and from the layer's clipboard, as an edit control copies and pastes it.
#include "platform/base/WinTypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform::textserv {

bool PutClipboardText(HWND owner, std::wstring_view text);
std::optional<std::wstring> GetClipboardText(HWND owner);

}
