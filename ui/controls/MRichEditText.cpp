/*
 * Turns calls on the control into edit and rich edit messages and hands them to Send. Answers come
 * back as the return value or in local structures and buffers whose addresses travel with the
 * message, so a message must be finished by the time Send returns. Default character and paragraph
 * formats are also passed on to m_host once the rich edit has accepted them. RTF files are moved
 * by a pair of callbacks that the rich edit calls while a stream message runs.
 */
#include "platform/text/CodePage.h"
#include "ui/controls/CTxtWinHost.h"
#include "ui/controls/MRichEdit.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace DUI {

namespace {

    using namespace platform::textserv;

    // These sizes go into cbSize, from which the rich edit tells which version of a format
    // structure it has been given.
    constexpr UINT CharFormatSize = 116;
    constexpr UINT ParaFormatSize = 188;
    constexpr int MostZoom = 64;

    // The cookie carries the open FILE through the message. The count left in done tells the rich
    // edit how much of the buffer to use, and a count of zero ends the input.
    DWORD ReadFile(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done)
    {
        *done = static_cast<LONG>(
            std::fread(buffer, 1, static_cast<std::size_t>(count), reinterpret_cast<FILE*>(cookie)));
        return 0;
    }

    DWORD WriteFile(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done)
    {
        *done = static_cast<LONG>(
            std::fwrite(buffer, 1, static_cast<std::size_t>(count), reinterpret_cast<FILE*>(cookie)));
        // Zero asks for the next block; any other value would stop the stream.
        return 0;
    }

    FILE* OpenFile(const wchar_t* path, const char* mode)
    {
        // A null path ends up as a failed open, so LoadRtf and SaveRtf need no check of their own
        // for it.
        if (!path)
            return nullptr;
        return std::fopen(platform::ToUtf8(path).c_str(), mode);
    }

}

LRESULT MRichEdit::GetTextLength(DWORD flags)
{
    // The code page is fixed to Unicode, so flags alone decide how the length is counted.
    GETTEXTLENGTHEX length { flags, CP_UNICODE };
    return Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length));
}

int MRichEdit::GetModify() { return Send(EM_GETMODIFY) == 1 ? 1 : 0; }

void MRichEdit::SetModify(int modified) { Send(EM_SETMODIFY, static_cast<WPARAM>(modified)); }

void MRichEdit::GetSel(CHARRANGE& range) { Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range)); }

void MRichEdit::GetSel(long& start, long& end)
{
    CHARRANGE range { 0, 0 };
    // Without a host the caller still gets a defined, empty selection at 0.
    if (!m_host) {
        start = end = 0;
        return;
    }
    GetSel(range);
    start = range.cpMin;
    end = range.cpMax;
}

LRESULT MRichEdit::SetSel(CHARRANGE& range) { return Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range)); }

LRESULT MRichEdit::SetSel(long start, long end)
{
    CHARRANGE range { static_cast<LONG>(start), static_cast<LONG>(end) };
    return SetSel(range);
}

// A range from 0 to -1 stands for the whole text in a rich edit, whatever its length.
LRESULT MRichEdit::SetSelAll() { return SetSel(0, -1); }

// The order of the two numbers matters: swapped, they would be SetSelAll's range.
LRESULT MRichEdit::SetSelNone() { return SetSel(-1, 0); }

// With an empty selection nothing is removed and the text goes in at the caret, which InsertText
// and AppendText build on.
void MRichEdit::ReplaceSel(const wchar_t* text, int canUndo)
{
    Send(EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text));
}

void MRichEdit::ReplaceSelW(const wchar_t* text, int canUndo) { ReplaceSel(text, canUndo); }

LRESULT MRichEdit::InsertText(long position, const wchar_t* text, int canUndo)
{
    // Collapsing the selection to one position first keeps ReplaceSel from overwriting selected
    // text. The result returned is that of the selection, not of the insertion, and the earlier
    // selection is lost.
    LRESULT result = SetSel(position, position);
    ReplaceSel(text, canUndo);
    return result;
}

