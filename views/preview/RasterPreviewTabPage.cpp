/*
 * Lists the map set's raster objects in a tree, one radio-button node per scale group with a
 * check-box child per raster, and passes the current group's display-enabled rasters on to the
 * RasterPreview. RefreshMapTree rebuilds everything from the map set: it buckets rasters into
 * m_ScaleGroups, sorts them, builds the tree, then RebuildEnabledMaps collects and publishes the
 * enabled indices. Each item's lParam packs its level in the high 16 bits and a group position or
 * object index in the low 16 bits, which ItemLevel and ItemIndex decode. Clicks, keys, menu
 * commands and change notifications all end in RebuildEnabledMaps; while the page is hidden,
 * changes only set m_RefreshPending, and Show later carries out the refresh.
 */
#include "views/preview/RasterPreviewTabPage.h"

#include <windowsx.h>
#undef SubclassWindow

#include <algorithm>

#include "core/TextFunctions.h"
#include "framework/Module.h"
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
#include "views/preview/RasterPreview.h"

namespace {

// Object type code that CountObjects and GetObjectType use for rasters; PageIndex is matched
// against wParam in OnShowObject.
constexpr int RasterType = 2;
constexpr int PageIndex = 2;
// Stored in the high half of each item's lParam; 0 (a null item) matches neither level.
constexpr int GroupLevel = 1;
constexpr int RasterLevel = 2;
constexpr int StateImageSize = 15;

}  // namespace

RasterPreviewTabPage::RasterPreviewTabPage() = default;

RasterPreviewTabPage::~RasterPreviewTabPage()
{
    // Passes the same callback that Create registers with Observe.
    TearDown(&RasterPreviewTabPage::OnMapSetChanged);
}

HWND RasterPreviewTabPage::TopWindow() const
{
    return ::GetAncestor(m_hWnd, GA_ROOT);
}

bool RasterPreviewTabPage::Create(HWND parent, const RECT& rect, UINT id)
{
    // Any failing step makes the whole Create fail; the children need the page window to exist
    // first.
    if (!CreatePage(parent, rect, id) || !CreateStateImages() ||
        !CreateChildren(IDC_RASTER_SPLITTER, IDC_RASTER_PREVIEW, IDC_RASTER_TREE))
        return false;
    // The list starts empty, so more than 4 images means all five bitmaps loaded; otherwise no
    // state images are shown at all.
    if (ImageList_GetImageCount(m_StateImages) > 4)
        m_Tree->SetStateImageList(m_StateImages);
    JoinChildren();
    m_Tree->SetWindowLongPtr(GWL_STYLE, m_Tree->GetWindowLongPtr(GWL_STYLE) | TVS_SINGLEEXPAND);
    Observe(TopWindow(), &RasterPreviewTabPage::OnMapSetChanged);
    return true;
}

bool RasterPreviewTabPage::CreateStateImages()
{
    m_StateImages = ImageList_Create(StateImageSize, StateImageSize, ILC_COLOR4, 5, 0);
    if (!m_StateImages)
        return false;
    const HINSTANCE instance = CAtlModule::Get().GetResourceInstance();
    const int ids[5] = {IDB_TREE_STATE_NONE, IDB_TREE_RADIO_EMPTY, IDB_TREE_RADIO_FILLED, IDB_TREE_CHECK_EMPTY,
                        IDB_TREE_CHECK_TICKED};
    // A bitmap that fails to load leaves -1 for its role.
    int indices[5] = {-1, -1, -1, -1, -1};
    for (int i = 0; i < 5; ++i)
    {
        HBITMAP bitmap = static_cast<HBITMAP>(::LoadImageW(instance, MAKEINTRESOURCEW(ids[i]), IMAGE_BITMAP, 0, 0, 0));
        if (!bitmap)
            continue;
        // Images are added in order, so a full load gives indices 0 to 4: index 0 is the tree's
        // "no state image" slot, then empty radio 1, filled radio 2, empty box 3, ticked box 4.
        indices[i] = ImageList_Add(m_StateImages, bitmap, nullptr);
        ::DeleteObject(bitmap);
    }
    m_EmptyRadio = indices[1];
    m_FilledRadio = indices[2];
    m_EmptyBox = indices[3];
    m_TickedBox = indices[4];
    return true;
}

