// The main window's creation, layout, title, tab markers and the callbacks of
// the two documents.
#include "shell/Quendel.h"

#include "core/TextFunctions.h"
#include "mapset/document/TessarySet.h"
#include "mission/MissionDatabase.h"
#include "missionedit/MissionPreviewData.h"
#include "missionedit/pages/MissionDataTabPage.h"
#include "shell/QuendelToolBar.h"
#include "shell/controls/QuendelStatusBar.h"
#include "shell/controls/TabControl.h"
#include "views/mapset/MSOTabPage.h"
#include "views/preview/ImagePreviewTabPage.h"
#include "views/preview/RasterPreviewTabPage.h"
#include "views/preview/VectorPreviewTabPage.h"

// Left out by WIN32_LEAN_AND_MEAN, needed by the GDI+ headers.
#include <objidl.h>

#include <gdiplus.h>

#include <new>

namespace {

// Smallest window the user can drag.
constexpr int MinimumWidth = 430;
constexpr int MinimumHeight = 445;

// Callback for EnumChildWindows. The LPARAM carries a MSG whose message and parameters are sent to
// every child the enumeration visits; returning TRUE lets the enumeration run over all of them.
BOOL CALLBACK SendActivate(HWND child, LPARAM message)
{
    const MSG* msg = reinterpret_cast<const MSG*>(message);
    ::SendMessageW(child, msg->message, msg->wParam, msg->lParam);
    return TRUE;
}

} // namespace

Quendel::Quendel(DetailSettings* settings, QuendelSocketInterface* socketInterface)
    : m_DetailSettings(settings), m_SocketInterface(socketInterface)
{
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_GdiplusToken, &input, nullptr);
}

// DeleteChildren clears every pointer it frees, so after OnFileExit it finds nothing left. The
// window is destroyed here only when it still exists.
Quendel::~Quendel()
{
    DeleteDetailSettingsDialog();
    FreeHeldMaps();
    // Left over only when the window ended without Exit.
    DeleteChildren();
    if (IsWindow())
        DestroyWindow();
    MissionPreviewData::DestroyInstance();
    Gdiplus::GdiplusShutdown(m_GdiplusToken);
}

// The message map's FW_COMMAND_ENTRY calls this with the command id of each WM_COMMAND; true sends
// that command to OnPreviewCommand.
bool Quendel::IsPreviewCommand(UINT id)
{
    switch (id) {
    case ID_PREVIEW_ZOOM_OUT:
    case ID_PREVIEW_CONTEXT_ZOOM_OUT:
    case ID_PREVIEW_ZOOM_IN:
    case ID_PREVIEW_CONTEXT_ZOOM_IN:
    case ID_PREVIEW_PAN:
    case ID_PREVIEW_SELECT:
    case ID_PREVIEW_DETAIL_LEVEL:
    case ID_PREVIEW_RECEIVER_DISPLAY:
    case ID_PREVIEW_ENABLE_ALL:
    case ID_PREVIEW_DISABLE_ALL:
    case ID_PREVIEW_CENTER_HERE:
    case ID_PREVIEW_CENTER_OBJECT:
    case ID_PREVIEW_MISSION_EDITOR:
    case ID_MISSION_TOOL_SELECT:
    case ID_MISSION_TOOL_WAYPOINTS:
    case ID_MISSION_TOOL_ALERTS:
    case ID_MISSION_TOOL_ROUTES:
        return true;
    default:
        return false;
    }
}

// ---- Creation

