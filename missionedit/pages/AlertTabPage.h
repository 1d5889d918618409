// The "Alerts" page of the Mission Data tab: the mission's 33 alert slots in
// one grid, a row per number (name, type, mode edited in place), with the
// page's own alert clipboard, and beside it the panel host that shows and
// edits the current alert's details. Kept in step with the mission by
// observing it.
#pragma once

#include "missionedit/pages/MissionGridPage.h"
#include "missionedit/panels/AlertPanelHost.h"
#include "resources/resource.h"

#include <string>
#include <vector>

class Alert;
class EditControl;
class MissionDatabase;
class MissionMenu;

// How a column's cells are edited in place.
enum AlertGridEditor
{
    AlertGridEditText = 0,
    AlertGridEditNone = 1,
    AlertGridEditList = 2,
};

struct AlertGridColumn
{
    const char* title;
    const char* sizing; // fixes the column's width
    int alignment;      // of the header cell (the control's CellAlignment)
    int editor;         // AlertGridEditor
    bool readOnly;
};

constexpr int AlertGridColumnCount = 4;
extern const AlertGridColumn AlertGridColumns[AlertGridColumnCount];

// An enabled area alert the grid shows; a negative number marks one to drop.
struct EnabledAreaEntry
{
    int number;
    int highlighted; // 1 while its row is painted red
};

class AlertTabPage : public MissionGridPage
{
public:
    BEGIN_MSG_MAP(AlertTabPage)
        MESSAGE_HANDLER(WM_NOTIFY, OnNotify)
        MESSAGE_HANDLER(WM_CONTEXTMENU, OnContextMenu)
        MESSAGE_HANDLER(WM_GRID_ROWSSELECTED, OnGridRowsSelected)
        MESSAGE_HANDLER(WM_GRID_CLICK, OnGridClick)
        MESSAGE_HANDLER(WM_GRID_KEY, OnGridKey)
        MESSAGE_HANDLER(WM_GRID_BEGINEDIT, OnGridBeginEdit)
        MESSAGE_HANDLER(WM_GRID_ENDEDIT, OnGridEndEdit)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        CHAIN_MSG_MAP(MissionGridPage)
    END_MSG_MAP()

    AlertTabPage() = default;
    // Stops observing, releases the name editor, then destroys the window.
    ~AlertTabPage() override;
    AlertTabPage(const AlertTabPage&) = delete;
    AlertTabPage& operator=(const AlertTabPage&) = delete;

    // The panel host too; when visible, the focus to the grid and the status.
    BOOL Show(int nCmdShow) override;

    void OnDatabaseChanged(DBObservable* sender, int event, unsigned number) override;

    void InitGrid();
    void ClearRow(int n);
    void RefreshRow(int n);
    void RefreshAllRows();
    // Every row of the enabled area alerts red while more than two are enabled.
    void UpdateAreaHighlight();
    void UpdateStatusText() override;
    // ">05" in bold on the current alert's row.
    void UpdateCurrentMarker();

    // The Edit commands act on whole alerts; the current alert follows.
    void EnableEditCommands(MissionMenu* menu) override;
    void ShowContextMenu(int x, int y);
    // Existing alerts whose number cells are selected, ascending.
    std::vector<unsigned> GetSelectedAlertNumbers();
    bool CanPaste() override;
    void Copy() override;
    void Paste() override;
    void SelectAll() override;
    void DeselectAll() override;
    void ClearClipboard();

    AlertSpecificControl& GetPanelHost() { return m_Panel; }
    int GetCurrentAlert() const { return m_CurrentAlert; }
    int GetGridWidth() const { return m_GridWidth; }
    const std::vector<EnabledAreaEntry>& GetEnabledAreas() const { return m_EnabledAreas; }
    const std::vector<Alert*>& GetClipboard() const { return m_Clipboard; }

protected:
    // To the panel host while the focus is outside the grid.
    LRESULT OnEditCommand(WORD code, WORD id, HWND control, BOOL& handled) override;
    LRESULT OnNotify(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnContextMenu(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGridRowsSelected(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGridClick(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGridKey(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGridBeginEdit(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGridEndEdit(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    void DeleteSelected() override;
    // Every Edit item off while the focus is outside the grid.
    void EnableEditMenu(MissionMenu* menu) override;
    // The grid, its in-place editors and the panel host beside it.
    bool CreateGrid() override;
    Alert* GetAlert(int n);
    void SetText(int row, int column, const std::string& text);
    // Text colour of the row's four cells; keeps the current cell.
    void ColorRow(int row, COLORREF color);
    // Makes alert n current: marker and panel.
    void MakeCurrent(int n);
    // The type of an alert made from the grid: Hazard with waypoints, else
    // Position Error 1-D.
    const AlertType* NewAlertType();
    HWND BeginNameEdit();
    HWND BeginComboEdit(const GridEditInfo& info);
    // The edit's change to alert n; false when refused.
    bool ApplyEdit(const GridEditInfo& info);
    // The first row 1..33 whose number cell is selected, 0 for none.
    int FirstSelectedRow();

    MissionDatabase* m_MissionData = nullptr;
    AlertSpecificControl m_Panel;
    int m_CurrentAlert = 0;
    int m_MarkedRow = 0;
    int m_GridWidth = 0;
    std::vector<EnabledAreaEntry> m_EnabledAreas;
    std::vector<Alert*> m_Clipboard;
};
