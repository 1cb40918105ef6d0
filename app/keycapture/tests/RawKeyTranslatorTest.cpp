/*
 * Checks how RawKeyTranslator turns raw keyboard input into events with a key code, a name and an
 * up flag. Keys are injected into a headless display, which posts WM_INPUT to the fixture's
 * window; pumping the queue brings them to Proc, which has the translator fill an event and
 * appends it to m_events for the test to compare. A translator needs the window made in SetUp, so
 * tests create it themselves afterwards. RawKeyModifierState lives outside the fixture and is set
 * to 0 before each test.
 */
#include "app/keycapture/RawKeyTranslator.h"
#include "app/keycapture/KeyNames.h"

#include "platform/base/tests/WaitDeadline.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A window that translates every raw key it is posted while its translator exists.
class RawKeyTranslatorTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto display = std::make_unique<platform::HeadlessDisplay>();
        // The plain pointer is taken before the display is moved away, because the tests go on
        // injecting keys through it after InstallDisplay has received the owner.
        m_display = display.get();
        ASSERT_TRUE(platform::InstallDisplay(std::move(display)));
        WNDCLASSW info {};
        info.lpfnWndProc = Proc;
        info.lpszClassName = L"RawKeyWindow";
        // SetUp runs anew for each test, so the class may still exist from an earlier one. The
        // result is not looked at; the assertion on m_window catches a class that cannot be used.
        RegisterClassW(&info);
        m_window = CreateWindowExW(
            0, L"RawKeyWindow", L"keys", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        // Messages sent while CreateWindowExW runs come before this line, so Proc finds no test
        // pointer for them and passes them to DefWindowProcW.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        RawKeyModifierState = 0;
        // Messages left from creating the window are taken out now, while there is no translator,
        // so they cannot add events to a test.
        Pump();
    }

    void TearDown() override
    {
        // The translator was built on the window's handle, so it goes first. From here on Proc
        // sees an empty m_translator and records nothing while the window is destroyed and the
        // queue drained.
        m_translator.reset();
        DestroyWindow(m_window);
        Pump();
    }

    static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* test = reinterpret_cast<RawKeyTranslatorTest*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_INPUT && test && test->m_translator) {
            RawKeyEvent event;
            // For WM_INPUT the lParam carries the handle of the raw input. The event is stored
            // whatever the translator made of it, so m_events holds one entry per WM_INPUT and the
            // tests can match entries to steps by index.
            test->m_translator->TranslateRawKey(reinterpret_cast<HRAWINPUT>(lParam), event);
            test->m_events.push_back(event);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    static void Pump()
    {
        const testing_support::WaitDeadline stuck;
        MSG message;
        // PeekMessageW returns at once when the queue is empty, which ends the loop. The null
        // window takes messages for any window of this thread.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }

    // Pumps after the one key, so it is translated before the next is injected. Tests that need
    // several inputs waiting together call m_display directly.
    void Key(UINT vk, bool extended, bool down)
    {
        down ? m_display->KeyDown(vk, extended) : m_display->KeyUp(vk, extended);
        Pump();
    }

    platform::HeadlessDisplay* m_display = nullptr;
    HWND m_window = nullptr;
    std::unique_ptr<RawKeyTranslator> m_translator;
    std::vector<RawKeyEvent> m_events;
};

std::string Text(const CString& text) { return platform::ToUtf8(text.GetString()); }

TEST_F(RawKeyTranslatorTest, SidesOfModifiersAndTheKeypadAreToldApart)
{
    // The first three fields are what is injected, the last two what the event must hold. For
    // example VK_CONTROL with the extended flag must come out as 163, the right Ctrl, named
    // "RCtrl".
    struct Step {
        UINT injected;
        bool extended;
        bool down;
        int vk;
        const wchar_t* name;
    };
    struct Sequence {
        const char* name;
        std::vector<Step> steps;
    };
    // The code tells the place of a key and the name what it does there. VK_UP without the
    // extended flag is keypad 8, so its code is 104 (VK_NUMPAD0 + 8) while its name stays "Up";
    // the same code with Num Lock is named "Num 8". With the flag, VK_UP is the arrow key and
    // keeps 38.
    const Sequence sequences[] = {
        { "right shift", { { VK_RSHIFT, false, true, 161, L"RShift" }, { VK_RSHIFT, false, false, 161, L"RShift" } } },
        { "left shift held, right shift pressed",
            { { VK_LSHIFT, false, true, 160, L"Shift" }, { VK_RSHIFT, false, true, 161, L"RShift" },
                { VK_RSHIFT, false, false, 161, L"RShift" }, { VK_LSHIFT, false, false, 160, L"Shift" } } },
        { "ctrl and alt of either side",
            { { VK_LCONTROL, false, true, 162, L"Ctrl" }, { VK_LCONTROL, false, false, 162, L"Ctrl" },
                { VK_CONTROL, true, true, 163, L"RCtrl" }, { VK_CONTROL, true, false, 163, L"RCtrl" },
                { VK_LMENU, false, true, 164, L"Alt" }, { VK_LMENU, false, false, 164, L"Alt" },
                { VK_RMENU, false, true, 165, L"RAlt" }, { VK_RMENU, false, false, 165, L"RAlt" } } },
        { "windows keys",
            { { VK_LWIN, false, true, 91, L"Windows" }, { VK_LWIN, false, false, 91, L"Windows" },
                { VK_RWIN, false, true, 92, L"RWindows" }, { VK_RWIN, false, false, 92, L"RWindows" } } },
        { "keypad 8 without Num Lock and the arrow",
            { { VK_UP, false, true, 104, L"Up" }, { VK_UP, false, false, 104, L"Up" }, { VK_UP, true, true, 38, L"Up" },
                { VK_UP, true, false, 38, L"Up" } } },
        { "keypad 8 with Num Lock", { { VK_NUMPAD0 + 8, false, true, 104, L"Num 8" } } },
        { "keypad without Num Lock",
            { { VK_CLEAR, false, true, 101, L"Num 5" }, { VK_PRIOR, false, true, 105, L"Page Up" },
                { VK_NEXT, false, true, 99, L"Page Down" }, { VK_END, false, true, 97, L"End" },
                { VK_HOME, false, true, 103, L"Home" }, { VK_LEFT, false, true, 100, L"Left" },
                { VK_RIGHT, false, true, 102, L"Right" }, { VK_DOWN, false, true, 98, L"Down" },
                { VK_INSERT, false, true, 96, L"Insert" }, { VK_DELETE, false, true, 110, L"Delete" } } },
        { "navigation block", { { VK_PRIOR, true, true, 33, L"Page Up" }, { VK_DELETE, true, true, 46, L"Delete" } } },
        { "the two enter keys",
            { { VK_RETURN, true, true, 108, L"Num Enter" }, { VK_RETURN, false, true, 13, L"Enter" } } },
        { "keys with fixed names",
            { { VK_SNAPSHOT, false, true, 44, L"Print Screen" }, { VK_PAUSE, false, true, 19, L"Pause" },
                { VK_NUMLOCK, false, true, 144, L"Num Lock" }, { VK_APPS, false, true, 93, L"Application" } } },
        { "keys named by their caps",
            { { 'A', false, true, 'A', L"A" }, { '7', false, true, '7', L"7" }, { VK_SPACE, false, true, 32, L"Space" },
                { VK_F1 + 11, false, true, VK_F12, L"F12" } } },
    };
    m_translator = std::make_unique<RawKeyTranslator>(m_window);
    ASSERT_TRUE(m_translator->IsRegistered());
    for (const Sequence& sequence : sequences) {
        // Also drops the events of the releases that the previous round sent after its checks.
        m_events.clear();
        for (const Step& step : sequence.steps)
            Key(step.injected, step.extended, step.down);
        // Must stop the test on a mismatch, since the loop below uses the event index to read the
        // steps.
        ASSERT_EQ(m_events.size(), sequence.steps.size()) << sequence.name;
        for (size_t i = 0; i < m_events.size(); ++i) {
            SCOPED_TRACE(std::string(sequence.name) + ", step " + std::to_string(i));
            EXPECT_EQ(m_events[i].kind, RawKeyTranslator::kKeyboard);
            EXPECT_EQ(m_events[i].vk, sequence.steps[i].vk);
            EXPECT_EQ(m_events[i].up, sequence.steps[i].down ? 0 : 1);
            EXPECT_EQ(Text(m_events[i].name), Text(sequence.steps[i].name));
        }
        // Several sequences leave keys down, such as the keypad ones. Each press is followed by a
        // release here, even where the sequence already had one, so that the next sequence starts
        // with no key held and the modifier state can be compared with 0.
        for (const Step& step : sequence.steps) {
            if (step.down)
                m_display->KeyUp(step.injected, step.extended);
        }
        Pump();
        EXPECT_EQ(RawKeyModifierState, 0) << sequence.name << ": every side was released";
    }
}

// The inputs are translated only once later ones have come, as under load: each key keeps the side it was
// pressed and released on.
TEST_F(RawKeyTranslatorTest, AModifierKeepsItsSideWhenLaterKeysCameBeforeItsTranslation)
{
    struct Step {
        UINT injected;
        bool extended;
        bool down;
        int vk;
        const wchar_t* name;
    };
    const std::pair<const char*, std::vector<Step>> sequences[] = {
        { "left shift around a key",
            { { VK_LSHIFT, false, true, 160, L"Shift" }, { 'A', false, true, 'A', L"A" },
                { 'A', false, false, 'A', L"A" }, { VK_LSHIFT, false, false, 160, L"Shift" } } },
        { "left ctrl around a key",
            { { VK_LCONTROL, false, true, 162, L"Ctrl" }, { 'A', false, true, 'A', L"A" },
                { VK_LCONTROL, false, false, 162, L"Ctrl" }, { 'A', false, false, 'A', L"A" } } },
        { "right alt and left shift crossing",
            { { VK_MENU, true, true, 165, L"RAlt" }, { VK_LSHIFT, false, true, 160, L"Shift" },
                { VK_MENU, true, false, 165, L"RAlt" }, { VK_LSHIFT, false, false, 160, L"Shift" } } },
    };
    m_translator = std::make_unique<RawKeyTranslator>(m_window);
    for (const auto& [name, steps] : sequences) {
        m_events.clear();
        // Nothing is pumped inside this loop, so all inputs wait in the queue and the keys are
        // already up when the first one is translated. In "left shift around a key" the press of
        // Shift is translated after its release was injected, so the side cannot be read from the
        // current key state.
        for (const Step& step : steps)
            step.down ? m_display->KeyDown(step.injected, step.extended)
                      : m_display->KeyUp(step.injected, step.extended);
        Pump();
        ASSERT_EQ(m_events.size(), steps.size()) << name;
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(std::string(name) + ", step " + std::to_string(i));
            EXPECT_EQ(m_events[i].vk, steps[i].vk);
            EXPECT_EQ(m_events[i].up, steps[i].down ? 0 : 1);
            EXPECT_EQ(Text(m_events[i].name), Text(steps[i].name));
        }
        EXPECT_EQ(RawKeyModifierState, 0) << name;
    }
}

