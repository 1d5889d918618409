// The Detail Settings dialog on real windows: the built-in settings filled
// into both grids, edits through the in-cell lists, new and deleted schemes,
// the file commands and the kept layout. Message boxes and file dialogs are
// answered through their seams.
#include "intake/detail/DetailSettingsDialog.h"

#include "core/MessageBoxSeam.h"
#include "framework/DialogSeam.h"
#include "mapset/detail/DetailSettings.h"
#include "tests/mapset/detail/DetailTestSupport.h"
#include "tests/support/GridCells.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

namespace {

// Exercises a live DetailSettingsDialog over a plain owner window and checks its two grid
// controls, the scheme grid and the feature grid, against the DetailSettings object they edit.
// Tests act as a user would: Choose opens a cell's list and sends the selection change, Click
// replays the mouse messages a grid control receives, and Command sends button clicks. Each of
// these ends in Pump, so posted work is done before a test asserts. Boxes, file dialogs and popup
// menus are answered through MessageBoxCapture and DialogAnswers. Tests start from the built-in 16
// schemes, or from the five left by UseFiveSchemes, where scheme 3 is unused.
std::string Text(IMSFlexGrid* grid, long row, long column)
{
    CComBSTR text;
    grid->get_TextMatrix(row, column, &text);
    // A null BSTR, as an empty cell may give, reads as empty. The narrowing copy keeps the low
    // byte of each character, which is enough for the ASCII texts compared here.
    std::wstring wide = text.m_str ? text.m_str : L"";
    return std::string(wide.begin(), wide.end());
}

// The file-name box shows the open path or "<default>", with "*" appended once there are unsaved
// edits.
std::string BoxText(HWND dialog)
{
    char text[600] = {};
    GetDlgItemTextA(dialog, IDC_DETAIL_FILE_NAME, text, sizeof text);
    return text;
}

void Pump()
{
    MSG msg;
    // Dispatches whatever is queued, capped at 10000 messages so a window that keeps posting to
    // itself cannot hang a test.
    for (int i = 0; i < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Counts the boxes shown with exactly this caption.
int Count(const MessageBoxCapture& boxes, const wchar_t* caption)
{
    int count = 0;
    for (const auto& shown : boxes.GetShown())
        count += shown.caption == caption;
    return count;
}

class DetailDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every dialog in a test edits this object, so the built-in settings must load.
        ASSERT_TRUE(m_settings.RestoreDefaults());
        // A visible STATIC window is enough as the owner; tests check that the open dialog
        // disables it.
        m_owner = CreateWindowExW(0, L"STATIC", L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(m_owner);
        Open();
    }
    void TearDown() override
    {
        // The dialog is released before its owner is destroyed. Pump then drains what the
        // destruction posted, so it cannot leak into the next test.
        m_dialog.reset();
        DestroyWindow(m_owner);
        Pump();
    }

    // Replaces any open dialog with a new one over the same settings object. A layout, when given,
    // is restored after Create and before the first show.
    void Open(const DetailSettingsLayout* layout = nullptr)
    {
        m_dialog.reset(new DetailSettingsDialog);
        m_dialog->m_Settings = &m_settings;
        ASSERT_TRUE(m_dialog->Create(m_owner));
        if (layout)
            m_dialog->RestoreLayout(*layout);
        m_dialog->ShowWindow(SW_SHOW);
        Pump();
    }

    HWND Dialog() { return m_dialog->m_hWnd; }
    CComPtr<IMSFlexGrid> Scheme() { return m_dialog->GetSchemeGrid().GetGrid(); }
    CComPtr<IMSFlexGrid> Feature() { return m_dialog->GetFeatureGrid().GetGrid(); }

    // Opens a cell's list with Enter and picks a choice in it.
    void Choose(GridWindow& grid, long row, long column, const char* choice)
    {
        CComPtr<IMSFlexGrid> control = grid.GetGrid();
        control->put_Row(row);
        control->put_Col(column);
        grid.BeginEdit();
        HWND box = grid.GetEditor();
        ASSERT_TRUE(IsWindowVisible(box)) << row << "," << column;
        // The -1 start searches the whole list. A missing choice fails the test instead of picking
        // index CB_ERR.
        LRESULT index = SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(choice));
        ASSERT_NE(index, CB_ERR) << choice;
        SendMessageW(box, CB_SETCURSEL, index, 0);
        // CB_SETCURSEL sends no notification, so the grid window is sent the CBN_SELCHANGE the
        // list would send on a user's pick.
        SendMessageW(grid, WM_COMMAND, MAKEWPARAM(GridWindow::IDC_GRID_EDITOR, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(box));
        Pump();
    }

    void Command(int id)
    {
        // A click without a control handle, enough for the dialog's WM_COMMAND routing.
        SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        Pump();
    }

    // A click as the system delivers it to a grid's control.
    void Click(GridWindow& grid, int row, int column, int button, POINT* at = nullptr)
    {
        POINT point = testsupport::GridCellPoint(grid.GetGrid(), row, column);
        HWND control = grid.GetGridWindow();
        POINT inGrid = point;
        // The grid window first learns of the press through WM_PARENTNOTIFY, with the point in its
        // own client coordinates. The control then receives down and up at the cell's point in its
        // coordinates.
        MapWindowPoints(control, grid, &inGrid, 1);
        const UINT down = button == 1 ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
        SendMessageW(grid, WM_PARENTNOTIFY, down, MAKELPARAM(inGrid.x, inGrid.y));
        SendMessageW(control, down, button == 1 ? MK_LBUTTON : MK_RBUTTON, MAKELPARAM(point.x, point.y));
        SendMessageW(control, button == 1 ? WM_LBUTTONUP : WM_RBUTTONUP, 0, MAKELPARAM(point.x, point.y));
        // at receives the click point in screen coordinates, where a popup menu is expected to
        // open.
        if (at) {
            *at = point;
            ClientToScreen(control, at);
        }
        Pump();
    }

    // Five schemes; the features use 1, 2, 4 and 5 in turn and none uses 3.
    void UseFiveSchemes()
    {
        // Deletes index 5 repeatedly until indices 0 to 4 remain.
        while (m_settings.GetSchemeCount() > 5)
            m_settings.DeleteScheme(5);
        // Zero-based indices shown as 1, 2, 4 and 5; index 2, scheme 3, is left out so nothing
        // uses it.
        static const int used[] = {0, 1, 3, 4};
        for (int f = 0; f < m_settings.GetFeatureCount(); ++f)
            for (int p = 0; p < 5; ++p)
                if (m_settings.GetFeature(f)->GetScheme(p) != -1)
                    m_settings.GetFeature(f)->SetScheme(p, used[(f + p) % 4]);
        // Reopened, so the grids show the reduced settings.
        Open();
    }

    // The product cells (row, column) that show a text.
    std::set<std::pair<long, long>> CellsShowing(const std::string& text)
    {
        // Columns 3 to 7 are the five product columns; row 0 is the header.
        std::set<std::pair<long, long>> cells;
        long rows = 0;
        Feature()->get_Rows(&rows);
        for (long r = 1; r < rows; ++r)
            for (long c = 3; c <= 7; ++c)
                if (Text(Feature(), r, c) == text)
                    cells.insert({r, c});
        return cells;
    }
    std::set<std::pair<long, long>> Selected(GridWindow& grid)
    {
        std::set<std::pair<long, long>> cells;
        for (const GridSelectedCell& cell : grid.GetSelectedCells())
            cells.insert({cell.m_Row, cell.m_Column});
        return cells;
    }

    // Cell colours and weight, read through the current cell.
    OLE_COLOR Back(IMSFlexGrid* grid, long row, long column)
    {
        // Colour properties act on the current cell, so Row and Col are moved first; this also
        // changes the grid's current cell.
        grid->put_Row(row);
        grid->put_Col(column);
        OLE_COLOR color = 0;
        grid->get_CellBackColor(&color);
        return color;
    }
    bool Warned(IMSFlexGrid* grid, long row, long column)
    {
        grid->put_Row(row);
        grid->put_Col(column);
        OLE_COLOR fore = 0;
        VARIANT_BOOL bold = VARIANT_FALSE;
        grid->get_CellForeColor(&fore);
        grid->get_CellFontBold(&bold);
        // A warned cell must be red and bold together. The check flags any cell where the two
        // disagree.
        EXPECT_EQ(fore == RGB(255, 0, 0), bold != VARIANT_FALSE) << row << "," << column;
        return bold != VARIANT_FALSE;
    }

    TestMapDataKey m_key;
    DetailSettings m_settings;
    HWND m_owner = nullptr;
    std::unique_ptr<DetailSettingsDialog> m_dialog;
};

TEST_F(DetailDialogTest, FillsBothGridsFromTheBuiltInSettings)
{
    long rows = 0;
    Scheme()->get_Rows(&rows);
    // A header row, 16 built-in schemes and the "*" row used to add a new scheme.
    EXPECT_EQ(rows, 18);
    EXPECT_EQ(Text(Scheme(), 1, 0), "1");
    EXPECT_EQ(Text(Scheme(), 16, 0), "16");
    EXPECT_EQ(Text(Scheme(), 17, 0), "*");
    Feature()->get_Rows(&rows);
    // A header row and 448 features.
    ASSERT_EQ(rows, 449);
    for (long r = 2; r < rows; ++r)
        ASSERT_LE(Text(Feature(), r - 1, 0), Text(Feature(), r, 0)) << r;
    EXPECT_EQ(BoxText(Dialog()), "<default>");
    // With the built-in settings loaded, Save starts disabled.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Dialog(), IDC_DETAIL_SAVE)));
    // While the dialog is open its owner is disabled.
    EXPECT_FALSE(IsWindowEnabled(m_owner));
    EXPECT_TRUE(IsWindowVisible(m_dialog->GetSchemeGrid()));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(Dialog(), IDC_DETAIL_PROGRESS)));

