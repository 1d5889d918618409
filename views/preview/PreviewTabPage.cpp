/*
 * Builds, wires and tears down the layout shared by the two preview pages, and answers the
 * commands both pages handle alike. CreatePage makes the page window and takes the top window's
 * Preview pop-up and map set. CreateChildren then makes the child windows, JoinChildren hands them
 * to the splitter, and Observe registers the page with the map set and the mission database.
 * TearDown undoes each of these steps. Most handlers only check that the page is visible and pass
 * the work to the missionpreview helpers or the preview, and the two instances at the end are the
 * only ones built.
 */
#include "views/preview/PreviewTabPage.h"

#include <new>

#include "mapset/document/TessarySet.h"
#include "mission/MissionDatabase.h"
#include "shell/controls/QuendelTreeView.h"
#include "shell/controls/ShellMessages.h"
#include "shell/controls/Splitter.h"
#include "views/overlay/MissionDataList.h"
#include "views/overlay/ToolBarMissionEditor.h"
#include "views/preview/MissionPreviewSupport.h"
#include "views/preview/RasterPreview.h"
#include "views/preview/VectorPreview.h"

namespace {

// The tree's width, the splitter bar after it, and the list's height.
constexpr int TreeWidth = 168;
constexpr int BarWidth = 4;
constexpr int ListHeight = 80;
// Gap kept between the preview's right limit and the tool bar's width in JoinChildren.
constexpr int ToolBarMargin = 4;
// Index, in the top window's menu bar, of the pop-up that becomes this page's PreviewMenu.
constexpr int PreviewMenuPosition = 2;

}  // namespace

template <class Preview>
bool PreviewTabPage<Preview>::CreatePage(HWND parent, const RECT& rect, UINT id)
{
    if (!TabPage::Create(parent, rect, id))
        return false;
    const HWND top = TopWindow();
    PreviewMenu::SetMenu(::GetSubMenu(::GetMenu(top), PreviewMenuPosition));
    // The top window returns the map set's pointer as the LRESULT of WM_GET_MAPSET. A zero answer
    // fails the page, and CreateChildren and Observe must then not run, because both use m_MapSet.
    m_MapSet = reinterpret_cast<TessarySet*>(::SendMessageW(top, WM_GET_MAPSET, 0, 0));
    return m_MapSet != nullptr;
}

template <class Preview>
bool PreviewTabPage<Preview>::CreateChildren(UINT splitterId, UINT previewId, UINT treeId)
{
    // All three objects are allocated before any window is made, so a false return below leaves
    // them for TearDown to delete.
    m_Tree = new QuendelTreeView;
    m_Preview = new Preview(m_MapSet);
    m_Splitter = new Splitter;

    RECT page;
    GetClientRect(&page);
    // The bar is 4 pixels wide just right of the tree. With the page's left edge at 0, it covers x
    // 168 to 172.
    if (!m_Splitter->Create(m_hWnd, RECT{page.left + TreeWidth, page.top, page.left + TreeWidth + BarWidth,
                                         page.bottom},
                            splitterId))
        return false;
    m_MissionToolBar = new ToolBarMissionEditor;
    // A tool bar that fails to create is reported by throwing std::bad_alloc, not by returning
    // false.
    if (!m_MissionToolBar->Create(m_hWnd))
        throw std::bad_alloc();
    m_MissionList = new MissionDataList;
    // The && chain creates the preview, then the tree, then the list, and stops at the first
    // failure. The preview spans from x 172 to the right edge. The tree spans x 0 to 168 down to
    // 80 pixels above the bottom, and the list fills those last 80 pixels.
    return m_Preview->Create(m_hWnd, RECT{page.left + TreeWidth + BarWidth, page.top, page.right, page.bottom},
                             int(previewId)) &&
           m_Tree->Create(m_hWnd, RECT{page.left, page.top, page.left + TreeWidth, page.bottom - ListHeight},
                          treeId) &&
           m_MissionList->Create(m_hWnd, RECT{page.left, page.bottom - ListHeight, page.left + TreeWidth, page.bottom},
                                 IDC_MISSION_DATA_LIST);
}

template <class Preview>
void PreviewTabPage<Preview>::JoinChildren()
{
    // The limits first: the layout that AddPanes runs ends the preview at the
    // right margin, clear of the mission tool bar.
    RECT page;
    GetClientRect(&page);
    RECT bar = {};
    m_MissionToolBar->GetClientRect(&bar);
    m_Splitter->SetLimits(page.left + TreeWidth, bar.right + ToolBarMargin);
    m_Splitter->AddPanes(*m_Tree, *m_Preview);
    m_Splitter->AddFixedPane(*m_MissionList);
    m_Splitter->AddPanes(*m_MissionList, nullptr);
}

template <class Preview>
void PreviewTabPage<Preview>::Observe(HWND top, MapSetCallback onMapSetChanged)
{
    // Registered with first argument 0. TearDown makes the matching call with 1 and the same
    // context and callback.
    m_MapSet->AddObserver(0, this, onMapSetChanged);
    // The top window may have no database. m_Database then stays null, and TearDown skips
    // RemoveObserver.
    m_Database = reinterpret_cast<MissionDatabase*>(::SendMessageW(top, WM_GET_MISSIONDATABASE, 0, 0));
    if (m_Database)
        m_Database->AddObserver(this);
}

