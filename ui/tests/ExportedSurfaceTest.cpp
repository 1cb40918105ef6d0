// libvelora.so's export table in both directions: what the program and the test programs bind is
// there, with the short accessors and the static data the interface names; nothing else leaves
// the library but its own classes and what the tool chain adds for every shared object.
#include "ui/controls/ButtonTitle.h"
#include "ui/controls/CColorButton.h"
#include "ui/controls/CColorCombo.h"
#include "ui/controls/CComboBoxList.h"
#include "ui/controls/CComboBoxWnd.h"
#include "ui/controls/CEditWnd.h"
#include "ui/controls/CGifPicture.h"
#include "ui/controls/CIconButton.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CNumberEditWnd.h"
#include "ui/controls/CPhotoFrame.h"
#include "ui/controls/CSliderPicture.h"
#include "ui/controls/CSpinButton.h"
#include "ui/controls/CSwitchButton.h"
#include "ui/controls/CTimerButton.h"
#include "ui/controls/ColorButtonEx.h"
#include "ui/controls/DPISlider.h"
#include "ui/controls/DownloadButton.h"
#include "ui/controls/FaceStateControl.h"
#include "ui/controls/GroupChoiceButton.h"
#include "ui/controls/InPlaceRowEditor.h"
#include "ui/controls/LightSlider.h"
#include "ui/controls/ListBoxBase.h"
#include "ui/controls/MButton.h"
#include "ui/controls/MChoiceButton.h"
#include "ui/controls/MComboBox.h"
#include "ui/controls/MEdit.h"
#include "ui/controls/MLevelCtrl.h"
#include "ui/controls/MPicture.h"
#include "ui/controls/MProgress.h"
#include "ui/controls/MPushButton.h"
#include "ui/controls/MRichEdit.h"
#include "ui/controls/MSlider.h"
#include "ui/controls/MSpinButton.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/controls/MText.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/NumberEdit.h"
#include "ui/controls/NumberEdit2.h"
#include "ui/controls/NumberEditBase.h"
#include "ui/controls/PictureShowMode.h"
#include "ui/controls/PushButtonState.h"
#include "ui/controls/SliderControl.h"
#include "ui/controls/UpgradeButton.h"
#include "ui/controls/ValueEditWnd.h"
#include "ui/core/CEditWindow.h"
#include "ui/core/CIDropSource.h"
#include "ui/core/CIDropTarget.h"
#include "ui/core/HResultException.h"
#include "ui/core/MControl.h"
#include "ui/core/MControlFont.h"
#include "ui/core/MDialog.h"
#include "ui/core/MPaintedWindow.h"
#include "ui/core/MPanel.h"
#include "ui/core/MPopupWnd.h"
#include "ui/core/MScroll.h"
#include "ui/core/MShadow.h"
#include "ui/core/MWindow.h"
#include "ui/core/PaintManager.h"
#include "ui/device/BatteryCtrl.h"
#include "ui/device/CColorPalette.h"
#include "ui/device/CColorSelect.h"
#include "ui/device/CDeviceCtrl.h"
#include "ui/device/CDeviceList.h"
#include "ui/device/CRecordList.h"
#include "ui/device/CirclePalette.h"
#include "ui/device/DPIControl.h"
#include "ui/device/DeviceItem.h"
#include "ui/device/FunctionGroupMember.h"
#include "ui/device/MButton2.h"
#include "ui/device/MButton3.h"
#include "ui/device/MComboBox2.h"
#include "ui/device/MPalette.h"
#include "ui/device/MacroList.h"
#include "ui/device/MouseCtrl.h"
#include "ui/device/MouseKeyCtrl.h"
#include "ui/device/PaletteBar.h"
#include "ui/device/PixelCanvas.h"
#include "ui/device/ReporteCtrl.h"
#include "ui/device/ValueEditWnd2.h"
#include "ui/tests/ElfImage.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace {

using surfacetest::DynamicSymbol;
using surfacetest::ElfImage;

// Library stands before LibraryName because objects of one source file are initialised in the
// order they are written, and LibraryName is derived from it.
const std::filesystem::path Library = VELORA_LIBRARY;
const std::string LibraryName = Library.filename().string();

// Turns a mangled name into readable text and returns the name unchanged when it cannot be
// demangled, as for _edata. It also takes the bare type names that typeid gives: N3DUI5MTextE
// becomes DUI::MText, which is how Of gets a class name.
std::string Demangle(const std::string& name)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer has to be released with free
    // and not with delete.
    std::unique_ptr<char, decltype(&std::free)> text(
        abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), &std::free);
    return status == 0 && text ? std::string(text.get()) : name;
}

