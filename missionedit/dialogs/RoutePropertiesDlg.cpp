/*
 * Runs the route dialog. OnInitDialog builds the editors and the leg grid, asks the root owner
 * window for the mission database, loads the route and installs a thread message hook. LoadRoute
 * rebuilds the Number list and the working copy, and ShowRoute writes the copy into the controls.
 * The field handlers change the copy through its setters and set m_Modified when a setter accepts.
 * OK and Apply copy the working copy into the database, while Cancel and number changes pass
 * through ConfirmDiscard first. A file-wide hook handle and dialog pointer send keyboard messages
 * aimed at the grid through the dialog before the grid gets them.
 */
#include "missionedit/dialogs/RoutePropertiesDlg.h"

#include "core/Enumeration.h"
#include "core/QuendelError.h"
#include "core/TextFunctions.h"
#include "framework/Module.h"
#include "mission/MissionDatabase.h"
#include "mission/MissionText.h"
#include "mission/Route.h"
#include "missionedit/VocabularyCombo.h"
#include "missionedit/dialogs/PropertiesDialogText.h"
#include "shell/controls/DistanceEditor.h"
#include "shell/controls/EditControl.h"
#include "shell/controls/ShellMessages.h"
#include "shell/controls/WaitCursor.h"

#include <algorithm>
#include <new>
#include <string>

namespace {

// Routes are numbered 1 to MaxRoutes, and LoadRoute offers numbers from that range.
constexpr int LastRoute = static_cast<int>(RouteDatabase::MaxRoutes);
constexpr double MaxDistance = 9999.9;
// The radius shows blank-padded while its field is idle and zero-padded while it has the focus;
// OnRadiusCommand switches between the two.
const wchar_t* const RadiusFormat = L"%6.1f";
const wchar_t* const RadiusFocusFormat = L"%06.1f";
// Two-digit route numbers, so 7 shows as 07. Adding and selecting both use this format, so they
// agree on the text.
const char* const NumberFormat = "%02u";

// The one route dialog open at a time and the hook that brings it the keys
// of its leg list.
HHOOK g_KeyboardHook = nullptr;
// InstallHook sets this even when hooking fails; GetHookedDialog reports it only while the hook
// handle is set.
RoutePropertiesDlg* g_HookedDialog = nullptr;

} // namespace

// A given route makes the dialog a new-route dialog working on a copy of it, which LoadRoute
// keeps. Without one, m_Route stays null until LoadRoute copies the route of number from the
// database.
RoutePropertiesDlg::RoutePropertiesDlg(int number, const Route* route) : m_Number(number)
{
    if (route) {
        m_IsNew = 1;
        m_Route = new Route(*route);
    }
}

RoutePropertiesDlg::~RoutePropertiesDlg()
{
    // RemoveHook does nothing once this dialog is no longer the hooked one, so the earlier calls
    // from closing or WM_DESTROY do not repeat the unhooking.
    RemoveHook();
    ReleaseEditors();
    delete m_Route;
}

RoutePropertiesDlg* RoutePropertiesDlg::GetHookedDialog()
{
    return g_KeyboardHook ? g_HookedDialog : nullptr;
}

// ---- Opening

