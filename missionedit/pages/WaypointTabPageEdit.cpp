// In-place editing of the waypoint grid: the editor each column lends the
// grid, the question before a waypoint that routes or alerts use is changed,
// and storing the edited value through the mission's setters.
#include "missionedit/pages/WaypointTabPage.h"

#include "core/Enumeration.h"
#include "core/Preferences.h"
#include "framework/CString.h"
#include "framework/Module.h"
#include "mission/MissionDatabase.h"
#include "mission/MissionText.h"
#include "missionedit/VocabularyCombo.h"
#include "shell/controls/DistanceEditor.h"
#include "shell/controls/EditControl.h"
#include "shell/controls/MagVarEditor.h"
#include "shell/controls/PositionEditor.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <new>

namespace {

// Caps a dropdown editor's height in items. OnGridBeginEdit multiplies it by the combo's
// selection-field height, so a list opens at most seven fields tall.
constexpr int ListVisibleItems = 7;

// Sizes the buffer one past the length for the terminator, then shrinks it to the count
// GetWindowTextW copied. An empty control gives an empty string with no trailing nulls.
std::wstring WindowText(HWND window)
{
    const int length = ::GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(window, &text[0], length + 1)));
    return text;
}

std::string Narrow(const std::wstring& text)
{
    return CString(text.c_str()).ToNarrow();
}

// Only trailing spaces go, so "WP1   " becomes "WP1". For an all-space or empty string,
// find_last_not_of gives npos, and npos + 1 wraps to 0, which erases everything.
std::string TrimRight(std::string text)
{
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Creating-form editors: a child of the grid window with the grid's font.
template <typename Editor>
Editor* Prepare(Editor* editor, HFONT font)
{
    // An editor whose window failed to be created is deleted and replaced by null. A null from a
    // failed nothrow new passes through, so callers need only check for null.
    if (editor && !editor->IsWindow()) {
        delete editor;
        return nullptr;
    }
    if (editor)
        editor->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return editor;
}

} // namespace

// ---- Beginning an edit

