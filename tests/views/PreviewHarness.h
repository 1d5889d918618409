// A stand-in main window for the previews: it answers the getters of the
// map set, the status bar (a real one) and the mission database, counts
// WM_UPDATE_UI, and runs a hook while a menu of its waits.
#pragma once

#include <windows.h>

#include <functional>

#include "mapset/document/TessarySet.h"
#include "mission/MissionDatabase.h"
#include "shell/controls/QuendelStatusBar.h"
#include "shell/controls/ShellMessages.h"

// A test main window that lets previews be built without the real shell. Its window procedure
// finds the Harness through GWLP_USERDATA. It returns pointers to the map set, the status bar and
// the mission database for the matching getter messages, counts WM_UPDATE_UI in updateUi, and runs
// onMenuIdle on WM_ENTERIDLE while a menu it owns waits. Messages that arrive before the
// constructor stores this, such as those sent during CreateWindowExW, find null and go to
// DefWindowProcW. The Harness must outlive its window, and it does not own the map set or the
// database.
struct Harness
{
    HWND window = nullptr;
    TessarySet* mapSet = nullptr;
    MissionDatabase* database = nullptr;
    QuendelStatusBar statusBar;
    int updateUi = 0;

    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<Harness*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self)
        {
            switch (msg)
            {
            case WM_GET_MAPSET:
                return reinterpret_cast<LRESULT>(self->mapSet);
            case WM_GET_STATUSBAR:
                return reinterpret_cast<LRESULT>(&self->statusBar);
            case WM_GET_MISSIONDATABASE:
                return reinterpret_cast<LRESULT>(self->database);
            case WM_UPDATE_UI:
                ++self->updateUi;
                return 0;
            case WM_ENTERIDLE:
                if (self->onMenuIdle)
                    self->onMenuIdle();
                return 0;
            default:
                break;
            }
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    std::function<void()> onMenuIdle;

    Harness(TessarySet* set, MissionDatabase* db, int width = 640, int height = 480) : mapSet(set), database(db)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PreviewHarness";
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        RegisterClassW(&wc);
        window = CreateWindowExW(0, L"PreviewHarness", L"Vector preview", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0,
                                 0, width, height, nullptr, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        statusBar.Create(window, GetModuleHandleW(nullptr));
        RECT client;
        GetClientRect(window, &client);
        statusBar.SetPaneWidths(client);
        statusBar.ShowWindow(SW_SHOW);
        ShowWindow(window, SW_SHOW);
    }
    ~Harness() { DestroyWindow(window); }
};
