// The grid control's object and window.
#include "framework/flexgrid/FlexGrid.h"

#include <olectl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <cwchar>
#include <cwctype>
#include <new>
#include <vector>

namespace {

// FromWindow compares a window's class with this name before it reads the window's user data as a
// FlexGrid pointer.
const wchar_t kClassName[] = L"QuendelFlexGrid";
// The width used for a column whose stored twips value is -1.
const int kDefaultColumnPixels = 64;
const int kResizeGrip = 3;     // pixels either side of a header border
const int kTextMargin = 2;     // pixels between a cell's edge and its text
// The timer id MoveScrollBar sets, and WM_TIMER and ShowScrollBarPlaces look for.
const UINT_PTR kBarTimer = 1;
const DWORD kBarInterval = 50; // milliseconds between two drawings of a moved scroll bar

// OleTranslateColor turns system-colour values (high bit set, like the grid's defaults) into plain
// RGB; a colour it rejects is drawn as black.
COLORREF Resolve(OLE_COLOR color)
{
    COLORREF out = 0;
    if (FAILED(::OleTranslateColor(color, nullptr, &out)))
        out = 0;
    return out;
}

// VK_PRIOR up to VK_DOWN spans Page Up, Page Down, End, Home and the four arrows, which are
// exactly the keys HandleKey acts on.
bool IsNavigationKey(WPARAM key) { return key >= VK_PRIOR && key <= VK_DOWN; }

// The events' button of a mouse message: 1 left, 2 right, 4 middle.
short ButtonOf(UINT msg)
{
    // The middle button's messages take the default branch and give 4.
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        return 1;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return 2;
    default:
        return 4;
    }
}

// wcstod stops at the first character it cannot use, and trailing blanks are then skipped: "12.5 "
// gives true, "12a" stops at 'a' and gives false, and "abc" converts nothing, so end equals text
// and the result is false.
bool LooksNumeric(const wchar_t* text)
{
    if (!*text)
        return false;
    wchar_t* end = nullptr;
    std::wcstod(text, &end);
    while (end && *end == L' ')
        ++end;
    return end && *end == 0 && end != text;
}

// Bits 1 Shift, 2 Ctrl, 4 Alt; the MK_ flags of a mouse message carry no Alt state, so Alt is read
// from the keyboard.
short ShiftState(WPARAM keys)
{
    short state = 0;
    if (keys & MK_SHIFT)
        state |= 1;
    if (keys & MK_CONTROL)
        state |= 2;
    if (::GetKeyState(VK_MENU) < 0)
        state |= 4;
    return state;
}

// A cell's text, ended by a zero. Most cells' texts are short and live in
// the cell itself, so that filling a large grid allocates little.
class CellText {
public:
    CellText() = default;
    // A copy always owns its own storage; it never shares the other text's heap buffer.
    CellText(const CellText& other) { assign(other.c_str(), other.m_length); }
    CellText(CellText&& other) noexcept { *this = std::move(other); }
    CellText& operator=(const CellText& other)
    {
        if (this != &other)
            assign(other.c_str(), other.m_length);
        return *this;
    }
    // The whole inline array is copied because it may hold the text; the heap buffer is taken
    // over, and the source is left as an empty text.
    CellText& operator=(CellText&& other) noexcept
    {
        if (this != &other) {
            m_heap = std::move(other.m_heap);
            m_capacity = other.m_capacity;
            m_length = other.m_length;
            std::copy(other.m_inline, other.m_inline + kInline + 1, m_inline);
            other.m_capacity = other.m_length = 0;
            other.m_inline[0] = 0;
        }
        return *this;
    }

    // Texts of up to kInline characters go into the inline array; longer ones go to the heap,
    // whose buffer is kept and reused while it is big enough. After 20 characters, then 15, the
    // second text reuses the 20-character buffer; after 5 characters the text goes inline and the
    // buffer stays.
    void assign(const wchar_t* text, size_t length)
    {
        wchar_t* target = m_inline;
        if (length > kInline) {
            if (length > m_capacity) {
                m_heap.reset(new wchar_t[length + 1]);
                m_capacity = static_cast<uint32_t>(length);
            }
            target = m_heap.get();
        }
        std::copy(text, text + length, target);
        target[length] = 0;
        m_length = static_cast<uint32_t>(length);
    }
    // The length alone chooses the storage, so a heap buffer kept from an earlier long text is
    // ignored while the text is short.
    const wchar_t* c_str() const { return m_length > kInline ? m_heap.get() : m_inline; }
    size_t size() const { return m_length; }
    bool empty() const { return m_length == 0; }
    // Compares lengths, then characters, whichever storage each side uses; Paint relies on this to
    // find equal neighbours in merged rows.
    bool operator==(const CellText& other) const
    {
        return m_length == other.m_length && std::equal(c_str(), c_str() + m_length, other.c_str());
    }

private:
    // Characters held inline, not counting the terminating zero.
    static const size_t kInline = 12;
    wchar_t m_inline[kInline + 1] = {};
    std::unique_ptr<wchar_t[]> m_heap;
    uint32_t m_capacity = 0;
    uint32_t m_length = 0;
};

struct Cell {
    CellText text;
    OLE_COLOR back = 0; // 0: the grid's own colour
    OLE_COLOR fore = 0;
    short alignment = flexAlignGeneral;
    bool bold = false;
};

// One visible line (row or column) of the grid: its number, start and extent in pixels.
struct Line {
    // The row or column number in the grid, not the position in the visible list.
    long index;
    int start;
    int extent;
};

// The grid control: one object serves the COM property interface, the in-place active object
// interface and the event source, and owns its window. Properties change the cells, the line
// extents or the looks, then invalidate or mark the layout. Paint and the mouse and key handlers
// read the same state through the geometry helpers.
class FlexGrid final : public IMSFlexGrid, public IOleInPlaceActiveObject, public IFlexGridEventSource {
public:
    FlexGrid() = default;
    ~FlexGrid();

    // Must run once, right after construction, before any other use; CreateFlexGrid does so.
    HRESULT Initialize(HWND parent);
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // Gives null for a null window or one that is not of this grid's class.
    static FlexGrid* FromWindow(HWND hWnd);
    bool View(long row, long column, FlexGridCellView* view) const;
    // The count of cells drawn since creation; each PaintCell call adds one.
    long long PaintedCells() const { return m_paintedCells; }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override { return ::InterlockedIncrement(&m_refs); }
    // m_refs starts at 1, so the creator holds the first reference; the last Release deletes the
    // object, and its destructor destroys the window.
    STDMETHODIMP_(ULONG) Release() override
    {
        LONG refs = ::InterlockedDecrement(&m_refs);
        if (refs == 0)
            delete this;
        return static_cast<ULONG>(refs);
    }

