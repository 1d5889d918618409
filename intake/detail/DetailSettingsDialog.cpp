// The Detail Settings dialog: frame, layout, keys, file commands and both grids.
#include "intake/detail/DetailSettingsDialog.h"

#include "core/QuendelError.h"
#include "framework/DialogSeam.h"
#include "framework/Module.h"
#include "mapset/detail/DetailSettings.h"
#include "shell/controls/WaitCursor.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Sent to the top child that holds the focus in OnKeyDown, with a pointer to the key message; a
// nonzero reply means that child used the key.
const UINT kForwardMessage = 0x037F; // WM_FORWARDMSG
// Text colour for scheme cells whose range is lower than the level to their left, set by
// SetWarning.
const COLORREF kWarningColor = RGB(255, 0, 0);
// Shown in the file-name box and in the save prompt whenever the settings have no file name.
const char kDefaultName[] = "<default>";
const char kLoadingText[] = "Loading detail settings, Please wait...";
const char kRenumberingText[] = "Renumbering schemes, Please Wait...";
// The number column plus five levels, matching the six headers in SetupGrids.
const int kSchemeColumns = 6;
const int kFeatureColumns = 8;
// Feature columns 3 to 7 hold scheme numbers, one per product; columns 0 to 2 hold fixed text.
const int kFirstProductColumn = 3;
const int kLastProductColumn = 7;

// The product a feature-grid column shows (columns 3 to 7).
int ProductOfColumn(int column)
{
    // Indexed by column minus 3: column 3 gives 1, column 6 gives 4 and column 7 gives 0, so
    // callers must keep to columns 3 to 7.
    static const int products[] = {1, 2, 3, 4, 0};
    return products[column - kFirstProductColumn];
}

// Reads through TextMatrix, so the grid's current cell is not moved.
std::string CellText(IMSFlexGrid* grid, long row, long column)
{
    CComBSTR text;
    grid->get_TextMatrix(row, column, &text);
    return CString(text.m_str).ToNarrow();
}

void SetCellText(IMSFlexGrid* grid, long row, long column, const std::string& text)
{
    grid->put_TextMatrix(row, column, CComBSTR(CString(text.c_str()).GetString()));
}

// Heights are in twips; a height of 0 marks a scheme row that DeleteScheme has hidden, and later
// loops skip or delete such rows.
long RowHeight(IMSFlexGrid* grid, long row)
{
    long twips = 0;
    grid->get_RowHeight(row, &twips);
    return twips;
}

// 'rows' picks Rows, otherwise Cols; a failed query leaves 0.
long Count(IMSFlexGrid* grid, bool rows)
{
    long value = 0;
    rows ? grid->get_Rows(&value) : grid->get_Cols(&value);
    return value;
}

// The position of a label in the display-range table; 0 when none matches.
int LabelPosition(const std::string& text)
{
    // Builds a fresh table for each lookup and compares the labels as exact strings. An unknown
    // label gives 0, the same position as the first label.
    DisplayRangeTable table;
    for (int i = 0; i < table.GetCount(); ++i)
        if (table.GetLabel(i) == text)
            return i;
    return 0;
}

// The labels in table order, used both as the scheme editor's choices and to size the scheme
// columns.
std::vector<std::string> RangeLabels()
{
    DisplayRangeTable table;
    std::vector<std::string> labels;
    for (int i = 0; i < table.GetCount(); ++i)
        labels.push_back(table.GetLabel(i));
    return labels;
}

// Converts the child's screen rectangle into the parent's client coordinates; MapWindowPoints
// treats the RECT as its two corner points.
RECT ChildRect(HWND parent, HWND child)
{
    RECT rect = {0, 0, 0, 0};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Dispatches every pending message without waiting, so progress bars, captions and closed menus
// repaint before long work blocks this thread.
void PumpWaiting()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Keeps the current cell of a grid over a scope.
class CurrentCellScope {
public:
    // Records the grid's current row and column; the destructor puts them back, so loops that move
    // the current cell to style it leave the user's position unchanged.
    explicit CurrentCellScope(IMSFlexGrid* grid) : m_grid(grid)
    {
        m_grid->get_Row(&m_row);
        m_grid->get_Col(&m_column);
    }
    ~CurrentCellScope()
    {
        m_grid->put_Row(m_row);
        m_grid->put_Col(m_column);
    }

private:
    IMSFlexGrid* m_grid;
    long m_row = 0, m_column = 0;
};

// True when the focus is the window itself or any descendant of it, such as a grid's in-place
// editor; a null handle gives false.
bool IsInside(HWND window, HWND focus)
{
    return focus && window && (focus == window || ::IsChild(window, focus));
}

} // namespace

// Destroys the dialog if it still exists, so its window does not outlive the object.
DetailSettingsDialog::~DetailSettingsDialog()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

// ---- Creation

