// The COM Port Settings dialog: the port, parity and baud rate that
// transfers use, stored in the COM preferences.
#pragma once

#include <map>
#include <string>

#include "framework/DialogImpl.h"
#include "resources/send_ids.h"
#include "transfer/link/EnumerateComPorts.h"

class ComPortSettings : public CDialogImpl<ComPortSettings> {
public:
    enum { IDD = IDD_COM_PORT_SETTINGS };

    ComPortSettings();

    BEGIN_MSG_MAP(ComPortSettings)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_CLOSE, OnClose)
        COMMAND_ID_HANDLER(IDC_COM_OK, OnOK)
        COMMAND_ID_HANDLER(IDCANCEL, OnCancel)
        COMMAND_ID_HANDLER(IDC_COM_RESET, OnReset)
    END_MSG_MAP()

    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnOK(WORD, WORD, HWND, BOOL&);
    LRESULT OnCancel(WORD, WORD, HWND, BOOL&);
    LRESULT OnReset(WORD, WORD, HWND, BOOL&);
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);

    std::string PortName;
    int Baud;
    int Parity;

    // Program-wide, filled by the first dialog object.
    static std::map<std::string, int> BaudByName;
    static std::map<int, std::string> BaudNameByValue;
    static std::map<std::string, int> ParityByName;
    static std::map<int, std::string> ParityNameByValue;
    // The port Reset looks for; at most 29 characters.
    static char DefaultPortText[30];

private:
    std::string SelectedText(int list) const;
    void SelectText(int list, const std::string& text);
};
