// Every box of a number of the program's own frame, typed into as a person types and left by Enter or Tab: a box
// emptied, or given a number that is the one stored, stores and sends nothing and shows the stored number; a store
// refused leaves it showing what is stored, and nothing is said stored that was not; a burst of digits into a colour
// box stores and sends each change of the colour once.
#include "app/window/tests/HeldDatabase.h"
#include "app/window/tests/KeyAMacro.h"
#include "app/window/tests/NoticeWatcher.h"
#include "app/window/tests/WiredPagesFixture.h"

#include "app/device/protocol/DpiConversion.h"
#include "app/device/protocol/KeyFunctionType.h"
#include "app/window/KeyPageControlIds.h"
#include "app/window/MacroPageIds.h"
#include "platform/text/WideNumber.h"
#include "ui/controls/CNumberEditWnd.h"
#include "ui/controls/MComboBox.h"
#include "ui/controls/MEdit.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/controls/NumberEdit.h"
#include "ui/core/ControlCodes.h"
#include "ui/device/CRecordList.h"
#include "ui/device/DPIControl.h"
#include "ui/device/MacroList.h"
#include "ui/device/MouseKeyCtrl.h"
#include "ui/device/ValueEditWnd2.h"

#include <functional>
#include <optional>
#include <string>

namespace windowtest {
namespace number_boxes {

    constexpr int kFiringKey = 2;
    constexpr int kMacroKey = 3;
    constexpr int kSteadyLight = 3;
    constexpr int kDpiStage = 1;
    // The tables whose rows hold what the boxes store.
    const char* const kStoredTables[] = { "t_configdata", "t_key_macro_data", "t_macro_data", "t_macrorecord",
        "t_light_data" };

    // Counts the rows the program writes to the tables of the settings, through triggers of the test's own on the
    // program's connection.
    class StoreCounter {
    public:
        explicit StoreCounter(SQLiteDB& database)
            : m_database(database)
        {
            Run("CREATE TEMP TABLE stored_rows(name TEXT)");
            for (const char* table : kStoredTables) {
                for (const char* change : { "INSERT", "UPDATE", "DELETE" }) {
                    Run(std::string("CREATE TEMP TRIGGER count_") + table + "_" + change + " AFTER " + change
                        + " ON main." + table + " BEGIN INSERT INTO stored_rows VALUES ('" + table + "'); END");
                }
            }
        }
        ~StoreCounter()
        {
            for (const char* table : kStoredTables) {
                for (const char* change : { "INSERT", "UPDATE", "DELETE" })
                    Run(std::string("DROP TRIGGER temp.count_") + table + "_" + change);
            }
            Run("DROP TABLE temp.stored_rows");
        }
        StoreCounter(const StoreCounter&) = delete;
        StoreCounter& operator=(const StoreCounter&) = delete;

        // The rows written since the last take.
        int Take()
        {
            int count = 0;
            m_database.Execute(
                "SELECT count(*) FROM temp.stored_rows",
                [](void* result, int, char** values, char**) {
                    *static_cast<int*>(result) = values[0] ? std::stoi(values[0]) : 0;
                    return 0;
                },
                &count);
            Run("DELETE FROM temp.stored_rows");
            return count;
        }

    private:
        void Run(const std::string& sql) { EXPECT_EQ(m_database.Execute(sql.c_str(), nullptr, nullptr), 0) << sql; }

        SQLiteDB& m_database;
    };

    // A box of a number: how a person opens it, what the store holds of it, what the page shows and what the mouse
    // holds (nothing where it holds no such number), and the most digits it takes.
    struct Box {
        const char* name;
        std::function<void()> open;
        std::function<std::optional<int>()> stored;
        std::function<std::optional<int>()> shown;
        std::function<std::optional<int>()> onMouse;
        std::function<bool()> typing;
        // A number other than the stored one, in range, and one past the range.
        const wchar_t* other;
        const wchar_t* pastRange;
        // Types the number stored in another way: after a zero, or, into a box that stores every change, past the
        // range it ends at.
        std::function<void(int stored)> typeTheStoredNumber;
    };

    // The box as the store, the page and the mouse hold it.
    struct Held {
        std::optional<int> stored;
        std::optional<int> shown;
        std::optional<int> onMouse;
        bool operator==(const Held&) const = default;
    };

