// The grid control: a window of cells with fixed header rows and columns,
// per-cell texts, colours, bold and alignment, scrolling, merging of equal
// texts and column resizing by the mouse. It is a COM object: hosts make it
// by name ("MSFlexGridLib.MSFlexGrid.1", see AxHost.h) and talk to it through
// IMSFlexGrid; it fires its events (DblClick, RowColChange, MouseDown,
// MouseUp) synchronously to one IDispatch sink (FlexGridEvents.h) and takes
// navigation keys through IOleInPlaceActiveObject::TranslateAccelerator.
//
// Sizes are in twips (1440 per logical inch), colours are OLE colours
// (a COLORREF, or 0x800000nn for system colour nn). Row and column numbers
// are 0-based and count the fixed rows and columns.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <olectl.h>
#include <ocidl.h>

#include <string>

// Values of the enumerated properties.
enum FlexFocusRect : long { flexFocusNone = 0, flexFocusLight = 1, flexFocusHeavy = 2 };
enum FlexGridLines : long { flexGridNone = 0, flexGridFlat = 1, flexGridInset = 2, flexGridRaised = 3 };
enum FlexHighLight : long { flexHighlightNever = 0, flexHighlightAlways = 1, flexHighlightWithFocus = 2 };
enum FlexMergeCells : long { flexMergeNever = 0, flexMergeFree = 1 };
enum FlexAllowUserResizing : long { flexResizeNone = 0, flexResizeColumns = 1 };
// CellAlignment: horizontal left/centre/right by thirds, vertical top/centre/bottom
// within each third; 9 is "general" (text left, numbers right, centred vertically).
enum FlexAlignment : long {
    flexAlignLeftTop = 0, flexAlignLeftCenter = 1, flexAlignLeftBottom = 2,
    flexAlignCenterTop = 3, flexAlignCenterCenter = 4, flexAlignCenterBottom = 5,
    flexAlignRightTop = 6, flexAlignRightCenter = 7, flexAlignRightBottom = 8,
    flexAlignGeneral = 9
};

// The event that RowColChange fires under (the others are the standard
// DISPID_DBLCLICK, DISPID_MOUSEDOWN and DISPID_MOUSEUP).
const DISPID DISPID_FLEXGRID_ROWCOLCHANGE = 70;

