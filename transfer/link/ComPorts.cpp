/*
 * Turns COM port names into numbers from 1 to 256, opens a port's device by its number, and scans
 * the numbers for ports that open. Each device path here is built by OpenComDevice from a number
 * already range-checked, so only "\\.\COM1" to "\\.\COM256" are ever opened. FindMaxBaudRate works
 * on a port's saved state: it tries rates from the highest down using BaudRateTrial states, then
 * puts the saved state back.
 */
#include "transfer/link/ComPorts.h"

#include <cwchar>

// Accepts "COM" followed by one to three digits, the first not zero. For example, "COM12" gives
// 12, while "COM012" and "COM1000" give 0, and "COM300" parses to 300 but is above MAX_COM_PORT,
// so it also gives 0.
template <typename Char>
static int ParseComPortNumber(const Char* name)
{
    if (!name || name[0] != 'C' || name[1] != 'O' || name[2] != 'M')
        return 0;
    const Char* digits = name + 3;
    if (digits[0] < '1' || digits[0] > '9')
        return 0;
    int number = 0;
    for (int i = 0; digits[i]; ++i) {
        if (i >= 3 || digits[i] < '0' || digits[i] > '9')
            return 0;
        number = number * 10 + (digits[i] - '0');
    }
    return number <= MAX_COM_PORT ? number : 0;
}

int ComPortNumber(const char* name) { return ParseComPortNumber(name); }
int ComPortNumber(const wchar_t* name) { return ParseComPortNumber(name); }

HANDLE OpenComDevice(int number)
{
    if (number < 1 || number > MAX_COM_PORT) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    wchar_t device[32];
    swprintf(device, 32, L"\\\\.\\COM%d", number);
    return CreateFileW(device, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                       nullptr);
}

void EnumerateComPorts(std::vector<uint16_t>& ports)
{
    // A port whose open fails only with access denied is held by another process, so it is still
    // listed as present.
    for (int n = 1; n <= MAX_COM_PORT; ++n) {
        HANDLE port = OpenComDevice(n);
        if (port != INVALID_HANDLE_VALUE) {
            CloseHandle(port);
            ports.push_back(static_cast<uint16_t>(n));
        } else if (GetLastError() == ERROR_ACCESS_DENIED) {
            ports.push_back(static_cast<uint16_t>(n));
        }
    }
}

int ListOpenComPorts(uint16_t* ports, int capacity)
{
    if (!ports || capacity <= 0)
        return 0;
    for (int i = 0; i < capacity; ++i)
        ports[i] = 0;
    int count = 0;
    // Unlike the scan above, a busy port (access denied) is not listed here, and the loop stops
    // once capacity entries are filled.
    for (int n = 1; n <= MAX_COM_PORT && count < capacity; ++n) {
        HANDLE port = OpenComDevice(n);
        if (port != INVALID_HANDLE_VALUE) {
            CloseHandle(port);
            ports[count++] = static_cast<uint16_t>(n);
        }
    }
    return count;
}

DCB BaudRateTrial(const DCB& saved, uint32_t rate)
{
    DCB trial = saved;
    trial.BaudRate = rate;
    if (trial.Parity > SPACEPARITY)
        trial.Parity = NOPARITY;
    if (trial.ByteSize < 5 || trial.ByteSize > 8)
        trial.ByteSize = 8;
    if (trial.StopBits > TWOSTOPBITS)
        trial.StopBits = ONESTOPBIT;
    return trial;
}

uint32_t FindMaxBaudRate(const wchar_t* devicePath)
{
    static const wchar_t prefix[] = L"\\\\.\\";
    const size_t prefixLength = 4;
    if (!devicePath || wcsncmp(devicePath, prefix, prefixLength) != 0)
        return 0;
    // A path without the prefix, or with a bad port name, gives number 0, which OpenComDevice
    // refuses with ERROR_INVALID_NAME.
    HANDLE port = OpenComDevice(ComPortNumber(devicePath + prefixLength));
    if (port == INVALID_HANDLE_VALUE)
        return 0;
    uint32_t found = 0;
    DCB saved = {};
    saved.DCBlength = sizeof(saved);
    if (GetCommState(port, &saved)) {
        static const uint32_t rates[] = {921600, 460800, 230400, 115200};
        for (uint32_t rate : rates) {
            DCB trial = BaudRateTrial(saved, rate);
            if (SetCommState(port, &trial)) {
                found = rate;
                break;
            }
        }
        // If the port refuses its own reported state (a framing it reports but will not take
        // back), the saved rate is restored with a framing it can be given.
        DCB framed = BaudRateTrial(saved, saved.BaudRate);
        if (!SetCommState(port, &saved))
            SetCommState(port, &framed);
    }
    CloseHandle(port);
    return found;
}
