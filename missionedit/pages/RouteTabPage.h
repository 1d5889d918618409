// The "Routes" page of the Mission Data tab: the mission's 15 route slots in
// one grid, a column per route (number, name, alert radius, unit, SA flag,
// then one leg per row), kept in step with the mission by observing it and
// edited in place, with its own route and leg clipboards.
#pragma once

#include "missionedit/pages/MissionGridPage.h"
#include "resources/resource.h"
#include "shell/controls/MissionComboboxControl.h"

#include <utility>
#include <vector>

class DistanceEditor;
class EditControl;
class MissionDatabase;
class MissionMenu;
class Route;

enum RouteCellEditorKind
{
    RouteCellEditNone = 0,
    RouteCellEditDistance = 1,
    RouteCellEditText = 2,
    RouteCellEditList = 3,
};

// One of the six fixed rows; every leg row is edited with a list.
struct RouteGridRow
{
    const char* title;
    int alignment; // the control's CellAlignment
    int editor;    // RouteCellEditorKind
    bool readOnly;
};

constexpr int RouteGridFixedRows = 6;
extern const RouteGridRow RouteGridRowInfo[RouteGridFixedRows];

class RouteTabPage : public MissionGridPage, public MissionComboboxControl
{
public:
    BEGIN_MSG_MAP(RouteTabPage)
        MESSAGE_HANDLER(WM_GRID_COLUMNSSELECTED, OnGridColumnsSelected)
        MESSAGE_HANDLER(WM_GRID_CLICK, OnGridClick)
        MESSAGE_HANDLER(WM_GRID_BEGINEDIT, OnGridBeginEdit)
        MESSAGE_HANDLER(WM_GRID_ENDEDIT, OnGridEndEdit)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        CHAIN_MSG_MAP(MissionGridPage)
    END_MSG_MAP()

    RouteTabPage() = default;
    // Stops observing, releases the editors, then destroys the window.
    ~RouteTabPage() override;
    RouteTabPage(const RouteTabPage&) = delete;
    RouteTabPage& operator=(const RouteTabPage&) = delete;

    void OnDatabaseChanged(DBObservable* sender, int event, unsigned number) override;

    void InitGrid();
    // The absent form of column n.
    void ClearColumn(int n);
    // The present form of column n, when route n exists.
    void RefreshColumn(int n);
    void RefreshAllColumns();
    // The red mark of a route without legs, then the status texts.
    void UpdateEmptyRouteMark(int n);
    void UpdateStatusText() override;

    // The Edit commands act on the selected routes, else on the current
    // route's selected legs; the context menu adds Insert Leg and Reverse Route.
    void EnableEditCommands(MissionMenu* menu) override;
    void ShowContextMenu(int x, int y);
    bool CanPaste() override;
    void Copy() override;
    void Paste() override;
    void ReverseRoute();
    void InsertLeg();
    void ClearClipboard();

    // Existing selected routes, ascending.
    std::vector<int> GetSelectedRoutes();
    // Selected leg indices of the current route, else the current cell's leg.
    std::vector<int> GetSelectedLegs();

    DistanceEditor* GetRadiusEditor() const { return m_RadiusEditor; }
    int GetCurrentRoute() const { return m_CurrentRoute; }
    const std::vector<std::pair<int, Route*>>& GetRouteClipboard() const { return m_RouteClipboard; }
    const std::vector<unsigned>& GetLegClipboard() const { return m_LegClipboard; }

protected:
    LRESULT OnGridColumnsSelected(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGridClick(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGridBeginEdit(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGridEndEdit(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    void DeleteSelected() override;
    void ExecutePageCommand(UINT command) override;
    bool CreateGrid() override;
    void CreateCellWindows();
    Route* GetRoute(int n);
    void SetText(int row, int column, const char* text);
    void SetText(int row, int column, const std::string& text) { SetText(row, column, text.c_str()); }

    HWND BeginRadiusEdit();
    HWND BeginNameEdit(int row);
    HWND BeginComboEdit(GridEditInfo& info);
    // What the edit did to the route: false when it was refused.
    bool ApplyEdit(Route& route, const GridEditInfo& info, int kind);
    void CopyRoutes();
    void CopyLegs();
    void DeleteRoutes();
    void RemoveLegs();
    void PasteRoutes();
    void PasteLegs();

    DistanceEditor* m_RadiusEditor = nullptr;
    int m_CurrentRoute = 0;
    std::vector<std::pair<int, Route*>> m_RouteClipboard;
    std::vector<unsigned> m_LegClipboard;
};
