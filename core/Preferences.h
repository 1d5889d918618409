// The user's preferences: the receiver connection (COM port name, baud
// rate, parity) and the coordinate grid. Program-wide values, loaded from
// and saved to the current user's registry, with change listeners. Only the
// GUI thread reads and changes them; listeners are called synchronously.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CoordGridPreference {
enum : int
{
    MgrsNew = 0, // "MGRS-New"
    MgrsOld = 1, // "MGRS-Old"
    LatLon = 2   // "Lat/Lon Deg"
};
}

namespace PreferenceKind {
enum : int
{
    CoordGrid = 0,
    ComPort = 1
};
}

typedef void (*PreferenceCallback)(void* object);

struct PreferenceListener
{
    void* object; // not owned
    PreferenceCallback callback;
    int kind; // PreferenceKind
};

struct ComPrefs
{
    std::wstring portName;
    int baudRate;
    int parity; // index as the COM Port Settings dialog uses it
};

// The registry keys under HKEY_CURRENT_USER are texts of the string table
// (IDS_COMPREFS_REGISTRY_KEY and IDS_UNITS_REGISTRY_KEY); without them the
// registry is left alone.

// LoadComPrefs then LoadUnitPrefs; a missing key is created with the
// current values (the defaults at start). The caller lists the COM ports
// present (numbers in ascending order), which the port name is checked
// against.
void LoadPreferences(const std::vector<uint16_t>& presentPorts);
// SaveComPrefs then SaveUnitPrefs.
void SavePreferences();
void LoadComPrefs(const std::vector<uint16_t>& presentPorts);
void LoadUnitPrefs();
void SaveComPrefs();
void SaveUnitPrefs();

// The stored name, for showing: it may be any text, for example
// "NO COM PORTS FOUND".
std::wstring GetComPortName();
// The number n of the port when the name is exactly "COMn" (1..256), else
// 0. Open the port by this number only, never through the name's text.
int GetComPortNumber();
int GetComBaudRate();
int GetComParity();
int GetCoordGridPreference();

// Stores and notifies the ComPort listeners when anything differs; nothing
// reaches the registry before SavePreferences.
void SetComPrefs(ComPrefs prefs);
// Stores and notifies the CoordGrid listeners when the grid differs; values
// other than 0, 1 and 2 are ignored.
void SetCoordGridPreference(int grid);

// Appends a listener of kind 0 or 1; other kinds are ignored.
void AddPreferenceListener(int kind, void* object, PreferenceCallback callback);
// Removes every listener of that kind with that object and callback, so that
// an object can go before the program ends; also from inside a callback.
void RemovePreferenceListener(int kind, void* object, PreferenceCallback callback);
void NotifyPreferenceListeners(int kind);

// Corrects the port name against the ports present.
void ValidateComPort(const std::vector<uint16_t>& presentPorts);
// The corrected name for a stored name, given the present port numbers in
// ascending order: "COMn" for the name's number when present, else the
// lowest present port, else "NO COM PORTS FOUND".
std::wstring CorrectComPortName(const std::wstring& name, const std::vector<uint16_t>& present);