    // A feature not in a product: grey and read-only; usage counts match the cells.
    int counted = 0;
    // The sum of all 16 usage counts must equal the number of product cells showing a scheme.
    for (int s = 0; s < 16; ++s)
        counted += m_dialog->GetSchemeUsage()[s];
    int shown = 0, grey = 0;
    for (long r = 1; r < rows; ++r)
        for (long c = 3; c <= 7; ++c) {
            shown += !Text(Feature(), r, c).empty();
            if (m_dialog->GetFeatureGrid().IsCellReadOnly(r, c)) {
                ++grey;
                EXPECT_EQ(Back(Feature(), r, c), GetSysColor(COLOR_BTNFACE));
            }
        }
    EXPECT_EQ(counted, shown);
    EXPECT_GT(grey, 0);
    testsupport::SaveScreenshot(Dialog(), "detail_dialog", "filled");
}

// The feature grid ends at its placeholder's right edge, so its scroll bar
// shows whole.
TEST_F(DetailDialogTest, FeatureGridEndsWithinItsPlace)
{
    RECT place = {0, 0, 0, 0}, grid = {0, 0, 0, 0}, area = {0, 0, 0, 0};
    // Screen rectangles of the placeholder, the feature grid and the grid area are compared on
    // their right edges.
    GetWindowRect(GetDlgItem(Dialog(), IDC_DETAIL_FEATURE_PLACE), &place);
    GetWindowRect(m_dialog->GetFeatureGrid(), &grid);
    GetWindowRect(m_dialog->GetGridArea(), &area);
    EXPECT_EQ(area.right, place.right);
    EXPECT_EQ(grid.right, place.right);
    testsupport::SaveScreenshot(Dialog(), "detail_dialog", "feature_grid_edge");
}

