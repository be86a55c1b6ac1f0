// The host's UI message loop on Windows: JUCE's timers and async callbacks reach the plug-in
// through its hidden message window, posted from other threads, so the host's waits must
// dispatch them on the thread that created the plug-in. The Link suites rely on that.
#include "tests/host/HostMessageLoop.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace
{
using Clock = std::chrono::steady_clock;

constexpr UINT testMessage = WM_APP + 1;
constexpr wchar_t windowClassName[] = L"VemraHostMessageLoopTest";

// A hidden message window on the host's UI thread, like the plug-in's, that notes which thread
// its messages arrive on.
class WindowsMessageLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSW windowClass {};
        windowClass.lpfnWndProc = windowProc;
        windowClass.hInstance = GetModuleHandleW (nullptr);
        windowClass.lpszClassName = windowClassName;
        RegisterClassW (&windowClass);

        window = CreateWindowW (windowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr);
        ASSERT_NE (window, nullptr) << "CreateWindowW failed: " << GetLastError();
        receivedOnThread = 0;
        received = 0;
    }

    void TearDown() override
    {
        if (window != nullptr)
            DestroyWindow (window);

        UnregisterClassW (windowClassName, GetModuleHandleW (nullptr));
    }

    static LRESULT CALLBACK windowProc (HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != testMessage)
            return DefWindowProcW (hwnd, message, wParam, lParam);

        receivedOnThread = GetCurrentThreadId();
        ++received;
        return 0;
    }

    HWND window = nullptr;
    static inline std::atomic<DWORD> receivedOnThread { 0 };
    static inline std::atomic<int> received { 0 };
};
}

TEST_F (WindowsMessageLoopTest, MessagesPostedFromAnotherThreadAreDispatchedOnTheUiThread)
{
    std::thread poster ([this] { PostMessageW (window, testMessage, 0, 0); });
    poster.join();

    // Nothing is dispatched outside the loop.
    EXPECT_EQ (received.load(), 0);

    EXPECT_TRUE (HostMessageLoop::runUntil ([] { return received.load() > 0; }, 5s));
    EXPECT_EQ (received.load(), 1);
    EXPECT_EQ (receivedOnThread.load(), GetCurrentThreadId());
}

TEST_F (WindowsMessageLoopTest, RunForKeepsDispatchingForTheWholeDuration)
{
    std::atomic<bool> posting { true };
    std::thread poster ([&]
    {
        while (posting)
        {
            PostMessageW (window, testMessage, 0, 0);
            std::this_thread::sleep_for (50ms);
        }
    });

    const auto started = Clock::now();
    HostMessageLoop::runFor (500ms);
    const auto ranFor = Clock::now() - started;
    posting = false;
    poster.join();

    EXPECT_GE (ranFor, 500ms);
    // A message every 50 ms, dispatched through the whole half second, not just at its start.
    EXPECT_GE (received.load(), 5);
    EXPECT_EQ (receivedOnThread.load(), GetCurrentThreadId());
}

TEST_F (WindowsMessageLoopTest, RunUntilGivesUpAtItsTimeout)
{
    const auto started = Clock::now();
    EXPECT_FALSE (HostMessageLoop::runUntil ([] { return false; }, 300ms));
    EXPECT_GE (Clock::now() - started, 300ms);
}
