/*
 * Drives the rich edit control in a headless window and checks it from three sides: the ITextHost
 * interface that its engine calls, its own methods, and simulated mouse, keyboard and drop input.
 * The basic fixture places one field with id 7, and many coordinates below rest on its rectangle
 * and 5 pixels of padding. Results are read back as text, selection, clipboard, notifications
 * recorded by the dialog, or painted pixels, which need a Paint after the change. A second fixture
 * adds another field and OLE for real drags; there a field's drop target has to be registered on
 * the window before the drag starts.
 */
#include "platform/com/ComInit.h"
#include "platform/com/DragDrop.h"
#include "platform/com/GlobalMemory.h"
#include "ui/controls/tests/RichEditTestSupport.h"
#include "ui/core/CIDataObject.h"
#include "ui/core/CScrollVertical.h"

#include <cstdio>
#include <filesystem>

namespace {

using DUI::MRichEdit;
using namespace platform::textserv;

class RichEditTest : public richedittest::RichEditWindowTest {
protected:
    void SetUp() override
    {
        RichEditWindowTest::SetUp();
        edit = Place(new MRichEdit(&dialog, 7, CRect(20, 20, 220, 60), L"Your name", 1, 1));
        Paint();
    }
    // The text area: the control less its padding.
    CRect TextArea() const { return CRect(25, 25, 215, 55); }
    // Counts matching entries for the field with id 7. The list is not cleared here, so the count
    // covers everything recorded so far in the test.
    int Notified(UINT code)
    {
        int count = 0;
        for (const auto& entry : dialog.notifications)
            count += entry.id == 7 && entry.code == code ? 1 : 0;
        return count;
    }
    // The host is the library's own: tests reach it through the interface the engine sees.
    ITextHost* TextHost() { return edit->GetTextHost(); }
    // Asks the host anew on every call, because the text area changes with the control's
    // rectangle, the scroll bar and the engine's resize requests.
    CRect Client()
    {
        RECT client {};
        TextHost()->TxGetClientRect(&client);
        return CRect(client);
    }

