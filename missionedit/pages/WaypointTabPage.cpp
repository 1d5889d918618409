/*
 * Shows the mission's waypoints in a grid. Waypoint n sits in row n + 1, under a merged
 * group-title row and a column-title row, and the layout comes from WaypointGridColumns and
 * WaypointGridGroups. CreateGrid builds the cell editors and InitGrid the layout; after that the
 * page observes the mission and rewrites rows with RefreshRow, ClearRow or RefreshAllRows as
 * waypoint events arrive while m_LiveUpdates is set. Moving waypoints are tracked in
 * m_MovingWaypoints, which UpdateMovingHighlight colours against MovingLimit. A coordinate-grid
 * preference listener rewrites the position column, and OnPaint redistributes column widths when a
 * header group is resized.
 */
#include "missionedit/pages/WaypointTabPage.h"

#include "core/Enumeration.h"
#include "core/Preferences.h"
#include "core/TextFunctions.h"
#include "framework/CString.h"
#include "mission/MissionDatabase.h"
#include "mission/MissionText.h"
#include "shell/controls/EditControl.h"
#include "shell/controls/MagVarEditor.h"
#include "shell/controls/PositionEditor.h"
#include "shell/controls/QuendelStatusBar.h"
#include "shell/controls/ShellMessages.h"
#include "shell/controls/WaitCursor.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

// Each entry gives the column title, a sizing text that SetColumnWidths measures in the grid font,
// the editor kind and whether data rows are read-only. The position title is empty here because
// SetPositionColumnTitle writes it from the preference.
const WaypointGridColumn WaypointGridColumns[WaypointGridColumnCount] = {
    {"Number", "Number0", WaypointGridEditNumber, true},
    {"Name", "WWWWWWWWWW", WaypointGridEditText, false},
    {"", "00.00000\xB0N 000.00000\xB0W0", WaypointGridEditPosition, false},
    {"Datum", "Datum0", WaypointGridEditList, true},
    {"Value", "0000000", WaypointGridEditNumber, false},
    {"Units", "Units0", WaypointGridEditList, false},
    {"Ref", "MSL0000", WaypointGridEditList, false},
    {"IFFN", "Unknown0000", WaypointGridEditList, false},
    {"SA", "Yes0000", WaypointGridEditList, false},
    {"Value", "00000.00", WaypointGridEditDistance, false},
    {"Units", "Units0", WaypointGridEditList, false},
    {"Type", "Calculated0000", WaypointGridEditList, false},
    {"Value", "000.0\xB0W0", WaypointGridEditMagvar, false},
    {"Moving", "Yes0000", WaypointGridEditList, false},
    {"Last Fix Date", "00-WWW-00000000", WaypointGridEditDate, false},
    {"Last Fix Time", "Last Fix Time0", WaypointGridEditTime, false},
    {"Speed", "Speed0", WaypointGridEditNumber, false},
    {"Units", "Units0", WaypointGridEditList, false},
    {"Track", "000.0\xB0" "0", WaypointGridEditDistance, false},
    {"North Ref", "North Ref0", WaypointGridEditList, true},
    {"EPE", "0000.00", WaypointGridEditDistance, true},
    {"Units", "Units0", WaypointGridEditList, true},
    {"EHE", "0000.00", WaypointGridEditDistance, true},
    {"Units", "Units0", WaypointGridEditList, true},
    {"Date", "00-WWW-00000", WaypointGridEditDate, true},
    {"Time", "0000Z0", WaypointGridEditTime, true},
    {"Remarks", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", WaypointGridEditText, false},
};

// Each group gives its first and last column and the title repeated across row 0, where merging
// shows it once. The first group lists its columns in reverse order; SetHeaderGroup and OnPaint
// swap such pairs.
const WaypointGridGroup WaypointGridGroups[WaypointGridGroupCount] = {
    {1, 0, "Waypoint"},
    {2, 3, "Position"},
    {4, 6, "Elevation"},
    {9, 10, "Radius"},
    {11, 12, "MagVar"},
    {13, 15, "Moving Waypoint"},
    {16, 19, "Ground Speed / Track"},
    {20, 23, "Position Error"},
    {24, 25, "Last Modified"},
};

namespace {

// Used only when there is no mission to ask for its own maximum waypoint number.
constexpr int MaxWaypoints = 999;
constexpr int PositionColumn = 2;
constexpr int MagvarValueColumn = 12;
constexpr int LastFixDateColumn = 14;
constexpr int LastFixTimeColumn = 15;
constexpr int RemarksColumn = 26;
constexpr COLORREF MovingColor = RGB(0, 0, 255);
constexpr COLORREF OverLimitColor = RGB(255, 0, 0);
// More moving waypoints than the receiver takes turn every moving row red.
constexpr size_t MovingLimit = 5;

const char* const NoValue = "--";

// A null constant gives an empty string, an abbreviated enumeration gives its abbreviation, and
// any other constant gives its name. Returning a reference stays valid because the fallbacks are
// static.
const std::string& Abbreviation(const Enumeration* constant)
{
    static const std::string none;
    if (!constant)
        return none;
    if (auto* abbreviated = dynamic_cast<const AbbreviatedEnumeration*>(constant))
        return abbreviated->GetAbbreviation();
    return constant->GetName();
}

const std::string& Name(const Enumeration* constant)
{
    static const std::string none;
    return constant ? constant->GetName() : none;
}

std::string YesNo(int flag)
{
    return flag ? "Yes" : "No";
}

std::string PositionErrorText(float value)
{
    // Values below 10 keep one decimal, for example 4.5 as "4.5", and larger ones none, for
    // example 12.4 as " 12".
    return FormatMissionText(value < 10.0f ? "%3.1f" : "%3.0f", static_cast<double>(value));
}

} // namespace

std::string FormatDateText(unsigned year, unsigned month, unsigned day)
{
    char digits[32];
    // The eight zero-padded digits are year, month and day in that order, and FormatYyyymmddDate
    // renders them.
    std::snprintf(digits, sizeof digits, "%04u%02u%02u", year, month, day);
    return FormatYyyymmddDate(digits);
}

std::string FormatTimeText(unsigned hour, unsigned minute)
{
    char text[32];
    // Hour 9 and minute 5 give "0905z ", including the trailing blank.
    std::snprintf(text, sizeof text, "%02u%02uz ", hour, minute);
    return text;
}

std::string FormatDateTimeText(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute)
{
    return FormatDateText(year, month, day) + " " + FormatTimeText(hour, minute);
}

void ShowPickerTime(HWND picker, const ZuluDateTime& time)
{
    // Only the date and time fields are copied into the picker; the weekday and milliseconds stay
    // zero.
    SYSTEMTIME shown = {};
    shown.wYear = static_cast<WORD>(time.GetYear());
    shown.wMonth = static_cast<WORD>(time.GetMonth());
    shown.wDay = static_cast<WORD>(time.GetDay());
    shown.wHour = static_cast<WORD>(time.GetHour());
    shown.wMinute = static_cast<WORD>(time.GetMinute());
    shown.wSecond = static_cast<WORD>(time.GetSecond());
    ::SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&shown));
}

