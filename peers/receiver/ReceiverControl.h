#pragma once
// The receiver simulator's control channel: a named pipe on which a test
// sends one-line commands and reads one-line replies.
//
//   ping                                  -> ok
//   answer none|ack|accept|reject|nack    -> ok   (how frames asking for an ACK are answered)
//   faults flip=N drop=N loseack=P delayack=MS ackjitter=MS
//                                         -> ok   (N per million bytes, P percent;
//                                                  ACKs delayed by MS give or take the jitter)
//   silent 0|1                            -> ok
//   send ID WORDS COUNT [TIMEOUT RETRIES] -> sent C acked A
//        COUNT DATA frames with the test pattern (seeds 1..COUNT), each
//        awaiting its ACK; WORDS 0 sends header-only REQUEST frames
//   stats                                 -> good=.. bad=.. intact=.. corrupt=.. acks=.. nacks=..
//                                            accepts=.. rejects=.. sentacks=.. sentanswers=.. bytes=..
//   seeds [ID]                            -> the seeds of the intact DATA frames (of that id),
//                                            ascending: the frames the receiver took whole
//   reset                                 -> ok   (statistics and seeds)
//   quit                                  -> ok, and the simulator ends

#include <string>

#include "peers/receiver/ReceiverLink.h"

// The pipe of a simulator started with this control name.
std::wstring ReceiverControlPipe(const std::string& controlName);

// Carries out one command; quit is set by "quit".
std::string ReceiverCommand(ReceiverLink& receiver, const std::string& line, bool& quit);

// Serves commands on the pipe until "quit".
void RunReceiverControl(ReceiverLink& receiver, const std::string& controlName);

class ReceiverControlClient {
public:
    ReceiverControlClient();
    ~ReceiverControlClient();
    // Waits up to timeoutMs for the simulator's pipe.
    bool Connect(const std::string& controlName, unsigned timeoutMs);
    // The reply, or "" when the pipe failed.
    std::string Command(const std::string& line);

private:
    void* m_Pipe;
};
