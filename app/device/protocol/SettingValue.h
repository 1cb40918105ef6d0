#pragma once

#include "platform/base/CString.h"

#include <vector>

// One configuration row of a profile as a decoded reply gives it: key and decimal text.
struct SettingValue {
    CString key;
    CString value;

    friend bool operator==(const SettingValue&, const SettingValue&) = default;
};

using SettingValues = std::vector<SettingValue>;

// A number as a row's decimal text.
inline CString DecimalSetting(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}
