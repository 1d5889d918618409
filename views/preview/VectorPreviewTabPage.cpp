/*
 * Hosts a tree of the map set's vector maps beside a VectorPreview, together with a mission
 * toolbar, mission list and splitter. Checking a tree item flips that map's display flag in the
 * map set. UpdateShownMaps then rebuilds the list of enabled vector map indices and calls
 * PublishEnabledMaps, and ShowEnabledMaps passes the list to the preview. Map-set and database
 * changes refresh the page at once while it is visible; otherwise they set m_RefreshPending, and
 * Show rebuilds the tree later. Right clicks and context zooms use m_ClickPoint, which
 * OnParentNotify records.
 */
#include "views/preview/VectorPreviewTabPage.h"

#include <windowsx.h>
#undef SubclassWindow

#include <string>

#include "core/TextFunctions.h"
#include "mapset/document/TessarySet.h"
#include "mission/MissionDatabase.h"
#include "missionedit/MissionMenu.h"
#include "missionedit/MissionPreviewData.h"
#include "shell/controls/QuendelStatusBar.h"
#include "shell/controls/QuendelTreeView.h"
#include "shell/controls/Splitter.h"
#include "views/overlay/MissionDataList.h"
#include "views/overlay/ToolBarMissionEditor.h"
#include "views/preview/MissionPreviewSupport.h"
#include "views/preview/VectorPreview.h"

namespace {

// Object type of vector maps in the map set.
constexpr int VectorType = 1;
// Page number that show-object messages carry in wParam.
constexpr int PageIndex = 1;
// Tree state images are 15 × 15 pixels.
constexpr int StateImageSize = 15;

}  // namespace

VectorPreviewTabPage::VectorPreviewTabPage() = default;

VectorPreviewTabPage::~VectorPreviewTabPage()
{
    // Undoes the Observe call made in Create.
    TearDown(&VectorPreviewTabPage::OnMapSetChanged);
}

HWND VectorPreviewTabPage::TopWindow() const
{
    HWND top = m_hWnd;
    for (HWND up = ::GetParent(top); up; up = ::GetParent(top))
        top = up;
    return top;
}

bool VectorPreviewTabPage::Create(HWND parent, const RECT& rect, UINT id)
{
    // The status bar comes from the top window and is required; without it, Create fails before
    // any child is made.
    const bool page = CreatePage(parent, rect, id);
    if (m_hWnd)
        m_StatusBar = reinterpret_cast<QuendelStatusBar*>(::SendMessageW(TopWindow(), WM_GET_STATUSBAR, 0, 0));
    if (!page || !m_StatusBar)
        return false;
    CreateStateImages();
    if (!CreateChildren(IDC_VECTOR_SPLITTER, IDC_VECTOR_PREVIEW, IDC_VECTOR_TREE))
        return false;
    // The state list is installed only with more than two images, that is, when all three bitmaps
    // loaded.
    if (m_StateImages && ImageList_GetImageCount(m_StateImages) > 2)
        m_Tree->SetStateImageList(m_StateImages);
    JoinChildren();
    Observe(TopWindow(), &VectorPreviewTabPage::OnMapSetChanged);
    return true;
}

void VectorPreviewTabPage::CreateStateImages()
{
    m_StateImages = ImageList_Create(StateImageSize, StateImageSize, ILC_COLOR4, 3, 0);
    if (!m_StateImages)
        return;
    const HINSTANCE instance = CAtlModule::Get().GetResourceInstance();
    int indices[3] = {-1, -1, -1};
    // Slot 0 holds the none image because a tree state index of 0 shows no image; the unchecked
    // and checked images follow it.
    const int ids[3] = {IDB_TREE_STATE_NONE, IDB_TREE_CHECK_EMPTY, IDB_TREE_CHECK_TICKED};
    for (int i = 0; i < 3; ++i)
    {
        HBITMAP bitmap =
            static_cast<HBITMAP>(::LoadImageW(instance, MAKEINTRESOURCEW(ids[i]), IMAGE_BITMAP, 0, 0, 0));
        if (!bitmap)
            continue;
        indices[i] = ImageList_Add(m_StateImages, bitmap, nullptr);
        ::DeleteObject(bitmap);
    }
    // An image that failed to load leaves its index at -1.
    m_UncheckedImage = indices[1];
    m_CheckedImage = indices[2];
}

