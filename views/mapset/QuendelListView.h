// The list of the open map set's objects on the Map Set Objects tab: one row
// per object in the set's order (name, size, type, scale), a "***" row
// before the first object that no longer fits the receiver, and a last row
// with the memory left. The rows are drawn by DrawItem, called by the page
// for WM_DRAWITEM. The list rebuilds itself whenever the map set changes.
#pragma once

#include "framework/Framework.h"

#include <cstdint>
#include <string>

class TessarySet;

// Bits of QuendelListView::GetSelectionState.
enum ListSelectionFlags
{
    ListSpaceRemainingSelected = 0x4,
    ListLimitRowSelected = 0x8,
    ListObjectSelected = 0x10,
    ListFirstRowSelected = 0x20,
    ListLastObjectSelected = 0x40,
    ListSeveralSelected = 0x80,
    ListAllSelected = 0x100,
};

class QuendelListView : public CWindowImpl<QuendelListView>
{
public:
    BEGIN_MSG_MAP(QuendelListView)
        MESSAGE_HANDLER(WM_NOTIFY, OnHeaderNotify)
        MESSAGE_HANDLER(WM_HSCROLL, OnHScroll)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_NOTIFYFORMAT, OnNotifyFormat)
    END_MSG_MAP()

    QuendelListView();
    ~QuendelListView() override;
    QuendelListView(const QuendelListView&) = delete;
    QuendelListView& operator=(const QuendelListView&) = delete;

    // A hidden child of parent; 0 when no window was made.
    BOOL Create(HWND parent, const RECT& rect, int id);

    static void OnMapSetChanged(void* context, bool canUndo);
    // Paints one row; 0 when the structure is not for this list.
    BOOL DrawItem(const DRAWITEMSTRUCT* item);

    void Refresh();
    int GetItemCount() const;
    int GetSelectedCount() const;
    // The map-set indices of the selected object rows, in list order, in a
    // zero-filled block from calloc (the caller frees it). The limit row and
    // the rows that are no object are left out. FALSE, with no block and a
    // count of 0, when no object row is selected or the block cannot be had.
    BOOL GetSelectedObjects(int** indices, int* count);
    int SyncSelectionMark();
    void SelectRow(int row);
    void SelectAll();
    int DeselectAll();
    int MoveSelectedObject(int direction);
    // ListSelectionFlags; deselects the "Space Remaining" row when other
    // rows are selected with it, and the limit row.
    int GetSelectionState();
    int RowToObjectIndex(int row) const;
    int ObjectIndexToRow(int index) const;
    // The first row whose name column is text (whole, case ignored), or -1.
    int FindRow(const char* text) const;
    void SetItemState(int row, UINT state, UINT mask);
    void EnsureVisible(int row);

    // The limit row, or -1.
    int GetLimitRow() const { return m_LimitRow; }
    // Whether the row is the last one that shows the memory left.
    bool IsSpaceRemainingRow(int row) const;
    std::string GetItemText(int row, int column) const;

    int m_ColumnCount = 0;
    TessarySet* m_MapSet = nullptr;
    char m_SpaceRemainingText[100] = {};

private:
    LRESULT OnHeaderNotify(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnHScroll(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnNotifyFormat(UINT, WPARAM, LPARAM, BOOL&) { return NFR_ANSI; }

    int AddColumn(int width, const char* title, int alignment);
    void SetColumnWidth(int column, int width);
    void FitFillerColumn();
    int InsertRow(int row, const char* text);
    void SetItemText(int row, int column, const char* text);
    void DeleteRow(int row);
    void DeleteAllRows();
    bool IsRowSelected(int row) const;
    // Writes the texts of one object row; false for a record of no known type.
    bool SetObjectTexts(int row, const uint16_t* record);

    // Which special rows the list holds; the rows are told apart by their
    // place, never by a text an object name could repeat.
    int m_LimitRow = -1;
    bool m_HasSpaceRow = false;
    bool m_HasNoMapSetRow = false;
};
