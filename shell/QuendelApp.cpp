/*
 * Starts and ends the program. QuendelMain makes the DetailSettings, has CreateMainWindow create
 * and show the window, connects the map service and runs the message loop. In that loop
 * ProcessLoopMessage offers key messages to the Detail Settings dialog or the Mission Data page
 * before dispatch. Closing goes through OnClose to the Exit command, whose OnFileExit asks to
 * save, tears the children down and destroys the window. OnDestroy's quit message then ends the
 * loop, and the settings and the window are deleted.
 */
#include "shell/QuendelApp.h"

#include "mapset/detail/DetailSettings.h"
#include "mapset/document/TessarySet.h"
#include "mission/MissionDatabase.h"
#include "missionedit/pages/MissionDataTabPage.h"
#include "shell/Quendel.h"
#include "shell/QuendelToolBar.h"
#include "shell/controls/QuendelStatusBar.h"
#include "shell/controls/TabControl.h"

#include <new>

Quendel* CreateMainWindow(HINSTANCE instance, DetailSettings* settings, int show)
{
    HMENU menu = LoadMenuW(instance, MAKEINTRESOURCEW(IDR_MAINMENU));
    wchar_t title[100] = L"Quendel";
    LoadStringW(instance, IDS_APP_TITLE, title, 100);
    if (settings)
        settings->RestoreDefaults();

    Quendel* window = new (std::nothrow) Quendel(settings, nullptr);
    if (!window) {
        ReportError(nullptr, QuendelErrorLst::MemoryAllocationFailed);
        return nullptr;
    }
    if (!window->Create(nullptr, CWindow::rcDefault, title, 0, 0, menu)) {
        // WM_CREATE reports its own failures; a window that was never made
        // is reported here.
        if (!window->CreationFailed())
            window->ShowError(QuendelErrorLst::MemoryAllocationFailed);
        if (::IsMenu(menu))
            DestroyMenu(menu);
        delete window;
        return nullptr;
    }
    // A window that OnCreate made maximized, but that was asked for a normal show, is shown
    // maximized. A WM_SIZE carrying its size is then posted so that OnSize moves the bars and the
    // tab control to fit.
    if ((window->GetStyle() & WS_MAXIMIZE) && show == SW_SHOWNORMAL) {
        window->ShowWindow(SW_SHOWMAXIMIZED);
        RECT rect;
        window->GetWindowRect(&rect);
        window->PostMessage(WM_SIZE, SIZE_MAXIMIZED,
                            MAKELPARAM(static_cast<WORD>(rect.right - rect.left),
                                       static_cast<WORD>(rect.bottom - rect.top)));
    } else {
        window->ShowWindow(show);
    }
    window->UpdateWindow();
    return window;
}

void ProcessLoopMessage(Quendel& window, HACCEL accelerators, MSG& msg)
{
    LRESULT handled = 0;
    if (!TranslateAcceleratorW(window, accelerators, &msg))
        TranslateMessage(&msg);
    // Key messages go to the Detail Settings dialog while it exists; otherwise only WM_KEYDOWN
    // goes to the Mission Data page, and only while that page is visible. A nonzero answer keeps
    // the message from being dispatched.
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
        HWND dialog = window.GetDetailSettingsWindow();
        MissionDataTabPage* page = window.GetMissionDataPage();
        if (dialog)
            handled = ::SendMessageW(dialog, msg.message, msg.wParam, msg.lParam);
        else if (page && page->IsWindowVisible() && msg.message == WM_KEYDOWN)
            handled = page->SendMessage(msg.message, msg.wParam, msg.lParam);
    }
    if (!handled)
        DispatchMessageW(&msg);
}

int QuendelMain(HINSTANCE instance, int show)
{
    DetailSettings* settings = new (std::nothrow) DetailSettings;
    Quendel* window = CreateMainWindow(instance, settings, show);
    if (!window) {
        delete settings;
        return 1;
    }
    HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_MAINMENU));
    window->ConnectMapService();

    MSG msg = {};
    // GetMessageW returns 0 on WM_QUIT and -1 on error, and either ends the loop.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        ProcessLoopMessage(*window, accelerators, msg);

    delete settings;
    delete window;
    return static_cast<int>(msg.wParam);
}

// ---- Exit

LRESULT Quendel::OnFileExit(WORD, WORD, HWND, BOOL&)
{
    if (!QueryCloseDocuments())
        return 0;
    DisconnectMapService();
    WinHelpA(m_hWnd, "Quendel.hlp", HELP_QUIT, 0);
    DeleteChildren();
    SaveWindowPlacement();
    DestroyWindow();
    return 0;
}

LRESULT Quendel::OnClose(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    // The close box runs the Exit command, so modified documents get the same save question as the
    // menu's Exit.
    return SendMessage(WM_COMMAND, ID_APP_EXIT, lParam);
}

LRESULT Quendel::OnDestroy(UINT, WPARAM, LPARAM, BOOL&)
{
    PostQuitMessage(0);
    return 0;
}
