// File and map-set commands.
#include "shell/Quendel.h"

LRESULT Quendel::OnFileNew(WORD, WORD, HWND, BOOL&)
{
    return 0;
}

LRESULT Quendel::OnFileOpen(WORD, WORD, HWND, BOOL&)
{
    return 0;
}

LRESULT Quendel::OnFileClose(WORD, WORD, HWND, BOOL&)
{
    return 0;
}

LRESULT Quendel::OnFileCloseAll(WORD, WORD, HWND, BOOL&)
{
    return 0;
}

LRESULT Quendel::OnFileSave(WORD, WORD, HWND, BOOL&)
{
    return 0;
}

LRESULT Quendel::OnFileSaveAs(WORD, WORD, HWND, BOOL&)
{
    return 0;
}

LRESULT Quendel::OnFileSaveAll(WORD, WORD, HWND, BOOL&)
{
    return 0;
}

LRESULT Quendel::OnInsertMapSet(WORD, WORD, HWND, BOOL&)
{
    return 0;
}

LRESULT Quendel::OnInsertImage(WORD, WORD, HWND, BOOL&)
{
    return 0;
}

LRESULT Quendel::OnFileProperties(WORD, WORD, HWND, BOOL&)
{
    return 0;
}

LRESULT Quendel::OnEditUndo(WORD, WORD, HWND, BOOL&)
{
    return 0;
}

LRESULT Quendel::OnEditMoveUp(WORD, WORD, HWND, BOOL&)
{
    return 0;
}

LRESULT Quendel::OnEditMoveDown(WORD, WORD, HWND, BOOL&)
{
    return 0;
}

LRESULT Quendel::OnEditDelete(WORD, WORD, HWND, BOOL&)
{
    return 0;
}

LRESULT Quendel::OnEditSelectAll(WORD, WORD, HWND, BOOL&)
{
    return 0;
}

LRESULT Quendel::OnEditDeselectAll(WORD, WORD, HWND, BOOL&)
{
    return 0;
}

bool Quendel::QueryCloseDocuments()
{
    return true;
}

bool Quendel::NewMapSet()
{
    return false;
}

bool Quendel::CloseMapSet()
{
    return true;
}
