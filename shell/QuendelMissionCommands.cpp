// Mission-data commands.
#include "shell/Quendel.h"

#include "core/Keys.h"
#include "mission/MissionDatabase.h"
#include "mission/files/CSVArchiver.h"
#include "mission/files/MergeDatabase.h"
#include "mission/files/MergeDatabaseDlg.h"
#include "mission/files/TSDArchiver.h"
#include "missionedit/pages/MissionDataTabPage.h"
#include "shell/dialogs/DialogSeam.h"
#include "shell/dialogs/FileDialogs.h"

#include <memory>
#include <new>

namespace {

// Name and path of every untitled mission that NewMissionData starts; Save turns to Save As while
// m_MissionUntitled is set.
const char* const DefaultMissionName = "Mission.tsd";

// The conflict questions run through the shell's dialog seam.
class ShellMergeDatabase : public MergeDatabase
{
public:
    using MergeDatabase::MergeDatabase;

protected:
    // Answers a merge conflict with the modal dialog's result, owned by the active window;
    // MergeMissionDatabase and OpenMissionData run their merges through this class.
    int AskUser(MergeDatabaseDlg& dialog) override
    {
        return static_cast<int>(RunModalDialog(dialog, ::GetActiveWindow()));
    }
};

// Splits only at the last backslash: "C:\Data\Op.tsd" gives "Op.tsd", and a path with no
// backslash, or with forward slashes only, comes back whole.
std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads a tsd or CSV file into 'target'. Raises the response (CSV) or a
// numbered error: 16 when the file cannot be read, 14 for invalid tsd data;
// the reader raises 14 and 25 itself.
void ImportMissionFile(const std::string& path, int kind, MissionDatabase& target)
{
    // Both readers report into this response as they open the file, so a failure there is caught
    // by the check before any import starts.
    ValidationResponse response(1, "");
    std::unique_ptr<DBUnarchiver> reader;
    if (kind == FileKindMissionCsv)
        reader.reset(new CSVUnarchiver(path, response));
    else
        reader.reset(new TSDUnarchiver(path, response));
    // Any problem while opening the file becomes FileOpenError, whatever the reader put in the
    // response.
    if (!response.IsValid())
        throw QuendelError::FileOpenError;
    // The import's own result is folded into the same response. The target may already hold part
    // of the file when a throw follows, so callers import into a database of their own.
    response.Merge(target.Import(*reader));
    if (!response.IsValid()) {
        // The CSV response travels whole, so its messages reach the user through
        // ReportMissionFailure's InvalidMissionData branch.
        if (kind == FileKindMissionCsv)
            throw response;
        throw QuendelError::CorruptFile;
    }
}

// The file messages name the file; the key's message names nothing.
void ReportFileError(HWND owner, QuendelErrorLst error, const std::string& path)
{
    // Every other error gets the path as the message argument.
    if (error == MissingKeyError)
        ::ReportError(owner, error);
    else
        ::ReportError(owner, error, path);
}

} // namespace

// Fails, changing nothing, when closing the current mission is refused, for example when the user
// cancels the save question.
bool Quendel::NewMissionData()
{
    if (!CloseMissionData())
        return false;
    // The name, path and flags are set between the load-begin and load-end states, as in
    // OpenMissionData.
    m_MissionData->SetState(DBEventLoadBegin);
    m_MissionName = DefaultMissionName;
    m_MissionPath = DefaultMissionName;
    m_MissionFormat = SaveFormatMissionData;
    m_MissionOpen = 1;
    // An untitled mission makes Save go to Save As.
    m_MissionUntitled = 1;
    m_MissionData->SetState(DBEventLoadEnd);
    // The waypoints page is brought forward only while another tab is current and the page exists.
    if (m_CurrentTab != MissionDataTab && m_MissionDataPage)
        m_MissionDataPage->ShowWaypointsPage();
    UpdateUI();
    SetMissionLoaded(1);
    return true;
}

// Must be called from inside a catch handler: the bare throw rethrows the exception being handled,
// and with none active the program terminates.
void Quendel::ReportMissionFailure(const std::string& path)
{
    try {
        throw;
    } catch (const ValidationResponse& response) {
        ::ReportError(m_hWnd, QuendelError::InvalidMissionData, response.GetMessages());
    } catch (QuendelErrorLst error) {
        // A raised number goes through ReportFileError, so MissingKeyError is shown without the
        // path.
        ReportFileError(m_hWnd, error, path);
    } catch (const std::bad_alloc&) {
        ::ReportError(m_hWnd, QuendelError::MemoryAllocationFailed);
    } catch (...) {
    }
}