LRESULT Quendel::OnCreate(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    GetCurrentDirectoryA(sizeof m_StartDirectory, m_StartDirectory);
    m_Instance = create->hInstance;
    SetIcon(LoadIconW(m_Instance, MAKEINTRESOURCEW(IDI_QUENDEL)), FALSE);
    InitCommonControls();
    // A maximized stored placement becomes the WS_MAXIMIZE style, which CreateMainWindow reads to
    // show the window maximized.
    if (LoadWindowPlacement() == SW_SHOWMAXIMIZED)
        ModifyStyle(0, WS_MAXIMIZE);
    m_ArrowCursor = LoadCursorW(nullptr, IDC_ARROW);
    m_WaitCursor = LoadCursorW(nullptr, IDC_WAIT);

    bool created = false;
    // The new calls in CreateChildren can throw std::bad_alloc, which counts as the same failure
    // as a child that could not be created.
    try {
        created = CreateChildren();
    } catch (const std::bad_alloc&) {
        created = false;
    }
    if (!created) {
        // The flag tells CreateMainWindow that the error was already shown. DeleteChildren frees
        // whatever CreateChildren had made before it stopped.
        m_CreationFailed = true;
        ShowError(QuendelErrorLst::MemoryAllocationFailed);
        DeleteChildren();
        DestroyWindow();
        return 0;
    }
    return 1;
}

bool Quendel::CreateChildren()
{
    // The objects come first so the observers can be registered, and the windows follow. Any
    // failed step returns false, and OnCreate then frees what exists.
    m_ToolBar = new QuendelToolBar;
    m_StatusBar = new QuendelStatusBar;
    m_TabControl = new TabControl;
    m_MapSet = new TessarySet;
    m_MissionData = new MissionDatabase;

    m_MissionData->AddObserver(this);
    m_MissionLoaded = 1;
    // The static callback receives this window as its context, which OnMapSetUndoChanged casts
    // back.
    m_MapSet->AddObserver(0, this, &Quendel::OnMapSetUndoChanged);

    if (!m_ToolBar->Create(m_hWnd, m_Instance) || !m_StatusBar->Create(m_hWnd, m_Instance))
        return false;
    RECT area = GetPageArea();
    if (!m_TabControl->Create(m_hWnd, area, IDC_MAIN_TAB_CONTROL))
        return false;
    RECT pageRect;
    m_TabControl->GetDisplayRect(&pageRect);
    if (!AddPages(pageRect))
        return false;

    m_ToolBar->ShowWindow(SW_SHOW);
    m_StatusBar->SetIdleText();
    m_StatusBar->ShowWindow(SW_SHOW);
    UpdateUI();
    return true;
}

// Each CreateTabPage call returns the tab's index, or -1 on failure, and sets the page pointer.
// m_TabIndex maps each logical Page to its tab, and the first failure stops the rest.
bool Quendel::AddPages(const RECT& rect)
{
    TabControl& tabs = *m_TabControl;
    m_TabIndex[MapSetObjectsTab] =
        CreateTabPage(m_hWnd, tabs, rect, IDC_MAP_SET_OBJECTS_PAGE, "Map Set Objects", m_MapSetObjectsPage);
    if (m_TabIndex[MapSetObjectsTab] == -1)
        return false;
    m_MapSetObjectsPage->GetListView(&m_ListView);
    m_TabIndex[VectorPreviewTab] =
        CreateTabPage(m_hWnd, tabs, rect, IDC_VECTOR_PREVIEW_PAGE, "Vector Preview", m_VectorPreviewPage);
    if (m_TabIndex[VectorPreviewTab] == -1)
        return false;
    m_TabIndex[RasterPreviewTab] =
        CreateTabPage(m_hWnd, tabs, rect, IDC_RASTER_PREVIEW_PAGE, "Raster Preview", m_RasterPreviewPage);
    if (m_TabIndex[RasterPreviewTab] == -1)
        return false;
    m_TabIndex[ImagePreviewTab] =
        CreateTabPage(m_hWnd, tabs, rect, IDC_IMAGE_PREVIEW_PAGE, "Image Preview", m_ImagePreviewPage);
    if (m_TabIndex[ImagePreviewTab] == -1)
        return false;
    m_TabIndex[MissionDataTab] = CreateTabPage(m_hWnd, tabs, rect, IDC_MISSION_DATA_PAGE, "Mission Data", m_MissionDataPage);
    return m_TabIndex[MissionDataTab] != -1;
}

