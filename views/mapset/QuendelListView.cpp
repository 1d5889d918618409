#include "views/mapset/QuendelListView.h"

#include <cstdlib>

BOOL QuendelListView::GetSelectedObjects(int** indices, int* count)
{
    *indices = nullptr;
    *count = static_cast<int>(m_StubSelection.size());
    if (*count == 0)
        return FALSE;
    *indices = static_cast<int*>(std::calloc(m_StubSelection.size(), sizeof(int)));
    if (!*indices)
        return FALSE;
    for (int i = 0; i < *count; ++i)
        (*indices)[i] = m_StubSelection[i];
    return TRUE;
}