void Quendel::OpenMissionData(const std::string& path, int kind)
{
    // The save question comes first; the open mission is replaced only once
    // the file was read whole, so a failed Open leaves it as it was.
    if (!AskSaveMission())
        return;
    SetStatusText(IDS_STATUS_OPENING);
    RedrawAll();
    SetCursor(m_WaitCursor);
    try {
        MissionDatabase incoming;
        ImportMissionFile(path, kind, incoming);

        // The loaded flag stays cleared while the old contents are deleted and the new ones copied
        // in.
        SetMissionLoaded(0);
        m_MissionData->SetState(DBEventLoadBegin);
        DeleteMissionContents();
        // Into an empty mission the merger copies everything and asks nothing.
        ShellMergeDatabase(m_MissionData).Merge(&incoming);
        // The format comes from the kind read, so a later Save writes the same format back to the
        // same path.
        m_MissionFormat = kind == FileKindMissionCsv ? SaveFormatMissionCsv : SaveFormatMissionData;
        m_MissionPath = path;
        m_MissionName = FileNameOf(path);
        m_MissionOpen = 1;
        m_MissionUntitled = 0;
        m_MissionModified = 0;
        m_MissionData->SetState(DBEventLoadEnd);
        SetMissionLoaded(1);

        // Limits found to be exceeded are only reported; the mission stays loaded.
        CheckMissionLimits();
        SelectTab(MissionDataTab);
        if (m_MissionDataPage)
            m_MissionDataPage->ShowWaypointsPage();
        UpdateUI();
    } catch (...) {
        ReportMissionFailure(path);
    }
    // Runs after both success and failure, so the cursor and status text are always restored.
    Refresh();
    SetCursor(m_ArrowCursor);
    SetStatusText(IDS_STATUS_IDLE);
}

// Returns true when nothing needs saving or the user declines. Yes returns the save's result, so a
// failed or cancelled Save As stops the caller. Any other answer returns false.
bool Quendel::AskSaveMission()
{
    if (!m_MissionOpen || !m_MissionModified)
        return true;
    switch (::ReportError(m_hWnd, QuendelError::SaveChanges, m_MissionName)) {
    case IDYES:
        // An untitled mission has no path yet, so the user picks one.
        return m_MissionUntitled ? SaveDocumentAs(MissionDataTab) : SaveMissionData();
    case IDNO:
        return true;
    default:
        return false;
    }
}

// Removes alerts, routes and waypoints but keeps the mission's name, path and flags; callers reset
// those themselves.
void Quendel::DeleteMissionContents()
{
    m_MissionData->GetAlertDatabase()->DeleteAll();
    m_MissionData->GetRouteDatabase()->DeleteAll();
    m_MissionData->DeleteAllWaypoints();
}

// A refused save question returns false with the mission untouched, though the status text and
// refresh still run.
bool Quendel::CloseMissionData()
{
    if (!m_MissionOpen)
        return true;
    const bool result = AskSaveMission();
    if (result) {
        // The clear is bracketed by clear-begin and clear-end states, with the loaded flag off
        // while the contents are deleted.
        m_MissionData->SetState(DBEventClearBegin);
        SetMissionLoaded(0);
        DeleteMissionContents();
        SetMissionLoaded(1);
        m_MissionData->SetState(DBEventClearEnd);
        m_MissionName.clear();
        m_MissionPath.clear();
        m_MissionFormat = SaveFormatMissionData;
        m_MissionOpen = 0;
        m_MissionUntitled = 0;
        m_MissionModified = 0;
    }
    SetStatusText(IDS_STATUS_IDLE);
    Refresh();
    return result;
}

// Returns false without writing when nothing changed. Untitled missions go through Save As.
bool Quendel::SaveMissionData()
{
    if (!m_MissionModified)
        return false;
    if (m_MissionUntitled)
        return SaveDocumentAs(MissionDataTab);
    return WriteMissionData(m_MissionPath, m_MissionFormat);
}

