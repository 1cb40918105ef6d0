#pragma once

// Options the program set in this run that the settings file did not take. They hold until the program ends or
// the file takes them, so that the run reads back what it set and nothing depends on a write that failed. Each is
// known by the file, key and value it belongs to; names match without regard to case, as the store's do. Used from
// any thread.
#include "platform/base/CString.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

class UnkeptOptions {
public:
    void Hold(const std::string& file, const CString& key, const CString& value, const CString& text);
    void Forget(const std::string& file, const CString& key, const CString& value);
    std::optional<CString> Find(const std::string& file, const CString& key, const CString& value) const;

private:
    static std::wstring Identity(const std::string& file, const CString& key, const CString& value);

    mutable std::mutex m_lock;
    std::map<std::wstring, CString> m_texts;
};
