// Porvex's start and end, its main thread and the COM port it owns.
#include <cstdio>
#include <cstring>

#include "seriallink/Porvex.h"

Porvex::Porvex()
{
    // Zeroing Link leaves every handle and SharedHeader null, so the Post functions do nothing
    // until OpenInterface succeeds.
    std::memset(&Link, 0, sizeof(Link));
    Port = INVALID_HANDLE_VALUE;
    PortIsOpen = false;
    SavedTimeouts = {};
    TimeoutsSaved = false;
    CurrentPort = {};
    TicksPerChar = 0;
    ShortestCharTicks = 0;
    // The real comm calls are the default; tests replace them.
    PortWaits = {SetCommMask, WaitCommEvent, GetOverlappedResult};
    ReaderStopEvent = ProtocolStopEvent = nullptr;
    ReaderThreadHandle = ProtocolThreadHandle = nullptr;
    // InternalRing::Reset does not touch Event, and Queue sets the event only when it is non-null,
    // so both start null here.
    ControlRing.Event = ResponseRing.Event = nullptr;
    WriteStartTicks = WriteEndTicks = 0;
    ResetLinkState();
}

Porvex::~Porvex()
{
    // ClosePort does nothing unless a port is open.
    ClosePort();
    CloseInterface(Link);
}

// Ledger.Clear reinitializes the ledger's lock, so this may run only while the reader and protocol
// threads are stopped. OpenPort calls it before StartLinkThreads.
void Porvex::ResetLinkState()
{
    ControlRing.Reset();
    ResponseRing.Reset();
    Handshake = {};
    Handshake.WaitTimeoutMs = IDLE_WAIT_MS;
    LastReceived = {};
    Ledger.Clear();
    StaleAnswers = 0;
    AccumulatedBytes = 0;
    FirstByteTicks = 0;
}

void Porvex::PostPortError(int32_t value)
{
    PostPortStatus(Link, value);
}

// Worked example: baud 9600 with no parity and stop-bit code 0 gives 18 + 2 = 20 half bits, i.e.
// 10 bits. At 10,000,000 ticks per second that is 20 * 10^7 / 19200 = 10416 ticks. Half bits let
// stop-bit code 1 add 1.5 bits; codes from 3 up add none, and baud 0 gives 0.
uint64_t Porvex::ComputeTicksPerChar(uint32_t baud, uint32_t parity, uint32_t stopBits, uint64_t ticksPerSecond)
{
    if (baud == 0)
        return 0;
    // In half bits: start, 8 data bits, the parity bit, then the stop bits.
    uint64_t halfBits = 2 * (1 + 8);
    if (parity == 1 || parity == 2)
        halfBits += 2;
    static const uint64_t stopHalfBits[] = {2, 3, 4};
    if (stopBits < 3)
        halfBits += stopHalfBits[stopBits];
    return halfBits * ticksPerSecond / (2ull * baud);
}

// The system's text for an error, in a message box of its own thread: the
// main thread must stay free for the exit request.
static DWORD WINAPI SystemErrorThread(void* parameter)
{
    // The last error is per thread, so the code travels in the parameter and is set again here
    // before ShowSystemError runs.
    SetLastError(static_cast<DWORD>(reinterpret_cast<uintptr_t>(parameter)));
    ShowSystemError();
    return 0;
}

static void ShowSystemErrorDetached(DWORD error)
{
    HANDLE thread = CreateThread(nullptr, 0, SystemErrorThread, reinterpret_cast<void*>(static_cast<uintptr_t>(error)),
                                 0, nullptr);
    // Closing the handle does not stop the thread; it ends by itself when the box is dismissed.
    if (thread)
        CloseHandle(thread);
}

// Pseudo-terminals (Wine's serial emulation) have no modem lines; a port
// without them is still a working port.
static bool SetDtr(HANDLE port, bool raise)
{
    return EscapeCommFunction(port, raise ? SETDTR : CLRDTR) || GetLastError() == ERROR_NOT_SUPPORTED;
}

