/*
 * Carries the test's control pipe for the receiver simulator. ReceiverControlPipe names the pipe,
 * and RunReceiverControl serves one client at a time on it, handing each newline-ended line to a
 * command callback. ReceiverCommand parses the frame-level commands into calls on a ReceiverLink,
 * and ReceiverControlClient is the test's end, writing a line and reading the reply up to its
 * newline.
 */
#include "peers/receiver/ReceiverControl.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

// Each byte of the control name is widened to one wchar_t, so the name "a1" simply appends L"a1";
// bytes above 127 become code points 128 to 255, not decoded characters.
std::wstring ReceiverControlPipe(const std::string& controlName)
{
    std::wstring name = L"\\\\.\\pipe\\QuendelReceiverSim_";
    for (char c : controlName)
        name += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return name;
}

// Gives 0 when word does not start with key; otherwise strtoul in base 10 reads digits up to the
// first non-digit, so "flip=12x" gives 12 and "flip=0x10" gives 0.
static uint32_t Value(const std::string& word, const char* key)
{
    size_t length = std::strlen(key);
    if (word.compare(0, length, key) != 0)
        return 0;
    return static_cast<uint32_t>(std::strtoul(word.c_str() + length, nullptr, 10));
}

static bool StartsWith(const std::string& word, const char* key)
{
    return word.compare(0, std::strlen(key), key) == 0;
}

std::string ReceiverCommand(ReceiverLink& receiver, const std::string& line, bool& quit)
{
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "ping")
        return "ok";
    if (command == "quit") {
        quit = true;
        return "ok";
    }
    if (command == "reset") {
        receiver.Reset();
        return "ok";
    }
    if (command == "answer") {
        std::string mode;
        in >> mode;
        static const struct {
            const char* Name;
            AnswerMode Mode;
        } modes[] = {{"none", AnswerMode::None},
                     {"ack", AnswerMode::Ack},
                     {"accept", AnswerMode::AckAccept},
                     {"reject", AnswerMode::AckReject},
                     {"nack", AnswerMode::Nack}};
        for (const auto& m : modes)
            if (mode == m.Name) {
                receiver.SetAnswerMode(m.Mode);
                return "ok";
            }
        return "error unknown answer mode";
    }
    if (command == "faults") {
        // Starts from the current faults, so keys the line leaves out keep their values; an
        // unknown key returns before SetFaults, so none of that line's values take effect.
        LineFaults faults = receiver.Faults();
        std::string word;
        while (in >> word) {
            if (StartsWith(word, "flip="))
                faults.FlipPerMillion = Value(word, "flip=");
            else if (StartsWith(word, "drop="))
                faults.DropPerMillion = Value(word, "drop=");
            else if (StartsWith(word, "loseack="))
                faults.LoseAckPercent = Value(word, "loseack=");
            else if (StartsWith(word, "delayack="))
                faults.DelayAckMs = Value(word, "delayack=");
            else if (StartsWith(word, "ackjitter="))
                faults.AckJitterMs = Value(word, "ackjitter=");
            else
                return "error unknown fault " + word;
        }
        receiver.SetFaults(faults);
        return "ok";
    }
    if (command == "silent") {
        int on = 0;
        in >> on;
        LineFaults faults = receiver.Faults();
        faults.Silent = on != 0;
        receiver.SetFaults(faults);
        return "ok";
    }
    if (command == "send") {
        unsigned id = 0, words = 0, count = 0, timeout = 300, retries = 3;
        in >> id >> words >> count;
        // If either TIMEOUT or RETRIES is missing or not a number, both fall back to 300 and 3,
        // even when TIMEOUT alone was read.
        if (!(in >> timeout >> retries)) {
            timeout = 300;
            retries = 3;
        }
        if (id > 0xFFFF || words > MAX_DATA_WORDS)
            return "error bad frame";
        unsigned acked = 0;
        // At least one word, so data.data() points at storage when WORDS is 0.
        std::vector<uint16_t> data(words ? words : 1);
        // Seeds run from 1 to COUNT; a COUNT of 0 sends nothing and replies "sent 0 acked 0".
        for (unsigned seed = 1; seed <= count; ++seed) {
            FillTestPattern(data.data(), static_cast<uint16_t>(words), static_cast<uint16_t>(seed));
            uint16_t flags = words ? FlagWordOfKind(DATA) : FlagWordOfKind(REQUEST);
            if (receiver.SendFrame(static_cast<uint16_t>(id), flags, data.data(), static_cast<uint16_t>(words), true,
                                   timeout, retries))
                ++acked;
        }
        return "sent " + std::to_string(count) + " acked " + std::to_string(acked);
    }
    if (command == "stats") {
        ReceiverStats s = receiver.Stats();
        char text[400];
        // Output longer than the 400-byte buffer is cut short by snprintf.
        std::snprintf(text, sizeof(text),
                      "good=%u bad=%u intact=%u corrupt=%u acks=%u nacks=%u accepts=%u rejects=%u sentacks=%u "
                      "sentanswers=%u bytes=%llu",
                      s.GoodFrames, s.BadFrames, s.IntactData, s.CorruptData, s.AcksReceived, s.NacksReceived,
                      s.AcceptsReceived, s.RejectsReceived, s.AcksSent, s.AnswersSent,
                      static_cast<unsigned long long>(s.BytesReceived));
        return text;
    }
    if (command == "seeds") {
        unsigned id = 0;
        // With no id on the line, one is false and the seeds of every id are listed.
        bool one = static_cast<bool>(in >> id);
        if (one && id > 0xFFFF)
            return "error bad id";
        std::string reply = "seeds";
        std::set<uint16_t> seeds = one ? receiver.IntactSeeds(static_cast<uint16_t>(id)) : receiver.IntactSeeds();
        for (uint16_t seed : seeds)
            reply += " " + std::to_string(seed);
        return reply;
    }
    return "error unknown command";
}

