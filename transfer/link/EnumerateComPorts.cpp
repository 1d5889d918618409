/*
 * Probes each device name from \\.\COM1 to \\.\COM256 by opening it exclusively and closing it at
 * once. It appends every number whose open succeeds or fails only with access denied.
 */
#include "transfer/link/EnumerateComPorts.h"

#include <windows.h>

#include <cwchar>

void EnumerateComPorts(std::vector<uint16_t>& ports)
{
    for (unsigned n = 1; n <= 256; ++n) {
        wchar_t device[32];
        swprintf(device, 32, L"\\\\.\\COM%u", n);
        HANDLE port = CreateFileW(device, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OVERLAPPED, nullptr);
        if (port != INVALID_HANDLE_VALUE) {
            CloseHandle(port);
            ports.push_back(static_cast<uint16_t>(n));
        } else if (GetLastError() == ERROR_ACCESS_DENIED) {
            ports.push_back(static_cast<uint16_t>(n));
        }
    }
}