// ---- The tree of scale groups

int RasterPreviewTabPage::ItemLevel(HTREEITEM item) const
{
    // A null item gives level 0, which callers treat as neither a group nor a raster.
    return item ? int((m_Tree->GetItemData(item) >> 16) & 0xFFFF) : 0;
}

int RasterPreviewTabPage::ItemIndex(HTREEITEM item) const
{
    // Sign-extends the low half, so -1 stored as 0xFFFF comes back as -1; indices must lie in
    // -32768..32767 to survive the round trip.
    return int(int16_t(m_Tree->GetItemData(item) & 0xFFFF));
}

void RasterPreviewTabPage::RefreshMapTree()
{
    m_RefreshPending = 0;
    // The count lets the scan stop as soon as every raster has been found.
    const int count = m_MapSet->CountObjects(RasterType);
    m_Preview->ResetView();
    m_ScaleGroups.clear();
    if (count > 0)
    {
        m_Tree->EnableCheckBoxes(true);
        int found = 0;
        for (int i = 0; i < m_MapSet->GetObjectCount() && found < count; ++i)
        {
            if (m_MapSet->GetObjectType(i) != RasterType)
                continue;
            ++found;
            AddToScaleGroup(i, m_MapSet->GetScale(i));
        }
        SortScaleGroups();
        BuildTree();
    }
    else
    {
        // Suppresses OnSelChanged while the tree is reset to its single message item.
        m_Rebuilding = 1;
        m_Tree->Reset(IDS_NO_RASTER_MAPS);
        m_Rebuilding = 0;
        // With no groups, RebuildEnabledMaps publishes the {-1} sentinel instead of indices.
        m_CurrentGroupItem = nullptr;
        m_CurrentGroupIndex = 0;
    }
    RebuildEnabledMaps();
    RedrawChildren(true);
}

// Groups keep first-appearance order and object order inside: scales 50000, 25000, 50000 for
// objects 3, 5, 7 give {50000: 3, 7} and {25000: 5}.
void RasterPreviewTabPage::AddToScaleGroup(int index, uint32_t scale)
{
    for (ScaleGroup& group : m_ScaleGroups)
        if (group.scale == scale)
        {
            group.indices.push_back(index);
            return;
        }
    m_ScaleGroups.push_back(ScaleGroup{scale, {index}});
}

// Descending, so 1:250,000 comes before 1:50,000; a scale of 2^31 or above reads as negative and
// sorts last.
void RasterPreviewTabPage::SortScaleGroups()
{
    // Signed, as the scales are compared; the least detailed maps first.
    std::stable_sort(m_ScaleGroups.begin(), m_ScaleGroups.end(),
                     [](const ScaleGroup& a, const ScaleGroup& b) { return int32_t(a.scale) > int32_t(b.scale); });
}

void RasterPreviewTabPage::BuildTree()
{
    // Deletion fires selection changes that OnSelChanged must ignore.
    m_Rebuilding = 1;
    m_Tree->DeleteAllItems();
    m_Tree->InvalidateRect(nullptr);
    m_Rebuilding = 0;
    // Group 0 becomes the current one, so its radio is inserted lit and InsertTreeItem records it
    // as m_CurrentGroupItem.
    m_CurrentGroupIndex = 0;
    m_CurrentGroupItem = nullptr;
    // The first insert goes to the front; each later one follows the previous item, keeping list
    // order.
    m_LastTreeItem = TVI_FIRST;
    m_LastGroupItem = nullptr;
    HTREEITEM firstGroup = nullptr;
    for (std::size_t i = 0; i < m_ScaleGroups.size(); ++i)
    {
        char number[32] = {};
        FormatWithThousandsSeparators(number, sizeof number, int(m_ScaleGroups[i].scale));
        // A group's index is its position in m_ScaleGroups, while a raster's index is its object
        // index.
        InsertTreeItem(std::string("1:") + number, GroupLevel, int(i), int(i) == m_CurrentGroupIndex);
        if (i == 0)
        {
            firstGroup = m_LastGroupItem;
            // Because the first group is already m_CurrentGroupItem, the selection notification
            // this raises returns early.
            m_Tree->SelectItem(firstGroup);
        }
        for (const int index : m_ScaleGroups[i].indices)
            InsertTreeItem(m_MapSet->GetObjectName(index), RasterLevel, index, m_MapSet->IsDisplayEnabled(index));
    }
    if (firstGroup)
        m_Tree->Expand(firstGroup);
}