void Porvex::ApplyPortSettings()
{
    DCB state = {};
    state.DCBlength = sizeof(state);
    // When the state cannot be read, the line settings are skipped, but time-outs and the
    // character tick values are still set.
    if (!GetCommState(Port, &state)) {
        PostPortError(PORT_OPEN_ERROR);
    } else {
        state.BaudRate = CurrentPort.Baud;
        state.ByteSize = 8;
        // Parity code 1 is odd and 2 is even; any other value means none. StopBits is passed on as
        // the DCB code, the same code ComputeTicksPerChar indexes.
        state.Parity = CurrentPort.Parity == 1 ? ODDPARITY : CurrentPort.Parity == 2 ? EVENPARITY : NOPARITY;
        state.StopBits = static_cast<BYTE>(CurrentPort.StopBits);
        state.fParity = TRUE;
        state.fOutxCtsFlow = FALSE;
        state.fOutxDsrFlow = FALSE;
        state.fDtrControl = DTR_CONTROL_ENABLE;
        state.fRtsControl = RTS_CONTROL_ENABLE;
        state.fDsrSensitivity = FALSE;
        state.fTXContinueOnXoff = FALSE;
        state.fOutX = FALSE;
        state.fInX = FALSE;
        state.XonChar = 0x11;
        state.XoffChar = 0x13;
        state.XonLim = 0;
        state.XoffLim = 0;
        state.EvtChar = 0;
        if (!SetCommState(Port, &state)) {
            DWORD error = GetLastError();
            PostPortError(PORT_OPEN_ERROR);
            ShowSystemErrorDetached(error);
        }
    }
    // Read interval time-out of 1 ms with no total read or write time-outs.
    COMMTIMEOUTS timeouts = {1, 0, 0, 0, 0};
    if (!SetCommTimeouts(Port, &timeouts))
        PostPortError(PORT_OPEN_ERROR);
    // The other threads read these values with relaxed loads. ShortestCharTicks is always the
    // 10-bit character, without parity and with one stop bit.
    __atomic_store_n(&TicksPerChar,
                     ComputeTicksPerChar(CurrentPort.Baud, CurrentPort.Parity, CurrentPort.StopBits,
                                         Link.Header.TicksPerSecond),
                     __ATOMIC_RELAXED);
    __atomic_store_n(&ShortestCharTicks, ComputeTicksPerChar(CurrentPort.Baud, 0, 0, Link.Header.TicksPerSecond),
                     __ATOMIC_RELAXED);
}

void Porvex::OpenPort()
{
    // Resets the rings, ledger and hand-shake before any link thread exists.
    ResetLinkState();
    ReadPortBlock(Link, CurrentPort);
    PortIsOpen = false;
    // Only "COM1".."COM256" ever reaches the device path.
    Port = OpenComDevice(ComPortNumber(CurrentPort.Name));
    if (Port == INVALID_HANDLE_VALUE) {
        // PortIsOpen stays false, so the next port event tries the open again.
        PostPortError(PORT_OPEN_ERROR);
        return;
    }
    TimeoutsSaved = GetCommTimeouts(Port, &SavedTimeouts) != 0;
    if (!TimeoutsSaved)
        PostPortError(PORT_OPEN_ERROR);
    ApplyPortSettings();
    if (!SetupComm(Port, DRIVER_QUEUE_BYTES, DRIVER_QUEUE_BYTES))
        PostPortError(PORT_OPEN_ERROR);
    if (!SetDtr(Port, true))
        PostPortError(PORT_OPEN_ERROR);

    // Auto-reset events, all unsignalled at first.
    ControlRing.Event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ResponseRing.Event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ReaderStopEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ProtocolStopEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (ControlRing.Event && ResponseRing.Event && ReaderStopEvent && ProtocolStopEvent)
        StartLinkThreads();
    else
        PostPortError(PORT_OPEN_ERROR);
    // Set even when the events or threads failed, so that ClosePort still releases the handle and
    // whatever was created.
    PortIsOpen = true;
    // Signalled after every error of the attempt has been posted.
    SetEvent(Link.ChildHandles[CHILD_PORT_EVENT]);
}

static DWORD WINAPI ReaderThreadProc(void* parameter)
{
    static_cast<Porvex*>(parameter)->ReaderThread();
    return 0;
}

static DWORD WINAPI ProtocolThreadProc(void* parameter)
{
    static_cast<Porvex*>(parameter)->ProtocolThread();
    return 0;
}

