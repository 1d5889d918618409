// Send and COM Port Setup.
#include "shell/Quendel.h"

#include <new>

#include "core/QuendelError.h"
#include "mapset/document/TessarySet.h"
#include "shell/controls/QuendelStatusBar.h"
#include "transfer/ComPortSettings.h"
#include "transfer/DataXferSend.h"
#include "views/mapset/QuendelListView.h"

LRESULT Quendel::OnFileSend(WORD, WORD, HWND, BOOL&)
{
    try {
        if (m_MapSet)
            m_MapSet->UpdateMemoryUse();
        if (m_ListView)
            m_ListView->Refresh();
    } catch (QuendelErrorLst error) {
        if (error == QuendelError::FatalInternalError) {
            // The set does not fit the receiver: the size message, and the
            // set's unsaved changes stay offered for saving.
            m_MapSet->SetModified();
            m_MapSet->CheckLimits(m_hWnd);
            return 0;
        }
    } catch (...) {
    }
    if (m_StatusBar)
        m_StatusBar->SetText(IDS_STATUS_SENDING);
    const bool overLimits = (m_MapSet && m_MapSet->CheckLimits(m_hWnd)) || CheckMissionLimits();
    if (!overLimits) {
        DataXferSend* dialog = new (std::nothrow) DataXferSend(m_Instance, m_MapSet);
        if (!dialog) {
            ::ReportError(m_hWnd, QuendelError::MemoryAllocationFailed);
        } else {
            // Maps delivered meanwhile wait until no worker reads the set.
            BeginTransferDialog();
            dialog->Run();
            EndTransferDialog();
            delete dialog;
        }
    }
    if (m_StatusBar)
        m_StatusBar->SetText(IDS_STATUS_IDLE);
    return 0;
}

LRESULT Quendel::OnComPortSetup(WORD, WORD, HWND, BOOL&)
{
    ComPortSettings settings;
    return settings.DoModal(GetActiveWindow());
}
