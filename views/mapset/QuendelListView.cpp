/*
 * Lists the map set's objects in an owner-drawn report list with name, size, type, scale and
 * filler columns, followed by a row showing the space remaining. Create asks the top-level window
 * for the TessarySet and registers OnMapSetChanged, so each change to the set runs Refresh.
 * Refresh reuses, adds or deletes rows, rewrites their texts and inserts one limit row where the
 * running size reaches capacity or the count limit. Because that row sits among object rows,
 * RowToObjectIndex and ObjectIndexToRow translate between row and object numbers for the selection
 * methods. GetSelectionState and SelectAll keep the limit row and the space row out of a selection
 * of objects, and DrawItem paints each row by its role.
 */
#include "views/mapset/QuendelListView.h"

#include "core/ResourceString.h"
#include "core/TextFunctions.h"
#include "mapset/document/RecordLayout.h"
#include "mapset/document/TessarySet.h"
#include "resources/resource.h"
#include "shell/controls/ShellMessages.h"
#include "views/mapset/ListControl.h"
#include "views/mapset/RecordFields.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Subitem indices in the order Create adds the columns, with the filler added last at index 4.
enum Column
{
    NameColumn = 0,
    SizeColumn = 1,
    TypeColumn = 2,
    ScaleColumn = 3,
    FillerColumn = 4,
};

// The limit row's item text; DrawItem paints LimitRowCaption centred across the list instead.
const char* const LimitRowText = "***";
const char* const LimitRowCaption = "Maps/Images Beyond Memory and/or Count Limit";
// Rows from the 101st object on stand below the limit row, whatever the memory.
constexpr int RowsBeforeCountLimit = 100;
// Pixels between a cell's edge and its text in DrawItem.
constexpr int TextMargin = 4;
const COLORREF White = RGB(255, 255, 255);
const COLORREF Black = RGB(0, 0, 0);
const COLORREF LimitRowBack = RGB(127, 127, 127);
// Rows below the limit row get this lighter grey; the limit row itself gets the darker grey with
// white text.
const COLORREF BeyondLimitBack = RGB(192, 192, 192);
// The space-remaining row's text is blue while space is left and red once its size text starts
// with a minus.
const COLORREF SpaceLeftText = RGB(0, 0, 255);
const COLORREF SpaceExceededText = RGB(255, 0, 0);

// Pins a 64-bit value into int range, so 3,000,000,000 becomes INT_MAX and negatives stay negative
// down to INT_MIN.
int ClampToInt(int64_t value)
{
    return static_cast<int>(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, value)));
}

// The count is negative when the objects exceed capacity; the formatter gets the clamped int.
std::string KilobytesOfWords(int64_t words)
{
    char text[64];
    FormatWordCountAsKilobytes(ClampToInt(words), text, sizeof text, 2);
    return text;
}

// Width in pixels in the font selected into the DC.
int TextWidth(HDC dc, const std::string& text)
{
    SIZE size = {};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// The text cut from its end (keeping at least one character) until it and
// "..." fit the width; the text itself when it fits.
std::string FitText(HDC dc, const std::string& text, int width)
{
    if (TextWidth(dc, text) <= width)
        return text;
    std::string cut = text;
    // Characters are dropped one at a time from the end; if even one character with "..." is too
    // wide, that is returned anyway and clipped when drawn.
    while (cut.size() > 1 && TextWidth(dc, cut + "...") > width)
        cut.pop_back();
    return cut + "...";
}

} // namespace

QuendelListView::QuendelListView() = default;

