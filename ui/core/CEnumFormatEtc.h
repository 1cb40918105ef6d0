/*
 * Declares a COM enumerator built from records or from pointers to records; both constructors fill
 * one vector by value, so later changes to the source list do not reach it.
 */
#pragma once

// An enumerator over its own copies of a list of data formats.
#include "platform/com/DataObject.h"
#include "ui/core/VeloraApi.h"

#include <vector>

namespace DUI {

class VELORA_API CEnumFormatEtc final : public IEnumFORMATETC {
public:
    explicit CEnumFormatEtc(const std::vector<FORMATETC>& formats);
    explicit CEnumFormatEtc(const std::vector<FORMATETC*>& formats);
    ~CEnumFormatEtc() = default;
    CEnumFormatEtc(const CEnumFormatEtc&) = delete;
    CEnumFormatEtc& operator=(const CEnumFormatEtc&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumFORMATETC** enumerator) override;

private:
    // Zero until the creator calls AddRef; the Release that returns it to zero deletes the object.
    LONG m_cRefCount = 0;
    std::vector<FORMATETC> m_pFmtEtc;
    int m_iCur = 0;
};

}