static bool InRealtimeClass()
{
    return GetPriorityClass(GetCurrentProcess()) == REALTIME_PRIORITY_CLASS;
}

void Porvex::StartLinkThreads()
{
    // Each thread runs its member function on this object, which must outlive them.
    ReaderThreadHandle = CreateThread(nullptr, 0, ReaderThreadProc, this, 0, nullptr);
    if (!ReaderThreadHandle)
        PostPortError(PORT_OPEN_ERROR);
    else
        SetThreadPriority(ReaderThreadHandle, InRealtimeClass() ? THREAD_PRIORITY_BELOW_NORMAL
                                                                : THREAD_PRIORITY_TIME_CRITICAL);
    ProtocolThreadHandle = CreateThread(nullptr, 0, ProtocolThreadProc, this, 0, nullptr);
    if (!ProtocolThreadHandle)
        PostPortError(PORT_OPEN_ERROR);
}

void Porvex::StopLinkThreads(DWORD ms)
{
    if (ProtocolStopEvent)
        SetEvent(ProtocolStopEvent);
    if (ReaderStopEvent)
        SetEvent(ReaderStopEvent);
    HANDLE threads[2];
    DWORD count = 0;
    if (ProtocolThreadHandle)
        threads[count++] = ProtocolThreadHandle;
    if (ReaderThreadHandle)
        threads[count++] = ReaderThreadHandle;
    if (count == 0)
        return;
    // Waits for both threads to end. The handles stay open; ClosePort closes them.
    DWORD result = WaitForMultipleObjects(count, threads, TRUE, ms);
    if (result == WAIT_TIMEOUT) {
        for (DWORD i = 0; i < count; ++i)
            if (WaitForSingleObject(threads[i], 0) != WAIT_OBJECT_0)
                PostPortError(PORT_CLOSE_ERROR);
    } else if (result >= WAIT_OBJECT_0 + count) {
        // WAIT_FAILED and abandoned results also post a single error.
        PostPortError(PORT_CLOSE_ERROR);
    }
}

static void CloseAndClear(HANDLE& handle)
{
    if (handle) {
        CloseHandle(handle);
        handle = nullptr;
    }
}

void Porvex::ClosePort()
{
    if (!PortIsOpen)
        return;
    // Cleared first, so a second call returns at once.
    PortIsOpen = false;
    // The threads stop before DTR drops and the port is purged, so neither thread uses the port
    // while it is taken down.
    StopLinkThreads(STOP_THREADS_TIMEOUT_MS);
    if (!SetDtr(Port, false))
        PostPortError(PORT_CLOSE_ERROR);
    // Time-outs are restored only when they were read at open.
    if (TimeoutsSaved && !SetCommTimeouts(Port, &SavedTimeouts))
        PostPortError(PORT_CLOSE_ERROR);
    if (!PurgeComm(Port, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR))
        PostPortError(PORT_CLOSE_ERROR);
    CloseHandle(Port);
    Port = INVALID_HANDLE_VALUE;
    // CloseAndClear skips null handles, so events or threads that failed to be created are handled
    // as well.
    CloseAndClear(ReaderThreadHandle);
    CloseAndClear(ProtocolThreadHandle);
    CloseAndClear(ControlRing.Event);
    CloseAndClear(ResponseRing.Event);
    CloseAndClear(ReaderStopEvent);
    CloseAndClear(ProtocolStopEvent);
}

void Porvex::OnPortSettingsChanged()
{
    PortBlock block = {};
    ReadPortBlock(Link, block);
    // A port that failed to open is tried again on any port event.
    if (!PortIsOpen || std::strcmp(block.Name, CurrentPort.Name) != 0) {
        ClosePort();
        OpenPort();
    } else if (block.Baud != CurrentPort.Baud || block.Parity != CurrentPort.Parity ||
               block.StopBits != CurrentPort.StopBits) {
        // Same name but new line settings, for example baud 9600 going to 19200: the open handle
        // is reconfigured and the threads keep running.
        CurrentPort = block;
        ApplyPortSettings();
    }
}

