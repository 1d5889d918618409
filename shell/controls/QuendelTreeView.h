// A tree view with check boxes: check state in the items' state images
// (1 unchecked, 2 checked, 0 none), the owner's state image list kept in
// place when check boxes are switched on and off, and a reset to a single
// message item.
#pragma once

#include "framework/WindowImpl.h"

#include <commctrl.h>

class QuendelTreeView : public CWindowImpl<QuendelTreeView> {
public:
    BEGIN_MSG_MAP(QuendelTreeView)
    END_MSG_MAP()

    QuendelTreeView() = default;
    ~QuendelTreeView() override;
    QuendelTreeView(const QuendelTreeView&) = delete;
    QuendelTreeView& operator=(const QuendelTreeView&) = delete;

    // Creates the hidden tree in parent; 0 when no window was made.
    BOOL Create(HWND parent, const RECT& rect, UINT id);
    void SetStateImageList(HIMAGELIST list);
    void EnableCheckBoxes(bool on);
    // One item with the text of string textId, no check box and item value -1.
    HTREEITEM Reset(UINT textId);
    // 0 unchecked, 1 checked, -1 no check box.
    int GetCheck(HTREEITEM item) const;
    void SetCheck(HTREEITEM item, bool checked);
    LPARAM GetItemData(HTREEITEM item) const;
    TVHITTESTINFO HitTestCursor() const;
    TVHITTESTINFO HitTest(int x, int y) const;

    BOOL DeleteAllItems();
    HTREEITEM InsertItem(TVINSERTSTRUCTW* insert);
    BOOL GetItem(TVITEMW* item) const;
    BOOL SetItem(const TVITEMW* item);
    BOOL Collapse(HTREEITEM item);
    BOOL Expand(HTREEITEM item);
    BOOL Toggle(HTREEITEM item);
    HTREEITEM GetSelectedItem() const;
    BOOL SelectItem(HTREEITEM item);
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    COLORREF SetBkColor(COLORREF color);

private:
    HTREEITEM NextItem(HTREEITEM item, UINT code) const;

    HIMAGELIST m_hStateImageList = nullptr;
};