QuendelListView::~QuendelListView()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL QuendelListView::Create(HWND parent, const RECT& rect, int id)
{
    if (!CreateReportList(*this, parent, rect, id,
                          LVS_OWNERDRAWFIXED | LVS_EDITLABELS | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER))
        return 0;
    AddColumn(150, "Name", LVCFMT_LEFT);
    AddColumn(75, "Size", LVCFMT_RIGHT);
    AddColumn(100, "Type", LVCFMT_LEFT);
    AddColumn(75, "Scale", LVCFMT_LEFT);
    // The filler starts at width 0, and FitFillerColumn gives it the rest of the list's width.
    AddColumn(0, " ", LVCFMT_LEFT);
    FitFillerColumn();
    SetListColours(m_hWnd);
    const std::string spaceText = LoadResourceStringA(IDS_SPACE_REMAINING);
    // The space text is cut to the size of m_SpaceRemainingText.
    lstrcpynA(m_SpaceRemainingText, spaceText.c_str(), sizeof m_SpaceRemainingText);
    // The map set comes from the root ancestor's WM_GET_MAPSET reply; with none, no observer is
    // added and Refresh keeps showing the no-map-set row.
    m_MapSet = reinterpret_cast<TessarySet*>(::SendMessageW(::GetAncestor(parent, GA_ROOT), WM_GET_MAPSET, 0, 0));
    if (m_MapSet)
        m_MapSet->AddObserver(0, this, &QuendelListView::OnMapSetChanged);
    // The single message row is marked so that the first Refresh with an open set clears it before
    // adding object rows.
    InsertRow(0, LoadResourceStringA(IDS_NO_MAP_SET_LOADED).c_str());
    m_HasNoMapSetRow = true;
    return 1;
}

void QuendelListView::OnMapSetChanged(void* context, bool)
{
    // The context is the list registered in Create; the flag is ignored, and every change rebuilds
    // the whole list.
    static_cast<QuendelListView*>(context)->Refresh();
}

// ---- Rows

int QuendelListView::AddColumn(int width, const char* title, int alignment)
{
    LVCOLUMNA column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = alignment;
    column.cx = width;
    column.pszText = const_cast<char*>(title);
    column.iSubItem = m_ColumnCount;
    // Columns are appended at m_ColumnCount, which grows only when the insert succeeds, so
    // DrawItem and FitFillerColumn see only columns that exist.
    const int index = static_cast<int>(SendMessage(LVM_INSERTCOLUMNA, m_ColumnCount, reinterpret_cast<LPARAM>(&column)));
    if (index != -1)
        ++m_ColumnCount;
    return index;
}

void QuendelListView::SetColumnWidth(int column, int width)
{
    SendMessage(LVM_SETCOLUMNWIDTH, column, MAKELPARAM(width, 0));
}

void QuendelListView::FitFillerColumn()
{
    // Nothing happens until the filler column has been added.
    if (m_ColumnCount > FillerColumn)
        ::FitFillerColumn(m_hWnd, FillerColumn);
}

int QuendelListView::InsertRow(int row, const char* text)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<char*>(text);
    // Returns the new row's index, or -1 when the insert fails.
    return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

void QuendelListView::SetItemText(int row, int column, const char* text)
{
    SetListItemText(m_hWnd, row, column, text);
}

std::string QuendelListView::GetItemText(int row, int column) const
{
    return GetListItemText(m_hWnd, row, column);
}

void QuendelListView::DeleteRow(int row)
{
    // Rows at or past the end are ignored.
    if (row < GetItemCount())
        SendMessage(LVM_DELETEITEM, row);
}

void QuendelListView::DeleteAllRows()
{
    SendMessage(LVM_DELETEALLITEMS);
    // None of the special rows survive, so their markers are reset.
    m_LimitRow = -1;
    m_HasSpaceRow = false;
    m_HasNoMapSetRow = false;
}