// The outermost name a mangled C++ symbol belongs to ("DUI", "CMTimer", "std", ...); empty for a
// symbol that is no C++ name.
std::string OutermostName(std::string_view symbol)
{
    // Works from the front of the symbol: it drops _Z, peels off the prefixes of special entities,
    // drops the opening of a nested name and reads the first length-prefixed name. For
    // _ZNK3DUI13SliderControl11GetProgressEv it drops _Z, N and K, reads the length 3 and returns
    // DUI. Names in template arguments or parameters come later in the symbol and have no
    // influence.
    if (!symbol.starts_with("_Z"))
        return {};
    symbol.remove_prefix(2);
    // Drops one number of a thunk's call offset together with the underscore that ends it; a
    // leading n marks the number as negative. Without an underscore, find returns npos, adding 1
    // wraps to 0 and nothing more is removed, while min keeps the count within the string, as
    // remove_prefix requires.
    auto skipCallOffset = [&symbol] {
        if (symbol.starts_with("n"))
            symbol.remove_prefix(1);
        symbol.remove_prefix(std::min(symbol.find('_') + 1, symbol.size()));
    };
    // Virtual tables, type information, guard variables, thunks and local entities name the
    // entity they belong to after a prefix of their own.
    for (;;) {
        // The prefixes can stand one behind another, so the loop runs until none matches. For
        // _ZGVZN3DUI7Manager4InitEvE5cache, the guard variable of a local static, the first pass
        // drops GV, the second drops Z, and the third stops at N. Each matching branch shortens
        // the symbol, so the loop ends.
        if (symbol.starts_with("TV") || symbol.starts_with("TI") || symbol.starts_with("TS")
            || symbol.starts_with("GV")) {
            symbol.remove_prefix(2);
        } else if (symbol.starts_with("Th")) {
            symbol.remove_prefix(2);
            skipCallOffset();
        } else if (symbol.starts_with("Tv")) {
            // A virtual thunk has two offsets where a non-virtual one has a single offset: in
            // _ZTv0_n24_N3DUI7MWindowD1Ev the first call drops 0_ and the second n24_.
            symbol.remove_prefix(2);
            skipCallOffset();
            skipCallOffset();
        } else if (symbol.starts_with("Z")) {
            symbol.remove_prefix(1);
        } else {
            break;
        }
    }
    // N opens a nested name, and the qualifiers of a member function follow it directly: r for
    // restrict, V for volatile, K for const. They have to go before the length digits can be read.
    if (symbol.starts_with("N")) {
        symbol.remove_prefix(1);
        while (symbol.starts_with("r") || symbol.starts_with("V") || symbol.starts_with("K"))
            symbol.remove_prefix(1);
    }
    // The mangling abbreviates the std namespace to St, which has no length in front, so the digit
    // scan below would not find it. The check comes after N is dropped so that nested names and
    // plain ones such as _ZSt19piecewise_construct both give std.
    if (symbol.starts_with("St"))
        return "std";
    std::size_t digits = 0;
    while (digits < symbol.size() && symbol[digits] >= '0' && symbol[digits] <= '9')
        ++digits;
    // An operator such as _Znwm has no length-prefixed name and counts as belonging to nothing.
    if (digits == 0)
        return {};
    // 13GetSkinFolderv starts with two digits, so the length is 13 and the 13 characters after
    // them give GetSkinFolder; the trailing v, the parameter list, is left out.
    std::size_t length = std::stoul(std::string(symbol.substr(0, digits)));
    return std::string(symbol.substr(digits, length));
}

// Compares the whole outermost name, so a std::deque of a DUI type belongs to std and not to the
// library, even though DUI occurs in its symbol.
bool IsLibraryName(std::string_view symbol)
{
    std::string outermost = OutermostName(symbol);
    return outermost == "DUI" || outermost == "CMTimer";
}

// Exported beside the library's own names, by the tool chain rather than by the library's code.
bool IsNamedException(const DynamicSymbol& symbol)
{
    // What the linker defines in every shared object.
    if (symbol.name == "_edata" || symbol.name == "_end" || symbol.name == "__bss_start")
        return true;
    // The address sanitizer's marker beside each exported variable.
    constexpr std::string_view OdrIndicator = "__odr_asan.";
    // The rest of the marker's name is the variable's own symbol, so the marker is accepted only
    // when that variable belongs to the library: __odr_asan._ZN3DUI7Manager14m_select_colorE
    // passes, the marker of a foreign variable does not.
    if (symbol.name.starts_with(OdrIndicator))
        return IsLibraryName(std::string_view(symbol.name).substr(OdrIndicator.size()));
    // Standard-library templates instantiated for the library's types and the standard library's
    // inline variables: vague linkage, emitted by every binary that uses them.
    std::string outermost = OutermostName(symbol.name);
    // Both halves are required. A std symbol with ordinary global binding is refused, because the
    // vague flag is set only for weak and unique bindings.
    return symbol.vague && (outermost == "std" || outermost == "__gnu_cxx");
}