// Returns true when no mission is open, since there is nothing to write, and false without a
// message for a format other than the two mission formats.
bool Quendel::WriteMissionData(std::string path, int format)
{
    if (!m_MissionOpen)
        return true;
    if (format != SaveFormatMissionData && format != SaveFormatMissionCsv)
        return false;
    SetStatusText(IDS_STATUS_SAVING);
    SetCursor(m_WaitCursor);
    bool written = false;
    bool reported = false;
    try {
        if (format == SaveFormatMissionCsv) {
            CSVArchiver writer(path);
            // WriteFile is skipped when Export fails, and the save counts as failed.
            written = m_MissionData->Export(writer) && writer.WriteFile();
        } else {
            TSDArchiver writer(path);
            written = m_MissionData->Export(writer) && writer.WriteFile();
        }
    } catch (QuendelErrorLst error) {
        // Only these four raised errors get their own message; anything else falls through to the
        // general save error below.
        if (error == QuendelError::SaveError || error == QuendelError::CorruptFile ||
            error == QuendelError::FileOpenError || error == MissingKeyError) {
            ReportFileError(m_hWnd, error, path);
            reported = true;
        }
    } catch (...) {
    }
    // A failed save always tells the user, once.
    if (!written && !reported)
        ::ReportError(m_hWnd, QuendelError::SaveError, path);
    // Only a successful write adopts the new path, name and format, which is how Save As changes
    // where later saves go.
    if (written) {
        m_MissionFormat = format;
        m_MissionUntitled = 0;
        m_MissionModified = 0;
        m_MissionPath = path;
        m_MissionName = FileNameOf(path);
    }
    SetCursor(m_ArrowCursor);
    SetStatusText(IDS_STATUS_IDLE);
    return written;
}

LRESULT Quendel::OnMergeMissionData(WORD, WORD, HWND, BOOL&)
{
    SetStatusText(IDS_STATUS_MERGING);
    RedrawAll();
    int kind = FileKindMissionData;
    std::string path;
    const int chosen = ShowOpenFileDialog(m_hWnd, OpenModeMergeMissionData, &kind, &path);
    RedrawAll();
    // A cancelled dialog is silent unless it set the kind to FileKindNone, which means an
    // unsupported file. A chosen file of any other kind is also dropped without a message.
    if (!chosen || (kind != FileKindMissionData && kind != FileKindMissionCsv)) {
        if (!chosen && kind == FileKindNone)
            ::ReportError(m_hWnd, QuendelError::UnsupportedFileType);
        SetStatusText(IDS_STATUS_IDLE);
        return 0;
    }
    HCURSOR previous = SetCursor(m_WaitCursor);
    try {
        // The incoming data gets a database of its own, so a failed read leaves the open mission
        // as it was.
        std::unique_ptr<MissionDatabase> incoming(new MissionDatabase);
        ImportMissionFile(path, kind, *incoming);
        MergeMissionDatabase(incoming.get());
    } catch (...) {
        ReportMissionFailure(path);
    }
    // Restores the cursor that was current before, or the arrow when there was none.
    SetCursor(previous ? previous : m_ArrowCursor);
    SetStatusText(IDS_STATUS_IDLE);
    return 0;
}

// A null database is ignored. Conflicts between the two databases are put to the user through
// ShellMergeDatabase's dialog.
void Quendel::MergeMissionDatabase(MissionDatabase* incoming)
{
    if (!incoming)
        return;
    {
        // The merger sits in its own scope, so it is destroyed before the limits check and UI
        // update.
        std::unique_ptr<ShellMergeDatabase> merger(new ShellMergeDatabase(m_MissionData));
        m_MissionData->SetState(DBEventMergeBegin);
        merger->Merge(incoming);
        m_MissionData->SetState(DBEventMergeEnd);
    }
    CheckMissionLimits();
    SelectTab(MissionDataTab);
    if (m_MissionDataPage)
        m_MissionDataPage->ShowWaypointsPage();
    UpdateUI();
}

// Returns true when the mission breaks a limit, after showing the validation messages, and false
// when it is valid. OnFileSend uses a true result to refuse sending.
bool Quendel::CheckMissionLimits()
{
    ValidationResponse response(1, "");
    response.Merge(m_MissionData->Validate());
    if (response.IsValid())
        return false;
    ::ReportError(m_hWnd, QuendelError::MissionDataLimitations, response.GetMessages());
    return true;
}

// Forwards the edit command to the mission data page with its id, code and control unchanged; with
// no page the command is dropped.
LRESULT Quendel::OnEditCutCopyPaste(WORD code, WORD id, HWND control, BOOL&)
{
    if (m_MissionDataPage)
        m_MissionDataPage->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
    return 0;
}
