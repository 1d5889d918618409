// Send and COM Port Setup.
#include "shell/Quendel.h"

LRESULT Quendel::OnFileSend(WORD, WORD, HWND, BOOL&)
{
    return 0;
}

LRESULT Quendel::OnComPortSetup(WORD, WORD, HWND, BOOL&)
{
    return 0;
}
