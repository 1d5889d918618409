// File and map-set commands.
#include "shell/Quendel.h"

#include "core/TextFunctions.h"
#include "mapset/document/TSMFile.h"
#include "mapset/document/TessarySet.h"
#include "mapset/records/UIDImage.h"
#include "missionedit/pages/MissionDataTabPage.h"
#include "shell/controls/QuendelStatusBar.h"
#include "shell/controls/TabControl.h"
#include "shell/dialogs/DialogSeam.h"
#include "shell/dialogs/FileDialogs.h"
#include "shell/dialogs/FileNewDlg.h"
#include "shell/dialogs/FilePropertiesDlg.h"
#include "views/mapset/MSOTabPage.h"
#include "views/mapset/QuendelListView.h"
#include "views/preview/RasterPreviewTabPage.h"
#include "views/preview/VectorPreviewTabPage.h"

#include <cstdlib>
#include <memory>
#include <new>

namespace {

// A new map set gets this name and is marked untitled, so its first save goes through Save As.
const wchar_t* const DefaultMapSetName = L"Map Set.tsm";
// BareFileName cuts longer names to this many characters.
constexpr size_t MaxImageName = 255;

// The file name of a path without its folder and extension.
std::string BareFileName(const std::string& path)
{
    // Only the name part is asked for. When splitting fails, for example because the name is
    // longer than the buffer, the result is an empty string. Example: "C:\maps\coast.bmp" gives
    // "coast".
    char name[_MAX_FNAME] = {};
    if (_splitpath_s(path.c_str(), nullptr, 0, nullptr, 0, name, sizeof name, nullptr, 0) != 0)
        return std::string();
    std::string bare = name;
    if (bare.size() > MaxImageName)
        bare.resize(MaxImageName);
    return bare;
}

// Rebuilds the WM_COMMAND wParam from its split parts, with the id in the low word, so a forwarded
// command reaches a page in the same form as the original.
WPARAM CommandParameter(WORD code, WORD id)
{
    return MAKEWPARAM(id, code);
}

} // namespace

// ---- Shared steps

// Pane 0 only: the counters that the pages keep in panes 1 and 2 stay.
void Quendel::SetStatusText(UINT stringId)
{
    if (m_StatusBar)
        m_StatusBar->SetText(stringId);
}