    void PrintTo(const Held& held, std::ostream* out)
    {
        const auto number = [](const std::optional<int>& value) { return value ? std::to_string(*value) : "none"; };
        *out << "stored " << number(held.stored) << ", shown " << number(held.shown) << ", on the mouse "
             << number(held.onMouse);
    }

    class NumberBoxesTest : public WiredPagesTest {
    protected:
        void SetUp() override
        {
            WiredPagesTest::SetUp();
            if (HasFatalFailure())
                return;
            PrepareBoxes();
            m_sent = SentCommands(*m_mouse).size();
        }

        // A fire key with its panel's numbers; a macro of a key press, a delay and its release, played by a key
        // a number of times after a fixed delay; the steady light with its colour.
        void PrepareBoxes()
        {
            DeviceMainDlg& w = *m_frame;
            KeyRow firing;
            firing.profile = 1;
            firing.key_code = kFiringKey;
            firing.macro_type = kFireKey;
            firing.macro_value = 20;
            firing.macro_value2 = 3;
            ASSERT_GT(m_database.SaveKey(firing), 0);
            w.OnMessage(MacroPageId::NewMacroButton, DUI::NotifyActionDone, 0, 0);
            ASSERT_GT(w.m_macro_list->GetItemCount(), 0);
            m_macro = static_cast<int>(w.m_macro_list->GetItemData(0));
            ASSERT_TRUE(m_database.ReplaceMacroEvents(m_macro, KeyAWithDelay()));
            MacroRow macro;
            ASSERT_TRUE(m_database.GetMacro(m_macro, macro).Found());
            macro.play_type = 0;
            macro.play_times = 4;
            macro.delay_type = 2;
            macro.delay_time = 60;
            ASSERT_TRUE(m_database.UpdateMacro(m_macro, macro));
            KeyRow playing;
            playing.profile = 1;
            playing.key_code = kMacroKey;
            playing.macro_type = kMacroFunction;
            playing.macro_value = m_macro;
            playing.macro_desc = macro.name;
            ASSERT_GT(m_database.SaveKey(playing), 0);
            w.RefreshKeyPage();
            w.RefreshMacroPage();
            ASSERT_GE(w.m_light_mode_combo->SelectData(kSteadyLight), 0);
            w.OnMessage(194, DUI::NotifyActionDone, 0, 0);
            w.QueueTask(TaskCode::WriteProfile);
            ASSERT_TRUE(RunTasks());
        }

        void ShowTab(int tab)
        {
            m_frame->m_tab_strip->SetSelectItem(tab);
            Paint();
            PumpAsTheWindow();
        }

        void ClickAt(CPoint point)
        {
            Screen().MoveMouse(point);
            PumpAsTheWindow();
            Screen().Click(platform::MouseButton::Left, point);
            PumpAsTheWindow();
        }

        void Press(UINT key)
        {
            Screen().PressKey(key);
            PumpAsTheWindow();
        }

        // Erases what the box shows, as many BackSpaces as it takes, then types the keys.
        void TypeOver(const wchar_t* keys)
        {
            for (int i = 0; i < 8; ++i)
                Screen().PressKey(VK_BACK);
            for (const wchar_t* key = keys; *key; ++key)
                Screen().PressKey(*key == L'-' ? VK_OEM_MINUS : static_cast<UINT>(*key));
            PumpAsTheWindow();
        }

        std::optional<int> StoredConfig(const wchar_t* key)
        {
            CString value;
            if (!m_database.GetConfig(1, key, value).Found())
                return std::nullopt;
            return _wtoi(value.GetString());
        }

        std::optional<KeyRow> StoredKey(int key)
        {
            KeyRow row;
            if (!m_database.GetKey(1, key, row).Found())
                return std::nullopt;
            return row;
        }

        std::optional<MacroRow> StoredMacro()
        {
            MacroRow row;
            if (!m_database.GetMacro(m_macro, row).Found())
                return std::nullopt;
            return row;
        }

        static std::optional<int> NumberOf(const CString& text)
        {
            if (text.IsEmpty() || text[0] < L'0' || text[0] > L'9')
                return std::nullopt;
            return _wtoi(text.GetString());
        }