// Every fill marks the grey cells afresh: a file that puts a feature into a
// product makes its cell editable, one that takes it out greys it, and
// Restore Defaults brings the built-in marks back.
TEST_F(DetailDialogTest, EveryFillSetsTheGreyCellsAfresh)
{
    MessageBoxCapture boxes(IDOK);
    GridWindow& feature = m_dialog->GetFeatureGrid();
    // The product shown in each of columns 3 to 7: columns 3 to 6 hold products 1 to 4, and column
    // 7 holds product 0.
    static const int products[] = {1, 2, 3, 4, 0}; // of columns 3 to 7
    // Cells whose mark differs from what the settings say.
    auto stale = [&](DetailSettings& settings) {
        int count = 0;
        for (int f = 0; f < settings.GetFeatureCount(); ++f)
            for (long c = 3; c <= 7; ++c)
                count += feature.IsCellReadOnly(f + 1, c) != (settings.GetFeature(f)->GetScheme(products[c - 3]) == -1);
        return count;
    };
    EXPECT_EQ(stale(m_settings), 0);

    DetailSettings changed;
    ASSERT_TRUE(changed.RestoreDefaults());
    // Sorted by code, so the feature indices match the grid rows.
    changed.SortFeaturesByCode();
    int inUvmap = -1, outOfLevel0 = -1;
    // The first feature not in product 4, column 6, and the first feature in product 1, column 3.
    for (int f = 0; f < changed.GetFeatureCount(); ++f) {
        if (inUvmap < 0 && changed.GetFeature(f)->GetScheme(4) == -1)
            inUvmap = f;
        if (outOfLevel0 < 0 && changed.GetFeature(f)->GetScheme(1) >= 0)
            outOfLevel0 = f;
    }
    ASSERT_GE(inUvmap, 0);
    ASSERT_GE(outOfLevel0, 0);
    // Puts the first feature into product 4 with index 2, shown as "3", and takes the second out
    // of product 1.
    changed.GetFeature(inUvmap)->SetScheme(4, 2);
    changed.GetFeature(outOfLevel0)->SetScheme(1, -1);
    TempFolder folder;
    const std::string path = folder.File("changed.tsc");
    ASSERT_TRUE(changed.Save(path));
    // Before the open, the first feature's column-6 cell is still grey.
    ASSERT_TRUE(feature.IsCellReadOnly(inUvmap + 1, 6));

    {
        DialogAnswers answers;
        // The open-file dialog is answered with the saved path.
        answers.Push(DialogAnswers::OpenFile, {1, path});
        Command(IDC_DETAIL_OPEN);
    }
    ASSERT_EQ(BoxText(Dialog()), path);
    EXPECT_EQ(stale(m_settings), 0);
    EXPECT_FALSE(feature.IsCellReadOnly(inUvmap + 1, 6));
    EXPECT_EQ(Text(Feature(), inUvmap + 1, 6), "3");
    EXPECT_NE(Back(Feature(), inUvmap + 1, 6), GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(feature.IsCellReadOnly(outOfLevel0 + 1, 3));
    testsupport::SaveScreenshot(Dialog(), "detail_dialog", "opened_file");

    // The cell that became editable takes an edit, and Save writes it.
    Choose(feature, inUvmap + 1, 6, "5");
    Command(IDC_DETAIL_SAVE);
    EXPECT_FALSE(m_dialog->IsModified());
    DetailSettings reread;
    ASSERT_TRUE(reread.Load(path));
    reread.SortFeaturesByCode();
    // The "5" chosen in the list is stored as index 4.
    EXPECT_EQ(reread.GetFeature(inUvmap)->GetScheme(4), 4);
    EXPECT_EQ(reread.GetFeature(outOfLevel0)->GetScheme(1), -1);

    Command(IDC_DETAIL_RESTORE_DEFAULTS);
    EXPECT_EQ(BoxText(Dialog()), "<default>");
    EXPECT_EQ(stale(m_settings), 0);
    EXPECT_TRUE(feature.IsCellReadOnly(inUvmap + 1, 6));
    // Restore Defaults returns both changed cells to their built-in marks and the box to
    // "<default>".
    EXPECT_FALSE(feature.IsCellReadOnly(outOfLevel0 + 1, 3));
}

TEST_F(DetailDialogTest, LevelEditsColourWarnAndMakeNewSchemes)
{
    MessageBoxCapture boxes(IDOK);
    GridWindow& grid = m_dialog->GetSchemeGrid();
    Choose(grid, 1, 4, "<=1km");
    Choose(grid, 1, 5, "Never");
    // "Never" in column 5 after "<=1km" in column 4 is marked red and bold, and the cell takes the
    // changed colour.
    EXPECT_TRUE(Warned(Scheme(), 1, 5));
    EXPECT_EQ(Back(Scheme(), 1, 5), kChangedCellColor);
    testsupport::SaveScreenshot(Dialog(), "detail_dialog", "warning");
    // "Always" clears the warning again.
    Choose(grid, 1, 5, "Always");
    EXPECT_FALSE(Warned(Scheme(), 1, 5));
    // One box with this caption appeared across the three edits.
    EXPECT_EQ(Count(boxes, L"Modify Detail Settings"), 1);
    std::string box = BoxText(Dialog());
    EXPECT_EQ(box, "<default>*");

    // The "*" row becomes scheme 17 and a new "*" row follows.
    Choose(grid, 17, 3, "<=5km");
    // The new scheme's other levels show "Always" in the changed colour.
    EXPECT_EQ(Text(Scheme(), 17, 0), "17");
    EXPECT_EQ(Text(Scheme(), 17, 1), "Always");
    EXPECT_EQ(Back(Scheme(), 17, 1), kChangedCellColor);
    EXPECT_EQ(Text(Scheme(), 18, 0), "*");
    EXPECT_EQ(m_dialog->GetSchemeNumbers().back(), "17");
    // The feature grid's list now offers 17 schemes.
    EXPECT_EQ(SendMessageW(m_dialog->GetFeatureGrid().GetEditor(), CB_GETCOUNT, 0, 0), 17);
    // Nothing reached the object yet.
    EXPECT_EQ(m_settings.GetSchemeCount(), 16);
}

TEST_F(DetailDialogTest, DeletingASchemeRenumbersRowsCellsAndChoices)
{
    MessageBoxCapture boxes(IDOK);
    GridWindow& scheme = m_dialog->GetSchemeGrid();
    Choose(scheme, 17, 1, "<=5km");
    // The first edit turns the "*" row into scheme 17; this one turns the new "*" row into scheme
    // 18.
    Choose(scheme, 18, 1, "<=2km");
    // A feature cell uses scheme 18.
    long row = 1, column = 3;
    while (m_dialog->GetFeatureGrid().IsCellReadOnly(row, column))
        ++row;
    Choose(m_dialog->GetFeatureGrid(), row, column, "18");
    // Usage is zero-based, so index 17 is scheme 18.
    EXPECT_EQ(m_dialog->GetSchemeUsage()[17], 1);

    // Row 17 is hidden with height 0 rather than removed. Scheme 18 then shows as 17, and so does
    // the feature cell that used it.
    m_dialog->DeleteScheme(17);
    long height = -1;
    Scheme()->get_RowHeight(17, &height);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(Text(Scheme(), 18, 0), "17");
    EXPECT_EQ(Text(Feature(), row, column), "17");
    EXPECT_EQ(m_dialog->GetSchemeNumbers().size(), 17u);
    // 17 schemes and the "*" row.
    EXPECT_EQ(m_dialog->CountSchemeRows(), "18"); // 17 schemes and "*"

    TempFolder folder;
    DialogAnswers answers;
    // Save As writes the file and puts the 17 schemes into the object as well.
    answers.Push(DialogAnswers::SaveFile, {1, folder.File("edited.tsc")});
    Command(IDC_DETAIL_SAVE_AS);
    EXPECT_EQ(m_settings.GetSchemeCount(), 17);
    DetailSettings reread;
    ASSERT_TRUE(reread.Load(folder.File("edited.tsc")));
    ASSERT_EQ(reread.GetSchemeCount(), 17);
    // The old scheme 18 is now index 16 and keeps its "<=2km" label.
    EXPECT_EQ(reread.GetScheme(16)->GetRangeLabel(0), "<=2km");
    reread.SortFeaturesByCode();
    // Product 1, column 3, of that feature now holds index 16.
    EXPECT_EQ(reread.GetFeature(row - 1)->GetScheme(1), 16);
}

TEST_F(DetailDialogTest, SaveAsWritesEditsAndFailedSavesStayModified)
{
    MessageBoxCapture boxes(IDOK);
    TempFolder folder;
    long row = 1, column = 6; // UVMAP
    // The first row whose column-6 cell is grey, checked later to still be -1 on disk.
    while (!m_dialog->GetFeatureGrid().IsCellReadOnly(row, column))
        ++row;
    long edited = 1;
    // The first row editable in column 4, product 2.
    while (m_dialog->GetFeatureGrid().IsCellReadOnly(edited, 4))
        ++edited;
    // "3" is stored as index 2.
    Choose(m_dialog->GetFeatureGrid(), edited, 4, "3");
    std::string path = folder.File("mine.tsc");
    {
        DialogAnswers answers;
        answers.Push(DialogAnswers::SaveFile, {1, path});
        Command(IDC_DETAIL_SAVE_AS);
        ASSERT_EQ(answers.GetShown().size(), 1u);
        EXPECT_EQ(answers.GetShown()[0].title, "Save As");
        EXPECT_EQ(answers.GetShown()[0].defaultExtension, "tsc");
    }
    EXPECT_FALSE(m_dialog->IsModified());
    EXPECT_EQ(BoxText(Dialog()), path);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Dialog(), IDC_DETAIL_SAVE)));
    // After saving, the edited cell loses its changed colour and reports 0.
    EXPECT_EQ(Back(Feature(), edited, 4), 0u); // the changed colour is gone
    DetailSettings reread;
    ASSERT_TRUE(reread.Load(path));
    reread.SortFeaturesByCode();
    EXPECT_EQ(reread.GetFeature(edited - 1)->GetScheme(2), 2);
    EXPECT_EQ(reread.GetFeature(row - 1)->GetScheme(4), -1);

    // A write that fails: message 13, still modified, the file unchanged.
    std::vector<unsigned char> before = ReadWholeFile(path);
    Choose(m_dialog->GetFeatureGrid(), edited, 4, "5");
    // With no sharing allowed, the dialog's write fails for as long as this handle is open.
    HANDLE lock = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    boxes.Clear();
    // The dialog already has a file, so Save writes straight to it without a file dialog.
    Command(IDC_DETAIL_SAVE);
    CloseHandle(lock);
    EXPECT_EQ(Count(boxes, L"Save Error"), 1);
    EXPECT_TRUE(m_dialog->IsModified());
    EXPECT_EQ(ReadWholeFile(path), before);

    // Open of an unreadable file falls back to the defaults, Save enabled.
    {
        DialogAnswers answers;
        answers.Push(DialogAnswers::OpenFile, {1, folder.File("missing.tsc")});
        // Any box shown during the open is answered No.
        boxes.SetAnswer(IDNO);
        Command(IDC_DETAIL_OPEN);
    }
    EXPECT_EQ(BoxText(Dialog()), "<default>");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Dialog(), IDC_DETAIL_SAVE)));
    Command(IDC_DETAIL_RESTORE_DEFAULTS);
    // Restore Defaults disables Save again.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Dialog(), IDC_DETAIL_SAVE)));
}

