#pragma once

#include "platform/base/CString.h"

#include <functional>

class ProfileDatabase;

// The text a key row stores for a key combination reads as the key page writes one now. Earlier versions wrote the
// modifiers in another order and spacing ("Shift+ Ctrl + S"); such a row's text is written again from its numbers
// when the database is opened. Nothing that reaches the mouse changes.
class StoredKeyTexts {
public:
    // The words for a combination of a keyboard usage (0 for none) and modifier bits.
    using CombinationText = std::function<CString(int usage, int modifierBits)>;

    // Inside the transaction that opens the model's database: gives every key combination row of the profiles the
    // text of its numbers where it stores another. False when a statement failed.
    static bool Update(ProfileDatabase& database, const CombinationText& text);
};
