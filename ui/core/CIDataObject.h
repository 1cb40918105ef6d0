#pragma once

// The data object of the library's drags: a list of formats, each with the medium that holds the
// data in that format; the object owns the media and releases them when it goes.
#include "platform/com/DataObject.h"
#include "ui/core/VeloraApi.h"

#include <vector>

namespace DUI {

class CIDropSource;

class VELORA_API CIDataObject final : public IDataObject {
public:
    explicit CIDataObject(CIDropSource* source);
    ~CIDataObject();
    CIDataObject(const CIDataObject&) = delete;
    CIDataObject& operator=(const CIDataObject&) = delete;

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

    void CopyMedium(STGMEDIUM* destination, STGMEDIUM* source, FORMATETC* sourceFormat);

private:
    CIDropSource* m_pDropSource;
    LONG m_cRefCount = 0;
    std::vector<FORMATETC*> m_ArrFormatEtc;
    std::vector<STGMEDIUM*> m_StgMedium;
};

}