LRESULT RoutePropertiesDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
{
    CenterWindow(GetParent());
    try {
        m_NameEditor = new EditControl(GetDlgItem(IDC_RTE_NAME), EditKindName, std::string(MissionNameLength, 'W'), 0, 0);
        const HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
        m_RadiusEditor = new DistanceEditor();
        m_RadiusEditor->Attach(GetDlgItem(IDC_RTE_RADIUS));
        // The editor gets the dialog's font explicitly, so its text matches the other fields.
        m_RadiusEditor->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        FillVocabularyCombo(GetDlgItem(IDC_RTE_RADIUS_UNIT), &DistanceUnit::Meters, true);

        // The leg list takes the place of the hidden group box.
        HWND place = ::GetDlgItem(m_hWnd, IDC_RTE_LEGS);
        RECT rect = {};
        ::GetWindowRect(place, &rect);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        // After the mapping the rectangle is in dialog client coordinates, so the grid covers
        // exactly the group box's area.
        m_Grid.Create(m_hWnd, rect, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 0, IDC_RTE_LEGS);
        // A grid window without its control interface is treated as an allocation failure and
        // reported by the catch below.
        if (!m_Grid.m_hWnd || !m_Grid.GetGrid())
            throw std::bad_alloc();
        LOGFONTW face = {};
        // The grid takes the dialog font's face name, so its cells match the dialog's text.
        if (font && ::GetObjectW(font, sizeof face, &face))
            m_Grid.GetGrid()->put_FontName(CComBSTR(face.lfFaceName));

        // The template's combo box is moved into the grid so it can lie over a cell as the
        // in-place editor; BeginLegEdit fills it for each edit.
        m_CellCombo = ::GetDlgItem(m_hWnd, IDC_RTE_LEG_COMBO);
        ::SetParent(m_CellCombo, m_Grid.m_hWnd);
        ::SendMessageW(m_CellCombo, WM_SETFONT, reinterpret_cast<WPARAM>(m_Grid.GetFont()), FALSE);
        RECT combo = {};
        ::GetWindowRect(m_CellCombo, &combo);
        // Rows are at least as tall as the combo box, converted from pixels to twips. For example,
        // 21 pixels at 15 twips per pixel gives 315.
        m_Grid.GetGrid()->put_RowHeightMin(std::max(0L, combo.bottom - combo.top) * GridControl::TwipsPerPixelY());
        InitLegGrid();
        // Above the group box, and in the tab order where it stood.
        m_Grid.SetWindowPos(::GetWindow(place, GW_HWNDPREV), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

        // The main window answers WM_GET_MISSIONDATABASE with the database pointer. While it is
        // null, LoadRoute does nothing and OK and Apply store nothing.
        m_MissionData =
            reinterpret_cast<MissionDatabase*>(::SendMessageW(DialogRootOwner(m_hWnd), WM_GET_MISSIONDATABASE, 0, 0));
        LoadRoute();
        // The hook goes in only after the grid exists, since KeyboardHook tests the grid's window.
        InstallHook();
        // WM_NEXTDLGCTL with lParam TRUE moves the focus to the Number list the way the dialog
        // manager would.
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(::GetDlgItem(m_hWnd, IDC_RTE_NUMBER)), TRUE);
    } catch (const std::bad_alloc&) {
        // An allocation failure leaves the dialog open with whatever was built. The field handlers
        // test their editor and copy pointers before using them.
        ReportError(nullptr, QuendelErrorLst::MemoryAllocationFailed);
    }
    // Returning 0 keeps the dialog manager from moving the focus set above.
    return 0;
}

void RoutePropertiesDlg::SelectNumber(int number)
{
    SelectNumberItem(GetDlgItem(IDC_RTE_NUMBER), NumberFormat, static_cast<unsigned>(number));
}

