// The waypoint list of an area alert in a grid of 15 rows, shared by the
// area panel beside the alert grid and the area pane of the alert properties
// dialog: the grid's layout, the rows shown (entries, the append row, the
// rows still missing for a valid area in red), the in-place waypoint choice,
// the list commands with their own copy buffer, their enabling and the
// selection by mouse.
#pragma once

#include "shell/controls/GridControl.h"

#include <functional>
#include <vector>

class AlertArea;
class MissionDatabase;
class MissionMenu;

// The images of the area modes (bitmap 220, 18 x 18, 4-bit, masked).
HIMAGELIST CreateAreaModeImages();
// The icon static shows the image of the area mode (6 Inside, 7 Outside).
void ShowAreaModeIcon(HWND icon, HIMAGELIST images, int mode);
// The work of the area lists' keyboard hooks: a key message taken from the
// queue for a control of window or of its grid is translated and offered to
// window first; when window takes it, the message becomes WM_NULL.
void OfferKeyToAreaList(HWND window, GridControl& grid, int code, WPARAM wParam, LPARAM lParam);

class AreaWaypointList
{
public:
    // Where the panel's and the pane's rules part.
    struct Rules
    {
        // The in-place list drops down by this many selection-field heights.
        int editorItems;
        // Insert WP Here skips moving waypoints.
        bool insertSkipsMoving;
        // Select All is on while fewer than 15 rows are selected, Deselect
        // All only with rows selected; else both are always on.
        bool selectionEnabling;
    };

    AreaWaypointList(GridControl& grid, Rules rules) : m_Grid(grid), m_Rules(rules) {}

    // The area alert shown, or none.
    std::function<AlertArea*()> alert;
    // After every change an alert setter accepted.
    std::function<void()> changed;
    MissionDatabase* mission = nullptr;
    // The in-place waypoint list, a child of the grid's window.
    HWND combo = nullptr;
    // Waypoint numbers copied from the list, in list order.
    std::vector<unsigned> clipboard;

    // The grid's rows, columns, headers and widths, every row "undefined"
    // and read-only, current cell (1, 1).
    void SetupGrid(HWND notifyWindow);
    // The rows of the area shown; the current cell and redraw state stay.
    void Refresh();
    // Rows still needed for a valid area red, else rows 1 to 3 the window colour.
    void MarkMissingPoints();
    // After a system colour change the read-only cells get the new colour
    // and the missing rows stay red.
    void UpdateColors();

    // Selected entries' indices, or the current row's entry; empty without an area.
    std::vector<unsigned> GetSelectedIndices();
    bool CanPaste();
    void Copy();
    void Delete();
    void Paste();
    // Inserts the next waypoint after the current row's one before it; false
    // when nothing was inserted.
    bool InsertHere();
    // The commands of the Edit pop-up and of the context menu.
    void EnableCommands(MissionMenu& menu);

    // The waypoint after w in number order, with the rule of moving ones.
    unsigned NextWaypoint(unsigned w, bool skipMoving);
    // WM_GRID_BEGINEDIT: the editor window, or none.
    HWND BeginEdit(GridEditInfo* info);
    // WM_GRID_ENDEDIT: the choice set or appended; true when stored.
    bool EndEdit(const GridEditInfo* info);
    // WM_GRID_CLICK's selection rules; true when the context menu follows.
    bool Click(int button);
    // The context menu is offered at the last mouse-down.
    bool MenuAllowed();

    static constexpr int Rows = 15;

private:
    void SetCell(int row, const std::wstring& text, bool readOnly);
    void SelectEntries();

    GridControl& m_Grid;
    Rules m_Rules;
    // The read-only colour the cells were last painted with.
    COLORREF m_Face = 0;
};
