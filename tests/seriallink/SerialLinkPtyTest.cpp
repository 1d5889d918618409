// Porvex against the receiver simulator over a pseudo-terminal pair that
// the test script maps into the prefix as two COM ports. The script passes
// Porvex's port in QUENDEL_TEST_PORT, the simulator's in QUENDEL_TEST_SIM_PORT
// and the simulator's control name in QUENDEL_TEST_SIM.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "peers/receiver/ReceiverControl.h"
#include "tests/seriallink/LinkDriver.h"

namespace {

const uint32_t BAUD = 115200;

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// CPU time (user and system) of the process whose command line holds the
// text, read from the host's /proc through Wine's Z: drive; -1 if not found.
// (Wine reports no times for other processes.)
double UnixCpuMs(const std::string& text)
{
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA("Z:\\proc\\*", &entry);
    if (find == INVALID_HANDLE_VALUE)
        return -1;
    double found = -1;
    do {
        std::string pid = entry.cFileName;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string folder = "Z:\\proc\\" + pid + "\\";
        FILE* file = std::fopen((folder + "cmdline").c_str(), "rb");
        if (!file)
            continue;
        char line[1024] = {};
        size_t got = std::fread(line, 1, sizeof(line) - 1, file);
        std::fclose(file);
        std::string command(line, got);
        if (command.find(text) == std::string::npos || command.find("Porvex") == std::string::npos)
            continue;
        file = std::fopen((folder + "stat").c_str(), "rb");
        if (!file)
            continue;
        char stat[1024] = {};
        std::fread(stat, 1, sizeof(stat) - 1, file);
        std::fclose(file);
        const char* after = std::strrchr(stat, ')');
        unsigned long long utime = 0, stime = 0;
        // Fields after the name: state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime
        if (after && std::sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) == 2)
            found = (utime + stime) * 10.0;  // clock ticks of 10 ms
    } while (found < 0 && FindNextFileA(find, &entry));
    FindClose(find);
    return found;
}

// The frame's word sum cannot see every lost byte: a lost byte shifts what
// follows by one, and for some data that frame, completed by the first byte
// of the next one (0xFF), sums to zero again. (The 40 words of seed 18 lose
// their zero high byte so.) The tests of lost bytes send frames outside that
// blind spot of the line's check.
bool LostByteCanPassSum(uint16_t seed, uint16_t words)
{
    std::vector<uint16_t> data(words);
    FillTestPattern(data.data(), words, seed);
    std::vector<uint8_t> line;  // data and checksum words, low byte first
    uint16_t sum = 0;
    for (uint16_t word : data) {
        line.push_back(static_cast<uint8_t>(word));
        line.push_back(static_cast<uint8_t>(word >> 8));
        sum = static_cast<uint16_t>(sum + word);
    }
    const uint16_t check = static_cast<uint16_t>(0u - sum);
    line.push_back(static_cast<uint8_t>(check));
    line.push_back(static_cast<uint8_t>(check >> 8));
    for (size_t lost = 0; lost < line.size(); ++lost) {
        std::vector<uint8_t> shifted(line);
        shifted.erase(shifted.begin() + static_cast<std::ptrdiff_t>(lost));
        shifted.push_back(0xFF);
        uint16_t total = 0;
        for (size_t i = 0; i + 1 < shifted.size(); i += 2)
            total = static_cast<uint16_t>(total + (shifted[i] | shifted[i + 1] << 8));
        if (total == 0)
            return true;
    }
    return false;
}

// The first count seeds from 1 whose frames of the given length a lost byte
// cannot pass off as whole.
std::vector<uint16_t> LostByteSafeSeeds(size_t count, uint16_t words)
{
    std::vector<uint16_t> seeds;
    for (uint16_t seed = 1; seeds.size() < count; ++seed)
        if (!LostByteCanPassSum(seed, words))
            seeds.push_back(seed);
    return seeds;
}

