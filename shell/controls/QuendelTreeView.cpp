/*
 * Wraps a Win32 tree-view control addressed through m_hWnd, with most methods sending one TVM_
 * message each. Create makes the window and then switches check boxes on through the style.
 * EnableCheckBoxes puts back the state image list saved by SetStateImageList on each style change,
 * so the owner's images replace the control's own. Check state lives in the state-image bits:
 * SetCheck writes image 1 or 2, and GetCheck returns the image index minus one. Reset switches
 * check boxes off, empties the tree and inserts one root item with state image 0 and item value
 * -1.
 */
#include "shell/controls/QuendelTreeView.h"

#include "core/ResourceString.h"

#include <string>

// Create assigns m_hWnd directly rather than subclassing, so the destructor destroys the window
// itself and clears the handle.
QuendelTreeView::~QuendelTreeView()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
}

BOOL QuendelTreeView::Create(HWND parent, const RECT& rect, UINT id)
{
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&init);
    // Made without TVS_CHECKBOXES, which is set afterwards: a tree given the
    // style at creation can lose it once shown, and with it the check states.
    HWND tree = ::CreateWindowExW(WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE, WC_TREEVIEWW, nullptr,
                                  WS_CHILD | TVS_DISABLEDRAGDROP, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, parent,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                  CAtlModule::Get().GetModuleInstance(), nullptr);
    // On failure m_hWnd is left untouched and no colors or style are applied.
    if (!tree)
        return 0;
    // The handle must be stored before the calls below, which all send through m_hWnd.
    m_hWnd = tree;
    SetBkColor(RGB(255, 255, 255));
    SendMessage(TVM_SETTEXTCOLOR, 0, RGB(0, 0, 0));
    EnableCheckBoxes(true);
    return 1;
}

void QuendelTreeView::SetStateImageList(HIMAGELIST list)
{
    m_hStateImageList = list;
    SendMessage(TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(list));
}

void QuendelTreeView::EnableCheckBoxes(bool on)
{
    // Only the check-box bit changes; the other style bits are kept.
    LONG_PTR style = GetWindowLongPtr(GWL_STYLE);
    style = on ? (style | TVS_CHECKBOXES) : (style & ~static_cast<LONG_PTR>(TVS_CHECKBOXES));
    SetWindowLongPtr(GWL_STYLE, style);
    // Switching the style makes the control put its own state images in place.
    if (m_hStateImageList)
        SendMessage(TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(m_hStateImageList));
}

HTREEITEM QuendelTreeView::Reset(UINT textId)
{
    EnableCheckBoxes(false);
    DeleteAllItems();
    wchar_t text[100] = {};
    const std::wstring loaded = LoadResourceString(textId);
    // At most 99 characters are copied into the zeroed buffer, so the text stays terminated;
    // longer strings are cut.
    loaded.copy(text, sizeof(text) / sizeof(text[0]) - 1);
    TVINSERTSTRUCTW insert = {};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_FIRST;
    insert.item.mask = TVIF_TEXT | TVIF_STATE | TVIF_PARAM;
    insert.item.stateMask = TVIS_STATEIMAGEMASK;
    // State image 0 means no check box, so GetCheck returns -1 for this item.
    insert.item.state = INDEXTOSTATEIMAGEMASK(0);
    insert.item.pszText = text;
    insert.item.lParam = -1;
    return InsertItem(&insert);
}

int QuendelTreeView::GetCheck(HTREEITEM item) const
{
    const UINT state = static_cast<UINT>(
        SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK));
    // The state-image index sits in bits 12 to 15, e.g. state 0x2000 gives index 2 and a result of
    // 1.
    return static_cast<int>((state & TVIS_STATEIMAGEMASK) >> 12) - 1;
}

void QuendelTreeView::SetCheck(HTREEITEM item, bool checked)
{
    TVITEMW tv = {};
    tv.mask = TVIF_STATE;
    tv.hItem = item;
    tv.stateMask = TVIS_STATEIMAGEMASK;
    tv.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    SetItem(&tv);
}

LPARAM QuendelTreeView::GetItemData(HTREEITEM item) const
{
    TVITEMW tv = {};
    // tv starts zeroed, so a failed GetItem returns 0 as the item value.
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    GetItem(&tv);
    return tv.lParam;
}

TVHITTESTINFO QuendelTreeView::HitTestCursor() const
{
    POINT p;
    ::GetCursorPos(&p);
    // GetCursorPos gives screen coordinates, while TVM_HITTEST expects client coordinates.
    ScreenToClient(&p);
    return HitTest(p.x, p.y);
}

TVHITTESTINFO QuendelTreeView::HitTest(int x, int y) const
{
    TVHITTESTINFO info = {};
    info.pt.x = x;
    info.pt.y = y;
    info.flags = 0;
    SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

BOOL QuendelTreeView::DeleteAllItems()
{
    // Passing TVI_ROOT deletes every item in the tree.
    return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)));
}

HTREEITEM QuendelTreeView::InsertItem(TVINSERTSTRUCTW* insert)
{
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(insert)));
}

BOOL QuendelTreeView::GetItem(TVITEMW* item) const
{
    return static_cast<BOOL>(SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item)));
}

BOOL QuendelTreeView::SetItem(const TVITEMW* item)
{
    return static_cast<BOOL>(SendMessage(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item)));
}

BOOL QuendelTreeView::Collapse(HTREEITEM item)
{
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(item)));
}

BOOL QuendelTreeView::Expand(HTREEITEM item)
{
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item)));
}

BOOL QuendelTreeView::Toggle(HTREEITEM item)
{
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(item)));
}

HTREEITEM QuendelTreeView::NextItem(HTREEITEM item, UINT code) const
{
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

HTREEITEM QuendelTreeView::GetSelectedItem() const
{
    // TVGN_CARET with a null item asks for the selected item, or null when none is selected.
    return NextItem(nullptr, TVGN_CARET);
}

BOOL QuendelTreeView::SelectItem(HTREEITEM item)
{
    return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
}

HTREEITEM QuendelTreeView::GetRootItem() const
{
    return NextItem(nullptr, TVGN_ROOT);
}

HTREEITEM QuendelTreeView::GetChildItem(HTREEITEM item) const
{
    return NextItem(item, TVGN_CHILD);
}

HTREEITEM QuendelTreeView::GetNextSiblingItem(HTREEITEM item) const
{
    return NextItem(item, TVGN_NEXT);
}

COLORREF QuendelTreeView::SetBkColor(COLORREF color)
{
    return static_cast<COLORREF>(SendMessage(TVM_SETBKCOLOR, 0, static_cast<LPARAM>(color)));
}
