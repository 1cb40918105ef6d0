#pragma once

#include "platform/gdiplus/Gdiplus.h"
#include "ui/core/MControl.h"

#include <memory>

namespace DUI {

// A control with a title, a font description, a text colour and an image strip from the
// window's image cache; the concrete controls read these members when they draw.
class VELORA_API MControlFont : public MControl {
public:
    MControlFont(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled, int response);
    ~MControlFont() override;

    virtual void SetTextFont(CString face);
    virtual void SetTextColor(Gdiplus::Color color);
    virtual int SetImage(UINT resourceId, CString resourceType, int frameCount);
    virtual int SetImage(const wchar_t* fileName, int frameCount);
    virtual void SetControlTitle(const wchar_t* title);
    virtual CString GetControlTitle();
    void AddTextSamples(std::vector<TextSample>& samples) override;
    // The width the control needs to show its title whole on one line: the text in its font and what the control
    // draws beside it.
    virtual int GetNeededWidth();

    void SetTitle(const wchar_t* title);
    CString GetTitle();
    void SetAlignment(UINT horizontal);
    void SetVAlignment(UINT vertical);
    void SetAlignment(UINT horizontal, UINT vertical);
    void GetAlignment(UINT& horizontal, UINT& vertical) const;
    void SetFont(const wchar_t* face, int size, Gdiplus::FontStyle style);
    void SetFontName(CString face);
    void SetFontWidth(int size);
    int GetFontWidth() const;
    void SetFontStyle(Gdiplus::FontStyle style);
    Gdiplus::FontStyle GetFontStyle() const;
    void SetTextRenderingHint(Gdiplus::TextRenderingHint hint);
    Gdiplus::TextRenderingHint GetTextRenderingHint() const;
    CString GetTextFont() const;
    Gdiplus::Color GetTextColor() const;
    Gdiplus::SolidBrush* GetTextBrush() const;
    Gdiplus::FontFamily* GetFontFamily(const wchar_t* face);
    HFONT GetGDIFont();
    void ClearGDIFont();
    CSize GetImageSize() const;
    Gdiplus::Image* GetImage() const;
    int GetFrameCount() const;

protected:
    // The width of a text on one line in the control's font; 0 for no text or without a font.
    VELORA_INTERNAL int MeasureTextWidth(const CString& text);
    // The GDI font of the size and style set, in the face; made once and kept until ClearGDIFont.
    VELORA_INTERNAL HFONT GdiFontOf(const wchar_t* face);
    // The same at another size; the font kept is made again when the size differs.
    VELORA_INTERNAL HFONT GdiFontOf(const wchar_t* face, int size);
    // A GDI+ font of the size in the control's face and style: the window's private face of that name
    // first, else the installed one; null where neither has it.
    VELORA_INTERNAL std::unique_ptr<Gdiplus::Font> CreateFaceFont(int size);

    CString m_title;
    CString m_fontFace;
    int m_fontSize;
    Gdiplus::Color m_textColor;
    Gdiplus::SolidBrush* m_textBrush;
    Gdiplus::FontStyle m_fontStyle = Gdiplus::FontStyleRegular;
    Gdiplus::FontFamily* m_fontFamily = nullptr;
    UINT m_alignment = 0;
    UINT m_vAlignment = 4;
    Gdiplus::TextRenderingHint m_renderingHint = Gdiplus::TextRenderingHintClearTypeGridFit;
    HFONT m_gdiFont = nullptr;
    int m_gdiFontSize = 0;
    int m_gdiText = 0;
    // Owned by the window's image cache.
    Gdiplus::Image* m_image = nullptr;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    int m_frameCount = 4;

private:
    int TakeImage(struct ImgResInfo* info, int frameCount);
    void RequestContentRepaint();
};

}