TEST(LostByteSeeds, SeedEighteenOfFortyWordsIsLeftOut)
{
    EXPECT_TRUE(LostByteCanPassSum(18, 40));
    const std::vector<uint16_t> seeds = LostByteSafeSeeds(20, 40);
    ASSERT_EQ(20u, seeds.size());
    EXPECT_EQ(seeds.end(), std::find(seeds.begin(), seeds.end(), 18));
    EXPECT_EQ(21, seeds.back());
}

class SerialLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        port = Environment("QUENDEL_TEST_PORT");
        simPort = Environment("QUENDEL_TEST_SIM_PORT");
        ASSERT_FALSE(port.empty()) << "run through with_serial_pair.sh";
        ASSERT_TRUE(sim.Connect(Environment("QUENDEL_TEST_SIM"), 20000));
        ASSERT_EQ(sim.Command("reset"), "ok");
        ASSERT_EQ(sim.Command("answer accept"), "ok");
        ASSERT_EQ(sim.Command("faults flip=0 drop=0 loseack=0 delayack=0"), "ok");
        ASSERT_EQ(sim.Command("silent 0"), "ok");
    }
    void TearDown() override
    {
        driver.Stop();
        sim.Command("faults flip=0 drop=0 loseack=0 delayack=0");
        sim.Command("silent 0");
    }

    // Sequence -> records of that sequence.
    std::multimap<uint32_t, const LinkRecord*> BySequence(const std::vector<LinkRecord>& records)
    {
        std::multimap<uint32_t, const LinkRecord*> map;
        for (const LinkRecord& r : records)
            map.emplace(r.Slot.Sequence, &r);
        return map;
    }
    size_t CountOf(const std::vector<LinkRecord>& records, uint32_t sequence, uint32_t kind)
    {
        return std::count_if(records.begin(), records.end(), [&](const LinkRecord& r) {
            return r.Slot.Sequence == sequence && r.Slot.Kind == kind && r.Good();
        });
    }
    std::set<int> Seeds()
    {
        std::set<int> seeds;
        std::string reply = sim.Command("seeds");
        size_t at = reply.find(' ');
        while (at != std::string::npos) {
            seeds.insert(std::atoi(reply.c_str() + at + 1));
            at = reply.find(' ', at + 1);
        }
        return seeds;
    }
    int Stat(const char* key)
    {
        std::string reply = sim.Command("stats");
        std::string tag = std::string(key) + "=";
        size_t at = reply.find(tag);
        return at == std::string::npos ? -1 : std::atoi(reply.c_str() + at + tag.size());
    }

    std::string port, simPort;
    ReceiverControlClient sim;
    LinkDriver driver;
};

TEST_F(SerialLink, PortScansSeeBothEnds)
{
    std::vector<uint16_t> present;
    EnumerateComPorts(present);
    int ours = ComPortNumber(port.c_str()), theirs = ComPortNumber(simPort.c_str());
    EXPECT_NE(std::find(present.begin(), present.end(), ours), present.end());
    EXPECT_NE(std::find(present.begin(), present.end(), theirs), present.end());  // busy counts as present
    EXPECT_TRUE(std::is_sorted(present.begin(), present.end()));

    uint16_t open[2] = {0, 0xBEEF};
    EXPECT_EQ(ListOpenComPorts(open, 1), 1);
    EXPECT_NE(open[0], 0);
    EXPECT_EQ(open[1], 0xBEEF);  // nothing past the capacity

    std::wstring device = L"\\\\.\\" + std::wstring(port.begin(), port.end());
    EXPECT_NE(FindMaxBaudRate(device.c_str()), 0u);
    EXPECT_EQ(FindMaxBaudRate(L"\\\\.\\pipe\\COM3"), 0u);
    EXPECT_EQ(FindMaxBaudRate(L"COM3"), 0u);
}

