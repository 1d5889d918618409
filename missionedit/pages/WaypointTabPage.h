// The "Waypoints" page of the Mission Data tab: every waypoint number of the
// mission in one grid, a row per number and a column per field, kept in step
// with the mission by observing it; moving waypoints marked by text colour,
// their counts in the status bar, the position column in the coordinate grid
// the user chose.
#pragma once

#include "mission/Waypoint.h"
#include "missionedit/pages/MissionGridPage.h"
#include "resources/resource.h"

#include <string>
#include <vector>

class DistanceEditor;
class FieldEditor;
class MissionMenu;
class EditControl;
class MagVarEditor;
class MissionDatabase;
class PositionEditor;

// How a column's cells are edited in place.
enum WaypointGridEditor
{
    WaypointGridEditText = 0,
    WaypointGridEditNumber = 1,
    WaypointGridEditDistance = 2,
    WaypointGridEditPosition = 3,
    WaypointGridEditMagvar = 4,
    WaypointGridEditList = 5,
    WaypointGridEditDate = 6,
    WaypointGridEditTime = 7,
};

struct WaypointGridColumn
{
    const char* title;  // row 1; column 2's comes from the coordinate grid
    const char* sizing; // fixes the column's width (ANSI, 0xB0 the degree sign)
    int editor;         // WaypointGridEditor
    bool readOnly;
};

// A title written across row 0 over columns first to last and merged there.
struct WaypointGridGroup
{
    int first;
    int last;
    const char* title;
};

constexpr int WaypointGridColumnCount = 27;
// Posted to the page: deletes the editors of ended edits.
const UINT WM_RELEASE_EDITORS = WM_APP + 61;
constexpr int WaypointGridGroupCount = 9;
extern const WaypointGridColumn WaypointGridColumns[WaypointGridColumnCount];
extern const WaypointGridGroup WaypointGridGroups[WaypointGridGroupCount];

// A moving waypoint the grid shows; a negative number marks one to drop.
struct MovingWaypointEntry
{
    int number;
    int highlighted; // 1 while its row is painted red
};

// "05-MAR-2007".
std::string FormatDateText(unsigned year, unsigned month, unsigned day);
// "0905z " (one trailing blank).
std::string FormatTimeText(unsigned hour, unsigned minute);
// Date, one blank, time.
std::string FormatDateTimeText(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute);

// A date or time picker showing the time.
void ShowPickerTime(HWND picker, const ZuluDateTime& time);
// The picker's date (date true) or time of day put into time; false when
// the picker shows no value.
bool TakePickerTime(HWND picker, bool date, ZuluDateTime& time);