// Rebuilds the Number list. For a stored route it replaces the working copy with a fresh copy of
// the database's route, then shows it; a new route keeps its copy and only its list changes.
void RoutePropertiesDlg::LoadRoute()
{
    if (!m_MissionData)
        return;
    // WM_SETREDRAW would make a dialog not shown yet visible.
    const bool painting = IsWindowVisible() != 0;
    if (painting)
        SetRedraw(FALSE);
    HWND list = GetDlgItem(IDC_RTE_NUMBER);
    ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
    RouteDatabase* routes = m_MissionData->GetRouteDatabase();
    if (!m_IsNew) {
        delete m_Route;
        m_Route = nullptr;
        if (Route* stored = routes->GetRoute(static_cast<unsigned>(m_Number))) {
            m_Route = new Route(*stored);
        } else {
            // A number without a route shows an empty one of that number.
            std::string name;
            RouteDatabase::MakeDefaultName(static_cast<unsigned>(m_Number), name);
            m_Route = new Route(m_MissionData->GetWaypointDatabase(), name.c_str(), 0, Route::DefaultAlertRadius, nullptr);
        }
    }
    // A stored route's list holds the numbers that have a route, and a new route's list the free
    // ones. If MaxRoutes were 4 with routes 1 and 3 stored, a new route would offer 02 and 04.
    for (int n = 1; n <= LastRoute; ++n)
        if ((routes->GetRoute(static_cast<unsigned>(n)) == nullptr) == (m_IsNew != 0))
            AddNumberItem(list, NumberFormat, static_cast<unsigned>(n));
    SelectNumber(m_Number);
    // All leg cells are reset first, so nothing of the previous route stays even when RefreshLegs
    // returns early.
    ClearLegCells();
    {
        WaitCursor wait;
        m_Grid.DeselectAll();
    }
    ShowRoute();
    if (painting) {
        // Redraw was off, so the dialog and all its children are invalidated and painted at once.
        SetRedraw(TRUE);
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
}

// Writes the working copy into every field and the grid. It runs after each accepted change, and
// it puts the focus back if updating the controls moved it.
void RoutePropertiesDlg::ShowRoute()
{
    if (!m_Route || !m_RadiusEditor)
        return;
    HWND focus = ::GetFocus();
    SetControlText(GetDlgItem(IDC_RTE_NAME), TrimRight(m_Route->GetName()));
    const Distance& radius = m_Route->GetAlertRadius();
    // The editor accepts values from the radius's minimum up to MaxDistance and uses the idle
    // format.
    m_RadiusEditor->Initialize(radius.GetMinimum(), MaxDistance, radius.GetMinimum(), RadiusFormat);
    m_RadiusEditor->SetValue(radius.GetValue());
    // The unit list is selected by the unit's enumeration value as index, so the list's order must
    // match the unit values.
    SendDlgItemMessage(IDC_RTE_RADIUS_UNIT, CB_SETCURSEL, static_cast<WPARAM>(radius.GetUnit()->GetValue()));
    SendDlgItemMessage(IDC_RTE_SA, BM_SETCHECK, m_Route->GetSAEnabled() ? BST_CHECKED : BST_UNCHECKED);
    RefreshLegs();
    if (focus && ::GetFocus() != focus && ::IsWindow(focus))
        ::SetFocus(focus);
}

// ---- Fields

LRESULT RoutePropertiesDlg::OnNumberChange(WORD, WORD, HWND, BOOL&)
{
    const LRESULT selected = SendDlgItemMessage(IDC_RTE_NUMBER, CB_GETCURSEL);
    if (selected == CB_ERR || !m_Route)
        return 0;
    const int n = static_cast<int>(SendDlgItemMessage(IDC_RTE_NUMBER, CB_GETITEMDATA, static_cast<WPARAM>(selected)));
    // Choosing the number already shown does nothing.
    if (n == m_Number)
        return 0;
    // A new route only takes the number, and nothing is loaded or stored. Its name follows the
    // number until the user has given it another.
    if (m_IsNew) {
        m_Number = n;
        if (!m_NameEdited) {
            std::string name;
            RouteDatabase::MakeDefaultName(static_cast<unsigned>(n), name);
            m_Route->SetName(name);
            SetControlText(GetDlgItem(IDC_RTE_NAME), name);
        }
        return 0;
    }
    // A stored route may prompt to save before it is left. A Cancel keeps the old route and
    // restores its selection in the list.
    if (!ConfirmDiscard())
        return 0;
    m_Number = n;
    LoadRoute();
    // The opener is told the number now shown, through the function it set.
    Notify(n);
    return 0;
}

LRESULT RoutePropertiesDlg::OnNameCommand(WORD code, WORD, HWND, BOOL&)
{
    // Only leaving the name box counts, and an unmodified box changes nothing. An empty name beeps
    // and keeps the focus in the box, so no empty name reaches the copy from here.
    if (code != EN_KILLFOCUS || !m_NameEditor || !m_Route)
        return 0;
    HWND box = GetDlgItem(IDC_RTE_NAME);
    const std::string text = ControlText(box);
    if (!::SendMessageW(box, EM_GETMODIFY, 0, 0))
        return 0;
    if (text.empty()) {
        ::SetFocus(box);
        ::MessageBeep(MB_ICONWARNING);
        return 0;
    }
    // Once a setter has accepted a name, m_NameEdited stays set, which stops OnNumberChange from
    // replacing the name with the default name.
    m_NameEdited |= m_Route->SetName(text);
    m_Modified |= m_NameEdited;
    ShowRoute();
    // The box shows what was typed, also a name the copy refused.
    SetControlText(box, text);
    return 0;
}

LRESULT RoutePropertiesDlg::OnRadiusCommand(WORD code, WORD id, HWND, BOOL&)
{
    // Handles the radius editor and the unit list. Gaining the focus switches the editor to the
    // zero-padded format. Leaving it after a change sets the radius in its current unit.
    if (!m_RadiusEditor || !m_Route)
        return 0;
    Distance radius = m_Route->GetAlertRadius();
    if (id == IDC_RTE_RADIUS) {
        if (code == EN_SETFOCUS) {
            m_RadiusEditor->Initialize(radius.GetMinimum(), MaxDistance, radius.GetMinimum(), RadiusFocusFormat);
            m_RadiusEditor->SetValue(radius.GetValue());
        } else if (code == EN_KILLFOCUS && m_RadiusEditor->IsModified()) {
            // If either Distance::Set or SetAlertRadius refuses the value, the editor shows the
            // stored radius again.
            if (radius.Set(radius.GetUnit(), static_cast<float>(m_RadiusEditor->GetValue())) &&
                m_Route->SetAlertRadius(radius)) {
                m_Modified = 1;
                ShowRoute();
            } else {
                m_RadiusEditor->SetValue(m_Route->GetAlertRadius().GetValue());
            }
            m_RadiusEditor->SetFormat(RadiusFormat);
        } else if (code == EN_KILLFOCUS) {
            m_RadiusEditor->SetFormat(RadiusFormat);
        }
        return 0;
    }
    // A new unit keeps the number. If that number is refused for the unit, ClampToRange adjusts it
    // and the set is tried again.
    if (code == CBN_SELENDOK) {
        const Enumeration* unit = VocabularyConstant(
            &DistanceUnit::Meters, static_cast<int>(SendDlgItemMessage(IDC_RTE_RADIUS_UNIT, CB_GETCURSEL)));
        float value = radius.GetValue();
        int taken = radius.Set(unit, value);
        if (!taken && radius.ClampToRange(unit, value))
            taken = radius.Set(unit, value);
        if (taken && m_Route->SetAlertRadius(radius))
            m_Modified = 1;
        // ShowRoute also runs after a refusal, so the list shows the unit actually kept.
        ShowRoute();
    } else if (code == CBN_SELENDCANCEL) {
        // A cancelled choice puts the list back on the stored unit.
        SendDlgItemMessage(IDC_RTE_RADIUS_UNIT, CB_SETCURSEL, static_cast<WPARAM>(radius.GetUnit()->GetValue()));
        GetDlgItem(IDC_RTE_RADIUS_UNIT).Invalidate();
    }
    return 0;
}

LRESULT RoutePropertiesDlg::OnSAClicked(WORD, WORD, HWND, BOOL&)
{
    if (!m_Route)
        return 0;
    // The copy counts as modified only when SetSAEnabled accepted the new state.
    m_Modified |= m_Route->SetSAEnabled(SendDlgItemMessage(IDC_RTE_SA, BM_GETCHECK) == BST_CHECKED ? 1 : 0);
    ShowRoute();
    return 0;
}

// ---- Storing and closing

void RoutePropertiesDlg::StoreIntoDatabase()
{
    // Callers must have checked m_MissionData and m_Route. The number gets a route created when it
    // has none, and then the working copy is assigned into it.
    RouteDatabase* routes = m_MissionData->GetRouteDatabase();
    const unsigned n = static_cast<unsigned>(m_Number);
    if (!routes->GetRoute(n))
        routes->CreateRoute(n, nullptr);
    if (Route* stored = routes->GetRoute(n))
        *stored = *m_Route;
}

void RoutePropertiesDlg::StoreRoute()
{
    StoreIntoDatabase();
    // A stored new route becomes an ordinary one, and GetRoute then reports its number.
    if (m_IsNew) {
        m_StoredNumber = m_Number;
        m_IsNew = 0;
    }
    m_Modified = 0;
}

int RoutePropertiesDlg::ConfirmDiscard()
{
    // Returns 1 when there is nothing to lose, or after Yes (stored) or No (dropped). Cancel
    // returns 0 and restores the flag and the list selection, so the dialog stays on the same
    // route.
    if (!m_Modified)
        return 1;
    m_Modified = 0;
    const int answer =
        ReportError(m_hWnd, QuendelErrorLst::SaveChanges, TrimRight(m_Route ? m_Route->GetName() : std::string()));
    if (answer == IDCANCEL) {
        m_Modified = 1;
        SelectNumber(m_Number);
        return 0;
    }
    if (answer == IDYES)
        StoreRoute();
    return 1;
}

LRESULT RoutePropertiesDlg::OnCloseOrApply(WORD, WORD id, HWND, BOOL&)
{
    // OK and Apply store the copy and reload it from the database; Apply then leaves the dialog
    // open.
    if (id == IDOK || id == IDC_RTE_APPLY) {
        // Enter pressed in another control neither stores nor closes.
        if (::GetFocus() != ::GetDlgItem(m_hWnd, id) || !m_MissionData || !m_Route)
            return 0;
        StoreIntoDatabase();
        // A new route becomes a stored one. The opener is told its number before the reload, so
        // the Number list now steps between stored routes.
        if (m_IsNew) {
            Notify(m_Number);
            m_StoredNumber = m_Number;
            m_IsNew = 0;
        }
        m_Modified = 0;
        m_NameEdited = 0;
        LoadRoute();
        if (id == IDC_RTE_APPLY)
            return 0;
    }
    HWND name = ::GetDlgItem(m_hWnd, IDC_RTE_NAME);
    // Closing while the name box has the focus and is empty undoes the edit instead and keeps the
    // dialog open.
    if (::GetFocus() == name && ::GetWindowTextLengthW(name) == 0) {
        ::SendMessageW(name, EM_UNDO, 0, 0);
        return 0;
    }
    // After OK the copy is already stored and m_Modified is 0, so only Cancel can ask here.
    if (id == IDCANCEL && !ConfirmDiscard())
        return 0;
    // The editors and the hook go before EndDialog. The in-place combo is a child of the grid, so
    // its handle is forgotten with it.
    ReleaseEditors();
    RemoveHook();
    m_CellCombo = nullptr;
    EndDialog(id);
    return 0;
}

void RoutePropertiesDlg::ReleaseEditors()
{
    // Detaches the radius editor from its control before deleting it. The null pointer makes a
    // second call skip it.
    if (m_RadiusEditor) {
        m_RadiusEditor->Detach();
        delete m_RadiusEditor;
        m_RadiusEditor = nullptr;
    }
    ReleaseEditControl(m_NameEditor);
}

LRESULT RoutePropertiesDlg::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    RemoveHook();
    ReleaseEditors();
    m_CellCombo = nullptr;
    // Leaving handled FALSE lets the default WM_DESTROY processing run as well.
    handled = FALSE;
    return 0;
}