bool VectorPreviewTabPage::CanZoomIn() const
{
    return m_Preview && m_Preview->CanZoomIn();
}

bool VectorPreviewTabPage::CanZoomOut() const
{
    return m_Preview && m_Preview->CanZoomOut();
}

// ---- The tree and the maps shown

void VectorPreviewTabPage::RefreshTree(bool rebuild)
{
    // With rebuild false, only the current list is resent to the preview; with rebuild true, the
    // tree is refilled from the map set.
    m_RefreshPending = 0;
    if (!rebuild)
    {
        ShowEnabledMaps();
    }
    else
    {
        const int count = m_MapSet->CountObjects(VectorType);
        m_Preview->Reset();
        if (count == 0)
        {
            m_Tree->Reset(IDS_NO_VECTOR_MAPS);
        }
        else
        {
            m_Tree->DeleteAllItems();
            m_Tree->EnableCheckBoxes(true);
            // Each item goes after the last one inserted, so the tree keeps map-set order.
            m_LastTreeItem = TVI_FIRST;
            int found = 0;
            // The loop stops once as many vector maps as CountObjects reported have been inserted.
            for (int i = 0; i < m_MapSet->GetObjectCount() && found < count; ++i)
            {
                if (m_MapSet->GetObjectType(i) != VectorType)
                    continue;
                ++found;
                InsertTreeItem(m_MapSet->GetObjectName(i), i, m_MapSet->IsDisplayEnabled(i));
            }
        }
        UpdateShownMaps();
    }
    RedrawChildren(true);
}

void VectorPreviewTabPage::InsertTreeItem(const std::string& name, int index, bool enabled)
{
    std::wstring text = WidenText(name);
    // pszText needs a writable, terminated buffer.
    text.push_back(L'\0');
    TVINSERTSTRUCTW insert = {};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = m_LastTreeItem;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
    insert.item.pszText = &text[0];
    // lParam keeps the map-set index that GetItemData returns later.
    insert.item.lParam = index;
    insert.item.stateMask = TVIS_STATEIMAGEMASK;
    insert.item.state = INDEXTOSTATEIMAGEMASK(enabled ? m_CheckedImage : m_UncheckedImage);
    HTREEITEM item = m_Tree->InsertItem(&insert);
    if (item)
        m_LastTreeItem = item;
}

void VectorPreviewTabPage::UpdateShownMaps()
{
    m_EnabledMaps.clear();
    m_SomeMapEnabled = 0;
    m_VectorMapsExist = 0;
    if (m_MapSet->CountObjects(VectorType) == 0)
    {
        // -1 marks a map set with no vector maps. With maps but none enabled, the list stays
        // empty, and the preview shows a different message.
        m_EnabledMaps.push_back(-1);
    }
    else
    {
        m_VectorMapsExist = 1;
        for (int i = 0; i < m_MapSet->GetObjectCount(); ++i)
            if (m_MapSet->GetObjectType(i) == VectorType && m_MapSet->IsDisplayEnabled(i))
                m_EnabledMaps.push_back(i);
    }
    PublishEnabledMaps();
}

void VectorPreviewTabPage::ShowEnabledMaps()
{
    m_Preview->ShowMaps(m_EnabledMaps);
}

void VectorPreviewTabPage::SetAllEnabled(bool value)
{
    // Only the flags and check boxes change here; callers follow with UpdateShownMaps.
    for (HTREEITEM item = m_Tree->GetRootItem(); item; item = m_Tree->GetNextSiblingItem(item))
    {
        m_MapSet->SetDisplayEnabled(int(m_Tree->GetItemData(item)), value, false);
        m_Tree->SetCheck(item, value);
    }
}