class WaypointTabPage : public MissionGridPage
{
public:
    BEGIN_MSG_MAP(WaypointTabPage)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_CONTEXTMENU, OnContextMenu)
        MESSAGE_HANDLER(WM_GRID_ROWSSELECTED, OnGridRowsSelected)
        MESSAGE_HANDLER(WM_GRID_BEGINEDIT, OnGridBeginEditMessage)
        MESSAGE_HANDLER(WM_GRID_ENDEDIT, OnGridEndEditMessage)
        MESSAGE_HANDLER(WM_RELEASE_EDITORS, OnReleaseEditors)
        CHAIN_MSG_MAP(MissionGridPage)
    END_MSG_MAP()

    // Listens to the coordinate-grid preference from here on.
    WaypointTabPage();
    // Stops listening and observing, then destroys the editors and the window.
    ~WaypointTabPage() override;
    WaypointTabPage(const WaypointTabPage&) = delete;
    WaypointTabPage& operator=(const WaypointTabPage&) = delete;

    void OnDatabaseChanged(DBObservable* sender, int event, unsigned number) override;

    void InitGrid();
    // The absent form of waypoint n's row.
    void ClearRow(int n);
    // The present form of waypoint n's row.
    void RefreshRow(int n);
    // Every row, once the mission validates.
    void RefreshAllRows();
    void SetHeaderGroup(int first, int last, const char* title);
    void SetPositionColumnTitle();
    // The preference listener: the new title and position texts.
    static void OnCoordGridChanged(void* page);
    void UpdateMovingHighlight();
    void UpdateStatusText() override;

    MissionDatabase* GetMissionData() const { return m_MissionData; }
    const std::vector<MovingWaypointEntry>& GetMovingWaypoints() const { return m_MovingWaypoints; }
    HWND GetCellDate() const { return m_CellDate; }
    HWND GetCellTime() const { return m_CellTime; }

    // The Edit commands act on whole waypoints, with the page's own clipboard.
    // Numbers 1..999, increasing, of the selected rows whose waypoint exists.
    std::vector<unsigned> GetSelectedWaypointNumbers() const;
    // Asks first when a route or an alert uses a selected waypoint.
    bool ConfirmDelete() override;
    void Copy() override;
    void Paste() override;
    bool CanPaste() override;
    void EnableEditCommands(MissionMenu* menu) override;
    void ShowContextMenu(int x, int y);
    const std::vector<Waypoint>& GetWaypointClipboard() const { return m_WaypointClipboard; }

    // In-place editing: the editor window for the cell, or none.
    HWND OnGridBeginEdit(GridEditInfo* info);
    // 0 accepts, -1 refuses (the editor stays).
    int OnGridEndEdit(GridEditInfo* info);
    HWND BeginTextEdit(GridEditInfo* info);
    HWND BeginNumberEdit(GridEditInfo* info);
    HWND BeginDistanceEdit(GridEditInfo* info);
    HWND BeginPositionEdit(GridEditInfo* info);
    HWND BeginMagvarEdit(GridEditInfo* info);
    HWND BeginListEdit(GridEditInfo* info);
    HWND BeginDateEdit(GridEditInfo* info);
    HWND BeginTimeEdit(GridEditInfo* info);
    int GetEditNumber() const { return m_EditNumber; }

protected:
    LRESULT OnPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnContextMenu(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGridRowsSelected(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGridBeginEditMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGridEndEditMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnReleaseEditors(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    // Deletes the selected waypoints (their routes and alerts with them).
    void DeleteSelected() override;
    // The smallest selected row's number, whether or not it exists; 0 for none.
    int FirstSelectedNumber() const;
    // Editors read at the end of an edit go once the grid has let them go.
    void RetireEditor(FieldEditor* editor);
    // A new number or distance editor showing value.
    HWND OpenDistanceEditor(double minimum, double maximum, double defaultValue, const wchar_t* format, double value);
    // The picker shows the last fix time of a moving waypoint, else no time.
    void SetPickerTime(HWND picker);
    // Stores list item i of the column; 1 when stored.
    int StoreListItem(int column, int i);
    // Stores the picker's half of the last fix time; 1 when stored.
    int StorePickerTime(HWND picker, bool date);
    void DeleteRetiredEditors();

    bool CreateGrid() override;
    void CreateCellWindows();
    void SetColumnWidths();
    // Column 2's text of a position in the chosen coordinate grid.
    std::string PositionText(const Position& position) const;
    // Writes columns first to last of row r from the waypoint, with their read-only states.
    void WriteCells(const Waypoint& waypoint, int r, int first, int last);
    void SetText(int row, int column, const std::string& text);
    // The text colour of every cell of the row; keeps the current cell.
    void ColorRow(int row, COLORREF color);
    void ColorCell(int row, int column, COLORREF color);
    int MaxWaypointNumber() const;

    MissionDatabase* m_MissionData = nullptr;
    std::vector<int> m_UsedConfirmed;
    PositionEditor* m_PositionEditor = nullptr;
    DistanceEditor* m_DistanceEditor = nullptr;
    MagVarEditor* m_MagvarEditor = nullptr;
    HWND m_CellDate = nullptr;
    HWND m_CellTime = nullptr;
    int m_CoordGrid = 0;
    int m_EditNumber = 0;
    std::vector<MovingWaypointEntry> m_MovingWaypoints;
    std::vector<Waypoint> m_WaypointClipboard;
    int m_ColumnWidths[WaypointGridColumnCount] = {};
    std::vector<FieldEditor*> m_RetiredEditors;
};