TEST_F(RawKeyTranslatorTest, ALetterIsNamedByTheActiveLayout)
{
    // The layout is chosen before the translator exists, so a change of layout during a capture is
    // not covered here.
    m_display->SetKeyboardLayout("fr");
    m_translator = std::make_unique<RawKeyTranslator>(m_window);
    Key('Q', false, true);
    ASSERT_EQ(m_events.size(), 1u);
    EXPECT_EQ(m_events[0].vk, 'Q') << "the key at the place of a US Q";
    EXPECT_EQ(Text(m_events[0].name), "A") << "whose cap shows A on a French keyboard";
}

TEST_F(RawKeyTranslatorTest, TheYenKeyGetsTheProgramsOwnCodeAndOthersWithoutACodeNoName)
{
    // Linux evdev codes of two keys found on Japanese keyboards, injected by scan position because
    // they come without a virtual key code.
    constexpr UINT kYenEvdev = 124;
    constexpr UINT kRoEvdev = 89;
    m_translator = std::make_unique<RawKeyTranslator>(m_window);
    m_display->KeyWithoutCode(kYenEvdev, true);
    m_display->KeyWithoutCode(kRoEvdev, true);
    Pump();
    ASSERT_EQ(m_events.size(), 2u);
    // 137 is the code the program gives the yen key itself. The ro key stays at 255 with an empty
    // name, which shows that the special case is bound to one key and not to all keys without a
    // code.
    EXPECT_EQ(m_events[0].vk, 137);
    EXPECT_EQ(Text(m_events[0].name), "\xEF\xBF\xA5") << "U+FFE5";
    EXPECT_EQ(m_events[1].vk, 255);
    EXPECT_EQ(Text(m_events[1].name), "") << "a key without a name, which the callers ignore";
}