    MRichEdit* edit = nullptr;
};

TEST_F(RichEditTest, HostAnswersForTheControl)
{
    ASSERT_NE(TextHost(), nullptr);
    ITextHost* host = TextHost();
    // Starts as a non-null value, so the null seen after the refused interface proves that
    // QueryInterface wrote it, as COM requires on failure.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(host->QueryInterface(IID_ITextServices, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(host->QueryInterface(IID_ITextHost, &object), S_OK);
    EXPECT_EQ(object, host);
    // Gives back the reference that the successful QueryInterface added.
    host->Release();

    EXPECT_EQ(host->TxGetSysColor(COLOR_WINDOWTEXT), 0x000001u) << "black is never the automatic colour";
    RECT client {};
    host->TxGetClientRect(&client);
    EXPECT_EQ(CRect(client), CRect(25, 25, 215, 55));
    // The request asks for all property bits, and the check then looks at five of them.
    // TXTBIT_READONLY is in the mask but not in the expected value, so it has to be clear.
    DWORD bits = 0;
    host->TxGetPropertyBits(~DWORD { 0 }, &bits);
    EXPECT_EQ(bits & (TXTBIT_RICHTEXT | TXTBIT_MULTILINE | TXTBIT_WORDWRAP | TXTBIT_HIDESELECTION | TXTBIT_READONLY),
        TXTBIT_RICHTEXT | TXTBIT_MULTILINE | TXTBIT_HIDESELECTION | TXTBIT_WORDWRAP)
        << "the default style has no horizontal scrolling, so it wraps";
    DWORD bars = 0;
    host->TxGetScrollBars(&bars);
    EXPECT_EQ(bars, 0x200040u);
    WCHAR password = 0;
    host->TxGetPasswordChar(&password);
    EXPECT_EQ(password, 0x25CF);

    // The engine asks for 200 by 40 pixels. The text area keeps its corner at (25, 25) and takes
    // that size, so it ends at (225, 65), beyond the control's original rectangle.
    REQRESIZE request {};
    request.rc = { 0, 0, 200, 40 };
    host->TxNotify(EN_REQUESTRESIZE, &request);
    host->TxGetClientRect(&client);
    EXPECT_EQ(CRect(client), CRect(25, 25, 225, 65));
}

TEST_F(RichEditTest, HostShowsTheVerticalBarOnlyForMoreThanTheClientHeight)
{
    auto* bar = static_cast<DUI::CScrollVertical*>(edit->GetScrollVertical());
    // A height of 310 less 5 pixels of padding at top and bottom leaves 300. The range of 500 is
    // above that and shows the bar; the range of 200 is below it and hides the bar again.
    edit->SetControlRect(CRect(20, 20, 220, 330));
    ASSERT_EQ(Client().Height(), 300);
    TextHost()->TxSetScrollRange(SB_VERT, 0, 500, TRUE);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(bar->GetScrollMaxRange(), 500);
    TextHost()->TxSetScrollPos(SB_VERT, 120, TRUE);
    EXPECT_EQ(bar->GetScrollCurrentPos(), 120);
    TextHost()->TxSetScrollRange(SB_VERT, 0, 200, TRUE);
    EXPECT_FALSE(bar->IsVisible());
}

TEST_F(RichEditTest, TypingFollowsIntoTheTitleAndHidesThePlaceholder)
{
    CRect placeholder(25, 25, 120, 45);
    // Counts pixels that differ from the background, with the alpha byte masked off. The exact
    // grey does not matter; the dark-pixel check below makes sure that it is not typed text.
    int grey = 0;
    for (DWORD pixel : Area(placeholder))
        grey += (pixel & 0xFFFFFF) != (richedittest::EditFrameColors[0] & 0xFFFFFF) ? 1 : 0;
    EXPECT_GT(grey, 20) << "the empty control shows its placeholder";
    EXPECT_EQ(DarkPixels(TextArea()), 0) << "the placeholder is grey";

    ClickAt(60, 40);
    EXPECT_EQ(Notified(DUI::NotifyLButtonDown), 1);
    EXPECT_EQ(Notified(DUI::NotifyActionDone), 1);
    EXPECT_EQ(edit->GetState(), MRichEdit::StateHover);
    EXPECT_TRUE(edit->IsFocused());

    Type(L"ada");
    EXPECT_EQ(Title(edit), L"ada");
    EXPECT_EQ(std::wstring(edit->GetTitleEx().GetString()), L"ada");
    Paint();
    EXPECT_GT(DarkPixels(TextArea()), 20) << "the typed text is drawn";
    EXPECT_EQ(Notified(DUI::NotifyEditTextChanged), 0) << "typing is not reported";

    std::vector<DWORD> empty = Area(placeholder);
    // One Backspace for each letter of "ada".
    for (int i = 0; i < 3; ++i)
        display_->PressKey(VK_BACK);
    Pump(&dialog);
    EXPECT_EQ(Title(edit), L"");
    // Without the focus there is no caret, which would otherwise count as dark pixels in the empty
    // field.
    edit->SetControlFocus(0);
    Paint();
    EXPECT_EQ(DarkPixels(TextArea()), 0);
    edit->SetControlTitle(L"");
    ClickAt(300, 200);
    Paint();
    EXPECT_EQ(DarkPixels(TextArea()), 0) << "no caret and no text";
}

// Counts the whole-text copies the control asks of its engine.
class CountingRichEdit : public MRichEdit {
public:
    using MRichEdit::MRichEdit;
    // Sits between the control and its engine, counts the requests for the whole text, and passes
    // every message on unchanged.
    HRESULT TxSendMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        textCopies += message == EM_GETTEXTEX ? 1 : 0;
        return MRichEdit::TxSendMessage(message, wParam, lParam, result);
    }
    int textCopies = 0;
};