HWND WaypointTabPage::OnGridBeginEdit(GridEditInfo* info)
{
    // Checks the column against the column table before indexing WaypointGridColumns. It needs
    // mission data because every editor starts from the mission's stored value.
    if (!info || info->m_Column < 0 || info->m_Column >= WaypointGridColumnCount || !m_MissionData)
        return nullptr;
    CComPtr<IMSFlexGrid> grid = m_Grid.GetGrid();
    if (!grid)
        return nullptr;
    const int kind = WaypointGridColumns[info->m_Column].editor;
    // A list editor's height includes its dropped list, so it is capped at seven selection-field
    // heights (CB_GETITEMHEIGHT with -1). Other editors are capped at the cell height converted
    // from twips, e.g. 300 twips at 15 per pixel gives 20 pixels.
    if (kind == WaypointGridEditList) {
        const int field = static_cast<int>(::SendMessageW(m_CellCombo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
        info->m_Height = std::min(info->m_Height, ListVisibleItems * field);
    } else {
        long cellHeight = 0;
        grid->get_CellHeight(&cellHeight);
        info->m_Height = std::min(info->m_Height, static_cast<int>(cellHeight) / GridControl::TwipsPerPixelY());
    }

    // The waypoint number comes from column 0 of the edited row; missing text gives 0.
    // m_EditNumber is what every Begin* method and OnGridEndEdit later use.
    CComBSTR number;
    grid->get_TextMatrix(info->m_Row, 0, &number);
    m_EditNumber = number.m_str ? static_cast<int>(std::wcstol(number.m_str, nullptr, 10)) : 0;
    const unsigned n = static_cast<unsigned>(m_EditNumber);

    // Asks only once per waypoint: m_UsedConfirmed, indexed by number minus one, remembers an
    // accepted answer. Numbers outside 1..size skip the question. Cancel returns null, so no
    // editor opens.
    if (m_EditNumber >= 1 && static_cast<size_t>(m_EditNumber) <= m_UsedConfirmed.size() &&
        m_MissionData->IsWaypointInUse(n) && !m_UsedConfirmed[static_cast<size_t>(m_EditNumber) - 1]) {
        const bool routes = m_MissionData->GetRouteDatabase()->UsesWaypoint(n) != 0;
        const bool alerts = m_MissionData->GetAlertDatabase()->UsesWaypoint(n) != 0;
        // Builds the usage text from routes, alerts, or both joined with " and ".
        std::string usage;
        if (routes)
            usage = FormatMissionMessage(IDS_USED_IN_ROUTES);
        if (alerts) {
            if (!usage.empty())
                usage += " and ";
            usage += FormatMissionMessage(IDS_USED_IN_ALERTS);
        }
        if (ReportError(m_hWnd, QuendelErrorLst::WaypointOverwriteUsed, usage) == IDCANCEL)
            return nullptr;
        m_UsedConfirmed[static_cast<size_t>(m_EditNumber) - 1] = 1;
    }

    m_Grid.ClearSelection();
    // Dispatches on the column's editor kind. Each Begin* method also checks its column numbers
    // and returns null for a column it does not serve.
    switch (kind) {
    case WaypointGridEditText:
        return BeginTextEdit(info);
    case WaypointGridEditNumber:
        return BeginNumberEdit(info);
    case WaypointGridEditDistance:
        return BeginDistanceEdit(info);
    case WaypointGridEditPosition:
        return BeginPositionEdit(info);
    case WaypointGridEditMagvar:
        return BeginMagvarEdit(info);
    case WaypointGridEditList:
        return BeginListEdit(info);
    case WaypointGridEditDate:
        return BeginDateEdit(info);
    case WaypointGridEditTime:
        return BeginTimeEdit(info);
    default:
        return nullptr;
    }
}

HWND WaypointTabPage::BeginTextEdit(GridEditInfo* info)
{
    const int column = info->m_Column;
    if (column != 1 && column != 26)
        return nullptr;
    const unsigned n = static_cast<unsigned>(m_EditNumber);
    std::string text;
    // A remark is read as stored. A name for a waypoint that does not exist yet starts from the
    // default name for its number.
    if (column == 26)
        text = m_MissionData->GetRemark(n);
    else if (m_MissionData->WaypointExists(n))
        text = m_MissionData->GetName(n);
    else
        MissionDatabase::GetDefaultWaypointName(n, text);

    // The previous wrapper is released before a new one wraps the shared m_CellEdit. A failed
    // nothrow new leaves m_NameEditor null, but the edit window is still returned.
    ReleaseEditControl(m_NameEditor);
    m_NameEditor = new (std::nothrow) EditControl(m_CellEdit, EditKindName, WaypointGridColumns[column].sizing, 0, 0);
    ::SetWindowTextW(m_CellEdit, CString(TrimRight(text).c_str()));
    return m_CellEdit;
}

HWND WaypointTabPage::BeginNumberEdit(GridEditInfo* info)
{
    const unsigned n = static_cast<unsigned>(m_EditNumber);
    // Elevation is signed and zero-padded to six characters: 250 shows as "+00250", within
    // -99999..99999.
    if (info->m_Column == 4)
        return OpenDistanceEditor(-99999, 99999, 0, L"%+06.0f", m_MissionData->GetElevation(n).GetValue());
    // Ground speed shows three digits, e.g. 45 as "045", within 0..999.
    if (info->m_Column == 16)
        return OpenDistanceEditor(0, 999, 0, L"%03.0f", m_MissionData->GetGroundSpeed(n).GetValue());
    return nullptr;
}

HWND WaypointTabPage::BeginDistanceEdit(GridEditInfo* info)
{
    const unsigned n = static_cast<unsigned>(m_EditNumber);
    if (info->m_Column == 9) {
        // The radius's own minimum serves as both the lower bound and the default; the upper bound
        // is 9999.9.
        const Distance radius = m_MissionData->GetAlertRadius(n);
        const double minimum = radius.GetMinimum();
        return OpenDistanceEditor(minimum, 9999.9, minimum, L"%06.1f", radius.GetValue());
    }
    if (info->m_Column == 18)
        return OpenDistanceEditor(0, 360, 360, L"%05.1f\u00B0", m_MissionData->GetGroundTrack(n).GetValue());
    return nullptr;
}

HWND WaypointTabPage::OpenDistanceEditor(double minimum, double maximum, double defaultValue, const wchar_t* format,
                                         double value)
{
    // Any earlier distance editor is deleted before the new one is made. If creation fails the
    // member is null, and OnGridEndEdit then stores nothing.
    delete m_DistanceEditor;
    m_DistanceEditor = Prepare(new (std::nothrow) DistanceEditor(m_Grid.m_hWnd, minimum, maximum, defaultValue, format),
                               m_Grid.GetFont());
    if (!m_DistanceEditor)
        return nullptr;
    m_DistanceEditor->SetValue(value);
    return *m_DistanceEditor;
}

HWND WaypointTabPage::BeginPositionEdit(GridEditInfo* info)
{
    if (info->m_Column != 2)
        return nullptr;
    // Reset to null so a failed creation leaves no pointer to the deleted editor.
    delete m_PositionEditor;
    m_PositionEditor = nullptr;
    if (m_CoordGrid == CoordGridPreference::LatLon)
        m_PositionEditor = new (std::nothrow) LatLonEditor(m_Grid.m_hWnd);
    else
        m_PositionEditor = new (std::nothrow) GridEditor(m_Grid.m_hWnd, m_CoordGrid);
    m_PositionEditor = Prepare(m_PositionEditor, m_Grid.GetFont());
    if (!m_PositionEditor)
        return nullptr;
    // Both editor kinds are given the position as latitude/longitude.
    const LatLon position = m_MissionData->GetPosition(static_cast<unsigned>(m_EditNumber)).GetLatLon();
    m_PositionEditor->SetPosition(&position);
    return *m_PositionEditor;
}

HWND WaypointTabPage::BeginMagvarEdit(GridEditInfo* info)
{
    if (info->m_Column != 12)
        return nullptr;
    delete m_MagvarEditor;
    m_MagvarEditor =
        Prepare(new (std::nothrow) MagVarEditor(m_Grid.m_hWnd, -180, 180, 0, L"%05.1f\u00B0%c"), m_Grid.GetFont());
    if (!m_MagvarEditor)
        return nullptr;
    m_MagvarEditor->SetValue(m_MissionData->GetMagvar(static_cast<unsigned>(m_EditNumber)).GetValue());
    return *m_MagvarEditor;
}

HWND WaypointTabPage::BeginListEdit(GridEditInfo* info)
{
    // One combo serves every list column, so it is emptied and refilled for each edit.
    HWND combo = m_CellCombo;
    ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    switch (info->m_Column) {
    case 3:
        FillVocabularyCombo(combo, &DatumIdentifier::WGD, false);
        break;
    case 5:
        FillVocabularyCombo(combo, &ElevationUnit::Meters, true);
        break;
    case 6:
        FillVocabularyCombo(combo, &ElevationReference::MSL, false);
        break;
    case 7:
        FillVocabularyCombo(combo, &WaypointIdentity::Unknown, false);
        break;
    case 8:
    // "No" is index 0 and "Yes" is index 1, matching StoreListItem's test i != 0.
    case 13:
        for (const wchar_t* item : {L"No", L"Yes"})
            ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        break;
    case 10:
    case 21:
    case 23:
        FillVocabularyCombo(combo, &DistanceUnit::Meters, true);
        break;
    case 11:
        FillVocabularyCombo(combo, &MagvarType::Calculated, false);
        break;
    case 17:
        FillVocabularyCombo(combo, &SpeedUnit::Kph, false);
        break;
    case 19:
        FillVocabularyCombo(combo, &NorthReference::TrueNorth, false);
        break;
    default:
        return nullptr;
    }
    // CB_SELECTSTRING from -1 searches the whole list for an item starting with the cell's text.
    // With no match, the first item is selected.
    if (::SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(info->m_Text ? info->m_Text : L"")) ==
        CB_ERR)
        ::SendMessageW(combo, CB_SETCURSEL, 0, 0);
    return combo;
}

HWND WaypointTabPage::BeginDateEdit(GridEditInfo* info)
{
    if (info->m_Column != 14)
        return nullptr;
    SetPickerTime(m_CellDate);
    return m_CellDate;
}

HWND WaypointTabPage::BeginTimeEdit(GridEditInfo* info)
{
    if (info->m_Column != 15)
        return nullptr;
    SetPickerTime(m_CellTime);
    return m_CellTime;
}

void WaypointTabPage::SetPickerTime(HWND picker)
{
    const unsigned n = static_cast<unsigned>(m_EditNumber);
    // Only an existing, moving waypoint shows its last fix time. Otherwise the picker is set to
    // GDT_NONE, with no time.
    if (m_MissionData->WaypointExists(n) && m_MissionData->IsMoving(n)) {
        ShowPickerTime(picker, m_MissionData->GetLastFixTime(n));
    } else {
        ::SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_NONE, 0);
    }
}