// A key's code names the key as its events were named: what shows an event made from its code shows the same.
TEST_F(RawKeyTranslatorTest, AKeysCodeGivesTheNameItsEventsHave)
{
    m_translator = std::make_unique<RawKeyTranslator>(m_window);
    const std::pair<UINT, bool> keys[] = { { 'A', false }, { VK_LSHIFT, false }, { VK_RCONTROL, true },
        { VK_RETURN, true }, { VK_F4, false }, { VK_NEXT, true }, { VK_SPACE, false } };
    for (const auto& [vk, extended] : keys) {
        Key(vk, extended, true);
        Key(vk, extended, false);
    }
    m_display->KeyWithoutCode(124, true);
    Pump();
    // Seven keys with a press and a release make 14 events, and the single yen press makes 15.
    ASSERT_EQ(m_events.size(), 2 * std::size(keys) + 1);
    for (const RawKeyEvent& event : m_events) {
        // Without this check an empty event name and an empty name from KeyNameOfCode would
        // compare as equal and pass.
        EXPECT_FALSE(event.name.IsEmpty()) << event.vk;
        EXPECT_EQ(Text(KeyNameOfCode(event.vk)), Text(event.name)) << event.vk;
    }
    // Codes below, at the end of and beyond the range of key codes must give an empty name.
    for (int code : { 0, -5, 255, 400 })
        EXPECT_EQ(Text(KeyNameOfCode(code)), "") << code;
}