    // IOleWindow / IOleInPlaceActiveObject
    STDMETHODIMP GetWindow(HWND* window) override
    {
        if (!window)
            return E_POINTER;
        *window = m_hWnd;
        // The null window is still written out when E_FAIL is returned.
        return m_hWnd ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(LPMSG msg) override;
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

    // IFlexGridEventSource
    STDMETHODIMP AdviseEvents(IDispatch* sink) override
    {
        // Replaces any earlier sink without touching reference counts, since m_sink is not
        // counted.
        m_sink = sink;
        return S_OK;
    }
    STDMETHODIMP UnadviseEvents() override
    {
        m_sink = nullptr;
        return S_OK;
    }

    // IMSFlexGrid
    STDMETHODIMP get_Rows(long* value) override { return Get(value, m_rows); }
    // Reshape keeps the column count and any cells that still fit.
    STDMETHODIMP put_Rows(long value) override { return Reshape(value, m_cols); }
    STDMETHODIMP get_Cols(long* value) override { return Get(value, m_cols); }
    STDMETHODIMP put_Cols(long value) override { return Reshape(m_rows, value); }
    STDMETHODIMP get_FixedRows(long* value) override { return Get(value, m_fixedRows); }
    STDMETHODIMP put_FixedRows(long value) override { return SetFixed(true, value); }
    STDMETHODIMP get_FixedCols(long* value) override { return Get(value, m_fixedCols); }
    STDMETHODIMP put_FixedCols(long value) override { return SetFixed(false, value); }
    STDMETHODIMP get_RowHeight(long row, long* twips) override { return GetExtent(true, row, twips); }
    STDMETHODIMP put_RowHeight(long row, long twips) override { return PutExtent(true, row, twips); }
    STDMETHODIMP get_ColWidth(long column, long* twips) override { return GetExtent(false, column, twips); }
    STDMETHODIMP put_ColWidth(long column, long twips) override { return PutExtent(false, column, twips); }
    STDMETHODIMP get_RowHeightMin(long* twips) override { return Get(twips, m_rowHeightMin); }
    STDMETHODIMP put_RowHeightMin(long twips) override;
    // A pending layout may still clamp m_top, so it is brought up to date before the value is
    // read.
    STDMETHODIMP get_TopRow(long* value) override
    {
        EnsureLayout();
        return Get(value, m_top);
    }
    STDMETHODIMP put_TopRow(long value) override;
    STDMETHODIMP get_LeftCol(long* value) override
    {
        EnsureLayout();
        return Get(value, m_left);
    }
    STDMETHODIMP put_LeftCol(long value) override;
    STDMETHODIMP get_Row(long* value) override { return Get(value, m_row); }
    STDMETHODIMP put_Row(long value) override;
    STDMETHODIMP get_Col(long* value) override { return Get(value, m_col); }
    STDMETHODIMP put_Col(long value) override;
    STDMETHODIMP get_RowIsVisible(long row, VARIANT_BOOL* visible) override;
    STDMETHODIMP get_ColIsVisible(long column, VARIANT_BOOL* visible) override;
    STDMETHODIMP get_MouseRow(long* value) override { return Get(value, m_mouseRow); }
    STDMETHODIMP get_MouseCol(long* value) override { return Get(value, m_mouseCol); }
    // With no valid current cell, such as in a grid with no rows, get_TextMatrix gives
    // E_INVALIDARG.
    STDMETHODIMP get_Text(BSTR* text) override { return get_TextMatrix(m_row, m_col, text); }
    STDMETHODIMP put_Text(BSTR text) override { return put_TextMatrix(m_row, m_col, text); }
    STDMETHODIMP get_TextMatrix(long row, long column, BSTR* text) override;
    STDMETHODIMP put_TextMatrix(long row, long column, BSTR text) override;
    STDMETHODIMP get_CellLeft(long* twips) override;
    STDMETHODIMP get_CellTop(long* twips) override;
    STDMETHODIMP get_CellWidth(long* twips) override;
    STDMETHODIMP get_CellHeight(long* twips) override;
    STDMETHODIMP get_CellBackColor(OLE_COLOR* color) override { return GetCell(&Cell::back, color); }
    STDMETHODIMP put_CellBackColor(OLE_COLOR color) override { return PutCell(&Cell::back, color); }
    STDMETHODIMP get_CellForeColor(OLE_COLOR* color) override { return GetCell(&Cell::fore, color); }
    STDMETHODIMP put_CellForeColor(OLE_COLOR color) override { return PutCell(&Cell::fore, color); }
    STDMETHODIMP get_CellFontBold(VARIANT_BOOL* bold) override
    {
        bool value = false;
        GetCell(&Cell::bold, &value);
        return GetBool(bold, value);
    }
    // Any value other than VARIANT_FALSE counts as true.
    STDMETHODIMP put_CellFontBold(VARIANT_BOOL bold) override { return PutCell(&Cell::bold, bold != VARIANT_FALSE); }
    STDMETHODIMP get_CellAlignment(short* alignment) override { return GetCell(&Cell::alignment, alignment); }
    STDMETHODIMP put_CellAlignment(short alignment) override;
    STDMETHODIMP get_BackColor(OLE_COLOR* color) override { return Get(color, m_backColor); }
    STDMETHODIMP put_BackColor(OLE_COLOR color) override { return SetLook(m_backColor, color); }
    STDMETHODIMP get_ForeColor(OLE_COLOR* color) override { return Get(color, m_foreColor); }
    STDMETHODIMP put_ForeColor(OLE_COLOR color) override { return SetLook(m_foreColor, color); }
    STDMETHODIMP get_BackColorFixed(OLE_COLOR* color) override { return Get(color, m_backColorFixed); }
    STDMETHODIMP put_BackColorFixed(OLE_COLOR color) override { return SetLook(m_backColorFixed, color); }
    STDMETHODIMP get_ForeColorFixed(OLE_COLOR* color) override { return Get(color, m_foreColorFixed); }
    STDMETHODIMP put_ForeColorFixed(OLE_COLOR color) override { return SetLook(m_foreColorFixed, color); }
    STDMETHODIMP get_GridColor(OLE_COLOR* color) override { return Get(color, m_gridColor); }
    STDMETHODIMP put_GridColor(OLE_COLOR color) override { return SetLook(m_gridColor, color); }
    STDMETHODIMP get_GridColorFixed(OLE_COLOR* color) override { return Get(color, m_gridColorFixed); }
    STDMETHODIMP put_GridColorFixed(OLE_COLOR color) override { return SetLook(m_gridColorFixed, color); }
    STDMETHODIMP get_GridLines(long* value) override { return Get(value, m_gridLines); }
    // The accepted values are 0 to 3; anything else is refused and leaves the look unchanged.
    STDMETHODIMP put_GridLines(long value) override { return SetRangedLook(m_gridLines, value, 3); }
    STDMETHODIMP get_GridLinesFixed(long* value) override { return Get(value, m_gridLinesFixed); }
    STDMETHODIMP put_GridLinesFixed(long value) override { return SetRangedLook(m_gridLinesFixed, value, 3); }
    STDMETHODIMP get_FocusRect(long* value) override { return Get(value, m_focusRect); }
    STDMETHODIMP put_FocusRect(long value) override { return SetRangedLook(m_focusRect, value, 2); }
    STDMETHODIMP get_HighLight(long* value) override { return Get(value, m_highLight); }
    STDMETHODIMP put_HighLight(long value) override { return SetRangedLook(m_highLight, value, 2); }
    STDMETHODIMP get_Font(IFontDisp** font) override;
    STDMETHODIMP putref_Font(IFontDisp* font) override;
    STDMETHODIMP get_FontName(BSTR* name) override;
    STDMETHODIMP put_FontName(BSTR name) override;
    STDMETHODIMP get_WordWrap(VARIANT_BOOL* wrap) override { return GetBool(wrap, m_wordWrap); }
    STDMETHODIMP put_WordWrap(VARIANT_BOOL wrap) override;
    STDMETHODIMP get_BorderStyle(long* style) override { return Get(style, m_borderStyle); }
    STDMETHODIMP put_BorderStyle(long style) override;
    STDMETHODIMP get_ScrollTrack(VARIANT_BOOL* track) override { return GetBool(track, m_scrollTrack); }
    STDMETHODIMP put_ScrollTrack(VARIANT_BOOL track) override
    {
        m_scrollTrack = track != VARIANT_FALSE;
        return S_OK;
    }
    STDMETHODIMP get_Redraw(VARIANT_BOOL* redraw) override { return GetBool(redraw, m_redraw); }
    STDMETHODIMP put_Redraw(VARIANT_BOOL redraw) override;
    STDMETHODIMP get_MergeCells(long* value) override { return Get(value, m_mergeCells); }
    STDMETHODIMP put_MergeCells(long value) override { return SetRangedLook(m_mergeCells, value, 4); }
    STDMETHODIMP get_MergeRow(long row, VARIANT_BOOL* merge) override;
    STDMETHODIMP put_MergeRow(long row, VARIANT_BOOL merge) override;
    STDMETHODIMP get_AllowUserResizing(long* value) override { return Get(value, m_allowUserResizing); }
    // The values 0 to 3 are accepted; ResizeBorderAt lets columns be dragged only for
    // flexResizeColumns and 3.
    STDMETHODIMP put_AllowUserResizing(long value) override
    {
        if (value < 0 || value > 3)
            return E_INVALIDARG;
        m_allowUserResizing = value;
        return S_OK;
    }
    STDMETHODIMP get_hWnd(HWND* window) override { return Get(window, m_hWnd); }

private:
    // T is deduced from both arguments, so callers cast the value to the out pointer's type, as
    // GetBool does.
    template <class T>
    static HRESULT Get(T* out, T value)
    {
        if (!out)
            return E_POINTER;
        *out = value;
        return S_OK;
    }
    static HRESULT GetBool(VARIANT_BOOL* out, bool value)
    {
        return Get(out, static_cast<VARIANT_BOOL>(value ? VARIANT_TRUE : VARIANT_FALSE));
    }
    HRESULT SetLook(OLE_COLOR& field, OLE_COLOR value)
    {
        field = value;
        InvalidateAll();
        return S_OK;
    }
    HRESULT SetRangedLook(long& field, long value, long maximum)
    {
        if (value < 0 || value > maximum)
            return E_INVALIDARG;
        field = value;
        InvalidateAll();
        return S_OK;
    }

    // The only bounds check for At; every caller either checks first or passes a visible line.
    bool ValidCell(long row, long column) const
    {
        return row >= 0 && row < m_rows && column >= 0 && column < m_cols;
    }
    // Cells are stored row by row: with 3 columns, cell (2, 1) is at index 2 * 3 + 1 = 7.
    Cell& At(long row, long column) { return m_cells[static_cast<size_t>(row) * m_cols + column]; }
    const Cell& At(long row, long column) const { return m_cells[static_cast<size_t>(row) * m_cols + column]; }
    // Null when m_row or m_col is out of range, for example in a grid with no rows or no columns.
    Cell* CurrentCell() { return ValidCell(m_row, m_col) ? &At(m_row, m_col) : nullptr; }
    // A cell in a fixed row or a fixed column takes the fixed colours and line style.
    bool IsFixed(long row, long column) const { return row < m_fixedRows || column < m_fixedCols; }
    // The colours a cell shows: its own, else those of its part of the grid.
    COLORREF BackOf(const Cell& cell, bool fixed) const
    {
        // A zero cell colour means none of its own, so the grid's colour for that part is used.
        return Resolve(cell.back ? cell.back : fixed ? m_backColorFixed : m_backColor);
    }
    COLORREF ForeOf(const Cell& cell, bool fixed) const
    {
        return Resolve(cell.fore ? cell.fore : fixed ? m_foreColorFixed : m_foreColor);
    }
    // A field of the current cell (a new cell's value when there is none).
    template <class T>
    HRESULT GetCell(T Cell::*field, T* out)
    {
        Cell* cell = CurrentCell();
        return Get(out, cell ? cell->*field : Cell().*field);
    }
    template <class T>
    HRESULT PutCell(T Cell::*field, T value)
    {
        if (Cell* cell = CurrentCell()) {
            cell->*field = value;
            InvalidateCell(m_row, m_col);
        }
        return S_OK;
    }
    HRESULT Reshape(long rows, long columns);
    HRESULT SetFixed(bool rows, long value);
    HRESULT GetExtent(bool rows, long index, long* twips) const;
    HRESULT PutExtent(bool rows, long index, long twips);

    // Geometry, in pixels of the client area.
    int TwipsToPixels(long twips, int perPixel) const { return (twips + perPixel / 2) / perPixel; }
    int RowPixels(long row) const;
    int ColumnPixels(long column) const;
    // Rows (true) or columns (false) alike.
    long Count(bool rows) const { return rows ? m_rows : m_cols; }
    long Fixed(bool rows) const { return rows ? m_fixedRows : m_fixedCols; }
    // The writable form is used by SetFirst to move the first scrolling row or column.
    long& First(bool rows) { return rows ? m_top : m_left; }
    long First(bool rows) const { return rows ? m_top : m_left; }
    int Extent(bool rows, long index) const { return rows ? RowPixels(index) : ColumnPixels(index); }
    int ClientExtent(bool rows) const { return rows ? ClientSize().cy : ClientSize().cx; }
    int FixedExtent(bool rows) const;
    SIZE ClientSize() const;
    // The visible lines (fixed ones first), as far as the client area reaches.
    void VisibleLines(bool rows, std::vector<Line>& out) const;
    // The last line is then the last one shown whole, unless it alone is taller than the room.
    long MaxFirst(bool rows) const;
    // Where a line starts and how far it reaches; false when it is out of view.
    bool LineSpan(bool rows, long index, int* start, int* extent) const;
    bool CellRect(long row, long column, RECT* rect) const;
    bool LineVisible(long index, bool rows) const;
    // The cell under a client point (the nearest one beyond the last).
    void HitTest(int x, int y, long* row, long* column) const;
    // Only borders of the header rows count, and only while column resizing is allowed.
    int ResizeBorderAt(int x, int y) const; // the column whose right border is at x, or -1

    // Changes
    // A change of shape marks the layout; it is brought up to date (scroll
    // bars, first row and column) before it is next used.
    void Relayout();
    void EnsureLayout();
    void UpdateScrollBars();
    void SetFirst(bool rows, long first);
    void MoveScrollBar(int bar);
    void ShowScrollBarPlaces();
    void ScrollLineInView(bool rows, long index);
    void MoveCurrent(long row, long column, bool scroll);
    bool HandleKey(WPARAM key);
    void InvalidateAll();
    void InvalidateCell(long row, long column);
    void FontChanged();
    HFONT CurrentFont() const;

    // Events
    void Fire(DISPID id, short button = 0, short shift = 0, long x = 0, long y = 0, bool withArguments = false);

    // Window
    LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc, const RECT& update);
    void PaintCell(HDC dc, const RECT& rect, long row, long column, bool focused);
    void OnScroll(int bar, int code);
    void OnButtonDown(short button, WPARAM keys, int x, int y);
    void OnButtonUp(short button, WPARAM keys, int x, int y);

