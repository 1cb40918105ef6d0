#include "app/window/DeviceMainDlg.h"

#include "app/storage/database/ProfileDatabase.h"
#include "platform/text/WideNumber.h"

CString DeviceMainDlg::StoredText(const CString& key)
{
    CString value;
    m_database.GetConfig(m_profile, key, value);
    return value;
}

int DeviceMainDlg::StoredNumber(const CString& key) { return _wtoi(StoredText(key).GetString()); }

void DeviceMainDlg::StoreText(const CString& key, const CString& value)
{
    if (!m_database.SetConfig(m_profile, key, value))
        TellStoreProblem();
}

void DeviceMainDlg::TellStoreProblem() { m_notices.Report(m_database.TakeWriteProblem().Message()); }

void DeviceMainDlg::StoreNumber(const CString& key, int value)
{
    CString text;
    text.Format(L"%d", value);
    StoreText(key, text);
}

CString DeviceMainDlg::StageKey(const wchar_t* format, int stage)
{
    CString key;
    key.Format(format, stage);
    return key;
}
