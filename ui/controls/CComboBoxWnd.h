#pragma once

#include "ui/core/MPopupWnd.h"

namespace DUI {

class CComboBoxList;

// The drop-down window of a combo box: one list of the combo's items, whose chosen row it hands
// to the combo, and a report to the combo when its window goes.
class VELORA_API CComboBoxWnd : public MPopupWnd {
public:
    static constexpr UINT ListId = 88;

    CComboBoxWnd();

    void InitUI(CRect client) override;
    void UISize(CRect client) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    int OnDestroy() override;

    int AddItem(const wchar_t* text, long data, const wchar_t* icon, Gdiplus::Color color);
    void RepaintList();
    void SetAlignment(UINT horizontal, UINT vertical);
    void SetFont(const wchar_t* face, int size, Gdiplus::FontStyle style);
    void SetRowHeight(int height);
    void SetBackImage(CString file);
    void SetBackImage(UINT resourceId, CString resourceType);
    CComboBoxList* GetList() const;

private:
    LRESULT ReportToCombo(UINT code, WPARAM wParam, LPARAM lParam);

    CComboBoxList* m_list = nullptr;
};

}
