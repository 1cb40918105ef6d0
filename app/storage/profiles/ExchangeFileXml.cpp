#include "app/storage/profiles/ExchangeFileXml.h"

#include "app/storage/xml/XmlDocument.h"

void SetDecimalAttribute(XmlDocument& document, const wchar_t* name, int value)
{
    CString text;
    text.Format(L"%d", value);
    document.SetAttribute(document.GetMainPosition(), name, text);
}

bool SaveExchangeFile(const XmlDocument& document, const CString& path)
{
    CString result;
    int flags = 0;
    return XmlDocument::SaveFile(document.GetText(), result, path, flags);
}