bool TakePickerTime(HWND picker, bool date, ZuluDateTime& time)
{
    SYSTEMTIME shown = {};
    // Returns false when the picker holds no valid value. Otherwise it writes only the date part
    // or only the time part into time, leaving the other half untouched.
    if (::SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&shown)) != GDT_VALID)
        return false;
    if (date) {
        time.SetYear(shown.wYear);
        time.SetMonth(shown.wMonth);
        time.SetDay(shown.wDay);
    } else {
        time.SetHour(shown.wHour);
        time.SetMinute(shown.wMinute);
        time.SetSecond(shown.wSecond);
    }
    return true;
}

// ---- Life

WaypointTabPage::WaypointTabPage() : m_CoordGrid(GetCoordGridPreference())
{
    // The destructor removes the same listener with the same arguments, so the static callback
    // never sees a destroyed page.
    AddPreferenceListener(PreferenceKind::CoordGrid, this, &WaypointTabPage::OnCoordGridChanged);
}

WaypointTabPage::~WaypointTabPage()
{
    RemovePreferenceListener(PreferenceKind::CoordGrid, this, &WaypointTabPage::OnCoordGridChanged);
    if (m_MissionData) {
        // Live updates are switched off before the observer is removed, so a late event does
        // nothing to a page that is being torn down.
        m_LiveUpdates = 0;
        m_MissionData->RemoveObserver(this);
    }
    ReleaseEditControl(m_NameEditor);
    ReleaseDistanceEditor(m_DistanceEditor);
    DeleteRetiredEditors();
    delete m_PositionEditor;
    m_PositionEditor = nullptr;
    delete m_MagvarEditor;
    m_MagvarEditor = nullptr;
    // The windows go first: the grid's window outlives no reference to it.
    if (IsWindow())
        DestroyWindow();
    // The grid control is released only after its window is gone.
    m_Grid.ReleaseControl();
}