void RasterPreviewTabPage::InsertTreeItem(const std::string& text, int level, int index, bool on)
{
    std::wstring wide = WidenText(text);
    // pszText takes a writable buffer; the explicit terminator keeps the text zero-terminated
    // inside the string's own data.
    wide.push_back(L'\0');
    const int off = level == GroupLevel ? m_EmptyRadio : m_EmptyBox;
    const int lit = level == GroupLevel ? m_FilledRadio : m_TickedBox;
    TVINSERTSTRUCTW insert = {};
    // Rasters attach to the most recent group, so each group must be inserted before its rasters.
    insert.hParent = level == GroupLevel ? TVI_ROOT : m_LastGroupItem;
    insert.hInsertAfter = m_LastTreeItem;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = &wide[0];
    // Level 2 with object 7 packs to 0x00020007; index -1 fills the low half with 0xFFFF.
    insert.item.lParam = LPARAM((level << 16) | (index & 0xFFFF));
    insert.item.stateMask = TVIS_STATEIMAGEMASK;
    // Index -1 gets state image 0, i.e. no radio or box.
    insert.item.state = INDEXTOSTATEIMAGEMASK(index == -1 ? 0 : (on ? lit : off));
    insert.item.iImage = index == -1 ? 0 : off;
    insert.item.iSelectedImage = index == -1 ? 0 : lit;
    HTREEITEM item = m_Tree->InsertItem(&insert);
    if (!item)
        return;
    if (level == GroupLevel)
    {
        m_LastGroupItem = item;
        // The inserted lit group becomes the current group.
        if (on)
            m_CurrentGroupItem = item;
    }
    m_LastTreeItem = item;
}

bool RasterPreviewTabPage::IsItemOn(HTREEITEM item) const
{
    // GetCheck yields the state image index minus one; adding one back turns a filled radio's 1
    // into 2 for the comparison.
    const int image = m_Tree->GetCheck(item) + 1;
    return ItemLevel(item) == GroupLevel ? image == m_FilledRadio : image == m_TickedBox;
}

void RasterPreviewTabPage::SetItemOn(HTREEITEM item, bool on)
{
    const bool group = ItemLevel(item) == GroupLevel;
    TVITEMW tv = {};
    tv.mask = TVIF_STATE;
    tv.hItem = item;
    tv.stateMask = TVIS_STATEIMAGEMASK;
    tv.state = INDEXTOSTATEIMAGEMASK(group ? (on ? m_FilledRadio : m_EmptyRadio) : (on ? m_TickedBox : m_EmptyBox));
    m_Tree->SetItem(&tv);
}

void RasterPreviewTabPage::RebuildEnabledMaps()
{
    m_EnabledMaps.clear();
    m_SomeMapEnabled = 0;
    m_GroupsExist = 0;
    if (!m_ScaleGroups.empty())
    {
        m_GroupsExist = 1;
        // Clamps a stale index to the last group, so index 5 with three groups reads group 2.
        const std::size_t current = std::min<std::size_t>(std::size_t(m_CurrentGroupIndex), m_ScaleGroups.size() - 1);
        for (const int index : m_ScaleGroups[current].indices)
            if (m_MapSet->IsDisplayEnabled(index))
                m_EnabledMaps.push_back(index);
    }
    else
    {
        // No groups: the {-1} sentinel, which the preview shows as its no-maps message.
        m_EnabledMaps.push_back(-1);
    }
    PublishEnabledMaps();
}

void RasterPreviewTabPage::ShowEnabledMaps()
{
    m_Preview->SetEnabledMaps(m_EnabledMaps);
}

