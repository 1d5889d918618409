/*
 * Test fixture that holds both ends of one link in a single process. SetUp creates the parent
 * interface under a name made from the process id and a counter, with port COM199 at 115200 and a
 * zeroed protocol. Unless a subclass opts out, it then opens the child side inside a new Porvex.
 * Tests read the parent's rings through Received and Logged, and UsePipeAsPort can swap Porvex's
 * port for a named pipe. TearDown ends any helper process, closes the pipe ends and destroys
 * Porvex before it closes the parent interface. The free functions turn frame words into the
 * little-endian bytes the parser takes.
 */
#pragma once
// A link opened by both sides in one process: the parent side as the
// transfer worker has it, the child side inside a Porvex object.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "seriallink/Porvex.h"

class PorvexFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Together with the process id, the counter gives each test its own link name: the third
        // test in process 4120 uses the suffix "p4120x2".
        static int counter = 0;
        std::memset(&parent, 0, sizeof(parent));
        config = StandardLinkConfig();
        std::snprintf(config.NameSuffix, sizeof(config.NameSuffix), "p%lux%d",
                      static_cast<unsigned long>(GetCurrentProcessId()), counter++);
        std::snprintf(name, sizeof(name), "PorvexTest_%s", config.NameSuffix);
        port = {};
        std::strcpy(port.Name, "COM199");
        port.Baud = 115200;
        protocol = {};
        // A fatal failure in SetUp stops googletest from running the test body.
        ASSERT_EQ(CreateInterface(parent, name, &config, &port, &protocol), 1);
        // A subclass that returns false leaves porvex null, and its tests must not use it.
        if (!OpensChildSide())
            return;
        porvex.reset(new Porvex);
        ASSERT_EQ(OpenInterface(porvex->Link, name), 1);
    }
    // False where a Porvex process opens the child side.
    virtual bool OpensChildSide() const { return true; }
    void TearDown() override
    {
        // A Porvex left running would hold the test's output open.
        if (parent.ProcessInformation.hProcess) {
            TerminateProcess(parent.ProcessInformation.hProcess, 99);
            WaitForSingleObject(parent.ProcessInformation.hProcess, 5000);
            CloseHandle(parent.ProcessInformation.hProcess);
            CloseHandle(parent.ProcessInformation.hThread);
            // TearDown clears the block's process handles after closing them, so none stays in
            // parent.ProcessInformation.
            parent.ProcessInformation = {};
        }
        if (line != INVALID_HANDLE_VALUE)
            CloseHandle(line);
        if (porvex && porvex->Port != INVALID_HANDLE_VALUE) {
            CloseHandle(porvex->Port);
            porvex->Port = INVALID_HANDLE_VALUE;
        }
        // The child side goes before CloseInterface(parent), so the parent's interface is closed
        // last.
        porvex.reset();
        CloseInterface(parent);
    }

    // Makes Porvex's port one end of a pipe; line, the other end, shows what
    // Porvex writes and carries what it is to read.
    void UsePipeAsPort()
    {
        static int counter = 0;
        wchar_t pipeName[80];
        // A counter apart from SetUp's, so each call in one process gets a new pipe name.
        std::swprintf(pipeName, 80, L"\\\\.\\pipe\\PorvexPortPipe_%lu_%d", GetCurrentProcessId(), counter++);
        // One pipe instance with 1 MiB buffers each way and overlapped I/O on Porvex's end. The
        // line end below is opened without FILE_FLAG_OVERLAPPED, so tests can call WriteFile with
        // a null OVERLAPPED.
        porvex->Port = CreateNamedPipeW(pipeName, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE, 1,
                                        1 << 20, 1 << 20, 0, nullptr);
        ASSERT_NE(porvex->Port, INVALID_HANDLE_VALUE);
        line = CreateFileW(pipeName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(line, INVALID_HANDLE_VALUE);
    }

    void SetProtocol(uint32_t receiveMode, uint32_t handshakeMode, uint16_t retries)
    {
        protocol.ReceiveAckMode = receiveMode;
        protocol.TransmitHandshakeMode = handshakeMode;
        protocol.Retries = retries;
        // The block is posted through the parent and read straight away on the child side, so the
        // next Parse runs with the new modes.
        PostProtocolBlock(parent, &protocol);
        ReadProtocolBlock(porvex->Link);
    }

    // Every record waiting in the receive ring, consumed.
    std::vector<LinkSlot> Received()
    {
        std::vector<LinkSlot> records;
        // NextReceived gives the following slot or null, so the loop consumes the whole ring.
        // Frames build up in receivedFrames across calls: after calls that returned 1 and 1
        // records, the next call's first frame is receivedFrames[2].
        for (LinkSlot* slot = PeekReceived(parent); slot; slot = NextReceived(parent)) {
            records.push_back(*slot);
            receivedFrames.emplace_back(SlotFrame(slot), SlotFrame(slot) + slot->FrameWords);
        }
        return records;
    }
    std::vector<LinkSlot> Logged()
    {
        std::vector<LinkSlot> records;
        // Slots only; frames of the transmit log are not kept.
        for (LinkSlot* slot = PeekTransmitLog(parent); slot; slot = NextTransmitLog(parent))
            records.push_back(*slot);
        return records;
    }

    LinkInterface parent;
    LinkConfig config;
    PortBlock port;
    ProtocolBlock protocol;
    char name[64];
    std::unique_ptr<Porvex> porvex;
    HANDLE line = INVALID_HANDLE_VALUE;
    std::vector<std::vector<uint16_t>> receivedFrames;
};

inline std::vector<uint8_t> FrameBytes(const uint16_t* words, size_t count)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i) {
        // Low byte first: the word 0x81FF gives the bytes FF 81.
        bytes.push_back(static_cast<uint8_t>(words[i] & 0xFF));
        bytes.push_back(static_cast<uint8_t>(words[i] >> 8));
    }
    return bytes;
}

// A header-only frame of a kind, or with an explicit flag word.
inline std::vector<uint8_t> ControlBytes(uint16_t id, uint32_t kind)
{
    LinkSlot slot = {};
    BuildControlFrame(slot, id, kind);
    // Only the five header words go out, which is 10 bytes.
    return FrameBytes(slot.Frame, 5);
}

inline std::vector<uint8_t> DataBytes(uint16_t id, uint16_t n, uint16_t flagWord = 0x9000, uint16_t seed = 1)
{
    // n data words from index 5 onward, each seed times 0x0101 plus its index: seed 1 gives
    // 0x0101, 0x0102 and so on.
    std::vector<uint16_t> frame(n + 6);
    for (uint16_t i = 0; i < n; ++i)
        frame[5 + i] = static_cast<uint16_t>(seed * 0x0101 + i);
    LinkSlot slot = {};
    BuildDataFrame(slot, id, frame.data(), n);
    // The flag word is set after BuildDataFrame, so word 4 is computed again as the negated
    // WordSum of words 0 to 3.
    frame[3] = flagWord;
    frame[4] = static_cast<uint16_t>(-WordSum(frame.data(), 4));
    // Kept to the FrameWords that BuildDataFrame set: 506 data words give 512.
    frame.resize(slot.FrameWords);
    return FrameBytes(frame.data(), frame.size());
}

inline std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}