bool WaypointTabPage::CreateGrid()
{
    RECT client;
    GetClientRect(&client);
    // The grid fills the whole client area of the page.
    m_Grid.Create(m_hWnd, client, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, WS_EX_CLIENTEDGE,
                  IDC_WAYPOINT_GRID);
    CComPtr<IMSFlexGrid> grid = m_Grid.m_hWnd ? m_Grid.GetGrid() : CComPtr<IMSFlexGrid>();
    if (!grid)
        return false;
    grid->put_FontName(CComBSTR(L"Courier New"));
    CreateCellWindows();

    // InitGrid runs before the observer is added and before m_LiveUpdates is set, so no database
    // event reaches a grid that is still being built.
    m_MissionData = AskMissionData();
    InitGrid();
    if (m_MissionData) {
        // Mission and waypoint events only.
        m_MissionData->AddObserver(this);
        // These two removals come after AddObserver and take the page off the route and alert
        // databases.
        m_MissionData->GetRouteDatabase()->RemoveObserver(this);
        m_MissionData->GetAlertDatabase()->RemoveObserver(this);
    }
    m_LiveUpdates = 1;
    return true;
}

void WaypointTabPage::CreateCellWindows()
{
    auto make = [this](DWORD exStyle, const wchar_t* className, DWORD style, int id) {
        return CreateCellWindow(exStyle, className, style, id);
    };
    m_CellEdit = make(WS_EX_CLIENTEDGE, L"Edit", WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL | ES_UPPERCASE,
                      IDC_WAYPOINT_CELL_EDIT);
    // The drop-down list style lets the user choose only listed values; the user cannot type free
    // text.
    m_CellCombo = make(0, L"ComboBox", WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, IDC_WAYPOINT_CELL_COMBO);

    // The date-time classes are registered before either picker window is created.
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_DATE_CLASSES};
    ::InitCommonControlsEx(&controls);
    const DWORD pickerStyle = WS_CHILD | WS_TABSTOP | DTS_RIGHTALIGN | DTS_UPDOWN;
    m_CellDate = make(0, DATETIMEPICK_CLASSW, pickerStyle, IDC_WAYPOINT_CELL_DATE);
    SYSTEMTIME range[2] = {};
    range[0].wYear = 1980;
    range[0].wMonth = 1;
    range[0].wDay = 1;
    range[1].wYear = 2079;
    range[1].wMonth = 12;
    range[1].wDay = 31;
    ::SendMessageW(m_CellDate, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
    ::SendMessageW(m_CellDate, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(L"dd'-'MMM'-'yyyy"));
    m_CellTime = make(0, DATETIMEPICK_CLASSW, pickerStyle, IDC_WAYPOINT_CELL_TIME);
    ::SendMessageW(m_CellTime, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(L"HHmmz"));

    // Grid rows are made tall enough for the combo box and both pickers.
    FitRowsToEditors({m_CellCombo, m_CellDate, m_CellTime});
}

int WaypointTabPage::MaxWaypointNumber() const
{
    return m_MissionData ? static_cast<int>(m_MissionData->GetMaxWaypointNumber()) : MaxWaypoints;
}

// ---- Grid layout