namespace {

// Clears the pointer before the object goes: a document's destructor tells
// its listeners, and they must not reach it any more.
template <class T>
void DeleteAndClear(T*& pointer)
{
    T* object = pointer;
    pointer = nullptr;
    delete object;
}

} // namespace

// Every pointer is cleared once used, so a second call, from the destructor after OnFileExit, does
// nothing.
void Quendel::DeleteChildren()
{
    DeleteAndClear(m_MapSet);
    DeleteAndClear(m_ToolBar);
    DeleteAndClear(m_StatusBar);
    m_ListView = nullptr;
    m_MapSetObjectsPage = nullptr;
    m_VectorPreviewPage = nullptr;
    m_RasterPreviewPage = nullptr;
    m_ImagePreviewPage = nullptr;
    m_MissionDataPage = nullptr;
    // The tab control deletes its pages.
    DeleteAndClear(m_TabControl);
    // With m_MissionLoaded at 0, change notices sent while the database goes return early in
    // OnDatabaseChanged, unless one is a load, clear or merge end.
    if (m_MissionData) {
        SetMissionLoaded(0);
        DeleteAndClear(m_MissionData);
    }
}

// ---- Layout

RECT Quendel::GetPageArea() const
{
    // Only the bars' heights count. With an 800 by 600 client area, a 28-pixel tool bar and a
    // 22-pixel status bar, the area runs from top 28 to bottom 578 at full width; a hidden or
    // missing bar takes no space.
    RECT area;
    GetClientRect(&area);
    RECT bar;
    if (m_StatusBar && m_StatusBar->IsWindowVisible() && m_StatusBar->GetWindowRect(&bar))
        area.bottom -= bar.bottom - bar.top;
    if (m_ToolBar && m_ToolBar->IsWindowVisible() && m_ToolBar->GetWindowRect(&bar))
        area.top += bar.bottom - bar.top;
    return area;
}

// The bars get the WM_SIZE first, so any resize they do has happened before GetPageArea measures
// the space left for the tab control.
LRESULT Quendel::OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&)
{
    if (m_StatusBar && m_StatusBar->IsWindow())
        m_StatusBar->SendMessage(msg, wParam, lParam);
    if (m_ToolBar && m_ToolBar->IsWindow())
        m_ToolBar->SendMessage(msg, wParam, lParam);
    if (m_TabControl && m_TabControl->IsWindow()) {
        RECT area = GetPageArea();
        m_TabControl->MoveWindow(&area, TRUE);
    }
    if (wParam != SIZE_MAXIMIZED && wParam != SIZE_MINIMIZED)
        GetWindowRect(&m_NormalRect);
    return 0;
}

// Keeps the window at least MinimumWidth by MinimumHeight by moving only the dragged edge. For
// example, dragging the left edge to a width of 300 with right at 1000 sets left to 1000 - 430 =
// 570.
LRESULT Quendel::OnSizing(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    RECT* rect = reinterpret_cast<RECT*>(lParam);
    if (rect->right - rect->left < MinimumWidth) {
        if (wParam == WMSZ_LEFT || wParam == WMSZ_TOPLEFT || wParam == WMSZ_BOTTOMLEFT)
            rect->left = rect->right - MinimumWidth;
        if (wParam == WMSZ_RIGHT || wParam == WMSZ_TOPRIGHT || wParam == WMSZ_BOTTOMRIGHT)
            rect->right = rect->left + MinimumWidth;
    }
    if (rect->bottom - rect->top < MinimumHeight) {
        if (wParam == WMSZ_TOP || wParam == WMSZ_TOPLEFT || wParam == WMSZ_TOPRIGHT)
            rect->top = rect->bottom - MinimumHeight;
        if (wParam == WMSZ_BOTTOM || wParam == WMSZ_BOTTOMLEFT || wParam == WMSZ_BOTTOMRIGHT)
            rect->bottom = rect->top + MinimumHeight;
    }
    return 0;
}

