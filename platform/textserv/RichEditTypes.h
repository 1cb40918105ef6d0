/*
 * Declares constants and plain structures under the names of the Windows rich edit control and its
 * windowless text services. It holds no logic: a sender passes a message number, puts flags into
 * WPARAM or points LPARAM at one of the structures, and the receiver reads them back. Both sides
 * have to agree on the numbers and on the order of members, so a change here alters that contract.
 */
#pragma once

// The rich edit messages, formats and notifications that the text services take and send.
#include "platform/base/WinTypes.h"
#include "platform/com/DragDrop.h"
#include "platform/window/Messages.h"

namespace platform::textserv {

// Messages beyond those the edit class shares (window layer's Messages.h).
constexpr UINT EM_LINESCROLL = 0xB6;
constexpr UINT EM_SCROLLCARET = 0xB7;
constexpr UINT EM_GETLINECOUNT = 0xBA;
constexpr UINT EM_LINEINDEX = 0xBB;
constexpr UINT EM_LINELENGTH = 0xC1;
constexpr UINT EM_REPLACESEL = 0xC2;
constexpr UINT EM_GETLINE = 0xC4;
constexpr UINT EM_POSFROMCHAR = 0xD6;
constexpr UINT EM_CHARFROMPOS = 0xD7;
constexpr UINT EM_CANPASTE = 0x432;
constexpr UINT EM_EXGETSEL = 0x434;
constexpr UINT EM_EXLIMITTEXT = 0x435;
constexpr UINT EM_EXLINEFROMCHAR = 0x436;
constexpr UINT EM_EXSETSEL = 0x437;
constexpr UINT EM_GETCHARFORMAT = 0x43A;
constexpr UINT EM_GETEVENTMASK = 0x43B;
constexpr UINT EM_GETPARAFORMAT = 0x43D;
constexpr UINT EM_GETSELTEXT = 0x43E;
constexpr UINT EM_HIDESELECTION = 0x43F;
constexpr UINT EM_SELECTIONTYPE = 0x442;
constexpr UINT EM_SETCHARFORMAT = 0x444;
constexpr UINT EM_SETEVENTMASK = 0x445;
constexpr UINT EM_SETPARAFORMAT = 0x447;
constexpr UINT EM_GETTEXTRANGE = 0x44B;
constexpr UINT EM_SETUNDOLIMIT = 0x452;
constexpr UINT EM_REDO = 0x454;
constexpr UINT EM_CANREDO = 0x455;
constexpr UINT EM_GETTEXTEX = 0x45E;
constexpr UINT EM_GETTEXTLENGTHEX = 0x45F;
constexpr UINT EM_AUTOURLDETECT = 0x45B;
constexpr UINT EM_GETAUTOURLDETECT = 0x45C;
constexpr UINT EM_SETLANGOPTIONS = 0x478;
constexpr UINT EM_GETZOOM = 0x4E0;
constexpr UINT EM_SETZOOM = 0x4E1;

constexpr UINT EM_STREAMIN = 0x449;
constexpr UINT EM_STREAMOUT = 0x44A;

// EM_STREAMIN and EM_STREAMOUT's wParam.
constexpr WPARAM SF_TEXT = 0x1;
constexpr WPARAM SF_RTF = 0x2;
// With SF_TEXT: the bytes are UTF-16 rather than the ANSI code page.
constexpr WPARAM SF_UNICODE = 0x10;

// EM_SETCHARFORMAT's wParam.
constexpr WPARAM SCF_DEFAULT = 0x0;
// SCF_DEFAULT is 0, so no bit test can find it; it is what remains when none of these flags is
// set.
constexpr WPARAM SCF_SELECTION = 0x1;
constexpr WPARAM SCF_WORD = 0x2;
constexpr WPARAM SCF_ALL = 0x4;

// CHARFORMAT2W's dwMask and dwEffects.
constexpr DWORD CFM_BOLD = 0x1;
constexpr DWORD CFM_ITALIC = 0x2;
constexpr DWORD CFM_UNDERLINE = 0x4;
constexpr DWORD CFM_OFFSET = 0x10000000;
constexpr DWORD CFM_CHARSET = 0x08000000;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_SIZE = 0x80000000;
// An effect shares its bit with the mask that makes it count: dwMask 0x3 with dwEffects 0x1 turns
// bold on and italic off and leaves the underline alone.
constexpr DWORD CFE_BOLD = 0x1;
constexpr DWORD CFE_ITALIC = 0x2;
constexpr DWORD CFE_UNDERLINE = 0x4;
constexpr DWORD CFE_AUTOCOLOR = 0x40000000;

// PARAFORMAT2's dwMask and alignment.
constexpr DWORD PFM_ALIGNMENT = 0x8;
// Values rather than bits: PFA_CENTER, 3, equals PFA_LEFT | PFA_RIGHT, so compare them whole.
constexpr WORD PFA_LEFT = 1;
constexpr WORD PFA_RIGHT = 2;
constexpr WORD PFA_CENTER = 3;

// EM_SELECTIONTYPE.
constexpr LRESULT SEL_EMPTY = 0x0;
// These combine: a selection of several characters is SEL_TEXT | SEL_MULTICHAR, 0x5.
constexpr LRESULT SEL_TEXT = 0x1;
constexpr LRESULT SEL_MULTICHAR = 0x4;

// Notifications and the event mask that asks for them.
constexpr DWORD ENM_CHANGE = 0x1;
constexpr DWORD ENM_DROPFILES = 0x00100000;
constexpr DWORD ENM_LINK = 0x04000000;
// A notification code, carried in NMHDR::code, not a bit of the event mask.
constexpr DWORD EN_REQUESTRESIZE = 0x701;

// ITextHost::TxGetPropertyBits and ITextServices::OnTxPropertyBitsChange.
constexpr DWORD TXTBIT_RICHTEXT = 0x1;
constexpr DWORD TXTBIT_MULTILINE = 0x2;
constexpr DWORD TXTBIT_READONLY = 0x4;
constexpr DWORD TXTBIT_USEPASSWORD = 0x10;
constexpr DWORD TXTBIT_HIDESELECTION = 0x20;
constexpr DWORD TXTBIT_WORDWRAP = 0x400;
// The change bits carry no value of their own; they tell the text services to ask the host again.
constexpr DWORD TXTBIT_VIEWINSETCHANGE = 0x2000;
constexpr DWORD TXTBIT_BACKSTYLECHANGE = 0x4000;
constexpr DWORD TXTBIT_MAXLENGTHCHANGE = 0x8000;
constexpr DWORD TXTBIT_CHARFORMATCHANGE = 0x20000;
constexpr DWORD TXTBIT_PARAFORMATCHANGE = 0x40000;

// Scroll bars and scrolling requests (WM_VSCROLL's low word).
constexpr INT SB_HORZ = 0;
constexpr INT SB_VERT = 1;
constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_BOTTOM = 7;

enum TXTBACKSTYLE { TXTBACK_TRANSPARENT = 0, TXTBACK_OPAQUE = 1 };

constexpr DWORD GTL_DEFAULT = 0;
constexpr UINT CP_UNICODE = 1200;
// Counts the terminating null, so a face name has at most 31 characters.
constexpr int kFaceSize = 32;

// Character positions, with cpMax just past the last one. They are signed, as 0 and -1 together
// stand for the whole text.
struct CHARRANGE {
    LONG cpMin;
    LONG cpMax;
};

// Moves up to count bytes from or to buffer; done is what it moved. Non-zero stops the stream.
using EDITSTREAMCALLBACK = DWORD (*)(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done);

// The caller fills in the cookie and the callback; the cookie goes back to the callback unchanged,
// and dwError receives the code that stopped the stream.
struct EDITSTREAM {
    DWORD_PTR dwCookie;
    DWORD dwError;
    EDITSTREAMCALLBACK pfnCallback;
};

struct GETTEXTEX {
    // Size of the output buffer in bytes, terminator included: 20 bytes hold 9 UTF-16 units and
    // the null.
    DWORD cb;
    DWORD flags;
    UINT codepage;
    LPCSTR lpDefaultChar;
    LPBOOL lpUsedDefChar;
};

struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

// EN_REQUESTRESIZE's data: the size the text wants.
struct REQRESIZE {
    // Has to stay first: a WM_NOTIFY receiver gets a pointer to the header and casts it to the
    // whole structure once code tells which one it is.
    NMHDR nmhdr;
    RECT rc;
};

struct TEXTRANGEW {
    CHARRANGE chrg;
    LPWSTR lpstrText;
};

struct GETTEXTLENGTHEX {
    DWORD flags;
    UINT codepage;
};

struct SIZEL {
    LONG cx;
    LONG cy;
};

struct RECTL {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct CHARFORMAT2W {
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    // A twip is a twentieth of a point: 12 points are 240.
    LONG yHeight; // twips
    LONG yOffset; // twips, up from the base line
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    WCHAR szFaceName[kFaceSize];
    WORD wWeight;
    SHORT sSpacing;
    COLORREF crBackColor;
    DWORD lcid;
    DWORD dwReserved;
    SHORT sStyle;
    WORD wKerning;
    BYTE bUnderlineType;
    BYTE bAnimation;
    BYTE bRevAuthor;
    BYTE bReserved1;
};

struct PARAFORMAT2 {
    UINT cbSize;
    DWORD dwMask;
    WORD wNumbering;
    WORD wEffects;
    LONG dxStartIndent;
    LONG dxRightIndent;
    LONG dxOffset;
    WORD wAlignment;
    SHORT cTabCount;
    LONG rgxTabs[32];
    LONG dySpaceBefore;
    LONG dySpaceAfter;
    LONG dyLineSpacing;
    SHORT sStyle;
    BYTE bLineSpacingRule;
    BYTE bOutlineLevel;
    WORD wShadingWeight;
    WORD wShadingStyle;
    WORD wNumberingStart;
    WORD wNumberingStyle;
    WORD wNumberingTab;
    WORD wBorderSpace;
    WORD wBorderWidth;
    WORD wBorders;
};

}
