#pragma once

#include "platform/base/CString.h"

class ProfileDatabase;

// A key row names its key by the key's number in the model's definition file, which is the mouse's own button
// (its place in the key table). The first definition files of two models numbered some keys otherwise; the key
// rows their databases hold take their buttons' numbers once, and the file records that it was done.
class StoredKeyNumbers {
public:
    // The data version of a database whose key rows hold the mouse's button numbers.
    static constexpr int ButtonNumbersVersion = 1;

    // Inside the transaction that opens the model's database: moves the key rows of an earlier version, marks
    // keysTask (unless 0) as still to be sent when a row moved, since the mouse holds the table the old numbers
    // gave, and records the version. False when a statement failed.
    static bool Update(ProfileDatabase& database, const CString& deviceAttribute, int keysTask);
};
