// The profile exchange file's import on any bytes: whatever the file holds, every value stored for a field
// of the mouse's writes is within what its page offers, the key table carries each key's numbers as stored, what
// is listed as changed was stored otherwise than its text says, and what is stored encodes without undefined
// behaviour.
#include "app/device/protocol/KeyFunctionTable.h"
#include "app/device/protocol/SettingEncoder.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/profiles/ProfileExchangeFile.h"
#include "platform/text/CodePage.h"
#include "platform/text/WideNumber.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kProfile = 1;
constexpr int kLightModes = 7;
constexpr int kNibbleMax = 15;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

CString Wide(const std::string& text) { return CString(platform::FromUtf8(text).c_str()); }

// One database for every input, with a light row of each mode for the imported profile.
class Store {
public:
    Store()
    {
        char pattern[] = "/tmp/vextor-profile-fuzz-XXXXXX";
        Check(mkdtemp(pattern) != nullptr);
        m_folder = pattern;
        std::filesystem::create_directory(m_folder + "/db");
        Check(database.Open(Wide(m_folder + "/"), L"fuzz"));
        for (int mode = 0; mode < kLightModes; ++mode) {
            LightRow light;
            light.profile = kProfile;
            light.mode = mode;
            Check(database.AddLight(light) != 0);
        }
    }
    ~Store() { std::filesystem::remove_all(m_folder); }

    CString Input(const std::uint8_t* data, size_t size) const
    {
        const std::string path = m_folder + "/Input.xml";
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return Wide(path);
    }

    int Stored(const CString& key)
    {
        CString value;
        Check(!database.GetConfig(kProfile, key, value).Failed());
        return _wtoi(value.GetString());
    }

    ProfileDatabase database;

private:
    std::string m_folder;
};

bool InNibble(int value) { return value >= 0 && value <= kNibbleMax; }

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static Store store;
    const ProfileImportResult result
        = ProfileExchangeFile::Import(store.database, store.Input(data, size), kProfile, true);
    for (const RangeChange& change : result.limited) {
        // A value listed as changed is stored otherwise than its text says; a key set to its default or to one of
        // the macros of a name, or what was given more than once, has no value of its own.
        using Kind = RangeChange::Kind;
        const bool valueless = change.kind == Kind::KeyWithoutMacro || change.kind == Kind::KeyWithoutFunction
            || change.kind == Kind::KeyWithNamesakeMacro || change.kind == Kind::RepeatedSection
            || change.kind == Kind::RepeatedSetting || change.kind == Kind::RepeatedKey
            || change.kind == Kind::RepeatedLight;
        Check(valueless || DecimalNumber(change.given) != change.kept);
    }

    // Each key's numbers are what its table entry carries, naming a function it plays.
    std::vector<KeyRow*> keys;
    Check(store.database.ListKeys(kProfile, keys).Found());
    KeyFunctionTable table;
    table.Apply(keys, {});
    for (const KeyRow* key : keys) {
        Check(key->macro_type >= 1 && key->macro_type <= HighestKeyType);
        const KeyFunctionTable::Entry entry = table.At(key->key_code);
        if (key->macro_type == FireKeyType)
            Check(entry[1] == key->macro_value && entry[2] == key->macro_value2);
        if (key->macro_type == KeyCombinationType)
            Check(key->macro_value >= 0 && key->macro_value <= HighestKeyByte
                && (key->macro_value2 & ~KeyPageModifierBits) == 0);
        if (const int highest = HighestNamedKeyFunction(key->macro_type); highest > 0)
            Check(key->macro_value >= 1 && key->macro_value <= highest);
    }
    FreeRows(keys);

    DpiStageSettings stages;
    stages.index = store.Stored(L"dpi_index");
    stages.count = store.Stored(L"dpi_count");
    Check(InNibble(stages.index) && InNibble(stages.count) && InNibble(store.Stored(L"dpi_flag")));
    for (const wchar_t* flag : { L"scroll_flag", L"e-sports_flag" })
        Check(store.Stored(flag) == 0 || store.Stored(flag) == 1);
    for (int stage = 0; stage < DpiStageSettings::Stages; ++stage) {
        CString key;
        key.Format(L"dpi_group%d_value", stage);
        stages.values[stage] = store.Stored(key);
    }
    SettingEncoder::DpiStages(stages, DpiScale {});
    int shownModes = 0;
    for (int mode = 0; mode < kLightModes; ++mode) {
        LightRow light;
        Check(store.database.GetLight(kProfile, mode, light).Found());
        shownModes += light.status == 1 ? 1 : 0;
        Check(light.brightness >= 0 && light.brightness <= HighestLightLevel && light.speed >= 0
            && light.speed <= HighestLightLevel);
        SettingEncoder::Lighting(light);
    }
    Check(shownModes <= 1);
    return 0;
}
