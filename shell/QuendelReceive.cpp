// Receive.
#include "shell/Quendel.h"

#include "core/TextFunctions.h"
#include "mapset/document/TessarySet.h"
#include "mission/MissionDatabase.h"
#include "missionedit/pages/MissionDataTabPage.h"
#include "shell/controls/QuendelStatusBar.h"
#include "transfer/DataXferReceive.h"
#include "views/mapset/QuendelListView.h"

#include <memory>
#include <new>

namespace {

// Ends the transfer bracket however the command leaves.
class TransferBracket
{
public:
    // Begins in the constructor and ends in the destructor, so an early return or exception still
    // ends the bracket exactly once; copying is deleted so no second End can happen.
    explicit TransferBracket(Quendel& window) : m_Window(window) { m_Window.BeginTransferDialog(); }
    ~TransferBracket() { m_Window.EndTransferDialog(); }
    TransferBracket(const TransferBracket&) = delete;
    TransferBracket& operator=(const TransferBracket&) = delete;

private:
    Quendel& m_Window;
};

} // namespace

// Passes the user's answer through, except "save first": that runs Save As for the given tab and
// becomes replace on success or cancel on failure.
int Quendel::AskReceiveAnswer(DataXferReceiveRequest& request, int kind, const std::string& name, int open,
                              int modified, int message)
{
    const int answer = request.AskUser(ReceivePrompt{name, open, modified, message});
    if (answer != ASK_SAVE_FIRST)
        return answer;
    return SaveDocumentAs(kind) ? ASK_REPLACE : ASK_CANCEL;
}

// Returns false only when HandleMapSetError takes the raised error, which makes OnFileReceive stop
// before the mission. No data or an empty block returns true.
bool Quendel::InsertReceivedMaps(DataXferReceive& receive, int answer)
{
    HGLOBAL block = nullptr;
    const unsigned size = receive.GetMapData(block);
    if (!block)
        return true;
    // Freed on every path, the fatal one included.
    std::unique_ptr<void, HGLOBAL(WINAPI*)(HGLOBAL)> owned(block, &GlobalFree);
    if (size == 0)
        return true;
    if (answer == ASK_REPLACE) {
        // The save question was answered before the transfer.
        if (m_MapSet->IsOpen()) {
            // A replace drops the open map set without asking, then starts a new one.
            m_MapSet->Close();
            m_MapSetUntitled = 0;
        }
        NewMapSet();
    }
    const int position = PrepareMapInsertion();
    bool parsed = false;
    int error = 0;
    bool outOfMemory = false;
    // The raised error is only recorded here, so the block is unlocked and freed before the error
    // is handled.
    try {
        parsed = m_MapSet->ParseObjects(GlobalLock(block), size, position, nullptr, nullptr);
    } catch (QuendelErrorLst thrown) {
        error = thrown;
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    } catch (...) {
    }
    GlobalUnlock(block);
    // Frees the block now instead of at return.
    owned.reset();
    if (HandleMapSetError(error))
        return false;
    if (outOfMemory)
        ::ReportError(m_hWnd, QuendelError::MemoryAllocationFailed);
    // A parse that failed or threw something else ends quietly with true.
    if (!parsed)
        return true;
    if (m_ListView)
        m_ListView->Refresh();
    if (m_MapSet->IsModified())
        UpdateUI();
    m_MapSet->CheckLimits(m_hWnd);
    if (m_CurrentTab == MapSetObjectsTab && m_StatusBar)
        m_StatusBar->SetStatus(IDS_STATUS_RECEIVING, m_MapSet->GetObjectCount(),
                               static_cast<int>(m_MapSet->GetUsedWords() * 2));
    return true;
}

void Quendel::MergeReceivedMission(DataXferReceive& receive, int answer)
{
    // Owns the received database; it is freed once the merge has copied from it.
    std::unique_ptr<MissionDatabase> received(receive.GetMissionDatabase());
    if (!received)
        return;
    if (answer == ASK_REPLACE) {
        if (m_MissionOpen) {
            // The save question was answered before the transfer.
            m_MissionModified = 0;
            CloseMissionData();
        }
        NewMissionData();
    }
    // After a replace this merges into the fresh, empty mission; otherwise into the open one.
    MergeMissionDatabase(received.get());
    received.reset();
    if (m_CurrentTab == MissionDataTab && m_MissionDataPage)
        m_MissionDataPage->ShowWaypointsPage();
}

LRESULT Quendel::OnFileReceive(WORD, WORD, HWND, BOOL&)
{
    try {
        std::unique_ptr<DataXferReceive> receive(new DataXferReceive(m_Instance, m_MapSet));
        if (receive->CheckPort()) {
            std::unique_ptr<DataXferReceiveRequest> request(new DataXferReceiveRequest);
            SetStatusText(IDS_STATUS_RECEIVING);
            if (request->Run()) {
                // Bit 1 means maps and bit 2 means mission data, and Run receives both as one
                // value. The answers default to replace but are read only for selected contents.
                int contents = 0;
                bool proceed = true;
                int mapAnswer = ASK_REPLACE;
                int missionAnswer = ASK_REPLACE;
                if (request->GetMapsSelected()) {
                    contents |= 1;
                    mapAnswer = AskReceiveAnswer(*request, MapSetObjectsTab, NarrowText(m_MapSet->GetName()),
                                                 m_MapSet->IsOpen(), m_MapSet->IsModified(),
                                                 QuendelError::AddToMapSet);
                    proceed = mapAnswer != ASK_CANCEL;
                }
                // The mission question is asked only if the maps question was not cancelled.
                if (proceed && request->GetMissionSelected()) {
                    contents |= 2;
                    missionAnswer = AskReceiveAnswer(*request, MissionDataTab, m_MissionName, m_MissionOpen,
                                                     m_MissionModified, QuendelError::MergeData);
                    proceed = missionAnswer != ASK_CANCEL;
                }
                if (proceed) {
                    SetStatusText(IDS_STATUS_RECEIVING);
                    // Maps the map service delivers meanwhile are held until
                    // the received ones are in place, so that a replaced map
                    // set does not take them with it.
                    TransferBracket bracket(*this);
                    // The bracket's scope closes after this block, including the early return at
                    // 629.
                    if (receive->Run(contents)) {
                        if ((contents & 1) && !InsertReceivedMaps(*receive, mapAnswer))
                            return 0;
                        if (contents & 2)
                            MergeReceivedMission(*receive, missionAnswer);
                    }
                }
            }
        }
    } catch (const std::bad_alloc&) {
        ::ReportError(m_hWnd, QuendelError::MemoryAllocationFailed);
    }
    SetStatusText(IDS_STATUS_IDLE);
    return 0;
}
