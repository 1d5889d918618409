// ReceiverSim COMn BAUD CONTROL: the receiver's side of the serial link on
// COMn at BAUD, driven through the control pipe named after CONTROL.
#include <windows.h>
#include <timeapi.h>

#include <cstdio>
#include <string>

#include "peers/receiver/ReceiverControl.h"

static std::string Narrow(const wchar_t* text)
{
    std::string out;
    for (; *text; ++text)
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: ReceiverSim COMn BAUD CONTROL\n");
        return 2;
    }
    timeBeginPeriod(1);
    MessageReceiver receiver;
    std::string port = Narrow(argv[1]);
    if (!receiver.Open(port.c_str(), static_cast<uint32_t>(_wtoi(argv[2])))) {
        std::fprintf(stderr, "cannot open %s\n", port.c_str());
        return 1;
    }
    std::printf("receiver on %s\n", port.c_str());
    std::fflush(stdout);
    RunReceiverControl(Narrow(argv[3]), [&receiver](const std::string& line, bool& quit) {
        return MessageCommand(receiver, line, quit);
    });
    receiver.Shutdown();
    timeEndPeriod(1);
    return 0;
}
