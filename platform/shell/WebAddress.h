#pragma once

namespace platform {

// An absolute http or https URL with a host and no blanks or control characters.
bool IsWebAddress(const wchar_t* text);

}