TEST_F(RichEditTest, AKeystrokeCopiesNoTextIntoTheTitleUntilTheTitleIsAskedFor)
{
    auto* counted = Place(new CountingRichEdit(&dialog, 8, CRect(20, 80, 220, 120), L"Notes", 1, 1));
    // The limit has to leave room for the 5000 characters set by the program and the three typed
    // ones.
    counted->SetLimitText(10000);
    counted->SetControlTitle(std::wstring(5000, L'x').c_str());
    Paint();
    ClickAt(200, 100);
    // Setting the title and clicking may already have asked for the text, so counting starts here.
    counted->textCopies = 0;
    Type(L"abc");
    Paint();
    EXPECT_EQ(counted->textCopies, 0) << "typing copies no text";
    EXPECT_EQ(counted->GetTitleEx().GetLength(), 5003);
    EXPECT_EQ(counted->textCopies, 1) << "the title is copied once it is asked for";
    EXPECT_EQ(counted->GetTitleEx().GetLength(), 5003);
    EXPECT_EQ(counted->textCopies, 1) << "and kept until the next change";
}

// Calls the message handler directly and reads its answer: 1 when the control has dealt with the
// message, 0 when it leaves it to others.
TEST_F(RichEditTest, WindowMessagesReachTheTextOnlyWhereTheyBelong)
{
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        CPoint point;
        bool focused;
        LRESULT expected;
    };
    // The high word of the wheel message's wParam is the distance, 120 for one notch. The low word
    // holds the key flags, and zero there means that Ctrl is up.
    const Case cases[] = {
        { "right release on the control", WM_RBUTTONUP, 0, CPoint(60, 40), false, 1 },
        { "right release elsewhere is another control's", WM_RBUTTONUP, 0, CPoint(300, 200), false, 0 },
        { "left press outside", WM_LBUTTONDOWN, MK_LBUTTON, CPoint(300, 200), false, 0 },
        { "wheel without Ctrl", WM_MOUSEWHEEL, 120 << 16, CPoint(160, 140), true, 0 },
        { "command without the focus", WM_COMMAND, 103, CPoint(), false, 0 },
        { "key without the focus", WM_KEYDOWN, VK_LEFT, CPoint(), false, 0 },
    };
    for (const Case& c : cases) {
        // Set anew for each case, so no row depends on the focus the one before it left.
        edit->SetControlFocus(c.focused ? 1 : 0);
        EXPECT_EQ(edit->OnWindowMessage(c.message, c.wParam, MAKELPARAM(c.point.x, c.point.y)), c.expected) << c.name;
    }
}

TEST_F(RichEditTest, ReadOnlyAndDisabledControlsKeepTheirState)
{
    edit->SetReadOnly(1);
    // The mouse handlers are called directly, so the unchanged state comes from the control's own
    // check and not from how the window routes the mouse.
    edit->OnControlMouseMove(0, CPoint(60, 40));
    edit->OnControlLButtonDown(0, CPoint(60, 40));
    EXPECT_EQ(edit->GetState(), MRichEdit::StateNormal);
    EXPECT_EQ(Notified(DUI::NotifyLButtonDown), 0);
    edit->SetControlTitle(L"fixed");
    EXPECT_EQ(Title(edit), L"fixed") << "the program still sets the text";
    edit->SetControlFocus(1);
    Type(L"x");
    EXPECT_EQ(Title(edit), L"fixed");

    edit->SetReadOnly(0);
    edit->SetControlEnabled(0);
    EXPECT_EQ(edit->GetState(), MRichEdit::StateDisabled);
    edit->SetControlEnabled(0);
    EXPECT_EQ(edit->GetState(), MRichEdit::StateDisabled) << "the same value changes nothing";
    // The same release at the same point is answered with 1 while the field is enabled, as the
    // test above shows. A disabled field leaves it alone.
    EXPECT_EQ(edit->OnWindowMessage(WM_RBUTTONUP, 0, MAKELPARAM(60, 40)), 0);
    edit->SetControlEnabled(1);
    EXPECT_EQ(edit->GetState(), MRichEdit::StateNormal);
}