TEST_F(DetailDialogTest, ClosePromptsAndNoKeepsTheObject)
{
    MessageBoxCapture boxes(IDCANCEL);
    const std::string before = m_settings.GetScheme(0)->GetRangeLabel(0);
    Choose(m_dialog->GetSchemeGrid(), 1, 1, "Never");
    // Closing with unsaved edits asks first. The text names "<default>", and Cancel keeps the
    // dialog open.
    Command(IDOK);
    ASSERT_TRUE(IsWindow(Dialog())); // Cancel
    EXPECT_NE(boxes.GetLast().text.find(L"<default>"), std::wstring::npos);

    // Yes without a file: Save As, whose Cancel keeps the dialog open.
    boxes.SetAnswer(IDYES);
    {
        DialogAnswers answers;
        // Nothing is pushed for the Save As: it is recorded once, and the dialog stays open.
        Command(IDOK);
        EXPECT_EQ(answers.GetShown().size(), 1u);
    }
    ASSERT_TRUE(IsWindow(Dialog()));

    boxes.SetAnswer(IDNO);
    // No closes without saving, so the object keeps its old label and the owner is enabled again.
    Command(IDOK);
    EXPECT_FALSE(IsWindow(Dialog()));
    EXPECT_TRUE(IsWindowEnabled(m_owner));
    EXPECT_EQ(m_settings.GetScheme(0)->GetRangeLabel(0), before);
}

