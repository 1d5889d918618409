// What the user does in the alert grid: the current alert following clicks,
// keys and the panel's number list, Tab between grid and panels, in-place
// editing, and the Edit commands with the page's alert clipboard.
#include "missionedit/pages/AlertTabPage.h"

#include "core/Enumeration.h"
#include "mission/MissionDatabase.h"
#include "mission/MissionText.h"
#include "missionedit/MissionMenu.h"
#include "shell/controls/EditControl.h"
#include "shell/controls/WaitCursor.h"

#include <algorithm>
#include <typeinfo>

namespace {

// Same bound as the grid's data rows.
constexpr int MaxAlerts = static_cast<int>(AlertDatabase::MaxAlerts);
// Height of the in-place list, in items.
constexpr int ListVisibleItems = 7;

bool ShiftDown()
{
    // GetKeyState sets the high bit while the key is down, which makes the SHORT negative.
    return ::GetKeyState(VK_SHIFT) < 0;
}

// The typed assignment of the copy to the alert of the same class.
template <class T>
bool AssignAs(Alert& target, const Alert& source)
{
    // typeid on a polymorphic reference gives the dynamic type, so both alerts must be exactly T;
    // a subclass of T does not match.
    if (typeid(target) != typeid(T) || typeid(source) != typeid(T))
        return false;
    static_cast<T&>(target).Assign(static_cast<const T&>(source));
    return true;
}

void AssignDetails(Alert& target, const Alert& source)
{
    // Short-circuit stops at the first class that matches. If none matches, the target keeps the
    // details CreateAlert gave it.
    AssignAs<AlertArea>(target, source) || AssignAs<AlertCircle>(target, source) ||
        AssignAs<AlertRectangle>(target, source) || AssignAs<AlertLine>(target, source) ||
        AssignAs<AlertPosition>(target, source) || AssignAs<AlertTime>(target, source);
}

} // namespace

// ---- The current alert

LRESULT AlertTabPage::OnGridClick(UINT, WPARAM, LPARAM, BOOL&)
{
    // A click in a data column makes the grid's new current row current. A click in the number
    // column is left to OnGridRowsSelected, except in the header, which goes back to alert 1.
    if (m_Grid.GetMouseColumn() > 0) {
        const int row = m_Grid.GetCurrentRow();
        if (row > 0 && row != m_CurrentAlert)
            MakeCurrent(row);
    } else if (m_Grid.GetMouseRow() <= 0) {
        MakeCurrent(1);
    }
    return 0;
}

LRESULT AlertTabPage::OnGridRowsSelected(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    // Acts only on selections made in the number column, and only when the high word of wParam is
    // non-zero.
    if (HIWORD(wParam) == 0 || m_Grid.GetMouseColumn() > 0)
        return 0;
    std::vector<int> rows;
    m_Grid.GetSelectedRows(rows);
    // Several rows leave no single current alert (0: no marker). One data row becomes current, and
    // the grid's row is moved to it.
    if (rows.size() > 1) {
        MakeCurrent(0);
    } else if (rows.size() == 1 && rows.front() > 0) {
        m_Grid.SetCurrentRow(rows.front());
        MakeCurrent(rows.front());
    }
    return 0;
}

LRESULT AlertTabPage::OnGridKey(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    const int row = m_Grid.GetCurrentRow();
    // Arrow keys move the grid's row, and the current alert follows.
    if (row > 0 && row != m_CurrentAlert)
        MakeCurrent(row);
    if (LOWORD(lParam) != VK_TAB)
        return 0;
    const int column = m_Grid.GetCurrentColumn();
    const bool backwards = (HIWORD(lParam) & 1) != 0;
    // Tab past the last column, or Shift+Tab before Name, is passed to the panel host as a Tab
    // key-down, so the focus leaves the grid. Bit 0 of the high word marks a backward Tab.
    if ((!backwards && column >= AlertGridColumnCount - 1) || (backwards && column <= 1)) {
        m_Panel.SendMessage(WM_KEYDOWN, VK_TAB, 0x000F0001);
    }
    return 0;
}

