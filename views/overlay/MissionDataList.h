// The three-row list under the map tree of the vector and raster preview
// pages: per kind of mission item (waypoints, routes, alerts) its display
// setting as a three-state check image and text, and how many items the
// mission holds. A click on a check image steps the setting, which is
// stored in the shared MissionPreviewData.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "framework/Framework.h"
#include "mission/DBObservable.h"

class MissionDatabase;

class MissionDataList : public CWindowImpl<MissionDataList>, public DBObserver
{
public:
    BEGIN_MSG_MAP(MissionDataList)
        MESSAGE_HANDLER(WM_NOTIFY, OnNotify)
        MESSAGE_HANDLER(WM_SHOWWINDOW, OnShowWindow)
        MESSAGE_HANDLER(WM_NOTIFYFORMAT, OnNotifyFormat)
        MESSAGE_HANDLER(WM_LBUTTONDOWN, OnButtonDown)
        MESSAGE_HANDLER(WM_LBUTTONDBLCLK, OnButtonDown)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    END_MSG_MAP()

    static constexpr int RowCount = 3;

    MissionDataList();
    ~MissionDataList() override;
    MissionDataList(const MissionDataList&) = delete;
    MissionDataList& operator=(const MissionDataList&) = delete;

    // The hidden list in parent at area; 0 when the control cannot be made.
    BOOL Create(HWND parent, const RECT& area, int id);
    // The three rows from the shared display settings.
    BOOL LoadStates();
    // 1 when the row changed; 0 for a row above 2, a state outside 1..3 or
    // the state it has.
    BOOL SetRowState(int row, int state);
    BOOL CycleRowState(int row);
    void RefreshCounts();
    void OnDatabaseChanged(DBObservable* sender, int event, unsigned number) override;

    // The state image of a row (0 none, 1..3).
    int GetRowState(int row) const;
    int IsRefreshPending() const { return m_RefreshPending; }

private:
    LRESULT OnNotify(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnShowWindow(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnNotifyFormat(UINT, WPARAM, LPARAM, BOOL&) { return NFR_ANSI; }
    // The control's own check-box toggle is kept out: a press or a double
    // click on a check image, and Space, reach the page as the control's
    // notifications without the control acting on them itself.
    LRESULT OnButtonDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LVHITTESTINFO HitTest(POINT point) const;
    void NotifyParent(NMHDR& header);

    MissionDatabase* m_Database = nullptr;
    int m_RefreshPending = 0;
    int m_CountsLive = 1;
    double m_DpiX = 1.0;
    double m_DpiY = 1.0;
    int m_ColumnCount = 0;
    HIMAGELIST m_StateImages = nullptr;
    int m_Id = 0;
};
