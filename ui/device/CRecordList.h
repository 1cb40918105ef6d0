#pragma once

#include "ui/core/MPanel.h"
#include "ui/device/RecordItem.h"

#include <memory>
#include <optional>
#include <vector>

namespace DUI {

class MImageList;

// The macro page's list of the edited macro's events: per record its position, an icon for its
// kind and its text. The selected record is lit with the event it pairs with. The rows are drawn,
// hit and scrolled at one pitch, the row height times the scale. The records are filled from the
// page and from the device thread alike; they never leave the list except as copies.
class VELORA_API CRecordList : public MPanel {
public:
    static constexpr UINT NotifyPressed = 1;
    static constexpr UINT NotifyReleased = 2;
    static constexpr UINT NotifyRightReleased = 5;

    CRecordList(MObject* parent, UINT id, CRect rect, int visible);
    ~CRecordList() override;
    CRecordList(const CRecordList&) = delete;
    CRecordList& operator=(const CRecordList&) = delete;

    // The row icons: frames in pairs of plain and lit, per kind of record.
    using MControlFont::SetImage;
    int SetImage(const wchar_t* file, int count) override;
    int SetItemImage(const wchar_t* file, int count);
    // Kept for the page; the list neither draws it nor reacts to it.
    int SetMoreImage(const wchar_t* file, int count);
    int SetImageList(MImageList* list);
    void SetItemHeight(int height);
    void SetScaleValue(float scale);
    // Where the columns the rows draw start, in window coordinates: the position number, the kind's icon, the text.
    enum class Column { Number, Icon, Text };
    int GetColumnLeft(Column column) const;

    int AddString(CString text, int type, int value, int stamp);
    // Before the record at index; -1, the count or an empty list append. Returns the last index.
    int InsertString(int index, CString text, int type, int value, int stamp);
    int DeleteItem(int index);
    int DeleteAllItems();
    void DeleteTimeStamp(int stamp);
    void MoveTop(int index);
    void MoveBottom(int index);
    void SwapItem(int first, int second);
    // Every record of the stamp and the type takes the text and the value.
    void SetRecordInfo(int stamp, int type, CString text, int value);
    void SetRecordInfo(int index, CString text, int type, int value, int stamp);
    // Stamps records of the type and value from the last one back; an up event stamps its down
    // event and stops there.
    void UpdateTimeStamp(int type, int value, int stamp);
    // Gives the last record the stamp; false for an empty list.
    bool UpdateDelayTime(int stamp);

    int GetItemCount();
    // The records that are not delays.
    int GetEventCount();
    void GetRecordInfo(int index, CString& text, int& type, int& value, int& stamp);
    int GetRecrodTimeStamp(int index);
    // The part of the record's row the last drawing showed, in window coordinates; empty when it showed none.
    CRect GetShownRowRect(int index) const;
    // The key or button event the record pairs with (RecordPairs.h), -1 for none; the selection is lit with it.
    int GetPairedRecord(int index);
    // Copies of the records in their order.
    std::vector<RecordItem> GetRecordItems();

    int SetCurSel(int index);
    int GetCurSel();
    // The time stamp of the record last pressed or given here; 0 after an insertion. The list lights the selection
    // and the event it pairs with, whatever their stamps: events read from a file share one.
    void SetTimeStampSelect(int stamp);
    int GetTimeStampSelect();

    // The list opens no editor of its own: these do nothing, and its edit text is always empty.
    void ShowEdit();
    CString GetEditText();
    void SetEditText(CString text);

    void DrawControl(HDC& dc, CRect update) override;
    int SetControlFocus(int focus) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlLButtonDblClk(UINT flags, CPoint point) override;
    int OnControlScroll(int type, UINT direction, CPoint point) override;
    int OnControlRButtonUp(UINT flags, CPoint point) override;

private:
    struct Strip {
        std::shared_ptr<Gdiplus::Image> image;
        int frameWidth = 0;
        int frameHeight = 0;
        int frameCount = 0;
        int Load(const wchar_t* file, int count);
    };

    bool IsValidIndex(int index) const;
    int Pitch() const;
    // A length of the design size at the list's scale.
    int AtScale(int length) const;
    void Repaint();
    void Notify(UINT code, WPARAM wParam);
    void UpdateScrollBar();
    // After records went: nothing is hovered or drawn until the next drawing.
    void ForgetDrawing();
    // The hovered record when the point lies in its row on screen, else -1; under the lock.
    int HoveredRecordAt(CPoint point) const;
    CRect RowOnScreen(int index) const;
    void DrawRecords(Gdiplus::Graphics& graphics, int width);
    static int IconFrame(int type, bool lit);

    // Declared before the records so that it outlives them.
    mutable CRITICAL_SECTION m_recordLock;
    std::vector<std::unique_ptr<RecordItem>> m_records;
    int m_rowHeight = 36;
    float m_scale = 1.0f;
    int m_hover = -1;
    int m_selection = -1;
    int m_selectedStamp = 0;
    // The selection a press found, given back when the press is released away from the records.
    std::optional<int> m_beforePress;
    int m_firstDrawn = -1;
    int m_lastDrawn = -1;
    int m_inRowOffset = 0;
    Strip m_icons;
    Strip m_rowStrip;
    Strip m_moreStrip;
    Gdiplus::StringFormat m_format;
    MImageList* m_imageList = nullptr;
};

}
