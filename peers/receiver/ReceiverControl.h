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
//
// The message level (MessageReceiver); numbers are decimal or 0x hex:
//   play off|send|receive                 -> ok   off: frames only, answered as set above;
//                                                  send: the PC sends to it; receive: the PC takes its store
//   profile speed=BITS kinds=V,R,I banks=N mb=N flags=F|auto accept=C objects=N|auto offer=C|auto
//           twophase=0|1                  -> ok   what it reports in the negotiation (reply flags and object
//                                                  count from the directory, offer from the store, on auto)
//   mfault reject=ID silent=ID nack=K loseack=K lateack=K:MS gap=K repeat=K badsum=K mutate=SEED
//                                         -> ok   REJECT of a message, silence from a message on; NACK, no
//                                                  ACK or a late ACK of the k-th record or block it takes; a
//                                                  gap, a repeat or a bad checksum in the k-th it sends;
//                                                  seeded changes of every body it sends ("mfault clear")
//          wire=SEED wireon=MASK subheader=K:W:V[,K:W:V..] word=ID:N:W:V[,..]
//                                         -> ok   after sealing and enciphering: seeded changes of the first
//                                                  sending of each directory (1), request (2), mission record
//                                                  (4) or map block (8) in MASK (records and blocks: their
//                                                  enciphered body), resends whole;
//                                                  sub-header word W of the k-th record or block set to V;
//                                                  body word W of directory N or of the N-th request set to V
//   keys ROOT                             -> ok   the keys under HKEY_CURRENT_USER\ROOT in place of the
//                                                  machine's ("keys -": the machine's)
//   store clear | store load FILE | store save FILE
//   store fill objects=N types=W0,W1,.. waypoints=K
//                                         -> ok   up to eight map-type buffers, their directory and mission
//                                                  records; what a send delivers becomes the store
//   store                                 -> objects=N words=W0,..,W7 mission=M
//   report [wait=MS]                      -> messages=.. checked=.. records=.. blocks=.. sent=.. nacks=..
//                                            speed=.. switched=0|1 done=0|1 stopped=0|1 endack=0|1
//                                            changed=.. changedacked=.. (records and blocks changed after
//                                            sealing that the PC acknowledged) seen=ID,..
//                                            failure=TEXT (the first failed check, "none"); with
//                                            wait=MS, once the run is done or MS have passed
//   frame ID FLAGWORD WORDS SEED          -> ok   one frame with the test pattern, no wait

#include <functional>
#include <string>

#include "peers/receiver/MessageReceiver.h"
#include "peers/receiver/ReceiverLink.h"

// The pipe of a simulator started with this control name.
std::wstring ReceiverControlPipe(const std::string& controlName);

// Carries out one command; quit is set by "quit".
std::string ReceiverCommand(ReceiverLink& receiver, const std::string& line, bool& quit);

// The message-level commands, then those of the frame level.
std::string MessageCommand(MessageReceiver& receiver, const std::string& line, bool& quit);

// Serves commands on the pipe until "quit".
void RunReceiverControl(ReceiverLink& receiver, const std::string& controlName);
void RunReceiverControl(const std::string& controlName,
                        const std::function<std::string(const std::string&, bool&)>& command);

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