    // The reference that CreateFlexGrid hands to its caller.
    LONG m_refs = 1;
    HWND m_hWnd = nullptr;
    IDispatch* m_sink = nullptr; // not counted: the sink disconnects before it goes
    // Twips per pixel, set from the screen's resolution in Initialize; 15 means 96 dots per inch.
    int m_twipsX = 15, m_twipsY = 15;

    long m_rows = 0, m_cols = 0, m_fixedRows = 0, m_fixedCols = 0;
    std::vector<Cell> m_cells;
    // GetExtent reads these back through the pixel values, so they come back rounded.
    std::vector<long> m_rowTwips;    // -1: the default height
    std::vector<long> m_columnTwips; // -1: the default width
    std::vector<bool> m_mergeRow;
    long m_rowHeightMin = 0;
    // m_top and m_left are the first scrolling row and column shown after the fixed ones; m_row
    // and m_col are the current cell.
    long m_top = 0, m_left = 0, m_row = 0, m_col = 0;
    long m_mouseRow = 0, m_mouseCol = 0;

    // The high bit marks a system colour index, which Resolve translates when the colour is drawn.
    OLE_COLOR m_backColor = 0x80000000 | COLOR_WINDOW;
    OLE_COLOR m_foreColor = 0x80000000 | COLOR_WINDOWTEXT;
    OLE_COLOR m_backColorFixed = 0x80000000 | COLOR_BTNFACE;
    OLE_COLOR m_foreColorFixed = 0x80000000 | COLOR_BTNTEXT;
    OLE_COLOR m_backColorBkg = 0x80000000 | COLOR_APPWORKSPACE;
    OLE_COLOR m_gridColor = RGB(192, 192, 192);
    OLE_COLOR m_gridColorFixed = RGB(0, 0, 0);
    long m_gridLines = flexGridFlat, m_gridLinesFixed = flexGridInset;
    long m_focusRect = flexFocusLight, m_highLight = flexHighlightAlways;
    long m_mergeCells = flexMergeNever, m_allowUserResizing = flexResizeNone;
    long m_borderStyle = 1;
    bool m_wordWrap = false, m_scrollTrack = false, m_redraw = true;
    // m_layoutDirty is set by Relayout and cleared by EnsureLayout; m_inScrollUpdate stops
    // UpdateScrollBars from running again inside itself through the WM_SIZE that a bar appearing
    // or vanishing sends.
    bool m_layoutDirty = false, m_inScrollUpdate = false;

    IFont* m_font = nullptr;
    HFONT m_boldFont = nullptr;
    // Paint compares the current font handle with this to know when the bold font must be made
    // again.
    HFONT m_boldOf = nullptr; // the font m_boldFont was made from
    // Set by FontChanged as the font's text height plus 4.
    int m_defaultRowPixels = 18;

    // An off-screen copy of the client area that Paint draws into; it grows when the client grows
    // and never shrinks.
    HDC m_bufferDC = nullptr;
    HBITMAP m_buffer = nullptr;
    HGDIOBJ m_bufferOld = nullptr;
    SIZE m_bufferSize = {0, 0};
    long long m_paintedCells = 0;

    int m_staleBars = 0; // 1 vertical, 2 horizontal: the bar shows an old place
    // The tick count of the last time the bars were shown; MoveScrollBar measures kBarInterval
    // from it.
    DWORD m_barsShownAt = 0;

    // The column whose width is being dragged, or -1 when no drag is going on; m_resizeStartX and
    // m_resizeStartPixels hold the mouse x and the width when the drag began.
    long m_resizeColumn = -1;
    int m_resizeStartX = 0, m_resizeStartPixels = 0;
    // Bits as given by ButtonOf; capture is released once all of them are clear.
    short m_pressed = 0; // buttons pressed inside the grid
};

// ---- Life

HRESULT FlexGrid::Initialize(HWND parent)
{
    // The class is registered once for all grids; CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to
    // reach Handle.
    static ATOM atom = [] {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &FlexGrid::WindowProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kClassName;
        return ::RegisterClassExW(&wc);
    }();
    if (!atom)
        return HRESULT_FROM_WIN32(::GetLastError());

    // The twips per pixel come from the screen's dots per inch: 1440 / 96 = 15 and 1440 / 120 =
    // 12; the max calls keep the value at least 1 for a zero or very high resolution.
    HDC screen = ::GetDC(nullptr);
    int dpiX = ::GetDeviceCaps(screen, LOGPIXELSX), dpiY = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    m_twipsX = std::max(1, 1440 / std::max(1, dpiX));
    m_twipsY = std::max(1, 1440 / std::max(1, dpiY));

    FONTDESC desc = {};
    desc.cbSizeofstruct = sizeof desc;
    desc.lpstrName = const_cast<LPOLESTR>(L"MS Sans Serif");
    // cySize is a CY value, an integer scaled by 10000, so 82500 stands for 8.25.
    desc.cySize.int64 = 82500; // 8.25 points
    desc.sWeight = FW_NORMAL;
    desc.sCharset = DEFAULT_CHARSET;
    HRESULT hr = ::OleCreateFontIndirect(&desc, IID_IFont, reinterpret_cast<void**>(&m_font));
    if (FAILED(hr))
        return hr;

    // There is no window yet, so Relayout does nothing here; the fixed counts and the first and
    // current lines are then set directly, giving a 2 by 2 grid with one fixed row and column and
    // cell (1, 1) current.
    Reshape(2, 2);
    m_fixedRows = m_fixedCols = 1;
    m_top = m_left = m_row = m_col = 1;
    // Sets the default row height before the window exists.
    FontChanged();

    ::CreateWindowExW(0, kClassName, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | WS_BORDER,
                      0, 0, 0, 0, parent, nullptr, ::GetModuleHandleW(nullptr), this);
    // WindowProc stores the window in m_hWnd at WM_NCCREATE and clears it at WM_NCDESTROY, so a
    // null m_hWnd here means no window exists.
    return m_hWnd ? S_OK : HRESULT_FROM_WIN32(::GetLastError());
}