// ---- Ending an edit

int WaypointTabPage::OnGridEndEdit(GridEditInfo* info)
{
    if (!info || !m_MissionData)
        return 0;
    const unsigned n = static_cast<unsigned>(m_EditNumber);
    const int column = info->m_Column;
    std::string text;
    // An empty name returns -1 before any waypoint is created, so it never creates a waypoint. An
    // empty remark is accepted.
    if (column == 1 || column == 26) {
        text = Narrow(WindowText(m_CellEdit));
        if (column == 1 && text.empty())
            return -1;
    }
    // Editing any cell of an unused row creates the waypoint first, so the setters below have a
    // waypoint to change.
    if (!m_MissionData->WaypointExists(n))
        m_MissionData->CreateWaypoint(n, 1);

    int stored = 0;
    // Read for every column but used only by the list case in the default branch.
    const int selected = static_cast<int>(::SendMessageW(m_CellCombo, CB_GETCURSEL, 0, 0));
    switch (column) {
    case 1:
        stored = m_MissionData->SetName(n, text);
        break;
    case 26:
        stored = m_MissionData->SetRemark(n, text);
        break;
    case 4:
    case 16:
    case 9:
    case 18: {
        // Null when the editor could not be created; nothing is stored and the cell text is
        // restored.
        if (!m_DistanceEditor)
            break;
        // The value is read before the editor is retired. Retiring queues it for deletion after
        // the current messages are handled. Clearing the pointer keeps the next Begin* call from
        // deleting a queued editor a second time.
        const float value = static_cast<float>(m_DistanceEditor->GetValue());
        RetireEditor(m_DistanceEditor);
        m_DistanceEditor = nullptr;
        // Each measurement keeps its current unit and changes only its number. A refused Set
        // leaves stored at 0.
        if (column == 4) {
            Elevation elevation = m_MissionData->GetElevation(n);
            if (elevation.Set(elevation.GetUnit(), value))
                stored = m_MissionData->SetElevation(n, elevation);
        } else if (column == 16) {
            GroundSpeed speed = m_MissionData->GetGroundSpeed(n);
            if (speed.Set(speed.GetUnit(), value))
                stored = m_MissionData->SetGroundSpeed(n, speed);
        } else if (column == 9) {
            Distance radius = m_MissionData->GetAlertRadius(n);
            if (radius.Set(radius.GetUnit(), value))
                stored = m_MissionData->SetAlertRadius(n, radius);
        } else {
            GroundTrack track = m_MissionData->GetGroundTrack(n);
            if (track.Set(track.GetUnit(), value))
                stored = m_MissionData->SetGroundTrack(n, track);
        }
        break;
    }
    case 12: {
        if (!m_MagvarEditor)
            break;
        const float value = static_cast<float>(m_MagvarEditor->GetValue());
        RetireEditor(m_MagvarEditor);
        m_MagvarEditor = nullptr;
        Magvar magvar = m_MissionData->GetMagvar(n);
        if (magvar.Set(magvar.GetUnit(), value))
            stored = m_MissionData->SetMagvar(n, magvar);
        break;
    }
    case 2: {
        if (!m_PositionEditor)
            break;
        const LatLon degrees = m_PositionEditor->GetPosition();
        RetireEditor(m_PositionEditor);
        m_PositionEditor = nullptr;
        stored = m_MissionData->SetPosition(n, Position(degrees, 1));
        break;
    }
    case 14:
    case 15:
        stored = StorePickerTime(column == 14 ? m_CellDate : m_CellTime, column == 14);
        break;
    default:
        // All remaining columns are list columns; a selection of CB_ERR (-1) means nothing was
        // chosen.
        if (WaypointGridColumns[column].editor == WaypointGridEditList && selected >= 0)
            stored = StoreListItem(column, selected);
        break;
    }
    // When nothing was stored, the cell gets back its text from before the edit, so a refused
    // value is not shown.
    if (!stored)
        m_Grid.SetCurrentCellText(info->m_Text);
    return 0;
}