// What the library exports, read once.
const std::vector<DynamicSymbol>& LibraryExports()
{
    // Built on the first call and kept until the program ends, so the lookups below can hold
    // pointers into it. A library that cannot be read leaves the list empty instead of raising an
    // error, which is what the ASSERT_FALSE checks in the tests catch.
    static const std::vector<DynamicSymbol> exports = [] {
        std::vector<DynamicSymbol> found;
        if (std::optional<ElfImage> image = ElfImage::Read(Library)) {
            for (const DynamicSymbol& symbol : image->Symbols()) {
                if (symbol.exported)
                    found.push_back(symbol);
            }
        }
        return found;
    }();
    return exports;
}

// Finds an export by its mangled name, the form in which the dynamic linker binds it, and returns
// null when the library does not export it. The map is built once and its pointers lead into the
// static vector of LibraryExports; emplace keeps the first entry if a name occurs twice.
const DynamicSymbol* Exported(const std::string& mangled)
{
    static const std::map<std::string, const DynamicSymbol*> byName = [] {
        std::map<std::string, const DynamicSymbol*> named;
        for (const DynamicSymbol& symbol : LibraryExports())
            named.emplace(symbol.name, &symbol);
        return named;
    }();
    auto found = byName.find(mangled);
    return found == byName.end() ? nullptr : found->second;
}

// Finds an export by its readable name, for tables that spell out signatures. Different symbols
// can share one readable name: the complete-object and base-object variants of a destructor both
// read the same. The first of them is kept, so a hit shows that at least one variant is exported.
const DynamicSymbol* ExportedByDemangledName(const std::string& demangled)
{
    static const std::map<std::string, const DynamicSymbol*> byName = [] {
        std::map<std::string, const DynamicSymbol*> named;
        for (const DynamicSymbol& symbol : LibraryExports())
            named.emplace(Demangle(symbol.name), &symbol);
        return named;
    }();
    auto found = byName.find(demangled);
    return found == byName.end() ? nullptr : found->second;
}

// The class that declares a member function and whether the function is const.
template <class Member> struct MemberOf;
// Matches pointers to non-const member functions and deduces the class from the pointer's type.
// The primary template has no body, so a data member or a noexcept function, whose type matches
// neither specialization, does not compile.
template <class Class, class Result, class... Arguments> struct MemberOf<Result (Class::*)(Arguments...)> {
    using Declaring = Class;
    static constexpr bool isConst = false;
};
template <class Class, class Result, class... Arguments> struct MemberOf<Result (Class::*)(Arguments...) const> {
    using Declaring = Class;
    static constexpr bool isConst = true;
};

struct Accessor {
    // The class named in the table row, used only to label a failure; the class in symbol may be a
    // base of it.
    const char* partClass;
    // The function the program binds when it calls the accessor on that class.
    std::string symbol;
};

// Builds the readable symbol from the member pointer's type and a signature written without const.
// The type of a pointer to an inherited member names the class that declares it, so such a member
// is looked up under its base, where its symbol is. A non-const EnableMultiLine declared in MText
// itself gives DUI::MText::EnableMultiLine(int). The signature must match the demangler's text
// character for character, spaces included.
template <class Member> Accessor Of(const char* partClass, const char* signature)
{
    return { partClass,
        Demangle(typeid(typename MemberOf<Member>::Declaring).name()) + "::" + signature
            + (MemberOf<Member>::isConst ? " const" : "") };
}