void Porvex::ReportLineErrors(DWORD commEvents)
{
    if (!(commEvents & EV_ERR))
        return;
    DWORD errors = 0;
    COMSTAT status;
    // Reading the errors also clears them. Only overrun, framing and parity are reported, and any
    // other error bits are dropped silently.
    if (!ClearCommError(Port, &errors, &status))
        return;
    int32_t value = 0;
    if (errors & CE_RXOVER)
        value |= PORT_OVERRUN;
    if (errors & CE_FRAME)
        value |= PORT_FRAMING_ERROR;
    if (errors & CE_RXPARITY)
        value |= PORT_PARITY_ERROR;
    if (value)
        PostPortError(value);
}

// The mapping name as it came on the command line; only letters, digits
// and '_' make a link name, anything else fails the open.
static bool NarrowLinkName(const wchar_t* argument, char (&name)[256])
{
    size_t i = 0;
    for (; argument[i]; ++i) {
        // At most 255 characters, all ASCII; a 256-character argument fails.
        if (i >= sizeof(name) - 1 || argument[i] > 0x7F)
            return false;
        name[i] = static_cast<char>(argument[i]);
    }
    name[i] = 0;
    return IsLinkName(name);
}

int Porvex::Main(int argc, wchar_t** argv)
{
    // Exit code 1 when no link name is given.
    if (argc < 2 || !argv[1])
        return 1;
    char name[256];
    if (!NarrowLinkName(argv[1], name) || !OpenInterface(Link, name)) {
        std::printf("open of interface failed\n");
        std::fflush(stdout);
        MessageBoxW(nullptr,
                    L"The data transfer interface failed.  The setup of the interprocess communication between "
                    L"Quendel and Porvex failed.",
                    L"Initialization Failure", MB_OK | MB_ICONWARNING);
        return 1;
    }
    std::printf("open of interface passed\n");

    HANDLE parentHandles[5];
    GetWaitHandles(Link, parentHandles, 5, 2);
    OpenPort();
    // The main thread is raised above normal only outside the realtime class.
    SetThreadPriority(GetCurrentThread(), InRealtimeClass() ? THREAD_PRIORITY_LOWEST : THREAD_PRIORITY_HIGHEST);

    HANDLE waits[3] = {Link.ParentHandles[PARENT_EXIT_EVENT], Link.ParentHandles[PARENT_PORT_EVENT],
                       Link.ParentHandles[PARENT_PROTOCOL_EVENT]};
    for (;;) {
        // When several events are signalled, the lowest index is returned, so an exit request wins
        // over port and protocol events.
        DWORD result = WaitForMultipleObjects(3, waits, FALSE, INFINITE);
        if (result == WAIT_OBJECT_0) {
            std::printf("\nExit ");
            std::fflush(stdout);
            ClosePort();
            // Posted before CloseInterface, because PostBasicStatus needs SharedHeader.
            PostBasicStatus(Link, BASIC_EXITING);
            CloseInterface(Link);
            return 0;
        }
        if (result == WAIT_OBJECT_0 + 1) {
            std::printf("\nPort Baud Rate - Old: %lu ", static_cast<unsigned long>(CurrentPort.Baud));
            OnPortSettingsChanged();
            std::printf(" - New: %lu ", static_cast<unsigned long>(CurrentPort.Baud));
        } else if (result == WAIT_OBJECT_0 + 2) {
            // Copies the new block into the one in force; the two link threads pick it up through
            // ProtocolInForce.
            ReadProtocolBlock(Link);
            ProtocolBlock protocol = ProtocolInForce(Link);
            std::printf("\nProtocol T:%i R:%i ", static_cast<int>(protocol.TransmitHandshakeMode),
                        static_cast<int>(protocol.ReceiveAckMode));
            std::printf("ackTO:%i handTO:%i \n", protocol.AckTimeoutMs, protocol.HandshakeTimeoutMs);
        } else if (result == WAIT_FAILED) {
            std::printf("\nFAILED %lu", static_cast<unsigned long>(-1));
            // A wait that fails at once would fail again: do not spin.
            Sleep(IDLE_WAIT_MS);
        } else if (result == WAIT_TIMEOUT) {
            std::printf("\nTIMEOUT ");
        } else {
            std::printf("\nDEFAULT %lu", static_cast<unsigned long>(result));
        }
        std::fflush(stdout);
    }
}