int WaypointTabPage::StoreListItem(int column, int i)
{
    const unsigned n = static_cast<unsigned>(m_EditNumber);
    // i is the combo index. Each case passes VocabularyConstant the same first constant
    // BeginListEdit filled the list from.
    switch (column) {
    case 5: {
        Elevation elevation = m_MissionData->GetElevation(n);
        if (!elevation.Set(VocabularyConstant(&ElevationUnit::Meters, i), elevation.GetValue()))
            return 0;
        return m_MissionData->SetElevation(n, elevation);
    }
    case 6: {
        Elevation elevation = m_MissionData->GetElevation(n);
        if (!elevation.SetReference(VocabularyConstant(&ElevationReference::MSL, i)))
            return 0;
        return m_MissionData->SetElevation(n, elevation);
    }
    case 7:
        return m_MissionData->SetIdentity(
            n, static_cast<const WaypointIdentity*>(VocabularyConstant(&WaypointIdentity::Unknown, i)));
    case 8:
        return m_MissionData->SetSAEnabled(n, i != 0);
    case 10: {
        Distance radius = m_MissionData->GetAlertRadius(n);
        const Enumeration* unit = VocabularyConstant(&DistanceUnit::Meters, i);
        float value = radius.GetValue();
        // A number outside the new unit's range is clamped into it and Set is tried once more. If
        // that also fails, nothing is stored.
        if (!radius.Set(unit, value)) {
            radius.ClampToRange(unit, value);
            if (!radius.Set(unit, value))
                return 0;
        }
        return m_MissionData->SetAlertRadius(n, radius);
    }
    case 11: {
        Magvar magvar = m_MissionData->GetMagvar(n);
        if (!magvar.SetType(VocabularyConstant(&MagvarType::Calculated, i)))
            return 0;
        return m_MissionData->SetMagvar(n, magvar);
    }
    case 13:
        return m_MissionData->SetMoving(n, i != 0);
    case 17: {
        GroundSpeed speed = m_MissionData->GetGroundSpeed(n);
        if (!speed.Set(VocabularyConstant(&SpeedUnit::Kph, i), speed.GetValue()))
            return 0;
        return m_MissionData->SetGroundSpeed(n, speed);
    }
    default:
        return 0;
    }
}