// Each DATA frame is acknowledged and answered; the log and the answers
// carry the posted frame's sequence; Porvex acknowledges each ACCEPT.
TEST_F(SerialLink, HundredDataFramesAreAcknowledged)
{
    ASSERT_TRUE(driver.Start(port.c_str(), BAUD, WorkerProtocol(BAUD), 1));
    std::vector<uint32_t> posted;
    for (uint16_t seed = 1; seed <= 100; ++seed) {
        uint32_t sequence = driver.PostData(5110, seed, 60);
        ASSERT_NE(sequence, 0u);
        posted.push_back(sequence);
    }
    auto complete = [&] {
        for (uint32_t s : posted)
            if (CountOf(driver.Logged, s, ACK) == 0)
                return false;
        return true;
    };
    EXPECT_TRUE(driver.PumpUntil(complete, 60000));
    for (uint32_t s : posted) {
        EXPECT_EQ(CountOf(driver.Logged, s, DATA), 1u) << s;
        EXPECT_EQ(CountOf(driver.Received, s, ACK), 1u) << s;
        EXPECT_EQ(CountOf(driver.Received, s, ACCEPT), 1u) << s;
        EXPECT_EQ(CountOf(driver.Logged, s, ACK), 1u) << s;  // Porvex's own ACK of the ACCEPT
    }
    std::set<int> seeds = Seeds();
    EXPECT_EQ(seeds.size(), 100u);
    EXPECT_EQ(Stat("corrupt"), 0);
    EXPECT_EQ(driver.PortStatus(), 0);

    // The exit request ends Porvex at once, with 0.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(driver.Stop(), WAIT_OBJECT_0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_EQ(driver.ExitCode(), 0u);
}

// Wine wakes comm-event waits every few milliseconds with nothing to
// report; an idle Porvex must not turn that into a busy loop.
TEST_F(SerialLink, IdlePorvexDoesNotSpin)
{
    ASSERT_TRUE(driver.Start(port.c_str(), BAUD, WorkerProtocol(BAUD), 7));
    driver.Pump(500);
    double before = UnixCpuMs(driver.Link.Name);
    ASSERT_GE(before, 0.0) << "Porvex not found in /proc";
    Sleep(3000);
    double busyMs = UnixCpuMs(driver.Link.Name) - before;
    // Wine itself costs about 150 ms here; a spinning reader costs over 1500.
    EXPECT_LT(busyMs, 600.0);
    EXPECT_EQ(driver.PortStatus(), 0);
}

// A silent peer: the frame is written Retries + 2 times, one
// acknowledgement time-out apart, and then given up.
TEST_F(SerialLink, SilentPeerSeesRetriesPlusTwoWrites)
{
    ASSERT_EQ(sim.Command("silent 1"), "ok");
    ProtocolBlock protocol = WorkerProtocol(BAUD);
    protocol.TransmitHandshakeMode = 1;
    protocol.Retries = 3;
    protocol.AckTimeoutMs = 200;
    ASSERT_TRUE(driver.Start(port.c_str(), BAUD, protocol, 2));
    uint32_t sequence = driver.PostData(43979, 1, 20);
    ASSERT_NE(sequence, 0u);
    driver.PumpUntil([&] { return driver.Logged.size() >= 5; }, 5000);
    driver.PumpUntilQuiet(800, 3000);
    ASSERT_EQ(driver.Logged.size(), 5u);
    for (size_t i = 0; i < driver.Logged.size(); ++i) {
        EXPECT_EQ(driver.Logged[i].Slot.Sequence, sequence);
        if (i > 0) {
            double gap = driver.TicksToMs(driver.Logged[i].Slot.StartTicks - driver.Logged[i - 1].Slot.EndTicks);
            EXPECT_GE(gap, protocol.AckTimeoutMs - 5) << i;
            EXPECT_LE(gap, protocol.AckTimeoutMs + protocol.FramePauseMs + 120) << i;
        }
    }
    EXPECT_EQ(Stat("good"), 5);
    EXPECT_EQ(Stat("sentacks"), 0);
}