TEST_F(RichEditTest, PasswordTextNeverLeavesTheControlAndShowsBullets)
{
    edit->SetPassword(1);
    ClickAt(60, 40);
    Type(L"secret");
    EXPECT_EQ(Title(edit), L"secret");
    // A marker: if it is still there after a copy or cut, nothing was written to the clipboard.
    SetClipboard(L"before");
    edit->SetSelAll();
    edit->Copy();
    EXPECT_EQ(Clipboard(), L"before");
    // Cut has to do nothing at all here. Removing the text without copying it would lose it, so
    // the title is checked as well as the clipboard.
    edit->Cut();
    EXPECT_EQ(Title(edit), L"secret");
    // The keyboard shortcut takes another route than the method, and must be refused as well.
    Chord(VK_CONTROL, 'C');
    EXPECT_EQ(Clipboard(), L"before");

    // Neither the highlight nor a caret may be in the picture, since it is compared pixel by pixel
    // with a later one.
    edit->SetSelNone();
    edit->SetControlFocus(0);
    Paint();
    std::vector<DWORD> secret = Area(TextArea());
    edit->SetControlTitle(L"public");
    Paint();
    EXPECT_EQ(Area(TextArea()), secret) << "any six characters look alike";
    edit->SetPassword(0);
    Paint();
    EXPECT_NE(Area(TextArea()), secret);

    edit->SetSelAll();
    edit->Copy();
    EXPECT_EQ(Clipboard(), L"public") << "plain text is copied";
}

TEST_F(RichEditTest, LimitsAndSettings)
{
    // Zero is kept and returned as set, yet the engine is told 32767, so a limit of zero does not
    // keep text out.
    edit->SetLimitText(0);
    EXPECT_EQ(edit->GetLimitText(), 0);
    DWORD most = 0;
    TextHost()->TxGetMaxLength(&most);
    EXPECT_EQ(most, 32767u);
    // With room for four characters, typing "abcdef" keeps the first four and drops the rest.
    edit->SetLimitText(4);
    edit->SetControlFocus(1);
    Type(L"abcdef");
    EXPECT_EQ(Title(edit), L"abcd");
    edit->SetWordWrap(1);
    DWORD bits = 0;
    // The mask names a single bit, so the answer can be compared with that bit alone.
    TextHost()->TxGetPropertyBits(TXTBIT_WORDWRAP, &bits);
    EXPECT_EQ(bits, TXTBIT_WORDWRAP);
    edit->SetMultiLine(0);
    EXPECT_EQ(edit->IsMultiLine(), 0);
}

TEST_F(RichEditTest, TextOperations)
{
    edit->SetControlTitle(L"alpha beta");
    EXPECT_EQ(edit->GetTextLength(GTL_DEFAULT), 10);
    // The end is exclusive: 6 to 10 covers the four letters of "beta".
    edit->SetSel(6, 10);
    EXPECT_EQ(std::wstring(edit->GetSelText().GetString()), L"beta");
    EXPECT_EQ(edit->GetSelectionType(), SEL_TEXT | SEL_MULTICHAR);
    edit->InsertText(0, L">", 1);
    edit->AppendText(L"!", 1);
    EXPECT_EQ(Title(edit), L">alpha beta!");
    EXPECT_EQ(std::wstring(edit->GetTextRange(1, 6).GetString()), L"alpha");
    EXPECT_EQ(edit->GetTextRange(4, 2), CString()) << "a reversed range gives nothing";
    // Takes back the last operation, the appended "!", and leaves the inserted ">" in place, so
    // the two calls are separate undo steps.
    EXPECT_EQ(edit->Undo(), 1);
    EXPECT_EQ(Title(edit), L">alpha beta");
    EXPECT_EQ(edit->CanRedo(), 1);
    EXPECT_EQ(edit->Redo(), 1);
    EXPECT_EQ(Title(edit), L">alpha beta!");
    edit->EmptyUndoBuffer();
    EXPECT_EQ(edit->CanUndo(), 0);

    // The lines go in with a bare CR but are counted with CR LF: 3 + 2 + 3 + 2 + 5 makes 15, and
    // the third line starts at 3 + 2 + 3 + 2 = 10. The second argument of GetLine limits the
    // characters returned, so 3 turns "three" into "thr".
    edit->SetControlTitle(L"one\rtwo\rthree");
    EXPECT_EQ(edit->GetLineCount(), 3);
    EXPECT_EQ(std::wstring(edit->GetLine(1, 10).GetString()), L"two");
    EXPECT_EQ(std::wstring(edit->GetLine(2, 3).GetString()), L"thr");
    EXPECT_EQ(edit->GetLine(5, 10), CString()) << "past the last line";
    EXPECT_EQ(edit->GetTextLength(GTL_DEFAULT), 15) << "line breaks are held as CR LF";
    EXPECT_EQ(edit->LineIndex(2), 10);
    EXPECT_EQ(edit->LineFromChar(11), 2);
    // Character 6 is the "w" of "two". The small offset moves the point from the character's
    // corner to its inside before it is mapped back.
    CPoint at = edit->PosFromChar(6);
    EXPECT_EQ(edit->CharFromPos(at + CPoint(1, 2)), 6);

    edit->Clear();
    EXPECT_EQ(Title(edit), L"") << "Clear takes the whole text";

    struct Zoom {
        int numerator;
        int denominator;
        int expected;
    };
    // Ratios of 65, 1/65 and below zero are refused, and 2/1 is accepted. The refused 1/65 comes
    // last, so reading 2 back below also shows that a refusal leaves the zoom as it was.
    for (const Zoom& zoom : { Zoom { 65, 1, 0 }, Zoom { -1, 1, 0 }, Zoom { 2, 1, 1 }, Zoom { 1, 65, 0 } })
        EXPECT_EQ(edit->SetZoom(zoom.numerator, zoom.denominator), zoom.expected)
            << zoom.numerator << "/" << zoom.denominator;
    int numerator = 0;
    int denominator = 0;
    EXPECT_EQ(edit->GetZoom(numerator, denominator), 1);
    EXPECT_EQ(numerator, 2);
    EXPECT_EQ(edit->SetZoomOff(), 1);
    EXPECT_EQ(edit->SetAutoURLDetect(1), 1);
    EXPECT_EQ(edit->GetAutoURLDetect(), 1);
}