LRESULT DetailSettingsDialog::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
{
    // Resource 104 is loaded at small-icon size; LR_SHARED leaves the icon owned by the system, so
    // it is not destroyed here.
    HICON icon = static_cast<HICON>(::LoadImageW(CAtlModule::Get().GetResourceInstance(), MAKEINTRESOURCEW(104),
                                                 IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                                 ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    RECT client;
    GetClientRect(&client);
    // The starting client size; OnSize moves and grows children by the difference from this.
    m_ClientSize = {client.right, client.bottom};

    // On success the parent is disabled, so the dialog acts modally until OnClose enables it
    // again; on failure the dialog closes at once.
    if (CreateChildren()) {
        SetupGrids();
        ::EnableWindow(GetDlgItem(IDC_DETAIL_SAVE), !m_Settings->GetFileName().empty());
        ::EnableWindow(GetParent(), FALSE);
        m_SchemeGrid.SetFocusToGrid();
        // The layout starts as a normal window with the current rectangle, before any WM_SIZE
        // updates it.
        m_Layout.WasMinimized = 0;
        m_Layout.WasMaximized = 0;
        GetWindowRect(&m_Layout.WindowRect);
    } else {
        BOOL handled = TRUE;
        // Closes through the same handler as the OK button, which may first prompt to save.
        OnClose(BN_CLICKED, IDOK, nullptr, handled);
    }
    HWND grip = GetDlgItem(IDC_DETAIL_SIZE_GRIP);
    // The grip gets the size-grip style and goes to the bottom of the z-order, so other controls
    // draw over it.
    if (grip) {
        ::SetWindowLongPtrW(grip, GWL_STYLE, ::GetWindowLongPtrW(grip, GWL_STYLE) | SBS_SIZEGRIP);
        ::SetWindowPos(grip, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    // Returning FALSE from WM_INITDIALOG stops the dialog manager from moving the focus off the
    // scheme grid.
    return FALSE; // the focus was given to the scheme grid
}

bool DetailSettingsDialog::CreateChildren()
{
    // Without settings there is nothing to show, and OnInitDialog closes the dialog.
    if (!m_Settings)
        return false;
    RECT scheme = ChildRect(m_hWnd, GetDlgItem(IDC_DETAIL_SCHEME_PLACE));
    RECT feature = ChildRect(m_hWnd, GetDlgItem(IDC_DETAIL_FEATURE_PLACE));
    // The grid area spans both placeholder controls, and the splitter is a 4-pixel strip at the
    // scheme placeholder's right edge. Example: scheme 10 to 200 and feature 210 to 600 give an
    // area from 10 to 600 and a bar from 200 to 204.
    RECT area = {scheme.left, scheme.top, feature.right, scheme.bottom};
    RECT bar = {scheme.right, scheme.top, scheme.right + 4, scheme.bottom};
    // One static parent with WS_CLIPCHILDREN holds both grids and the splitter, so resizing the
    // dialog only has to grow this window.
    m_GridArea = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, area.left, area.top,
                                   area.right - area.left, area.bottom - area.top, m_hWnd,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_DETAIL_GRID_AREA)),
                                   CAtlModule::Get().GetModuleInstance(), nullptr);
    if (!m_GridArea)
        return false;
    // The three rectangles were in dialog coordinates and are shifted to be relative to the grid
    // area, their new parent.
    for (RECT* rect : {&scheme, &feature, &bar})
        ::OffsetRect(rect, -area.left, -area.top);
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP;
    // Any failed creation makes OnInitDialog close the dialog.
    if (!m_SchemeGrid.Create(m_GridArea, scheme, L"Detail Setting Schemes", style, WS_EX_CLIENTEDGE,
                             IDC_DETAIL_SCHEME_GRID) ||
        !m_FeatureGrid.Create(m_GridArea, feature, L"Feature Detail Settings", style, WS_EX_CLIENTEDGE,
                              IDC_DETAIL_FEATURE_GRID) ||
        !m_Splitter.Create(m_GridArea, bar, IDC_DETAIL_SPLITTER))
        return false;
    // The limits first: the layout that AddPanes runs ends the right pane at
    // the right margin, which must be known by then.
    m_Splitter.SetLimits(50, 4);
    m_Splitter.AddPanes(m_SchemeGrid, m_FeatureGrid);
    return true;
}

void DetailSettingsDialog::SetupGrids()
{
    CComPtr<IMSFlexGrid> scheme = m_SchemeGrid.GetGrid();
    CComPtr<IMSFlexGrid> feature = m_FeatureGrid.GetGrid();
    // The scheme editor offers the display-range labels; the feature editor gets scheme numbers
    // later, in FillFeatureRows.
    m_SchemeGrid.FillEditorList(RangeLabels());
    m_SchemeGrid.SetSelectionMode(GRIDSEL_ROWS | GRIDSEL_CELLS);
    m_SchemeGrid.EnableMultiSelect(0);
    // Both grids send their notifications, such as cell edits, to this dialog.
    m_SchemeGrid.SetNotifyWindow(m_hWnd);
    m_FeatureGrid.SetNotifyWindow(m_hWnd);
    scheme->put_AllowUserResizing(flexResizeColumns);
    scheme->put_FixedCols(1);
    scheme->put_HighLight(flexHighlightNever);
    // Two rows with one fixed: the header and a first data row, until LoadGrids sets the real
    // count.
    scheme->put_Rows(2);
    scheme->put_FixedRows(1);
    scheme->put_Cols(kSchemeColumns);
    static const char* const schemeHeaders[] = {"Scheme", "Least", "Less", "Some", "More", "Most"};
    for (int c = 0; c < kSchemeColumns; ++c)
        SetCellText(scheme, 0, c, schemeHeaders[c]);

    // Text is measured in each grid's own font, selected into the dialog's DC; the old font is put
    // back before the DC is released.
    HDC dc = GetDC();
    HGDIOBJ previous = ::SelectObject(dc, GridFontOf(scheme));
    auto textWidth = [&](const std::string& text) {
        SIZE size = {0, 0};
        ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    // Widths are worked out in pixels, padded by both fixed-frame borders, then turned into twips
    // for ColWidth. Example: a 40-pixel label, 3-pixel frames and 15 twips per pixel give (40 + 6)
    // * 15 = 690 twips.
    const int frame = 2 * ::GetSystemMetrics(SM_CXFIXEDFRAME);
    const int scroll = ::GetSystemMetrics(SM_CXVSCROLL);
    const int twips = GridWindow::TwipsPerPixelX();
    scheme->put_ColWidth(0, (textWidth("Scheme") + frame) * twips);
    int widest = 0;
    for (const std::string& label : RangeLabels())
        widest = std::max(widest, textWidth(label));
    // All five level columns share one width: the widest range label plus a scroll-bar width and
    // the frame padding.
    for (int c = 1; c < kSchemeColumns; ++c)
        scheme->put_ColWidth(c, (widest + scroll + frame) * twips);
    scheme->put_Row(1);
    scheme->put_Col(1);

    m_FeatureGrid.SetSelectionMode(GRIDSEL_ROWS | GRIDSEL_CELLS);
    feature->put_HighLight(flexHighlightNever);
    feature->put_AllowUserResizing(flexResizeColumns);
    feature->put_WordWrap(VARIANT_TRUE);
    // One header row plus one row per feature.
    feature->put_Rows(m_Settings->GetFeatureCount() + 1);
    feature->put_Cols(kFeatureColumns);
    // Code, description and type stay fixed while the product columns scroll.
    feature->put_FixedCols(3);
    static const char* const featureHeaders[] = {"FCode",        "Description",  "Feature Type", "VMAP Level 0",
                                                 "VMAP Level 1", "VMAP Level 2", "UVMAP",        "Annotation / Overlay"};
    for (int c = 0; c < kFeatureColumns; ++c)
        SetCellText(feature, 0, c, featureHeaders[c]);
    // The header row is doubled in height so that wrapped headers such as "Annotation / Overlay"
    // fit on two lines.
    feature->put_RowHeight(0, RowHeight(feature, 0) * 2);
    ::SelectObject(dc, GridFontOf(feature));
    int widths[kFeatureColumns] = {};
    widths[0] = textWidth("WW999") + frame;
    widths[2] = textWidth("Feature") + frame;
    // Columns 3 to 6 fit a four-digit scheme number plus scroll-bar room; column 7 is sized to its
    // header word instead.
    for (int c = 3; c <= 6; ++c)
        widths[c] = textWidth("1000") + scroll + frame;
    widths[7] = textWidth("Annotation") + frame;
    RECT window;
    m_FeatureGrid.GetWindowRect(&window);
    int others = widths[0];
    for (int c = 2; c < kFeatureColumns; ++c)
        others += widths[c];
    // The description takes what is left of the grid's window width after the other columns, a
    // scroll bar and the frames, but never less than its header. Example: window 800, others 500,
    // scroll 17 and frame 6 leave 277 pixels.
    widths[1] = std::max(textWidth("Description") + frame,
                         static_cast<int>(window.right - window.left) - (others + scroll + frame));
    for (int c = 0; c < kFeatureColumns; ++c)
        feature->put_ColWidth(c, widths[c] * twips);
    ::SelectObject(dc, previous);
    ReleaseDC(dc);
    // The starting current cell is the first product cell of the first feature.
    feature->put_Row(1);
    feature->put_Col(3);
    // Fills both grids from the settings now that they have their columns and widths.
    LoadGrids();
}

// ---- Layout

void DetailSettingsDialog::RefreshLayout()
{
    // The splitter's rectangle is read from the gap between the two grids, in grid-area
    // coordinates.
    RECT scheme = ChildRect(m_GridArea, m_SchemeGrid);
    RECT feature = ChildRect(m_GridArea, m_FeatureGrid);
    m_Layout.SplitterRect = {scheme.right, scheme.top, feature.left, scheme.bottom};
    auto widths = [](GridWindow& grid, std::vector<int>& out) {
        CComPtr<IMSFlexGrid> control = grid.GetGrid();
        if (!control)
            return;
        // Widths are stored in twips, one per column the grid has now; a grid with no control
        // leaves its list as it was.
        out.resize(static_cast<size_t>(Count(control, false)));
        for (size_t c = 0; c < out.size(); ++c) {
            long twips = 0;
            control->get_ColWidth(static_cast<long>(c), &twips);
            out[c] = static_cast<int>(twips);
        }
    };
    widths(m_SchemeGrid, m_Layout.SchemeColumnWidths);
    widths(m_FeatureGrid, m_Layout.FeatureColumnWidths);
}

void DetailSettingsDialog::SaveLayout(DetailSettingsLayout& layout)
{
    // The live layout is read only while the dialog and both grids still exist; otherwise the last
    // stored layout is returned.
    if (m_hWnd && ::IsWindow(m_hWnd) && m_SchemeGrid.m_hWnd && m_FeatureGrid.m_hWnd &&
        ::IsWindow(m_SchemeGrid.m_hWnd) && ::IsWindow(m_FeatureGrid.m_hWnd))
        RefreshLayout();
    layout = m_Layout;
}

void DetailSettingsDialog::RestoreLayout(const DetailSettingsLayout& layout)
{
    const RECT& rect = layout.WindowRect;
    // An empty or inverted rectangle, as in a layout that was never saved, leaves the window where
    // it is.
    if (rect.right > rect.left && rect.bottom > rect.top)
        MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
    auto widths = [](GridWindow& grid, const std::vector<int>& list) {
        CComPtr<IMSFlexGrid> control = grid.GetGrid();
        if (!control)
            return;
        long columns = Count(control, false);
        // Only as many widths as both the list and the grid have are applied, so a list saved with
        // another column count cannot index past the grid.
        for (size_t c = 0; c < list.size() && static_cast<long>(c) < columns; ++c)
            control->put_ColWidth(static_cast<long>(c), list[c]);
    };
    widths(m_SchemeGrid, layout.SchemeColumnWidths);
    widths(m_FeatureGrid, layout.FeatureColumnWidths);
    if (layout.WasMaximized)
        ShowWindow(SW_SHOWMAXIMIZED);
    if (layout.WasMinimized)
        ShowWindow(SW_MINIMIZE);
    const RECT& bar = layout.SplitterRect;
    // The splitter only moves when the stored bar has height, so an empty layout keeps the bar
    // that CreateChildren placed.
    if (m_Splitter.m_hWnd && bar.bottom > bar.top) {
        m_Splitter.SetWindowPos(nullptr, bar.left, bar.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        m_Splitter.Resize(bar, FALSE);
    }
}

LRESULT DetailSettingsDialog::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    auto info = reinterpret_cast<MINMAXINFO*>(lParam);
    // Minimum tracking size in pixels; handlers of WM_GETMINMAXINFO return 0.
    info->ptMinTrackSize.x = 613;
    info->ptMinTrackSize.y = 252;
    return 0;
}

LRESULT DetailSettingsDialog::OnSize(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // wParam values 1 and 2 are SIZE_MINIMIZED and SIZE_MAXIMIZED.
    const bool minimized = (wParam & 1) != 0, maximized = (wParam & 2) != 0;
    // Minimising adds WS_EX_APPWINDOW so the dialog keeps a taskbar button, and the next resize
    // after a minimise takes it off again. The window is hidden around the change so the new style
    // takes effect.
    if (minimized || m_Layout.WasMinimized) {
        ShowWindow(SW_HIDE);
        LONG_PTR ex = ::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE);
        ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, minimized ? ex | WS_EX_APPWINDOW : ex & ~WS_EX_APPWINDOW);
        ShowWindow(SW_SHOW);
    }
    // Children are laid out only once CreateChildren has made the grid area, and not while
    // minimised.
    if (m_GridArea && !minimized) {
        HWND grip = GetDlgItem(IDC_DETAIL_SIZE_GRIP);
        if (maximized) {
            ::ShowWindow(grip, SW_HIDE);
        } else {
            // Only a normal-state rectangle is remembered, so a restored layout does not reopen at
            // maximised size.
            GetWindowRect(&m_Layout.WindowRect);
            if (!::IsWindowVisible(grip))
                ::ShowWindow(grip, SW_SHOW);
        }
        const int width = LOWORD(lParam), height = HIWORD(lParam);
        // Deltas from the last laid-out client size. Example: 700 to 760 wide gives dx = 60, which
        // widens the file box by 60 and shifts the file buttons right by 60.
        const int dx = width - m_ClientSize.cx, dy = height - m_ClientSize.cy;
        auto grow = [&](HWND window, int byX, int byY) {
            RECT r = ChildRect(m_hWnd, window);
            ::SetWindowPos(window, nullptr, 0, 0, r.right - r.left + byX, r.bottom - r.top + byY,
                           SWP_NOMOVE | SWP_NOZORDER);
        };
        auto move = [&](HWND window, int byX, int byY) {
            RECT r = ChildRect(m_hWnd, window);
            ::SetWindowPos(window, nullptr, r.left + byX, r.top + byY, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        };
        grow(GetDlgItem(IDC_DETAIL_FILE_GROUP), dx, 0);
        grow(GetDlgItem(IDC_DETAIL_FILE_NAME), dx, 0);
        for (int id : {IDC_DETAIL_RESTORE_DEFAULTS, IDC_DETAIL_SAVE_AS, IDC_DETAIL_SAVE, IDC_DETAIL_OPEN})
            move(GetDlgItem(id), dx, 0);
        grow(m_GridArea, dx, dy);

        RECT scheme = ChildRect(m_GridArea, m_SchemeGrid);
        RECT feature = ChildRect(m_GridArea, m_FeatureGrid);
        RECT bar = {scheme.right, scheme.top, feature.left, scheme.bottom};
        // The bar moves by half the width change and grows with the height; a move that would put
        // its left edge under 50 leaves it as it was. Example: dx = 60 moves a bar at 200 to 230.
        if (bar.left + dx / 2 >= 50) {
            bar.left += dx / 2;
            bar.right += dx / 2;
            bar.bottom += dy;
        }
        // Stored so that SaveLayout sees the bar as it is now.
        m_Layout.SplitterRect = bar;
        m_Splitter.SetWindowPos(nullptr, bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top,
                                SWP_NOZORDER);
        m_Splitter.Resize(bar, FALSE);

        // OK and the grip stay in the bottom-right corner; the note stays at the bottom and widens
        // with the dialog.
        move(GetDlgItem(IDOK), dx, dy);
        move(grip, dx, dy);
        HWND note = GetDlgItem(IDC_DETAIL_NOTE);
        move(note, 0, dy);
        grow(note, dx, 0);
        ::InvalidateRect(note, nullptr, FALSE);
        move(GetDlgItem(IDC_DETAIL_NOTE_LABEL), 0, dy);
        ::InvalidateRect(grip, nullptr, TRUE);
        // Collapses and then reselects the whole file name after the box was resized.
        SendDlgItemMessage(IDC_DETAIL_FILE_NAME, EM_SETSEL, 0, 0);
        SendDlgItemMessage(IDC_DETAIL_FILE_NAME, EM_SETSEL, 0, -1);
        // The new size is the base for the next delta; it is only updated in this branch, so
        // deltas after a minimise are measured from the last normal size.
        m_ClientSize = {width, height};
    }
    // Recorded after the layout, so the check above saw the state left by the previous WM_SIZE.
    m_Layout.WasMinimized = static_cast<int>(wParam & 1);
    m_Layout.WasMaximized = static_cast<int>(wParam & 2);
    return 0;
}

// ---- Keys

LRESULT DetailSettingsDialog::OnKeyDown(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // A message built from the key event and aimed at the focused window, so it can be handed to
    // the grids, the focused child and the dialog manager in turn.
    MSG msg = {::GetFocus(), WM_KEYDOWN, wParam, lParam, 0, {0, 0}};
    // Tab cycles Restore Defaults, scheme grid, feature grid, OK, and Shift+Tab goes back; from
    // anywhere else the key falls through to normal dialog navigation.
    if (wParam == VK_TAB) {
        // GetKeyState is negative while the key is held down.
        const bool shift = ::GetKeyState(VK_SHIFT) < 0;
        HWND focus = msg.hwnd;
        if (focus == GetDlgItem(IDC_DETAIL_RESTORE_DEFAULTS) && !shift) {
            m_SchemeGrid.SetFocusToGrid();
            return 1;
        }
        if (IsInside(m_SchemeGrid, focus)) {
            if (shift)
                ::SetFocus(GetDlgItem(IDC_DETAIL_RESTORE_DEFAULTS));
            else
                m_FeatureGrid.SetFocusToGrid();
            return 1;
        }
        if (IsInside(m_FeatureGrid, focus)) {
            if (shift)
                m_SchemeGrid.SetFocusToGrid();
            else
                ::SetFocus(GetDlgItem(IDOK));
            return 1;
        }
        if (focus == GetDlgItem(IDOK) && shift) {
            m_FeatureGrid.SetFocusToGrid();
            return 1;
        }
    } else if (m_SchemeGrid.TranslateKey(msg) || m_FeatureGrid.TranslateKey(msg)) {
        return 1;
    }
    // The top child that holds the focus may take the message first.
    HWND top = msg.hwnd;
    // Climbs to the direct child of the dialog, which may be the grid area that holds the focused
    // control.
    while (top && ::GetParent(top) != m_hWnd)
        top = ::GetParent(top);
    if (top && ::SendMessageW(top, kForwardMessage, 0, reinterpret_cast<LPARAM>(&msg)))
        return 1;
    // Last, the dialog manager handles navigation keys; 1 means the key was used.
    return ::IsDialogMessageW(m_hWnd, &msg) ? 1 : 0;
}

// ---- Modified state, prompts, progress

void DetailSettingsDialog::ShowModifyNotice()
{
    // Shown once; the flag is cleared so later edits do not repeat it.
    if (m_ShowModifyNotice) {
        ReportError(m_hWnd, QuendelError::ModifyDetailSettings);
        m_ShowModifyNotice = 0;
    }
}

void DetailSettingsDialog::SetModified(bool modified)
{
    m_Modified = modified ? 1 : 0;
    // The read takes at most 598 characters plus a terminator, leaving room for one appended star
    // that stays terminated by the zeroed bytes after it.
    char text[600] = {};
    GetDlgItemTextA(m_hWnd, IDC_DETAIL_FILE_NAME, text, sizeof text - 1);
    size_t length = std::strlen(text);
    // A trailing star marks unsaved changes; adding or removing it only when needed keeps repeated
    // calls from stacking stars.
    const bool starred = length > 0 && text[length - 1] == '*';
    if (!modified && starred)
        text[length - 1] = '\0';
    else if (modified && !starred)
        text[length] = '*';
    SetDlgItemTextA(m_hWnd, IDC_DETAIL_FILE_NAME, text);
    SendDlgItemMessage(IDC_DETAIL_FILE_NAME, EM_SETSEL, 0, -1);
}

void DetailSettingsDialog::ShowFileName(const std::string& name)
{
    // An empty name is shown as "<default>", and the text is then fully selected.
    SetDlgItemTextA(m_hWnd, IDC_DETAIL_FILE_NAME, name.empty() ? kDefaultName : name.c_str());
    SendDlgItemMessage(IDC_DETAIL_FILE_NAME, EM_SETSEL, 0, -1);
}

// True lets the caller go on: nothing to save, a successful save after Yes, or No. Any other
// answer, such as Cancel, or a failed save, stops the caller.
bool DetailSettingsDialog::QuerySave()
{
    if (!m_Modified)
        return true;
    std::string name = m_Settings->GetFileName();
    int answer = ReportError(m_hWnd, QuendelError::SaveChanges, name.empty() ? kDefaultName : name.c_str());
    if (answer == IDYES)
        return Save();
    return answer == IDNO;
}

// The range runs from 0 to total in steps of 1, so each StepProgress call marks one unit.
void DetailSettingsDialog::ShowProgress(int total, const std::string& text)
{
    HWND bar = GetDlgItem(IDC_DETAIL_PROGRESS), caption = GetDlgItem(IDC_DETAIL_PROGRESS_TEXT);
    ::SendMessageW(bar, PBM_SETRANGE32, 0, total);
    ::SendMessageW(bar, PBM_SETPOS, 0, 0);
    ::SendMessageW(bar, PBM_SETSTEP, 1, 0);
    SetDlgItemTextA(m_hWnd, IDC_DETAIL_PROGRESS_TEXT, text.c_str());
    RECT splitter = ChildRect(m_hWnd, m_Splitter);
    // The bar's top sits at the splitter's vertical middle, centred on the splitter, with the
    // caption just above it.
    const int centreX = (splitter.left + splitter.right) / 2, middle = (splitter.top + splitter.bottom) / 2;
    RECT b = ChildRect(m_hWnd, bar), t = ChildRect(m_hWnd, caption);
    ::SetWindowPos(bar, HWND_TOP, centreX - (b.right - b.left) / 2, middle, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetWindowPos(caption, HWND_TOP, centreX - (t.right - t.left) / 2, middle - (t.bottom - t.top), 0, 0,
                   SWP_NOSIZE | SWP_SHOWWINDOW);
}

void DetailSettingsDialog::StepProgress()
{
    SendDlgItemMessage(IDC_DETAIL_PROGRESS, PBM_STEPIT, 0, 0);
}

// Hides both progress controls and shows again the splitter that the callers hid.
void DetailSettingsDialog::EndProgress()
{
    ::ShowWindow(GetDlgItem(IDC_DETAIL_PROGRESS), SW_HIDE);
    ::ShowWindow(GetDlgItem(IDC_DETAIL_PROGRESS_TEXT), SW_HIDE);
    m_Splitter.ShowWindow(SW_SHOW);
}

// ---- Fill

void DetailSettingsDialog::LoadGrids()
{
    WaitCursor wait;
    const int schemes = m_Settings->GetSchemeCount();
    // Every usage count starts at 0 and is raised as FillFeatureRows finds each scheme number.
    m_SchemeUsage.assign(static_cast<size_t>(schemes), 0);
    // One step per scheme and per feature, matching the StepProgress calls in the two fill loops.
    ShowProgress(schemes + m_Settings->GetFeatureCount(), kLoadingText);
    m_SchemeGrid.ClearSelection();
    m_FeatureGrid.ClearSelection();
    // Both grids are emptied down to their header rows before refilling.
    m_SchemeGrid.GetGrid()->put_Rows(1);
    m_FeatureGrid.GetGrid()->put_Rows(1);
    m_Splitter.ShowWindow(SW_HIDE);
    // Lets the progress controls and the hidden splitter repaint before the fill blocks the
    // thread.
    PumpWaiting();
    // Sorting first makes grid row r+1 show feature r, which ApplyFeatureGrid relies on when
    // writing back.
    m_Settings->SortFeaturesByCode();
    FillSchemeRows();
    FillFeatureRows();
    EndProgress();
    ShowFileName(m_Settings->GetFileName());
}

// Styles the grid's current cell, so callers set Row and Col first.
void DetailSettingsDialog::SetWarning(bool warning)
{
    CComPtr<IMSFlexGrid> grid = m_SchemeGrid.GetGrid();
    grid->put_CellFontBold(warning ? VARIANT_TRUE : VARIANT_FALSE);
    if (warning) {
        grid->put_CellForeColor(kWarningColor);
        return;
    }
    OLE_COLOR back = 0;
    grid->get_CellBackColor(&back);
    // A cleared cell on the highlight background gets highlight text, any other cell the normal
    // window text.
    grid->put_CellForeColor(::GetSysColor(back == ::GetSysColor(COLOR_HIGHLIGHT) ? COLOR_HIGHLIGHTTEXT
                                                                                   : COLOR_WINDOWTEXT));
}

void DetailSettingsDialog::FillSchemeRows()
{
    CComPtr<IMSFlexGrid> grid = m_SchemeGrid.GetGrid();
    const int schemes = m_Settings->GetSchemeCount();
    // At the scheme limit no "*" row for a new scheme is offered. Example: 3 schemes below the
    // limit give 5 rows: header, schemes 1 to 3, and "*".
    const bool full = schemes >= DetailSettings::MaxAddedSchemes;
    grid->put_Rows(full ? schemes + 1 : schemes + 2);
    // Emptying down to the header row took the fixed row away.
    grid->put_FixedRows(1);
    // The numbers "1" to "n" become the choices of the feature grid's editor.
    m_SchemeNumbers.assign(static_cast<size_t>(schemes), std::string());
    for (int i = 0; i < schemes; ++i) {
        DisplayRangeScheme* scheme = m_Settings->GetScheme(i);
        m_SchemeUsage[i] = 0;
        std::string number = std::to_string(i + 1);
        SetCellText(grid, i + 1, 0, number);
        m_SchemeNumbers[i] = number;
        for (int level = 0; level < DetailLevelCount; ++level)
            SetCellText(grid, i + 1, level + 1, scheme->GetRangeLabel(level));
        // A level whose range is below the level to its left is marked; grid column k+1 holds
        // level k, because column 0 holds the number.
        for (int k = 1; k < DetailLevelCount; ++k) {
            if (scheme->GetRange(k) < scheme->GetRange(k - 1)) {
                grid->put_Row(i + 1);
                grid->put_Col(k + 1);
                SetWarning(true);
            }
        }
        StepProgress();
    }
    if (!full)
        SetCellText(grid, schemes + 1, 0, "*");
}

void DetailSettingsDialog::FillFeatureRows()
{
    CComPtr<IMSFlexGrid> grid = m_FeatureGrid.GetGrid();
    m_FeatureGrid.FillEditorList(m_SchemeNumbers);
    const int features = m_Settings->GetFeatureCount();
    grid->put_Rows(features + 1);
    grid->put_FixedRows(1);
    static const char* const types[] = {"Area", "Line", "Point"};
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // Walks from last to first; feature f always goes to row f+1.
    for (int f = features - 1; f >= 0; --f) {
        FeatureSetting* setting = m_Settings->GetFeature(f);
        const int row = f + 1;
        SetCellText(grid, row, 0, setting->GetCode());
        SetCellText(grid, row, 1, setting->GetDescription());
        int type = setting->GetFeatureType();
        // Types 0 to 2 name Area, Line and Point; any other value shows empty text.
        SetCellText(grid, row, 2, type >= 0 && type <= 2 ? types[type] : "");
        for (int c = kFirstProductColumn; c <= kLastProductColumn; ++c) {
            // Scheme -1 marks a product that does not apply: the cell is read-only and greyed. A
            // scheme s from 0 on is shown as s+1, so scheme 0 reads "1"; other negative values
            // write nothing.
            int s = setting->GetScheme(ProductOfColumn(c));
            // Marked afresh: the previous fill may have greyed this cell.
            m_FeatureGrid.SetCellReadOnly(row, c, s == -1);
            if (s == -1) {
                grid->put_Row(row);
                grid->put_Col(c);
                grid->put_CellBackColor(face);
            } else if (s >= 0) {
                // A number beyond the scheme table is shown as it is and counted nowhere.
                if (s < static_cast<int>(m_SchemeUsage.size()))
                    ++m_SchemeUsage[s];
                SetCellText(grid, row, c, std::to_string(s + 1));
            }
        }
        StepProgress();
    }
}

// ---- Edits

LRESULT DetailSettingsDialog::OnCellChanged(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    ShowModifyNotice();
    // The row is in the low word and the column in the high word of lParam, and wParam names the
    // grid.
    const int row = LOWORD(lParam), column = HIWORD(lParam);
    if (static_cast<int>(wParam) == IDC_DETAIL_SCHEME_GRID)
        OnSchemeCellChanged(row, column);
    else if (static_cast<int>(wParam) == IDC_DETAIL_FEATURE_GRID)
        OnFeatureCellChanged(row, column);
    return 0;
}

void DetailSettingsDialog::OnSchemeCellChanged(int row, int column)
{
    CComPtr<IMSFlexGrid> grid = m_SchemeGrid.GetGrid();
    // SetWarning styles the current cell, so it is moved to the edited one.
    grid->put_Row(row);
    grid->put_Col(column);
    SetWarning(false);
    const std::string label = CellText(grid, row, column);
    const int position = LabelPosition(label);
    // The left neighbour counts from column 2, since column 1 has no level to its left. A
    // different label with a lower position warns on this cell; e.g. left at 1 and this one at 3.
    if (column > 1) {
        std::string left = CellText(grid, row, column - 1);
        if (left != label && LabelPosition(left) < position)
            SetWarning(true);
    }
    // The right neighbour's warning is recomputed against the new label and set or cleared on that
    // cell.
    if (column < kSchemeColumns - 1) {
        std::string right = CellText(grid, row, column + 1);
        grid->put_Col(column + 1);
        SetWarning(right != label && position < LabelPosition(right));
        grid->put_Col(column);
    }
    // Editing the "*" row turns it into a new scheme numbered by CountSchemeRows, which counts
    // this row too: with three visible schemes the new one is "4".
    if (CellText(grid, row, 0) == "*") {
        std::string number = CountSchemeRows();
        SetCellText(grid, row, 0, number);
        m_SchemeUsage.push_back(0);
        // A new "*" row is added below unless this scheme reached the limit.
        if (number != std::to_string(DetailSettings::MaxAddedSchemes)) {
            long rows = Count(grid, true);
            grid->put_Rows(rows + 1);
            SetCellText(grid, rows, 0, "*");
        }
        m_SchemeNumbers.push_back(number);
        m_FeatureGrid.FillEditorList(m_SchemeNumbers);
        grid->put_Row(row);
        // Empty levels of the new scheme are filled with "Always" and coloured as changed.
        for (int c = 1; c < kSchemeColumns; ++c) {
            if (CellText(grid, row, c).empty()) {
                grid->put_Col(c);
                SetCellText(grid, row, c, "Always");
                grid->put_CellBackColor(kChangedCellColor);
            }
        }
        grid->put_Col(column);
    }
    SetModified(true);
}

void DetailSettingsDialog::OnFeatureCellChanged(int row, int column)
{
    CComPtr<IMSFlexGrid> grid = m_FeatureGrid.GetGrid();
    // The text the cell had before the edit, so usage moves from the old scheme number to the new
    // one.
    CComBSTR previous = m_FeatureGrid.GetPreviousText();
    MoveSchemeUsage(CString(previous.m_str).ToNarrow(), CellText(grid, row, column));
    SetModified(true);
}

std::string DetailSettingsDialog::CountSchemeRows()
{
    CComPtr<IMSFlexGrid> grid = m_SchemeGrid.GetGrid();
    // Counts each visible row from the first non-fixed row on; hidden rows are left out.
    long fixed = 0;
    grid->get_FixedRows(&fixed);
    long count = 0;
    for (long r = fixed; r < Count(grid, true); ++r)
        if (RowHeight(grid, r) > 0)
            ++count;
    return std::to_string(count);
}

void DetailSettingsDialog::MoveSchemeUsage(const std::string& oldText, const std::string& newText)
{
    // Equal text means no usage change.
    if (oldText == newText)
        return;
    CComPtr<IMSFlexGrid> grid = m_SchemeGrid.GetGrid();
    long oldRow = -1, newRow = -1;
    // Finds the visible rows whose number matches; text naming no row, such as empty text, changes
    // no count.
    for (long r = 1; r < Count(grid, true); ++r) {
        if (RowHeight(grid, r) == 0)
            continue;
        std::string number = CellText(grid, r, 0);
        if (number == oldText)
            oldRow = r;
        else if (number == newText)
            newRow = r;
    }
    // Usage is indexed by grid row minus 1; deleted rows stay in the grid at height 0, so the two
    // stay aligned.
    auto entry = [&](long r) -> int* {
        return r >= 1 && r <= static_cast<long>(m_SchemeUsage.size()) ? &m_SchemeUsage[r - 1] : nullptr;
    };
    if (int* e = entry(oldRow))
        --*e;
    if (int* e = entry(newRow))
        ++*e;
}

// ---- The scheme menu

LRESULT DetailSettingsDialog::OnGridHeaderClick(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // Only notification code 2 from the scheme grid opens the menu; the coordinates are signed
    // client positions in the grid.
    if (LOWORD(wParam) == IDC_DETAIL_SCHEME_GRID && HIWORD(wParam) == 2)
        ShowSchemeMenu(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    return 0;
}

void DetailSettingsDialog::ShowSchemeMenu(int x, int y)
{
    CComPtr<IMSFlexGrid> grid = m_SchemeGrid.GetGrid();
    long row = 0, column = 0;
    grid->get_MouseRow(&row);
    grid->get_MouseCol(&column);
    const long rows = Count(grid, true);
    // A hidden row under the mouse is skipped down to the next visible row.
    while (row < rows - 1 && RowHeight(grid, row) == 0)
        ++row;
    // The menu is only for the number column of a row with a usage entry, which leaves out the
    // header and the "*" row.
    if (row < 1 || column != 0 || row > static_cast<long>(m_SchemeUsage.size()))
        return;
    POINT point = {x, y};
    ::ClientToScreen(m_SchemeGrid.GetGridWindow(), &point);
    HMENU menu = ::LoadMenuW(CAtlModule::Get().GetResourceInstance(), MAKEINTRESOURCEW(IDR_SCHEME_GRID_MENU));
    if (!menu)
        return;
    // Delete is greyed while any feature uses the scheme; Apply is greyed while no feature cells
    // are selected.
    HMENU popup = ::GetSubMenu(menu, 0);
    ::EnableMenuItem(popup, ID_SCHEME_DELETE, MF_BYCOMMAND | (m_SchemeUsage[row - 1] > 0 ? MF_GRAYED : MF_ENABLED));
    ::EnableMenuItem(popup, ID_SCHEME_APPLY,
                     MF_BYCOMMAND | (m_FeatureGrid.GetSelectedCells().empty() ? MF_GRAYED : MF_ENABLED));
    // TPM_RETURNCMD makes the chosen command the return value, 0 when none, instead of sending
    // WM_COMMAND.
    int command = RunPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY, point.x, point.y, m_hWnd);
    // Lets the area under the closed menu repaint before the command runs.
    PumpWaiting();
    if (command == ID_SCHEME_HIGHLIGHT_USAGE)
        HighlightUsage();
    else if (command == ID_SCHEME_APPLY)
        ApplyScheme();
    else if (command == ID_SCHEME_DELETE)
        DeleteScheme(static_cast<int>(row));
    ::DestroyMenu(menu);
}

void DetailSettingsDialog::DeleteScheme(int row)
{
    WaitCursor wait;
    CComPtr<IMSFlexGrid> scheme = m_SchemeGrid.GetGrid();
    CComPtr<IMSFlexGrid> feature = m_FeatureGrid.GetGrid();
    const long rows = Count(scheme, true);
    ShowModifyNotice();
    // Only numbers that name a scheme row move; others stay as they are.
    int named = 0;
    // Counts the visible numbered rows before hiding: the highest scheme number a feature cell can
    // name.
    for (long r = 1; r < rows; ++r)
        named += RowHeight(scheme, r) > 0 && CellText(scheme, r, 0) != "*";
    // The row is hidden, not removed, so grid rows keep their indexes into m_SchemeUsage and
    // ApplySchemeGrid later deletes the matching scheme.
    scheme->put_RowHeight(row, 0);
    const int deleted = std::atoi(CellText(scheme, row, 0).c_str());
    const long featureRows = Count(feature, true);
    // Steps for the renumbered scheme rows and the feature rows.
    ShowProgress(static_cast<int>(rows - (row + 1) - 1 + featureRows - 1), kRenumberingText);
    m_Splitter.ShowWindow(SW_HIDE);
    // Each visible numbered row below the deleted one drops by one; e.g. "3" and "4" below a
    // deleted "2" become "2" and "3".
    for (long r = row + 1; r < rows; ++r) {
        std::string number = CellText(scheme, r, 0);
        if (RowHeight(scheme, r) > 0 && number != "*")
            SetCellText(scheme, r, 0, std::to_string(std::atoi(number.c_str()) - 1));
        StepProgress();
    }
    // If the grid was full and had no "*" row, deleting frees a place, so one is added.
    if (CellText(scheme, rows - 1, 0) != "*") {
        scheme->put_Rows(rows + 1);
        SetCellText(scheme, rows, 0, "*");
    }
    for (long r = 1; r < featureRows; ++r) {
        for (int c = kFirstProductColumn; c <= kLastProductColumn; ++c) {
            std::string text = CellText(feature, r, c);
            int value = text.empty() ? 0 : std::atoi(text.c_str());
            // Feature cells naming a scheme after the deleted one shift down by one; e.g. deleting
            // 2 of 4 turns 3 into 2 and 4 into 3. Empty cells read as 0 and are untouched.
            if (value > deleted && value <= named)
                SetCellText(feature, r, c, std::to_string(value - 1));
        }
        StepProgress();
    }
    m_SchemeGrid.ClearSelection();
    EndProgress();
    // The editor list loses its last number, leaving one choice per remaining scheme.
    if (!m_SchemeNumbers.empty())
        m_SchemeNumbers.pop_back();
    m_FeatureGrid.FillEditorList(m_SchemeNumbers);
    SetModified(true);
}

void DetailSettingsDialog::ApplyScheme()
{
    WaitCursor wait;
    // Nothing happens without a selected scheme.
    if (m_SchemeGrid.GetSelectedCells().empty())
        return;
    CComPtr<IMSFlexGrid> scheme = m_SchemeGrid.GetGrid();
    CComPtr<IMSFlexGrid> feature = m_FeatureGrid.GetGrid();
    // The row of the first selected scheme cell supplies the number written to the feature cells.
    const std::string number = CellText(scheme, m_SchemeGrid.GetSelectedCells().front().m_Row, 0);
    ShowModifyNotice();
    for (GridSelectedCell& cell : m_FeatureGrid.GetSelectedCells()) {
        // Only editable product cells take the number; each gets the changed colour in its
        // selection record, and usage moves from its old scheme to this one.
        if (cell.m_Column >= kFirstProductColumn && cell.m_Column <= kLastProductColumn &&
            !m_FeatureGrid.IsCellReadOnly(cell.m_Row, cell.m_Column)) {
            std::string old = CellText(feature, cell.m_Row, cell.m_Column);
            SetCellText(feature, cell.m_Row, cell.m_Column, number);
            cell.m_BackColor = kChangedCellColor;
            MoveSchemeUsage(old, number);
        }
        SetModified(true);
    }
}

void DetailSettingsDialog::HighlightUsage()
{
    WaitCursor wait;
    if (m_SchemeGrid.GetSelectedCells().empty())
        return;
    const int row = m_SchemeGrid.GetSelectedCells().front().m_Row;
    // Only a scheme row with a positive usage count is highlighted.
    if (row < 1 || row > static_cast<int>(m_SchemeUsage.size()) || m_SchemeUsage[row - 1] <= 0)
        return;
    CComPtr<IMSFlexGrid> feature = m_FeatureGrid.GetGrid();
    const std::string number = CellText(m_SchemeGrid.GetGrid(), row, 0);
    ::LockWindowUpdate(m_FeatureGrid);
    m_FeatureGrid.ClearSelection();
    // Every product cell whose text equals the scheme number is selected.
    for (long r = 1; r < Count(feature, true); ++r)
        for (int c = kFirstProductColumn; c <= kLastProductColumn; ++c)
            if (CellText(feature, r, c) == number)
                m_FeatureGrid.SelectCell(r, c);
    ::LockWindowUpdate(nullptr);
}

// ---- Applying the grids on Save

void DetailSettingsDialog::NormaliseCell(GridWindow& grid, IMSFlexGrid* control, long row, long column)
{
    OLE_COLOR back = 0;
    control->get_CellBackColor(&back);
    // A cell showing the highlight is selected, so its remembered colour in the selection records
    // is reset instead; a cell in the changed colour is reset directly. Callers set the current
    // cell first.
    if (back == ::GetSysColor(COLOR_HIGHLIGHT)) {
        for (GridSelectedCell& cell : grid.GetSelectedCells())
            if (cell.m_Row == row && cell.m_Column == column)
                cell.m_BackColor = 0;
    } else if (back == kChangedCellColor) {
        control->put_CellBackColor(0);
    }
}

void DetailSettingsDialog::ApplySchemeGrid()
{
    CComPtr<IMSFlexGrid> grid = m_SchemeGrid.GetGrid();
    // Puts the current cell back once the loop has moved it.
    CurrentCellScope keep(grid);
    // i is the scheme index in the settings, advanced only for rows written back.
    int i = 0;
    for (long j = 1; j < Count(grid, true); ++j) {
        // A hidden row deletes scheme i without advancing i, so the next scheme slides into that
        // index. Example: rows 1, hidden 2 and 3 keep scheme 0, delete scheme 1, then write row 3
        // into index 1.
        if (RowHeight(grid, j) == 0) {
            m_Settings->DeleteScheme(i);
            continue;
        }
        if (CellText(grid, j, 0) == "*")
            continue;
        // Rows added through "*" have no scheme yet and get a new one before being written.
        if (i >= m_Settings->GetSchemeCount())
            m_Settings->AddScheme(0, 0, 0, 0, 0);
        DisplayRangeScheme* scheme = m_Settings->GetScheme(i);
        grid->put_Row(j);
        for (int c = 1; c < kSchemeColumns; ++c) {
            grid->put_Col(c);
            NormaliseCell(m_SchemeGrid, grid, j, c);
            // Column c holds level c-1, and its label sets that level's range.
            if (scheme)
                scheme->SetRangeByLabel(CellText(grid, j, c), c - 1);
        }
        ++i;
    }
}

void DetailSettingsDialog::ApplyFeatureGrid()
{
    CComPtr<IMSFlexGrid> grid = m_FeatureGrid.GetGrid();
    CurrentCellScope keep(grid);
    // Row l maps to feature l-1, the order FillFeatureRows used after sorting.
    for (long l = 1; l < Count(grid, true); ++l) {
        FeatureSetting* setting = m_Settings->GetFeature(static_cast<int>(l - 1));
        grid->put_Row(l);
        for (int c = kFirstProductColumn; c <= kLastProductColumn; ++c) {
            // Read-only cells are products that do not apply, and their settings are left as they
            // are.
            if (m_FeatureGrid.IsCellReadOnly(l, c))
                continue;
            grid->put_Col(c);
            NormaliseCell(m_FeatureGrid, grid, l, c);
            std::string text = CellText(grid, l, c);
            // Cell text "3" stores scheme 2, and an empty cell stores -2.
            if (setting)
                setting->SetScheme(ProductOfColumn(c), text.empty() ? -2 : std::atoi(text.c_str()) - 1);
        }
    }
}

// ---- File commands

std::string DetailSettingsDialog::ChooseFile(bool save)
{
    // The zeroed buffer keeps its last two bytes zero, the double terminator a common-dialog
    // filter list ends with.
    char filters[300] = {};
    ::LoadStringA(CAtlModule::Get().GetResourceInstance(), IDS_DETAIL_FILE_FILTER, filters, sizeof filters - 2);
    char file[MAX_PATH] = {};
    std::string current = m_Settings->GetFileName();
    // The current name starts the box only if it fits with its terminator; otherwise the box is
    // empty, and so is the folder copied from it.
    if (current.size() < MAX_PATH)
        std::memcpy(file, current.c_str(), current.size());
    char folder[MAX_PATH] = {};
    if (!current.empty()) {
        std::memcpy(folder, file, sizeof folder);
    } else {
        ::GetModuleFileNameA(nullptr, folder, MAX_PATH - 1);
    }
    // Cutting at the last backslash turns a file path into its folder: the settings file's folder,
    // or the program's folder when there is no file.
    if (char* slash = std::strrchr(folder, '\\'))
        slash[0] = '\0';
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hWnd;
    ofn.hInstance = CAtlModule::Get().GetResourceInstance();
    ofn.lpstrFilter = filters;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = folder;
    ofn.lpstrTitle = save ? "Save As" : "Open";
    ofn.lpstrDefExt = "tsc";
    ofn.Flags = save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_DONTADDTORECENT
                     : OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_DONTADDTORECENT;
    DWORD error = 0;
    // A cancel or failure gives an empty string, which the callers treat as no choice.
    if (!RunCommonFileDialog(ofn, save, &error))
        return std::string();
    return file;
}

LRESULT DetailSettingsDialog::OnOpen(WORD, WORD, HWND, BOOL&)
{
    if (!QuerySave())
        return 0;
    std::string path = ChooseFile(false);
    if (path.empty())
        return 0;
    ShowModifyNotice();
    // A file that fails to load falls back to the defaults.
    if (!m_Settings->Load(path))
        m_Settings->RestoreDefaults();
    ShowFileName(m_Settings->GetFileName());
    LoadGrids();
    ::EnableWindow(GetDlgItem(IDC_DETAIL_SAVE), TRUE);
    // A freshly opened file starts unmodified.
    SetModified(false);
    return 0;
}

bool DetailSettingsDialog::Save()
{
    // Unnamed settings go through Save As.
    if (m_Settings->GetFileName().empty())
        return SaveAs();
    WaitCursor wait;
    // Grid edits, including deletions of hidden schemes, are written into the settings before
    // saving.
    ApplySchemeGrid();
    ApplyFeatureGrid();
    // Saved with an empty path; success clears the star.
    if (m_Settings->Save(std::string())) {
        SetModified(false);
        return true;
    }
    ReportError(m_hWnd, QuendelError::SaveError, m_Settings->GetFileName());
    return false;
}

bool DetailSettingsDialog::SaveAs()
{
    std::string path = ChooseFile(true);
    if (path.empty())
        return false;
    // The settings are first saved under the chosen path; Save then applies the grid edits and
    // saves again.
    if (!m_Settings->Save(path)) {
        ReportError(m_hWnd, QuendelError::SaveError, path);
        return false;
    }
    ::EnableWindow(GetDlgItem(IDC_DETAIL_SAVE), TRUE);
    bool saved = Save();
    // ShowFileName replaces the text, so the star is added back if changes remain unsaved.
    ShowFileName(path);
    if (m_Modified)
        SetModified(true);
    return saved;
}

LRESULT DetailSettingsDialog::OnSave(WORD, WORD, HWND, BOOL&)
{
    Save();
    return 0;
}

LRESULT DetailSettingsDialog::OnSaveAs(WORD, WORD, HWND, BOOL&)
{
    SaveAs();
    return 0;
}

LRESULT DetailSettingsDialog::OnRestoreDefaults(WORD, WORD, HWND, BOOL&)
{
    // Cancelling the prompt keeps the current settings.
    if (!QuerySave())
        return 0;
    ShowModifyNotice();
    m_Settings->RestoreDefaults();
    m_Settings->SortFeaturesByCode();
    LoadGrids();
    ::EnableWindow(GetDlgItem(IDC_DETAIL_SAVE), FALSE);
    // The defaults have no file, so Save is disabled and "<default>" is shown.
    ShowFileName(std::string());
    SetModified(false);
    return 0;
}

// ---- Closing

LRESULT DetailSettingsDialog::OnClose(WORD, WORD, HWND, BOOL&)
{
    // Cancelling the save prompt keeps the dialog open.
    if (!QuerySave())
        return 0;
    ::EnableWindow(GetParent(), TRUE);
    // The parent was enabled just before, so activation can return to it when this window goes.
    DestroyWindow();
    return 0;
}

LRESULT DetailSettingsDialog::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // The copy is discarded; SaveLayout runs to refresh the stored layout while the grids still
    // exist.
    DetailSettingsLayout scratch;
    SaveLayout(scratch);
    if (m_SchemeGrid.m_hWnd && ::IsWindow(m_SchemeGrid.m_hWnd))
        m_SchemeGrid.DestroyWindow();
    if (m_FeatureGrid.m_hWnd && ::IsWindow(m_FeatureGrid.m_hWnd))
        m_FeatureGrid.DestroyWindow();
    if (m_Splitter.m_hWnd && ::IsWindow(m_Splitter.m_hWnd))
        m_Splitter.DestroyWindow();
    // Left unhandled so the default WM_DESTROY processing still runs.
    handled = FALSE;
    return 0;
}

// ---- Painting: the grey cells follow the button-face colour

LRESULT DetailSettingsDialog::OnPaint(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // Default painting still runs after this handler.
    handled = FALSE;
    PAINTSTRUCT paint;
    ::BeginPaint(m_hWnd, &paint);
    // Done on each paint so a change of the system button-face colour reaches the greyed cells.
    RecolourNotApplicableCells();
    ::EndPaint(m_hWnd, &paint);
    return 0;
}

void DetailSettingsDialog::RecolourNotApplicableCells()
{
    CComPtr<IMSFlexGrid> grid = m_FeatureGrid.GetGrid();
    if (!grid)
        return;
    // Painting is no reason to close an open list.
    GridWindow::KeepEditorOpen open(m_FeatureGrid);
    // Puts back the current cell the loops below move.
    CurrentCellScope keep(grid);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const long rows = Count(grid, true);
    // Only the first read-only cell is checked, since all of them are coloured together; if none
    // exists there is nothing to do.
    bool differs = false, found = false;
    for (long r = 1; r < rows && !found; ++r) {
        for (int c = kFirstProductColumn; c <= kLastProductColumn && !found; ++c) {
            if (!m_FeatureGrid.IsCellReadOnly(r, c))
                continue;
            found = true;
            grid->put_Row(r);
            grid->put_Col(c);
            OLE_COLOR back = 0;
            grid->get_CellBackColor(&back);
            // A selected cell shows the highlight; its own colour is the one it remembers.
            for (const GridSelectedCell& cell : m_FeatureGrid.GetSelectedCells())
                if (cell.m_Row == r && cell.m_Column == c)
                    back = cell.m_BackColor;
            COLORREF rgb = 0;
            ::OleTranslateColor(back, nullptr, &rgb);
            // A colour equal to button face means every greyed cell is already right.
            differs = rgb != face;
        }
    }
    if (!differs)
        return;
    // The selection is cleared first so no read-only cell keeps an old remembered colour in the
    // selection records.
    m_FeatureGrid.ClearSelection();
    for (long r = 1; r < rows; ++r) {
        for (int c = kFirstProductColumn; c <= kLastProductColumn; ++c) {
            if (m_FeatureGrid.IsCellReadOnly(r, c)) {
                grid->put_Row(r);
                grid->put_Col(c);
                grid->put_CellBackColor(face);
            }
        }
    }
}