LRESULT AlertTabPage::OnNotify(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    const auto* notify = reinterpret_cast<const AlertPanelNotify*>(lParam);
    // Panel-host notifications are taken, and APN_NUMBERSELECTED is taken from any sender;
    // everything else passes on.
    if (notify->hwndFrom != m_Panel.m_hWnd && notify->code != APN_NUMBERSELECTED) {
        handled = FALSE;
        return 0;
    }
    if (notify->code == APN_NUMBERSELECTED) {
        // List index 0 is alert 1. With no selection, CB_GETCURSEL gives CB_ERR (-1), so the
        // current alert becomes 0 and only the marker is removed.
        m_CurrentAlert = static_cast<int>(::SendMessageW(notify->hwndFrom, CB_GETCURSEL, 0, 0)) + 1;
        UpdateCurrentMarker();
        if (m_CurrentAlert != 0) {
            HWND focus = ::GetFocus();
            m_Grid.ClearSelection();
            // The grid's row follows too: its next key must not take the old alert back.
            m_Grid.EnableNotifications(false);
            m_Grid.SetCurrentRow(m_CurrentAlert);
            m_Grid.EnableNotifications(true);
            m_Grid.ScrollToCell(m_CurrentAlert, 1);
            m_Panel.SetAlert(static_cast<unsigned>(m_CurrentAlert));
            if (focus && ::GetFocus() != focus)
                ::SetFocus(focus);
        }
    } else if (notify->code == APN_TABOUT && notify->key == VK_TAB) {
        // Coming back from the panels, Tab lands on Name and Shift+Tab lands on Mode.
        m_Grid.SetCurrentColumn(ShiftDown() ? AlertGridColumnCount - 1 : 1);
        m_Grid.SetFocusToGrid();
    } else {
        handled = FALSE;
    }
    return 0;
}

// ---- In-place editing

const AlertType* AlertTabPage::NewAlertType()
{
    // Hazard when the mission has at least one waypoint.
    return m_MissionData && m_MissionData->GetWaypointCount() > 0 ? &AlertType::Hazard : &AlertType::PositionError1D;
}

