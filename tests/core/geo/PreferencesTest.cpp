/*
 * Exercises the preference store: loading the COM connection values and the coordinate-grid choice
 * from the current user's registry, saving them back, correcting a stored port name against the
 * ports present, deriving a port number from a name, and notifying listeners when a value changes.
 * Small helpers built on RegGetValueW and RegSetValueExW plant values, including malformed ones,
 * and read back what SavePreferences and LoadPreferences stored. The preference state is
 * process-wide and carries over between tests: the first test depends on running before any other
 * changes the connection values. Listeners registered in ListenersHearEachChangeOnce are not
 * removed by it, so later grid changes still reach them.
 */
#include "core/Preferences.h"

#include "transfer/link/ComPorts.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// The two keys under HKEY_CURRENT_USER: connection values (Port, Baud, Parity) live in the first,
// the grid text (CoordGrid) in the second.
const wchar_t* const ComKey = L"Software\\Halcyra\\GPS\\Quendel\\COMPrefs";
const wchar_t* const UnitsKey = L"Software\\Halcyra\\GPS\\Quendel\\Units";

// Removes both keys with their whole subtrees so that the next LoadPreferences finds nothing
// stored; the return codes are ignored, so an absent key is no obstacle.
void DeleteKeys()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, ComKey);
    RegDeleteTreeW(HKEY_CURRENT_USER, UnitsKey);
}

// Reads a REG_SZ value into a 256-character buffer; the size is passed in bytes (512), as
// RegGetValueW expects. Returns false when the value is missing, has another type, or does not fit
// in the buffer.
bool ReadText(const wchar_t* key, const wchar_t* name, std::wstring* out)
{
    wchar_t buffer[256];
    DWORD size = sizeof buffer;
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, buffer, &size) !=
        ERROR_SUCCESS)
        return false;
    *out = buffer;
    return true;
}

// RRF_RT_REG_DWORD makes a value stored with any other type fail instead of being reinterpreted;
// the result is written straight into out.
bool ReadNumber(const wchar_t* key, const wchar_t* name, DWORD* out)
{
    DWORD size = sizeof *out;
    return RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_DWORD, nullptr, out, &size) ==
           ERROR_SUCCESS;
}

