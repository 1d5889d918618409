// Closes Quendel as a user would: waits up to 30 s for its main window and
// posts it WM_CLOSE. Exit code 0 when the message was posted.
#include <windows.h>

#include <cstdio>

int main()
{
    for (int waited = 0; waited < 30000; waited += 50) {
        HWND window = FindWindowW(L"QUENDEL", nullptr);
        if (window && IsWindowVisible(window)) {
            if (!PostMessageW(window, WM_CLOSE, 0, 0))
                break;
            std::printf("closed\n");
            return 0;
        }
        Sleep(50);
    }
    std::printf("no main window\n");
    return 1;
}
