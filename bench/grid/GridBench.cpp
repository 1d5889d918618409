// The grid's cost per painted page and per filled cell does not grow with its
// rows: a 1001 x 27 grid repainted at its top, middle and end and paged
// through with WM_VSCROLL, against repainting the one page of a 10 x 27 grid
// in the same window (sized so that a page holds those 10 rows); and filling
// all 27,027 cells with Redraw off against filling the 270 of the small grid.
// Prints "RESULT <key> <value>" lines and the ratios; exits 1 when a ratio is
// above MaxRatio.
#include "bench/BenchClock.h"
#include "shell/controls/GridControl.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int Columns = 27;
constexpr int BigRows = 1001;
constexpr int SmallRows = 10;
constexpr int Fixed = 2;
constexpr double MaxRatio = 1.3;
constexpr int Rounds = 9;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class HostWindow : public CWindowImpl<HostWindow, CWindow, CFrameWinTraits> {
public:
    DECLARE_WND_CLASS_EX(L"GridBenchHost", 0, COLOR_BTNFACE)
    BEGIN_MSG_MAP(HostWindow)
    END_MSG_MAP()
};

void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void Shape(GridControl& grid, int rows)
{
    grid.SetSize(rows, Columns);
    CComPtr<IMSFlexGrid> control = grid.GetGrid();
    control->put_FixedRows(Fixed);
    control->put_FixedCols(Fixed);
}

// Seconds per cell to fill every cell of a new rows x Columns grid with Redraw off.
double FillSeconds(GridControl& grid, int rows, int repeats)
{
    double seconds = 0;
    for (int n = 0; n < repeats; ++n) {
        Shape(grid, rows);
        CComPtr<IMSFlexGrid> control = grid.GetGrid();
        VARIANT_BOOL previous = grid.SetRedraw(VARIANT_FALSE);
        // The puts alone: switching Redraw back on lays out and paints once, whatever the size.
        double start = Seconds();
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < Columns; ++c) {
                wchar_t text[32];
                std::swprintf(text, 32, L"%03d-CELL%02d", r, c);
                control->put_TextMatrix(r, c, CComBSTR(text));
            }
        seconds += Seconds() - start;
        grid.SetRedraw(previous);
    }
    return seconds / (static_cast<double>(rows) * Columns * repeats);
}

void Repaint(HWND window)
{
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

struct PageCost {
    double seconds; // per painted page
    double cells;   // cells painted per page
};

PageCost RepaintPages(GridControl& grid, const long* tops, int topCount, int repeats, bool pageThrough)
{
    CComPtr<IMSFlexGrid> control = grid.GetGrid();
    HWND window = grid.GetGridWindow();
    long long cellsBefore = FlexGridPaintedCells(window);
    int pages = 0;
    double start = Seconds();
    for (int n = 0; n < repeats; ++n) {
        for (int i = 0; i < topCount; ++i) {
            control->put_TopRow(tops[i]);
            Repaint(window);
            ++pages;
        }
        if (pageThrough) {
            control->put_TopRow(Fixed);
            ::UpdateWindow(window);
            for (;;) {
                long before = 0, after = 0;
                control->get_TopRow(&before);
                ::SendMessageW(window, WM_VSCROLL, SB_PAGEDOWN, 0);
                control->get_TopRow(&after);
                if (after == before)
                    break;
                ::UpdateWindow(window);
                ++pages;
            }
        }
    }
    double seconds = Seconds() - start;
    return {seconds / pages, static_cast<double>(FlexGridPaintedCells(window) - cellsBefore) / pages};
}

} // namespace

int main()
{
    HostWindow host;
    RECT frame = {0, 0, 720, 400};
    if (!host.Create(nullptr, frame, L"Grid benchmark", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN)) {
        std::printf("no window\n");
        return 1;
    }
    host.ShowWindow(SW_SHOW);
    GridControl grid;
    RECT area = {0, 0, 700, 300};
    if (!grid.Create(host, area, nullptr, 0, 0, 100)) {
        std::printf("no grid\n");
        return 1;
    }
    grid.EnableNotifications(false);

    // A window whose page holds exactly the small grid's rows.
    Shape(grid, SmallRows);
    CComPtr<IMSFlexGrid> control = grid.GetGrid();
    long rowTwips = 0;
    control->get_RowHeight(0, &rowTwips);
    int rowPixels = static_cast<int>(rowTwips) / GridControl::TwipsPerPixelY();
    RECT window, client;
    ::GetWindowRect(grid.GetGridWindow(), &window);
    ::GetClientRect(grid.GetGridWindow(), &client);
    int frameHeight = (window.bottom - window.top) - client.bottom;
    int height = SmallRows * rowPixels + frameHeight + ::GetSystemMetrics(SM_CYHSCROLL);
    grid.MoveWindow(0, 0, 700, height);
    Pump();

    // Rounds of the big and the small grid in turn, so that the load of the
    // machine weighs on both alike; the medians of the rounds count.
    const long bigTops[] = {Fixed, BigRows / 2, BigRows - 1};
    const long smallTops[] = {Fixed};
    FillSeconds(grid, SmallRows, 5);
    FillSeconds(grid, BigRows, 1);
    RepaintPages(grid, bigTops, 3, 1, true);
    std::vector<double> bigFills, smallFills, bigPages, smallPages, paintRatios, fillRatios;
    PageCost big = {}, small = {};
    for (int round = 0; round < Rounds; ++round) {
        bigFills.push_back(FillSeconds(grid, BigRows, 1));
        big = RepaintPages(grid, bigTops, 3, 8, true);
        bigPages.push_back(big.seconds);
        smallFills.push_back(FillSeconds(grid, SmallRows, 40));
        small = RepaintPages(grid, smallTops, 1, 40, false);
        smallPages.push_back(small.seconds);
        paintRatios.push_back(bigPages.back() / smallPages.back());
        fillRatios.push_back(bigFills.back() / smallFills.back());
    }
    big.seconds = Median(bigPages);
    small.seconds = Median(smallPages);
    double bigFill = Median(bigFills), smallFill = Median(smallFills);

    double paintRatio = Median(paintRatios);
    double fillRatio = Median(fillRatios);
    std::printf("%-52s %10.1f us (%4.0f cells)\n", "page of the 1001 x 27 grid (top, middle, end, paging)",
                big.seconds * 1e6, big.cells);
    std::printf("%-52s %10.1f us (%4.0f cells)\n", "page of the 10 x 27 grid", small.seconds * 1e6, small.cells);
    std::printf("%-52s %10.2f (goal at most %.1f) %s\n", "ratio per page (median of the rounds)", paintRatio, MaxRatio,
                paintRatio <= MaxRatio ? "met" : "NOT MET");
    std::printf("%-52s %10.3f us\n", "fill per cell, 27,027 cells, Redraw off", bigFill * 1e6);
    std::printf("%-52s %10.3f us\n", "fill per cell, 270 cells, Redraw off", smallFill * 1e6);
    std::printf("%-52s %10.2f (goal at most %.1f) %s\n", "ratio per cell (median of the rounds)", fillRatio, MaxRatio,
                fillRatio <= MaxRatio ? "met" : "NOT MET");
    std::printf("RESULT grid_page_us %.1f\n", big.seconds * 1e6);
    std::printf("RESULT grid_small_page_us %.1f\n", small.seconds * 1e6);
    std::printf("RESULT grid_fill_cell_us %.3f\n", bigFill * 1e6);
    grid.DestroyWindow();
    host.DestroyWindow();
    return paintRatio <= MaxRatio && fillRatio <= MaxRatio ? 0 : 1;
}