// The accessors of the classes whose other members the neighbouring subsystems specify.
std::vector<Accessor> AccessorTable()
{
    using namespace DUI;
    // decltype does not evaluate its operand, so naming a member here creates no reference to it:
    // a member missing from the library shows up as a failed expectation and not as a link error.
    // Parameter types are written as the demangler prints them, with full namespaces and const
    // behind the type, as in DUI::TAB_TYPE or wchar_t const*; return types do not appear. One
    // member name can stand in several rows because each class may take it from a different
    // declaring class.
    return {
        Of<decltype(&MText::EnableMultiLine)>("MText", "EnableMultiLine(int)"),
        Of<decltype(&MPicture::SetCustomRect)>("MPicture", "SetCustomRect(CRect)"),
        Of<decltype(&CGifPicture::SetMouseMoveActive)>("CGifPicture", "SetMouseMoveActive(bool)"),
        Of<decltype(&MProgress::GetProgress)>("MProgress", "GetProgress()"),
        Of<decltype(&MProgress::SetMaxProgress)>("MProgress", "SetMaxProgress(int)"),
        Of<decltype(&MProgress::GetMaxProgress)>("MProgress", "GetMaxProgress()"),
        Of<decltype(&MProgress::EnableShowText)>("MProgress", "EnableShowText(int)"),
        Of<decltype(&MSlider::SetShowText)>("MSlider", "SetShowText(int)"),
        Of<decltype(&LightSlider::SetShowText)>("LightSlider", "SetShowText(int)"),
        Of<decltype(&MSlider::SetScale)>("MSlider", "SetScale(int)"),
        Of<decltype(&LightSlider::SetScale)>("LightSlider", "SetScale(int)"),
        Of<decltype(&DPISlider::SetScale)>("DPISlider", "SetScale(int)"),
        Of<decltype(&MSlider::GetProgress)>("MSlider", "GetProgress()"),
        Of<decltype(&LightSlider::GetProgress)>("LightSlider", "GetProgress()"),
        Of<decltype(&DPISlider::GetProgress)>("DPISlider", "GetProgress()"),
        Of<decltype(&MSlider::SetMaxProgress)>("MSlider", "SetMaxProgress(int)"),
        Of<decltype(&LightSlider::SetMaxProgress)>("LightSlider", "SetMaxProgress(int)"),
        Of<decltype(&DPISlider::SetMaxProgress)>("DPISlider", "SetMaxProgress(int)"),
        Of<decltype(&MSlider::GetMaxProgress)>("MSlider", "GetMaxProgress()"),
        Of<decltype(&LightSlider::GetMaxProgress)>("LightSlider", "GetMaxProgress()"),
        Of<decltype(&DPISlider::GetMaxProgress)>("DPISlider", "GetMaxProgress()"),
        Of<decltype(&MSlider::SetMinProgress)>("MSlider", "SetMinProgress(int)"),
        Of<decltype(&LightSlider::SetMinProgress)>("LightSlider", "SetMinProgress(int)"),
        Of<decltype(&DPISlider::SetMinProgress)>("DPISlider", "SetMinProgress(int)"),
        Of<decltype(&MSlider::GetMinProgress)>("MSlider", "GetMinProgress()"),
        Of<decltype(&LightSlider::GetMinProgress)>("LightSlider", "GetMinProgress()"),
        Of<decltype(&DPISlider::GetMinProgress)>("DPISlider", "GetMinProgress()"),
        Of<decltype(&DPISlider::SetScaleValue)>("DPISlider", "SetScaleValue(float)"),
        Of<decltype(&MScroll::GetScrollMaxRange)>("MScroll", "GetScrollMaxRange()"),
        Of<decltype(&MScroll::GetScrollCurrentPos)>("MScroll", "GetScrollCurrentPos()"),
        Of<decltype(&MSpinButton::SetLimitLength)>("MSpinButton", "SetLimitLength(int)"),
        Of<decltype(&MRichEdit::GetPassWordChar)>("MRichEdit", "GetPassWordChar()"),
        Of<decltype(&CSpinButton::GetCurValue)>("CSpinButton", "GetCurValue()"),
        Of<decltype(&CSpinButton::GetMinValue)>("CSpinButton", "GetMinValue()"),
        Of<decltype(&CSpinButton::GetMaxValue)>("CSpinButton", "GetMaxValue()"),
        Of<decltype(&MTabCtrl::SetTabType)>("MTabCtrl", "SetTabType(DUI::TAB_TYPE)"),
        Of<decltype(&MTabCtrl::EnableAnimateChangeTab)>("MTabCtrl", "EnableAnimateChangeTab(int)"),
        Of<decltype(&MTabCtrl::SetUpdataRect)>("MTabCtrl", "SetUpdataRect(CRect)"),
        Of<decltype(&MenuItem::GetGroupName)>("MenuItem", "GetGroupName()"),
        Of<decltype(&MenuItem::SetGroupName)>("MenuItem", "SetGroupName(CStringT<wchar_t>)"),
        Of<decltype(&MenuItem::GetValue)>("MenuItem", "GetValue()"),
        Of<decltype(&MenuItem::SetSeparator)>("MenuItem", "SetSeparator(int)"),
        Of<decltype(&MenuItem::IsSeparator)>("MenuItem", "IsSeparator()"),
        Of<decltype(&MenuItem::IsPopup)>("MenuItem", "IsPopup()"),
        Of<decltype(&MenuItem::IsHover)>("MenuItem", "IsHover()"),
        Of<decltype(&MenuItem::SetPopupMenu)>("MenuItem", "SetPopupMenu(DUI::MenuWnd*)"),
        Of<decltype(&MenuItem::GetPopupMenu)>("MenuItem", "GetPopupMenu()"),
        Of<decltype(&MenuItem::SetFrameWidth)>("MenuItem", "SetFrameWidth(int)"),
        Of<decltype(&NumberEdit::SetEditBKColor)>("NumberEdit", "SetEditBKColor(unsigned int)"),
        Of<decltype(&NumberEdit2::SetEditBKColor)>("NumberEdit2", "SetEditBKColor(unsigned int)"),
        Of<decltype(&CirclePalette::GetSelectColor)>("CirclePalette", "GetSelectColor()"),
        Of<decltype(&PaletteBar::GetCurrentHue)>("PaletteBar", "GetCurrentHue()"),
        Of<decltype(&ReporteCtrl::GetSelectItem)>("ReporteCtrl", "GetSelectItem()"),
        Of<decltype(&MouseKeyCtrl::GetSelectItem)>("MouseKeyCtrl", "GetSelectItem()"),
        Of<decltype(&MouseCtrl::GetSelectItem)>("MouseCtrl", "GetSelectItem()"),
        Of<decltype(&CDeviceList::GetSelectItem)>("CDeviceList", "GetSelectItem()"),
        Of<decltype(&DPIControl::GetSelectItem)>("DPIControl", "GetSelectItem()"),
        Of<decltype(&DPIControl::GetColorItem)>("DPIControl", "GetColorItem()"),
        Of<decltype(&MouseCtrl::GetItemCount)>("MouseCtrl", "GetItemCount()"),
        Of<decltype(&DPIControl::GetItemCount)>("DPIControl", "GetItemCount()"),
        Of<decltype(&ReporteCtrl::SetScaleValue)>("ReporteCtrl", "SetScaleValue(float)"),
        Of<decltype(&MacroList::SetScaleValue)>("MacroList", "SetScaleValue(float)"),
        Of<decltype(&CRecordList::SetScaleValue)>("CRecordList", "SetScaleValue(float)"),
        Of<decltype(&MouseKeyCtrl::SetScaleValue)>("MouseKeyCtrl", "SetScaleValue(float)"),
        Of<decltype(&MouseCtrl::SetScaleValue)>("MouseCtrl", "SetScaleValue(float)"),
        Of<decltype(&MacroList::EnableShowEdit)>("MacroList", "EnableShowEdit(int)"),
        Of<decltype(&CRecordList::GetRecordItems)>("CRecordList", "GetRecordItems()"),
        Of<decltype(&CRecordList::ShowEdit)>("CRecordList", "ShowEdit()"),
        Of<decltype(&CRecordList::GetEditText)>("CRecordList", "GetEditText()"),
        Of<decltype(&CRecordList::SetEditText)>("CRecordList", "SetEditText(CStringT<wchar_t>)"),
        Of<decltype(&MComboBox2::SetGroupName)>("MComboBox2", "SetGroupName(wchar_t const*)"),
        Of<decltype(&MButton2::SetGroupName)>("MButton2", "SetGroupName(wchar_t const*)"),
    };
}

