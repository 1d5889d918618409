// A main window built as the program builds it, run through the program's
// message loop, for the tests of the main window and its commands.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include "core/MessageBoxSeam.h"
#include "mapset/detail/DetailSettings.h"
#include "mapset/document/TessarySet.h"
#include "resources/resource.h"
#include "shell/Quendel.h"
#include "shell/QuendelApp.h"
#include "tests/support/Screenshot.h"

class MainWindowFixture : public ::testing::Test
{
protected:
    // testName names the screenshots: <testName>-<what>.png.
    explicit MainWindowFixture(const char* testName) : m_TestName(testName) {}

    void SetUp() override { Start(SW_SHOWNORMAL); }

    // Creates and shows the window as WinMain does with that show command.
    void Start(int show)
    {
        instance = GetModuleHandleW(nullptr);
        window = CreateMainWindow(instance, &settings, show);
        ASSERT_NE(window, nullptr);
        accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_MAINMENU));
        Pump();
    }

    // Closes the window as a user does, discarding changes, and runs the
    // loop to its end.
    void Close()
    {
        MessageBoxCapture discard(IDNO);
        window->SendMessage(WM_CLOSE);
        EXPECT_EQ(PumpUntilQuit(), 0);
    }

    void TearDown() override
    {
        if (window && window->IsWindow())
            Close();
        delete window;
        window = nullptr;
    }

    // Runs what is waiting through the program's loop.
    void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quitCode = static_cast<int>(msg.wParam);
                return;
            }
            ProcessLoopMessage(*window, accelerators, msg);
        }
    }

    // The quit message's code, or -1 when none came within 10 s.
    int PumpUntilQuit()
    {
        DWORD start = GetTickCount();
        quitCode = -1;
        while (quitCode == -1 && GetTickCount() - start < 10000) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            Pump();
        }
        return quitCode;
    }

    TessarySet* OpenMapSet()
    {
        auto* set = reinterpret_cast<TessarySet*>(window->SendMessage(WM_GET_MAPSET));
        EXPECT_TRUE(set && set->New(L"Map Set.tsm"));
        Pump();
        return set;
    }

    void Shot(const char* what) { testsupport::SaveScreenshot(*window, m_TestName, what); }

    HINSTANCE instance = nullptr;
    DetailSettings settings;
    Quendel* window = nullptr;
    HACCEL accelerators = nullptr;
    int quitCode = -1;

private:
    const char* m_TestName;
};