TEST_F(DetailDialogTest, ResizeKeepsTheMinimumAndLayoutCarriesOver)
{
    RECT small = {0, 0, 0, 0};
    GetWindowRect(Dialog(), &small);
    // A request for 300 by 150 is held at the minimum of at least 613 by 252.
    MoveWindow(Dialog(), small.left, small.top, 300, 150, TRUE);
    GetWindowRect(Dialog(), &small);
    EXPECT_GE(small.right - small.left, 613);
    EXPECT_GE(small.bottom - small.top, 252);

    MoveWindow(Dialog(), 30, 30, 1000, 640, TRUE);
    Pump();
    // The grids fill the area's height.
    RECT area, grid;
    GetClientRect(m_dialog->GetGridArea(), &area);
    GetWindowRect(m_dialog->GetFeatureGrid(), &grid);
    MapWindowPoints(nullptr, m_dialog->GetGridArea(), reinterpret_cast<POINT*>(&grid), 2);
    EXPECT_EQ(grid.bottom, area.bottom);
    // A custom width for feature column 1 that must carry over.
    Feature()->put_ColWidth(1, 3000);
    testsupport::SaveScreenshot(Dialog(), "detail_dialog", "resized");

    DetailSettingsLayout layout;
    m_dialog->SaveLayout(layout);
    Command(IDOK);
    ASSERT_FALSE(IsWindow(Dialog()));
    DetailSettingsLayout closed;
    // SaveLayout still answers after the window is gone and gives the widths the open dialog had.
    m_dialog->SaveLayout(closed);
    EXPECT_EQ(closed.FeatureColumnWidths, layout.FeatureColumnWidths);

    // Reopened with the layout taken after closing. The window rectangle, column width and
    // splitter position must all match the ones seen before the close.
    Open(&closed);
    RECT reopened;
    GetWindowRect(Dialog(), &reopened);
    EXPECT_TRUE(EqualRect(&reopened, &layout.WindowRect));
    long width = 0;
    Feature()->get_ColWidth(1, &width);
    EXPECT_EQ(width, 3000);
    DetailSettingsLayout again;
    m_dialog->SaveLayout(again);
    EXPECT_EQ(again.SplitterRect.left, layout.SplitterRect.left);
}

