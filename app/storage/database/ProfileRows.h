#pragma once

// One record per table of the profile database; a default record has every number 0 and every text empty.
#include "platform/base/CString.h"

struct ProfileRow {
    int profile = 0;
    CString name;
    CString app;
    int type = 0;
    int status = 0;
};

struct KeyRow {
    int key_id = 0;
    int profile = 0;
    int fn_layer = 0;
    int key_code = 0;
    int layout_value = 0;
    CString layout_desc;
    int macro_type = 0;
    int macro_value = 0;
    int macro_value2 = 0;
    int macro_value3 = 0;
    CString macro_desc;
};

// The function category (macro_type) of a key row that plays the macro whose id is its macro_value.
inline constexpr int MacroKeyType = 4;

struct LightRow {
    int light_id = 0;
    int profile = 0;
    CString name;
    int mode = 0;
    int brightness = 0;
    int speed = 0;
    int direction = 0;
    int colorful = 0;
    int colorindex = 0;
    int color_value1 = 0;
    int color_value2 = 0;
    int color_value3 = 0;
    int color_value4 = 0;
    int color_value5 = 0;
    int color_value6 = 0;
    int color_value7 = 0;
    int config_func = 0;
    int reserved = 0;
    int status = 0;
};

struct MacroRow {
    int macro_id = 0;
    CString name;
    int play_type = 0;
    int play_times = 0;
    int delay_type = 0;
    int delay_time = 0;
};

struct MacroEventRow {
    int record_id = 0;
    int macro_id = 0;
    int type = 0;
    int record_index = 0;
    int value = 0;
    int delay_time = 0;
    CString desc;
};
