// The wait that keeps a window answering while slow work runs beside it.
#include "app/window/AnsweringWait.h"
#include "app/window/tests/MainFrameFixture.h"
#include "ui/core/MWindow.h"

#include <atomic>
#include <thread>

namespace windowtest {
namespace {

    // A window that posts itself another message on each one it receives, up to a bound.
    class ReposterWindow : public DUI::MWindow {
    public:
        static constexpr UINT WM_AGAIN = WM_APP + 21;
        static constexpr int kBound = 100000;

        ReposterWindow()
        {
            Create(nullptr, L"reposter", WS_POPUP, 0, CRect(0, 0, 1, 1));
            PostMessageW(WM_AGAIN, 0, 0);
        }
        ~ReposterWindow() override { DestroyWindow(); }

        LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message != WM_AGAIN)
                return MWindow::OnWindowMessage(message, wParam, lParam);
            if (++served < kBound)
                PostMessageW(WM_AGAIN, 0, 0);
            return 0;
        }

        std::atomic<int> served = 0;
    };

    class AnsweringWaitTest : public MainFrameTest { };

    TEST_F(AnsweringWaitTest, TheWaitEndsWithTheWorkThoughAWindowKeepsPostingItselfMessages)
    {
        ReposterWindow window;
        const bool result = RunWhileWindowAnswers(window.GetSafeHwnd(), [&] {
            while (window.served < 10)
                std::this_thread::yield();
            return true;
        });
        EXPECT_TRUE(result);
        EXPECT_LT(window.served.load(), ReposterWindow::kBound) << "the wait served messages after the work had ended";
    }

}
}