        std::vector<Box> Boxes()
        {
            DeviceMainDlg& w = *m_frame;
            auto& delayEdit = MacroControl<DUI::MEdit>(MacroPageId::EventValueEdit);
            auto& playCount = MacroControl<DUI::MEdit>(MacroPageId::PlayCountEdit);
            auto& fixedDelay = MacroControl<DUI::MEdit>(MacroPageId::FixedDelayEdit);
            auto& records = MacroControl<DUI::CRecordList>(MacroPageId::RecordListId);
            const auto openFirePanel = [&w, this] {
                ShowTab(kKeyTab);
                w.m_key_list->SetSelectItem(kFiringKey);
                w.OnMessage(KeyPageId::KeyList, DUI::NotifyActionDone, 0, 0);
                Paint();
                PumpAsTheWindow();
            };
            const auto fireKey = [this](bool count) -> std::optional<int> {
                const std::optional<KeyRow> row = StoredKey(kFiringKey);
                return row ? std::optional(count ? row->macro_value2 : row->macro_value) : std::nullopt;
            };
            const auto edited = [](DUI::MEdit& edit) { return [&edit] { return edit.IsEditFocused() != 0; }; };
            const auto afterAZero = [this](int stored) { TypeOver((L"0" + std::to_wstring(stored)).c_str()); };
            return {
                { "a stage's value",
                    [&w, this] {
                        ShowTab(kDpiTab);
                        CRect entry = w.m_dpi_control->GetEntryRect(kDpiStage);
                        entry.OffsetRect(w.m_dpi_control->GetRect().TopLeft());
                        ClickAt(entry.CenterPoint());
                    },
                    [this] { return StoredConfig(L"dpi_group1_value"); },
                    [&w] { return std::optional(w.m_dpi_control->GetDPIValue(kDpiStage)); },
                    [&w, this] {
                        return std::optional(
                            SensorCodeToDpi(w.m_sensor_id, m_mouse->GetMouse().Settings().dpi[kDpiStage].x));
                    },
                    [&w] {
                        const DUI::ValueEditWnd2* editor = w.m_dpi_control->GetEditWindow();
                        return editor && ::IsWindowVisible(editor->GetSafeHwnd());
                    },
                    L"3200", L"99999", afterAZero },
                { "the response time",
                    [&w, this] {
                        ShowTab(kDeviceTab);
                        ClickAt(w.m_response_edit->GetRect().CenterPoint());
                    },
                    [this] { return StoredConfig(L"button_respondtime"); },
                    [&w] { return NumberOf(w.m_response_edit->GetTitleEx()); },
                    [this] { return std::optional<int>(m_mouse->GetMouse().Settings().responseTime); },
                    [&w] {
                        const DUI::CNumberEditWnd* editor = w.m_response_edit->GetEditWindow();
                        return editor && ::IsWindowVisible(editor->GetSafeHwnd());
                    },
                    L"17", L"35", afterAZero },
                { "a fire key's count",
                    [&w, this, openFirePanel] {
                        openFirePanel();
                        ClickAt(w.m_fire_count_edit->GetRect().CenterPoint());
                    },
                    [fireKey] { return fireKey(true); }, [&w] { return NumberOf(static_cast<DUI::MEdit*>(w.m_fire_count_edit)->GetTitleEx()); },
                    [this] { return std::optional<int>(m_mouse->GetMouse().Keys().KeyEntry(kFiringKey)[2]); },
                    edited(*static_cast<DUI::MEdit*>(w.m_fire_count_edit)), L"42", L"300", afterAZero },
                { "a fire key's interval",
                    [&w, this, openFirePanel] {
                        openFirePanel();
                        ClickAt(w.m_fire_interval_edit->GetRect().CenterPoint());
                    },
                    [fireKey] { return fireKey(false); },
                    [&w] { return NumberOf(static_cast<DUI::MEdit*>(w.m_fire_interval_edit)->GetTitleEx()); },
                    [this] { return std::optional<int>(m_mouse->GetMouse().Keys().KeyEntry(kFiringKey)[1]); },
                    edited(*static_cast<DUI::MEdit*>(w.m_fire_interval_edit)), L"42", L"300", afterAZero },
                { "a macro's play count",
                    [&, this] {
                        ShowTab(kMacroTab);
                        ClickAt(playCount.GetRect().CenterPoint());
                    },
                    [this] {
                        const std::optional<MacroRow> macro = StoredMacro();
                        return macro ? std::optional(macro->play_times) : std::nullopt;
                    },
                    [&playCount] { return NumberOf(playCount.GetTitleEx()); }, nullptr, edited(playCount), L"9",
                    L"300", afterAZero },
                { "a macro's fixed delay",
                    [&, this] {
                        ShowTab(kMacroTab);
                        ClickAt(fixedDelay.GetRect().CenterPoint());
                    },
                    [this] {
                        const std::optional<MacroRow> macro = StoredMacro();
                        return macro ? std::optional(macro->delay_time) : std::nullopt;
                    },
                    [&fixedDelay] { return NumberOf(fixedDelay.GetTitleEx()); }, nullptr, edited(fixedDelay), L"75",
                    L"70000", afterAZero },
                { "an event's delay",
                    [&, this] {
                        ShowTab(kMacroTab);
                        records.SetCurSel(1);
                        w.OnMessage(MacroPageId::RecordListId, DUI::CRecordList::NotifyReleased, 0, 0);
                        Paint();
                        PumpAsTheWindow();
                        ClickAt(delayEdit.GetRect().CenterPoint());
                    },
                    [this]() -> std::optional<int> {
                        std::vector<MacroEventRow*> rows;
                        const bool read = m_database.ListMacroEvents(m_macro, rows).Found();
                        const std::optional<int> stored
                            = !read || rows.size() < 2 ? std::nullopt : std::optional(rows[1]->value);
                        FreeRows(rows);
                        return stored;
                    },
                    [&records]() -> std::optional<int> {
                        CString text;
                        int type = 0;
                        int value = 0;
                        int stamp = 0;
                        records.GetRecordInfo(1, text, type, value, stamp);
                        return value;
                    },
                    nullptr, edited(delayEdit), L"250", L"70000", afterAZero },
                { "a colour's red",
                    [&w, this] {
                        ShowTab(kLightTab);
                        ClickAt(w.m_rgb_edits[0]->GetRect().CenterPoint());
                    },
                    [this]() -> std::optional<int> {
                        LightRow row;
                        if (!m_database.GetLight(1, kSteadyLight, row).Found())
                            return std::nullopt;
                        return row.color_value1 & 0xFF;
                    },
                    [&w] { return NumberOf(w.m_rgb_edits[0]->GetTitleEx()); },
                    [this] { return std::optional<int>(m_mouse->GetMouse().Settings().lightColors[0][0]); },
                    edited(*w.m_rgb_edits[0]), L"77", L"300",
                    [this](int stored) {
                        // The box opens with its number chosen: the digit goes after it.
                        ASSERT_EQ(stored, 255);
                        Press(VK_END);
                        Press('9');
                    } },
            };
        }