void RasterPreviewTabPage::SetGroupEnabled(bool on)
{
    // The target group is the selected group, a selected raster's parent, or the current group
    // when nothing is selected.
    HTREEITEM group = m_Tree->GetSelectedItem();
    if (!group)
        group = m_CurrentGroupItem;
    else if (ItemLevel(group) == RasterLevel)
        group = reinterpret_cast<HTREEITEM>(
            m_Tree->SendMessage(TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(group)));
    if (!group || ItemLevel(group) != GroupLevel)
        return;
    for (HTREEITEM child = m_Tree->GetChildItem(group); child; child = m_Tree->GetNextSiblingItem(child))
    {
        m_MapSet->SetDisplayEnabled(ItemIndex(child), on, false);
        SetItemOn(child, on);
    }
}

bool RasterPreviewTabPage::ToggleRaster(HTREEITEM item)
{
    const bool on = IsItemOn(item);
    // The box changes only when the map set accepts the new display state.
    if (!m_MapSet->SetDisplayEnabled(ItemIndex(item), !on, false))
        return false;
    SetItemOn(item, !on);
    return true;
}

// ---- Tree notifications

LRESULT RasterPreviewTabPage::OnTreeClick(int, LPNMHDR, BOOL& handled)
{
    // Nonzero swallows the click, so the message-only tree cannot be changed.
    if (!m_GroupsExist)
        return 1;
    const TVHITTESTINFO hit = m_Tree->HitTestCursor();
    const int level = ItemLevel(hit.hItem);
    if (level == GroupLevel)
    {
        // Clicking the current group only opens or closes it.
        if (hit.hItem == m_CurrentGroupItem)
        {
            m_Tree->Toggle(hit.hItem);
            return 1;
        }
        // Selecting it runs OnSelChanged, which moves the lit radio to this group.
        m_Tree->SelectItem(hit.hItem);
        m_Tree->Expand(hit.hItem);
        m_CurrentGroupIndex = ItemIndex(hit.hItem);
        RebuildEnabledMaps();
        return 1;
    }
    // Only a hit on the box toggles a raster; label clicks get default handling.
    if (level == RasterLevel && (hit.flags & TVHT_ONITEMSTATEICON))
    {
        if (ToggleRaster(hit.hItem))
            RebuildEnabledMaps();
        return 1;
    }
    // Lets default handling process clicks elsewhere.
    handled = FALSE;
    return 0;
}

LRESULT RasterPreviewTabPage::OnTreeDblClk(int, LPNMHDR, BOOL& handled)
{
    if (!m_GroupsExist)
        return 1;
    const TVHITTESTINFO hit = m_Tree->HitTestCursor();
    const int level = ItemLevel(hit.hItem);
    if (level == GroupLevel)
    {
        // Redraw is suspended so the collapses show as one update.
        m_Tree->SetRedraw(FALSE);
        for (HTREEITEM item = m_Tree->GetRootItem(); item; item = m_Tree->GetNextSiblingItem(item))
            if (item != m_CurrentGroupItem)
                m_Tree->Collapse(item);
        m_Tree->SetRedraw(TRUE);
        return 1;
    }
    // On a raster, a double-click on the label toggles it like a box click.
    if (level == RasterLevel && (hit.flags & TVHT_ONITEMLABEL))
    {
        if (ToggleRaster(hit.hItem))
            RebuildEnabledMaps();
        return 1;
    }
    handled = FALSE;
    return 0;
}

LRESULT RasterPreviewTabPage::OnSelChanged(int, LPNMHDR header, BOOL&)
{
    const auto* change = reinterpret_cast<const NMTREEVIEWW*>(header);
    HTREEITEM item = change->itemNew.hItem;
    // Ignores rebuilds, raster items and reselecting the current group.
    if (m_Rebuilding || !item || ItemLevel(item) != GroupLevel || item == m_CurrentGroupItem)
        return 0;
    if (m_CurrentGroupItem)
        SetItemOn(m_CurrentGroupItem, false);
    m_CurrentGroupItem = item;
    m_CurrentGroupIndex = ItemIndex(item);
    SetItemOn(item, true);
    RebuildEnabledMaps();
    return 0;
}

