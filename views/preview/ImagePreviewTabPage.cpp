/*
 * Builds the image page: it gets the map set from the top-level window, lists the map set's images
 * in a tree with radio state pictures and shows the chosen one in an ImagePreview beside a
 * splitter. Map-set changes rebuild the tree at once while the page is visible, or else set a
 * pending flag that the next Show honours. Tree selection is the single switch: OnSelChanged turns
 * the old item's display off and the new one's on, then RebuildShownImages hands the enabled
 * images to the preview. The rebuilding and images-exist flags keep selection notifications from
 * changing display state while the tree is cleared or empty.
 */
#include "views/preview/ImagePreviewTabPage.h"

#include "core/TextFunctions.h"
#include "framework/Module.h"
#include "mapset/document/TessarySet.h"
#include "missionedit/MissionPreviewData.h"
#include "shell/controls/QuendelTreeView.h"
#include "shell/controls/Splitter.h"
#include "views/SplitPage.h"
#include "views/preview/ImagePreview.h"

#include <string>

namespace {

constexpr splitpage::BarPlace Bar = {142, 146, 50, 4};
// Object type the map set gives images; it filters both CountObjects and ImageIndices.
constexpr int ImageType = 3;
constexpr int PreviewMenuPosition = 2;
// The wParam of WM_SHOW_TAB_PAGE that addresses this page.
constexpr int ImagePreviewTabIndex = 3;

} // namespace