TEST_F(DetailDialogTest, TabMovesThroughTheGridsByHand)
{
    HWND restore = GetDlgItem(Dialog(), IDC_DETAIL_RESTORE_DEFAULTS), close = GetDlgItem(Dialog(), IDOK);
    // Sets or clears Shift in the thread's keyboard state around the Tab key-down, so a handler
    // reading the key state sees it; Shift is cleared again afterwards.
    auto tab = [&](bool shift) {
        BYTE state[256] = {};
        GetKeyboardState(state);
        state[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(state);
        LRESULT result = SendMessageW(Dialog(), WM_KEYDOWN, VK_TAB, 0);
        state[VK_SHIFT] = 0;
        SetKeyboardState(state);
        return result;
    };
    SetFocus(restore);
    // 1 means the dialog handled Tab itself. Focus runs from Restore Defaults through the scheme
    // grid and the feature grid to Close, and Shift-Tab walks back.
    EXPECT_EQ(tab(false), 1);
    EXPECT_EQ(GetFocus(), m_dialog->GetSchemeGrid().GetGridWindow());
    tab(false);
    EXPECT_EQ(GetFocus(), m_dialog->GetFeatureGrid().GetGridWindow());
    tab(false);
    EXPECT_EQ(GetFocus(), close);
    tab(true);
    EXPECT_EQ(GetFocus(), m_dialog->GetFeatureGrid().GetGridWindow());
    tab(true);
    EXPECT_EQ(GetFocus(), m_dialog->GetSchemeGrid().GetGridWindow());
    tab(true);
    EXPECT_EQ(GetFocus(), restore);
}

TEST_F(DetailDialogTest, SchemeMenuOpensOverSchemeNumbersOnly)
{
    UseFiveSchemes();
    GridWindow& scheme = m_dialog->GetSchemeGrid();
    // With five schemes, row 6 is "*". The menu opens only for a right click on a scheme number,
    // with Delete greyed while the scheme is in use.
    const struct {
        int row, column, button;
        bool opens, deleteGrayed;
    } cases[] = {
        {3, 0, 2, true, false}, // unused scheme
        {4, 0, 2, true, true},  // used scheme
        {6, 0, 2, false, false}, // the "*" row
        {2, 3, 2, false, false}, // a level cell
        {2, 0, 1, false, false}, // left button
    };
    for (const auto& c : cases) {
        DialogAnswers answers;
        POINT at;
        Click(scheme, c.row, c.column, c.button, &at);
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column << " button " << c.button);
        ASSERT_EQ(answers.GetShown().size(), c.opens ? 1u : 0u);
        if (!c.opens)
            continue;
        const DialogAnswers::Shown& menu = answers.GetShown()[0];
        EXPECT_EQ(menu.owner, Dialog());
        // TPM_RETURNCMD makes the chosen command the call's return value rather than a WM_COMMAND.
        EXPECT_EQ(menu.flags & TPM_RETURNCMD, UINT(TPM_RETURNCMD));
        // The menu opens at the click's screen point.
        EXPECT_EQ(menu.point.x, at.x);
        EXPECT_EQ(menu.point.y, at.y);
        ASSERT_EQ(menu.menuItems.size(), 3u);
        EXPECT_EQ(menu.menuItems[0].id, UINT(ID_SCHEME_DELETE));
        EXPECT_EQ(menu.menuItems[0].text, "&Delete Scheme");
        EXPECT_EQ(menu.menuItems[1].text, "&Apply Scheme");
        EXPECT_EQ(menu.menuItems[2].text, "&Highlight Usage");
        EXPECT_EQ(menu.menuItems[0].grayed, c.deleteGrayed);
        // Apply stays greyed until a feature cell is selected.
        EXPECT_TRUE(menu.menuItems[1].grayed); // no feature cell selected
        // The right-clicked scheme number is selected as well.
        EXPECT_EQ(Selected(scheme).count({c.row, 0}), 1u);
    }
    // With a feature cell selected Apply Scheme is offered.
    long row = 1;
    while (m_dialog->GetFeatureGrid().IsCellReadOnly(row, 3))
        ++row;
    // A left click on an editable product cell selects it.
    Click(m_dialog->GetFeatureGrid(), row, 3, 1);
    DialogAnswers answers;
    Click(scheme, 2, 0, 2);
    ASSERT_EQ(answers.GetShown().size(), 1u);
    EXPECT_FALSE(answers.GetShown()[0].menuItems[1].grayed);
}