LRESULT RasterPreviewTabPage::OnItemExpanding(int, LPNMHDR header, BOOL&)
{
    const auto* change = reinterpret_cast<const NMTREEVIEWW*>(header);
    // One-shot veto set by OnRightClick: a nonzero return cancels the collapse that reselecting
    // the current group would cause.
    if ((change->action & TVE_COLLAPSE) && m_KeepExpandedOnce)
    {
        m_KeepExpandedOnce = 0;
        return 1;
    }
    return 0;
}

LRESULT RasterPreviewTabPage::OnTreeKeyDown(int, LPNMHDR header, BOOL&)
{
    const auto* key = reinterpret_cast<const NMTVKEYDOWN*>(header);
    if (key->wVKey != VK_SPACE || !m_GroupsExist)
        return 0;
    HTREEITEM item = m_Tree->GetSelectedItem();
    if (!item)
        return 0;
    // After this the tree itself steps the state image: it swaps images 1
    // and 2 and leaves the others. A group's radio is preset to the image
    // the step turns back into its own; a raster gets its final box.
    const int level = ItemLevel(item);
    // With a full load, the current group is preset to 1 and stepped back to 2, so it stays lit;
    // any other group goes 2 to 1.
    if (level == GroupLevel)
    {
        const bool current = item == m_CurrentGroupItem;
        TVITEMW tv = {};
        tv.mask = TVIF_STATE;
        tv.hItem = item;
        tv.stateMask = TVIS_STATEIMAGEMASK;
        tv.state = INDEXTOSTATEIMAGEMASK(current ? m_EmptyRadio : m_FilledRadio);
        m_Tree->SetItem(&tv);
    }
    else if (level == RasterLevel && ToggleRaster(item))
    {
        RebuildEnabledMaps();
    }
    return 0;
}

// ---- Right-click menus

LRESULT RasterPreviewTabPage::OnRightClick(int id, LPNMHDR, BOOL& handled)
{
    // No menu from the mission data list or during a pan drag.
    if (id == IDC_MISSION_DATA_LIST || m_Preview->IsPanDragging())
        return 0;
    POINT click = {};
    if (!::GetCursorPos(&click))
    {
        handled = FALSE;
        return 0;
    }
    m_ClickPoint = click;
    const HWND top = TopWindow();
    if (!m_GroupsExist)
    {
        // Without groups, only the plain menu, with no preview or object entries.
        Track(top, false, click.x, click.y, false, false);
        return 1;
    }
    const TVHITTESTINFO hit = m_Tree->HitTestCursor();
    if (hit.hItem && (hit.flags & TVHT_ONITEM))
    {
        m_Tree->SelectItem(hit.hItem);
        if (ItemLevel(hit.hItem) == GroupLevel)
        {
            const bool wasCurrent = hit.hItem == m_CurrentGroupItem;
            m_Tree->Expand(hit.hItem);
            m_CurrentGroupIndex = ItemIndex(hit.hItem);
            if (!wasCurrent)
                RebuildEnabledMaps();
        }
    }
    else
    {
        HTREEITEM selected = m_Tree->GetSelectedItem();
        // A right-click off the items while a raster is selected moves selection to the current
        // group without collapsing it.
        if (selected && ItemLevel(selected) == RasterLevel)
        {
            m_KeepExpandedOnce = 1;
            m_Tree->SelectItem(m_CurrentGroupItem);
        }
        else if (selected)
        {
            m_Tree->Expand(m_CurrentGroupItem);
        }
    }
    RECT treeRect, previewRect;
    m_Tree->GetWindowRect(&treeRect);
    m_Preview->GetWindowRect(&previewRect);
    // Object entries only when the click was on a raster item inside the tree.
    const bool objectHere = hit.hItem && (hit.flags & TVHT_ONITEM) && ItemLevel(hit.hItem) == RasterLevel &&
                            m_Tree->GetSelectedItem() && ::PtInRect(&treeRect, click);
    // Preview entries need a click inside the preview and some map shown.
    const bool inPreview = ::PtInRect(&previewRect, click) && m_SomeMapEnabled;
    // With the editor on and not in pan mode, the preview's own menu replaces the page menu.
    if (!m_Preview->IsPanMode() && inPreview && MissionPreviewData::Instance()->IsEditorEnabled())
    {
        m_Preview->OnContextMenu(click);
        return 1;
    }
    Track(top, false, click.x, click.y, inPreview, objectHere);
    return 1;
}