// One member of every header that is written with the class, as the program may bind it.
std::vector<Accessor> AccessorOfEveryHeader()
{
    using namespace DUI;
    // The rows are written by hand, so a new class header is covered only once a row is added for
    // it. Typedefs vanish in mangling, which is why a window handle parameter has to be written
    // HWND__*.
    return {
        Of<decltype(&ButtonTitle::IsReady)>("ButtonTitle", "IsReady()"),
        Of<decltype(&CColorButton::GetCheck)>("CColorButton", "GetCheck()"),
        Of<decltype(&CColorCombo::GetAreaColor)>("CColorCombo", "GetAreaColor()"),
        Of<decltype(&CComboBoxList::GetHoverRow)>("CComboBoxList", "GetHoverRow()"),
        Of<decltype(&CComboBoxWnd::GetList)>("CComboBoxWnd", "GetList()"),
        Of<decltype(&CEditWnd::GetOwner)>("CEditWnd", "GetOwner()"),
        Of<decltype(&CGifPicture::IsRunning)>("CGifPicture", "IsRunning()"),
        Of<decltype(&CIconButton::GetIconSize)>("CIconButton", "GetIconSize()"),
        Of<decltype(&CImageButton::SetAlrBladderMode)>("CImageButton", "SetAlrBladderMode(int)"),
        Of<decltype(&CNumberEditWnd::GetOwner)>("CNumberEditWnd", "GetOwner()"),
        Of<decltype(&CPhotoFrame::GetState)>("CPhotoFrame", "GetState()"),
        Of<decltype(&CSliderPicture::IsRunning)>("CSliderPicture", "IsRunning()"),
        Of<decltype(&CSpinButton::GetUpButton)>("CSpinButton", "GetUpButton()"),
        Of<decltype(&CSwitchButton::GetCheck)>("CSwitchButton", "GetCheck()"),
        Of<decltype(&CTimerButton::IsRunning)>("CTimerButton", "IsRunning()"),
        Of<decltype(&ColorButtonEx::GetColor)>("ColorButtonEx", "GetColor()"),
        Of<decltype(&DPISlider::GetMinimumLabel)>("DPISlider", "GetMinimumLabel()"),
        Of<decltype(&DownloadButton::GetDownloadProcess)>("DownloadButton", "GetDownloadProcess()"),
        Of<decltype(&FaceStateControl::GetState)>("FaceStateControl", "GetState()"),
        Of<decltype(&GroupChoiceButton::GetGroupName)>("GroupChoiceButton", "GetGroupName()"),
        Of<decltype(&InPlaceRowEditor::Row)>("InPlaceRowEditor", "Row()"),
        Of<decltype(&ListBoxBase::GetCurSel)>("ListBoxBase", "GetCurSel()"),
        Of<decltype(&MButton::GetIconSize)>("MButton", "GetIconSize()"),
        Of<decltype(&MChoiceButton::GetCheck)>("MChoiceButton", "GetCheck()"),
        Of<decltype(&MComboBox::IsDropDownFlagSet)>("MComboBox", "IsDropDownFlagSet()"),
        Of<decltype(&MEdit::GetTipInfo)>("MEdit", "GetTipInfo()"),
        Of<decltype(&MLevelCtrl::GetLevelValue)>("MLevelCtrl", "GetLevelValue()"),
        Of<decltype(&MPicture::GetShowMode)>("MPicture", "GetShowMode()"),
        Of<decltype(&MProgress::IsRunning)>("MProgress", "IsRunning()"),
        Of<decltype(&MPushButton::GetState)>("MPushButton", "GetState()"),
        Of<decltype(&MRichEdit::IsRich)>("MRichEdit", "IsRich()"),
        Of<decltype(&MSpinButton::GetCurValue)>("MSpinButton", "GetCurValue()"),
        Of<decltype(&MTabCtrl::GetSelectItem)>("MTabCtrl", "GetSelectItem()"),
        Of<decltype(&MenuItem::GetCheck)>("MenuItem", "GetCheck()"),
        Of<decltype(&NumberEditBase::GetTitleEx)>("NumberEditBase", "GetTitleEx()"),
        Of<decltype(&PictureShowMode::GetMode)>("PictureShowMode", "GetMode()"),
        Of<decltype(&PushButtonState::Get)>("PushButtonState", "Get()"),
        Of<decltype(&SliderControl::GetThumbRect)>("SliderControl", "GetThumbRect()"),
        Of<decltype(&UpgradeButton::GetUpgradeStatus)>("UpgradeButton", "GetUpgradeStatus()"),
        Of<decltype(&ValueEditWnd::DetachOwner)>("ValueEditWnd", "DetachOwner()"),
        Of<decltype(&CEditWindow::GetOwner)>("CEditWindow", "GetOwner()"),
        Of<decltype(&CIDropSource::IsDropped)>("CIDropSource", "IsDropped()"),
        Of<decltype(&CIDropTarget::SetTargetWnd)>("CIDropTarget", "SetTargetWnd(HWND__*)"),
        Of<decltype(&HResultException::Error)>("HResultException", "Error()"),
        Of<decltype(&MControl::GetRect)>("MControl", "GetRect()"),
        Of<decltype(&MControlFont::GetFontWidth)>("MControlFont", "GetFontWidth()"),
        Of<decltype(&MDialog::GetTooltipCtrlID)>("MDialog", "GetTooltipCtrlID()"),
        Of<decltype(&MPaintedWindow::GetPaintManager)>("MPaintedWindow", "GetPaintManager()"),
        Of<decltype(&MPanel::GetVirtualHeight)>("MPanel", "GetVirtualHeight()"),
        Of<decltype(&MPopupWnd::SetParent)>("MPopupWnd", "SetParent(DUI::MObject*)"),
        Of<decltype(&MScroll::IsChangeing)>("MScroll", "IsChangeing()"),
        Of<decltype(&MShadow::IsShowShadow)>("MShadow", "IsShowShadow()"),
        Of<decltype(&MWindow::GetSafeHwnd)>("MWindow", "GetSafeHwnd()"),
        Of<decltype(&PaintManager::GetPaintWnd)>("PaintManager", "GetPaintWnd()"),
        Of<decltype(&BatteryCtrl::GetBatteryLevel)>("BatteryCtrl", "GetBatteryLevel()"),
        Of<decltype(&CColorPalette::GetPalette)>("CColorPalette", "GetPalette()"),
        Of<decltype(&CColorSelect::GetSelectColor)>("CColorSelect", "GetSelectColor()"),
        Of<decltype(&CDeviceCtrl::GetButtonState)>("CDeviceCtrl", "GetButtonState()"),
        Of<decltype(&CDeviceList::GetVersionDesc)>("CDeviceList", "GetVersionDesc()"),
        Of<decltype(&CirclePalette::GetThumbRect)>("CirclePalette", "GetThumbRect()"),
        Of<decltype(&DPIControl::GetHoverItem)>("DPIControl", "GetHoverItem()"),
        Of<decltype(&DeviceItem::IsOnline)>("DeviceItem", "IsOnline()"),
        Of<decltype(&FunctionGroupMember::GetCheck)>("FunctionGroupMember", "GetCheck()"),
        Of<decltype(&MButton2::GetClassNameW)>("MButton2", "GetClassNameW()"),
        Of<decltype(&MButton3::GetCheck)>("MButton3", "GetCheck()"),
        Of<decltype(&MComboBox2::GetClassNameW)>("MComboBox2", "GetClassNameW()"),
        Of<decltype(&MPalette::GetPalletHeight)>("MPalette", "GetPalletHeight()"),
        Of<decltype(&PaletteBar::GetSelectColor)>("PaletteBar", "GetSelectColor()"),
        Of<decltype(&PixelCanvas::IsReady)>("PixelCanvas", "IsReady()"),
        Of<decltype(&ReporteCtrl::GetHoverItem)>("ReporteCtrl", "GetHoverItem()"),
        Of<decltype(&ValueEditWnd2::DetachOwner)>("ValueEditWnd2", "DetachOwner()"),
    };
}