// ---- Keys

void RoutePropertiesDlg::InstallHook()
{
    // Any hook left from before is replaced. The handle and the dialog pointer are file-wide, so
    // only one route dialog is hooked at a time.
    g_HookedDialog = this;
    if (g_KeyboardHook)
        ::UnhookWindowsHookEx(g_KeyboardHook);
    // WH_GETMESSAGE on this thread sees every message a loop of this thread retrieves, including
    // the modal dialog's own loop.
    g_KeyboardHook = ::SetWindowsHookExW(WH_GETMESSAGE, &KeyboardHook, nullptr, ::GetCurrentThreadId());
}

void RoutePropertiesDlg::RemoveHook()
{
    // Another dialog's hook is left alone.
    if (g_HookedDialog != this)
        return;
    if (g_KeyboardHook)
        ::UnhookWindowsHookEx(g_KeyboardHook);
    g_KeyboardHook = nullptr;
    g_HookedDialog = nullptr;
}

LRESULT CALLBACK RoutePropertiesDlg::KeyboardHook(int code, WPARAM wParam, LPARAM lParam)
{
    auto* msg = reinterpret_cast<MSG*>(lParam);
    RoutePropertiesDlg* dialog = g_HookedDialog;
    // Keyboard messages for the leg list's grid and its in-place list go to
    // the dialog first; the ones it used do not reach the dialog's own keys.
    // The loop that dispatches the rest translates them once.
    if (code >= 0 && wParam == PM_REMOVE && msg && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST &&
        dialog && dialog->IsWindow() && dialog->m_Grid.IsWindow() && ::IsChild(dialog->m_Grid.m_hWnd, msg->hwnd)) {
        // A nonzero result from the dialog's key handler turns the message into WM_NULL, so its
        // window never sees the key.
        if (::SendMessageW(dialog->m_hWnd, msg->message, msg->wParam, msg->lParam)) {
            msg->message = WM_NULL;
            msg->wParam = 0;
            msg->lParam = 0;
        }
    }
    // The message is always passed down the hook chain, whether or not it was used.
    return ::CallNextHookEx(g_KeyboardHook, code, wParam, lParam);
}

