#pragma once

#include "platform/base/CString.h"

class ProfileDatabase;

// The numbers key rows store. A key row names its key by the key's number in the model's definition file, which is
// the mouse's own button (its place in the key table); the first definition files of two models numbered some keys
// otherwise. Its function's numbers are those the key page offers and the mouse plays as the page shows them;
// imports of earlier versions stored any number a file gave. The rows of an earlier version are brought over once,
// and the file records that it was done.
class StoredKeyNumbers {
public:
    // The data version of a database whose key rows hold the mouse's button numbers.
    static constexpr int ButtonNumbersVersion = 1;
    // The data version of a database whose key rows, besides, hold only functions the mouse plays as shown.
    static constexpr int PlayedFunctionsVersion = 2;

    // Inside the transaction that opens the model's database: moves the key rows of an earlier numbering, gives a
    // row whose function the mouse cannot play as shown what an import now stores for it (its numbers kept to the
    // key page's, or its key's default), marks keysTask (unless 0) as still to be sent when a row changed, since
    // the mouse holds the table the old rows gave, and records the version. False when a statement failed.
    static bool Update(ProfileDatabase& database, const CString& deviceAttribute, int keysTask);
};