TEST_F(DetailDialogTest, DeletingSchemeThreeOfFiveRenumbersEverything)
{
    UseFiveSchemes();
    MessageBoxCapture boxes(IDOK);
    const std::set<std::pair<long, long>> ones = CellsShowing("1"), fours = CellsShowing("4"),
                                          fives = CellsShowing("5");
    ASSERT_FALSE(fours.empty());
    ASSERT_FALSE(fives.empty());
    ASSERT_TRUE(CellsShowing("3").empty());
    // Index 3, scheme 4. After the delete it becomes index 2 and must keep this label.
    const std::string fourthLeast = m_settings.GetScheme(3)->GetRangeLabel(0);
    {
        DialogAnswers answers;
        // The popup is answered with Delete.
        answers.Push(DialogAnswers::PopupMenu, {ID_SCHEME_DELETE});
        Click(m_dialog->GetSchemeGrid(), 3, 0, 2);
        // No pending answers means the menu was shown and took the pushed command.
        ASSERT_EQ(answers.Pending(), 0u);
    }
    EXPECT_EQ(Count(boxes, L"Modify Detail Settings"), 1);
    long height = -1;
    Scheme()->get_RowHeight(3, &height);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(Text(Scheme(), 4, 0), "3");
    EXPECT_EQ(Text(Scheme(), 5, 0), "4");
    EXPECT_EQ(Text(Scheme(), 6, 0), "*");
    // Cells that showed 4 now show 3 and those that showed 5 show 4, while scheme 1 is untouched.
    EXPECT_EQ(CellsShowing("3"), fours);
    EXPECT_EQ(CellsShowing("4"), fives);
    EXPECT_EQ(CellsShowing("1"), ones);
    EXPECT_TRUE(CellsShowing("5").empty());
    EXPECT_EQ(m_dialog->GetSchemeNumbers(), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(SendMessageW(m_dialog->GetFeatureGrid().GetEditor(), CB_GETCOUNT, 0, 0), 4);
    EXPECT_TRUE(m_dialog->GetSchemeGrid().GetSelectedCells().empty());
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(Dialog(), IDC_DETAIL_PROGRESS)));
    EXPECT_TRUE(IsWindowVisible(m_dialog->GetFeatureGrid()));
    EXPECT_EQ(BoxText(Dialog()), "<default>*");
    // Still used: no deleting the new scheme 3.
    {
        DialogAnswers answers;
        // Row 4 is the new scheme 3, which is still used, so Delete is greyed.
        Click(m_dialog->GetSchemeGrid(), 4, 0, 2);
        ASSERT_EQ(answers.GetShown().size(), 1u);
        EXPECT_TRUE(answers.GetShown()[0].menuItems[0].grayed);
    }

    TempFolder folder;
    DialogAnswers answers;
    // Save with no file yet goes through Save As, answered with four.tsc.
    answers.Push(DialogAnswers::SaveFile, {1, folder.File("four.tsc")});
    Command(IDC_DETAIL_SAVE);
    ASSERT_EQ(m_settings.GetSchemeCount(), 4);
    EXPECT_EQ(m_settings.GetScheme(2)->GetRangeLabel(0), fourthLeast);
    const std::pair<long, long> five = *fives.begin();
    // Columns 3 to 6 map to products 1 to 4 and column 7 to product 0. A cell that showed 5 now
    // holds index 3.
    EXPECT_EQ(m_settings.GetFeature(five.first - 1)->GetScheme(five.second == 7 ? 0 : five.second - 2), 3);
}

TEST_F(DetailDialogTest, UsageMovesHighlightSelectsAndApplySkipsFixedAndGreyCells)
{
    UseFiveSchemes();
    MessageBoxCapture boxes(IDOK);
    GridWindow& scheme = m_dialog->GetSchemeGrid();
    GridWindow& feature = m_dialog->GetFeatureGrid();
    // Right-clicks a scheme number and picks the given command from the popup.
    auto menu = [&](int row, int command) {
        DialogAnswers answers;
        answers.Push(DialogAnswers::PopupMenu, {command});
        Click(scheme, row, 0, 2);
        ASSERT_EQ(answers.Pending(), 0u);
    };
    // Highlight on an unused scheme changes nothing.
    Click(feature, 1, 0, 1);
    const auto before = Selected(feature);
    // Highlight on the unused scheme 3 leaves the selection unchanged.
    menu(3, ID_SCHEME_HIGHLIGHT_USAGE);
    EXPECT_EQ(Selected(feature), before);

    // 3 in a cell that showed 5 moves one use.
    const std::pair<long, long> cell = *CellsShowing("5").begin();
    const std::vector<int> usage = m_dialog->GetSchemeUsage();
    Choose(feature, cell.first, cell.second, "3");
    // Choosing 3 in a cell that showed 5 lowers scheme 5's count by one and makes scheme 3's count
    // 1.
    EXPECT_EQ(m_dialog->GetSchemeUsage()[4], usage[4] - 1);
    EXPECT_EQ(m_dialog->GetSchemeUsage()[2], 1);
    menu(3, ID_SCHEME_HIGHLIGHT_USAGE);
    // Highlight selects exactly the cells using that scheme.
    EXPECT_EQ(Selected(feature), (std::set<std::pair<long, long>>{cell}));
    menu(4, ID_SCHEME_HIGHLIGHT_USAGE);
    EXPECT_EQ(Selected(feature), CellsShowing("4"));
    testsupport::SaveScreenshot(Dialog(), "detail_dialog", "highlight_usage");

    // Apply Scheme on a whole row with a grey cell: only its editable product cells change.
    long rows = 0, row = 1;
    Feature()->get_Rows(&rows);
    // Returns the first read-only product column of a row, or 0 if there is none.
    auto greyIn = [&](long r) {
        for (long c = 3; c <= 7; ++c)
            if (feature.IsCellReadOnly(r, c))
                return c;
        return 0L;
    };
    while (row < rows && !greyIn(row))
        ++row;
    ASSERT_LT(row, rows);
    auto grey = [&](long c) { return feature.IsCellReadOnly(row, c); };
    const std::string code = Text(Feature(), row, 0);
    Click(feature, row, 0, 1);
    // A click on column 0 selects all 8 cells of the row.
    ASSERT_EQ(Selected(feature).size(), 8u);
    menu(2, ID_SCHEME_APPLY);
    // Applying scheme 2 leaves the code column alone, and grey cells stay empty while editable
    // ones show "2".
    EXPECT_EQ(Text(Feature(), row, 0), code);
    for (long c = 3; c <= 7; ++c)
        EXPECT_EQ(Text(Feature(), row, c), grey(c) ? "" : "2") << c;
    EXPECT_EQ(Selected(feature).size(), 8u); // left selected
    feature.ClearSelection();
    for (long c = 3; c <= 7; ++c)
        EXPECT_EQ(Back(Feature(), row, c), grey(c) ? GetSysColor(COLOR_BTNFACE) : kChangedCellColor) << c;
    // The counts still match the cells.
    for (int s = 1; s <= 5; ++s)
        EXPECT_EQ(m_dialog->GetSchemeUsage()[s - 1], static_cast<int>(CellsShowing(std::to_string(s)).size())) << s;
    EXPECT_TRUE(m_dialog->IsModified());
}

