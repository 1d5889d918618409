#include <windows.h>

int wmain(int argc, wchar_t** argv)
{
    // Started only by Quendel with the name of its shared memory.
    return argc == 2 ? 0 : 1;
}