// ---- Commands

LRESULT RasterPreviewTabPage::OnEnableAll(WORD, WORD id, HWND, BOOL&)
{
    // ID_PREVIEW_ENABLE_ALL enables the group; any other id routed here disables it.
    SetGroupEnabled(id == ID_PREVIEW_ENABLE_ALL);
    RebuildEnabledMaps();
    return 0;
}

void RasterPreviewTabPage::OnCenterObject()
{
    HTREEITEM item = m_Tree->GetSelectedItem();
    if (!item || ItemLevel(item) != RasterLevel)
        return;
    const int index = ItemIndex(item);
    // Enables the map first and stops if the map set refuses.
    if (!m_MapSet->SetDisplayEnabled(index, true, false))
        return;
    // An unlit box is lit and the list republished, so the preview shows the raster it centres on.
    if (!IsItemOn(item))
    {
        SetItemOn(item, true);
        RebuildEnabledMaps();
    }
    m_Preview->CenterOnRaster(index);
}

LRESULT RasterPreviewTabPage::OnReceiverDisplay(WORD, WORD, HWND, BOOL&)
{
    // Leaves pan mode alone; any other tool gives way to select.
    if (m_Preview->GetToolMode() != ToolPan)
        m_Preview->SetToolMode(ToolSelect);
    m_Preview->ToggleReceiverDisplay();
    return 0;
}

LRESULT RasterPreviewTabPage::OnShowObject(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // Only requests for this page; lParam is the object index to show alone.
    if (wParam != PageIndex)
        return 0;
    RefreshMapTree();
    for (HTREEITEM group = m_Tree->GetRootItem(); group; group = m_Tree->GetNextSiblingItem(group))
    {
        if (ItemLevel(group) != GroupLevel)
            continue;
        for (HTREEITEM item = m_Tree->GetChildItem(group); item; item = m_Tree->GetNextSiblingItem(item))
        {
            const int index = ItemIndex(item);
            const bool asked = index == int(lParam);
            if (asked)
            {
                m_Tree->SelectItem(group);
                m_Tree->Expand(group);
                m_Tree->SelectItem(item);
            }
            // Every raster in every group is set, so only the asked one stays enabled.
            m_MapSet->SetDisplayEnabled(index, asked, false);
            SetItemOn(item, asked);
        }
    }
    RebuildEnabledMaps();
    return 0;
}

// ---- Showing and document changes

BOOL RasterPreviewTabPage::Show(int nCmdShow)
{
    // The result is the previous visibility, so a deferred refresh runs only when a hidden page is
    // being shown.
    const BOOL wasVisible = TabPage::Show(nCmdShow);
    if (!wasVisible && m_RefreshPending && nCmdShow != SW_HIDE)
        RefreshMapTree();
    missionpreview::ShowChildren(
        nCmdShow, m_Splitter, m_MissionToolBar, m_MissionList,
        reinterpret_cast<QuendelStatusBar*>(::SendMessageW(TopWindow(), WM_GET_STATUSBAR, 0, 0)),
        m_Preview ? m_Preview->m_hWnd : nullptr);
    return wasVisible;
}

void RasterPreviewTabPage::OnMapSetChanged(void* context, bool)
{
    // The observer callback is static; context carries the page.
    auto* page = static_cast<RasterPreviewTabPage*>(context);
    if (!page->IsWindowVisible())
        page->m_RefreshPending = 1;
    else
        page->RefreshMapTree();
}

void RasterPreviewTabPage::OnDatabaseChanged(DBObservable*, int event, unsigned)
{
    // For load and merge events the parity of the event code decides: odd marks mission data
    // settled, even marks it unsettled.
    if (event >= DBEventLoadBegin && event <= DBEventMergeEnd)
        m_MissionDataSettled = event % 2;
    if (!IsWindowVisible())
    {
        m_RefreshPending = 1;
        return;
    }
    // While loading or merging, nothing is redrawn.
    if (!m_MissionDataSettled)
        return;
    m_RefreshPending = 0;
    m_Preview->ResetMissionExtent();
    // Resends the existing enabled list without rebuilding the tree.
    ShowEnabledMaps();
    RedrawChildren(false);
}