// Returns the editor window to the grid. The Number column gets none, so it is not edited.
LRESULT AlertTabPage::OnGridBeginEdit(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    auto* info = reinterpret_cast<GridEditInfo*>(lParam);
    CComPtr<IMSFlexGrid> grid = m_Grid.GetGrid();
    if (!info || !grid || info->m_Column < 0 || info->m_Column >= AlertGridColumnCount)
        return 0;
    const int kind = AlertGridColumns[info->m_Column].editor;
    // The list editor is seven items tall; with 15-pixel items that is 105 pixels. The text editor
    // is kept no taller than the cell, converted from twips to pixels.
    if (kind == AlertGridEditList) {
        const int field = static_cast<int>(::SendMessageW(m_CellCombo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
        info->m_Height = ListVisibleItems * field;
    } else {
        long cellHeight = 0;
        grid->get_CellHeight(&cellHeight);
        info->m_Height = std::min(info->m_Height, static_cast<int>(cellHeight) / GridControl::TwipsPerPixelY());
    }
    // The edited row becomes current first, so the Begin…Edit helpers and ApplyEdit act on that
    // row's alert.
    MakeCurrent(info->m_Row);
    HWND editor = nullptr;
    if (kind == AlertGridEditText)
        editor = BeginNameEdit();
    else if (kind == AlertGridEditList)
        editor = BeginComboEdit(*info);
    return reinterpret_cast<LRESULT>(editor);
}

HWND AlertTabPage::BeginNameEdit()
{
    Alert* alert = GetAlert(m_CurrentAlert);
    // An empty slot starts with this placeholder text.
    const std::string text = alert ? alert->GetName() : "UNUSED    ";
    // Only one EditControl wraps m_CellEdit at a time. The page holds it until the next edit or
    // its destructor.
    ReleaseEditControl(m_NameEditor);
    m_NameEditor = new EditControl(m_CellEdit, EditKindName, AlertGridColumns[1].sizing, 0, 0);
    ::SetWindowTextW(m_CellEdit, CString(text.c_str()));
    return m_CellEdit;
}

// The list is refilled on every edit. Column 2 lists alert types and column 3 lists modes.
HWND AlertTabPage::BeginComboEdit(const GridEditInfo& info)
{
    ::SendMessageW(m_CellCombo, CB_RESETCONTENT, 0, 0);
    const bool type = info.m_Column == 2;
    AddConstantItems(m_CellCombo, type ? static_cast<const Enumeration*>(&AlertType::Corridor) : &AlertMode::Disabled);
    CString text = info.m_Text ? CString(info.m_Text) : CString();
    // An empty slot preselects the values a new alert would get from the grid.
    if (!GetAlert(m_CurrentAlert))
        text = type ? CString("Hazard") : CString("Disabled");
    LRESULT found = ::SendMessageW(m_CellCombo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(static_cast<const wchar_t*>(text)));
    // CB_SELECTSTRING finds the first item that starts with the text, ignoring case. When nothing
    // matches, the first item is chosen.
    if (found == CB_ERR)
        ::SendMessageW(m_CellCombo, CB_SETCURSEL, 0, 0);
    return m_CellCombo;
}

LRESULT AlertTabPage::OnGridEndEdit(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    auto* info = reinterpret_cast<GridEditInfo*>(lParam);
    if (!info || !m_MissionData)
        return 0;
    // An empty name is not applied; the grid gets -1.
    if (info->m_Column == 1 && ::GetWindowTextLengthW(m_CellEdit) == 0)
        return -1;
    // A refused change puts the cell's text from before the edit back.
    if (!ApplyEdit(*info))
        m_Grid.SetCurrentCellText(info->m_Text);
    return 0;
}

bool AlertTabPage::ApplyEdit(const GridEditInfo& info)
{
    AlertDatabase* alerts = m_MissionData->GetAlertDatabase();
    const unsigned n = static_cast<unsigned>(m_CurrentAlert);
    if (info.m_Column == 1) {
        const std::string text = EditText(m_CellEdit);
        // Typing a name into an empty slot creates the alert with NewAlertType and that name, then
        // sets the name on it.
        if (!GetAlert(m_CurrentAlert) && !alerts->CreateAlert(n, NewAlertType(), text.c_str()))
            return false;
        Alert* alert = GetAlert(m_CurrentAlert);
        return alert && alert->SetName(text);
    }
    const LRESULT selection = ::SendMessageW(m_CellCombo, CB_GETCURSEL, 0, 0);
    // No selection, or a value not in the enumeration, refuses the edit.
    if (selection == CB_ERR)
        return false;
    const int value = static_cast<int>(::SendMessageW(m_CellCombo, CB_GETITEMDATA, static_cast<WPARAM>(selection), 0));
    if (info.m_Column == 2) {
        EnumerationIterator types(&AlertType::Corridor);
        auto* type = static_cast<const AlertType*>(types.FindByValue(value));
        if (!type)
            return false;
        // A type edit changes an existing alert's type or creates the alert with that type.
        const bool ok = GetAlert(m_CurrentAlert) ? alerts->ChangeAlertType(n, type) : alerts->CreateAlert(n, type, nullptr);
        Alert* alert = GetAlert(m_CurrentAlert);
        // A Time/Date alert is stamped with the current time, and the stamp's result is returned.
        if (ok && alert && alert->GetType() == &AlertType::TimeDate)
            return StampAlertWithCurrentTime(alert);
        return ok;
    }
    if (info.m_Column == 3) {
        // A mode edit on an empty slot first creates the alert, then sets the mode over the
        // one-number range n..n.
        if (!GetAlert(m_CurrentAlert) && !alerts->CreateAlert(n, NewAlertType(), nullptr))
            return false;
        EnumerationIterator modes(&AlertMode::Disabled);
        auto* mode = static_cast<const AlertMode*>(modes.FindByValue(value));
        return mode && alerts->SetModeRange(mode, n, n);
    }
    return false;
}

// ---- Commands

LRESULT AlertTabPage::OnEditCommand(WORD code, WORD id, HWND control, BOOL& handled)
{
    // With the focus in the panels, the command goes to the panel host as WM_COMMAND.
    if (m_Grid.HasFocus())
        return MissionGridPage::OnEditCommand(code, id, control, handled);
    return m_Panel.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

std::vector<unsigned> AlertTabPage::GetSelectedAlertNumbers()
{
    std::vector<unsigned> numbers;
    // The selection is read from the number column; empty slots are skipped.
    for (int n = 1; n <= MaxAlerts; ++n)
        if (m_Grid.IsCellSelected(n, 0) && GetAlert(n))
            numbers.push_back(static_cast<unsigned>(n));
    return numbers;
}

int AlertTabPage::FirstSelectedRow()
{
    // Unlike GetSelectedAlertNumbers, this counts empty rows, so a paste can target an empty slot.
    for (int n = 1; n <= MaxAlerts; ++n)
        if (m_Grid.IsCellSelected(n, 0))
            return n;
    return 0;
}

void AlertTabPage::ClearClipboard()
{
    for (Alert* alert : m_Clipboard)
        delete alert;
    m_Clipboard.clear();
}

void AlertTabPage::Copy()
{
    // With nothing selected, the clipboard keeps its old contents.
    const std::vector<unsigned> numbers = GetSelectedAlertNumbers();
    if (numbers.empty())
        return;
    ClearClipboard();
    for (unsigned n : numbers) {
        Alert* copy = GetAlert(static_cast<int>(n))->Clone();
        // Each copy is renamed; alert 7 becomes "COPY07".
        copy->SetName(FormatMissionText("COPY%02u", n));
        m_Clipboard.push_back(copy);
    }
}

void AlertTabPage::DeleteSelected()
{
    for (unsigned n : GetSelectedAlertNumbers()) {
        m_MissionData->GetAlertDatabase()->DeleteAlert(n);
        // The row is cleared directly, so the grid is right without waiting for the alert event.
        ClearRow(static_cast<int>(n));
    }
    m_Grid.ClearSelection();
    // Afterwards the current alert follows the grid's current row.
    MakeCurrent(m_Grid.GetCurrentRow());
}

bool AlertTabPage::CanPaste()
{
    const int first = FirstSelectedRow();
    const int count = static_cast<int>(m_Clipboard.size());
    // Pasting needs a selected row, a non-empty clipboard and a block that fits. With 33 slots,
    // three copies from row 32 would need row 34, so paste is refused.
    if (first == 0 || first + count - 1 > MaxAlerts || count == 0)
        return false;
    std::vector<int> rows;
    m_Grid.GetSelectedRows(rows);
    // Either one row (the block's start) is selected, or exactly as many rows as there are copies.
    return rows.size() == 1 || static_cast<int>(rows.size()) == count;
}

void AlertTabPage::Paste()
{
    const int first = FirstSelectedRow();
    if (first == 0 || !m_MissionData)
        return;
    const int count = static_cast<int>(m_Clipboard.size());
    int existing = 0;
    // Counts alerts in the target block, so the user is asked once before any is overwritten;
    // Cancel leaves everything unchanged.
    for (int n = first; n < first + count; ++n)
        if (GetAlert(n))
            ++existing;
    if (existing > 0 && ReportError(m_hWnd, QuendelErrorLst::AlertOverwriteConfirmation) == IDCANCEL)
        return;
    AlertDatabase* alerts = m_MissionData->GetAlertDatabase();
    const int column = m_Grid.GetCurrentColumn();
    // Off while pasting, so each alert event does not refresh a half-built alert. Each row is
    // refreshed after its details are copied, and the highlight is updated once at the end.
    m_LiveUpdates = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned n = static_cast<unsigned>(first + i);
        const Alert& copy = *m_Clipboard[static_cast<size_t>(i)];
        // Numbers beyond the last are refused by the database.
        alerts->DeleteAlert(n);
        alerts->CreateAlert(n, copy.GetType(), copy.GetName().c_str());
        if (Alert* alert = GetAlert(static_cast<int>(n))) {
            // The new alert gets the copy's type, name and mode, then its class-specific details.
            alert->SetMode(copy.GetMode());
            AssignDetails(*alert, copy);
            RefreshRow(static_cast<int>(n));
        }
    }
    m_LiveUpdates = 1;
    UpdateAreaHighlight();
    m_Grid.ClearSelection();
    MakeCurrent(m_Grid.GetCurrentRow());
    // MakeCurrent can move the current cell, so the column from before the paste is restored.
    m_Grid.SetCurrentColumn(column);
}

void AlertTabPage::SelectAll()
{
    WaitCursor wait;
    m_Grid.SelectAll();
    // With every row selected, there is no single current alert.
    MakeCurrent(0);
}

void AlertTabPage::DeselectAll()
{
    WaitCursor wait;
    m_Grid.DeselectAll();
    MakeCurrent(m_Grid.GetCurrentRow());
}

// ---- Menus

void AlertTabPage::EnableEditCommands(MissionMenu* menu)
{
    // Cut, copy and delete need an existing selected alert; paste needs CanPaste.
    EnableClipboardCommands(menu, !GetSelectedAlertNumbers().empty(), CanPaste());
}

void AlertTabPage::EnableEditMenu(MissionMenu* menu)
{
    if (m_Grid.HasFocus()) {
        EnableEditCommands(menu);
        return;
    }
    for (UINT id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_DELETE, ID_EDIT_SELECT_ALL, ID_EDIT_DESELECT_ALL})
        menu->EnableItem(id, FALSE);
}

LRESULT AlertTabPage::OnContextMenu(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // Only a right-click on the grid window opens this menu; anything else passes on.
    if (reinterpret_cast<HWND>(wParam) != m_Grid.GetGridWindow()) {
        handled = FALSE;
        return 0;
    }
    // Cast to short so negative screen coordinates, such as on a monitor left of the primary one,
    // stay negative.
    ShowContextMenu(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    return 0;
}

void AlertTabPage::ShowContextMenu(int x, int y)
{
    // The menu opens only over the number cell of a data row.
    if (m_Grid.GetMouseColumn() >= 1 || m_Grid.GetMouseRow() <= 0)
        return;
    TrackContextMenu(MissionMenuContext::AlertGrid, x, y);
}