TEST_F(RichEditTest, FormatsPerRangeAndDefaults)
{
    edit->SetControlTitle(L"plain bold");
    edit->SetSel(6, 10);
    CHARFORMAT2W bold {};
    // The mask says which members count. An effect whose mask bit is missing would be ignored, so
    // each format here sets both and changes nothing else.
    bold.dwMask = CFM_BOLD;
    bold.dwEffects = CFE_BOLD;
    EXPECT_EQ(edit->SetSelectionCharFormat(bold), 1);
    CHARFORMAT2W read {};
    edit->GetSelectionCharFormat(read);
    EXPECT_TRUE(read.dwEffects & CFE_BOLD);
    edit->SetSel(0, 5);
    edit->GetSelectionCharFormat(read);
    EXPECT_FALSE(read.dwEffects & CFE_BOLD);

    // An empty selection inside "plain". The word format has to reach the whole word from 0 to 5,
    // which is then selected and read back.
    edit->SetSel(1, 1);
    CHARFORMAT2W italic {};
    italic.dwMask = CFM_ITALIC;
    italic.dwEffects = CFE_ITALIC;
    EXPECT_EQ(edit->SetWordCharFormat(italic), 1);
    edit->SetSel(0, 5);
    edit->GetSelectionCharFormat(read);
    EXPECT_TRUE(read.dwEffects & CFE_ITALIC) << "the word under the caret";

    CHARFORMAT2W red {};
    red.dwMask = CFM_COLOR;
    red.crTextColor = RGB(200, 0, 0);
    EXPECT_EQ(edit->SetDefaultCharFormat(red), 1);
    // The host hands out a pointer to the format it holds, so the test reads through it and frees
    // nothing.
    const CHARFORMAT2W* held = nullptr;
    TextHost()->TxGetCharFormat(&held);
    EXPECT_EQ(held->crTextColor, RGB(200, 0, 0)) << "the host keeps the engine's default";

    PARAFORMAT2 centred {};
    centred.dwMask = PFM_ALIGNMENT;
    centred.wAlignment = PFA_CENTER;
    EXPECT_EQ(edit->SetParaFormat(centred), 1);
    PARAFORMAT2 paragraph {};
    edit->GetParaFormat(paragraph);
    EXPECT_EQ(paragraph.wAlignment, PFA_CENTER);
}

