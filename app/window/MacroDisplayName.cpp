#include "app/window/MacroDisplayName.h"

namespace {

const wchar_t* const kCustomWords[] = { L"Custom", L"自定义", L"Benutzerdefiniert", L"Personalizado", L"Personnalisé",
    L"Personalizzato", L"カスタム", L"Пользовательский", L"Tùy chỉnh" };
const wchar_t* const kCopyWords[] = { L"Copy", L"复制" };

bool StartsWith(const CString& text, const CString& word)
{
    return text.GetLength() >= word.GetLength() && text.Left(word.GetLength()) == word;
}

bool EndsWith(const CString& text, const CString& word)
{
    return text.GetLength() >= word.GetLength() && text.Right(word.GetLength()) == word;
}

}

CString MacroDisplayName(const CString& stored, const CString& customWord, const CString& copyWord)
{
    CString name = stored;
    for (const wchar_t* custom : kCustomWords) {
        const CString word(custom);
        if (StartsWith(name, word)) {
            name = customWord + name.Mid(word.GetLength());
            break;
        }
    }
    for (const wchar_t* copy : kCopyWords) {
        const CString word(copy);
        if (EndsWith(name, word)) {
            CString shown;
            shown.Format(L"%s %s", name.Left(name.Find(word.GetString())).GetString(), copyWord.GetString());
            return shown;
        }
    }
    return name;
}
