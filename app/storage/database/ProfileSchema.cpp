/*
 * Builds the list of SQL statements that create the tables and indexes of the profile database,
 * and picks the created object's name out of such a statement. The list is put together once and
 * then shared. A table stands ahead of the indexes on it, because SQLite refuses an index on a
 * missing table. IF NOT EXISTS makes a repeated run harmless, but it also leaves an existing table
 * as it is, so a column added here does not reach a database that already has the table.
 */
#include "app/storage/database/ProfileSchema.h"

#include <string_view>

namespace {

// The whitespace has no meaning in SQL, but SQLite keeps the text of a CREATE statement in its
// schema table, tabs and blanks included.
std::string Tabs(int count) { return std::string(static_cast<size_t>(count), '\t'); }

std::string Blanks(int count) { return std::string(static_cast<size_t>(count), ' '); }

std::vector<std::string> BuildStatements()
{
    // Column order matters as much as the names: the SELECT * queries of the table operations read
    // columns by position, so a column moved or inserted in the middle would land in the wrong
    // field.
    return {
        "CREATE TABLE IF NOT EXISTS t_configdata(config_id INTEGER PRIMARY KEY AUTOINCREMENT, " + Tabs(8) + Blanks(2)
            + "profile INTEGER, key TEXT, value TEXT)",
        "CREATE TABLE IF NOT EXISTS t_profile_data(profile INTEGER PRIMARY KEY AUTOINCREMENT, " + Tabs(8) + Blanks(2)
            + "name TEXT, status INTEGER, app TEXT, type INTEGER)",
        "CREATE INDEX IF NOT EXISTS profileindex ON t_profile_data(profile)",
        "CREATE TABLE IF NOT EXISTS t_key_macro_data(key_id INTEGER PRIMARY KEY AUTOINCREMENT, " + Tabs(8)
            + "profile INTEGER, fn_layer INTEGER, key_code INTEGER, layout_value INTEGER, layout_desc TEXT, " + Tabs(8)
            + "macro_type INTEGER, macro_value INTEGER, macro_value2 INTEGER, macro_value3 INTEGER, macro_desc TEXT)",
        "CREATE INDEX IF NOT EXISTS keyindex ON t_key_macro_data(key_id)",
        "CREATE TABLE IF NOT EXISTS t_key_otherdata(macro_value INTEGER PRIMARY KEY AUTOINCREMENT, " + Tabs(8)
            + Blanks(2) + "macro_desc TEXT, param TEXT, type INTEGER)",
        "CREATE INDEX IF NOT EXISTS otheridindex ON t_key_otherdata(macro_value)",
        "CREATE TABLE IF NOT EXISTS t_macro_data(macro_id INTEGER PRIMARY KEY AUTOINCREMENT, " + Tabs(8) + Blanks(3)
            + "name TEXT, play_type INTEGER, play_times INTEGER, delay_type INTEGER, delay_time INTEGER)",
        "CREATE INDEX IF NOT EXISTS macroidindex ON t_macro_data(macro_id)",
        "CREATE TABLE IF NOT EXISTS t_macrorecord(record_id INTEGER PRIMARY KEY AUTOINCREMENT, " + Tabs(8) + Blanks(2)
            + "macro_id INTEGER, type INTEGER, record_index INTEGER, desc TEXT, value INTEGER, delay_time INTEGER)",
        "CREATE INDEX IF NOT EXISTS macrorecordindex ON t_macrorecord(record_id)",
        "CREATE TABLE IF NOT EXISTS t_light_data(light_id INTEGER PRIMARY KEY AUTOINCREMENT, " + Tabs(10) + Blanks(2)
            + "profile INTEGER, name TEXT, mode INTEGER, brightness INTEGER, speed INTEGER, " + Tabs(10)
            + "direction INTEGER, colorful INTEGER, colorindex INTEGER, " + Tabs(10)
            + "color_value1 INTEGER, color_value2 INTEGER, color_value3 INTEGER, color_value4 INTEGER," + Tabs(10)
            + "color_value5 INTEGER, color_value6 INTEGER, color_value7 INTEGER," + Tabs(10)
            + "config_func INTEGER, reserved INTEGER, status INTEGER)",
        "CREATE INDEX IF NOT EXISTS lightindex ON t_light_data(light_id)",
        "CREATE TABLE IF NOT EXISTS t_key_light_data(keylight_id INTEGER PRIMARY KEY AUTOINCREMENT, " + Tabs(8)
            + Blanks(3) + "profile INTEGER, light_id INTEGER, key_code INTEGER, key_rgb INTEGER)",
        "CREATE INDEX IF NOT EXISTS keylightindex ON t_key_light_data(keylight_id)",
        // What a key's change and a profile's key list look up.
        "CREATE INDEX IF NOT EXISTS keyprofileindex ON t_key_macro_data(profile, fn_layer, key_code)",
        // What the mouse has still to be sent (ProfileDatabase::StoreChange).
        "CREATE TABLE IF NOT EXISTS t_mouse_pending(task INTEGER PRIMARY KEY, changes INTEGER)",
        // The macros the one-time mend of an earlier version's data changed, until the person has been told.
        "CREATE TABLE IF NOT EXISTS t_untold_macro_mends(macro_name TEXT, unplayable_keys INTEGER, "
        "leading_delays INTEGER, releases_without_press INTEGER, releases_added INTEGER)",
    };
}

}

const std::vector<std::string>& ProfileSchemaStatements()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const std::vector<std::string> statements = BuildStatements();
    return statements;
}

// Gives an empty name for a statement without the clause.
std::string ProfileSchemaObjectName(const std::string& statement)
{
    constexpr std::string_view clause = "IF NOT EXISTS ";
    const size_t start = statement.find(clause);
    if (start == std::string::npos)
        return {};
    const size_t first = start + clause.size();
    // A table's name ends at its bracket, an index's name at the blank before ON. In "CREATE TABLE
    // IF NOT EXISTS t_configdata(config_id" the clause starts at 13, the name at 27 and the
    // bracket is at 39, which gives the 12 characters "t_configdata".
    const size_t end = statement.find_first_of("( ", first);
    return statement.substr(first, end == std::string::npos ? std::string::npos : end - first);
}
