#pragma once

// Converts between the document's wide text and the bytes of a named encoding.
#include "platform/base/CString.h"

#include <string>
#include <string_view>

class XmlTextConverter {
public:
    XmlTextConverter(const CString& targetEncoding, const CString& sourceEncoding);

    // Bytes in the source encoding to wide text.
    CString ToWide(std::string_view bytes);
    // Wide text to bytes in the target encoding; notes whether characters were lost.
    std::string FromWide(const CString& text);
    bool CharactersLost() const { return m_charactersLost; }

private:
    CString m_targetEncoding;
    CString m_sourceEncoding;
    bool m_charactersLost = false;
};
