// Stand-in of the map-set object list until the list itself is built: no
// window and no rows. Tests set the selection it reports.
#pragma once

#include <windows.h>

#include <vector>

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

class QuendelListView
{
public:
    virtual ~QuendelListView() = default;

    void Refresh() {}
    int GetItemCount() const { return static_cast<int>(m_StubRowObjects.size()); }
    int GetSelectedCount() const { return static_cast<int>(m_StubSelection.size()); }
    // A zero-filled block from calloc (the caller frees it with free) with
    // the selected objects' indices; FALSE and no block when none is selected.
    BOOL GetSelectedObjects(int** indices, int* count);
    int GetSelectionState() { return m_StubSelectionState; }
    int SyncSelectionMark() { return m_StubMark; }
    void SelectRow(int) {}
    void SelectAll() {}
    int DeselectAll() { return 0; }
    int MoveSelectedObject(int) { return -1; }
    int RowToObjectIndex(int row) const
    {
        return row >= 0 && row < GetItemCount() ? m_StubRowObjects[row] : -1;
    }
    int ObjectIndexToRow(int) const { return -1; }
    int FindRow(const char*) const { return -1; }
    void SetItemState(int, UINT, UINT) {}
    void EnsureVisible(int) {}

    // What the stand-in reports, as a test sets it.
    std::vector<int> m_StubSelection;
    int m_StubSelectionState = 0;
    // The object index of each row (-1 for rows such as "Space Remaining")
    // and the row SyncSelectionMark gives.
    std::vector<int> m_StubRowObjects;
    int m_StubMark = -1;
};
