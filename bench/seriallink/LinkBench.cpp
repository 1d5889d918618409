// Moves maximum-size DATA frames from a parent through Porvex to the
// receiver simulator and prints the payload rate as a fraction of the
// line's character rate (baud / 10 for 8N1). Run through
// scripts/bench-link.sh, which sets up the port pair and the simulator.
//   seriallink_bench [FRAMES]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "peers/receiver/ReceiverControl.h"
#include "tests/seriallink/LinkDriver.h"

namespace {

const uint32_t BAUD = 115200;
const double GOAL = 0.85;

struct Setting {
    const char* Key;
    const char* Description;
    const char* Answer;  // how the simulator answers
    ProtocolBlock Protocol;
};

// One run: the fraction of the line's character rate that carried payload,
// or a negative value when the run failed.
double Run(const char* port, ReceiverControlClient& sim, const Setting& setting, int frames, int row)
{
    sim.Command("reset");
    sim.Command(std::string("answer ") + setting.Answer);
    LinkDriver driver;
    if (!driver.Start(port, BAUD, setting.Protocol, row)) {
        std::printf("cannot start the link on %s\n", port);
        return -1;
    }
    const uint16_t words = MAX_DATA_WORDS;
    std::vector<uint32_t> sequences;
    for (int i = 0; i < frames; ++i) {
        uint32_t sequence = driver.PostData(5311, static_cast<uint16_t>(i + 1), words, 60000);
        if (!sequence) {
            std::printf("post %d failed\n", i);
            return -1;
        }
        sequences.push_back(sequence);
    }
    // Done when the last frame's answer has come back.
    uint32_t last = sequences.back();
    uint32_t answer = setting.Protocol.TransmitHandshakeMode == 2 ? ACCEPT : ACK;
    auto answered = [&] {
        for (const LinkRecord& r : driver.Received)
            if (r.Slot.Sequence == last && r.Slot.Kind == answer)
                return true;
        return false;
    };
    if (!driver.PumpUntil(answered, frames * 500 + 10000)) {
        std::printf("the last frame was not answered\n");
        return -1;
    }
    uint64_t start = 0, end = 0;
    for (const LinkRecord& r : driver.Logged)
        if (r.Slot.Sequence == sequences.front() && r.Slot.Kind == DATA) {
            start = r.Slot.StartTicks;
            break;
        }
    for (const LinkRecord& r : driver.Received)
        if (r.Slot.Sequence == last && r.Slot.Kind == answer)
            end = r.Slot.EndTicks;
    double seconds = driver.TicksToMs(end - start) / 1000.0;
    // A prompt receiver's answers are never taken for late ones.
    uint16_t dropped = driver.Logged.empty() ? 0 : driver.Logged.back().Slot.Detail;
    driver.Stop();
    if (dropped) {
        std::printf("%u answers were dropped as late\n", dropped);
        return -1;
    }

    std::string seeds = sim.Command("seeds");
    int delivered = 0;
    for (char c : seeds)
        delivered += c == ' ';
    if (delivered != frames) {
        std::printf("%d of %d frames arrived intact\n", delivered, frames);
        return -1;
    }
    double payloadPerSecond = frames * 2.0 * words / seconds;
    double ratio = payloadPerSecond / (BAUD / 10.0);
    std::printf("%-10s %s: %d frames of %u payload bytes in %.2f s, %.0f payload bytes/s of %u, ratio %.3f\n",
                setting.Key, setting.Description, frames, 2u * words, seconds, payloadPerSecond, BAUD / 10, ratio);
    std::printf("RESULT %s %.4f\n", setting.Key, ratio);
    return ratio;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* port = std::getenv("QUENDEL_TEST_PORT");
    const char* control = std::getenv("QUENDEL_TEST_SIM");
    if (!port || !control) {
        std::printf("run through scripts/bench-link.sh\n");
        return 2;
    }
    int frames = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (frames < 1 || frames > 2000)
        frames = 1000;
    ReceiverControlClient sim;
    if (!sim.Connect(control, 20000)) {
        std::printf("no receiver simulator\n");
        return 2;
    }

    // Each frame awaits the receiver's ACK (hand-shake mode 1): the link
    // itself. Then the workers' settings, where every frame also awaits the
    // receiver's ACCEPT and Porvex acknowledges that.
    Setting acknowledged = {"link", "each frame acknowledged (mode 1)", "ack", WorkerProtocol(BAUD)};
    acknowledged.Protocol.TransmitHandshakeMode = 1;
    acknowledged.Protocol.ReceiveAckMode = 0;
    Setting worker = {"worker", "workers' settings (mode 2, ACK and ACCEPT)", "accept", WorkerProtocol(BAUD)};
    // The send worker's data phase: mode 1 with 1 ms pauses and delays.
    Setting data = {"data", "data phase (mode 1, 1 ms pause)", "ack", WorkerProtocol(BAUD)};
    data.Protocol.TransmitHandshakeMode = 1;
    data.Protocol.AcceptDelayMs = data.Protocol.AckDelayMs = data.Protocol.FramePauseMs = 1;
    data.Protocol.AckTimeoutMs = 300;
    data.Protocol.Retries = 35;

    double link = Run(port, sim, acknowledged, frames, 8);
    double settings = Run(port, sim, worker, frames, 9);
    double dataPhase = Run(port, sim, data, frames, 10);
    if (link < 0 || settings < 0 || dataPhase < 0)
        return 1;
    std::printf("link efficiency %.3f, goal %.2f: %s\n", link, GOAL, link >= GOAL ? "met" : "NOT MET");
    return link >= GOAL ? 0 : 1;
}