// Creates the key if needed, with set rights only. The ASSERT_EQ returns only from this void
// helper on failure, so the calling test goes on.
void WriteValue(const wchar_t* key, const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    HKEY k;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(k, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(k);
}

void WriteText(const wchar_t* key, const wchar_t* name, const std::wstring& text)
{
    // The size counts the terminating zero: "COM4" is stored as (4 + 1) * 2 = 10 bytes.
    WriteValue(key, name, REG_SZ, text.c_str(), DWORD((text.size() + 1) * sizeof(wchar_t)));
}

void WriteNumber(const wchar_t* key, const wchar_t* name, DWORD number)
{
    WriteValue(key, name, REG_DWORD, &number, sizeof number);
}

// The four registry values as they are stored now.
void ExpectStored(const wchar_t* port, DWORD baud, DWORD parity, const wchar_t* grid)
{
    std::wstring text;
    // The starting value matches none of the expected numbers, so a failing first read cannot pass
    // the comparison by accident.
    DWORD number = 0xFFFF;
    EXPECT_TRUE(ReadText(ComKey, L"Port", &text));
    EXPECT_EQ(text, port);
    EXPECT_TRUE(ReadNumber(ComKey, L"Baud", &number));
    EXPECT_EQ(number, baud);
    EXPECT_TRUE(ReadNumber(ComKey, L"Parity", &number));
    EXPECT_EQ(number, parity);
    EXPECT_TRUE(ReadText(UnitsKey, L"CoordGrid", &text));
    EXPECT_EQ(text, grid);
}

// The result depends on the machine, which is why the tests compare with CorrectComPortName over
// the same list instead of a fixed name.
std::vector<uint16_t> PresentPorts()
{
    std::vector<uint16_t> ports;
    EnumerateComPorts(ports);
    return ports;
}

// Nothing else in this program changes the connection values before this
// test: it sees the defaults.
TEST(Preferences, FreshRegistryGetsTheDefaults)
{
    // These checks run before the registry is touched and show the built-in defaults.
    EXPECT_EQ(GetComPortName(), L"COM1");
    EXPECT_EQ(GetComBaudRate(), 9600);
    EXPECT_EQ(GetComParity(), 0);
    EXPECT_EQ(GetCoordGridPreference(), CoordGridPreference::MgrsNew);

    // With both keys gone, loading also stores the defaults, including the grid's text form
    // "MGRS-New".
    DeleteKeys();
    LoadPreferences(PresentPorts());
    ExpectStored(L"COM1", 9600, 0, L"MGRS-New");

    // In memory the port has been checked against the ports present.
    EXPECT_EQ(GetComPortName(), CorrectComPortName(L"COM1", PresentPorts()));
    EXPECT_EQ(GetComBaudRate(), 9600);
    EXPECT_EQ(GetCoordGridPreference(), CoordGridPreference::MgrsNew);
}

TEST(Preferences, StoredValuesAreRead)
{
    DeleteKeys();
    // A name with leading zeros is a valid stored value; PortCheck shows it normalised to "COM7".
    WriteText(ComKey, L"Port", L"COM007");
    WriteNumber(ComKey, L"Baud", 4800);
    WriteNumber(ComKey, L"Parity", 2);
    WriteText(UnitsKey, L"CoordGrid", L"MGRS-Old");
    LoadPreferences(PresentPorts());
    EXPECT_EQ(GetComPortName(), CorrectComPortName(L"COM007", PresentPorts()));
    EXPECT_EQ(GetComBaudRate(), 4800);
    EXPECT_EQ(GetComParity(), 2);
    EXPECT_EQ(GetCoordGridPreference(), CoordGridPreference::MgrsOld);

    // Values of the wrong type, too long, or not quite a grid's text leave
    // their preference as it is.
    WriteText(ComKey, L"Port", L"COM12345678901234567"); // 20 characters
    // Baud stored as text instead of a DWORD: the wrong type must leave 4800 in place.
    WriteText(ComKey, L"Baud", L"19200");
    // Parity stored as REG_BINARY, again the wrong type for a number.
    WriteValue(ComKey, L"Parity", REG_BINARY, "\1\0\0\0", 4);
    // Differs from "MGRS-Old" only by case, so the grid text is matched case-sensitively.
    WriteText(UnitsKey, L"CoordGrid", L"mgrs-old");
    // The in-memory values are set to something else first, so that "left as it is" can be told
    // apart from a successful read.
    SetCoordGridPreference(CoordGridPreference::LatLon);
    SetComPrefs(ComPrefs{L"COM9", 4800, 2});
    LoadPreferences(PresentPorts());
    EXPECT_EQ(GetComPortName(), CorrectComPortName(L"COM9", PresentPorts()));
    EXPECT_EQ(GetComBaudRate(), 4800);
    EXPECT_EQ(GetComParity(), 2);
    EXPECT_EQ(GetCoordGridPreference(), CoordGridPreference::LatLon);

    // A text stored without its terminating zero is read by its size.
    WriteValue(ComKey, L"Port", REG_SZ, L"COM3", 4 * sizeof(wchar_t));
    WriteText(UnitsKey, L"CoordGrid", L"Lat/Lon Deg");
    LoadPreferences(PresentPorts());
    EXPECT_EQ(GetComPortName(), CorrectComPortName(L"COM3", PresentPorts()));

    // Saving writes the values held now.
    SetComPrefs(ComPrefs{L"COM4", 115200, 1});
    SetCoordGridPreference(CoordGridPreference::MgrsNew);
    // After saving, the registry holds the values set just before, in the grid's text form.
    SavePreferences();
    ExpectStored(L"COM4", 115200, 1, L"MGRS-New");
}

// Traced cases: a stored port that is present is kept; an absent one gives the first present port
// (COM7 with {3} gives COM3); no ports give the no-ports text; leading zeros are dropped (COM007
// gives COM7); text that is no port name falls to the first present port, and so does the no-ports
// text itself; COM65537 yields 65537 - 65536 = 1; COM256 stays when 256 is present.
TEST(Preferences, PortCheck)
{
    using Ports = std::vector<uint16_t>;
    struct
    {
        const wchar_t* stored;
        Ports present;
        const wchar_t* expected;
    } cases[] = {
        {L"COM7", {3, 7}, L"COM7"},
        {L"COM7", {3}, L"COM3"},
        {L"COM7", {}, L"NO COM PORTS FOUND"},
        {L"COM007", {7}, L"COM7"},
        {L"X", {2, 5}, L"COM2"},
        {L"", {1, 4}, L"COM1"},
        {L"", {4}, L"COM4"},
        {L"COM65537", {1, 2}, L"COM1"}, // the number is kept to 16 bits
        {L"COM3\\..\\PIPE", {3}, L"COM3"},
        {L"NO COM PORTS FOUND", {6}, L"COM6"},
        {L"COM256", {255, 256}, L"COM256"},
    };
    // The stored text labels a failing case in the output.
    for (const auto& c : cases)
        EXPECT_EQ(CorrectComPortName(c.stored, c.present), c.expected) << c.stored;
}

// Only a plain "COMn" (n 1..256) yields a port number; any other text, for
// example the no-ports text, yields 0 and so never becomes a device path.
TEST(Preferences, PortNumberOnlyForPortNames)
{
    // Cases are rejected for a leading zero (COM012), zero, a number above 256, a trailing space,
    // lower case, an appended path, and empty text.
    struct
    {
        const wchar_t* name;
        int number;
    } cases[] = {
        {L"COM1", 1},   {L"COM12", 12},   {L"COM256", 256},         {L"COM257", 0},
        {L"COM012", 0}, {L"COM0", 0},     {L"NO COM PORTS FOUND", 0}, {L"\\\\.\\PIPE\\x", 0},
        {L"COM3 ", 0},  {L"com3", 0},     {L"COM3\\..\\x", 0},       {L"", 0},
    };
    for (const auto& c : cases) {
        // SetComPrefs keeps the name as given (checked on the next line); unlike LoadPreferences,
        // it does not correct the name against the ports present.
        SetComPrefs(ComPrefs{c.name, 9600, 0});
        EXPECT_EQ(GetComPortNumber(), c.number) << c.name;
        EXPECT_EQ(GetComPortName(), c.name);
    }
}

// Call counters for the listeners below; g_LateHeard counts calls to the listener that is
// registered during a notification.
int g_GridHeard = 0;
int g_PortHeard = 0;
int g_LateHeard = 0;

// Increments whatever int the listener was registered with, so one function serves several
// counters.
void OnGrid(void* object)
{
    ++*static_cast<int*>(object);
}

void OnLate(void*)
{
    ++g_LateHeard;
}

// Registers a further listener from inside a notification.
void OnPortRegisteringAnother(void* object)
{
    ++*static_cast<int*>(object);
    // Adds OnLate only once per process, so later notifications do not register more copies.
    static bool registered = false;
    if (!registered) {
        registered = true;
        // OnLate counts in a global, so no object is passed.
        AddPreferenceListener(PreferenceKind::ComPort, nullptr, OnLate);
    }
}

TEST(Preferences, ListenersHearEachChangeOnce)
{
    SetComPrefs(ComPrefs{L"COM2", 9600, 0});
    SetCoordGridPreference(CoordGridPreference::MgrsNew);
    AddPreferenceListener(PreferenceKind::CoordGrid, &g_GridHeard, OnGrid);
    AddPreferenceListener(PreferenceKind::ComPort, &g_PortHeard, OnPortRegisteringAnother);
    int ignored = 0;
    // Kind 2 is not one of the named kinds: notifying it must reach no listener, leaving the
    // counter at 0.
    AddPreferenceListener(2, &ignored, OnGrid);
    NotifyPreferenceListeners(2);
    EXPECT_EQ(ignored, 0);

    // Setting the same grid twice notifies once: only an actual change is announced.
    SetCoordGridPreference(CoordGridPreference::MgrsOld);
    SetCoordGridPreference(CoordGridPreference::MgrsOld);
    EXPECT_EQ(g_GridHeard, 1);
    EXPECT_EQ(g_PortHeard, 0);
    // The value 7 is refused: the grid stays MgrsOld and no listener is called.
    SetCoordGridPreference(7); // no such grid
    EXPECT_EQ(GetCoordGridPreference(), CoordGridPreference::MgrsOld);
    EXPECT_EQ(g_GridHeard, 1);

    SetComPrefs(ComPrefs{L"COM2", 9600, 0}); // the same values
    EXPECT_EQ(g_PortHeard, 0);
    // A change in any field, here parity alone, counts as a change of the COM port preference.
    SetComPrefs(ComPrefs{L"COM2", 9600, 1}); // parity only
    EXPECT_EQ(g_PortHeard, 1);
    // OnLate was added during the walk that announced this change and was still called by it.
    EXPECT_EQ(g_LateHeard, 1); // registered during this walk and reached by it
    // Two more changes: port and late counters both reach 3, while the grid listener stays at 1.
    SetComPrefs(ComPrefs{L"COM3", 9600, 1});
    SetComPrefs(ComPrefs{L"COM3", 4800, 1});
    EXPECT_EQ(g_PortHeard, 3);
    EXPECT_EQ(g_LateHeard, 3);
    EXPECT_EQ(g_GridHeard, 1);

    // Only the grid listener hears a grid change; the port counter stays at 3.
    SetCoordGridPreference(CoordGridPreference::MgrsNew);
    EXPECT_EQ(g_GridHeard, 2);
    EXPECT_EQ(g_PortHeard, 3);
}

} // namespace

