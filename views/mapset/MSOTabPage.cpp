/*
 * Runs the map-set objects tab page: a splitter with a QuendelListView object list on one side and
 * a MapInformation pane on the other, both using the TessarySet the top-level window returns for
 * WM_GET_MAPSET. List selection changes go to the top window and refresh the pane; Enter or a
 * double-click asks the parent to show the selected object; label edits rename objects. Handlers
 * check each child pointer, since the children exist only after Create and are cleared before
 * deletion.
 */
#include "views/mapset/MSOTabPage.h"

#include "mapset/document/TessarySet.h"
#include "shell/controls/ShellMessages.h"
#include "shell/controls/Splitter.h"
#include "views/SplitPage.h"
#include "views/mapset/MapInformation.h"
#include "views/mapset/QuendelListView.h"

#include <cstdlib>

namespace {

// The bar spans 283 to 287 pixels from the left edge and is kept at least 50 from the left and 4
// from the right.
constexpr splitpage::BarPlace Bar = {283, 287, 50, 4};
// Longest object name the list's edit box takes.
constexpr int NameLimit = 16;
// The main menu's Edit pop-up.
constexpr int EditMenuPosition = 1;

} // namespace

MSOTabPage::~MSOTabPage()
{
    // Every pointer is null before any child is deleted, so notifications sent during deletion
    // reach handlers that see null and return.
    splitpage::DeleteChildren(m_Splitter, m_ListView, m_Information);
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

HWND MSOTabPage::TopWindow() const
{
    HWND top = m_hWnd;
    // Climbs parents until none is left, giving the outermost window, which answers WM_GET_MAPSET
    // and owns the main menu.
    for (HWND up = ::GetParent(top); up; up = ::GetParent(top))
        top = up;
    return top;
}

BOOL MSOTabPage::Create(HWND parent, const RECT& rect, int id)
{
    if (!TabPage::Create(parent, rect, id))
        return 0;
    m_MapSet = reinterpret_cast<TessarySet*>(::SendMessageW(TopWindow(), WM_GET_MAPSET, 0, 0));
    if (!m_MapSet)
        return 0;
    m_ListView = new QuendelListView;
    m_Information = new MapInformation(m_MapSet);
    m_Splitter = new Splitter;
    // Children made above are deleted by the destructor even when this fails.
    return splitpage::Create(m_hWnd, Bar, *m_Splitter, SplitterId, *m_ListView, ListId, *m_Information, PaneId);
}

BOOL MSOTabPage::Show(int nCmdShow)
{
    UpdateInformationPane();
    if (m_Splitter)
        m_Splitter->ShowWindow(nCmdShow);
    return TabPage::Show(nCmdShow);
}

bool MSOTabPage::GetListView(QuendelListView** out)
{
    *out = m_ListView;
    return m_ListView != nullptr;
}

void MSOTabPage::UpdateInformationPane()
{
    if (!m_Information || !m_Information->IsWindow() || !m_ListView)
        return;
    int* indices = nullptr;
    int count = 0;
    LPARAM shown = MapInfoNoObject;
    // The index array is released with std::free whatever the result; one selected object shows
    // its index, say 7, while two or more show MapInfoMultipleObjects.
    if (m_ListView->GetSelectedObjects(&indices, &count) && indices)
        shown = count > 1 ? MapInfoMultipleObjects : indices[0];
    std::free(indices);
    m_Information->SendMessage(WM_MAPINFO_SHOWOBJECT, MapInfoShowObject, shown);
}

void MSOTabPage::ShowSelectedInPreview()
{
    if (!m_ListView || !m_MapSet || m_ListView->GetSelectedCount() != 1)
        return;
    const int row = m_ListView->SyncSelectionMark();
    const int object = m_ListView->RowToObjectIndex(row);
    // The limit row is no object, and an index outside the map set is ignored.
    if (row == m_ListView->GetLimitRow() || object < 0 || object >= m_MapSet->GetObjectCount())
        return;
    m_ListView->SelectRow(row);
    ::SendMessageW(GetParent(), WM_SHOW_TAB_PAGE, m_MapSet->GetObjectType(object), object);
}

// ---- The list

LRESULT MSOTabPage::OnListItemChanged(int, LPNMHDR header, BOOL&)
{
    if (!m_ListView)
        return 0;
    auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    if (change->uNewState == (LVIS_SELECTED | LVIS_FOCUSED)) {
        const int limit = m_ListView->GetLimitRow();
        // The limit row must not stay selected; when an arrow key led here the selection moves one
        // row on, so Down from row 4 onto limit row 5 lands on row 6.
        if (limit != -1 && change->iItem == limit) {
            m_ListView->SetItemState(limit, 0, LVIS_SELECTED | LVIS_FOCUSED);
            if (m_ArrowDirection != 0) {
                const int next = limit + m_ArrowDirection;
                m_ListView->SetItemState(next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                m_ListView->EnsureVisible(next);
            }
        }
        // The direction applies to one selection change only.
        m_ArrowDirection = 0;
    }
    ::SendMessageW(TopWindow(), WM_NOTIFY, LVN_ITEMCHANGED, reinterpret_cast<LPARAM>(header));
    UpdateInformationPane();
    return 0;
}

LRESULT MSOTabPage::OnListKeyDown(int, LPNMHDR header, BOOL&)
{
    const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
    // Key-down arrives before the selection change, so the direction set here is ready for
    // OnListItemChanged.
    if (key == VK_RETURN)
        ShowSelectedInPreview();
    else
        m_ArrowDirection = key == VK_UP ? -1 : key == VK_DOWN ? 1 : 0;
    return 0;
}

LRESULT MSOTabPage::OnListDoubleClick(int, LPNMHDR, BOOL&)
{
    ShowSelectedInPreview();
    return 0;
}

LRESULT MSOTabPage::OnListRightClick(int, LPNMHDR header, BOOL&)
{
    if (!m_ListView)
        return 1;
    POINT point = reinterpret_cast<NMITEMACTIVATE*>(header)->ptAction;
    ::ClientToScreen(*m_ListView, &point);
    const HWND top = TopWindow();
    // The top window's Edit pop-up opens at the click in screen coordinates, and its commands go
    // to the top window.
    HMENU edit = ::GetSubMenu(::GetMenu(top), EditMenuPosition);
    if (edit)
        ::TrackPopupMenu(edit, TPM_LEFTBUTTON, point.x, point.y, 0, top, nullptr);
    return 1;
}

LRESULT MSOTabPage::OnBeginLabelEdit(int, LPNMHDR header, BOOL&)
{
    if (!m_ListView)
        return 1;
    const int row = reinterpret_cast<NMLVDISPINFOA*>(header)->item.iItem;
    // "Space Remaining" (or "No map set loaded") and the limit row are no objects.
    if (row == m_ListView->GetItemCount() - 1 || row == m_ListView->GetLimitRow())
        return 1;
    // Returning 1 above cancels the edit; here it goes ahead with the edit box limited to 16
    // characters.
    m_LabelEdit = reinterpret_cast<HWND>(m_ListView->SendMessage(LVM_GETEDITCONTROL));
    if (m_LabelEdit)
        ::SendMessageW(m_LabelEdit, EM_LIMITTEXT, NameLimit, 0);
    return 0;
}

LRESULT MSOTabPage::OnEndLabelEdit(int, LPNMHDR header, BOOL&)
{
    const LVITEMA& item = reinterpret_cast<NMLVDISPINFOA*>(header)->item;
    m_LabelEdit = nullptr;
    // A null text means the edit was cancelled and an empty name is refused; returning 1 lets the
    // list keep the new label.
    if (!item.pszText || !item.pszText[0] || !m_ListView || !m_MapSet)
        return 0;
    m_MapSet->RenameObject(item.pszText, m_ListView->RowToObjectIndex(item.iItem));
    m_MapSet->SetModified();
    return 1;
}

// ---- The pane

LRESULT MSOTabPage::OnPaneBeginLabelEdit(int, LPNMHDR header, BOOL&)
{
    // Without a pane, returning 1 cancels the edit.
    return m_Information ? m_Information->OnBeginLabelEdit(reinterpret_cast<NMLVDISPINFOA*>(header)) : 1;
}

LRESULT MSOTabPage::OnPaneEndLabelEdit(int, LPNMHDR header, BOOL&)
{
    return m_Information ? m_Information->OnEndLabelEdit(reinterpret_cast<NMLVDISPINFOA*>(header)) : 0;
}

// ---- Other messages

LRESULT MSOTabPage::OnDrawItem(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    if (m_ListView)
        m_ListView->DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return 0;
}

LRESULT MSOTabPage::OnCommand(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // Focus notifications from the label edit box stop here; every other command goes to the
    // parent.
    if (HIWORD(wParam) == EN_SETFOCUS && m_LabelEdit && reinterpret_cast<HWND>(lParam) == m_LabelEdit)
        return 0;
    return ::SendMessageW(GetParent(), msg, wParam, lParam);
}

LRESULT MSOTabPage::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    splitpage::Resize(m_Splitter, lParam);
    return 0;
}