FlexGrid::~FlexGrid()
{
    // The window's last messages must not reach the object being deleted:
    // their reference would end at zero and delete it a second time.
    if (m_hWnd) {
        ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        ::DestroyWindow(m_hWnd);
    }
    // The bitmap selected at creation is put back before the DC is deleted, so the buffer bitmap
    // is no longer selected when it is deleted.
    if (m_bufferDC) {
        ::SelectObject(m_bufferDC, m_bufferOld);
        ::DeleteDC(m_bufferDC);
    }
    if (m_buffer)
        ::DeleteObject(m_buffer);
    if (m_boldFont)
        ::DeleteObject(m_boldFont);
    if (m_font)
        m_font->Release();
}

// The class-name check is what makes the cast of the user data sound; a name longer than the
// buffer is cut short and cannot match.
FlexGrid* FlexGrid::FromWindow(HWND hWnd)
{
    wchar_t name[64] = {};
    if (!hWnd || !::GetClassNameW(hWnd, name, 64) || std::wcscmp(name, kClassName) != 0)
        return nullptr;
    return reinterpret_cast<FlexGrid*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
}

STDMETHODIMP FlexGrid::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // IUnknown and IMSFlexGrid give the same pointer, so the object's identity stays the same for
    // every query.
    if (riid == IID_IUnknown || riid == __uuidof(IMSFlexGrid))
        *object = static_cast<IMSFlexGrid*>(this);
    else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceActiveObject)
        *object = static_cast<IOleInPlaceActiveObject*>(this);
    else if (riid == __uuidof(IFlexGridEventSource))
        *object = static_cast<IFlexGridEventSource*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// ---- Shape

HRESULT FlexGrid::Reshape(long rows, long columns)
{
    // Any negative count is refused; zero rows or columns are accepted.
    if (rows < 0 || columns < 0)
        return E_INVALIDARG;
    if (rows == m_rows && columns == m_cols)
        return S_OK;
    // Cells are stored row by row, so with the same column count a resize keeps each cell in place
    // and adds or drops whole rows at the end.
    if (columns == m_cols) {
        m_cells.resize(static_cast<size_t>(rows) * columns);
    } else {
        // Otherwise the overlapping block is moved into a new array: going from 3 to 4 columns
        // moves cell (1, 2) from index 5 to index 6.
        std::vector<Cell> cells(static_cast<size_t>(rows) * columns);
        for (long r = 0; r < std::min(rows, m_rows); ++r)
            for (long c = 0; c < std::min(columns, m_cols); ++c)
                cells[static_cast<size_t>(r) * columns + c] = std::move(At(r, c));
        m_cells.swap(cells);
    }
    // New lines take -1, the default extent; new rows are not merged.
    m_rowTwips.resize(rows, -1);
    m_mergeRow.resize(rows, false);
    m_columnTwips.resize(columns, -1);
    m_rows = rows;
    m_cols = columns;
    // The fixed count stays below the line count so one scrolling line is left: with 3 rows, 5
    // fixed rows become 2; with 0 rows, 0.
    m_fixedRows = std::min(m_fixedRows, std::max(0L, rows - 1));
    m_fixedCols = std::min(m_fixedCols, std::max(0L, columns - 1));
    // The current row is moved out of the fixed part and onto an existing row: m_row 5 with 3 new
    // rows and 1 fixed gives min(max(5, 1), 2) = 2.
    m_row = std::min(std::max(m_row, m_fixedRows), std::max(0L, rows - 1));
    m_col = std::min(std::max(m_col, m_fixedCols), std::max(0L, columns - 1));
    m_mouseRow = std::min(m_mouseRow, std::max(0L, rows - 1));
    m_mouseCol = std::min(m_mouseCol, std::max(0L, columns - 1));
    Relayout();
    return S_OK;
}

HRESULT FlexGrid::SetFixed(bool rows, long value)
{
    // A non-zero value must leave at least one scrolling line: with 4 rows, 0 to 3 are accepted; 0
    // is accepted even with no rows.
    if (value < 0 || (value > 0 && value >= Count(rows)))
        return E_INVALIDARG;
    (rows ? m_fixedRows : m_fixedCols) = value;
    long& current = rows ? m_row : m_col;
    // The current line is moved out of the fixed part.
    current = std::max(current, value);
    Relayout();
    return S_OK;
}

HRESULT FlexGrid::GetExtent(bool rows, long index, long* twips) const
{
    if (index < 0 || index >= Count(rows))
        return E_INVALIDARG;
    // The pixel extent is turned back into twips, so a stored value comes back rounded: 100 twips
    // at 15 per pixel become 7 pixels and read back as 105.
    return Get(twips, static_cast<long>(Extent(rows, index)) * (rows ? m_twipsY : m_twipsX));
}

// A twips value of -1 is the default extent; an index of -1 sets every line.
HRESULT FlexGrid::PutExtent(bool rows, long index, long twips)
{
    std::vector<long>& extents = rows ? m_rowTwips : m_columnTwips;
    // An index of -1 sets all lines; a twips value below -1 is refused.
    if (index < -1 || index >= Count(rows) || twips < -1)
        return E_INVALIDARG;
    if (index == -1)
        std::fill(extents.begin(), extents.end(), twips);
    else
        extents[index] = twips;
    Relayout();
    return S_OK;
}

STDMETHODIMP FlexGrid::put_RowHeightMin(long twips)
{
    if (twips < 0)
        return E_INVALIDARG;
    m_rowHeightMin = twips;
    Relayout();
    return S_OK;
}

// ---- Geometry

int FlexGrid::RowPixels(long row) const
{
    // -1 gives the font-based default; 0 hides the row even when a minimum is set; any other
    // height is raised to the minimum: with a 300-twip minimum at 15 per pixel, a row of 150 twips
    // (10 pixels) shows 20 pixels.
    long twips = m_rowTwips[row];
    int pixels = twips < 0 ? m_defaultRowPixels : TwipsToPixels(twips, m_twipsY);
    if (twips == 0)
        return 0;
    return std::max(pixels, TwipsToPixels(m_rowHeightMin, m_twipsY));
}

int FlexGrid::ColumnPixels(long column) const
{
    long twips = m_columnTwips[column];
    // Columns have no minimum; 0 hides the column.
    return twips < 0 ? kDefaultColumnPixels : TwipsToPixels(twips, m_twipsX);
}



// Both sizes are 0 while there is no window, which makes every line count as out of view.
SIZE FlexGrid::ClientSize() const
{
    RECT rc = {};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &rc);
    return SIZE{rc.right, rc.bottom};
}

int FlexGrid::FixedExtent(bool rows) const
{
    int extent = 0;
    for (long i = 0; i < Fixed(rows); ++i)
        extent += Extent(rows, i);
    return extent;
}

// Fixed lines are laid out from 0, then scrolling lines from the first shown one, until a line
// would start at or beyond the client edge, so the last line may show only in part. With a
// 100-pixel client and 18-pixel rows, one fixed and m_top 3, rows 0, 3, 4, 5, 6 and 7 start at 0,
// 18, 36, 54, 72 and 90.
void FlexGrid::VisibleLines(bool rows, std::vector<Line>& out) const
{
    out.clear();
    int limit = ClientExtent(rows), at = 0;
    auto add = [&](long index) {
        out.push_back({index, at, Extent(rows, index)});
        at += out.back().extent;
    };
    for (long i = 0; i < Fixed(rows) && at < limit; ++i)
        add(i);
    // The max keeps fixed lines from being listed twice should the first line be below the fixed
    // count.
    for (long i = std::max(First(rows), Fixed(rows)); i < Count(rows) && at < limit; ++i)
        add(i);
}

// The first scrolling line that still fills the view to the last line.
long FlexGrid::MaxFirst(bool rows) const
{
    // Extents are summed from the last line back while they fit the room left by the fixed lines:
    // with 60 pixels of room, 20-pixel rows, 10 rows and one fixed row, rows 9, 8 and 7 fit and
    // row 6 does not, giving 7.
    int room = ClientExtent(rows) - FixedExtent(rows), used = 0;
    long count = Count(rows), first = count;
    for (long i = count - 1; i >= Fixed(rows); --i) {
        used += Extent(rows, i);
        if (used > room)
            break;
        first = i;
    }
    // When even the last line alone does not fit, it becomes the first; with no lines the result
    // is the fixed count.
    if (first == count)
        first = count - 1;
    return std::max(first, Fixed(rows));
}

void FlexGrid::SetFirst(bool rows, long first)
{
    EnsureLayout();
    long lowest = Fixed(rows);
    // While redrawing is off, the layout may be stale, so the first line is only kept within the
    // lines that exist, and the layout is marked for when redrawing is turned on.
    long highest = m_redraw ? MaxFirst(rows) : std::max(lowest, Count(rows) - 1);
    first = std::min(std::max(first, lowest), highest);
    // Setting the same first line again neither moves the bar nor repaints.
    if (first == First(rows))
        return;
    First(rows) = first;
    if (m_redraw) {
        MoveScrollBar(rows ? SB_VERT : SB_HORZ);
        InvalidateAll();
    } else {
        m_layoutDirty = true;
    }
}