namespace {
// heard counts calls; removes names another listener that this one unregisters from inside its own
// callback.
struct GridListener
{
    int heard = 0;
    GridListener* removes = nullptr; // removed from inside this one's call
};

// Removal takes the same kind, object and function triple that registration used.
void OnGridCounted(void* object)
{
    auto* listener = static_cast<GridListener*>(object);
    ++listener->heard;
    if (listener->removes)
        RemovePreferenceListener(PreferenceKind::CoordGrid, listener->removes, OnGridCounted);
}
} // namespace

TEST(Preferences, RemovedListenersAreNotCalledAgainEvenFromInsideAWalk)
{
    // The three listeners live on the stack, so each must be unregistered before the test returns.
    GridListener first, second, third;
    first.removes = &second;
    AddPreferenceListener(PreferenceKind::CoordGrid, &first, OnGridCounted);
    AddPreferenceListener(PreferenceKind::CoordGrid, &second, OnGridCounted);
    AddPreferenceListener(PreferenceKind::CoordGrid, &third, OnGridCounted);

    // first removes second during the walk; third is still reached.
    SetCoordGridPreference(GetCoordGridPreference() == 0 ? 1 : 0);
    // first ran and removed second before second's turn, so second was never called.
    EXPECT_EQ(first.heard, 1);
    EXPECT_EQ(second.heard, 0);
    EXPECT_EQ(third.heard, 1);

    RemovePreferenceListener(PreferenceKind::CoordGrid, &first, OnGridCounted);
    // Removal under the wrong kind matches nothing, so third still hears the next change.
    RemovePreferenceListener(PreferenceKind::ComPort, &third, OnGridCounted); // other kind: stays
    // Flipping between 0 and 1 always changes the value, so a notification is guaranteed.
    SetCoordGridPreference(GetCoordGridPreference() == 0 ? 1 : 0);
    EXPECT_EQ(first.heard, 1);
    EXPECT_EQ(third.heard, 2);
    RemovePreferenceListener(PreferenceKind::CoordGrid, &third, OnGridCounted);
}