template <class Preview>
void PreviewTabPage<Preview>::TearDown(MapSetCallback onMapSetChanged)
{
    // m_MapSet is null when CreatePage failed to get a map set.
    if (m_MapSet)
        m_MapSet->AddObserver(1, this, onMapSetChanged);
    if (m_StateImages)
        ImageList_Destroy(m_StateImages);
    // Each child pointer is reset after its delete, so later calls through the getters see null.
    delete m_Splitter;
    m_Splitter = nullptr;
    delete m_Tree;
    m_Tree = nullptr;
    delete m_Preview;
    m_Preview = nullptr;
    delete m_MissionToolBar;
    m_MissionToolBar = nullptr;
    delete m_MissionList;
    m_MissionList = nullptr;
    if (m_Database)
        m_Database->RemoveObserver(this);
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

template <class Preview>
void PreviewTabPage<Preview>::PublishEnabledMaps()
{
    // A leading -1 stands for "no map". For example, {} and {-1} give 0, while {3, 5} gives 1.
    m_SomeMapEnabled = !m_EnabledMaps.empty() && m_EnabledMaps.front() != -1 ? 1 : 0;
    ::SendMessageW(TopWindow(), WM_UPDATE_UI, 0, 0);
    ShowEnabledMaps();
    m_MissionToolBar->Enable(m_SomeMapEnabled);
}

template <class Preview>
void PreviewTabPage<Preview>::RedrawChildren(bool withPreview)
{
    // When withPreview is false the preview's slot is null. The loop skips null slots and windows
    // not yet created.
    CWindow* const windows[] = {m_MissionList, m_MissionToolBar, withPreview ? m_Preview : nullptr};
    for (CWindow* window : windows)
        if (window && window->IsWindow())
            window->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// ---- Handlers

template <class Preview>
LRESULT PreviewTabPage<Preview>::OnListNotify(int, LPNMHDR header, BOOL&)
{
    return missionpreview::HandBackToList(header);
}

template <class Preview>
LRESULT PreviewTabPage<Preview>::OnToolTip(int, LPNMHDR header, BOOL&)
{
    return m_MissionToolBar ? m_MissionToolBar->OnGetDispInfo(header) : 0;
}

template <class Preview>
LRESULT PreviewTabPage<Preview>::OnListItemChanged(int, LPNMHDR, BOOL&)
{
    if (m_Preview)
        m_Preview->Invalidate();
    return 0;
}

template <class Preview>
LRESULT PreviewTabPage<Preview>::OnMissionCommand(WORD, WORD id, HWND control, BOOL&)
{
    // Only the visible page acts, and only when PassOn lets the command through.
    if (!IsWindowVisible() || !missionpreview::PassOn(TopWindow(), id, control))
        return 0;
    missionpreview::ApplyTool(*m_Preview, *m_MissionToolBar, id);
    ShowEnabledMaps();
    return 0;
}

template <class Preview>
LRESULT PreviewTabPage<Preview>::OnDelete(WORD, WORD, HWND, BOOL& handled)
{
    // Both pages hold this handler. The hidden one marks Delete as unhandled so the message can go
    // on to other handlers.
    if (!IsWindowVisible())
    {
        handled = FALSE;
        return 0;
    }
    m_Preview->DeleteSelection();
    return 0;
}

template <class Preview>
LRESULT PreviewTabPage<Preview>::OnPan(WORD, WORD, HWND, BOOL&)
{
    missionpreview::Pan(*m_Preview, *m_MissionToolBar);
    return 0;
}

template <class Preview>
LRESULT PreviewTabPage<Preview>::OnSelect(WORD, WORD, HWND, BOOL&)
{
    missionpreview::Select(*m_Preview, *m_MissionToolBar);
    return 0;
}

template <class Preview>
LRESULT PreviewTabPage<Preview>::OnCenterHere(WORD, WORD, HWND, BOOL&)
{
    // Centres on m_ClickPoint as the page last stored it.
    m_Preview->CenterHere(m_ClickPoint.x, m_ClickPoint.y);
    return 0;
}

template <class Preview>
LRESULT PreviewTabPage<Preview>::OnCenterObjectCommand(WORD, WORD, HWND, BOOL&)
{
    OnCenterObject();
    return 0;
}

template <class Preview>
LRESULT PreviewTabPage<Preview>::OnInitMenuPopup(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    return missionpreview::OnInitMenuPopup(IsWindowVisible() != FALSE, *m_Preview, wParam, lParam, handled);
}

template <class Preview>
LRESULT PreviewTabPage<Preview>::OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&)
{
    missionpreview::Resize(m_Splitter, m_MissionToolBar, msg, wParam, lParam);
    return 0;
}

// Explicit instantiations matching the extern declarations in the header. Other Preview types are
// not built.
template class PreviewTabPage<RasterPreview>;
template class PreviewTabPage<VectorPreview>;