LRESULT RoutePropertiesDlg::OnKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // Rebuilds the key as a message to the focused window. It tries the main menu's accelerators
    // first and otherwise gives the key to the grid; the result tells KeyboardHook whether the key
    // was used.
    MSG message = {::GetFocus(), msg, wParam, lParam, 0, {0, 0}};
    // The table is loaded on every key. Without it, every key goes to the grid.
    HACCEL table = ::LoadAcceleratorsW(CAtlModule::Get().GetResourceInstance(), MAKEINTRESOURCEW(IDR_MAINMENU));
    // Ctrl+X, C, V and A become the dialog's edit commands; the key is used.
    if (table && ::TranslateAcceleratorW(m_hWnd, table, &message))
        return 1;
    return m_Grid.TranslateKey(message);
}

LRESULT RoutePropertiesDlg::OnGridKey(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    // Only Tab leaves the grid. Bit 0 of the high word picks the previous tab stop instead of the
    // next one.
    if (LOWORD(lParam) != VK_TAB)
        return 0;
    const BOOL previous = (HIWORD(lParam) & 1) != 0;
    if (HWND next = ::GetNextDlgTabItem(m_hWnd, m_Grid.m_hWnd, previous))
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
    return 0;
}

// ---- Painting

LRESULT RoutePropertiesDlg::OnCtlColorStatic(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // Static controls are colored with whatever the grid window answers to the same message.
    return ::SendMessageW(m_Grid.GetGridWindow(), msg, wParam, lParam);
}

LRESULT RoutePropertiesDlg::OnPaint(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // The grid's read-only color is refreshed before each paint, and the default painting still
    // runs.
    if (m_Grid.GetGrid())
        m_Grid.UpdateReadOnlyColor();
    handled = FALSE;
    return 0;
}