        Held HeldBy(const Box& box)
        {
            return { box.stored(), box.shown(), box.onMouse ? box.onMouse() : std::nullopt };
        }

        std::vector<int> NewCommands() { return CommandsAfter(*m_mouse, m_sent); }

        // Opens the box as a person does, a click that is no double click of the last one, and lets what opening it
        // stores and sends (a stage chosen) go before anything is counted.
        void Open(const Box& box, StoreCounter* stores)
        {
            ASSERT_TRUE(Screen().AdvanceClock(GetDoubleClickTime()));
            box.open();
            ASSERT_TRUE(box.typing()) << "the box is open";
            ASSERT_TRUE(RunTasks());
            if (stores)
                stores->Take();
            NewCommands();
        }

        size_t m_sent = 0;
        int m_macro = 0;
    };

    // An emptied box holds no number, nor does one of only the characters it refuses: it shows the number stored
    // again, however it is left, and nothing is stored, sent or told.
    TEST_F(NumberBoxesTest, AnEmptiedBoxShowsTheStoredNumberAndStoresAndSendsNothing)
    {
        StoreCounter stores(m_database.m_db);
        NoticeWatcher notices;
        for (const Box& box : Boxes()) {
            for (const wchar_t* typed : { L"", L"-" }) {
                for (const UINT leave : { VK_RETURN, VK_TAB }) {
                    SCOPED_TRACE(std::string(box.name) + (*typed ? ", a refused character" : ", emptied")
                        + (leave == VK_RETURN ? ", Enter" : ", Tab"));
                    Open(box, &stores);
                    const Held before = HeldBy(box);
                    ASSERT_TRUE(before.stored);
                    TypeOver(typed);
                    Press(leave);
                    ASSERT_TRUE(RunTasks());
                    EXPECT_FALSE(box.typing()) << "the box is left";
                    EXPECT_EQ(HeldBy(box), before);
                    EXPECT_EQ(stores.Take(), 0) << "nothing stored";
                    EXPECT_EQ(NewCommands(), std::vector<int> {}) << "nothing sent";
                }
            }
        }
        EXPECT_TRUE(PumpUntil([] { return true; }));
        EXPECT_EQ(notices.Texts(), std::vector<CString> {}) << "nothing told";
    }