void RunReceiverControl(ReceiverLink& receiver, const std::string& controlName)
{
    RunReceiverControl(controlName, [&receiver](const std::string& line, bool& quit) {
        return ReceiverCommand(receiver, line, quit);
    });
}

void RunReceiverControl(const std::string& controlName,
                        const std::function<std::string(const std::string&, bool&)>& command)
{
    std::wstring name = ReceiverControlPipe(controlName);
    // Each pass makes one pipe instance and serves a single client until it disconnects, then
    // makes a new one; quit ends the loop after the current reply is written.
    for (bool quit = false; !quit;) {
        HANDLE pipe = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT,
                                       1, 65536, 65536, 0, nullptr);
        // A failure to create the pipe ends serving with no reply or message.
        if (pipe == INVALID_HANDLE_VALUE)
            return;
        // ERROR_PIPE_CONNECTED means the client connected between CreateNamedPipeW and
        // ConnectNamedPipe, which still counts as connected.
        if (ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
            std::string line;
            char c;
            DWORD got;
            // Reads one byte at a time; a '\r' before the newline stays in the line, and a last
            // line with no newline when the client leaves is dropped.
            while (!quit && ReadFile(pipe, &c, 1, &got, nullptr) && got == 1) {
                if (c != '\n') {
                    line += c;
                    continue;
                }
                std::string reply = command(line, quit) + "\n";
                DWORD written;
                WriteFile(pipe, reply.data(), static_cast<DWORD>(reply.size()), &written, nullptr);
                // Waits until the client has read the reply before the next line or the
                // disconnect.
                FlushFileBuffers(pipe);
                line.clear();
            }
        }
        DisconnectNamedPipe(pipe);
        CloseHandle(pipe);
    }
}

ReceiverControlClient::ReceiverControlClient() : m_Pipe(INVALID_HANDLE_VALUE) {}

ReceiverControlClient::~ReceiverControlClient()
{
    if (m_Pipe != INVALID_HANDLE_VALUE)
        CloseHandle(m_Pipe);
}

bool ReceiverControlClient::Connect(const std::string& controlName, unsigned timeoutMs)
{
    std::wstring name = ReceiverControlPipe(controlName);
    // Tries every 100 ms: a timeoutMs of 0 tries once, and 250 tries at 0, 100 and 200 ms.
    for (unsigned waited = 0; waited <= timeoutMs; waited += 100) {
        m_Pipe = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (m_Pipe != INVALID_HANDLE_VALUE)
            return true;
        Sleep(100);
    }
    return false;
}

std::string ReceiverControlClient::Command(const std::string& line)
{
    // An empty string stands for every failure here, not connected, a failed write or a pipe that
    // ends before the newline, so it cannot be told apart from an empty reply.
    if (m_Pipe == INVALID_HANDLE_VALUE)
        return "";
    std::string text = line + "\n";
    DWORD count;
    if (!WriteFile(m_Pipe, text.data(), static_cast<DWORD>(text.size()), &count, nullptr))
        return "";
    std::string reply;
    char c;
    // The reply is read byte by byte up to its newline, which is not included in what is returned.
    while (ReadFile(m_Pipe, &c, 1, &count, nullptr) && count == 1) {
        if (c == '\n')
            return reply;
        reply += c;
    }
    return "";
}
