#pragma once
// COM ports: names, opening, and the scans of the transfer dialogs.

#include <windows.h>

#include <cstdint>

#include "transfer/link/EnumerateComPorts.h"

const int MAX_COM_PORT = 256;

// The port number of "COM1".."COM256" (exactly that spelling, no leading
// zero), else 0. Only such names ever reach a device path or a command line.
int ComPortNumber(const char* name);
int ComPortNumber(const wchar_t* name);
inline bool IsComPortName(const char* name) { return ComPortNumber(name) != 0; }

// Opens "\\.\COMn" for reading and writing, exclusively, existing only,
// overlapped; INVALID_HANDLE_VALUE on failure (the last error tells why).
HANDLE OpenComDevice(int number);

// Clears the array, then appends the numbers of the ports that open, while
// there is room; returns the count.
int ListOpenComPorts(uint16_t* ports, int capacity);
// The first of 921600, 460800, 230400, 115200 that the port at the device
// path ("\\.\COMn") accepts, or 0; the port state is put back.
uint32_t FindMaxBaudRate(const wchar_t* devicePath);
// The state a baud-rate trial sets: the port's own with the rate, and with
// a framing the port can be given where the one it reports is none (Wine
// reports a parity of '1' to '4' after a link ran odd parity on the port and
// then refuses it back, which would read as every rate refused).
DCB BaudRateTrial(const DCB& saved, uint32_t rate);
