// Maps delivered by the map service.
#include "shell/Quendel.h"

void Quendel::ConnectMapService()
{
}

void Quendel::DisconnectMapService()
{
}

LRESULT Quendel::OnMapDataReceiveBegin(UINT, WPARAM, LPARAM, BOOL&)
{
    return 0;
}

LRESULT Quendel::OnMapDataInsert(UINT, WPARAM, LPARAM, BOOL&)
{
    return 0;
}

LRESULT Quendel::OnMapDataReceiveEnd(UINT, WPARAM, LPARAM, BOOL&)
{
    return 0;
}