LRESULT Quendel::OnMove(UINT, WPARAM, LPARAM, BOOL&)
{
    if (!IsZoomed(m_hWnd) && !IsIconic(m_hWnd))
        GetWindowRect(&m_NormalRect);
    return 0;
}

// Focus is saved on deactivation and restored on activation, after every child window has received
// the same WM_ACTIVATE.
LRESULT Quendel::OnActivate(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&)
{
    const bool inactive = LOWORD(wParam) == WA_INACTIVE;
    if (inactive)
        m_SavedFocus = ::GetFocus();
    MSG message = {m_hWnd, msg, wParam, lParam, 0, {}};
    EnumChildWindows(m_hWnd, &SendActivate, reinterpret_cast<LPARAM>(&message));
    if (!inactive)
        ::SetFocus(m_SavedFocus);
    return 0;
}

LRESULT Quendel::OnPaint(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // FALSE lets the message map fall through to the default window procedure, which does the
    // painting.
    handled = FALSE;
    return 0;
}

LRESULT Quendel::OnNotifyFormat(UINT, WPARAM, LPARAM, BOOL&)
{
    return 0;
}

// ---- Tabs, title and status

LRESULT Quendel::OnTabSelChange(int idCtrl, LPNMHDR header, BOOL&)
{
    // The notice is reflected back to the tab control before the selection is read. The logical
    // page is found by searching m_TabIndex; with no match, m_CurrentTab stays as it was.
    m_TabControl->SendMessage(OCM_NOTIFY, idCtrl, reinterpret_cast<LPARAM>(header));
    int selected = m_TabControl->GetCurSel();
    for (int page = 0; page < PageCount; ++page) {
        if (m_TabIndex[page] == selected) {
            m_CurrentTab = page;
            break;
        }
    }
    Refresh();
    return 0;
}

// OnTabSelChange takes TCN_SELCHANGE earlier in the map. Here tool tips of both character sets get
// their text, a list-view item change refreshes the menu and tool-bar state, and other notices are
// ignored.
LRESULT Quendel::OnNotify(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    auto* header = reinterpret_cast<LPNMHDR>(lParam);
    if (header->code == TTN_GETDISPINFOA || header->code == TTN_GETDISPINFOW)
        OnToolTipText(header);
    else if (header->code == LVN_ITEMCHANGED)
        UpdateUI();
    return 0;
}

// With no document open the status bar shows idle text. On the Map Set Objects page it shows the
// object count and the used-word count doubled, so 1500 words show as 3000. Any other page leaves
// the text unchanged.
void Quendel::Refresh()
{
    UpdateTitle();
    UpdateUI();
    UpdateTabs();
    if (!m_StatusBar)
        return;
    const bool mapSetOpen = m_MapSet && m_MapSet->IsOpen();
    if (!mapSetOpen && !m_MissionOpen)
        m_StatusBar->SetIdleText();
    else if (m_CurrentTab == MapSetObjectsTab && m_MapSet)
        m_StatusBar->SetStatus(IDS_STATUS_IDLE, m_MapSet->GetObjectCount(),
                               static_cast<int>(m_MapSet->GetUsedWords() * 2));
}

void Quendel::UpdateTitle()
{
    // Example: a modified map set named Roads on the Map Set Objects page gives the resource title
    // followed by " - [Roads*]". A document page with nothing open leaves the bare title.
    wchar_t title[100] = L"Quendel";
    LoadStringW(m_Instance, IDS_APP_TITLE, title, 100);
    std::wstring suffix;
    switch (m_CurrentTab) {
    case MapSetObjectsTab:
        if (m_MapSet && m_MapSet->IsOpen())
            suffix = L"[" + m_MapSet->GetName() + (m_MapSet->IsModified() ? L"*" : L"") + L"]";
        break;
    case VectorPreviewTab:
        suffix = L"Vector Preview";
        break;
    case RasterPreviewTab:
        suffix = L"Raster Preview";
        break;
    case ImagePreviewTab:
        suffix = L"Image Preview";
        break;
    case MissionDataTab:
        if (m_MissionOpen)
            suffix = L"[" + WidenText(m_MissionName) + (m_MissionModified ? L"*" : L"") + L"]";
        break;
    }
    std::wstring text = title;
    if (!suffix.empty())
        text += L" - " + suffix;
    SetWindowText(text.c_str());
}