// Under the automatic mode a DATA from the receiver is answered ACK, then
// ACCEPT, both with the received record's sequence.
TEST_F(SerialLink, PeerDataIsAnsweredAckThenAccept)
{
    ProtocolBlock protocol = WorkerProtocol(BAUD);
    protocol.ReceiveAckMode = 2;
    ASSERT_TRUE(driver.Start(port.c_str(), BAUD, protocol, 3));
    EXPECT_EQ(sim.Command("send 9812 10 1"), "sent 1 acked 1");
    // Bytes left on the line by an earlier test may come first.
    const LinkRecord* data = nullptr;
    std::vector<const LinkRecord*> answers;
    driver.PumpUntil(
        [&] {
            for (const LinkRecord& r : driver.Received)
                if (!data && r.MessageId() == 9812 && r.Slot.Kind == DATA)
                    data = &r;
            answers.clear();
            for (const LinkRecord& r : driver.Logged)
                if (data && r.Slot.Sequence == data->Slot.Sequence)
                    answers.push_back(&r);
            return answers.size() >= 2;
        },
        3000);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(HoldsTestPattern(data->Frame.data() + 5, 10));
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0]->Slot.Kind, static_cast<uint32_t>(ACK));
    EXPECT_EQ(answers[1]->Slot.Kind, static_cast<uint32_t>(ACCEPT));
    EXPECT_EQ(answers[0]->MessageId(), 9812);
    EXPECT_EQ(answers[1]->MessageId(), 9812);
    driver.PumpUntil([&] { return Stat("accepts") >= 1; }, 2000);
    // A loaded machine may answer the ACCEPT's acknowledgement late, and the
    // ACCEPT is then written again: the receiver takes at least one.
    EXPECT_GE(Stat("accepts"), 1);
}

// One byte in a hundred spoiled in both directions: frames arrive intact or
// are written again; none is taken as good while spoiled.
TEST_F(SerialLink, FlippedBytesNeverDeliverSpoiledFrames)
{
    ProtocolBlock protocol = WorkerProtocol(BAUD);
    protocol.Retries = 15;
    ASSERT_TRUE(driver.Start(port.c_str(), BAUD, protocol, 4));
    ASSERT_EQ(sim.Command("faults flip=10000"), "ok");

    std::map<uint32_t, int> seedOf;
    for (uint16_t seed = 1; seed <= 40; ++seed) {
        uint32_t sequence = driver.PostData(5312, seed, 16);
        ASSERT_NE(sequence, 0u);
        seedOf[sequence] = seed;
    }
    driver.PumpUntilQuiet(2000, 90000);
    std::set<int> delivered = Seeds();
    EXPECT_EQ(Stat("corrupt"), 0);
    for (const auto& entry : seedOf) {
        size_t writes = CountOf(driver.Logged, entry.first, DATA);
        EXPECT_TRUE(delivered.count(entry.second) || writes >= 2) << entry.second;
    }
    EXPECT_GE(delivered.size(), 35u);

    // The other way: the receiver sends, Porvex checks.
    driver.Received.clear();
    std::string reply = sim.Command("send 300 16 40 300 15");
    ASSERT_EQ(reply.compare(0, 8, "sent 40 "), 0) << reply;
    int acked = std::atoi(reply.c_str() + reply.rfind(' ') + 1);
    driver.PumpUntilQuiet(500, 5000);
    std::set<int> intact;
    int spoiled = 0, flagged = 0;
    for (const LinkRecord& r : driver.Received) {
        if (!r.Good()) {
            ++flagged;
            continue;
        }
        if (r.MessageId() != 300 || r.Slot.Kind != DATA)
            continue;
        if (r.Frame.size() == 16 + 6 && HoldsTestPattern(r.Frame.data() + 5, 16))
            intact.insert(r.Frame[5]);
        else
            ++spoiled;
    }
    EXPECT_EQ(spoiled, 0);
    EXPECT_GT(flagged, 0);  // the spoiled ones were there, and flagged
    EXPECT_GE(static_cast<int>(intact.size()), acked);
    EXPECT_GE(acked, 35);
}