// The same for members the program cannot name (protected and private ones) and for destructors.
const char* const kMembersOutOfReach[] = {
    "DUI::DListBox::EditorBackground() const",
    "DUI::LightSlider::Zones() const",
    "DUI::MListBox::EditorBackground() const",
    "DUI::MSlider::ImageFrames() const",
    "DUI::NumberEdit::StepUpImage() const",
    "DUI::NumberEdit2::StepUpImage() const",
    "DUI::ImgResInfo::~ImgResInfo()",
    "DUI::_M_IAMGELIST::~_M_IAMGELIST()",
    "DUI::CRecordList::IsValidIndex(int) const",
    "DUI::MacroList::EditorBackground() const",
};

// One binary that names the library among its needed entries; name is the file name without the
// directory and serves for messages and for finding a given program.
struct Client {
    std::string name;
    ElfImage image;
};

// Every binary of the build that loads the library: the program, the test programs, the benchmarks.
std::vector<Client> LibraryClients()
{
    std::vector<Client> clients;
    // The list holds one path per line. If it cannot be opened, getline fails at once and the
    // result is empty, which the test that uses it reports through its checks for known programs.
    std::ifstream list(VELORA_EXECUTABLES);
    for (std::string line; std::getline(list, line);) {
        std::optional<ElfImage> image = ElfImage::Read(line);
        // An entry that is no readable ELF file gives no image and is passed over. Only direct
        // needed entries count, so a binary that reaches the library solely through another
        // library is left out. The image is moved since the optional is not used again.
        if (image && image->Needs(LibraryName))
            clients.push_back({ std::filesystem::path(line).filename().string(), std::move(*image) });
    }
    return clients;
}