struct IMSFlexGrid : public IUnknown {
    // Shape
    STDMETHOD(get_Rows)(long* value) = 0;
    STDMETHOD(put_Rows)(long value) = 0;
    STDMETHOD(get_Cols)(long* value) = 0;
    STDMETHOD(put_Cols)(long value) = 0;
    STDMETHOD(get_FixedRows)(long* value) = 0;
    STDMETHOD(put_FixedRows)(long value) = 0;
    STDMETHOD(get_FixedCols)(long* value) = 0;
    STDMETHOD(put_FixedCols)(long value) = 0;
    STDMETHOD(get_RowHeight)(long row, long* twips) = 0;
    STDMETHOD(put_RowHeight)(long row, long twips) = 0; // 0 hides the row
    STDMETHOD(get_ColWidth)(long column, long* twips) = 0;
    STDMETHOD(put_ColWidth)(long column, long twips) = 0; // 0 hides the column
    STDMETHOD(get_RowHeightMin)(long* twips) = 0;
    STDMETHOD(put_RowHeightMin)(long twips) = 0;
    // Scrolling and the current cell (a Row or Col put fires RowColChange)
    STDMETHOD(get_TopRow)(long* value) = 0;
    STDMETHOD(put_TopRow)(long value) = 0;
    STDMETHOD(get_LeftCol)(long* value) = 0;
    STDMETHOD(put_LeftCol)(long value) = 0;
    STDMETHOD(get_Row)(long* value) = 0;
    STDMETHOD(put_Row)(long value) = 0;
    STDMETHOD(get_Col)(long* value) = 0;
    STDMETHOD(put_Col)(long value) = 0;
    STDMETHOD(get_RowIsVisible)(long row, VARIANT_BOOL* visible) = 0;
    STDMETHOD(get_ColIsVisible)(long column, VARIANT_BOOL* visible) = 0;
    STDMETHOD(get_MouseRow)(long* value) = 0;
    STDMETHOD(get_MouseCol)(long* value) = 0;
    // Texts
    STDMETHOD(get_Text)(BSTR* text) = 0; // the current cell
    STDMETHOD(put_Text)(BSTR text) = 0;
    STDMETHOD(get_TextMatrix)(long row, long column, BSTR* text) = 0;
    STDMETHOD(put_TextMatrix)(long row, long column, BSTR text) = 0;
    // The current cell: place (twips, in the control's client area) and looks.
    // A cell colour of 0 stands for the grid's own colour of that cell.
    STDMETHOD(get_CellLeft)(long* twips) = 0;
    STDMETHOD(get_CellTop)(long* twips) = 0;
    STDMETHOD(get_CellWidth)(long* twips) = 0;
    STDMETHOD(get_CellHeight)(long* twips) = 0;
    STDMETHOD(get_CellBackColor)(OLE_COLOR* color) = 0;
    STDMETHOD(put_CellBackColor)(OLE_COLOR color) = 0;
    STDMETHOD(get_CellForeColor)(OLE_COLOR* color) = 0;
    STDMETHOD(put_CellForeColor)(OLE_COLOR color) = 0;
    STDMETHOD(get_CellFontBold)(VARIANT_BOOL* bold) = 0;
    STDMETHOD(put_CellFontBold)(VARIANT_BOOL bold) = 0;
    STDMETHOD(get_CellAlignment)(short* alignment) = 0;
    STDMETHOD(put_CellAlignment)(short alignment) = 0;
    // Looks of the whole grid
    STDMETHOD(get_BackColor)(OLE_COLOR* color) = 0;
    STDMETHOD(put_BackColor)(OLE_COLOR color) = 0;
    STDMETHOD(get_ForeColor)(OLE_COLOR* color) = 0;
    STDMETHOD(put_ForeColor)(OLE_COLOR color) = 0;
    STDMETHOD(get_BackColorFixed)(OLE_COLOR* color) = 0;
    STDMETHOD(put_BackColorFixed)(OLE_COLOR color) = 0;
    STDMETHOD(get_ForeColorFixed)(OLE_COLOR* color) = 0;
    STDMETHOD(put_ForeColorFixed)(OLE_COLOR color) = 0;
    STDMETHOD(get_GridColor)(OLE_COLOR* color) = 0;
    STDMETHOD(put_GridColor)(OLE_COLOR color) = 0;
    STDMETHOD(get_GridColorFixed)(OLE_COLOR* color) = 0;
    STDMETHOD(put_GridColorFixed)(OLE_COLOR color) = 0;
    STDMETHOD(get_GridLines)(long* value) = 0;
    STDMETHOD(put_GridLines)(long value) = 0;
    STDMETHOD(get_GridLinesFixed)(long* value) = 0;
    STDMETHOD(put_GridLinesFixed)(long value) = 0;
    STDMETHOD(get_FocusRect)(long* value) = 0;
    STDMETHOD(put_FocusRect)(long value) = 0;
    STDMETHOD(get_HighLight)(long* value) = 0;
    STDMETHOD(put_HighLight)(long value) = 0;
    STDMETHOD(get_Font)(IFontDisp** font) = 0;
    STDMETHOD(putref_Font)(IFontDisp* font) = 0;
    STDMETHOD(get_FontName)(BSTR* name) = 0;
    STDMETHOD(put_FontName)(BSTR name) = 0;
    STDMETHOD(get_WordWrap)(VARIANT_BOOL* wrap) = 0;
    STDMETHOD(put_WordWrap)(VARIANT_BOOL wrap) = 0;
    STDMETHOD(get_BorderStyle)(long* style) = 0; // 0 none, 1 single
    STDMETHOD(put_BorderStyle)(long style) = 0;
    // Behaviour
    STDMETHOD(get_ScrollTrack)(VARIANT_BOOL* track) = 0;
    STDMETHOD(put_ScrollTrack)(VARIANT_BOOL track) = 0;
    STDMETHOD(get_Redraw)(VARIANT_BOOL* redraw) = 0;
    STDMETHOD(put_Redraw)(VARIANT_BOOL redraw) = 0; // off: changes paint nothing until it is on again
    STDMETHOD(get_MergeCells)(long* value) = 0;
    STDMETHOD(put_MergeCells)(long value) = 0;
    STDMETHOD(get_MergeRow)(long row, VARIANT_BOOL* merge) = 0;
    STDMETHOD(put_MergeRow)(long row, VARIANT_BOOL merge) = 0; // equal adjacent texts of the row merge
    STDMETHOD(get_AllowUserResizing)(long* value) = 0;
    STDMETHOD(put_AllowUserResizing)(long value) = 0;
    STDMETHOD(get_hWnd)(HWND* window) = 0;
};

// Connects the one event sink (null disconnects).
struct IFlexGridEventSource : public IUnknown {
    STDMETHOD(AdviseEvents)(IDispatch* sink) = 0;
    STDMETHOD(UnadviseEvents)() = 0;
};

__CRT_UUID_DECL(IMSFlexGrid, 0xc81a94d2, 0x6e07, 0x4b39, 0xa4, 0x1f, 0x58, 0x2b, 0xd9, 0x03, 0x7c, 0xe6)
__CRT_UUID_DECL(IFlexGridEventSource, 0x7b3e2a61, 0x0c4d, 0x4f2e, 0x9a, 0x51, 0x3d, 0x8e, 0x62, 0x10, 0xb7, 0x4c)

// Makes a grid as a child of parent (hidden until shown); the object's
// IUnknown, with one reference for the caller. Releasing the last reference
// destroys the window.
HRESULT CreateFlexGrid(HWND parent, IUnknown** control);

// For tests and benchmarks: what a cell shows (its colours resolved to the
// COLORREF painted when the cell is not drawn with the focus rectangle).
struct FlexGridCellView {
    std::wstring text;
    COLORREF back;
    COLORREF fore;
    bool bold;
};
bool FlexGridViewCell(HWND grid, long row, long column, FlexGridCellView* view);
// Cells painted since the window was made.
long long FlexGridPaintedCells(HWND grid);