// Drawing a scroll bar costs as much as a page of cells: a moved bar shows
// its new place at once unless it did so less than kBarInterval ago; then a
// timer shows it when the interval is over.
void FlexGrid::MoveScrollBar(int bar)
{
    m_staleBars |= bar == SB_VERT ? 1 : 2;
    DWORD now = ::GetTickCount();
    // The unsigned subtraction still gives the right interval when the tick count wraps around.
    if (now - m_barsShownAt >= kBarInterval)
        ShowScrollBarPlaces();
    else
        ::SetTimer(m_hWnd, kBarTimer, kBarInterval, nullptr);
}

void FlexGrid::ShowScrollBarPlaces()
{
    ::KillTimer(m_hWnd, kBarTimer);
    // Bar positions count from the first scrolling line, matching the range UpdateScrollBars sets.
    if (m_staleBars & 1)
        ::SetScrollPos(m_hWnd, SB_VERT, static_cast<int>(m_top - m_fixedRows), TRUE);
    if (m_staleBars & 2)
        ::SetScrollPos(m_hWnd, SB_HORZ, static_cast<int>(m_left - m_fixedCols), TRUE);
    m_staleBars = 0;
    m_barsShownAt = ::GetTickCount();
}

// Scrolls so that the whole line shows (fixed lines need no scrolling).
void FlexGrid::ScrollLineInView(bool rows, long index)
{
    EnsureLayout();
    if (index < Fixed(rows) || index >= Count(rows))
        return;
    // A line above the view becomes the first one shown.
    if (index < First(rows)) {
        SetFirst(rows, index);
        return;
    }
    int room = ClientExtent(rows) - FixedExtent(rows), used = 0;
    long first = index;
    for (long i = index; i >= Fixed(rows); --i) {
        used += Extent(rows, i);
        if (used > room)
            break;
        first = i;
    }
    if (first > First(rows))
        SetFirst(rows, first);
}





bool FlexGrid::LineSpan(bool rows, long index, int* start, int* extent) const
{
    int at = 0, limit = ClientExtent(rows);
    // A fixed line starts after the fixed lines before it, whatever the scrolling.
    if (index < Fixed(rows)) {
        for (long i = 0; i < index; ++i)
            at += Extent(rows, i);
    } else {
        // A scrolling line before the first one shown is out of view.
        if (index < First(rows))
            return false;
        at = FixedExtent(rows);
        // The sum stops once it reaches the client edge, so lines far below the view cost little.
        for (long i = First(rows); i < index && at < limit; ++i)
            at += Extent(rows, i);
    }
    // A line starting at or beyond the edge is out of view; one that starts inside counts as in
    // view even if it is cut off.
    if (at >= limit)
        return false;
    *start = at;
    *extent = Extent(rows, index);
    return true;
}

bool FlexGrid::CellRect(long row, long column, RECT* rect) const
{
    int y, h, x, w;
    // The cell's rectangle is the crossing of its row's span and its column's span; either one out
    // of view gives false.
    if (!ValidCell(row, column) || !LineSpan(true, row, &y, &h) || !LineSpan(false, column, &x, &w))
        return false;
    *rect = RECT{x, y, x + w, y + h};
    return true;
}

bool FlexGrid::LineVisible(long index, bool rows) const
{
    if (rows ? (index < 0 || index >= m_rows) : (index < 0 || index >= m_cols))
        return false;
    RECT rect;
    return CellRect(rows ? index : 0, rows ? 0 : index, &rect) && rect.bottom > rect.top && rect.right > rect.left;
}

void FlexGrid::HitTest(int x, int y, long* row, long* column) const
{
    // Hidden lines are skipped; the first line ending beyond the point is taken, so a point past
    // the last line gives the last one. With rows at 0, 18 and 36 of 18 pixels, y = 40 gives the
    // row at 36 and y = 200 gives it too. With no lines shown, the earlier mouse row or column is
    // kept.
    auto hit = [this](bool rows, int at, long index) {
        std::vector<Line> lines;
        VisibleLines(rows, lines);
        for (const Line& line : lines) {
            if (line.extent == 0)
                continue;
            index = line.index;
            if (at < line.start + line.extent)
                break;
        }
        return index;
    };
    *row = hit(true, y, m_mouseRow);
    *column = hit(false, x, m_mouseCol);
}

int FlexGrid::ResizeBorderAt(int x, int y) const
{
    // Column borders can be dragged only when AllowUserResizing is flexResizeColumns or 3.
    if (m_allowUserResizing != flexResizeColumns && m_allowUserResizing != 3)
        return -1;
    // Only the height of the fixed rows is a header where a border can be caught.
    if (y >= FixedExtent(true))
        return -1;
    std::vector<Line> columns;
    VisibleLines(false, columns);
    for (const Line& line : columns) {
        int border = line.start + line.extent;
        // A border at x = 64 is caught from x = 61 to x = 67; the first matching line wins, so
        // fixed columns come before scrolling ones.
        if (x >= border - kResizeGrip && x <= border + kResizeGrip)
            return static_cast<int>(line.index);
    }
    return -1;
}

// ---- Changes

void FlexGrid::Relayout()
{
    // Before the window exists there is nothing to lay out; Initialize relies on this while it
    // sets the first shape.
    if (!m_hWnd)
        return;
    m_layoutDirty = true;
    InvalidateAll();
}

void FlexGrid::EnsureLayout()
{
    // While redrawing is off, the mark stays set, so put_Redraw can bring the layout up to date
    // when redrawing comes back on.
    if (!m_layoutDirty || !m_redraw || !m_hWnd)
        return;
    m_layoutDirty = false;
    UpdateScrollBars();
}

void FlexGrid::UpdateScrollBars()
{
    // The flag blocks nested runs, because changing a bar can resize the client area and send
    // WM_SIZE, which would call back here.
    if (!m_hWnd || m_inScrollUpdate)
        return;
    m_inScrollUpdate = true;
    // Showing one bar may take the room that makes the other one needed.
    for (int pass = 0; pass < 3; ++pass) {
        SIZE before = ClientSize();
        long maxTop = MaxFirst(true), maxLeft = MaxFirst(false);
        // The first lines are pulled back into the range the new sizes allow.
        m_top = std::min(std::max(m_top, m_fixedRows), maxTop);
        m_left = std::min(std::max(m_left, m_fixedCols), maxLeft);
        auto set = [this](int bar, long count, long fixed, long maxFirst, long first) {
            SCROLLINFO info = {};
            info.cbSize = sizeof info;
            info.fMask = SIF_ALL;
            // When everything fits, the zeroed info sets an empty range, which hides the bar.
            // Otherwise the positions run from 0 to nMax - nPage + 1 = maxFirst - fixed: with 10
            // rows, one fixed and maxTop 7, nMax is 8 and nPage 3, so positions 0 to 6 stand for
            // m_top 1 to 7.
            if (maxFirst > fixed) {
                info.nMax = static_cast<int>(count - fixed - 1);
                info.nPage = static_cast<UINT>(count - maxFirst);
                info.nPos = static_cast<int>(first - fixed);
            }
            ::SetScrollInfo(m_hWnd, bar, &info, TRUE);
        };
        set(SB_VERT, m_rows, m_fixedRows, maxTop, m_top);
        set(SB_HORZ, m_cols, m_fixedCols, maxLeft, m_left);
        SIZE after = ClientSize();
        if (after.cx == before.cx && after.cy == before.cy)
            break;
    }
    // The bars show their places now.
    m_staleBars = 0;
    ::KillTimer(m_hWnd, kBarTimer);
    // A delayed bar update is no longer needed, since the bars were just set.
    m_inScrollUpdate = false;
}



STDMETHODIMP FlexGrid::put_TopRow(long value)
{
    // A fixed row is accepted here; SetFirst raises it to the first scrolling row.
    if (value < 0 || value >= m_rows)
        return E_INVALIDARG;
    SetFirst(true, value);
    return S_OK;
}

STDMETHODIMP FlexGrid::put_LeftCol(long value)
{
    if (value < 0 || value >= m_cols)
        return E_INVALIDARG;
    SetFirst(false, value);
    return S_OK;
}

// Scrolls so that the whole cell shows (fixed lines need no scrolling).

void FlexGrid::MoveCurrent(long row, long column, bool scroll)
{
    // Scrolling happens first, so the cell rectangles invalidated below belong to the new view; it
    // happens even when the cell stays the same.
    if (scroll) {
        ScrollLineInView(true, row);
        ScrollLineInView(false, column);
    }
    if (row == m_row && column == m_col)
        return;
    // The old cell is repainted to remove its focus frame, the new one to draw it; RowColChange
    // fires only on an actual move.
    InvalidateCell(m_row, m_col);
    m_row = row;
    m_col = column;
    InvalidateCell(m_row, m_col);
    Fire(DISPID_FLEXGRID_ROWCOLCHANGE);
}

STDMETHODIMP FlexGrid::put_Row(long value)
{
    if (value < 0 || value >= m_rows)
        return E_INVALIDARG;
    // Makes the row current without scrolling to it; unlike key and mouse moves, a fixed row may
    // become current.
    MoveCurrent(value, m_col, false);
    return S_OK;
}

STDMETHODIMP FlexGrid::put_Col(long value)
{
    if (value < 0 || value >= m_cols)
        return E_INVALIDARG;
    MoveCurrent(m_row, value, false);
    return S_OK;
}

STDMETHODIMP FlexGrid::get_RowIsVisible(long row, VARIANT_BOOL* visible)
{
    if (row < 0 || row >= m_rows)
        return E_INVALIDARG;
    EnsureLayout();
    return GetBool(visible, LineVisible(row, true));
}