// Takes each row's readable symbol to the export map. A null result means that the library does
// not export the function under the signature the row spells out; the data flag must be clear as
// well, so a variable cannot pass for a function.
TEST(ExportedSurfaceTest, TheAccessorsOfTheInterfaceAreFunctionsOfTheLibrary)
{
    ASSERT_FALSE(LibraryExports().empty()) << Library;
    for (const Accessor& accessor : AccessorTable()) {
        const DynamicSymbol* symbol = ExportedByDemangledName(accessor.symbol);
        EXPECT_TRUE(symbol && !symbol->data) << accessor.partClass << ": " << accessor.symbol;
    }
}

TEST(ExportedSurfaceTest, TheMembersWrittenWithEveryClassAreFunctionsOfTheLibrary)
{
    ASSERT_FALSE(LibraryExports().empty()) << Library;
    for (const Accessor& accessor : AccessorOfEveryHeader()) {
        const DynamicSymbol* symbol = ExportedByDemangledName(accessor.symbol);
        EXPECT_TRUE(symbol && !symbol->data) << accessor.partClass << ": " << accessor.symbol;
    }
    // These strings go to the lookup as they stand, with namespace, class and const written out,
    // because Of needs a member pointer: access rules forbid one for private and protected
    // members, and the language has none for a destructor.
    for (const char* member : kMembersOutOfReach) {
        const DynamicSymbol* symbol = ExportedByDemangledName(member);
        EXPECT_TRUE(symbol && !symbol->data) << member;
    }
}

// A static data member demangles to its qualified name without a parameter list, so the bare names
// are enough. Here the data flag must be set, the reverse of the function tests.
TEST(ExportedSurfaceTest, TheStaticMembersOfManagerAndCMTimerAreExportedData)
{
    for (const char* member : { "DUI::Manager::m_hInstance", "DUI::Manager::m_fontname", "DUI::Manager::m_fontwidth",
             "DUI::Manager::m_select_color", "DUI::Manager::m_dev_name", "DUI::Manager::m_uControlID",
             "DUI::Manager::m_gdiplusToken", "DUI::Manager::m_gdiplusStartupInput", "CMTimer::m_uAccuracy",
             "CMTimer::m_bIsTmierOK" }) {
        const DynamicSymbol* symbol = ExportedByDemangledName(member);
        EXPECT_TRUE(symbol && symbol->data) << member;
    }
    const DynamicSymbol* getter = ExportedByDemangledName("DUI::Manager::GetInstance()");
    EXPECT_TRUE(getter && !getter->data) << "the module handle's getter";
}