// Lost bytes, lost and late acknowledgements: frames are written again
// until acknowledged, and none is taken as good while spoiled.
TEST_F(SerialLink, LostBytesAndLostOrLateAcksAreRetried)
{
    ProtocolBlock protocol = WorkerProtocol(BAUD);
    protocol.TransmitHandshakeMode = 1;
    protocol.ReceiveAckMode = 0;
    protocol.Retries = 8;
    ASSERT_TRUE(driver.Start(port.c_str(), BAUD, protocol, 10));
    ASSERT_EQ(sim.Command("answer ack"), "ok");
    ASSERT_EQ(sim.Command("faults drop=3000 loseack=30 delayack=150"), "ok");
    std::map<uint32_t, int> seedOf;
    for (uint16_t seed : LostByteSafeSeeds(20, 40))
        seedOf[driver.PostData(static_cast<uint16_t>(6000 + seed), seed, 40)] = seed;
    ASSERT_EQ(seedOf.count(0), 0u);
    driver.PumpUntilQuiet(1500, 60000);
    std::set<int> delivered = Seeds();
    EXPECT_EQ(Stat("corrupt"), 0);
    size_t retried = 0;
    for (const auto& entry : seedOf) {
        size_t writes = CountOf(driver.Logged, entry.first, DATA);
        size_t acks = CountOf(driver.Received, entry.first, ACK);
        retried += writes > 1;
        // Acknowledged, or given up after every retry.
        EXPECT_TRUE(acks > 0 || writes == protocol.Retries + 2u) << entry.second;
        if (acks > 0) {
            EXPECT_TRUE(delivered.count(entry.second)) << entry.second;
        }
    }
    EXPECT_GT(retried, 0u);  // a late ACK comes after the time-out
}