    // A number that is the one stored, however it is written (after a zero, or past the range the stored one ends),
    // changes nothing: nothing is stored or sent, and the box shows the stored number.
    TEST_F(NumberBoxesTest, ANumberThatIsTheStoredOneStoresAndSendsNothing)
    {
        StoreCounter stores(m_database.m_db);
        NoticeWatcher notices;
        for (const Box& box : Boxes()) {
            SCOPED_TRACE(box.name);
            Open(box, &stores);
            const Held before = HeldBy(box);
            ASSERT_TRUE(before.stored);
            box.typeTheStoredNumber(*before.stored);
            Press(VK_RETURN);
            ASSERT_TRUE(RunTasks());
            EXPECT_EQ(HeldBy(box), before);
            EXPECT_EQ(stores.Take(), 0) << "nothing stored";
            EXPECT_EQ(NewCommands(), std::vector<int> {}) << "nothing sent";
        }
    }

    // Another program holds the database longer than a store waits: the box left shows what is stored, the store and
    // the mouse keep it, and nothing is said stored; once the hold is let go the same number is stored and sent.
    TEST_F(NumberBoxesTest, AStoreRefusedLeavesTheBoxShowingWhatIsStored)
    {
        constexpr int kBusyWaitMs = 300;
        for (const Box& box : Boxes()) {
            SCOPED_TRACE(box.name);
            Open(box, nullptr);
            const Held before = HeldBy(box);
            ASSERT_TRUE(before.stored);
            NoticeWatcher notices;
            {
                HeldDatabase held(m_database.m_path);
                ASSERT_TRUE(held.Holding());
                m_database.m_db.SetBusyTimeout(kBusyWaitMs);
                TypeOver(box.pastRange);
                Press(VK_RETURN);
                EXPECT_FALSE(box.typing());
                EXPECT_EQ(box.shown(), before.shown) << "the box shows what is stored";
            }
            m_database.m_db.SetBusyTimeout(SQLiteDB::DefaultBusyTimeoutMs);
            ASSERT_TRUE(RunTasks());
            EXPECT_EQ(HeldBy(box), before);
            EXPECT_EQ(NewCommands(), std::vector<int> {}) << "nothing sent";
            EXPECT_TRUE(PumpUntil([] { return true; }));
            for (const CString& told : notices.Texts())
                EXPECT_LT(told.Find(L"was stored as"), 0) << platform::ToUtf8(told.GetString());

            Open(box, nullptr);
            TypeOver(box.other);
            Press(VK_RETURN);
            ASSERT_TRUE(RunTasks());
            const int other = _wtoi(box.other);
            EXPECT_EQ(HeldBy(box), (Held { other, other, box.onMouse ? std::optional(other) : std::nullopt }));
            NewCommands();
        }
    }

    // A held key types a burst of digits: the colour changes three times (7, 77, 255), and only those changes are
    // stored; the mouse gets the last colour and no more writes than there were changes.
    TEST_F(NumberBoxesTest, ABurstOfDigitsIntoAColourBoxStoresEachChangeOnce)
    {
        const Box red = Boxes().back();
        ASSERT_NE(red.stored(), std::optional(7));
        StoreCounter stores(m_database.m_db);
        NoticeWatcher notices;
        Open(red, &stores);
        TypeOver(L"");
        EXPECT_EQ(stores.Take(), 0) << "the emptied box stored nothing";
        for (int i = 0; i < 150; ++i)
            Screen().PressKey('7');
        PumpAsTheWindow();
        EXPECT_EQ(stores.Take(), 3) << "one store for each colour";
        Press(VK_RETURN);
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(HeldBy(red), (Held { 255, 255, 255 }));
        const std::vector<int> sent = NewCommands();
        EXPECT_TRUE(!sent.empty() && sent.size() <= 3 && sent == std::vector<int>(sent.size(), 0x05))
            << sent.size() << " writes";
        EXPECT_EQ(stores.Take(), 0);
        ASSERT_TRUE(PumpUntil([&] { return !notices.Texts().empty(); }));
        EXPECT_EQ(notices.Texts().size(), 1u) << "the number kept as another is told once, as the box is left";
    }

}
}