LRESULT MRichEdit::AppendText(const wchar_t* text, int canUndo)
{
    // The pair -1, -1 puts an empty selection behind the last character, so the caller need not
    // know the text length.
    LRESULT result = SetSel(-1, -1);
    ReplaceSel(text, canUndo);
    return result;
}

CString MRichEdit::GetSelText()
{
    if (!m_host)
        return CString();
    CHARRANGE range { 0, 0 };
    GetSel(range);
    // One more element than the selection holds leaves room for the terminating null: a selection
    // from 5 to 9 needs 5 elements. The zero fill makes the result an empty string if nothing is
    // copied.
    std::vector<wchar_t> buffer(static_cast<std::size_t>(std::max<LONG>(0, range.cpMax - range.cpMin)) + 1, L'\0');
    Send(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()));
    return CString(buffer.data());
}

CString MRichEdit::GetTextRange(long first, long last)
{
    // A last of -1 is refused too, because the buffer below is sized from the difference of the
    // two positions. Equal positions pass and give an empty string.
    if (!m_host || first < 0 || last < first)
        return CString();
    // The message carries no buffer size, so the buffer must hold the whole range and its null: 2
    // to 6 takes 5 elements.
    std::vector<wchar_t> buffer(static_cast<std::size_t>(last - first) + 1, L'\0');
    TEXTRANGEW range { { static_cast<LONG>(first), static_cast<LONG>(last) }, buffer.data() };
    Send(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    return CString(buffer.data());
}

WORD MRichEdit::GetSelectionType() { return static_cast<WORD>(Send(EM_SELECTIONTYPE) & 0xFFFF); }

void MRichEdit::HideSelection(int hide, int permanent)
{
    Send(EM_HIDESELECTION, static_cast<WPARAM>(hide), static_cast<LPARAM>(permanent));
}

void MRichEdit::ScrollCaret() { Send(EM_SCROLLCARET); }

int MRichEdit::GetZoom(int& numerator, int& denominator)
{
    return Send(EM_GETZOOM, reinterpret_cast<WPARAM>(&numerator), reinterpret_cast<LPARAM>(&denominator)) == 1 ? 1 : 0;
}

int MRichEdit::SetZoom(int numerator, int denominator)
{
    // The casts turn negative numbers into huge ones, so a single comparison covers both ends: 64
    // passes, while 65 and -1 are refused. A pair of zeros passes and has the same effect as
    // SetZoomOff.
    if (static_cast<unsigned>(numerator) > MostZoom || static_cast<unsigned>(denominator) > MostZoom)
        return 0;
    return Send(EM_SETZOOM, static_cast<WPARAM>(numerator), static_cast<LPARAM>(denominator)) == 1 ? 1 : 0;
}

int MRichEdit::SetZoomOff() { return Send(EM_SETZOOM, 0, 0) == 1 ? 1 : 0; }

int MRichEdit::GetAutoURLDetect() { return Send(EM_GETAUTOURLDETECT) == 1 ? 1 : 0; }

int MRichEdit::SetAutoURLDetect(int detect)
{
    // This message reports success as zero, the reverse of most others here, so a missing host has
    // to be told apart before the result is read.
    if (!m_host)
        return 0;
    return Send(EM_AUTOURLDETECT, static_cast<WPARAM>(detect)) == 0 ? 1 : 0;
}

DWORD MRichEdit::GetEventMask() { return static_cast<DWORD>(Send(EM_GETEVENTMASK)); }

DWORD MRichEdit::SetEventMask(DWORD mask) { return static_cast<DWORD>(Send(EM_SETEVENTMASK, 0, mask)); }

LRESULT MRichEdit::GetDefaultCharFormat(CHARFORMAT2W& format)
{
    // The size must be set before the message is sent, as the rich edit reads it to learn how much
    // of the structure it may fill.
    format.cbSize = CharFormatSize;
    return Send(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
}

LRESULT MRichEdit::GetSelectionCharFormat(CHARFORMAT2W& format)
{
    format.cbSize = CharFormatSize;
    return Send(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
}

int MRichEdit::SetDefaultCharFormat(CHARFORMAT2W& format)
{
    if (!m_host)
        return 0;
    format.cbSize = CharFormatSize;
    if (Send(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)) != 1)
        return 0;
    // The caller's format may set only the members named in its mask. Reading the default back
    // gives the complete merged format, and that is what the host receives.
    CHARFORMAT2W copy {};
    copy.cbSize = CharFormatSize;
    Send(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&copy));
    m_host->SetCharFormat(copy);
    return 1;
}

int MRichEdit::SetSelectionCharFormat(CHARFORMAT2W& format)
{
    format.cbSize = CharFormatSize;
    return Send(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)) == 1 ? 1 : 0;
}