void WaypointTabPage::InitGrid()
{
    CComPtr<IMSFlexGrid> grid = m_Grid.GetGrid();
    if (!grid)
        return;
    // Notifications stay off while the grid is built and are switched on again only at the end.
    m_Grid.EnableNotifications(false);
    m_Grid.SetNotifyWindow(m_hWnd);
    m_Grid.SetColumnOffset(1);
    m_Grid.SetSelectionMode(GRIDSEL_ROWS);
    grid->put_AllowUserResizing(1);

    const int max = MaxWaypointNumber();
    // There is one row per waypoint number plus the two header rows; for example, a maximum of 999
    // gives 1001 rows. m_UsedConfirmed keeps one flag per waypoint.
    m_Grid.SetSize(max + 2, WaypointGridColumnCount);
    m_UsedConfirmed.assign(static_cast<size_t>(max), 0);
    grid->put_FixedRows(2);
    grid->put_FixedCols(2);

    m_Grid.SetCurrentRow(0);
    for (int c = 0; c < WaypointGridColumnCount; ++c)
        m_Grid.SetCellReadOnly(0, c, true);
    grid->put_MergeCells(1);
    // Only row 0 merges, so equal group titles in neighbouring columns join into one cell.
    grid->put_MergeRow(0, VARIANT_TRUE);
    for (const WaypointGridGroup& group : WaypointGridGroups)
        SetHeaderGroup(group.first, group.last, group.title);

    for (int c = 0; c < WaypointGridColumnCount; ++c) {
        m_Grid.SetCurrentRow(1);
        m_Grid.SetCurrentColumn(c);
        grid->put_CellAlignment(flexAlignCenterCenter);
        if (c == PositionColumn)
            SetPositionColumnTitle();
        else
            SetText(1, c, WaypointGridColumns[c].title);
        m_Grid.SetCellReadOnly(1, c, true);
        // Columns marked read-only are locked in every data row once, here; ClearRow locks them
        // again for each row it clears.
        if (WaypointGridColumns[c].readOnly)
            for (int r = 2; r <= max + 1; ++r)
                m_Grid.SetCellReadOnly(r, c, true);
    }

    // The name column and the remarks column are left-aligned, and the name cells get the window
    // background colour.
    for (int r = 2; r <= max + 1; ++r) {
        m_Grid.SetCurrentRow(r);
        m_Grid.SetCurrentColumn(1);
        grid->put_CellAlignment(flexAlignLeftCenter);
        m_Grid.SetCurrentCellBackColor(::GetSysColor(COLOR_WINDOW));
        m_Grid.SetCurrentColumn(RemarksColumn);
        grid->put_CellAlignment(flexAlignLeftCenter);
    }

    for (int n = 1; n <= max; ++n) {
        // The number column shows three digits, for example "007" for waypoint 7, and every row
        // starts out cleared.
        SetText(n + 1, 0, FormatMissionText("%03u", static_cast<unsigned>(n)));
        ClearRow(n);
    }

    SetColumnWidths();
    // Building moved the current cell around, so it ends on the first data row and the name
    // column.
    m_Grid.SetCurrentRow(2);
    m_Grid.SetCurrentColumn(1);
    m_Grid.EnableNotifications(true);
}

void WaypointTabPage::SetColumnWidths()
{
    CComPtr<IMSFlexGrid> grid = m_Grid.GetGrid();
    HDC dc = GetDC();
    HGDIOBJ previous = ::SelectObject(dc, m_Grid.GetFont());
    // Each width is the sizing text in the grid font plus two dialog frames, converted from pixels
    // to twips.
    const int frame = 2 * ::GetSystemMetrics(SM_CXDLGFRAME);
    for (int c = 0; c < WaypointGridColumnCount; ++c) {
        CString sizing(WaypointGridColumns[c].sizing);
        SIZE size = {};
        ::GetTextExtentPoint32W(dc, sizing, sizing.GetLength(), &size);
        grid->put_ColWidth(c, (size.cx + frame) * GridControl::TwipsPerPixelX());
    }
    ::SelectObject(dc, previous);
    ReleaseDC(dc);
    // The widths are read back from the grid and not kept as computed. OnPaint compares against
    // exactly what the grid holds.
    for (int c = 0; c < WaypointGridColumnCount; ++c) {
        long width = 0;
        grid->get_ColWidth(c, &width);
        m_ColumnWidths[c] = static_cast<int>(width);
    }
}

void WaypointTabPage::SetHeaderGroup(int first, int last, const char* title)
{
    CComPtr<IMSFlexGrid> grid = m_Grid.GetGrid();
    if (!grid)
        return;
    m_Grid.SetCurrentColumn(first);
    grid->put_CellAlignment(flexAlignCenterCenter);
    // Alignment was set on the given first column; the swap then lets a reversed pair still cover
    // its whole range.
    if (last < first)
        std::swap(first, last);
    for (int c = first; c <= last; ++c) {
        SetText(0, c, title);
        m_Grid.SetCellReadOnly(0, c, true);
    }
}

void WaypointTabPage::SetPositionColumnTitle()
{
    // Lat/lon degrees are the default title; only the two MGRS preferences replace it.
    const Enumeration* grid = &CoordinateGrid::LatLonDeg;
    if (m_CoordGrid == CoordGridPreference::MgrsOld)
        grid = &CoordinateGrid::MgrsOld;
    else if (m_CoordGrid == CoordGridPreference::MgrsNew)
        grid = &CoordinateGrid::MgrsNew;
    SetText(1, PositionColumn, grid->GetName());
}