STDMETHODIMP FlexGrid::get_ColIsVisible(long column, VARIANT_BOOL* visible)
{
    if (column < 0 || column >= m_cols)
        return E_INVALIDARG;
    EnsureLayout();
    return GetBool(visible, LineVisible(column, false));
}

bool FlexGrid::HandleKey(WPARAM key)
{
    // Navigation keys are reported as handled even when the grid has no scrolling cells to move
    // to, so they never reach the default handling.
    if (!IsNavigationKey(key) || m_rows <= m_fixedRows || m_cols <= m_fixedCols)
        return IsNavigationKey(key);
    EnsureLayout();
    bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    long row = m_row, column = m_col;
    // The next line in a direction that is not hidden, or the line itself.
    auto step = [](long from, int direction, long first, long count, auto extent) {
        for (long i = from + direction; i >= first && i < count; i += direction)
            if (extent(i) > 0)
                return i;
        return from;
    };
    auto rowExtent = [this](long r) { return RowPixels(r); };
    auto columnExtent = [this](long c) { return ColumnPixels(c); };
    // The rows a page holds from the first visible one on.
    int page = 0;
    const int room = ClientExtent(true) - FixedExtent(true);
    for (long r = m_top, used = 0; r < m_rows; ++r) {
        used += RowPixels(r);
        if (used > room)
            break;
        ++page;
    }
    page = std::max(page, 1);
    switch (key) {
    case VK_UP:
        row = step(row, -1, m_fixedRows, m_rows, rowExtent);
        break;
    case VK_DOWN:
        row = step(row, 1, m_fixedRows, m_rows, rowExtent);
        break;
    case VK_LEFT:
        column = step(column, -1, m_fixedCols, m_cols, columnExtent);
        break;
    case VK_RIGHT:
        column = step(column, 1, m_fixedCols, m_cols, columnExtent);
        break;
    case VK_PRIOR:
        // Page moves are counted in rows and ignore hidden rows; they stop at the first scrolling
        // row and the last row.
        row = std::max(m_fixedRows, row - page);
        break;
    case VK_NEXT:
        row = std::min(m_rows - 1, row + page);
        break;
    case VK_HOME:
        // Home and End go to the first scrolling and last column; with Ctrl they also go to the
        // first scrolling and last row.
        column = m_fixedCols;
        if (ctrl)
            row = m_fixedRows;
        break;
    case VK_END:
        column = m_cols - 1;
        if (ctrl)
            row = m_rows - 1;
        break;
    }
    // The target cell is always scrolled into view, even when it is already current.
    MoveCurrent(row, column, true);
    return true;
}

STDMETHODIMP FlexGrid::TranslateAccelerator(LPMSG msg)
{
    if (!msg)
        return E_POINTER;
    // Navigation keys are handled here, before the container's own key handling can use them;
    // S_FALSE leaves any other message to the caller.
    if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && IsNavigationKey(msg->wParam)) {
        HandleKey(msg->wParam);
        return S_OK;
    }
    return S_FALSE;
}

// ---- Texts and cell looks