// Compares the two sides of the dynamic link: each undefined library symbol in a client's dynamic
// symbol table must be among the exports, by exact mangled name. This also reaches symbols that
// the tables above do not list.
TEST(ExportedSurfaceTest, TheProgramAndTheTestProgramsFindEveryLibrarySymbolTheyUse)
{
    std::vector<Client> clients = LibraryClients();
    auto isClient = [&clients](const char* name) {
        return std::any_of(
            clients.begin(), clients.end(), [name](const Client& client) { return client.name == name; });
    };
    // Two known programs must be among the clients, because a short or empty list would leave the
    // loop below with little or nothing to check.
    EXPECT_TRUE(isClient("vextor-mouse"));
    EXPECT_TRUE(isClient("velora_device_tests"));
    int bound = 0;
    for (const Client& client : clients) {
        for (const DynamicSymbol& symbol : client.image.Symbols()) {
            // A symbol the client defines itself does not depend on the library's exports, and
            // undefined names outside DUI and CMTimer, such as those of the C library, are
            // resolved elsewhere.
            if (symbol.defined || !IsLibraryName(symbol.name))
                continue;
            ++bound;
            EXPECT_TRUE(Exported(symbol.name)) << client.name << " uses " << Demangle(symbol.name);
        }
    }
    // Without this, a name filter that skipped every symbol would let the test succeed with
    // nothing compared.
    EXPECT_GT(bound, 0);
}

// Puts each export through the two name checks. _edata has no outermost name and passes as a
// linker symbol, while a free function such as _Z13GetSkinFolderv has the outermost name
// GetSkinFolder, matches neither check and fails.
TEST(ExportedSurfaceTest, NothingLeavesTheLibraryButItsClassesAndWhatTheToolChainAdds)
{
    ASSERT_FALSE(LibraryExports().empty()) << Library;
    for (const DynamicSymbol& symbol : LibraryExports()) {
        EXPECT_TRUE(IsLibraryName(symbol.name) || IsNamedException(symbol))
            << symbol.name << " (" << Demangle(symbol.name) << ")";
    }
}

// Searches the whole readable name instead of its front, so a virtual table, type information or a
// std container instantiated over one of these types is caught too. The test above would accept
// such symbols when they belong to DUI or are vague std templates.
TEST(ExportedSurfaceTest, TheTextHostTheWindowRegistryAndTheTimerListStayInside)
{
    for (const DynamicSymbol& symbol : LibraryExports()) {
        std::string name = Demangle(symbol.name);
        EXPECT_EQ(name.find("CTxtWinHost"), std::string::npos) << name;
        EXPECT_EQ(name.find("DUI::WindowRegistry"), std::string::npos) << name;
        EXPECT_EQ(name.find("m_vecMTimers"), std::string::npos) << name;
    }
}

TEST(ExportedSurfaceTest, SymbolsAreSortedByTheOutermostNameTheyBelongTo)
{
    // The rows cover plain and const nested names, a virtual table, type information, both thunk
    // forms, the guard variable of a local static, std with and without N, a global function and a
    // symbol that is no C++ name. In the deque and __to_xstring rows the argument types name other
    // namespaces and must not change the answer.
    const std::pair<const char*, const char*> cases[] = {
        { "_ZN3DUI7Manager14m_select_colorE", "DUI" },
        { "_ZNK3DUI13SliderControl11GetProgressEv", "DUI" },
        { "_ZTVN3DUI5MTextE", "DUI" },
        { "_ZTI7CMTimer", "CMTimer" },
        { "_ZThn8_N3DUI12PaintManager9OnMTimerEj", "DUI" },
        { "_ZTv0_n24_N3DUI7MWindowD1Ev", "DUI" },
        { "_ZGVZN3DUI7Manager4InitEvE5cache", "DUI" },
        { "_ZNSt5dequeIN3DUI12PaintManager10PostedWorkESaIS2_EE17_M_reallocate_mapEmb", "std" },
        { "_ZSt19piecewise_construct", "std" },
        { "_ZN9__gnu_cxx12__to_xstringINSt7__cxx1112basic_stringIwSt11char_traitsIwESaIwEEEwEET_PFiPT0_mPKS8_P13__va_"
          "list_tagEmSB_z",
            "__gnu_cxx" },
        { "_Z13GetSkinFolderv", "GetSkinFolder" },
        { "_edata", "" },
    };
    for (const auto& [symbol, outermost] : cases)
        EXPECT_EQ(OutermostName(symbol), outermost) << symbol;
}

}
