// Maps delivered by the map service, and the fatal overflow of the map set.
#include "shell/Quendel.h"

#include <objbase.h>

#include "intake/QuendelSocketInterface.h"
#include "mapset/document/MapMemory.h"
#include "mapset/document/TessarySet.h"
#include "mapset/records/ObjectRecords.h"
#include "mapset/records/UIDImage.h"
#include "mapset/records/UIDVector.h"
#include "mission/MissionDatabase.h"
#include "shell/controls/QuendelStatusBar.h"
#include "shell/controls/TabControl.h"
#include "views/mapset/QuendelListView.h"

namespace {

// The program's one client of the map service.
QuendelSocketInterface g_SocketInterface;

enum MapKind
{
    VectorMap = 1,
    RasterMap = 2,
};

} // namespace

void Quendel::ConnectMapService()
{
    if (!m_SocketInterface)
        m_SocketInterface = &g_SocketInterface;
    // The service's events are calls into this thread's apartment.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    m_SocketInterface->Connect(m_Instance, m_hWnd, m_DetailSettings);
}

void Quendel::DisconnectMapService()
{
    if (m_SocketInterface)
        m_SocketInterface->Disconnect();
}

LRESULT Quendel::OnMapDataReceiveBegin(UINT, WPARAM, LPARAM, BOOL&)
{
    if (m_StatusBar)
        m_StatusBar->SetText(IDS_STATUS_RECEIVING_MAPS);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    SetCursor(m_WaitCursor);
    return 0;
}

int Quendel::PrepareMapInsertion()
{
    // A delivered map always lands in a map set.
    if (!m_MapSet->IsOpen()) {
        if (!NewMapSet() && !m_MapSet->IsOpen())
            m_MapSet->New(L"Map Set.tsm");
        if (m_TabControl)
            m_TabControl->SelectPage(m_TabIndex[MapSetObjectsTab], true);
    }
    if (!m_ListView)
        return -1;
    int position = GetInsertionPosition();
    if (position == -1)
        position = m_ListView->RowToObjectIndex(m_ListView->GetItemCount());
    return position;
}

LRESULT Quendel::OnMapDataInsert(UINT, WPARAM kind, LPARAM object, BOOL&)
{
    if (m_StatusBar)
        m_StatusBar->SetText(IDS_STATUS_INSERTING);
    bool inserted = false;
    if ((kind == VectorMap || kind == RasterMap) && object && m_MapSet) {
        try {
            if (m_TransferDialogOpen) {
                // The transfer is reading the map set: keep the record for
                // when its dialog has closed.
                uint16_t* record = kind == VectorMap
                                       ? reinterpret_cast<UIDVector*>(object)->Serialize(m_MapSet->GetKindCode(1))
                                       : reinterpret_cast<UIDRaster*>(object)->Serialize(m_MapSet->GetKindCode(2));
                if (record)
                    m_HeldMaps.push_back(record);
            } else {
                const int position = PrepareMapInsertion();
                inserted = kind == RasterMap ? m_MapSet->AddRaster(reinterpret_cast<UIDRaster*>(object), position)
                                             : m_MapSet->AddVector(reinterpret_cast<UIDVector*>(object), position);
            }
        } catch (QuendelErrorLst error) {
            if (error == QuendelError::FatalInternalError) {
                ReportError(error);
                return 0;
            }
        } catch (const std::bad_alloc&) {
            ::ReportError(m_hWnd, QuendelError::MemoryAllocationFailed);
        }
    }
    UpdateUI();
    SetStatusText(IDS_STATUS_IDLE);
    return inserted ? 0 : 1;
}

LRESULT Quendel::OnMapDataReceiveEnd(UINT, WPARAM, LPARAM, BOOL&)
{
    SetStatusText(IDS_STATUS_IDLE);
    SetCursor(m_ArrowCursor);
    return 0;
}

void Quendel::BeginTransferDialog()
{
    ++m_TransferDialogOpen;
}

void Quendel::EndTransferDialog()
{
    if (m_TransferDialogOpen > 0)
        --m_TransferDialogOpen;
    if (m_TransferDialogOpen || m_HeldMaps.empty() || !m_MapSet)
        return;
    std::vector<uint16_t*> held;
    held.swap(m_HeldMaps);
    std::size_t next = 0;
    try {
        for (; next < held.size(); ++next) {
            const int position = PrepareMapInsertion();
            // Ownership passes with the call, also when it fails.
            m_MapSet->InsertObject(held[next], position < 0 ? -1 : position);
        }
    } catch (QuendelErrorLst error) {
        for (++next; next < held.size(); ++next)
            FreeRecordBlock(held[next]);
        if (error == QuendelError::FatalInternalError)
            ReportError(error);
        return;
    }
    UpdateUI();
}

void Quendel::ReportError(int errorNumber)
{
    // The map set's fatal placement error: 1 an image, 2 a raster.
    const uint32_t lastError = LastPlacementError() ? LastPlacementError() : GetLastError();
    ::ReportError(m_hWnd, errorNumber, static_cast<int>(lastError - 0x20000000u));
    SetCursor(m_ArrowCursor);
    // The program ends here. The map set cannot be kept as it is, but the
    // mission data has nothing to do with the failure: it is offered.
    if (m_MissionModified && m_MissionData &&
        ::ReportError(m_hWnd, QuendelError::SaveChanges, m_MissionName) == IDYES)
        SaveMissionForExit();
    m_MissionModified = 0;
    SendMessage(WM_COMMAND, ID_APP_EXIT);
}

bool Quendel::SaveMissionForExit()
{
    return SaveMissionData();
}

void Quendel::FreeHeldMaps()
{
    for (uint16_t* record : m_HeldMaps)
        FreeRecordBlock(record);
    m_HeldMaps.clear();
}