STDMETHODIMP FlexGrid::get_TextMatrix(long row, long column, BSTR* text)
{
    if (!text)
        return E_POINTER;
    if (!ValidCell(row, column))
        return E_INVALIDARG;
    const CellText& value = At(row, column).text;
    *text = ::SysAllocStringLen(value.c_str(), static_cast<UINT>(value.size()));
    // The copy keeps the exact length, so a text with embedded zeros comes back whole.
    return *text ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP FlexGrid::put_TextMatrix(long row, long column, BSTR text)
{
    if (!ValidCell(row, column))
        return E_INVALIDARG;
    // A null BSTR is stored as an empty text.
    At(row, column).text.assign(text ? text : L"", text ? ::SysStringLen(text) : 0);
    InvalidateCell(row, column);
    return S_OK;
}

STDMETHODIMP FlexGrid::get_CellLeft(long* twips)
{
    EnsureLayout();
    RECT rect = {};
    // For a current cell out of view CellRect fails, the rectangle stays zero and the result is 0.
    CellRect(m_row, m_col, &rect);
    return Get(twips, static_cast<long>(rect.left) * m_twipsX);
}

STDMETHODIMP FlexGrid::get_CellTop(long* twips)
{
    EnsureLayout();
    RECT rect = {};
    CellRect(m_row, m_col, &rect);
    return Get(twips, static_cast<long>(rect.top) * m_twipsY);
}

STDMETHODIMP FlexGrid::get_CellWidth(long* twips)
{
    // Width and height are given whether or not the cell is in view.
    return Get(twips, ValidCell(m_row, m_col) ? static_cast<long>(ColumnPixels(m_col)) * m_twipsX : 0L);
}

STDMETHODIMP FlexGrid::get_CellHeight(long* twips)
{
    return Get(twips, ValidCell(m_row, m_col) ? static_cast<long>(RowPixels(m_row)) * m_twipsY : 0L);
}

STDMETHODIMP FlexGrid::put_CellAlignment(short alignment)
{
    // The painter splits a value by 3: the quotient picks left, centre or right and the remainder
    // top, centre or bottom; flexAlignGeneral chooses by the text's content.
    if (alignment < 0 || alignment > flexAlignGeneral)
        return E_INVALIDARG;
    return PutCell(&Cell::alignment, alignment);
}

STDMETHODIMP FlexGrid::get_MergeRow(long row, VARIANT_BOOL* merge)
{
    if (row < 0 || row >= m_rows)
        return E_INVALIDARG;
    return GetBool(merge, m_mergeRow[row]);
}

STDMETHODIMP FlexGrid::put_MergeRow(long row, VARIANT_BOOL merge)
{
    if (row < 0 || row >= m_rows)
        return E_INVALIDARG;
    // Only affects painting while MergeCells is not flexMergeNever.
    m_mergeRow[row] = merge != VARIANT_FALSE;
    InvalidateAll();
    return S_OK;
}

STDMETHODIMP FlexGrid::put_WordWrap(VARIANT_BOOL wrap)
{
    m_wordWrap = wrap != VARIANT_FALSE;
    InvalidateAll();
    return S_OK;
}

STDMETHODIMP FlexGrid::put_BorderStyle(long style)
{
    if (style < 0 || style > 1)
        return E_INVALIDARG;
    m_borderStyle = style;
    if (m_hWnd) {
        LONG_PTR windowStyle = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
        // SWP_FRAMECHANGED makes the window work out its border again, so the style change shows
        // at once.
        windowStyle = style ? (windowStyle | WS_BORDER) : (windowStyle & ~static_cast<LONG_PTR>(WS_BORDER));
        ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, windowStyle);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    return S_OK;
}

STDMETHODIMP FlexGrid::put_Redraw(VARIANT_BOOL redraw)
{
    bool on = redraw != VARIANT_FALSE;
    if (on == m_redraw)
        return S_OK;
    // Turning redrawing off only stops invalidation and painting; turning it on applies any
    // pending layout and repaints everything.
    m_redraw = on;
    if (on) {
        EnsureLayout();
        InvalidateAll();
    }
    return S_OK;
}

// ---- Font

HFONT FlexGrid::CurrentFont() const
{
    HFONT font = nullptr;
    // The handle stays owned by the font object and must not be deleted here; without a usable
    // handle the stock GUI font is used.
    if (m_font)
        m_font->get_hFont(&font);
    return font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

void FlexGrid::FontChanged()
{
    HFONT font = CurrentFont();
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICW metrics = {};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    // The default row height follows the font: a text height of 13 pixels gives rows of 17.
    m_defaultRowPixels = metrics.tmHeight + 4;
    Relayout();
}

STDMETHODIMP FlexGrid::get_Font(IFontDisp** font)
{
    if (!font)
        return E_POINTER;
    *font = nullptr;
    // Without a font the result is S_FALSE with a null pointer.
    return m_font ? m_font->QueryInterface(IID_IFontDisp, reinterpret_cast<void**>(font)) : S_FALSE;
}

STDMETHODIMP FlexGrid::putref_Font(IFontDisp* font)
{
    IFont* replacement = nullptr;
    // QueryInterface adds the reference the grid keeps; a null or unsuitable object leaves the
    // current font in place.
    if (!font || FAILED(font->QueryInterface(IID_IFont, reinterpret_cast<void**>(&replacement))))
        return E_INVALIDARG;
    if (m_font)
        m_font->Release();
    m_font = replacement;
    FontChanged();
    return S_OK;
}

STDMETHODIMP FlexGrid::get_FontName(BSTR* name)
{
    if (!name)
        return E_POINTER;
    *name = nullptr;
    return m_font ? m_font->get_Name(name) : E_FAIL;
}

STDMETHODIMP FlexGrid::put_FontName(BSTR name)
{
    if (!m_font)
        return E_FAIL;
    // The row height is worked out again even when the new name was refused; the refusal is still
    // returned.
    HRESULT hr = m_font->put_Name(name);
    FontChanged();
    return hr;
}

// ---- Painting

void FlexGrid::InvalidateAll()
{
    // The background is not erased, because WM_ERASEBKGND is swallowed and Paint covers the whole
    // client area.
    if (m_hWnd && m_redraw)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void FlexGrid::InvalidateCell(long row, long column)
{
    if (!m_hWnd || !m_redraw)
        return;
    RECT rect;
    if (!CellRect(row, column, &rect))
        return;
    // In a merged row the invalidated area is widened to the full client width, since a merged
    // cell may be wider than its own column.
    if (m_mergeCells && m_mergeRow[row]) {
        // A merged cell may stretch over the whole row.
        SIZE client = ClientSize();
        rect.left = 0;
        rect.right = client.cx;
    }
    ::InvalidateRect(m_hWnd, &rect, FALSE);
}

void FlexGrid::Paint(HDC target, const RECT& update)
{
    SIZE client = ClientSize();
    if (client.cx <= 0 || client.cy <= 0)
        return;
    // The buffer is made again only when the client has outgrown it, so a smaller client reuses
    // the larger buffer.
    if (!m_bufferDC || m_bufferSize.cx < client.cx || m_bufferSize.cy < client.cy) {
        if (m_bufferDC) {
            ::SelectObject(m_bufferDC, m_bufferOld);
            ::DeleteDC(m_bufferDC);
            ::DeleteObject(m_buffer);
        }
        m_bufferDC = ::CreateCompatibleDC(target);
        m_buffer = ::CreateCompatibleBitmap(target, client.cx, client.cy);
        m_bufferOld = ::SelectObject(m_bufferDC, m_buffer);
        m_bufferSize = client;
    }
    HDC dc = m_bufferDC;
    ::SetBkColor(dc, Resolve(m_backColorBkg));
    // The whole buffer is first filled with the background colour, which shows beyond the last row
    // and column.
    RECT all = {0, 0, client.cx, client.cy};
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);

    HFONT font = CurrentFont();
    // The bold font is keyed by the handle it was made from and is made again only when that
    // handle changes.
    if (m_boldOf != font) {
        if (m_boldFont)
            ::DeleteObject(m_boldFont);
        LOGFONTW logfont = {};
        ::GetObjectW(font, sizeof logfont, &logfont);
        logfont.lfWeight = FW_BOLD;
        m_boldFont = ::CreateFontIndirectW(&logfont);
        m_boldOf = font;
    }
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);

    std::vector<Line> rows, columns;
    VisibleLines(true, rows);
    VisibleLines(false, columns);
    bool focused = ::GetFocus() == m_hWnd;
    for (const Line& row : rows) {
        // Rows hidden or wholly outside the update rectangle are skipped.
        if (row.extent == 0 || row.start >= update.bottom || row.start + row.extent <= update.top)
            continue;
        bool merge = m_mergeCells && m_mergeRow[row.index];
        for (size_t i = 0; i < columns.size(); ++i) {
            const Line& column = columns[i];
            if (column.extent == 0)
                continue;
            RECT rect = {column.start, row.start, column.start + column.extent, row.start + row.extent};
            if (merge) {
                // Equal texts next to each other in the same part (fixed or not) are one cell.
                bool fixed = column.index < m_fixedCols;
                const CellText& text = At(row.index, column.index).text;
                // A run stops where the fixed columns end: with texts "A", "A", "B" in a merged
                // row, the first two columns are painted once as one cell with the first column's
                // colours and alignment, and the loop index moves past the second so it is not
                // painted again.
                while (i + 1 < columns.size() && (columns[i + 1].index < m_fixedCols) == fixed &&
                       At(row.index, columns[i + 1].index).text == text) {
                    ++i;
                    rect.right = columns[i].start + columns[i].extent;
                }
            }
            // Cells are clipped against the update rectangle only after merging, so a merged span
            // that reaches into the update is painted whole.
            if (rect.left >= update.right || rect.right <= update.left)
                continue;
            PaintCell(dc, rect, row.index, column.index,
                      focused && row.index == m_row && (column.index == m_col || (merge && rect.left <= 0)));
        }
    }
    ::SelectObject(dc, oldFont);
    ::BitBlt(target, update.left, update.top, update.right - update.left, update.bottom - update.top, dc,
             update.left, update.top, SRCCOPY);
}

void FlexGrid::PaintCell(HDC dc, const RECT& rect, long row, long column, bool focused)
{
    // Drawing order is background, grid lines, text, then focus frame, each drawn over the one
    // before.
    ++m_paintedCells;
    const Cell& cell = At(row, column);
    bool fixed = IsFixed(row, column);
    COLORREF back = BackOf(cell, fixed);
    COLORREF fore = ForeOf(cell, fixed);
    ::SetBkColor(dc, back);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);

    long lines = fixed ? m_gridLinesFixed : m_gridLines;
    RECT inner = rect;
    // Flat lines are one pixel wide on the right and bottom only; the neighbours' lines close the
    // other sides.
    if (lines == flexGridFlat) {
        ::SetBkColor(dc, Resolve(fixed ? m_gridColorFixed : m_gridColor));
        RECT right = {rect.right - 1, rect.top, rect.right, rect.bottom};
        RECT bottom = {rect.left, rect.bottom - 1, rect.right, rect.bottom};
        ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &right, nullptr, 0, nullptr);
        ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &bottom, nullptr, 0, nullptr);
        inner.right -= 1;
        inner.bottom -= 1;
    } else if (lines == flexGridInset || lines == flexGridRaised) {
        RECT edge = rect;
        ::DrawEdge(dc, &edge, lines == flexGridInset ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        ::InflateRect(&inner, -1, -1);
    }

    if (!cell.text.empty()) {
        short alignment = cell.alignment;
        // A general cell is right-aligned when its whole text reads as a number, otherwise
        // left-aligned.
        if (alignment == flexAlignGeneral)
            alignment = LooksNumeric(cell.text.c_str()) ? flexAlignRightCenter : flexAlignLeftCenter;
        // The quotient by 3 picks the horizontal place: 7 gives 2, right, and 7 % 3 = 1 centres it
        // vertically.
        UINT format = DT_NOPREFIX | (alignment / 3 == 0 ? DT_LEFT : alignment / 3 == 1 ? DT_CENTER : DT_RIGHT);
        RECT text = inner;
        text.left += kTextMargin;
        text.right -= kTextMargin;
        // The bold font is selected only for bold cells and the previous font restored after
        // drawing.
        HGDIOBJ old = cell.bold ? ::SelectObject(dc, m_boldFont) : nullptr;
        const UINT singleLine =
            DT_SINGLELINE | (alignment % 3 == 0 ? DT_TOP : alignment % 3 == 1 ? DT_VCENTER : DT_BOTTOM);
        // DT_VCENTER and DT_BOTTOM apply only to single-line text, so for wrapped text the height
        // is measured with DT_CALCRECT and the vertical place is set by hand: a 40-pixel area with
        // 28 pixels of text starts 6 pixels lower when centred, 12 when at the bottom.
        if (m_wordWrap) {
            RECT measured = text;
            ::DrawTextW(dc, cell.text.c_str(), static_cast<int>(cell.text.size()), &measured,
                        format | DT_WORDBREAK | DT_CALCRECT);
            int spare = (text.bottom - text.top) - (measured.bottom - measured.top);
            if (spare < 0) {
                // Wrapped lines taller than the cell would show cut through:
                // one line instead, its cut end marked.
                format |= singleLine | DT_END_ELLIPSIS;
            } else {
                if (alignment % 3 == 1)
                    text.top += spare / 2;
                else if (alignment % 3 == 2)
                    text.top += spare;
                format |= DT_WORDBREAK;
            }
        } else {
            format |= singleLine;
        }
        ::SetTextColor(dc, fore);
        ::DrawTextW(dc, cell.text.c_str(), static_cast<int>(cell.text.size()), &text, format);
        if (old)
            ::SelectObject(dc, old);
    }

    if (focused && m_focusRect != flexFocusNone) {
        RECT frame = inner;
        // The heavy frame is two one-pixel frames in the text colour; the light one is the system
        // focus rectangle, drawn with fixed black and white colours so it does not take the cell's
        // colours.
        if (m_focusRect == flexFocusHeavy) {
            HBRUSH brush = ::CreateSolidBrush(fore);
            ::FrameRect(dc, &frame, brush);
            ::InflateRect(&frame, -1, -1);
            ::FrameRect(dc, &frame, brush);
            ::DeleteObject(brush);
        } else {
            ::SetTextColor(dc, RGB(0, 0, 0));
            ::SetBkColor(dc, RGB(255, 255, 255));
            ::DrawFocusRect(dc, &frame);
        }
    }
}

// Copies a cell's text, its shown colours after the grid's defaults are applied, and its boldness
// for callers outside the class.
bool FlexGrid::View(long row, long column, FlexGridCellView* view) const
{
    if (!view || !ValidCell(row, column))
        return false;
    const Cell& cell = At(row, column);
    bool fixed = IsFixed(row, column);
    view->text.assign(cell.text.c_str(), cell.text.size());
    view->back = BackOf(cell, fixed);
    view->fore = ForeOf(cell, fixed);
    view->bold = cell.bold;
    return true;
}

// ---- Events

void FlexGrid::Fire(DISPID id, short button, short shift, long x, long y, bool withArguments)
{
    // With no sink connected, events are dropped.
    if (!m_sink)
        return;
    VARIANT arguments[4];
    // Arguments go in reverse order.
    arguments[3].vt = VT_I2;
    arguments[3].iVal = button;
    arguments[2].vt = VT_I2;
    arguments[2].iVal = shift;
    arguments[1].vt = VT_I4;
    arguments[1].lVal = x;
    arguments[0].vt = VT_I4;
    arguments[0].lVal = y;
    DISPPARAMS params = {withArguments ? arguments : nullptr, nullptr, withArguments ? 4u : 0u, 0};
    IDispatch* sink = m_sink;
    // The extra reference keeps the object alive if the sink releases the grid while handling the
    // event.
    AddRef();
    sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    Release();
}