// Adding SCF_WORD widens the change to the whole word around the caret when nothing is selected.
int MRichEdit::SetWordCharFormat(CHARFORMAT2W& format)
{
    format.cbSize = CharFormatSize;
    return Send(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, reinterpret_cast<LPARAM>(&format)) == 1 ? 1 : 0;
}

LRESULT MRichEdit::GetParaFormat(PARAFORMAT2& format)
{
    format.cbSize = ParaFormatSize;
    return Send(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
}

int MRichEdit::SetParaFormat(PARAFORMAT2& format)
{
    if (!m_host)
        return 0;
    format.cbSize = ParaFormatSize;
    if (Send(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format)) != 1)
        return 0;
    // The host is told only after the rich edit has accepted the format. It gets the caller's
    // structure itself, without the read-back that SetDefaultCharFormat does.
    m_host->SetParaFormat(format);
    return 1;
}

int MRichEdit::CanUndo() { return Send(EM_CANUNDO) == 1 ? 1 : 0; }
int MRichEdit::CanRedo() { return Send(EM_CANREDO) == 1 ? 1 : 0; }
int MRichEdit::CanPaste() { return Send(EM_CANPASTE) == 1 ? 1 : 0; }
int MRichEdit::Undo() { return Send(EM_UNDO) == 1 ? 1 : 0; }
int MRichEdit::Redo() { return Send(EM_REDO) == 1 ? 1 : 0; }
void MRichEdit::Cut() { Send(WM_CUT); }
void MRichEdit::Copy() { Send(WM_COPY); }
void MRichEdit::Paste() { Send(WM_PASTE); }

void MRichEdit::Clear()
{
    // WM_CLEAR deletes just the selection, so all text has to be selected first for the control to
    // end up empty.
    SetSelAll();
    Send(WM_CLEAR);
}

void MRichEdit::EmptyUndoBuffer() { Send(EM_EMPTYUNDOBUFFER); }

// A limit of zero turns undo off.
LRESULT MRichEdit::SetUndoLimit(unsigned limit) { return Send(EM_SETUNDOLIMIT, limit); }

LRESULT MRichEdit::GetLineCount() { return Send(EM_GETLINECOUNT); }

CString MRichEdit::GetLine(int line, int maxLength)
{
    if (!m_host || maxLength < 0)
        return CString();
    // EM_GETLINE expects the capacity in the first WORD of the buffer it fills. For a maxLength of
    // 10 the buffer has 12 elements and starts with the number 10; even a maxLength of 0 leaves
    // room for that WORD.
    std::vector<wchar_t> buffer(static_cast<std::size_t>(maxLength) + 2, L'\0');
    // The capacity has to fit 16 bits, so a maxLength of 70000 is announced as 65535.
    auto room = static_cast<WORD>(std::min(maxLength, 0xFFFF));
    std::memcpy(buffer.data(), &room, sizeof(room));
    LRESULT copied = Send(EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer.data()));
    if (copied <= 0)
        return CString();
    // The message does not terminate the line with a null, so the copied count sets the length of
    // the string.
    return CString(buffer.data(), static_cast<int>(std::min<LRESULT>(copied, maxLength)));
}

LRESULT MRichEdit::LineIndex(int line) { return Send(EM_LINEINDEX, static_cast<WPARAM>(line)); }

// The argument is a character position, not a line number; LineIndex turns a line into the
// position needed here.
LRESULT MRichEdit::LineLength(int character) { return Send(EM_LINELENGTH, static_cast<WPARAM>(character)); }