LRESULT VectorPreviewTabPage::ToggleItem(UINT where, bool setCheck, BOOL& handled)
{
    // With no vector maps the click is consumed and returns 1.
    if (m_MapSet->CountObjects(VectorType) == 0)
        return 1;
    const TVHITTESTINFO hit = m_Tree->HitTestCursor();
    const int check = hit.hItem ? m_Tree->GetCheck(hit.hItem) : -1;
    // The click is left unhandled, for the tree's own processing, when it misses the given part of
    // an item or the item has no check state.
    if (!(hit.flags & where) || check < 0)
    {
        handled = FALSE;
        return 0;
    }
    // A check of 0 means unchecked, so the map becomes enabled, and 1 disables it. Only the label
    // double-click sets the box here.
    m_MapSet->SetDisplayEnabled(int(m_Tree->GetItemData(hit.hItem)), check == 0, false);
    UpdateShownMaps();
    if (setCheck)
        m_Tree->SetCheck(hit.hItem, check == 0);
    return 0;
}

LRESULT VectorPreviewTabPage::OnTreeClick(int, LPNMHDR, BOOL& handled)
{
    return ToggleItem(TVHT_ONITEMSTATEICON, false, handled);
}

LRESULT VectorPreviewTabPage::OnTreeDblClk(int, LPNMHDR, BOOL& handled)
{
    return ToggleItem(TVHT_ONITEMLABEL, true, handled);
}

// ---- Right-click menus

LRESULT VectorPreviewTabPage::OnRightClick(int id, LPNMHDR, BOOL&)
{
    // Right clicks during a pan drag or on the mission list are ignored here.
    if (m_Preview->IsPanDragging() || id == IDC_MISSION_DATA_LIST)
        return 0;
    // m_ClickPoint arrives in page client coordinates and is stored back in screen coordinates,
    // which OnZoom passes to ZoomIn and ZoomOut.
    POINT click = m_ClickPoint;
    ClientToScreen(&click);
    m_ClickPoint = click;
    const HWND top = TopWindow();
    if (m_MapSet->CountObjects(VectorType) == 0)
    {
        // With no vector maps, only the plain menu is shown.
        Track(top, false, click.x, click.y, false, false);
        return 1;
    }
    POINT treePoint = click;
    m_Tree->ScreenToClient(&treePoint);
    const TVHITTESTINFO hit = m_Tree->HitTest(treePoint.x, treePoint.y);
    if (hit.hItem)
        m_Tree->SelectItem(hit.hItem);
    RECT previewRect, treeRect;
    m_Preview->GetWindowRect(&previewRect);
    m_Tree->GetWindowRect(&treeRect);
    // The click counts as inside the preview only while some map is enabled.
    const bool inPreview = ::PtInRect(&previewRect, click) && m_SomeMapEnabled;
    // With the editor on and pan mode off, the preview's own menu replaces this one.
    if (!m_Preview->IsPanMode() && inPreview && MissionPreviewData::Instance()->IsEditorEnabled())
    {
        m_Preview->OnContextMenu(click);
        return 0;
    }
    const bool objectHere = m_Tree->GetSelectedItem() && ::PtInRect(&treeRect, click);
    int command = Track(top, true, click.x, click.y, inPreview, objectHere);
    // Zoom commands chosen over the preview become their context versions, so OnZoom zooms about
    // the click point.
    if (inPreview)
    {
        if (command == ID_PREVIEW_ZOOM_OUT)
            command = ID_PREVIEW_CONTEXT_ZOOM_OUT;
        else if (command == ID_PREVIEW_ZOOM_IN)
            command = ID_PREVIEW_CONTEXT_ZOOM_IN;
    }
    if (command == ID_PREVIEW_CENTER_OBJECT)
        OnCenterObject();
    else
        ::SendMessageW(top, WM_COMMAND, WPARAM(command), 0);
    return 0;
}

// ---- Commands

LRESULT VectorPreviewTabPage::OnDetailLevel(WORD, WORD, HWND control, BOOL&)
{
    // CB_GETCURSEL's -1 for no selection becomes 0 through SetDetailSetting's clamp.
    if (control)
        m_Preview->SetDetailSetting(int(::SendMessageW(control, CB_GETCURSEL, 0, 0)));
    return 0;
}

