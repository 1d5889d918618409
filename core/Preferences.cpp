#include "core/Preferences.h"

#include "core/Registry.h"
#include "core/ResourceString.h"
#include "resources/resource.h"

#include <windows.h>

#include <cwchar>

namespace {

// Longest text kept from the registry values "Port" and "CoordGrid".
const DWORD MaxTextLength = 19;

const wchar_t* const DefaultPortName = L"COM1";
const wchar_t* const NoPortsName = L"NO COM PORTS FOUND";
// The highest port number the link opens.
const int HighestComPort = 256;
const wchar_t* const GridTexts[3] = {L"MGRS-New", L"MGRS-Old", L"Lat/Lon Deg"};

// Plain ints are set before any constructor runs; the name and the list are
// made on first use, so other start-up objects may already read them.
int g_BaudRate = 9600;
int g_Parity = 0;
int g_CoordGrid = CoordGridPreference::MgrsNew;

std::wstring& PortName()
{
    static std::wstring name(DefaultPortName);
    return name;
}

std::vector<PreferenceListener>& Listeners()
{
    static std::vector<PreferenceListener> listeners;
    return listeners;
}

// Nested calls of NotifyPreferenceListeners now running.
int g_NotifyDepth = 0;

void DropRemovedListeners()
{
    std::vector<PreferenceListener>& listeners = Listeners();
    for (size_t i = listeners.size(); i-- > 0;)
        if (!listeners[i].callback)
            listeners.erase(listeners.begin() + static_cast<std::ptrdiff_t>(i));
}

// Opens the key; when it cannot, saves the current values (creating it) and
// tries once more. Null when both fail.
HKEY OpenKeyCreatingDefaults(const std::wstring& path, void (*save)())
{
    HKEY key = OpenUserKey(path);
    if (!key) {
        save();
        key = OpenUserKey(path);
    }
    return key;
}

// A REG_SZ value of at most MaxTextLength characters. The stored bytes need
// not end in a zero, so the length comes from the size read alone.
bool ReadText(HKEY key, const wchar_t* name, std::wstring* out)
{
    wchar_t buffer[MaxTextLength + 2] = {};
    DWORD type = 0;
    DWORD size = (MaxTextLength + 1) * sizeof(wchar_t);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    size_t length = size / sizeof(wchar_t);
    if (length > MaxTextLength + 1)
        return false;
    buffer[length] = 0;
    length = std::wcslen(buffer);
    if (length > MaxTextLength)
        return false;
    out->assign(buffer, length);
    return true;
}

void WriteText(HKEY key, const wchar_t* name, const std::wstring& text)
{
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

} // namespace

void LoadPreferences(const std::vector<uint16_t>& presentPorts)
{
    LoadComPrefs(presentPorts);
    LoadUnitPrefs();
}

void SavePreferences()
{
    SaveComPrefs();
    SaveUnitPrefs();
}

void LoadComPrefs(const std::vector<uint16_t>& presentPorts)
{
    HKEY key = OpenKeyCreatingDefaults(LoadResourceString(IDS_COMPREFS_REGISTRY_KEY), SaveComPrefs);
    if (!key)
        return;
    std::wstring name;
    if (ReadText(key, L"Port", &name))
        PortName() = name;
    ReadRegistryNumber(key, L"Baud", &g_BaudRate);
    ReadRegistryNumber(key, L"Parity", &g_Parity);
    ValidateComPort(presentPorts);
    RegCloseKey(key);
}

void LoadUnitPrefs()
{
    HKEY key = OpenKeyCreatingDefaults(LoadResourceString(IDS_UNITS_REGISTRY_KEY), SaveUnitPrefs);
    if (!key)
        return;
    std::wstring text;
    if (ReadText(key, L"CoordGrid", &text)) {
        for (int grid = 0; grid < 3; ++grid)
            if (text == GridTexts[grid])
                g_CoordGrid = grid;
    }
    RegCloseKey(key);
}

void SaveComPrefs()
{
    HKEY key = OpenOrCreateUserKey(LoadResourceString(IDS_COMPREFS_REGISTRY_KEY));
    if (!key)
        return;
    WriteText(key, L"Port", PortName());
    WriteRegistryNumber(key, L"Baud", g_BaudRate);
    WriteRegistryNumber(key, L"Parity", g_Parity);
    CloseFlushed(key);
}

void SaveUnitPrefs()
{
    HKEY key = OpenOrCreateUserKey(LoadResourceString(IDS_UNITS_REGISTRY_KEY));
    if (!key)
        return;
    WriteText(key, L"CoordGrid", GridTexts[g_CoordGrid]);
    CloseFlushed(key);
}

std::wstring GetComPortName()
{
    return PortName();
}

int GetComPortNumber()
{
    // The name must read back exactly as "COMn": no sign, space, leading
    // zero or anything after the digits.
    const std::wstring& name = PortName();
    const long number = name.size() > 3 ? std::wcstol(name.c_str() + 3, nullptr, 10) : 0;
    if (number < 1 || number > HighestComPort)
        return 0;
    wchar_t plain[16];
    std::swprintf(plain, 16, L"COM%ld", number);
    return name == plain ? static_cast<int>(number) : 0;
}

int GetComBaudRate()
{
    return g_BaudRate;
}

int GetComParity()
{
    return g_Parity;
}

int GetCoordGridPreference()
{
    return g_CoordGrid;
}

void SetComPrefs(ComPrefs prefs)
{
    if (prefs.portName == PortName() && prefs.baudRate == g_BaudRate && prefs.parity == g_Parity)
        return;
    PortName() = prefs.portName;
    g_BaudRate = prefs.baudRate;
    g_Parity = prefs.parity;
    NotifyPreferenceListeners(PreferenceKind::ComPort);
}

void SetCoordGridPreference(int grid)
{
    if (grid < CoordGridPreference::MgrsNew || grid > CoordGridPreference::LatLon ||
        grid == g_CoordGrid)
        return;
    g_CoordGrid = grid;
    NotifyPreferenceListeners(PreferenceKind::CoordGrid);
}

void AddPreferenceListener(int kind, void* object, PreferenceCallback callback)
{
    if (kind != PreferenceKind::CoordGrid && kind != PreferenceKind::ComPort)
        return;
    Listeners().push_back(PreferenceListener{object, callback, kind});
}

void RemovePreferenceListener(int kind, void* object, PreferenceCallback callback)
{
    // While listeners are being called the entries only lose their callback,
    // so that the running walk keeps its place; they go when it ends.
    for (PreferenceListener& listener : Listeners())
        if (listener.kind == kind && listener.object == object && listener.callback == callback)
            listener.callback = nullptr;
    if (g_NotifyDepth == 0)
        DropRemovedListeners();
}

void NotifyPreferenceListeners(int kind)
{
    // A callback may register further listeners: the length is read anew
    // and each entry copied before its call.
    std::vector<PreferenceListener>& listeners = Listeners();
    ++g_NotifyDepth;
    for (size_t i = 0; i < listeners.size(); ++i) {
        const PreferenceListener listener = listeners[i];
        if (listener.kind == kind && listener.callback)
            listener.callback(listener.object);
    }
    if (--g_NotifyDepth == 0)
        DropRemovedListeners();
}

std::wstring CorrectComPortName(const std::wstring& name, const std::vector<uint16_t>& present)
{
    const std::wstring text = name.empty() ? std::wstring(DefaultPortName) : name;
    // The number after the first three characters, kept to 16 bits.
    uint16_t number = 0;
    for (size_t i = 3; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        number = static_cast<uint16_t>(number * 10 + (text[i] - L'0'));

    wchar_t corrected[16];
    for (uint16_t port : present)
        if (port == number) {
            std::swprintf(corrected, 16, L"COM%u", static_cast<unsigned>(number));
            return corrected;
        }
    if (!present.empty()) {
        std::swprintf(corrected, 16, L"COM%u", static_cast<unsigned>(present.front()));
        return corrected;
    }
    return NoPortsName;
}

void ValidateComPort(const std::vector<uint16_t>& presentPorts)
{
    PortName() = CorrectComPortName(PortName(), presentPorts);
}
