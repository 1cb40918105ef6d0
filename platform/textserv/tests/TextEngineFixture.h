#pragma once

// An engine on a test host for each test, and the messages the tests drive it with.
#include "TestTextHost.h"

#include <gtest/gtest.h>

#include <string>

namespace textserv_testing {

class TextEngineFixture : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void TearDown() override { Stop(); }

    void Start()
    {
        IUnknown* unknown = nullptr;
        ASSERT_EQ(CreateTextServices(nullptr, &host, &unknown), S_OK);
        ASSERT_EQ(unknown->QueryInterface(IID_ITextServices, reinterpret_cast<void**>(&services)), S_OK);
        unknown->Release();
    }
    void Stop()
    {
        if (services)
            services->Release();
        services = nullptr;
    }

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        LRESULT result = 0;
        services->TxSendMessage(message, wParam, lParam, &result);
        return result;
    }
    void SetSel(LONG start, LONG end)
    {
        CHARRANGE range { start, end };
        Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    }
    std::wstring Text() { return TextOf(services); }
    // The characters from start to end take the format's fields its mask names.
    void Format(LONG start, LONG end, CHARFORMAT2W format)
    {
        SetSel(start, end);
        format.cbSize = sizeof(format);
        Send(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    }

    TestTextHost host;
    ITextServices* services = nullptr;
};

}
