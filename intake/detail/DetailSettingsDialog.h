// The Detail Settings dialog: the scheme grid and the feature grid side by
// side with a splitter bar between them, the tsc file commands, and a layout
// that the main window carries from one opening to the next. The grids are a
// working copy: the settings object changes only by Open, Restore Defaults
// and Save.
#pragma once

#include "framework/Framework.h"
#include "intake/detail/GridWindow.h"
#include "resources/detaildlg_ids.h"
#include "shell/controls/Splitter.h"

#include <string>
#include <vector>

class DetailSettings;

struct DetailSettingsLayout {
    int WasMaximized = 0;
    int WasMinimized = 0;
    RECT WindowRect = {0, 0, 0, 0};
    RECT SplitterRect = {0, 0, 0, 0};
    std::vector<int> SchemeColumnWidths;
    std::vector<int> FeatureColumnWidths;
};

class DetailSettingsDialog : public CAxDialogImpl<DetailSettingsDialog> {
public:
    enum { IDD = IDD_DETAIL_SETTINGS };

    DetailSettingsDialog() = default;
    virtual ~DetailSettingsDialog();

    BEGIN_MSG_MAP(DetailSettingsDialog)
        MESSAGE_HANDLER(WM_GRIDWINDOW_CELLCHANGED, OnCellChanged)
        MESSAGE_HANDLER(WM_GRIDWINDOW_HEADERCLICK, OnGridHeaderClick)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_GETMINMAXINFO, OnGetMinMaxInfo)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
        COMMAND_HANDLER(IDOK, BN_CLICKED, OnClose)
        COMMAND_HANDLER(IDCANCEL, BN_CLICKED, OnClose)
        COMMAND_HANDLER(IDC_DETAIL_OPEN, BN_CLICKED, OnOpen)
        COMMAND_HANDLER(IDC_DETAIL_SAVE, BN_CLICKED, OnSave)
        COMMAND_HANDLER(IDC_DETAIL_SAVE_AS, BN_CLICKED, OnSaveAs)
        COMMAND_HANDLER(IDC_DETAIL_RESTORE_DEFAULTS, BN_CLICKED, OnRestoreDefaults)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
    END_MSG_MAP()

    DetailSettings* m_Settings = nullptr;

    void SaveLayout(DetailSettingsLayout& layout);
    void RestoreLayout(const DetailSettingsLayout& layout);

    void SetModified(bool modified);
    bool IsModified() const { return m_Modified != 0; }
    bool QuerySave();
    void ShowProgress(int total, const std::string& text);
    void LoadGrids();
    std::string CountSchemeRows();
    void MoveSchemeUsage(const std::string& oldText, const std::string& newText);
    void ShowSchemeMenu(int x, int y);
    void DeleteScheme(int row);
    void ApplyScheme();
    void HighlightUsage();

    GridWindow& GetSchemeGrid() { return m_SchemeGrid; }
    GridWindow& GetFeatureGrid() { return m_FeatureGrid; }
    Splitter& GetSplitter() { return m_Splitter; }
    HWND GetGridArea() const { return m_GridArea; }
    const std::vector<int>& GetSchemeUsage() const { return m_SchemeUsage; }
    const std::vector<std::string>& GetSchemeNumbers() const { return m_SchemeNumbers; }

    // The outcome of the Save and Save As commands (true: written).
    bool Save();
    bool SaveAs();

    LRESULT OnCellChanged(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGridHeaderClick(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGetMinMaxInfo(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnClose(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnOpen(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnSave(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnSaveAs(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnRestoreDefaults(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnInitDialog(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnDestroy(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

private:
    bool CreateChildren();
    void SetupGrids();
    void FillSchemeRows();
    void FillFeatureRows();
    void ApplySchemeGrid();
    void ApplyFeatureGrid();
    void OnSchemeCellChanged(int row, int column);
    void OnFeatureCellChanged(int row, int column);
    void ShowModifyNotice();
    void ShowFileName(const std::string& name);
    // The file dialog of Open (save false) or Save As; "" when cancelled.
    std::string ChooseFile(bool save);
    void StepProgress();
    void EndProgress();
    void RefreshLayout();
    // Warning style of the current cell of the scheme grid.
    void SetWarning(bool warning);
    // A visited cell loses the changed-cell colour (its selection record, when selected).
    // Not-applicable cells follow a changed button-face colour.
    void RecolourNotApplicableCells();
    void NormaliseCell(GridWindow& grid, IMSFlexGrid* control, long row, long column);

    DetailSettingsLayout m_Layout;
    std::vector<int> m_SchemeUsage;
    HWND m_GridArea = nullptr;
    GridWindow m_SchemeGrid;
    GridWindow m_FeatureGrid;
    Splitter m_Splitter;
    int m_Modified = 0;
    int m_ShowModifyNotice = 1;
    SIZE m_ClientSize = {-1, -1};
    std::vector<std::string> m_SchemeNumbers;
};
