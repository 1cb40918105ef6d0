// The settings every new profile starts with, before the model's own defaults are written over them.
#include "app/storage/database/ProfileDatabase.h"

#include "app/storage/database/SQLiteStatement.h"
#include "app/storage/database/Utf8Text.h"

#include <map>
#include <set>
#include <string>

namespace {

// Values are text even where they hold numbers, because the rows they become are bound as text.
// Both pointers refer to string literals, so an entry can be bound without a copy of its own.
struct DefaultSetting {
    const char* key;
    const char* value;
};

// Keys must be unique: NewProfileValue returns the first match, while InsertDefaultConfig inserts
// a row for each entry. An entry added here also reaches profiles already stored, through
// InsertMissingDefaultConfig.
constexpr DefaultSetting DefaultSettings[] = {
    { "version", "1.0.1" },
    { "sleep_light", "1" },
    { "move_wakeup", "1" },
    { "move_closelight", "1" },
    { "report_rate", "2" },
    { "report_rate_wireless", "1" },
    { "report_count", "4" },
    { "report_flag", "127" },
    { "button_respondtime", "8" },
    { "sensor_flag", "53" },
    { "liftoff_height", "1" },
    { "scroll_flag", "1" },
    { "e-sports_flag", "0" },
    { "leftbtn_lock", "1" },
    { "dpi_flag", "5" },
    { "dpi_index", "1" },
    { "dpi_count", "5" },
    { "dpi_group0_value", "800" },
    { "dpi_group1_value", "1600" },
    { "dpi_group2_value", "2400" },
    { "dpi_group3_value", "3200" },
    { "dpi_group4_value", "6400" },
    { "dpi_group5_value", "26000" },
    { "dpi_group6_value", "26000" },
    { "dpi_group7_value", "0" },
    { "dpi_group0_rgb", "255" },
    { "dpi_group1_rgb", "16711680" },
    { "dpi_group2_rgb", "65280" },
    { "dpi_group3_rgb", "65535" },
    { "dpi_group4_rgb", "16711935" },
    { "dpi_group5_rgb", "16776960" },
    { "dpi_group6_rgb", "16712191" },
    { "dpi_group7_rgb", "16777215" },
    { "dpi_group8_rgb", "2139135" },
    { "mouse_speed", "10" },
    { "mouse_sensitivity", "1" },
    { "wheel_scrollflag", "0" },
    { "wheel_scrolllines", "3" },
    { "doubleclick_time", "550" },
};

}

// Searches the constant table and touches no member or database row, so it needs no lock. An empty
// result stands for an unknown key.
CString ProfileDatabase::NewProfileValue(const CString& key)
{
    const std::string wanted = WideToUtf8(key);
    for (const DefaultSetting& setting : DefaultSettings) {
        if (wanted == setting.key)
            return Utf8ToWide(setting.value);
    }
    return {};
}

// Opens no transaction itself: when the fifth insert fails, the first four rows stay unless the
// caller rolls back.
bool ProfileDatabase::InsertDefaultConfig(int profile)
{
    // SQLite's code for a statement that ran to its end, which is how an INSERT without result
    // rows reports success.
    constexpr int Done = 101;
    CriticalSectionLock lock(&m_lock);
    SQLiteStatement statement;
    for (const DefaultSetting& setting : DefaultSettings) {
        m_db.Prepare(statement, "INSERT INTO t_configdata(profile, key, value) VALUES (?, ?, ?);", -1);
        statement.BindInt(1, profile);
        statement.BindText(2, setting.key, static_cast<int>(std::char_traits<char>::length(setting.key)));
        statement.BindText(3, setting.value, static_cast<int>(std::char_traits<char>::length(setting.value)));
        if (statement.Step() != Done)
            return false;
    }
    return true;
}

// Reads the profile's keys first, then walks the table and inserts what is absent. If report_rate
// is absent and values holds "4" for it, the new row gets "4"; without a given value it gets the
// table's "2"; a stored row is skipped.
bool ProfileDatabase::InsertMissingDefaultConfig(int profile, const std::vector<ConfigValue>& values)
{
    constexpr int Row = 100;
    constexpr int Done = 101;
    CriticalSectionLock lock(&m_lock);
    std::set<std::string> present;
    SQLiteStatement statement;
    m_db.Prepare(statement, "SELECT key FROM t_configdata WHERE profile = ?", -1);
    statement.BindInt(1, profile);
    int result;
    while ((result = statement.Step()) == Row)
        present.insert(statement.ColumnText(0) ? statement.ColumnText(0) : "");
    // A listing cut short by an error would make stored keys look absent, so nothing is inserted
    // after one.
    if (result != Done)
        return false;

    // Converted to UTF-8 to compare with the table's keys. When a key is given twice the later
    // value wins, and a given key that the table lacks is ignored.
    std::map<std::string, std::string> given;
    for (const auto& [key, value] : values)
        given[WideToUtf8(key)] = WideToUtf8(value);
    m_db.Prepare(statement, "INSERT INTO t_configdata(profile, key, value) VALUES (?, ?, ?);", -1);
    for (const DefaultSetting& setting : DefaultSettings) {
        if (present.contains(setting.key))
            continue;
        const auto found = given.find(setting.key);
        // A copy that outlives the Step below, so the bound pointer stays valid while the row is
        // written.
        const std::string value = found != given.end() ? found->second : setting.value;
        // SQLite refuses new bindings on a statement that has been stepped until it is reset.
        statement.Reset();
        statement.BindInt(1, profile);
        statement.BindText(2, setting.key, static_cast<int>(std::char_traits<char>::length(setting.key)));
        statement.BindText(3, value.c_str(), static_cast<int>(value.size()));
        if (statement.Step() != Done)
            return false;
    }
    return true;
}
