#pragma once

// The definition file of one mouse model ("device/<device_attr>.xml" beside the program): its picture, its
// buttons, its lighting and firmware, and the defaults of a new profile. A section the file lacks stays unset,
// so that the caller keeps what it had.
#include "app/config/XmlFileStatus.h"
#include "app/storage/database/ProfileRows.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"

#include <array>
#include <optional>
#include <vector>

// One button with its callout line on the picture and its default function.
struct ModelKey {
    int nameId = 0;
    int keyValue = 0;
    int direction = 0;
    int descriptionId = 0;
    CPoint lineStart;
    CPoint lineEnd;
    // The default assignment; never stored in the database.
    KeyRow defaultRow;
};

// What makes a model current: read by the device selection.
struct ModelLayout {
    static constexpr int LightModes = 6;

    std::optional<CString> mouseImage;
    std::optional<bool> hasLight;
    std::optional<CString> firmwareUrl;
    std::optional<std::vector<ModelKey>> keys;
    std::array<std::optional<bool>, LightModes> lightEnable;
};

struct ModelDpiStage {
    CString value;
    CString color;
};

// The model's defaults for a profile's settings, as texts of the file.
struct ModelDefaults {
    static constexpr int DpiStages = 6;

    bool hasDpiInfo = false;
    CString defaultDpi;
    CString dpiCount;
    std::array<std::optional<ModelDpiStage>, DpiStages> stages;
    std::optional<CString> reportRate;
    std::optional<CString> sleepLight;
    std::optional<CString> moveWakeup;
    std::optional<CString> moveCloseLight;
};

class ModelDefinition {
public:
    static CString PathFor(const CString& configFolder, const CString& deviceAttribute);
    static XmlFileStatus ReadLayout(const CString& path, ModelLayout& layout);
    static XmlFileStatus ReadDefaults(const CString& path, ModelDefaults& defaults);
    // "x1#x2#y": the callout line from (x1, y) to (x2, y); missing parts read as 0 from the left.
    static void ParseCalloutLine(const CString& text, CPoint& start, CPoint& end);
};
