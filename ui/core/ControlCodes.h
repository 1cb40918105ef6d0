#pragma once

// The two codes that cross every control boundary: notifications to the owner and repaint requests.
namespace DUI {

enum NotifyCode : unsigned {
    NotifyLButtonDown = 1,
    NotifyActionDone = 2,
    // wParam the key flags, lParam a pointer to the point.
    NotifyDoubleClick = 3,
    NotifyRButtonUpOnItem = 5,
    NotifyKeyToggled = 7,
    NotifyPositionChanging = 8,
    NotifySecondaryArea = 9,
    NotifyDropDownDestroyed = 22,
    NotifyEditTextChanged = 26,
    NotifyColorChanged = 27,
    NotifySpinChanged = 28,
    NotifyEditEnded = 29,
    NotifyEditShown = 30,
    NotifyEditIconReleased = 31,
    NotifyLongPressRepeat = 32,
};

enum RepaintFlag : int {
    // Only the state changed: the cached image stays.
    RepaintState = 0,
    // The content changed: the cached image is rendered again.
    RepaintContent = 1,
};

}