TEST_F(RawKeyTranslatorTest, AnInputThatIsNotThereLeavesTheEventAsItWas)
{
    RawKeyTranslator translator(m_window);
    // The values differ from those of an ordinary key event, so a write to any field would show in
    // the checks below.
    RawKeyEvent event { 7, 1, 99, L"kept" };
    // One handle that belongs to no input and one null handle; both calls must return without
    // touching the event.
    translator.TranslateRawKey(reinterpret_cast<HRAWINPUT>(0x7FFF0000), event);
    translator.TranslateRawKey(nullptr, event);
    EXPECT_EQ(event.kind, 7);
    EXPECT_EQ(event.up, 1);
    EXPECT_EQ(event.vk, 99);
    EXPECT_EQ(Text(event.name), "kept");
}

TEST_F(RawKeyTranslatorTest, TheRegistrationEndsWithTheTranslator)
{
    int inputs = 0;
    {
        // A local translator is used, and messages are counted straight from the queue without
        // dispatching them, so Proc takes no part. Leaving the block ends the registration.
        RawKeyTranslator translator(m_window);
        m_display->PressKey('C');
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            inputs += message.message == WM_INPUT;
    }
    // PressKey sends a press and a release, hence two inputs. The count is carried on after the
    // block and must still be 2 once 'D' was pressed without a translator.
    EXPECT_EQ(inputs, 2);
    m_display->PressKey('D');
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        inputs += message.message == WM_INPUT;
    EXPECT_EQ(inputs, 2) << "no key after the capture ended";
}

}