void Quendel::RedrawAll()
{
    // A null rectangle and region cover the whole main window, and RDW_UPDATENOW paints at once,
    // so the window is repainted before a dialog or a long load takes over.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

int Quendel::GetInsertionPosition() const
{
    if (!m_ListView)
        return -1;
    // The insertion position is the object index of the list's selection mark, or -1 when there is
    // no list view.
    return m_ListView->RowToObjectIndex(m_ListView->SyncSelectionMark());
}

void Quendel::SelectTab(int page)
{
    // m_TabIndex turns a page constant into the tab control's own position for that page.
    if (m_TabControl && m_TabControl->IsWindow())
        m_TabControl->SelectPage(m_TabIndex[page], true);
}

// Only the fatal error is handled: ReportError offers to save the mission data and sends the exit
// command. The return of true tells callers to stop at once; any other error returns false and the
// caller goes on.
bool Quendel::HandleMapSetError(int error)
{
    if (error != QuendelError::FatalInternalError)
        return false;
    ReportError(error);
    return true;
}

// Returns false only after the fatal error. Other exceptions are swallowed, and a failed Load also
// returns true, so callers reset the cursor and status in every case except the fatal one.
bool Quendel::LoadMapSetFile(const std::string& path, int position, bool opening)
{
    try {
        // Opening reports file errors on the window; inserting on no owner.
        if (m_MapSet->Load(WidenText(path), position, opening ? m_hWnd : nullptr)) {
            // Opening shows the objects page and refreshes everything; inserting only updates menu
            // state. Limits are checked only after a load that succeeded.
            if (opening) {
                SelectTab(MapSetObjectsTab);
                Refresh();
            } else {
                UpdateUI();
            }
            m_MapSet->CheckLimits(m_hWnd);
        }
    } catch (QuendelErrorLst error) {
        if (HandleMapSetError(error))
            return false;
    } catch (...) {
    }
    return true;
}

// ---- New, Open, Close

LRESULT Quendel::OnFileNew(WORD, WORD, HWND, BOOL&)
{
    INT_PTR result = IDCANCEL;
    {
        // The dialog lives in its own scope, so it is destroyed before the redraw and before the
        // new document is made.
        std::unique_ptr<FileNewDlg> dialog(new FileNewDlg);
        result = RunModalDialog(*dialog, ::GetActiveWindow());
    }
    RedrawAll();
    // The dialog's result is the id of the chosen button; any other result, such as IDCANCEL, does
    // nothing.
    if (result == IDC_NEW_MAP_SET) {
        NewMapSet();
        SelectTab(MapSetObjectsTab);
    } else if (result == IDC_NEW_MISSION_DATA) {
        NewMissionData();
        // The page follows the choice, also when the close was cancelled.
        SelectTab(MissionDataTab);
    }
    return 0;
}

bool Quendel::NewMapSet()
{
    // False when the user cancels closing the current map set, or when saving it fails; the old
    // set then stays open.
    if (!CloseMapSet())
        return false;
    m_MapSet->New(DefaultMapSetName);
    Refresh();
    m_MapSetUntitled = 1;
    return true;
}

LRESULT Quendel::OnFileOpen(WORD, WORD, HWND, BOOL&)
{
    SetStatusText(IDS_STATUS_OPENING);
    RedrawAll();
    // kind is in and out: the dialog starts on map sets and reports the chosen kind. FileKindNone
    // after a failed dialog means an unsupported type was picked, not a plain cancel.
    int kind = FileKindMapSet;
    std::string path;
    const int chosen = ShowOpenFileDialog(m_hWnd, OpenModeOpen, &kind, &path);
    RedrawAll();
    if (!chosen) {
        if (kind == FileKindNone)
            ::ReportError(m_hWnd, QuendelError::UnsupportedFileType);
        SetStatusText(IDS_STATUS_IDLE);
        return 0;
    }
    if (kind == FileKindMapSet) {
        // When the close is cancelled, CloseMapSet has already put the idle text back.
        if (!CloseMapSet())
            return 0;
        SetStatusText(IDS_STATUS_OPENING);
        RedrawAll();
        SetCursor(m_WaitCursor);
        // After the fatal error the program is leaving, so the cursor and status are not reset.
        if (!LoadMapSetFile(path, 0, true))
            return 0;
        SetCursor(m_ArrowCursor);
    } else if (kind == FileKindMissionData || kind == FileKindMissionCsv) {
        // Mission data opens beside the map set, which is not closed.
        OpenMissionData(path, kind);
    }
    SetStatusText(IDS_STATUS_IDLE);
    return 0;
}

LRESULT Quendel::OnFileClose(WORD, WORD, HWND, BOOL&)
{
    SetStatusText(IDS_STATUS_CLOSING);
    // Only the document of the current tab is closed; on other tabs the command only refreshes.
    if (m_CurrentTab == MapSetObjectsTab)
        CloseMapSet();
    else if (m_CurrentTab == MissionDataTab)
        CloseMissionData();
    Refresh();
    SetStatusText(IDS_STATUS_IDLE);
    return 0;
}

LRESULT Quendel::OnFileCloseAll(WORD, WORD, HWND, BOOL&)
{
    QueryCloseDocuments();
    return 0;
}

bool Quendel::QueryCloseDocuments()
{
    SetStatusText(IDS_STATUS_CLOSING);
    // && stops early: when the map set close is cancelled, the mission data is not closed and
    // false is returned.
    const bool closed = CloseMapSet() && CloseMissionData();
    Refresh();
    SetStatusText(IDS_STATUS_IDLE);
    return closed;
}

bool Quendel::CloseMapSet()
{
    // No map set object counts as closed.
    if (!m_MapSet)
        return true;
    bool result = true;
    // Only an open, modified set asks. Yes saves first, and a failed save keeps the set open; No
    // discards; any other answer, such as Cancel, keeps it open.
    if (m_MapSet->IsOpen() && m_MapSet->IsModified()) {
        switch (::ReportError(m_hWnd, QuendelError::SaveChanges, m_MapSet->GetName())) {
        case IDYES:
            result = SaveMapSet();
            break;
        case IDNO:
            break;
        default:
            result = false;
            break;
        }
    }
    if (result) {
        m_MapSet->Close();
        m_MapSetUntitled = 0;
        Refresh();
    }
    SetStatusText(IDS_STATUS_IDLE);
    return result;
}

// ---- Save

LRESULT Quendel::OnFileSave(WORD, WORD, HWND, BOOL&)
{
    // SaveMapSet checks for changes itself; the mission data is saved only when flagged modified.
    if (m_CurrentTab == MapSetObjectsTab)
        SaveMapSet();
    else if (m_CurrentTab == MissionDataTab && m_MissionModified)
        SaveMissionData();
    Refresh();
    return 0;
}

LRESULT Quendel::OnFileSaveAll(WORD, WORD, HWND, BOOL&)
{
    // Both are tried whatever the tab; SaveMapSet does nothing unless an open, modified map set
    // exists.
    SaveMapSet();
    SaveMissionData();
    Refresh();
    return 0;
}

LRESULT Quendel::OnFileSaveAs(WORD, WORD, HWND, BOOL&)
{
    RedrawAll();
    SaveDocumentAs(m_CurrentTab);
    return 0;
}

bool Quendel::SaveMapSet()
{
    // Nothing to save also returns false.
    if (!m_MapSet || !m_MapSet->IsOpen() || !m_MapSet->IsModified())
        return false;
    // An untitled set goes to Save As, which offers its current name.
    if (m_MapSetUntitled)
        return SaveDocumentAs(MapSetObjectsTab);
    SetStatusText(IDS_STATUS_SAVING);
    RedrawAll();
    SetCursor(m_WaitCursor);
    const std::wstring path = m_MapSet->GetFolder() + L"\\" + m_MapSet->GetName();
    // The file keeps the form it has.
    int format = SaveFormatMapSet;
    {
        // The probe opens read-only in its own scope, so it closes before Save writes the same
        // path. If the file cannot be opened, the set is saved uncompressed.
        TSMFile probe;
        if (probe.Open(path, GENERIC_READ) && probe.IsCompressed())
            format = SaveFormatMapSetCompressed;
    }
    bool result = false;
    if (m_MapSet->Save(path, format, m_hWnd)) {
        Refresh();
        m_MapSetUntitled = 0;
        result = true;
    }
    SetCursor(m_ArrowCursor);
    SetStatusText(IDS_STATUS_IDLE);
    return result;
}

bool Quendel::SaveDocumentAs(int kind)
{
    // The kind picks both the dialog's mode and its starting file kind, which the dialog may
    // change.
    int initialKind;
    std::string proposed;
    if (kind == MapSetObjectsTab) {
        if (!m_MapSet || !m_MapSet->IsOpen())
            return false;
        initialKind = FileKindMapSet;
        proposed = NarrowText(m_MapSet->GetName());
    } else if (kind == MissionDataTab) {
        proposed = m_MissionName;
        // Without a dot the whole name is compared. Example: "route.csv" gives "csv" and the CSV
        // kind; "route.txt" gives the mission data kind.
        const size_t dot = proposed.find_last_of('.');
        const std::string extension = dot == std::string::npos ? proposed : proposed.substr(dot + 1);
        initialKind = lstrcmpiA(extension.c_str(), "csv") == 0 ? FileKindMissionCsv : FileKindMissionData;
    } else {
        return false;
    }

    SetStatusText(IDS_STATUS_SAVING);
    // The dialog's mode is the document's kind; a map set is offered
    // uncompressed first.
    const int mode = initialKind;
    // The dialog fills in the format as well as the path.
    int format = 0;
    std::string path = proposed;
    bool result = false;
    if (ShowSaveAsDialog(m_hWnd, mode, &initialKind, &path, &format)) {
        RedrawAll();
        SetCursor(m_WaitCursor);
        // Both writers report their own failures with message 13 (or the
        // key's message), so none is added here.
        if (kind == MapSetObjectsTab) {
            // The untitled mark is cleared only when the save succeeded.
            result = m_MapSet->Save(WidenText(path), format, m_hWnd);
            if (result)
                m_MapSetUntitled = 0;
        } else {
            result = WriteMissionData(path, format);
        }
    }
    // Refresh and the cursor and status reset also run after a cancelled dialog.
    Refresh();
    SetCursor(m_ArrowCursor);
    SetStatusText(IDS_STATUS_IDLE);
    return result;
}

// ---- Insert

LRESULT Quendel::OnInsertMapSet(WORD, WORD, HWND, BOOL&)
{
    SetStatusText(IDS_STATUS_INSERTING);
    int kind = FileKindMapSet;
    std::string path;
    if (!ShowOpenFileDialog(m_hWnd, OpenModeInsertMapSet, &kind, &path)) {
        if (kind == FileKindNone)
            ::ReportError(m_hWnd, QuendelError::UnsupportedFileType);
        SetStatusText(IDS_STATUS_IDLE);
        return 0;
    }
    // Repaints without erasing the background.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    SetCursor(m_WaitCursor);
    // The position is taken after the dialog, from the selection as it is then. Kinds other than a
    // map set are ignored.
    if (kind == FileKindMapSet && !LoadMapSetFile(path, GetInsertionPosition(), false))
        return 0;
    SetCursor(m_ArrowCursor);
    SetStatusText(IDS_STATUS_IDLE);
    return 0;
}

LRESULT Quendel::OnInsertImage(WORD, WORD, HWND, BOOL&)
{
    SetStatusText(IDS_STATUS_INSERTING);
    // Unlike map-set insertion, the position is read before the dialog opens.
    const int position = GetInsertionPosition();
    int kind = FileKindImage;
    std::string path;
    if (!ShowOpenFileDialog(m_hWnd, OpenModeInsertImage, &kind, &path)) {
        SetStatusText(IDS_STATUS_IDLE);
        return 0;
    }
    RedrawAll();
    SetCursor(m_WaitCursor);
    // The nothrow form lets a failed allocation be reported as a message instead of being thrown.
    std::unique_ptr<UIDImage> image(new (std::nothrow) UIDImage);
    if (!image) {
        ::ReportError(m_hWnd, QuendelError::MemoryAllocationFailed);
        SetCursor(m_ArrowCursor);
        SetStatusText(IDS_STATUS_IDLE);
        return 0;
    }
    // The name stays empty during the load and is set from the file name only after the load has
    // succeeded.
    image->SetName(std::string());
    const bool loaded = image->LoadFromFile(WidenText(path), nullptr);
    SetCursor(m_WaitCursor);
    bool added = false;
    if (loaded) {
        image->SetName(BareFileName(path));
        try {
            // The unique_ptr keeps ownership: the image is deleted at the reset below whether or
            // not AddImage succeeded.
            added = m_MapSet->AddImage(image.get(), position);
        } catch (QuendelErrorLst error) {
            if (HandleMapSetError(error))
                return 0;
        } catch (const std::bad_alloc&) {
            ::ReportError(m_hWnd, QuendelError::MemoryAllocationFailed);
        }
    } else {
        ::ReportError(m_hWnd, QuendelError::UnsupportedFileType);
        SetStatusText(IDS_STATUS_IDLE);
    }
    // On the fatal return above the unique_ptr's destructor deletes the image instead.
    image.reset();
    if (added) {
        UpdateUI();
        m_MapSet->CheckLimits(m_hWnd);
    }
    SetCursor(m_ArrowCursor);
    return 0;
}

// ---- Properties

LRESULT Quendel::OnFileProperties(WORD, WORD, HWND, BOOL&)
{
    std::unique_ptr<FilePropertiesDlg> dialog(new FilePropertiesDlg(m_MapSet, m_MissionData, m_MissionPath));
    // The dialog's modal result is passed back as the command's result.
    return RunModalDialog(*dialog, ::GetActiveWindow());
}

// ---- Edit

LRESULT Quendel::OnEditUndo(WORD, WORD, HWND, BOOL&)
{
    // Undo acts only on the map set, and only on its tab.
    if (m_CurrentTab == MapSetObjectsTab && m_MapSet)
        m_MapSet->Undo();
    return 0;
}

void Quendel::MoveSelectedObject(int direction)
{
    if (!m_ListView)
        return;
    // Exceptions other than the fatal error are swallowed; UpdateUI is then skipped.
    try {
        m_ListView->MoveSelectedObject(direction);
        UpdateUI();
    } catch (QuendelErrorLst error) {
        HandleMapSetError(error);
    } catch (...) {
    }
}

LRESULT Quendel::OnEditMoveUp(WORD, WORD, HWND, BOOL&)
{
    // -1 moves the selected object up, 1 moves it down.
    MoveSelectedObject(-1);
    return 0;
}

LRESULT Quendel::OnEditMoveDown(WORD, WORD, HWND, BOOL&)
{
    MoveSelectedObject(1);
    return 0;
}

LRESULT Quendel::OnEditDelete(WORD code, WORD id, HWND control, BOOL&)
{
    const WPARAM command = CommandParameter(code, id);
    const LPARAM source = reinterpret_cast<LPARAM>(control);
    // The Mission Data tab forwards the command to its page; preview tabs forward it to both the
    // raster and the vector page; only the map-set tab deletes objects here.
    if (m_CurrentTab == MissionDataTab) {
        if (m_MissionDataPage)
            m_MissionDataPage->SendMessage(WM_COMMAND, command, source);
    } else if (m_CurrentTab != MapSetObjectsTab) {
        if (m_RasterPreviewPage)
            m_RasterPreviewPage->SendMessage(WM_COMMAND, command, source);
        if (m_VectorPreviewPage)
            m_VectorPreviewPage->SendMessage(WM_COMMAND, command, source);
    } else if (m_ListView && m_MapSet) {
        int* indices = nullptr;
        int count = 0;
        // The index array is freed with std::free when the unique_ptr releases it, also on the
        // fatal return.
        if (m_ListView->GetSelectedObjects(&indices, &count) && indices) {
            std::unique_ptr<int, decltype(&std::free)> selection(indices, &std::free);
            try {
                m_MapSet->DeleteObjects(indices, count);
            } catch (QuendelErrorLst error) {
                if (HandleMapSetError(error))
                    return 0;
            }
            selection.reset();
            // When no object is left, the selection and information pane are cleared and
            // everything is repainted.
            if (m_MapSet->GetObjectCount() == 0) {
                m_ListView->DeselectAll();
                if (m_MapSetObjectsPage)
                    m_MapSetObjectsPage->UpdateInformationPane();
                RedrawAll();
            }
        }
        // Runs whether or not anything was selected.
        UpdateUI();
    }
    return 0;
}

void Quendel::SelectAllObjects(bool select, WORD code, WORD id, HWND control)
{
    // On preview tabs neither command does anything.
    if (m_CurrentTab == MissionDataTab) {
        if (m_MissionDataPage)
            m_MissionDataPage->SendMessage(WM_COMMAND, CommandParameter(code, id), reinterpret_cast<LPARAM>(control));
    } else if (m_CurrentTab == MapSetObjectsTab && m_ListView) {
        if (select)
            m_ListView->SelectAll();
        else
            m_ListView->DeselectAll();
    }
}

LRESULT Quendel::OnEditSelectAll(WORD code, WORD id, HWND control, BOOL&)
{
    SelectAllObjects(true, code, id, control);
    return 0;
}

LRESULT Quendel::OnEditDeselectAll(WORD code, WORD id, HWND control, BOOL&)
{
    SelectAllObjects(false, code, id, control);
    return 0;
}
