// The modal Send dialog: one row per COM port found when it opens (up to
// 16), each with its own send worker; it starts, aborts and shows.
#pragma once

#include "framework/DialogImpl.h"
#include "mapset/records/ProgressMessages.h"
#include "resources/send_ids.h"

class TessarySet;
class MissionDatabase;
class DataXferSendThread;

enum SendRowState { ROW_NONE = 0, ROW_IDLE = 1, ROW_UNAVAILABLE = 2, ROW_RUNNING = 3 };

const int SEND_ROWS = 16;

class DataXferSend : public CAxDialogImpl<DataXferSend> {
public:
    enum { IDD = IDD_SEND };

    DataXferSend(HINSTANCE instance, TessarySet* mapSet);
    ~DataXferSend() override;

    // The dialog's end code (Quit), or 0 when it could not be made.
    int Run();

    BEGIN_MSG_MAP(DataXferSend)
        MESSAGE_RANGE_HANDLER(WM_XFER_QUERYING, WM_XFER_ERROR, OnTransferMessage)
        MESSAGE_RANGE_HANDLER(WM_PROGRESS_RANGE, WM_PROGRESS_STEP, OnTransferMessage)
        MESSAGE_HANDLER(WM_CTLCOLORSTATIC, OnCtlColorStatic)
        FW_COMMAND_ENTRY(WM_COMMAND, HIWORD(wParam) == BN_CLICKED && IsStartCommand(LOWORD(wParam)), OnStart)
        FW_COMMAND_ENTRY(WM_COMMAND, HIWORD(wParam) == BN_CLICKED && IsAbortCommand(LOWORD(wParam)), OnAbort)
        FW_COMMAND_ENTRY(WM_COMMAND, HIWORD(wParam) == BN_CLICKED && IsCheckCommand(LOWORD(wParam)), OnRowCheck)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    END_MSG_MAP()

    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnTransferMessage(UINT message, WPARAM row, LPARAM states, BOOL&);
    LRESULT OnCtlColorStatic(UINT, WPARAM dc, LPARAM control, BOOL& handled);
    LRESULT OnStart(WORD, WORD id, HWND, BOOL&);
    LRESULT OnAbort(WORD, WORD id, HWND, BOOL&);
    LRESULT OnRowCheck(WORD, WORD id, HWND, BOOL&);

    void ScanPorts();
    void AddPort(const char* name, int state);
    void UpdateButtons();
    void IncrementRunning();
    void DecrementRunning();

    static bool IsStartCommand(WORD id);
    static bool IsAbortCommand(WORD id);
    static bool IsCheckCommand(WORD id);
    // The control of a row: part is one of IDC_SEND_ROW_*.
    static int RowControl(int row, int part) { return IDC_SEND_ROW + 9 * row + part; }

    HINSTANCE m_Instance;
    TessarySet* m_MapSet;
    HFONT m_NormalFont;
    HFONT m_BoldFont;
    DataXferSendThread* m_Threads[SEND_ROWS];
    char m_PortNames[SEND_ROWS][9];
    int m_RowCount;
    int m_RowState[SEND_ROWS];
    int m_StartPending[SEND_ROWS];
    int m_RunningCount;
    int m_MapsPresent;
    int m_MissionPresent;

private:
    HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }
    void Show(int id, bool show) { ::ShowWindow(Item(id), show ? SW_SHOW : SW_HIDE); }
    bool IsChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }
    bool IsShown(int id) const { return (::GetWindowLongW(Item(id), GWL_STYLE) & WS_VISIBLE) != 0; }
    std::wstring Text(int id) const;
    void StartRow(int row);
    void AbortRow(int row);
    void EndRow(int row);
    void Quit();
    // Lets every worker end, then frees what they hold.
    void EndWorkers();
    void DeleteWorkers();
    void DeleteFonts();
};
