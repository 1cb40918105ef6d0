#pragma once

#include "ui/device/CheckableButton.h"

#include <atomic>

namespace DUI {

// An on/off option button: each release inside flips its check and reports a click.
class VELORA_API MButton3 : public CheckableButton {
public:
    MButton3(MObject* parent, UINT id, CRect rect, int visible, int enabled);

    int GetCheck() const;
    // Refused (the old check returned) while disabled.
    int SetCheck(int check);

protected:
    int ShownCheck() const override;
    void OnReleasedInside() override;
    int FrameCorner() const override;

private:
    // Set by the page from the device thread as well.
    std::atomic<int> m_check { 0 };
};

}