TEST_F(RichEditTest, RtfFilesRoundTrip)
{
    // The process id in the name keeps test programs that run at the same time from sharing a
    // file.
    std::filesystem::path file
        = std::filesystem::temp_directory_path() / ("richedit_" + std::to_string(getpid()) + ".rtf");
    EXPECT_EQ(edit->LoadRtf(file.wstring().c_str()), 0u) << "a missing file";
    edit->SetControlTitle(L"Grüße bold");
    edit->SetSel(6, 10);
    CHARFORMAT2W bold {};
    bold.dwMask = CFM_BOLD;
    bold.dwEffects = CFE_BOLD;
    edit->SetSelectionCharFormat(bold);
    EXPECT_GT(edit->SaveRtf(file.wstring().c_str()), 0u);
    // Emptied first, so the text and the bold found afterwards can only have come from the file.
    edit->SetControlTitle(L"");
    // The count is in characters: "Grüße bold" has ten, whatever number of bytes the RTF needs for
    // them.
    EXPECT_EQ(edit->LoadRtf(file.wstring().c_str()), 10u);
    EXPECT_EQ(Title(edit), L"Grüße bold");
    edit->SetSel(6, 10);
    CHARFORMAT2W read {};
    edit->GetSelectionCharFormat(read);
    EXPECT_TRUE(read.dwEffects & CFE_BOLD);
    EXPECT_EQ(edit->SaveRtf(L"/nonexistent-folder/x.rtf"), 0u);
    std::filesystem::remove(file);
}

TEST_F(RichEditTest, DroppingFilesTurnsOffTheTitleMirror)
{
    EXPECT_EQ(edit->GetEventMask(), ENM_CHANGE | ENM_DROPFILES | ENM_LINK);
    EXPECT_EQ(edit->SetDropAcceptFile(1), 0) << "the previous mask was not empty";
    edit->SetControlFocus(1);
    Type(L"zz");
    // Typing still reaches the engine, as the next line shows, but GetTitleEx no longer follows.
    // Code that accepts dropped files cannot rely on GetTitleEx for typed text.
    EXPECT_EQ(std::wstring(edit->GetTitleEx().GetString()), L"");
    EXPECT_EQ(Title(edit), L"zz");
}

TEST_F(RichEditTest, TextDroppedOnTheControlGoesInAtThePointer)
{
    edit->SetControlTitle(L"ab");
    IDropTarget* target = edit->GetTxDropTarget();
    ASSERT_NE(target, nullptr);
    auto* data = new DUI::CIDataObject(nullptr);
    // The test's own reference, which keeps the object alive through the drop calls until the
    // Release at the end.
    data->AddRef();
    const wchar_t dropped[] = L"XY";
    // The size includes the terminating null, which CF_UNICODETEXT requires: three wide characters
    // for "XY".
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(dropped));
    std::memcpy(GlobalLock(memory), dropped, sizeof(dropped));
    GlobalUnlock(memory);
    FORMATETC format { CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
    STGMEDIUM medium {};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = memory;
    // TRUE hands the memory over to the data object, so the test must not free it after this
    // succeeds.
    ASSERT_EQ(data->SetData(&format, &medium, TRUE), S_OK);

    // The position behind "b". Going 20 pixels further right puts the pointer past the text, so
    // the drop lands at the end and gives "abXY".
    CPoint end = edit->PosFromChar(2);
    POINT screen = Screen(window, end.x + 20, end.y + 2);
    // The effect goes both ways: the caller passes in what the source allows, and the target
    // writes back what it chose. It has to be filled again before each call.
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->DragEnter(data, 0, { screen.x, screen.y }, &effect);
    EXPECT_EQ(effect, DROPEFFECT_MOVE) << "a move when the source allows it";
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->DragOver(MK_CONTROL, { screen.x, screen.y }, &effect);
    EXPECT_EQ(effect, DROPEFFECT_COPY) << "Ctrl copies";
    edit->SetReadOnly(1);
    effect = DROPEFFECT_COPY;
    target->DragOver(0, { screen.x, screen.y }, &effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE) << "a read-only control takes no drop";
    edit->SetReadOnly(0);
    effect = DROPEFFECT_COPY;
    target->Drop(data, 0, { screen.x, screen.y }, &effect);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    EXPECT_EQ(Title(edit), L"abXY");
    data->Release();
    // GetTxDropTarget hands out a reference that the caller has to give back.
    target->Release();
}