void WaypointTabPage::SetText(int row, int column, const std::string& text)
{
    if (CComPtr<IMSFlexGrid> grid = m_Grid.GetGrid())
        grid->put_TextMatrix(row, column, CComBSTR(CString(text.c_str())));
}

// ---- Rows

void WaypointTabPage::ClearRow(int n)
{
    if (!m_Grid.GetGrid())
        return;
    // Waypoint n is in grid row n + 1.
    const int r = n + 1;
    SetText(r, 1, "undefined");
    for (int c = 2; c < WaypointGridColumnCount; ++c) {
        // Every column after the name shows "--", and read-only columns stay locked.
        SetText(r, c, NoValue);
        if (WaypointGridColumns[c].readOnly)
            m_Grid.SetCellReadOnly(r, c, true);
    }
    m_Grid.SetCurrentRow(r);
    m_Grid.SetCurrentColumn(PositionColumn);
    m_Grid.SetCurrentCellForeColor(::GetSysColor(COLOR_WINDOWTEXT));
    // The magvar value and the last-fix cells stay locked until RefreshRow decides from the
    // waypoint whether they can be edited.
    for (int c : {MagvarValueColumn, LastFixDateColumn, LastFixTimeColumn})
        m_Grid.SetCellReadOnly(r, c, true);
    // A cleared waypoint's moving entry is negated instead of erased. UpdateMovingHighlight then
    // restores the row's colour and drops the entry.
    for (MovingWaypointEntry& entry : m_MovingWaypoints)
        if (entry.number == n)
            entry.number = -n;
    UpdateMovingHighlight();
}

void WaypointTabPage::RefreshRow(int n)
{
    if (!m_Grid.GetGrid() || !m_MissionData)
        return;
    WaitCursor wait;
    // Painting is frozen while the row is written and restored to its previous state at the end.
    VARIANT_BOOL painting = FreezeGrid();
    const int r = n + 1;
    const Waypoint waypoint = m_MissionData->GetWaypoint(static_cast<unsigned>(n));
    SetText(r, 1, waypoint.GetName());

    const bool moving = waypoint.IsMoving() != 0;
    // A moving position is blue only while the mission has no more than MovingLimit moving
    // waypoints; above that, the red row colour from UpdateMovingHighlight stays.
    if (moving && m_MissionData->GetMovingWaypointCount() <= MovingLimit)
        ColorCell(r, PositionColumn, MovingColor);
    else if (!moving)
        ColorCell(r, PositionColumn, ::GetSysColor(COLOR_WINDOWTEXT));

    // Columns 2 to 13 are written before the moving bookkeeping and 14 to 26 after it.
    WriteCells(waypoint, r, 2, 13);

    bool found = false;
    for (MovingWaypointEntry& entry : m_MovingWaypoints) {
        if (entry.number != n)
            continue;
        found = true;
        // A waypoint that stopped moving has its entry negated for removal, while a new moving
        // waypoint is added unhighlighted.
        if (!moving)
            entry.number = -n;
    }
    if (moving && !found)
        m_MovingWaypoints.push_back(MovingWaypointEntry{n, 0});

    WriteCells(waypoint, r, 14, 26);
    UpdateMovingHighlight();
    ThawGrid(painting);
}

std::string WaypointTabPage::PositionText(const Position& position) const
{
    // The lat/lon preference formats degrees; any other preference converts the position to MGRS
    // with the preferred grid.
    if (m_CoordGrid == CoordGridPreference::LatLon) {
        LatLon degrees = position.GetLatLon();
        return FormatLatLon(degrees.latitude, degrees.longitude);
    }
    return FormatMgrs(position.ToMgrs(m_CoordGrid, 1));
}