int MRichEdit::LineScroll(int lines, int characters)
{
    // The message takes the horizontal amount first, the reverse of this method's parameters.
    return Send(EM_LINESCROLL, static_cast<WPARAM>(characters), lines) == 1 ? 1 : 0;
}

LRESULT MRichEdit::LineFromChar(long character) { return Send(EM_EXLINEFROMCHAR, 0, character); }

CPoint MRichEdit::PosFromChar(unsigned character)
{
    POINTL point { 0, 0 };
    // A rich edit writes the position through the pointer in wParam and takes the character in
    // lParam. The point starts at 0, 0 in case nothing is written.
    Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), character);
    return CPoint(point.x, point.y);
}

LRESULT MRichEdit::CharFromPos(CPoint point)
{
    POINTL at { point.x, point.y };
    return Send(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&at));
}

void MRichEdit::LineUp() { Send(WM_VSCROLL, SB_LINEUP); }
void MRichEdit::LineDown() { Send(WM_VSCROLL, SB_LINEDOWN); }
void MRichEdit::PageUp() { Send(WM_VSCROLL, SB_PAGEUP); }
void MRichEdit::PageDown() { Send(WM_VSCROLL, SB_PAGEDOWN); }
void MRichEdit::HomeUp() { Send(WM_VSCROLL, SB_TOP); }
void MRichEdit::EndDown() { Send(WM_VSCROLL, SB_BOTTOM); }
// The horizontal scroll codes have the same values as the vertical ones, so SB_LINEUP means left
// here and SB_TOP the left end.
void MRichEdit::LineLeft() { Send(WM_HSCROLL, SB_LINEUP); }
void MRichEdit::LineRight() { Send(WM_HSCROLL, SB_LINEDOWN); }
void MRichEdit::PageLeft() { Send(WM_HSCROLL, SB_PAGEUP); }
void MRichEdit::PageRight() { Send(WM_HSCROLL, SB_PAGEDOWN); }
void MRichEdit::HomeLeft() { Send(WM_HSCROLL, SB_TOP); }
void MRichEdit::EndRight() { Send(WM_HSCROLL, SB_BOTTOM); }

LRESULT MRichEdit::StreamIn(int format, EDITSTREAM& stream)
{
    return Send(EM_STREAMIN, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&stream));
}

LRESULT MRichEdit::StreamOut(int format, EDITSTREAM& stream)
{
    return Send(EM_STREAMOUT, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&stream));
}

int MRichEdit::SetDropAcceptFile(int)
{
    if (!m_host)
        return 0;
    return Send(EM_SETEVENTMASK, 0, ENM_DROPFILES | ENM_LINK) == 0 ? 1 : 0;
}

// The pointer comes with a reference that the caller has to release. Null means there is no host
// or that the text services gave no target.
IDropTarget* MRichEdit::GetTxDropTarget()
{
    IDropTarget* target = nullptr;
    if (!m_host || FAILED(m_host->GetTextServices()->TxGetDropTarget(&target)))
        return nullptr;
    return target;
}

unsigned long MRichEdit::LoadRtf(const wchar_t* path)
{
    if (!m_host)
        return 0;
    FILE* file = OpenFile(path, "rb");
    if (!file)
        return 0;
    // The FILE must stay open until StreamIn returns, since ReadFile uses it throughout the
    // message. Binary mode keeps line ends as they are in the file.
    EDITSTREAM stream { reinterpret_cast<DWORD_PTR>(file), 0, &ReadFile };
    LRESULT read = StreamIn(static_cast<int>(SF_RTF), stream);
    std::fclose(file);
    return static_cast<unsigned long>(read);
}

unsigned long MRichEdit::SaveRtf(const wchar_t* path)
{
    // The host is checked before the file is opened, because opening with "wb" empties an existing
    // file at once.
    if (!m_host)
        return 0;
    FILE* file = OpenFile(path, "wb");
    if (!file)
        return 0;
    EDITSTREAM stream { reinterpret_cast<DWORD_PTR>(file), 0, &WriteFile };
    LRESULT written = StreamOut(static_cast<int>(SF_RTF), stream);
    std::fclose(file);
    return static_cast<unsigned long>(written);
}

}