// Drags of the selection with the left button, on the window's own drop target.
class RichEditDragTest : public RichEditTest {
protected:
    void SetUp() override
    {
        RichEditTest::SetUp();
        // Has to come before any RegisterDragDrop, which fails on a thread where OLE is not
        // initialised.
        OleInitialize(nullptr);
        other = Place(new MRichEdit(&dialog, 8, CRect(20, 80, 220, 120), L"", 1, 1));
        edit->SetControlTitle(L"drag me");
        other->SetControlTitle(L"into");
        Paint();
    }
    void TearDown() override
    {
        // Undone in reverse order: the target is revoked while the window still exists and OLE is
        // still running.
        RevokeDragDrop(window);
        OleUninitialize();
        RichEditTest::TearDown();
    }
    // The engine of field takes what is dropped on the window.
    void DropsGoTo(MRichEdit* field)
    {
        // A window can have one drop target, and registering a second one fails, so the previous
        // one goes first.
        RevokeDragDrop(window);
        IDropTarget* target = field->GetTxDropTarget();
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(RegisterDragDrop(window, target), S_OK);
        // RegisterDragDrop holds a reference of its own, so the one from GetTxDropTarget can go.
        target->Release();
    }
    // Presses inside the given character of field, moves past the drag distance and releases at to.
    void Drag(MRichEdit* field, long character, CPoint to, bool copy = false)
    {
        // A few pixels right of and below the character's corner, so the press falls on the
        // character itself and not on the boundary before it.
        CPoint from = field->PosFromChar(character) + CPoint(2, 6);
        // Ctrl goes down before the press and comes up after the release, so it is held at the
        // moment of the drop, when move or copy is decided.
        if (copy)
            display_->KeyDown(VK_CONTROL);
        display_->PressButton(platform::MouseButton::Left, Screen(window, from.x, from.y));
        display_->MoveMouse(Screen(window, from.x + 10, from.y + 10));
        display_->MoveMouse(Screen(window, to.x, to.y));
        display_->ReleaseButton(platform::MouseButton::Left, Screen(window, to.x, to.y));
        if (copy)
            display_->KeyUp(VK_CONTROL);
        Pump(&dialog);
    }
    // A point 12 pixels right of the last character's left edge, so that a drop there goes in
    // behind the text. The field must not be empty, since the last character is at length - 1.
    CPoint EndOf(MRichEdit* field)
    {
        long length = static_cast<long>(field->GetTextLength(0));
        return field->PosFromChar(static_cast<unsigned>(length - 1)) + CPoint(12, 6);
    }

    MRichEdit* other = nullptr;
};

TEST_F(RichEditDragTest, SelectionMovesOrCopiesToAnotherField)
{
    DropsGoTo(other);
    // Selects "drag " with its space. The press on character 1 falls inside the selection, which
    // starts a drag instead of a new selection.
    edit->SetSel(0, 5);
    Drag(edit, 1, EndOf(other));
    EXPECT_EQ(Title(other), L"intodrag ");
    EXPECT_EQ(Title(edit), L"me") << "a move takes the text out of the source";
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(dialog.manager.IsButtonDown(), 0) << "the window saw the release the drag took";
    EXPECT_EQ(dialog.manager.IsCaptured(), 0);

    edit->SetSel(0, 2);
    Drag(edit, 0, EndOf(other), true);
    EXPECT_EQ(Title(other), L"intodrag me") << "with Ctrl the text is copied";
    EXPECT_EQ(Title(edit), L"me");

    edit->SetReadOnly(1);
    edit->SetSel(0, 2);
    Drag(edit, 1, EndOf(other)); // not where the last press was, which would make a double click
    EXPECT_EQ(Title(other), L"intodrag meme") << "a read-only field gives a copy";
    EXPECT_EQ(Title(edit), L"me");
}