void WaypointTabPage::WriteCells(const Waypoint& waypoint, int r, int first, int last)
{
    for (int c = first; c <= last; ++c) {
        // A column with no value for this waypoint keeps "--".
        std::string text = NoValue;
        switch (c) {
        case 2:
            text = PositionText(waypoint.GetPosition());
            break;
        case 3:
            // The datum column always shows the same WGD identifier, whatever the waypoint holds.
            text = DatumIdentifier::WGD.GetName();
            break;
        case 4:
            // The elevation has a sign and is zero-padded to six characters, for example 123 as
            // "+00123".
            text = FormatMissionText("%+06.0f", static_cast<double>(waypoint.GetElevation().GetValue()));
            break;
        case 5:
            text = Abbreviation(waypoint.GetElevation().GetUnit());
            break;
        case 6:
            text = Name(waypoint.GetElevation().GetReference());
            break;
        case 7:
            text = Name(waypoint.GetIdentity());
            break;
        case 8:
            text = YesNo(waypoint.GetSAEnabled());
            break;
        case 9:
            text = FormatMissionText("%6.1f", static_cast<double>(waypoint.GetAlertRadius().GetValue()));
            break;
        case 10:
            text = Abbreviation(waypoint.GetAlertRadius().GetUnit());
            break;
        case 11:
            text = Name(waypoint.GetMagvar().GetType());
            break;
        case MagvarValueColumn: {
            const Magvar& magvar = waypoint.GetMagvar();
            const Enumeration* type = magvar.GetType();
            float value = magvar.GetValue();
            if (type != &MagvarType::None)
                text = FormatMissionText("%05.1f\xB0%c", std::fabs(static_cast<double>(value)), value >= 0 ? 'E' : 'W');
            // The value can be edited only for a type that is neither none nor calculated, so the
            // lock follows every refresh.
            m_Grid.SetCellReadOnly(r, c, type == &MagvarType::None || type == &MagvarType::Calculated);
            break;
        }
        case 13:
            text = YesNo(waypoint.IsMoving());
            break;
        case LastFixDateColumn:
        case LastFixTimeColumn: {
            const ZuluDateTime& fix = waypoint.GetLastFixTime();
            // Fix date and time are shown and editable only for a moving waypoint.
            if (waypoint.IsMoving())
                text = c == LastFixDateColumn ? FormatDateText(fix.GetYear(), fix.GetMonth(), fix.GetDay())
                                              : FormatTimeText(fix.GetHour(), fix.GetMinute());
            m_Grid.SetCellReadOnly(r, c, !waypoint.IsMoving());
            break;
        }
        case 16:
        case 17:
        case 18:
        case 19:
            if (waypoint.HasGroundSpeedTrack()) {
                const GroundSpeed& speed = waypoint.GetGroundSpeed();
                const GroundTrack& track = waypoint.GetGroundTrack();
                // A speed of zero or below shows "0"; otherwise it is a width-3 number with a
                // leading blank, for example 45 as " 45".
                if (c == 16)
                    text = speed.GetValue() > 0 ? FormatMissionText("% 3.0f", static_cast<double>(speed.GetValue()))
                                                : "0";
                else if (c == 17)
                    text = Name(speed.GetUnit());
                else if (c == 18)
                    text = FormatMissionText("%05.1f\xB0", static_cast<double>(track.GetValue()));
                else
                    text = Name(track.GetNorthReference());
            }
            break;
        case 20:
        case 21:
        case 22:
        case 23:
            if (waypoint.HasPositionError()) {
                // Columns 20 and 21 show the EPE and 22 and 23 the EHE; even columns show the
                // value and odd columns the unit.
                const PositionError& error = c < 22 ? waypoint.GetEPE() : waypoint.GetEHE();
                text = (c % 2 == 0) ? PositionErrorText(error.GetValue()) : Abbreviation(error.GetUnit());
            }
            break;
        case 24:
        case 25: {
            const ZuluDateTime& modified = waypoint.GetModifiedTime();
            text = c == 24 ? FormatDateText(modified.GetYear(), modified.GetMonth(), modified.GetDay())
                           : FormatTimeText(modified.GetHour(), modified.GetMinute());
            break;
        }
        case RemarksColumn:
            text = waypoint.GetRemark();
            break;
        default:
            break;
        }
        SetText(r, c, text);
    }
}

void WaypointTabPage::RefreshAllRows()
{
    // No queued message is dispatched here: no other handler may run while
    // rows are half written.
    if (!m_Grid.GetGrid() || !m_MissionData)
        return;
    WaitCursor wait;
    FrozenCell frozen(*this);
    // The current cell is parked on the header corner while rows are rewritten.
    m_Grid.SetCurrentRow(0);
    m_Grid.SetCurrentColumn(0);
    // When the mission fails validation, the rows and status texts are left as they were.
    if (m_MissionData->Validate().IsValid()) {
        const int max = MaxWaypointNumber();
        for (int n = 1; n <= max; ++n) {
            if (m_MissionData->WaypointExists(static_cast<unsigned>(n)))
                RefreshRow(n);
            else
                ClearRow(n);
        }
        UpdateStatusText();
    }
}

