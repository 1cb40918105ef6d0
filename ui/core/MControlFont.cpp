/*
 * Adds a title, a font, a text colour and a framed image to a control. Text is served in two ways:
 * CreateFaceFont builds a new GDI+ font for each measurement or sample, while GdiFontOf keeps one
 * GDI font until ClearGDIFont drops it. Images are obtained through the paint manager, so SetImage
 * fails until the control has one. Changes of title, alignment or image ask the parent for a
 * repaint, whereas the font and colour setters leave that to the caller.
 */
#include "ui/core/MControlFont.h"

#include "ui/core/ImgResInfo.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"
#include "ui/core/PaintManager.h"
#include "ui/core/TextSample.h"

#include <cwchar>

namespace DUI {

// A null title becomes an empty one, and the text starts as opaque white. The brush is built from
// m_textColor, so that member must stay declared before m_textBrush: members are initialised in
// declaration order.
MControlFont::MControlFont(
    MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled, int response)
    : MControl(parent, id, rect, visible, enabled, response)
    , m_title(title ? title : L"")
    , m_fontFace(Manager::GetFontName())
    , m_fontSize(Manager::GetFontWidth())
    , m_textColor(0xFFFFFFFF)
    , m_textBrush(new Gdiplus::SolidBrush(m_textColor))
{
}

// m_image is not deleted, since it was only borrowed from an ImgResInfo.
MControlFont::~MControlFont()
{
    ClearGDIFont();
    delete m_textBrush;
    delete m_fontFamily;
}

void MControlFont::SetTextFont(CString face) { m_fontFace = face; }

// Replaces the brush object, so a pointer obtained earlier from GetTextBrush is no longer valid
// after this call.
void MControlFont::SetTextColor(Gdiplus::Color color)
{
    delete m_textBrush;
    m_textColor = color;
    m_textBrush = new Gdiplus::SolidBrush(color);
}

// Borrows the image from the info without copying it. A null info returns 0 and leaves the
// previous image and frame sizes in place.
int MControlFont::TakeImage(ImgResInfo* info, int frameCount)
{
    if (!info)
        return 0;
    m_frameCount = frameCount;
    m_image = info->image;
    m_frameWidth = info->frameWidth;
    m_frameHeight = info->height;
    RequestContentRepaint();
    return 1;
}

int MControlFont::SetImage(UINT resourceId, CString resourceType, int frameCount)
{
    if (!m_manager)
        return 0;
    return TakeImage(m_manager->AddImgResInfo(resourceId, resourceType, frameCount, 1), frameCount);
}

int MControlFont::SetImage(const wchar_t* fileName, int frameCount)
{
    if (!m_manager)
        return 0;
    return TakeImage(m_manager->AddImgResInfo(fileName, frameCount), frameCount);
}

void MControlFont::SetControlTitle(const wchar_t* title) { m_title = title ? title : L""; }

CString MControlFont::GetControlTitle() { return m_title; }

// Goes to the parent directly because RequestRepaint is private to MControl. A hidden control asks
// for nothing.
void MControlFont::RequestContentRepaint()
{
    if (m_visible && m_parent)
        m_parent->OnControlUpdate(m_rect, RepaintContent, this);
}

// SetControlTitle only stores the text; this also drops the kept GDI font and requests the
// repaint.
void MControlFont::SetTitle(const wchar_t* title)
{
    ClearGDIFont();
    SetControlTitle(title);
    RequestContentRepaint();
}

CString MControlFont::GetTitle() { return GetControlTitle(); }

void MControlFont::SetAlignment(UINT horizontal)
{
    if (horizontal == m_alignment)
        return;
    m_alignment = horizontal;
    RequestContentRepaint();
}

void MControlFont::SetVAlignment(UINT vertical)
{
    if (vertical == m_vAlignment)
        return;
    m_vAlignment = vertical;
    RequestContentRepaint();
}

// Changes both directions with a single repaint request, where the two separate setters could
// cause two.
void MControlFont::SetAlignment(UINT horizontal, UINT vertical)
{
    if (horizontal == m_alignment && vertical == m_vAlignment)
        return;
    m_alignment = horizontal;
    m_vAlignment = vertical;
    RequestContentRepaint();
}

void MControlFont::GetAlignment(UINT& horizontal, UINT& vertical) const
{
    horizontal = m_alignment;
    vertical = m_vAlignment;
}

void MControlFont::SetFont(const wchar_t* face, int size, Gdiplus::FontStyle style)
{
    m_fontFace = face ? face : L"";
    m_fontSize = size;
    m_fontStyle = style;
    ClearGDIFont();
}

void MControlFont::SetFontName(CString face)
{
    // GdiFontOf recognises its kept font by size alone, so without this call a new face at the
    // same size would not show.
    ClearGDIFont();
    m_fontFace = face;
}

void MControlFont::SetFontWidth(int size)
{
    ClearGDIFont();
    m_fontSize = size;
}

// Looks the face up among the manager's temporary fonts and returns null if it is not there. The
// result is a clone owned by the control and lasts only until the next successful call, so callers
// must neither delete nor keep it.
Gdiplus::FontFamily* MControlFont::GetFontFamily(const wchar_t* face)
{
    if (!m_manager)
        return nullptr;
    Gdiplus::FontFamily* shared = m_manager->FindTempFont(face);
    if (!shared)
        return nullptr;
    // Reached only once a replacement is found, so a failed lookup keeps the previous clone.
    delete m_fontFamily;
    m_fontFamily = shared->Clone();
    return m_fontFamily;
}

// Tries the temporary fonts first, then the installed ones, and returns null if neither has the
// face. The size is in pixels.
std::unique_ptr<Gdiplus::Font> MControlFont::CreateFaceFont(int size)
{
    Gdiplus::FontFamily* family = GetFontFamily(m_fontFace);
    // Declared outside the block so that the installed family still exists when the font is built
    // from it below.
    std::unique_ptr<Gdiplus::FontFamily> installed;
    if (!family) {
        installed = std::make_unique<Gdiplus::FontFamily>(m_fontFace.GetString());
        if (!installed->IsAvailable())
            return nullptr;
        family = installed.get();
    }
    return std::make_unique<Gdiplus::Font>(family, static_cast<Gdiplus::REAL>(size), m_fontStyle, Gdiplus::UnitPixel);
}

// Adds nothing for an empty title or a face that cannot be found. The sample takes over the font.
void MControlFont::AddTextSamples(std::vector<TextSample>& samples)
{
    if (m_title.IsEmpty())
        return;
    if (std::unique_ptr<Gdiplus::Font> font = CreateFaceFont(m_fontSize))
        samples.push_back({ std::move(font), m_title, m_renderingHint });
}

int MControlFont::GetNeededWidth() { return MeasureTextWidth(GetControlTitle()); }

int MControlFont::MeasureTextWidth(const CString& text)
{
    if (text.IsEmpty())
        return 0;
    std::unique_ptr<Gdiplus::Font> font = CreateFaceFont(m_fontSize);
    if (!font)
        return 0;
    Gdiplus::StringFormat format;
    // GDI+ leaves trailing spaces out of a measurement unless told otherwise, and without the
    // no-wrap flag the text could break into lines and measure too narrow.
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    return MRender::GetTextBounds(*font, format, text).Width;
}

HFONT MControlFont::GetGDIFont() { return GdiFontOf(m_fontFace.GetString()); }

HFONT MControlFont::GdiFontOf(const wchar_t* face) { return GdiFontOf(face, m_fontSize); }

// Returns the kept font or builds a new one. The control owns the handle, which is valid until the
// next ClearGDIFont, so callers must not delete it.
HFONT MControlFont::GdiFontOf(const wchar_t* face, int size)
{
    if (m_gdiFont && m_gdiFontSize == size)
        return m_gdiFont;
    ClearGDIFont();
    // Starts from the stock GUI font, so that the fields not set below have usable values.
    LOGFONTW font {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    std::wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    // wcsncpy writes no terminator when the face has 31 or more characters, so the last place is
    // closed by hand.
    font.lfFaceName[LF_FACESIZE - 1] = 0;
    // A negative height asks GDI for the character height without internal leading: size 12
    // becomes -12, which corresponds to the pixel size CreateFaceFont uses.
    font.lfHeight = -size;
    font.lfCharSet = DEFAULT_CHARSET;
    if (m_fontStyle & Gdiplus::FontStyleBold)
        font.lfWeight += 700;
    font.lfItalic = (m_fontStyle & Gdiplus::FontStyleItalic) ? 1 : 0;
    font.lfUnderline = (m_fontStyle & Gdiplus::FontStyleUnderline) ? 1 : 0;
    m_gdiFont = ::CreateFontIndirectW(&font);
    m_gdiFontSize = size;
    return m_gdiFont;
}

// May be called repeatedly. The remembered size can stay, because GdiFontOf checks the handle
// first.
void MControlFont::ClearGDIFont()
{
    if (m_gdiFont)
        ::DeleteObject(m_gdiFont);
    m_gdiFont = nullptr;
}

// Despite the name this is the pixel size passed to the fonts, not a character width.
int MControlFont::GetFontWidth() const { return m_fontSize; }

void MControlFont::SetFontStyle(Gdiplus::FontStyle style) { m_fontStyle = style; }

Gdiplus::FontStyle MControlFont::GetFontStyle() const { return m_fontStyle; }

void MControlFont::SetTextRenderingHint(Gdiplus::TextRenderingHint hint) { m_renderingHint = hint; }

Gdiplus::TextRenderingHint MControlFont::GetTextRenderingHint() const { return m_renderingHint; }

CString MControlFont::GetTextFont() const { return m_fontFace; }

Gdiplus::Color MControlFont::GetTextColor() const { return m_textColor; }

Gdiplus::SolidBrush* MControlFont::GetTextBrush() const { return m_textBrush; }

// The width is that of one frame, not of the whole image.
CSize MControlFont::GetImageSize() const { return CSize(m_frameWidth, m_frameHeight); }

Gdiplus::Image* MControlFont::GetImage() const { return m_image; }

int MControlFont::GetFrameCount() const { return m_frameCount; }

}