int QuendelListView::GetItemCount() const
{
    return m_hWnd ? static_cast<int>(::SendMessageW(m_hWnd, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

int QuendelListView::GetSelectedCount() const
{
    return m_hWnd ? static_cast<int>(::SendMessageW(m_hWnd, LVM_GETSELECTEDCOUNT, 0, 0)) : 0;
}

bool QuendelListView::IsRowSelected(int row) const
{
    return (::SendMessageW(m_hWnd, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

bool QuendelListView::IsSpaceRemainingRow(int row) const
{
    // The space row, when present, is always the last row.
    return m_HasSpaceRow && row == GetItemCount() - 1;
}

int QuendelListView::FindRow(const char* text) const
{
    if (!m_hWnd)
        return -1;
    LVFINDINFOA find = {};
    find.flags = LVFI_STRING;
    find.psz = text;
    // Searches every row from the start for an exact match of the whole text; -1 when none
    // matches.
    return static_cast<int>(::SendMessageA(m_hWnd, LVM_FINDITEMA, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(&find)));
}

int QuendelListView::RowToObjectIndex(int row) const
{
    // With the limit row at 100, row 99 is object 99 and row 101 is object 100; the limit row
    // itself maps to the object before it, so callers must skip it.
    if (m_LimitRow == -1 || row < m_LimitRow)
        return row;
    return row - 1;
}

int QuendelListView::ObjectIndexToRow(int index) const
{
    // The inverse: object 100 lands on row 101 below a limit row at 100.
    if (m_LimitRow == -1 || index < m_LimitRow)
        return index;
    return index + 1;
}

bool QuendelListView::SetObjectTexts(int row, const uint16_t* record)
{
    const RecordView view(record);
    const char* type = ObjectTypeName(view.Type());
    // Types that ObjectTypeName does not name leave the row's texts unchanged and return false.
    if (!type)
        return false;
    SetItemText(row, NameColumn, view.Name().c_str());
    SetItemText(row, TypeColumn, type);
    // Only raster maps have a scale; other rows get an empty cell.
    SetItemText(row, ScaleColumn, view.Type() == MapObjectRaster ? ScaleText(view.U32(RasterScaleByte)).c_str() : "");
    SetItemText(row, SizeColumn, KilobytesOfWords(HeadOf(record).Length).c_str());
    return true;
}

void QuendelListView::Refresh()
{
    if (!m_hWnd)
        return;
    SendMessage(WM_SETREDRAW, FALSE);
    // Without an open map set the list holds only the message row, with the selection mark on it
    // but its selected and focused states cleared.
    if (!m_MapSet || !m_MapSet->IsOpen()) {
        DeleteAllRows();
        InsertRow(0, LoadResourceStringA(IDS_NO_MAP_SET_LOADED).c_str());
        m_HasNoMapSetRow = true;
        SelectRow(0);
        SetItemState(0, 0, LVIS_SELECTED | LVIS_FOCUSED);
        SendMessage(WM_SETREDRAW, TRUE);
        Invalidate(TRUE);
        return;
    }
    // The message row goes before object rows are built.
    if (m_HasNoMapSetRow)
        DeleteAllRows();
    int n = m_MapSet->GetObjectCount();
    uint32_t total = 0;
    if (n == 0) {
        // An empty set clears everything, so the space row below is added anew and shows the full
        // capacity.
        DeleteAllRows();
    } else {
        // The old limit row goes first, so the rows before the space row are object rows only.
        if (m_LimitRow != -1) {
            DeleteRow(m_LimitRow);
            m_LimitRow = -1;
        }
        // Rows before the last row: the object rows the list already has.
        const int r = GetItemCount() - (m_HasSpaceRow ? 1 : 0);
        // Rows are reused: with 5 object rows and 3 objects, rows 4 and 3 are deleted; with 7
        // objects, empty rows 5 and 6 go in before the space row.
        for (int k = std::max(r, 0); k < n; ++k)
            InsertRow(k, "");
        for (int k = r - 1; k >= n; --k)
            DeleteRow(k);

        // Painting is held back while the texts are rewritten, and released only if the lock was
        // taken.
        const bool locked = ::LockWindowUpdate(m_hWnd) != FALSE;
        const uint32_t capacity = m_MapSet->GetCapacityWords();
        for (int k = 0; k < n; ++k) {
            uint16_t* record = nullptr;
            // Before the limit row exists row k holds object k; after it, RowToObjectIndex gives k
            // - 1.
            m_MapSet->GetObject(RowToObjectIndex(k), &record);
            // An unreadable record or unnamed type leaves the row as it was and adds nothing to
            // the total.
            if (!record || !SetObjectTexts(k, record))
                continue;
            const MapObjectHeader& head = HeadOf(record);
            // An object with a split offset restarts the total at the bank's words plus its part
            // past the split: bank 1000, Length 300 and split 100 give 1200; otherwise lengths add
            // up.
            if (head.SplitOffset > 0)
                total = m_MapSet->GetBankWords() + (head.Length - head.SplitOffset);
            else
                total += head.Length;
            // Only the first crossing inserts the limit row, at the crossing object's row, so that
            // object and all after it stand below it; k and n move on by one so the loop skips the
            // moved row and still reaches the last object.
            if ((total >= capacity || k >= RowsBeforeCountLimit) && m_LimitRow == -1) {
                InsertRow(k, LimitRowText);
                m_LimitRow = k;
                ++k;
                ++n;
            }
        }
        if (locked)
            ::LockWindowUpdate(nullptr);
    }
    // The space row is added once and then kept, with only its texts rewritten.
    if (!m_HasSpaceRow) {
        InsertRow(GetItemCount(), m_SpaceRemainingText);
        m_HasSpaceRow = true;
    }
    const int last = GetItemCount() - 1;
    SetItemText(last, NameColumn, m_SpaceRemainingText);
    // Capacity minus the counted total, negative when exceeded, which DrawItem shows in red.
    SetItemText(last, SizeColumn,
                KilobytesOfWords(int64_t(m_MapSet->GetCapacityWords()) - int64_t(total)).c_str());
    SendMessage(WM_SETREDRAW, TRUE);
    Invalidate(TRUE);
}

// ---- Selection

void QuendelListView::SetItemState(int row, UINT state, UINT mask)
{
    LVITEMA item = {};
    item.state = state;
    item.stateMask = mask;
    // Row -1 applies the state to every row.
    SendMessage(LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

void QuendelListView::EnsureVisible(int row)
{
    // FALSE asks for the row to be scrolled fully into view.
    SendMessage(LVM_ENSUREVISIBLE, row, FALSE);
}

// The outputs are cleared first, so every failure returns FALSE with null and 0; on success the
// array comes from calloc and the caller frees it.
BOOL QuendelListView::GetSelectedObjects(int** indices, int* count)
{
    *indices = nullptr;
    *count = 0;
    if (!m_hWnd || !m_MapSet || !m_MapSet->IsOpen())
        return FALSE;
    const int objects = m_MapSet->GetObjectCount();
    std::vector<int> selected;
    // Walks the selected rows from the start with LVM_GETNEXTITEM.
    for (int row = -1; (row = static_cast<int>(SendMessage(LVM_GETNEXTITEM, row, LVNI_SELECTED))) != -1;) {
        const int index = RowToObjectIndex(row);
        // The limit row is skipped, and the space row maps to an index equal to the object count,
        // so the range check drops it.
        if (row != m_LimitRow && index >= 0 && index < objects)
            selected.push_back(index);
    }
    if (selected.empty())
        return FALSE;
    *indices = static_cast<int*>(std::calloc(selected.size(), sizeof(int)));
    if (!*indices)
        return FALSE;
    std::copy(selected.begin(), selected.end(), *indices);
    *count = static_cast<int>(selected.size());
    return TRUE;
}

int QuendelListView::SyncSelectionMark()
{
    if (!m_hWnd)
        return -1;
    const int first = static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    // The mark goes to the first selected row, or to the last row when none is selected; the first
    // selected row also gets the focus.
    const int mark = first != -1 ? first : GetItemCount() - 1;
    if (first != -1)
        SetItemState(first, LVIS_FOCUSED, LVIS_FOCUSED);
    SendMessage(LVM_SETSELECTIONMARK, 0, mark);
    // Returns the mark the list reports back.
    return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK));
}

void QuendelListView::SelectRow(int row)
{
    // Clears every selection before selecting, focusing and marking the one row.
    SetItemState(-1, 0, LVIS_SELECTED);
    SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SendMessage(LVM_SETSELECTIONMARK, 0, row);
}

void QuendelListView::SelectAll()
{
    const int count = GetItemCount();
    SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    // Everything is selected except the last row, the space row, and the limit row; the mark goes
    // to row 0 when there is at least one row besides the space row.
    SetItemState(count - 1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (count >= 2)
        SendMessage(LVM_SETSELECTIONMARK, 0, 0);
    if (m_LimitRow != -1)
        SetItemState(m_LimitRow, 0, LVIS_SELECTED);
}

int QuendelListView::DeselectAll()
{
    SetItemState(-1, 0, LVIS_SELECTED);
    // Returns the row count.
    return GetItemCount();
}

int QuendelListView::MoveSelectedObject(int direction)
{
    if (!m_MapSet)
        return -1;
    // Moves the object at the selection mark; a -1 from MoveObject leaves the selection alone, and
    // the list is refreshed either way.
    const int object = RowToObjectIndex(SyncSelectionMark());
    const int moved = m_MapSet->MoveObject(object, direction);
    if (moved != -1)
        SelectRow(ObjectIndexToRow(moved));
    Refresh();
    return moved;
}

int QuendelListView::GetSelectionState()
{
    const int n = GetItemCount();
    // With one row, only the space row or message row exists, so the only possible flag is
    // ListSpaceRemainingSelected.
    if (n == 1)
        return IsRowSelected(0) ? ListSpaceRemainingSelected : 0;
    const int last = n - 1;
    const int limit = m_LimitRow;
    int flags = 0;
    int counted = 0;
    if (IsRowSelected(0)) {
        flags |= ListFirstRowSelected;
        ++counted;
    }
    // The last object row is the one above the space row; it counts separately from row 0 only
    // when last > 1.
    if (last >= 1 && IsRowSelected(last - 1)) {
        flags |= ListLastObjectSelected;
        if (last > 1)
            ++counted;
    }
    if (last >= 0 && IsRowSelected(last))
        flags |= ListSpaceRemainingSelected;
    if (limit != -1 && IsRowSelected(limit))
        flags |= ListLimitRowSelected;
    // Rows between the first and the last object row count when selected, except the limit row;
    // with three objects, no limit row, and rows 0 and 2 selected, the flags are first, last
    // object, object and several, with 2 of 3 counted, so not all.
    for (int j = 1; j < last - 1; ++j)
        if (j != limit && IsRowSelected(j))
            ++counted;
    if (counted > 0)
        flags |= ListObjectSelected;
    if (GetSelectedCount() > 1 && counted > 1)
        flags |= ListSeveralSelected;
    const int objectRows = n - 1 - (limit != -1 ? 1 : 0);
    if (counted == objectRows)
        flags |= ListAllSelected;
    // The space row stays selected only on its own; with anything else it is deselected and its
    // flag dropped.
    if ((flags & ListSpaceRemainingSelected) && flags != ListSpaceRemainingSelected) {
        SetItemState(last, 0, LVIS_SELECTED | LVIS_FOCUSED);
        flags &= ~ListSpaceRemainingSelected;
    }
    // The limit row is never left selected.
    if (flags & ListLimitRowSelected) {
        SetItemState(limit, 0, LVIS_SELECTED | LVIS_FOCUSED);
        flags &= ~ListLimitRowSelected;
    }
    return flags;
}

// ---- Painting

BOOL QuendelListView::DrawItem(const DRAWITEMSTRUCT* item)
{
    // Items of another window get 0; an empty list (-1) or a focus-only change is answered with 1
    // and nothing drawn.
    if (!item || !m_hWnd || item->hwndItem != m_hWnd)
        return 0;
    if (item->itemID == static_cast<UINT>(-1) || !(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return 1;
    HDC dc = item->hDC;
    const int row = static_cast<int>(item->itemID);
    const RECT& rowRect = item->rcItem;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const bool limitRow = row == m_LimitRow;

    COLORREF back = White;
    COLORREF text = Black;
    // Colours by role, first match winning: selection, the space row, the limit row, rows below
    // it, then the list's own background.
    if (selected) {
        back = GetSysColor(COLOR_HIGHLIGHT);
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else if (IsSpaceRemainingRow(row)) {
        text = GetItemText(row, SizeColumn).compare(0, 1, "-") == 0 ? SpaceExceededText : SpaceLeftText;
    } else if (limitRow) {
        back = LimitRowBack;
        text = White;
    } else if (m_LimitRow != -1 && row > m_LimitRow) {
        back = BeyondLimitBack;
    } else {
        back = static_cast<COLORREF>(SendMessage(LVM_GETBKCOLOR));
    }

    const UINT oldAlign = GetTextAlign(dc);
    const COLORREF oldText = SetTextColor(dc, text);
    const COLORREF oldBack = SetBkColor(dc, back);
    // The brush is deleted right after the fill.
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(dc, &rowRect, brush);
    DeleteObject(brush);

    RECT client;
    GetClientRect(&client);
    if (limitRow) {
        const std::string caption = LimitRowCaption;
        SetTextAlign(dc, TA_LEFT | TA_TOP);
        // The caption is centred on the client width and clipped to the row.
        const int x = (client.right - TextWidth(dc, caption)) / 2;
        ExtTextOutA(dc, x, rowRect.top, ETO_CLIPPED, &rowRect, caption.c_str(), static_cast<UINT>(caption.size()),
                    nullptr);
    } else {
        int x = rowRect.left;
        // Cells follow the column widths from the row's left edge; a zero-width column still takes
        // its place but draws nothing.
        for (int column = 0; column < m_ColumnCount; ++column) {
            LVCOLUMNA info = {};
            info.mask = LVCF_FMT | LVCF_WIDTH;
            SendMessage(LVM_GETCOLUMNA, column, reinterpret_cast<LPARAM>(&info));
            const RECT cell = {x, rowRect.top, x + info.cx, rowRect.bottom};
            x += info.cx;
            if (info.cx <= 0)
                continue;
            const std::string full = GetItemText(row, column);
            const int room = info.cx - TextMargin;
            bool right = (info.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT;
            // A right-aligned text too wide for its cell is drawn from the left, so its start
            // stays visible.
            if (right && TextWidth(dc, full) > room)
                right = false;
            const std::string shown = FitText(dc, full, room);
            SetTextAlign(dc, (right ? TA_RIGHT : TA_LEFT) | TA_TOP);
            ExtTextOutA(dc, right ? cell.right - TextMargin : cell.left + TextMargin, cell.top, ETO_CLIPPED, &cell,
                        shown.c_str(), static_cast<UINT>(shown.size()), nullptr);
        }
    }
    // The focus rectangle spans the client width and is drawn only for a focused row that is not
    // selected.
    if ((item->itemState & ODS_FOCUS) && !selected) {
        RECT focus = rowRect;
        focus.left = client.left;
        focus.right = client.right;
        DrawFocusRect(dc, &focus);
    }
    // The DC's alignment and colours are put back.
    SetTextAlign(dc, oldAlign);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    return 1;
}

// ---- Messages

LRESULT QuendelListView::OnHeaderNotify(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    // The last column is passed as the filler.
    return FillerHeaderNotify(*this, lParam, m_ColumnCount - 1, handled);
}

LRESULT QuendelListView::OnHScroll(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // The whole list is repainted after a scroll, since the limit caption is centred on the client
    // area; handled stays FALSE so the list still scrolls.
    Invalidate(TRUE);
    handled = FALSE;
    return 0;
}

LRESULT QuendelListView::OnSize(UINT, WPARAM, LPARAM, BOOL&)
{
    // The filler column is refit to the new width.
    FitFillerColumn();
    return 0;
}