// Both document tabs carry '*' while their document is modified. The control is hidden while no
// map set is open and no mission name is set. When hidden otherwise, it gets SelectPage of the
// current page; when visible, it is redrawn at once.
void Quendel::UpdateTabs()
{
    if (!m_TabControl)
        return;
    m_TabControl->MarkTab(m_TabIndex[MapSetObjectsTab], m_MapSet && m_MapSet->IsModified(), '*');
    m_TabControl->MarkTab(m_TabIndex[MissionDataTab], m_MissionModified != 0, '*');
    if (!(m_MapSet && m_MapSet->IsOpen()) && m_MissionName.empty() && m_TabControl->IsWindow())
        m_TabControl->ShowWindow(SW_HIDE);
    else if (!m_TabControl->IsWindowVisible())
        m_TabControl->SelectPage(m_CurrentTab, true);
    else
        m_TabControl->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void Quendel::SetMissionLoaded(int loaded)
{
    m_MissionLoaded = loaded;
}

// ---- Services to child windows

LRESULT Quendel::OnGetMapSet(UINT, WPARAM, LPARAM, BOOL&)
{
    // Child windows get the documents and the status bar by sending these messages. Each answer is
    // the pointer itself, which is null before CreateChildren and after DeleteChildren.
    return reinterpret_cast<LRESULT>(m_MapSet);
}

LRESULT Quendel::OnGetMissionDatabase(UINT, WPARAM, LPARAM, BOOL&)
{
    return reinterpret_cast<LRESULT>(m_MissionData);
}

LRESULT Quendel::OnGetStatusBar(UINT, WPARAM, LPARAM, BOOL&)
{
    return reinterpret_cast<LRESULT>(m_StatusBar);
}

LRESULT Quendel::OnUpdateUI(UINT, WPARAM, LPARAM, BOOL&)
{
    UpdateUI();
    return 0;
}

// ---- Document callbacks

void Quendel::OnMapSetUndoChanged(void* context, bool canUndo)
{
    // Static so the map set can call it as a plain function. The context is the window given to
    // AddObserver in CreateChildren.
    Quendel* window = static_cast<Quendel*>(context);
    window->m_MapSetCanUndo = canUndo;
    window->Refresh();
}

// A Begin event sets m_MissionLoaded to 0, so every notice up to the matching End returns at once.
// For a merge: MergeBegin and each record's notice return, then MergeEnd sets it to 1, opens a
// mission if needed and marks it modified. LoadEnd and ClearEnd stop before marking.
void Quendel::OnDatabaseChanged(DBObservable*, int event, unsigned)
{
    switch (event) {
    case DBEventLoadBegin:
    case DBEventClearBegin:
    case DBEventMergeBegin:
        m_MissionLoaded = 0;
        break;
    case DBEventLoadEnd:
    case DBEventClearEnd:
    case DBEventMergeEnd:
        m_MissionLoaded = 1;
        break;
    default:
        break;
    }
    if (!m_MissionLoaded)
        return;
    // An edit made while no mission document exists creates one first.
    if (!m_MissionOpen)
        NewMissionData();
    if (event == DBEventLoadEnd || event == DBEventClearEnd)
        return;
    // Only the first change needs a full Refresh, for the title's '*' and the tab marker; later
    // ones update just the menu and tool-bar state.
    if (!m_MissionModified) {
        m_MissionModified = 1;
        Refresh();
    } else {
        UpdateUI();
    }
}