ImagePreviewTabPage::~ImagePreviewTabPage()
{
    if (m_StateImages)
        ImageList_Destroy(m_StateImages);
    splitpage::DeleteChildren(m_Splitter, m_Preview, m_Tree);
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

HWND ImagePreviewTabPage::TopWindow() const
{
    return ::GetAncestor(m_hWnd, GA_ROOT);
}

BOOL ImagePreviewTabPage::Create(HWND parent, const RECT& rect, int id)
{
    if (!TabPage::Create(parent, rect, id))
        return 0;
    SetMenu(::GetSubMenu(::GetMenu(TopWindow()), PreviewMenuPosition));
    // A top-level window that answers with no map set makes creation fail.
    m_MapSet = reinterpret_cast<TessarySet*>(::SendMessageW(TopWindow(), WM_GET_MAPSET, 0, 0));
    if (!m_MapSet)
        return 0;
    m_Tree = new QuendelTreeView;
    if (!CreateStateImages())
        return 0;
    m_Preview = new ImagePreview(m_MapSet);
    m_Splitter = new Splitter;
    if (!splitpage::Create(m_hWnd, Bar, *m_Splitter, SplitterId, *m_Tree, TreeId, *m_Preview, PreviewId))
        return 0;
    // The tree is empty yet: its state pictures may come after the layout.
    if (m_StateImages && ImageList_GetImageCount(m_StateImages) > 2)
        m_Tree->SetStateImageList(m_StateImages);
    // Registered last, so refresh callbacks reach only a page whose tree and preview exist.
    m_MapSet->AddObserver(0, this, &ImagePreviewTabPage::OnMapSetChanged);
    return 1;
}

bool ImagePreviewTabPage::CreateStateImages()
{
    m_StateImages = ImageList_Create(15, 15, ILC_COLOR4, 3, 0);
    if (!m_StateImages)
        return false;
    HINSTANCE instance = CAtlModule::Get().GetResourceInstance();
    auto add = [&](int id) {
        HBITMAP bitmap = ::LoadBitmapW(instance, MAKEINTRESOURCEW(id));
        if (!bitmap)
            return -1;
        const int index = ImageList_Add(m_StateImages, bitmap, nullptr);
        ::DeleteObject(bitmap);
        return index;
    };
    // Tree views treat state index 0 as no picture, so this first image fills slot 0 and the
    // radios land in slots 1 and 2.
    add(IDB_TREE_STATE_NONE);
    m_EmptyRadio = add(IDB_TREE_RADIO_EMPTY);
    m_FilledRadio = add(IDB_TREE_RADIO_FILLED);
    // Only the two radios must load; a missing placeholder does not fail creation.
    return m_EmptyRadio != -1 && m_FilledRadio != -1;
}

BOOL ImagePreviewTabPage::Show(int nCmdShow)
{
    const BOOL wasVisible = TabPage::Show(nCmdShow);
    // The tree is rebuilt only when a hidden page becomes visible with a refresh outstanding.
    if (!wasVisible && m_RefreshPending && nCmdShow != SW_HIDE)
        RefreshImageTree();
    if (m_Splitter)
        m_Splitter->ShowWindow(nCmdShow);
    return wasVisible;
}

void ImagePreviewTabPage::OnMapSetChanged(void* context, bool)
{
    auto* page = static_cast<ImagePreviewTabPage*>(context);
    if (page->IsWindow() && page->IsWindowVisible())
        page->RefreshImageTree();
    else
        page->m_RefreshPending = 1;
}

std::vector<int> ImagePreviewTabPage::ImageIndices(int n) const
{
    std::vector<int> indices;
    const int count = m_MapSet->GetObjectCount();
    // Stops after n matches; with types {3, 1, 3, 3} and n of 2 the result is {0, 2}.
    for (int i = 0; i < count && static_cast<int>(indices.size()) < n; ++i)
        if (m_MapSet->GetObjectType(i) == ImageType)
            indices.push_back(i);
    return indices;
}

void ImagePreviewTabPage::RefreshImageTree()
{
    if (!m_MapSet || !m_Tree || !m_Preview)
        return;
    m_RefreshPending = 0;
    const int n = m_MapSet->CountObjects(ImageType);
    m_Preview->Reset();
    // When images were added since the last refresh, every image is switched off, so the selection
    // below decides which one shows.
    if (n > m_KnownImageCount)
        m_MapSet->SetDisplayEnabledForType(ImageType, false, false);
    m_KnownImageCount = n;
    // Set before the tree is built: the selection made while building is
    // what shows the image.
    m_ImagesExist = n != 0;
    if (n > 0) {
        // Clearing the tree sends selection changes; the flag makes OnSelChanged ignore them, so
        // they do not switch the old item's image off.
        m_Rebuilding = 1;
        m_Tree->DeleteAllItems();
        m_Rebuilding = 0;
        // Each insert goes after the previous item, keeping map-set order.
        m_LastTreeItem = TVI_FIRST;
        m_Tree->EnableCheckBoxes(true);
        bool found = false;
        for (int index : ImageIndices(n)) {
            bool on = m_MapSet->IsDisplayEnabled(index);
            // At most one image stays on: if the second and fourth images are both enabled, the
            // fourth is switched off.
            if (on && found) {
                m_MapSet->SetDisplayEnabled(index, false, false);
                on = false;
            }
            InsertTreeItem(m_MapSet->GetObjectName(index), index, on);
            if (on) {
                found = true;
                // Selection is not guarded here, so OnSelChanged checks this item and passes the
                // shown images to the preview.
                m_Tree->SelectItem(m_LastTreeItem);
            }
        }
        // With no image on, the first item is selected, which switches it on.
        if (!found)
            m_Tree->SelectItem(m_Tree->GetRootItem());
    } else {
        m_Tree->Reset(IDS_NO_IMAGES);
    }
    ::SendMessageW(TopWindow(), WM_UPDATE_UI, 0, 0);
}

void ImagePreviewTabPage::InsertTreeItem(const std::string& text, int index, bool on)
{
    std::wstring wide = WidenText(text);
    // An explicit terminator makes the buffer behind pszText, which needs a non-const pointer, end
    // in a null character.
    wide.push_back(L'\0');
    TVINSERTSTRUCTW insert = {};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = m_LastTreeItem;
    insert.item.mask = TVIF_TEXT | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.stateMask = TVIS_STATEIMAGEMASK;
    // Items with index -1 get no radio; otherwise the filled or empty radio by display state.
    insert.item.state = INDEXTOSTATEIMAGEMASK(index == -1 ? 0 : (on ? m_FilledRadio : m_EmptyRadio));
    insert.item.pszText = &wide[0];
    insert.item.lParam = index;
    insert.item.iImage = m_EmptyRadio;
    insert.item.iSelectedImage = m_FilledRadio;
    m_LastTreeItem = m_Tree->InsertItem(&insert);
}

void ImagePreviewTabPage::RebuildShownImages()
{
    // Display-enabled images in map-set order; the preview shows the first.
    m_ShownImages.clear();
    for (int index : ImageIndices(m_MapSet->CountObjects(ImageType)))
        if (m_MapSet->IsDisplayEnabled(index))
            m_ShownImages.push_back(index);
    m_Preview->SetImages(m_ShownImages);
}

// ---- The tree

LRESULT ImagePreviewTabPage::OnTreeClick(int, LPNMHDR, BOOL& handled)
{
    // With no images the click is swallowed, since handled stays TRUE.
    if (!m_ImagesExist)
        return 0;
    const TVHITTESTINFO hit = m_Tree->HitTestCursor();
    if (!(hit.flags & TVHT_ONITEMSTATEICON) || !hit.hItem) {
        handled = FALSE;
        return 0;
    }
    // The tree's own check-box toggle must not run: selecting is what shows.
    if (m_Tree->GetCheck(hit.hItem) != 1)
        m_Tree->SelectItem(hit.hItem);
    return 1;
}

LRESULT ImagePreviewTabPage::OnSelChanged(int, LPNMHDR header, BOOL&)
{
    if (m_Rebuilding || !m_ImagesExist)
        return 1;
    const auto* change = reinterpret_cast<const NMTREEVIEWW*>(header);
    // Unchecking and disabling the old item before enabling the new keeps at most one image shown.
    if (change->itemOld.hItem) {
        m_Tree->SetCheck(change->itemOld.hItem, false);
        m_MapSet->SetDisplayEnabled(static_cast<int>(m_Tree->GetItemData(change->itemOld.hItem)), false, false);
    }
    if (change->itemNew.hItem) {
        m_Tree->SetCheck(change->itemNew.hItem, true);
        m_MapSet->SetDisplayEnabled(static_cast<int>(m_Tree->GetItemData(change->itemNew.hItem)), true, false);
    }
    RebuildShownImages();
    return 1;
}

LRESULT ImagePreviewTabPage::OnRightClick(int, LPNMHDR, BOOL&)
{
    // Screen coordinates, kept for Center Here.
    if (!::GetCursorPos(&m_ClickPoint))
        return 1;
    bool objectHere = false, inPreview = false;
    if (m_ImagesExist) {
        const TVHITTESTINFO hit = m_Tree->HitTestCursor();
        if (hit.hItem && (hit.flags & TVHT_ONITEM)) {
            // Right-clicking an item selects it, so its image is shown before the menu opens.
            m_Tree->SelectItem(hit.hItem);
            objectHere = true;
        }
        RECT view;
        m_Preview->GetWindowRect(&view);
        // Both flags stay false when there are no images.
        inPreview = ::PtInRect(&view, m_ClickPoint) != 0;
    }
    Track(TopWindow(), false, m_ClickPoint.x, m_ClickPoint.y, inPreview, objectHere);
    return 0;
}

// ---- Commands

LRESULT ImagePreviewTabPage::OnMissionEditor(WORD, WORD id, HWND control, BOOL& handled)
{
    if (!IsWindowVisible()) {
        handled = FALSE;
        return 0;
    }
    // A command from a control is resent to the top-level window as a plain command id with no
    // control handle.
    if (control) {
        ::SendMessageW(TopWindow(), WM_COMMAND, id, 0);
        return 0;
    }
    MissionPreviewData* state = MissionPreviewData::Instance();
    state->SetEditorEnabled(!state->IsEditorEnabled());
    // The tool goes back to Select unless the preview is in pan mode.
    if (m_Preview->GetToolMode() != ToolPan)
        state->SetTool(ID_MISSION_TOOL_SELECT);
    ::SetFocus(m_Preview->GetWindow());
    // Calling SetImages again with the same list refreshes the status text and repaints.
    m_Preview->SetImages(m_ShownImages);
    return 0;
}

LRESULT ImagePreviewTabPage::OnToolCommand(WORD, WORD id, HWND, BOOL&)
{
    if (m_Preview)
        m_Preview->SetToolMode(id == ID_PREVIEW_PAN ? ToolPan : ToolSelect);
    return 0;
}

LRESULT ImagePreviewTabPage::OnCenterHere(WORD, WORD, HWND, BOOL&)
{
    if (m_Preview)
        m_Preview->CenterOnScreenPoint(m_ClickPoint);
    return 0;
}

LRESULT ImagePreviewTabPage::OnCenterObject(WORD, WORD, HWND, BOOL&)
{
    if (!m_ImagesExist || !m_Tree)
        return 0;
    HTREEITEM item = m_Tree->GetSelectedItem();
    if (!item)
        return 0;
    const int index = static_cast<int>(m_Tree->GetItemData(item));
    // Items without an object index, or whose display cannot be switched on, are ignored.
    if (index < 0 || !m_MapSet->SetDisplayEnabled(index, true, false))
        return 0;
    m_Tree->SetCheck(item, true);
    RebuildShownImages();
    // Centring comes after the rebuild so it applies to the image now shown.
    m_Preview->CenterOnImage(index);
    return 0;
}

LRESULT ImagePreviewTabPage::OnReceiverDisplay(WORD, WORD, HWND, BOOL&)
{
    if (m_Preview)
        m_Preview->ToggleReceiverDisplay();
    return 0;
}

LRESULT ImagePreviewTabPage::OnShowObject(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    if (wParam != ImagePreviewTabIndex || !m_Tree)
        return 0;
    // Rebuilt first so the tree items match the map set before the matching image is chosen.
    RefreshImageTree();
    for (HTREEITEM item = m_Tree->GetRootItem(); item; item = m_Tree->GetNextSiblingItem(item)) {
        const LPARAM index = m_Tree->GetItemData(item);
        if (index < 0)
            continue;
        // Only the item whose index equals lParam is switched on; if none matches, every image is
        // off and the preview shows its no-images message.
        const bool on = index == lParam;
        if (on)
            m_Tree->SelectItem(item);
        m_MapSet->SetDisplayEnabled(static_cast<int>(index), on, false);
        m_Tree->SetCheck(item, on);
    }
    RebuildShownImages();
    return 0;
}

LRESULT ImagePreviewTabPage::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    splitpage::Resize(m_Splitter, lParam);
    return 0;
}
