/*
 * Runs the COM port dialog that lets the user choose the port, baud rate and parity stored in the
 * COM preferences. The constructor reads the stored values and, on first use, fills the shared
 * name-to-value maps. OnInitDialog lists the detected ports and the map names, then selects the
 * stored values. OnOK maps the chosen texts back to numbers and saves them. OnReset selects a
 * default port, 9600 and None without saving, while Cancel and Close end the dialog without
 * saving.
 */
#include "transfer/ComPortSettings.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/Preferences.h"

// The paired maps turn combo box text into stored numbers and back.
std::map<std::string, int> ComPortSettings::BaudByName;
std::map<int, std::string> ComPortSettings::BaudNameByValue;
std::map<std::string, int> ComPortSettings::ParityByName;
std::map<int, std::string> ComPortSettings::ParityNameByValue;
// OnReset may clear this or overwrite it with the first listed port, and the change lasts for
// later dialogs.
char ComPortSettings::DefaultPortText[30] = "COM1";

namespace {

// Characters below 128 are kept and all others become '?', so L"COM3" stays "COM3".
std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace

// The stored settings are read when the object is built, not when the dialog opens.
ComPortSettings::ComPortSettings()
    : PortName(Narrow(GetComPortName())), Baud(GetComBaudRate()), Parity(GetComParity())
{
    if (BaudByName.empty()) {
        static const struct {
            const char* Name;
            int Baud;
        } bauds[] = {{"9600", 9600},     {"19.2 K", 19200},   {"38.4 K", 38400},
                     {"76.8 K", 76800}, {"115.2 K", 115200}, {"230.4 K", 230400}};
        for (const auto& b : bauds) {
            BaudByName[b.Name] = b.Baud;
            BaudNameByValue[b.Baud] = b.Name;
        }
        const char* parities[] = {"None", "Odd", "Even"};
        // A parity's stored value is its index here: None 0, Odd 1, Even 2.
        for (int i = 0; i < 3; ++i) {
            ParityByName[parities[i]] = i;
            ParityNameByValue[i] = parities[i];
        }
    }
}

// Returns the selected item's text, or an empty string when nothing is selected or the length
// query fails. The buffer is one char longer than the reported length to hold the terminating
// zero.
std::string ComPortSettings::SelectedText(int list) const
{
    HWND box = ::GetDlgItem(m_hWnd, list);
    const LRESULT index = ::SendMessageA(box, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR)
        return "";
    const LRESULT length = ::SendMessageA(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR)
        return "";
    std::vector<char> text(static_cast<size_t>(length) + 1, 0);
    ::SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

// A start index of -1 makes the search cover the whole list from its top.
void ComPortSettings::SelectText(int list, const std::string& text)
{
    ::SendDlgItemMessageA(m_hWnd, list, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(text.c_str()));
}

LRESULT ComPortSettings::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
{
    std::vector<uint16_t> ports;
    EnumerateComPorts(ports);
    for (uint16_t n : ports) {
        char name[16];
        std::snprintf(name, sizeof(name), "COM%i", n);
        ::SendDlgItemMessageA(m_hWnd, IDC_COM_PORT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    // The maps iterate in key order, so rates appear in ascending value and parities as None, Odd,
    // Even.
    for (const auto& entry : BaudNameByValue)
        ::SendDlgItemMessageA(m_hWnd, IDC_COM_BAUD, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.second.c_str()));
    for (const auto& entry : ParityNameByValue)
        ::SendDlgItemMessageA(m_hWnd, IDC_COM_PARITY, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.second.c_str()));
    // Exactly the stored name: CB_SELECTSTRING would take a prefix.
    const LRESULT port = ::SendDlgItemMessageA(m_hWnd, IDC_COM_PORT, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(PortName.c_str()));
    // When the stored port is not listed, no port is selected, and OnOK then keeps PortName
    // unchanged.
    if (port != CB_ERR && !PortName.empty())
        ::SendDlgItemMessageA(m_hWnd, IDC_COM_PORT, CB_SETCURSEL, static_cast<WPARAM>(port), 0);
    const auto baud = BaudNameByValue.find(Baud);
    // A stored rate missing from the table, such as 57600, shows as 9600.
    SelectText(IDC_COM_BAUD, baud != BaudNameByValue.end() ? baud->second : "9600");
    const auto parity = ParityNameByValue.find(Parity);
    SelectText(IDC_COM_PARITY, parity != ParityNameByValue.end() ? parity->second : "None");
    // Returning 1 lets the system set the default focus.
    return 1;
}

LRESULT ComPortSettings::OnOK(WORD, WORD, HWND, BOOL&)
{
    if (::SendDlgItemMessageA(m_hWnd, IDC_COM_PORT, CB_GETCURSEL, 0, 0) != CB_ERR)
        PortName = SelectedText(IDC_COM_PORT);
    // An empty or unlisted selection leaves Baud as it was; the same rule holds for Parity below.
    const auto baud = BaudByName.find(SelectedText(IDC_COM_BAUD));
    if (baud != BaudByName.end())
        Baud = baud->second;
    const auto parity = ParityByName.find(SelectedText(IDC_COM_PARITY));
    if (parity != ParityByName.end())
        Parity = parity->second;
    // The port name is widened one char at a time, and the settings are saved before the dialog
    // ends.
    SetComPrefs({std::wstring(PortName.begin(), PortName.end()), Baud, Parity});
    EndDialog(IDC_COM_OK);
    return 0;
}

LRESULT ComPortSettings::OnCancel(WORD, WORD, HWND, BOOL&)
{
    EndDialog(IDCANCEL);
    return 0;
}

LRESULT ComPortSettings::OnClose(UINT, WPARAM, LPARAM, BOOL&)
{
    // Close ends the dialog with the dialog's own id rather than IDCANCEL, and it does not save.
    EndDialog(IDD_COM_PORT_SETTINGS);
    return 0;
}

// Reset prefers the remembered default port. If that port is not listed, the first listed port
// becomes the new default, and with no ports the default and PortName become empty.
LRESULT ComPortSettings::OnReset(WORD, WORD, HWND, BOOL&)
{
    const LRESULT found = ::SendDlgItemMessageA(m_hWnd, IDC_COM_PORT, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(DefaultPortText));
    // An empty default never counts as found.
    if (found != CB_ERR && DefaultPortText[0]) {
        ::SendDlgItemMessageA(m_hWnd, IDC_COM_PORT, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    } else {
        DefaultPortText[0] = 0;
        const LRESULT count = ::SendDlgItemMessageA(m_hWnd, IDC_COM_PORT, CB_GETCOUNT, 0, 0);
        if (count > 0) {
            const LRESULT length = ::SendDlgItemMessageA(m_hWnd, IDC_COM_PORT, CB_GETLBTEXTLEN, 0, 0);
            // The first name is copied only if it fits the 30-char buffer with its zero; otherwise
            // the default stays empty.
            if (length != CB_ERR && length < 30)
                ::SendDlgItemMessageA(m_hWnd, IDC_COM_PORT, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(DefaultPortText));
        }
        if (DefaultPortText[0])
            ::SendDlgItemMessageA(m_hWnd, IDC_COM_PORT, CB_SETCURSEL, 0, 0);
    }
    // Only PortName changes now; Baud and Parity change, and the preferences are saved, only when
    // OK reads the boxes.
    PortName = DefaultPortText;
    SelectText(IDC_COM_BAUD, "9600");
    SelectText(IDC_COM_PARITY, "None");
    return 0;
}