// Runs of frames that share one id, as map blocks go in the data phase
// (ACK wait and delays scaled down from 300 ms). With the receiver
// answering later than the ACK wait, each frame is written again before its
// answer comes, and the answer the second copy earns arrives while the next
// frame is awaited: it must not pass for that frame's answer. A frame is
// reported acknowledged only when the receiver took it whole; any other
// frame ends as a failure after every retry.
TEST_F(SerialLink, RunsOfOneIdAreAcknowledgedOnlyWhenTaken)
{
    const uint16_t ID = 43979, FRAMES = 20;
    struct {
        const char* faults;
        int runs;
        bool prompt;  // nothing retried, nothing dropped
    } rows[] = {
        {"delayack=0", 1, true},
        {"delayack=120 drop=3000", 3, false},
        {"delayack=100 ackjitter=20 drop=3000 flip=1000", 1, false},
    };
    ProtocolBlock protocol = WorkerProtocol(BAUD);
    protocol.TransmitHandshakeMode = 1;
    protocol.AcceptDelayMs = protocol.AckDelayMs = protocol.FramePauseMs = 1;
    protocol.AckTimeoutMs = 100;
    protocol.Retries = 35;
    ASSERT_EQ(sim.Command("answer ack"), "ok");
    int row = 20;
    for (const auto& r : rows) {
        for (int run = 0; run < r.runs; ++run) {
            SCOPED_TRACE(std::string(r.faults) + ", run " + std::to_string(run + 1));
            ASSERT_EQ(sim.Command("reset"), "ok");
            ASSERT_EQ(sim.Command("faults flip=0 drop=0 loseack=0 delayack=0 ackjitter=0"), "ok");
            ASSERT_TRUE(driver.Start(port.c_str(), BAUD, protocol, row++ % 16));
            ASSERT_EQ(sim.Command(std::string("faults ") + r.faults), "ok");
            std::map<uint32_t, int> seedOf;
            for (uint16_t seed : LostByteSafeSeeds(FRAMES, 40))
                seedOf[driver.PostData(ID, seed, 40)] = seed;
            ASSERT_EQ(seedOf.count(0), 0u);
            auto acked = [&](uint32_t sequence) { return CountOf(driver.Received, sequence, ACK) > 0; };
            auto ended = [&] {
                for (const auto& entry : seedOf)
                    if (!acked(entry.first) && CountOf(driver.Logged, entry.first, DATA) < protocol.Retries + 2u)
                        return false;
                return true;
            };
            EXPECT_TRUE(driver.PumpUntil(ended, 60000));
            driver.PumpUntilQuiet(300, 2000);

            std::set<int> taken;
            std::string reply = sim.Command("seeds " + std::to_string(ID));
            for (size_t at = reply.find(' '); at != std::string::npos; at = reply.find(' ', at + 1))
                taken.insert(std::atoi(reply.c_str() + at + 1));
            int acknowledged = 0, writes = 0;
            for (const auto& entry : seedOf) {
                size_t written = CountOf(driver.Logged, entry.first, DATA);
                writes += static_cast<int>(written);
                if (acked(entry.first)) {
                    ++acknowledged;
                    EXPECT_TRUE(taken.count(entry.second)) << "frame " << entry.second << " acknowledged, never taken";
                } else {
                    EXPECT_EQ(written, protocol.Retries + 2u) << "frame " << entry.second;
                }
            }
            ASSERT_FALSE(driver.Logged.empty());
            uint16_t dropped = driver.Logged.back().Slot.Detail;
            if (r.prompt) {
                EXPECT_EQ(acknowledged, FRAMES);
                EXPECT_EQ(writes, FRAMES);
                EXPECT_EQ(dropped, 0);
            } else {
                EXPECT_GE(acknowledged, FRAMES - 2);
                EXPECT_GT(dropped, 0);
            }
            std::printf("%s: %d of %d acknowledged, %zu taken, %d writes, %u answers dropped\n", r.faults,
                        acknowledged, FRAMES, taken.size(), writes, dropped);
            driver.Stop();
        }
    }
}

// Porvex killed in the middle of a transfer: the parent's wait ends by its
// own time-out.
TEST_F(SerialLink, KilledPorvexLeavesTheParentWaitingOnlyItsTimeOut)
{
    ASSERT_TRUE(driver.Start(port.c_str(), BAUD, WorkerProtocol(BAUD), 5));
    for (uint16_t seed = 1; seed <= 20; ++seed)
        ASSERT_NE(driver.PostData(5110, seed, 200), 0u);
    driver.PumpUntil([&] { return driver.Logged.size() >= 3; }, 5000);
    TerminateProcess(driver.Process(), 7);
    WaitForSingleObject(driver.Process(), 5000);
    driver.Pump(0);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(driver.Pump(3000));  // nothing comes any more
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_LT(waited, std::chrono::milliseconds(3500));
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(driver.Stop(), WAIT_OBJECT_0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(driver.ExitCode(), 7u);
}

// A port state the port refuses is reported through PortStatus, and the
// exit request still ends Porvex at once.
TEST_F(SerialLink, RefusedPortStateIsReportedAndExitStillWorks)
{
    ASSERT_TRUE(driver.Start(port.c_str(), BAUD, WorkerProtocol(BAUD), 6, 7 /* no such stop bits */));
    driver.PumpUntil([&] { return driver.PortStatus() != 0; }, 3000);
    EXPECT_EQ(driver.PortStatus(), PORT_OPEN_ERROR);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(driver.Stop(), WAIT_OBJECT_0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_EQ(driver.ExitCode(), 0u);
}

}  // namespace