// ---- Window

LRESULT CALLBACK FlexGrid::WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The object pointer lives in the window's user data; messages sent before WM_NCCREATE find it
    // zero and go to DefWindowProcW.
    FlexGrid* grid = reinterpret_cast<FlexGrid*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (msg == WM_NCCREATE) {
        // Initialize passes the object as the creation parameter, so it is known from the first
        // message on.
        grid = static_cast<FlexGrid*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(grid));
        grid->m_hWnd = hWnd;
    }
    if (!grid)
        return ::DefWindowProcW(hWnd, msg, wParam, lParam);
    // WM_NCDESTROY is the window's last message; clearing both links keeps later calls from
    // reaching a destroyed window.
    if (msg == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
        grid->m_hWnd = nullptr;
        return ::DefWindowProcW(hWnd, msg, wParam, lParam);
    }
    // Keep the object while one of its events runs into code that releases it.
    grid->AddRef();
    LRESULT result = grid->Handle(msg, wParam, lParam);
    grid->Release();
    return result;
}

LRESULT FlexGrid::Handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND hWnd = m_hWnd;
    // The coordinates are cast through short so positions left of or above the client area, seen
    // while the mouse is captured, come out negative.
    int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The layout is brought up to date before BeginPaint, because changing the scroll bars can
        // resize the client area; with redrawing off, BeginPaint and EndPaint still validate the
        // area.
        EnsureLayout();
        HDC dc = ::BeginPaint(hWnd, &ps);
        if (m_redraw)
            Paint(dc, ps.rcPaint);
        ::EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: {
        // Paints the whole client area into the given DC, even while redrawing is off.
        RECT all = {0, 0, ClientSize().cx, ClientSize().cy};
        Paint(reinterpret_cast<HDC>(wParam), all);
        return 0;
    }
    case WM_ERASEBKGND:
        // Background erasing is skipped because Paint fills every pixel from its buffer.
        return 1;
    case WM_SIZE:
        // A resize caused by UpdateScrollBars itself is ignored; that loop measures the client
        // again on its own.
        if (!m_inScrollUpdate) {
            Relayout();
            EnsureLayout();
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Focus changes repaint the current cell so its focus frame appears or goes.
        InvalidateCell(m_row, m_col);
        return 0;
    case WM_GETDLGCODE:
        // Asks a dialog to pass arrow keys and characters to the grid instead of using them for
        // dialog navigation.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        if (HandleKey(wParam))
            return 0;
        break;
    case WM_VSCROLL:
        OnScroll(SB_VERT, LOWORD(wParam));
        return 0;
    case WM_HSCROLL:
        OnScroll(SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        OnButtonDown(ButtonOf(msg), wParam, x, y);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        OnButtonUp(ButtonOf(msg), wParam, x, y);
        if (msg == WM_RBUTTONUP)
            break; // on to the default processing: WM_CONTEXTMENU
        return 0;
    case WM_LBUTTONDBLCLK:
        // A double-click counts as a left press, so the WM_LBUTTONUP that follows releases the
        // capture; it fires DblClick without arguments and no MouseDown.
        HitTest(x, y, &m_mouseRow, &m_mouseCol);
        m_pressed |= 1;
        ::SetCapture(hWnd);
        Fire(DISPID_DBLCLICK);
        return 0;
    case WM_MOUSEMOVE:
        if (m_resizeColumn >= 0) {
            // The new width is the start width plus the mouse's movement, never below 0: starting
            // at 64 pixels at x = 100 and moving to x = 80 gives 44 pixels, 660 twips at 15 per
            // pixel. Going through put_ColWidth marks the layout and repaints.
            int pixels = std::max(0, m_resizeStartPixels + x - m_resizeStartX);
            put_ColWidth(m_resizeColumn, pixels * m_twipsX);
            return 0;
        }
        break;
    case WM_SETCURSOR:
        // The sizing cursor shows over a draggable border and for the whole of a drag.
        if (LOWORD(lParam) == HTCLIENT) {
            POINT point;
            ::GetCursorPos(&point);
            ::ScreenToClient(hWnd, &point);
            if (m_resizeColumn >= 0 || ResizeBorderAt(point.x, point.y) >= 0) {
                ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
                return TRUE;
            }
        }
        break;
    case WM_TIMER:
        if (wParam == kBarTimer) {
            ShowScrollBarPlaces();
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        // Losing the capture by any means ends a drag and forgets the pressed buttons.
        m_resizeColumn = -1;
        m_pressed = 0;
        break;
    default:
        break;
    }
    return ::DefWindowProcW(hWnd, msg, wParam, lParam);
}

void FlexGrid::OnScroll(int bar, int code)
{
    EnsureLayout();
    bool vertical = bar == SB_VERT;
    long first = vertical ? m_top : m_left, fixed = vertical ? m_fixedRows : m_fixedCols;
    long count = vertical ? m_rows : m_cols;
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ::GetScrollInfo(m_hWnd, bar, &info);
    // A page is the scroll bar's page size, at least 1.
    long page = std::max(1L, static_cast<long>(info.nPage));
    switch (code) {
    case SB_LINEUP:
        --first;
        break;
    case SB_LINEDOWN:
        ++first;
        break;
    case SB_PAGEUP:
        first -= page;
        break;
    case SB_PAGEDOWN:
        first += page;
        break;
    case SB_TOP:
        first = fixed;
        break;
    case SB_BOTTOM:
        // Jumping toward the last line relies on SetFirst to clamp it to the last first line that
        // fills the view.
        first = count - 1;
        break;
    case SB_THUMBTRACK:
        if (!m_scrollTrack)
            return;
        // Thumb positions count from the first scrolling line, hence the added fixed count; while
        // the thumb is dragged the view follows only with ScrollTrack, otherwise it moves when the
        // thumb is dropped.
        first = fixed + info.nTrackPos;
        break;
    case SB_THUMBPOSITION:
        first = fixed + info.nTrackPos;
        break;
    default:
        return;
    }
    if (vertical)
        SetFirst(true, first);
    else
        SetFirst(false, first);
}

void FlexGrid::OnButtonDown(short button, WPARAM keys, int x, int y)
{
    HWND hWnd = m_hWnd;
    EnsureLayout();
    // Taking the focus can run code in other windows that destroys this one, so the window is
    // checked again before going on.
    if (::GetFocus() != hWnd)
        ::SetFocus(hWnd);
    if (!m_hWnd)
        return;
    if (button == 1) {
        // A left press on a header border starts a column drag instead of a click, and fires no
        // MouseDown.
        int border = ResizeBorderAt(x, y);
        if (border >= 0) {
            m_resizeColumn = border;
            m_resizeStartX = x;
            m_resizeStartPixels = ColumnPixels(border);
            ::SetCapture(hWnd);
            return;
        }
    }
    HitTest(x, y, &m_mouseRow, &m_mouseCol);
    m_pressed |= button;
    ::SetCapture(hWnd);
    // The handler sees the current cell as it was before the press; then a
    // left press makes a cell of the scrolling part current.
    Fire(DISPID_MOUSEDOWN, button, ShiftState(keys), x, y, true);
    // The event handler may have destroyed the window, so it is checked again; a press in the
    // fixed part moves nothing.
    if (m_hWnd && button == 1 && m_mouseRow >= m_fixedRows && m_mouseCol >= m_fixedCols)
        MoveCurrent(m_mouseRow, m_mouseCol, true);
}

void FlexGrid::OnButtonUp(short button, WPARAM keys, int x, int y)
{
    // Ending a column drag fires no MouseUp.
    if (m_resizeColumn >= 0 && button == 1) {
        m_resizeColumn = -1;
        ::ReleaseCapture();
        return;
    }
    m_pressed &= ~button;
    // Capture is released only once all pressed buttons are up.
    if (!m_pressed && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    Fire(DISPID_MOUSEUP, button, ShiftState(keys), x, y, true);
}

} // namespace

HRESULT CreateFlexGrid(HWND parent, IUnknown** control)
{
    if (!control)
        return E_POINTER;
    *control = nullptr;
    // new (std::nothrow) gives null instead of throwing when memory runs out.
    FlexGrid* grid = new (std::nothrow) FlexGrid();
    if (!grid)
        return E_OUTOFMEMORY;
    HRESULT hr = grid->Initialize(parent);
    if (FAILED(hr)) {
        // Dropping the only reference deletes the object, and its destructor cleans up whatever
        // Initialize had made.
        grid->Release();
        return hr;
    }
    *control = static_cast<IMSFlexGrid*>(grid);
    return S_OK;
}

bool FlexGridViewCell(HWND grid, long row, long column, FlexGridCellView* view)
{
    FlexGrid* object = FlexGrid::FromWindow(grid);
    // Windows of any other class give false.
    return object && object->View(row, column, view);
}

long long FlexGridPaintedCells(HWND grid)
{
    FlexGrid* object = FlexGrid::FromWindow(grid);
    // Windows of any other class give 0.
    return object ? object->PaintedCells() : 0;
}
