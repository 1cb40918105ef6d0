/*
 * Declares a reference-counted COM object that holds one string and presents it through the
 * IDataObject interface. It can be neither copied nor assigned, and its private destructor keeps
 * it off the stack, so its life is run through AddRef and Release.
 */
#pragma once

// The data a drag out of the engine carries: its text as CF_UNICODETEXT in global memory.
#include "platform/com/DataObject.h"

#include <string>

namespace platform::textserv {

class TextDataObject final : public IDataObject {
public:
    explicit TextDataObject(std::wstring text);
    TextDataObject(const TextDataObject&) = delete;
    TextDataObject& operator=(const TextDataObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT QueryGetData(FORMATETC* format) override;
    HRESULT GetCanonicalFormatEtc(FORMATETC* formatIn, FORMATETC* formatOut) override;
    HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override;
    HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
    HRESULT DUnadvise(DWORD connection) override;
    HRESULT EnumDAdvise(IEnumSTATDATA** enumerator) override;

private:
    ~TextDataObject() = default;

    // Starts at one, so whoever creates the object already holds a reference and owes it a
    // Release.
    ULONG m_references = 1;
    std::wstring m_text;
};

}