TEST_F(DetailDialogTest, RepaintFollowsTheButtonFaceAndKeepsSelectionAndEditor)
{
    GridWindow& feature = m_dialog->GetFeatureGrid();
    long rows = 0, first = 0, firstColumn = 0;
    Feature()->get_Rows(&rows);
    // Finds the first grey product cell in row order.
    for (long r = 1; r < rows && !first; ++r)
        for (long c = 3; c <= 7 && !first; ++c)
            if (feature.IsCellReadOnly(r, c))
                first = r, firstColumn = c;
    ASSERT_GT(first, 0);
    auto repaint = [&] {
        RedrawWindow(Dialog(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Pump();
    };
    // Selected, the first grey cell shows the highlight: no colour has changed.
    Click(feature, first, 0, 1);
    ASSERT_EQ(Selected(feature).size(), 8u);
    // A full repaint keeps the row selection.
    repaint();
    EXPECT_EQ(Selected(feature).size(), 8u);
    // An open list stays open.
    long editable = first;
    while (feature.IsCellReadOnly(editable, 3))
        ++editable;
    Feature()->put_Row(editable);
    Feature()->put_Col(3);
    feature.BeginEdit();
    ASSERT_TRUE(IsWindowVisible(feature.GetEditor()));
    repaint();
    // The open list survives the repaint, and the selection is unchanged.
    EXPECT_TRUE(IsWindowVisible(feature.GetEditor()));
    EXPECT_EQ(Selected(feature).size(), 8u);

    // The grey cells still show an old button face: all follow at the next paint.
    feature.ClearSelection();
    long last = 0, lastColumn = 0;
    for (long r = 1; r < rows; ++r)
        for (long c = 3; c <= 7; ++c)
            if (feature.IsCellReadOnly(r, c))
                last = r, lastColumn = c;
    for (auto cell : {std::make_pair(first, firstColumn), std::make_pair(last, lastColumn)}) {
        Feature()->put_Row(cell.first);
        Feature()->put_Col(cell.second);
        // Sets the first and last grey cells to another colour. After a click and a repaint, both
        // must read the button face colour again.
        Feature()->put_CellBackColor(RGB(1, 2, 3));
    }
    // A click on an editable cell clears the row selection.
    Click(feature, editable, 3, 1);
    repaint();
    EXPECT_EQ(Back(Feature(), first, firstColumn), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(Back(Feature(), last, lastColumn), GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(Selected(feature).empty());
}

// The menu loop runs this timer: a picture of the menu, then Escape.
HWND g_menuOwner = nullptr;
bool g_menuSeen = false;
// Timer callback run while the menu's modal loop dispatches messages. It waits until a menu window
// of class #32768 is visible, takes one picture, then posts Escape to the dialog.
void CALLBACK PictureTheMenu(HWND, UINT, UINT_PTR, DWORD)
{
    HWND menu = FindWindowW(L"#32768", nullptr);
    // g_menuSeen limits the picture and the Escape to the first visible menu.
    if (g_menuSeen || !menu || !IsWindowVisible(menu))
        return;
    g_menuSeen = true;
    testsupport::SaveScreenshot(menu, "detail_dialog", "scheme_menu");
    PostMessageW(g_menuOwner, WM_KEYDOWN, VK_ESCAPE, 0);
    // The lParam of a real key release: repeat count 1, with the previous-state and transition
    // bits set.
    PostMessageW(g_menuOwner, WM_KEYUP, VK_ESCAPE, 0xC0000001);
}

TEST_F(DetailDialogTest, SchemeMenuShowsAndEscapeDismissesIt)
{
    SetForegroundWindow(Dialog());
    g_menuOwner = Dialog();
    g_menuSeen = false;
    // A thread timer every 20 ms with no window. It fires inside the menu loop started by the
    // right click.
    UINT_PTR timer = SetTimer(nullptr, 0, 20, PictureTheMenu);
    // The right click returns only after the menu has closed.
    Click(m_dialog->GetSchemeGrid(), 2, 0, 2);
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_menuSeen);
    // Escape picks no command, so nothing is modified and scheme 2 keeps its number.
    EXPECT_FALSE(m_dialog->IsModified());
    EXPECT_EQ(Text(Scheme(), 2, 0), "2");
}

} // namespace