int WaypointTabPage::StorePickerTime(HWND picker, bool date)
{
    if (date) {
        // The date picker's dropdown calendar, if open, is hidden and focus returns to the picker
        // before its value is read.
        HWND calendar = reinterpret_cast<HWND>(::SendMessageW(picker, DTM_GETMONTHCAL, 0, 0));
        if (calendar) {
            ::ShowWindow(calendar, SW_HIDE);
            ::SetFocus(picker);
        }
    }
    const unsigned n = static_cast<unsigned>(m_EditNumber);
    // Starts from the stored fix time. When TakePickerTime fails, nothing is stored and the caller
    // restores the cell.
    ZuluDateTime fix = m_MissionData->GetLastFixTime(n);
    if (!TakePickerTime(picker, date, fix))
        return 0;
    return m_MissionData->SetLastFixTime(n, fix);
}

// ---- Editors' life

void WaypointTabPage::RetireEditor(FieldEditor* editor)
{
    if (!editor)
        return;
    // Queued instead of deleted. The release message is posted only while the page window exists;
    // several posts may arrive, and later ones find an empty queue.
    m_RetiredEditors.push_back(editor);
    if (IsWindow())
        PostMessage(WM_RELEASE_EDITORS);
}

void WaypointTabPage::DeleteRetiredEditors()
{
    // Swapping first empties the member before any delete runs, so editors retired meanwhile are
    // kept for the next release.
    std::vector<FieldEditor*> retired;
    retired.swap(m_RetiredEditors);
    for (FieldEditor* editor : retired)
        delete editor;
}

LRESULT WaypointTabPage::OnReleaseEditors(UINT, WPARAM, LPARAM, BOOL&)
{
    DeleteRetiredEditors();
    return 0;
}

LRESULT WaypointTabPage::OnGridBeginEditMessage(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    // lParam carries the GridEditInfo. The editor's window goes back as the result, and null means
    // no edit starts.
    return reinterpret_cast<LRESULT>(OnGridBeginEdit(reinterpret_cast<GridEditInfo*>(lParam)));
}

LRESULT WaypointTabPage::OnGridEndEditMessage(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    return OnGridEndEdit(reinterpret_cast<GridEditInfo*>(lParam));
}