LRESULT VectorPreviewTabPage::OnZoom(WORD, WORD id, HWND, BOOL&)
{
    const bool here = id == ID_PREVIEW_CONTEXT_ZOOM_OUT || id == ID_PREVIEW_CONTEXT_ZOOM_IN;
    const POINT* point = here ? &m_ClickPoint : nullptr;
    if (id == ID_PREVIEW_ZOOM_OUT || id == ID_PREVIEW_CONTEXT_ZOOM_OUT)
        m_Preview->ZoomOut(point);
    else
        m_Preview->ZoomIn(point);
    return 0;
}

LRESULT VectorPreviewTabPage::OnEnableAll(WORD, WORD id, HWND, BOOL&)
{
    SetAllEnabled(id == ID_PREVIEW_ENABLE_ALL);
    UpdateShownMaps();
    return 0;
}

void VectorPreviewTabPage::OnCenterObject()
{
    HTREEITEM item = m_Tree->GetSelectedItem();
    if (!item)
        return;
    const int index = int(m_Tree->GetItemData(item));
    if (index < 0)
        return;
    // A hidden map is enabled first so the centring shows it. The tree and list change only when
    // the map set accepts the change.
    if (!m_MapSet->IsDisplayEnabled(index) && m_MapSet->SetDisplayEnabled(index, true, false))
    {
        m_Tree->SetCheck(item, true);
        UpdateShownMaps();
    }
    m_Preview->CenterOnObject(index);
}

LRESULT VectorPreviewTabPage::OnReceiverDisplay(WORD, WORD, HWND, BOOL&)
{
    // Pan mode is kept; any other mode becomes select.
    if (!m_Preview->IsPanMode())
        m_Preview->SetToolMode(ToolSelect);
    m_Preview->ToggleReceiverDisplay();
    return 0;
}

LRESULT VectorPreviewTabPage::OnParentNotify(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // For button messages, lParam holds the click in this window's client coordinates.
    if (LOWORD(wParam) == WM_LBUTTONDOWN || LOWORD(wParam) == WM_RBUTTONDOWN)
        m_ClickPoint = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    handled = FALSE;
    return 0;
}

LRESULT VectorPreviewTabPage::OnShowObject(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // Rebuilds the tree, then enables the map whose index equals lParam and disables every other
    // listed map.
    if (wParam != PageIndex)
        return 0;
    RefreshTree(true);
    for (HTREEITEM item = m_Tree->GetRootItem(); item; item = m_Tree->GetNextSiblingItem(item))
    {
        const int index = int(m_Tree->GetItemData(item));
        if (index < 0)
            continue;
        m_MapSet->SetDisplayEnabled(index, index == int(lParam), false);
        m_Tree->SetCheck(item, index == int(lParam));
    }
    UpdateShownMaps();
    return 0;
}

// ---- Showing and document changes

BOOL VectorPreviewTabPage::Show(int nCmdShow)
{
    const BOOL wasVisible = TabPage::Show(nCmdShow);
    // TabPage::Show returns the previous visibility, so a pending refresh runs when a hidden page
    // becomes visible.
    if (!wasVisible && m_RefreshPending)
        RefreshTree(true);
    missionpreview::ShowChildren(nCmdShow, m_Splitter, m_MissionToolBar, m_MissionList, m_StatusBar,
                                 m_Preview ? m_Preview->m_hWnd : nullptr);
    return wasVisible;
}

void VectorPreviewTabPage::OnMapSetChanged(void* context, bool)
{
    // Static callback whose context is the page given to Observe.
    auto* page = static_cast<VectorPreviewTabPage*>(context);
    if (!page->IsWindowVisible())
        page->m_RefreshPending = 1;
    else
        page->RefreshTree(true);
}

void VectorPreviewTabPage::OnDatabaseChanged(DBObservable*, int event, unsigned)
{
    // Within the load-to-merge event range, the event's parity sets m_MissionDataSettled; other
    // events leave it unchanged.
    if (event >= DBEventLoadBegin && event <= DBEventMergeEnd)
        m_MissionDataSettled = event % 2;
    // A hidden page defers to a full rebuild on Show. A visible page only resends the map list,
    // and only once the data has settled.
    if (!IsWindowVisible())
        m_RefreshPending = 1;
    else if (m_MissionDataSettled)
        RefreshTree(false);
}
