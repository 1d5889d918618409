// Quendel's start: the module object, the main window and the message loop.
#include "framework/Framework.h"
#include "resources/resource.h"

namespace {

class CQuendelAppModule : public CAtlExeModuleT<CQuendelAppModule> {};
CQuendelAppModule g_AppModule;

// The main frame window: for now a plain window with the program's title.
class MainFrame : public CWindowImpl<MainFrame, CWindow, CFrameWinTraits> {
public:
    DECLARE_WND_CLASS_EX(L"QUENDEL", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, COLOR_APPWORKSPACE)

    BEGIN_MSG_MAP(MainFrame)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&)
    {
        PostQuitMessage(0);
        return 0;
    }
};

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show)
{
    wchar_t title[100] = L"Quendel";
    LoadStringW(g_AppModule.GetResourceInstance(), IDS_APP_TITLE, title, 100);

    MainFrame frame;
    if (!frame.Create(nullptr, CWindow::rcDefault, title, WS_OVERLAPPEDWINDOW))
        return 1;
    frame.ShowWindow(show);
    frame.UpdateWindow();

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
