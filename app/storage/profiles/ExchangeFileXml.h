#pragma once

// What the profile and macro exchange files share: the declaration line they start with, numbers written as
// decimal attributes, and the save as UTF-8 without a byte-order mark.
#include "platform/base/CString.h"

#include <string_view>

class XmlDocument;

inline constexpr const wchar_t* ExchangeFileDeclaration = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// Sets the attribute on the document's main element.
void SetDecimalAttribute(XmlDocument& document, const wchar_t* name, int value);
// False when the file could not be written; the last error tells why.
bool SaveExchangeFile(const XmlDocument& document, const CString& path);
// The name of the document's main element; empty without one.
std::wstring_view MainElementName(const XmlDocument& document);
