#include <windows.h>
#include <timeapi.h>

#include "seriallink/Porvex.h"

int wmain(int argc, wchar_t** argv)
{
    // Every millisecond pause and time-out of the link needs the fine timer.
    timeBeginPeriod(1);
    // One link and one port per process; too large for the stack.
    static Porvex porvex;
    int code = porvex.Main(argc, argv);
    timeEndPeriod(1);
    return code;
}
