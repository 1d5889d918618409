// Receive.
#include "shell/Quendel.h"

LRESULT Quendel::OnFileReceive(WORD, WORD, HWND, BOOL&)
{
    return 0;
}