// ---- Colours and status

void WaypointTabPage::ColorCell(int row, int column, COLORREF color)
{
    // The current cell is saved and restored so that colouring never moves the user's cursor.
    const int currentRow = m_Grid.GetCurrentRow(), currentColumn = m_Grid.GetCurrentColumn();
    m_Grid.SetCurrentRow(row);
    m_Grid.SetCurrentColumn(column);
    m_Grid.SetCurrentCellForeColor(color);
    m_Grid.SetCurrentRow(currentRow);
    m_Grid.SetCurrentColumn(currentColumn);
}

void WaypointTabPage::ColorRow(int row, COLORREF color)
{
    // Only the foreground colour of the row's cells changes, again without moving the current
    // cell.
    const int currentRow = m_Grid.GetCurrentRow(), currentColumn = m_Grid.GetCurrentColumn();
    m_Grid.SetCurrentRow(row);
    for (int c = 0; c < WaypointGridColumnCount; ++c) {
        m_Grid.SetCurrentColumn(c);
        m_Grid.SetCurrentCellForeColor(color);
    }
    m_Grid.SetCurrentRow(currentRow);
    m_Grid.SetCurrentColumn(currentColumn);
}

void WaypointTabPage::UpdateMovingHighlight()
{
    if (!m_Grid.GetGrid())
        return;
    VARIANT_BOOL painting = FreezeGrid();
    const COLORREF windowText = ::GetSysColor(COLOR_WINDOWTEXT);
    // The list is walked backwards so erasing an entry does not skip the next one. A negated entry
    // for waypoint 12 is -12, and 1 - (-12) recolours row 13.
    for (size_t i = m_MovingWaypoints.size(); i-- > 0;) {
        const MovingWaypointEntry entry = m_MovingWaypoints[i];
        if (entry.number >= 0)
            continue;
        if (entry.highlighted)
            ColorRow(1 - entry.number, windowText);
        m_MovingWaypoints.erase(m_MovingWaypoints.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // At or below the limit, rows that were red get the normal text colour back and a blue
    // position. Above it, every moving row not yet red turns red; for example, 6 entries with a
    // limit of 5 all turn red.
    if (m_MovingWaypoints.size() <= MovingLimit) {
        for (MovingWaypointEntry& entry : m_MovingWaypoints) {
            if (!entry.highlighted)
                continue;
            ColorRow(entry.number + 1, windowText);
            ColorCell(entry.number + 1, PositionColumn, MovingColor);
            entry.highlighted = 0;
        }
    } else {
        for (MovingWaypointEntry& entry : m_MovingWaypoints) {
            if (entry.highlighted)
                continue;
            ColorRow(entry.number + 1, OverLimitColor);
            entry.highlighted = 1;
        }
    }
    ThawGrid(painting);
    UpdateStatusText();
}

void WaypointTabPage::UpdateStatusText()
{
    QuendelStatusBar* bar = m_MissionData ? VisibleStatusBar() : nullptr;
    if (!bar)
        return;
    // Pane 1 counts moving waypoints and pane 2 all used waypoints; both are skipped when no
    // status bar is visible or there is no mission.
    bar->SetPaneText(1, FormatMissionMessage(IDS_MOVING_WAYPOINTS_USED,
                                             static_cast<int>(m_MissionData->GetMovingWaypointCount())));
    bar->SetPaneText(2, FormatMissionMessage(IDS_WAYPOINTS_USED, static_cast<int>(m_MissionData->GetWaypointCount())));
}

// ---- Preference and database events

void WaypointTabPage::OnCoordGridChanged(void* object)
{
    // The callback is static and gets the page through the object pointer registered in the
    // constructor.
    auto* page = static_cast<WaypointTabPage*>(object);
    page->m_CoordGrid = GetCoordGridPreference();
    if (!page->m_Grid.GetGrid())
        return;
    WaitCursor wait;
    VARIANT_BOOL painting = page->FreezeGrid();
    page->SetPositionColumnTitle();
    if (MissionDatabase* mission = page->m_MissionData) {
        unsigned last = 0;
        // FindNextUsed(1) starts the walk and FindNextUsed(0) continues it. The loop ends on 0 or
        // on a number not above the last one, so a walk that wraps around stops.
        for (unsigned n = mission->FindNextUsed(1); n != 0 && n > last; n = mission->FindNextUsed(0)) {
            page->SetText(static_cast<int>(n) + 1, PositionColumn, page->PositionText(mission->GetPosition(n)));
            last = n;
        }
    }
    page->ThawGrid(painting);
}

void WaypointTabPage::OnDatabaseChanged(DBObservable*, int event, unsigned number)
{
    switch (event) {
    case DBEventLoadBegin:
    case DBEventClearBegin:
    case DBEventMergeBegin:
        // Painting is held from a load, clear or merge begin event until the matching end event
        // resumes it.
        HoldPainting();
        break;
    case DBEventClearEnd:
        // A clear also drops the moving list and the waypoint clipboard before the common end
        // handling.
        m_MovingWaypoints.clear();
        m_WaypointClipboard.clear();
        [[fallthrough]];
    case DBEventLoadEnd:
    case DBEventMergeEnd:
        // Confirmations of used waypoints belong to the mission they were given in.
        if (event != DBEventMergeEnd)
            std::fill(m_UsedConfirmed.begin(), m_UsedConfirmed.end(), 0);
        m_Grid.ClearSelection();
        ResumePainting();
        if (event != DBEventLoadEnd) {
            // After a clear or merge, the edit number goes back to 1 and the cursor returns to the
            // first cell; a load leaves both as they were.
            m_EditNumber = 1;
            ReturnToFirstCell(2);
        }
        break;
    case DBEventAllWaypointsChanged:
        // Bulk changes redraw every row, but only while live updates are on.
        if (m_LiveUpdates)
            RefreshAllRows();
        break;
    case DBEventWaypointChanged: {
        if (!m_LiveUpdates || !m_MissionData)
            break;
        FrozenCell frozen(*this);
        // A single change refreshes the row of a waypoint that still exists and clears the row of
        // one that was deleted.
        if (m_MissionData->WaypointExists(number))
            RefreshRow(static_cast<int>(number));
        else
            ClearRow(static_cast<int>(number));
        break;
    }
    default:
        break;
    }
}

// ---- Window messages

LRESULT WaypointTabPage::OnPaint(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // The message is marked unhandled so that painting still goes on past this handler.
    handled = FALSE;
    CComPtr<IMSFlexGrid> grid = m_Grid.GetGrid();
    if (!grid)
        return 0;
    long mouseRow = -1;
    grid->get_MouseRow(&mouseRow);
    // Widths are redistributed only while the mouse is over the group-title row.
    if (mouseRow == 0) {
        // A dragged group edge widens the group's last column by the whole
        // drag; give it only its share so the group takes the dragged width.
        std::vector<WaypointGridGroup> groups(std::begin(WaypointGridGroups), std::end(WaypointGridGroups));
        for (WaypointGridGroup& group : groups)
            if (group.last < group.first)
                std::swap(group.first, group.last);
        std::sort(groups.begin(), groups.end(),
                  [](const WaypointGridGroup& a, const WaypointGridGroup& b) { return a.first < b.first; });
        for (int c = 0; c < WaypointGridColumnCount; ++c) {
            long width = 0;
            grid->get_ColWidth(c, &width);
            // Only columns whose width differs from the recorded one are looked at.
            if (width == m_ColumnWidths[c])
                continue;
            for (const WaypointGridGroup& group : groups) {
                if (group.last != c)
                    continue;
                long left = 0;
                grid->get_LeftCol(&left);
                // Widths of the group's other columns are subtracted when they are visible from
                // the first scrolled column on, or are one of the two fixed columns. For example,
                // Elevation with 800 and 700 in columns 4 and 5, dragged to 2400, leaves column 6
                // at 900.
                for (int k = group.first; k < group.last; ++k) {
                    if (k >= left || k < 2) {
                        long other = 0;
                        grid->get_ColWidth(k, &other);
                        width -= other;
                    }
                }
                // A drag that would need a negative width keeps the column's previous width.
                if (width < 0)
                    width = m_ColumnWidths[c];
                grid->put_ColWidth(c, width);
            }
            // Every changed width is recorded, so the next paint sees no change and each drag is
            // applied once.
            m_ColumnWidths[c] = static_cast<int>(width);
        }
    }
    // Read-only cells get their colour refreshed on every paint.
    m_Grid.UpdateReadOnlyColor();
    return 0;
}