TEST_F(RichEditDragTest, SelectionMovesInsideItsFieldWithItsFormat)
{
    DropsGoTo(edit);
    edit->SetSel(0, 5);
    CHARFORMAT2W bold {};
    bold.dwMask = CFM_BOLD;
    bold.dwEffects = CFE_BOLD;
    edit->SetSelectionCharFormat(bold);
    // Drops the formatting step, so the single Undo below has nothing but the move to take back.
    edit->EmptyUndoBuffer();
    Drag(edit, 1, EndOf(edit));
    EXPECT_EQ(Title(edit), L"medrag ");
    long start = 0;
    long end = 0;
    edit->GetSel(start, end);
    // Without "drag " the text is "me", two characters long. The five moved ones follow it and
    // take up 2 to 7.
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 7) << "the moved text stays selected";
    CHARFORMAT2W moved {};
    edit->GetSelectionCharFormat(moved);
    EXPECT_TRUE((moved.dwMask & CFM_BOLD) && (moved.dwEffects & CFE_BOLD)) << "the format goes with the text";
    EXPECT_EQ(edit->Undo(), 1);
    EXPECT_EQ(Title(edit), L"drag me") << "the move is one step";

    edit->SetSel(0, 4);
    // Character 2 lies inside the dragged range 0 to 4, so the drop falls on the text being
    // dragged.
    Drag(edit, 1, edit->PosFromChar(2) + CPoint(2, 6));
    EXPECT_EQ(Title(edit), L"drag me") << "dropped on itself nothing moves";

    edit->SetSel(0, 4);
    display_->Click(
        platform::MouseButton::Left, Screen(window, edit->PosFromChar(2).x + 2, edit->PosFromChar(2).y + 6));
    Pump(&dialog);
    edit->GetSel(start, end);
    EXPECT_EQ(start, end) << "a click on the selection without a drag puts the caret there";
}

TEST_F(RichEditDragTest, PasswordTextIsNeverDragged)
{
    DropsGoTo(other);
    edit->SetPassword(1);
    edit->SetSelAll();
    Drag(edit, 1, EndOf(other));
    EXPECT_EQ(Title(other), L"into");
    EXPECT_EQ(Title(edit), L"drag me");
    long start = 0;
    long end = 0;
    edit->GetSel(start, end);
    // Had a drag begun, the selection would still start at 0. It starts at 1 because the press on
    // character 1 began a new one.
    EXPECT_EQ(start, 1) << "the press selects from where it was, as on any text";
}

TEST_F(RichEditTest, ScrollBarMovesTheText)
{
    edit->SetControlTitle(L"1\r2\r3\r4\r5\r6\r7\r8");
    auto* bar = static_cast<DUI::CScrollVertical*>(edit->GetScrollVertical());
    ASSERT_TRUE(bar->IsVisible()) << "eight lines do not fit 30 pixels";
    EXPECT_EQ(Client().right, 215 - 5 - 10) << "the bar and a gap come off the text area";
    // Puts the caret on the first line, so the text starts unscrolled with its top at 25, the
    // upper edge of the text area.
    edit->SetSel(0, 0);
    LONG top = edit->PosFromChar(0).y;
    EXPECT_EQ(top, 25);
    // Scrolling down moves the text up, so the first character's y falls below its starting value.
    // HomeUp has to bring back exactly that value.
    EXPECT_EQ(edit->OnControlScroll(0, 1, CPoint(60, 40)), 1);
    EXPECT_LT(edit->PosFromChar(0).y, top);
    edit->HomeUp();
    EXPECT_EQ(edit->PosFromChar(0).y, top);
}

TEST_F(RichEditTest, WithoutAHostEveryOperationIsEmpty)
{
    // Created without Place, so it has no text host and no engine behind it. The test holds the
    // sole pointer it uses and deletes the control itself.
    auto* bare = new MRichEdit(&dialog, 8, CRect(20, 100, 220, 140), L"tip", 1, 1);
    // A marker value: without an engine the call answers S_FALSE and must leave the caller's
    // result as it was.
    LRESULT untouched = 77;
    EXPECT_EQ(bare->TxSendMessage(EM_GETLINECOUNT, 0, 0, &untouched), S_FALSE);
    EXPECT_EQ(untouched, 77);
    EXPECT_EQ(bare->GetControlTitle(), CString());
    EXPECT_EQ(bare->GetLineCount(), 0);
    EXPECT_EQ(bare->SetZoom(2, 1), 0);
    EXPECT_EQ(bare->LoadRtf(L"/etc/hostname"), 0u);
    EXPECT_EQ(bare->GetTxDropTarget(), nullptr);
    EXPECT_EQ(bare->PosFromChar(0), CPoint());
    delete bare;
}

}
