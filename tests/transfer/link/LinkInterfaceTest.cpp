/*
 * Exercises the link between this process and the Porvex child: the names built from a process id
 * and a COM port, the shared header and its three slot rings, records posted and read in both
 * directions, the stamps that make a record stale, the status words and settings blocks, and the
 * refusal of bad settings or of objects another process made first. The LinkTest fixture makes the
 * parent side with CreateInterface and opens the child side in the same process with
 * OpenInterface, so each test drives both ends of one link. The child must open before the parent
 * can post anything.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "seriallink/Porvex.h"
#include "transfer/link/LinkInterface.h"

namespace {

// For process 4711 the send suffix joins the id and the port, "4711COM3", while the receive suffix
// is the id alone. The event names built from each suffix show which one the link's objects are
// keyed on.
TEST(LinkNames, SendAndReceiveNames)
{
    char suffix[12], name[256];
    // The second argument 2 is accepted here; the next test shows that 16 and -1 are refused.
    ASSERT_TRUE(MakeSendLinkName(4711, 2, "COM3", suffix, name));
    EXPECT_STREQ(suffix, "4711COM3");
    EXPECT_STREQ(name, "C_QuendelDataTransfer_4711COM3_C");
    wchar_t exitEvent[64];
    ASSERT_TRUE(LinkObjectName(P2C_EXIT_EVENT, suffix, exitEvent, 64));
    EXPECT_STREQ(exitEvent, L"Porvex_P2CExitEvent_4711COM3");

    ASSERT_TRUE(MakeReceiveLinkName(4711, "COM3", suffix, name));
    EXPECT_STREQ(suffix, "4711");
    EXPECT_STREQ(name, "QuendelDataTransfer_4711_COM3");
    ASSERT_TRUE(LinkObjectName(P2C_EXIT_EVENT, suffix, exitEvent, 64));
    EXPECT_STREQ(exitEvent, L"Porvex_P2CExitEvent_4711");
}

// Only "COM" in capitals followed by a number from 1 to 256, with no leading zero and nothing
// after the digits, gives a nonzero ComPortNumber. Lower case, padding, quotes, paths and other
// device names all give 0.
TEST(LinkNames, OnlyComPortNamesAreTaken)
{
    struct {
        const char* name;
        int number;
    } cases[] = {{"COM1", 1},   {"COM3", 3},    {"COM256", 256}, {"COM0", 0},      {"COM257", 0},
                 {"COM01", 0},  {"com3", 0},    {"COM3 ", 0},    {"COM", 0},       {"LPT1", 0},
                 {"", 0},       {"COM1000", 0}, {"COM3\\x", 0},  {"COM3\" /c", 0}, {"..\\COM3", 0}};
    char suffix[12], name[256];
    for (const auto& c : cases) {
        EXPECT_EQ(ComPortNumber(c.name), c.number) << c.name;
        // Each builder must agree with ComPortNumber: it succeeds exactly for the rows whose
        // number is nonzero.
        EXPECT_EQ(MakeSendLinkName(1, 0, c.name, suffix, name), c.number != 0) << c.name;
        EXPECT_EQ(MakeReceiveLinkName(1, c.name, suffix, name), c.number != 0) << c.name;
    }
    EXPECT_EQ(ComPortNumber(static_cast<const char*>(nullptr)), 0);
    EXPECT_FALSE(MakeSendLinkName(1, 16, "COM1", suffix, name));
    EXPECT_FALSE(MakeSendLinkName(1, -1, "COM1", suffix, name));
    // A space, a quote or an ampersand makes a name unacceptable, which
    // BadConfigurationsAreRefused relies on when it passes "bad name".
    EXPECT_FALSE(IsLinkName("A_Quendel DataTransfer"));
    EXPECT_FALSE(IsLinkName("A\"&calc"));
    EXPECT_TRUE(IsLinkName("C_QuendelDataTransfer_4711COM3_C"));
}

// Long process ids with long port names still give short suffixes that
// differ for every process and port.
TEST(LinkNames, SuffixesStayShortAndUnique)
{
    // Eight ids times 256 ports give 2048 suffixes. The ids include both ends of uint32_t and
    // values either side of a million, so the longest decimal ids meet the longest port numbers.
    const uint32_t ids[] = {7, 4711, 999999, 1000000, 4294967295u, 4294967294u, 36, 1295};
    std::set<std::string> seen;
    char suffix[12], name[256];
    for (uint32_t id : ids) {
        for (int port = 1; port <= 256; ++port) {
            std::string portName = "COM" + std::to_string(port);
            ASSERT_TRUE(MakeSendLinkName(id, 0, portName.c_str(), suffix, name));
            // Staying under 12 leaves room for the terminator in suffix[12].
            EXPECT_LT(std::strlen(suffix), 12u);
            EXPECT_TRUE(IsLinkName(suffix));
            // set::insert returns false on a repeat, so any two inputs that share a suffix fail
            // here.
            EXPECT_TRUE(seen.insert(suffix).second) << suffix;
        }
    }
}

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The counter is static across SetUp calls, so every link made in this process gets a new
        // suffix. ObjectsThatExistAlreadyAreRefused calls SetUp again for each object and relies
        // on this so it never meets its own earlier objects.
        static int counter = 0;
        // Zeroing lets TearDown close interfaces that were never created or opened.
        std::memset(&parent, 0, sizeof(parent));
        std::memset(&child, 0, sizeof(child));
        config = StandardLinkConfig();
        std::snprintf(config.NameSuffix, sizeof(config.NameSuffix), "t%lux%d",
                      static_cast<unsigned long>(GetCurrentProcessId()), counter);
        std::snprintf(name, sizeof(name), "LinkTest_%s", config.NameSuffix);
        ++counter;
        port = {};
        std::strcpy(port.Name, "COM3");
        port.Baud = 9600;
        protocol = {};
    }
    void TearDown() override
    {
        // The child is closed before the parent that created the shared objects.
        CloseInterface(child);
        CloseInterface(parent);
    }
    // CreateInterface reports success as 1; any other value, including a failure code, makes this
    // false.
    bool Create() { return CreateInterface(parent, name, &config, &port, &protocol) == 1; }
    bool OpenChild() { return OpenInterface(child, name) == 1; }

    LinkInterface parent, child;
    LinkConfig config;
    PortBlock port;
    ProtocolBlock protocol;
    char name[64];
};

TEST_F(LinkTest, ChildPublishesCountsIndicesAndFreeSlots)
{
    ASSERT_TRUE(Create());
    // Creating the link writes the format 256 and copies the config and port blocks into the
    // shared header.
    EXPECT_EQ(parent.SharedHeader->Format, 256u);
    EXPECT_EQ(parent.SharedHeader->Config.ConfigWord, 1u);
    EXPECT_STREQ(parent.SharedHeader->Port.Name, "COM3");
    // Before Porvex opens the link nothing can be posted.
    LinkSlot descriptor = {};
    // Before the child opens, PostTransmit returns 0 instead of a sequence number.
    BuildControlFrame(descriptor, 1, DATA);
    EXPECT_EQ(PostTransmit(parent, descriptor, nullptr), 0u);

    ASSERT_TRUE(OpenChild());
    const LinkHeader& h = *parent.SharedHeader;
    // Opening the child sizes the rings at 28, 380 and 526 slots. Each write index starts one
    // short of its count; the next test shows the transmit index back at 27 after exactly 28
    // posts.
    EXPECT_EQ(h.TransmitSlotCount, 28);
    EXPECT_EQ(h.TransmitLogSlotCount, 380);
    EXPECT_EQ(h.ReceiveSlotCount, 526);
    EXPECT_EQ(h.TransmitWriteIndex, 27);
    EXPECT_EQ(h.TransmitLogWriteIndex, 379);
    EXPECT_EQ(h.ReceiveWriteIndex, 525);
    EXPECT_NE(h.TicksPerSecond, 0u);
    const RingView rings[] = {TransmitRingView(parent), TransmitLogRingView(parent), ReceiveRingView(parent)};
    for (const RingView& ring : rings)
        for (uint32_t i = 0; i < ring.SlotCount; ++i)
            ASSERT_EQ(RingSlot(ring, i)->Flags, SLOT_FREE);
    // Porvex announced itself.
    EXPECT_EQ(WaitForSingleObject(parent.ChildHandles[CHILD_BASIC_EVENT], 0), WAIT_OBJECT_0);

    // The format is checked.
    CloseInterface(child);
    // Any format other than 256 in the header must make the child refuse to open.
    parent.SharedHeader->Format = 257;
    EXPECT_FALSE(OpenChild());
}

TEST_F(LinkTest, TransmitRingHoldsTwentyEightRecordsAndRefusesTheNext)
{
    ASSERT_TRUE(Create());
    ASSERT_TRUE(OpenChild());
    // Sequence 0 lies below the range, so the first post takes 2001, as SequenceNumbersWrap shows.
    parent.Sequence = 0;
    // Seven data words plus six: five header words, the data and one checksum word. That makes 13
    // words in all, which FrameWords confirms below.
    std::vector<uint16_t> frame(7 + 6);
    for (int i = 0; i < 28; ++i) {
        for (int w = 0; w < 7; ++w)
            frame[5 + w] = static_cast<uint16_t>(i * 100 + w);
        LinkSlot descriptor = {};
        BuildDataFrame(descriptor, static_cast<uint16_t>(i + 1), frame.data(), 7);
        EXPECT_EQ(PostTransmit(parent, descriptor, frame.data()), static_cast<uint32_t>(2001 + i));
    }
    EXPECT_EQ(parent.SharedHeader->TransmitWriteIndex, 27);
    LinkSlot extra = {};
    BuildControlFrame(extra, 99, DISCONNECT);
    // With all 28 slots taken the post is refused and returns 0.
    EXPECT_EQ(PostTransmit(parent, extra, nullptr), 0u);
    EXPECT_EQ(parent.Sequence, 2028);  // no number was used up
    LONG count = 0;
    ReleaseSemaphore(parent.ParentHandles[PARENT_TRANSMIT_SEMA4], 0, &count);  // fails at the maximum
    // The transmit semaphore is still signalled after the refused post.
    EXPECT_EQ(WaitForSingleObject(parent.ParentHandles[PARENT_TRANSMIT_SEMA4], 0), WAIT_OBJECT_0);

    // The child reads the 28 records intact and in order.
    int taken = 0;
    // PeekTransmit gives the oldest ready record and NextTransmit frees it and returns the next
    // one, so the loop ends when the ring is empty.
    for (LinkSlot* slot = PeekTransmit(child); slot; slot = NextTransmit(child), ++taken) {
        EXPECT_EQ(slot->Sequence, static_cast<uint32_t>(2001 + taken));
        EXPECT_EQ(slot->Flags, SLOT_READY | SLOT_PARENT_STAMPED);
        EXPECT_EQ(slot->FrameWords, 13);
        EXPECT_EQ(SlotFrame(slot)[1], taken + 1);
        EXPECT_EQ(SlotFrame(slot)[5 + 6], taken * 100 + 6);
        // The seven data words and their checksum word sum to zero.
        EXPECT_EQ(WordSum(SlotFrame(slot) + 5, 8), 0);
    }
    EXPECT_EQ(taken, 28);
    // Freed slots take new records.
    EXPECT_EQ(PostTransmit(parent, extra, nullptr), 2029u);
}

TEST_F(LinkTest, SequenceNumbersWrap)
{
    // From 0, below the range, the result starts at 2001. From 3999 it steps to 4000, the top, and
    // the call after that wraps to 2001 rather than giving 4001.
    parent.Sequence = 0;
    EXPECT_EQ(NextSequenceNumber(parent, 2001, 4000), 2001);
    parent.Sequence = 3999;
    EXPECT_EQ(NextSequenceNumber(parent, 2001, 4000), 4000);
    EXPECT_EQ(NextSequenceNumber(parent, 2001, 4000), 2001);
}

TEST_F(LinkTest, WaitHandleSets)
{
    ASSERT_TRUE(Create());
    // Set 1 fills five handles and leaves handles[5] null. Set 2 holds four handles, yet a
    // capacity of 4 is refused. Set 3 returns 0.
    HANDLE handles[6];
    EXPECT_EQ(GetWaitHandles(parent, handles, 4, 2), 0);
    EXPECT_EQ(GetWaitHandles(parent, handles, 6, 1), 5);
    EXPECT_EQ(handles[0], parent.ChildHandles[CHILD_RECEIVE_SEMA4]);
    EXPECT_EQ(handles[4], parent.ChildHandles[CHILD_BASIC_EVENT]);
    EXPECT_EQ(handles[5], nullptr);
    EXPECT_EQ(GetWaitHandles(parent, handles, 6, 2), 4);
    EXPECT_EQ(handles[0], parent.ParentHandles[PARENT_TRANSMIT_SEMA4]);
    EXPECT_EQ(handles[3], parent.ParentHandles[PARENT_EXIT_EVENT]);
    EXPECT_EQ(GetWaitHandles(parent, handles, 6, 3), 0);
}

// Another process must not be able to make the link's objects first and so
// read or drive the link.
TEST_F(LinkTest, ObjectsThatExistAlreadyAreRefused)
{
    // For each object in turn, a second holder creates it under the link's name first. Create must
    // then fail and leave no mapping, view or parent handle behind. Once the holder closes it,
    // Create succeeds, which shows that the failed attempt kept none of the other names open.
    for (int object = 0; object < LINK_OBJECT_COUNT; ++object) {
        SetUp();
        wchar_t objectName[80];
        ASSERT_TRUE(LinkObjectName(static_cast<LinkObject>(object), config.NameSuffix, objectName, 80));
        HANDLE squatter = LinkObjectIsSemaphore(static_cast<LinkObject>(object))
                              ? CreateSemaphoreW(nullptr, 0, 100, objectName)
                              : CreateEventW(nullptr, FALSE, FALSE, objectName);
        ASSERT_NE(squatter, nullptr);
        EXPECT_FALSE(Create()) << object;
        EXPECT_EQ(parent.Mapping, nullptr);
        EXPECT_EQ(parent.View, nullptr);
        for (HANDLE h : parent.ParentHandles)
            EXPECT_EQ(h, nullptr);
        CloseHandle(squatter);
        EXPECT_TRUE(Create()) << object;  // everything made before was closed
        CloseInterface(parent);
    }

    SetUp();
    wchar_t mappingName[80];
    // Widens the ASCII name byte by byte, with the <= copying the terminator too, so the mapping
    // itself can be taken first.
    for (size_t i = 0; i <= std::strlen(name); ++i)
        mappingName[i] = name[i];
    HANDLE squatter = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0x100000, mappingName);
    ASSERT_NE(squatter, nullptr);
    EXPECT_FALSE(Create());
    CloseHandle(squatter);
}

TEST_F(LinkTest, BadConfigurationsAreRefused)
{
    LinkConfig good = config;
    config.NameSuffix[0] = 0;
    EXPECT_FALSE(Create());
    config = good;
    // All 12 bytes are filled, so the field holds no terminator.
    std::memcpy(config.NameSuffix, "abcdefghijkl", 12);  // not terminated
    EXPECT_FALSE(Create());
    config = good;
    config.SlotPayloadWords = 513;
    EXPECT_FALSE(Create());
    config = good;
    // Starting the log ring where the receive ring starts makes the two overlap.
    config.TransmitLogRingStart = config.ReceiveRingStart;
    EXPECT_FALSE(Create());
    config = good;
    EXPECT_FALSE(CreateInterface(parent, "bad name", &config, &port, &protocol));
    // None of the refused attempts left anything behind, so the unchanged settings still create a
    // link.
    EXPECT_TRUE(Create());
}

// Records posted within one tick of the counter carry equal stamps; the
// second is not stale. A strictly older stamp is.
TEST_F(LinkTest, EqualStampsAreNotStale)
{
    ASSERT_TRUE(Create());
    ASSERT_TRUE(OpenChild());
    // RingWrite puts records straight into the ring, so the test chooses each StartTicks itself.
    // 2002 ties with 2001 at 1000, 2003 goes back to 999, and 2004 moves on to 1001.
    RingView ring = TransmitRingView(parent);
    const uint64_t stamps[] = {1000, 1000, 999, 1001};
    for (int i = 0; i < 4; ++i) {
        LinkSlot record = {};
        BuildControlFrame(record, static_cast<uint16_t>(i + 1), DATA);
        record.Sequence = static_cast<uint32_t>(2001 + i);
        record.StartTicks = stamps[i];
        ASSERT_TRUE(RingWrite(ring, &parent.SharedHeader->TransmitWriteIndex, record, nullptr,
                              SLOT_READY | SLOT_PARENT_STAMPED));
    }
    LinkSlot* slot = PeekTransmit(child);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->Sequence, 2001u);
    EXPECT_EQ(PeekTransmit(child), slot);  // a repeated peek takes the same record
    slot = NextTransmit(child);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->Sequence, 2002u);
    slot = NextTransmit(child);  // 2003 is older than 2002: skipped
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->Sequence, 2004u);
    EXPECT_EQ(NextTransmit(child), nullptr);
}

// More records than the semaphore can count are all there to be read.
TEST_F(LinkTest, ReceiveRingKeepsRecordsBeyondTheSemaphoreCount)
{
    ASSERT_TRUE(Create());
    ASSERT_TRUE(OpenChild());
    for (int i = 0; i < 100; ++i) {
        LinkSlot record = {};
        BuildControlFrame(record, static_cast<uint16_t>(i), ACK);
        record.Flags |= SLOT_FROM_CHILD;
        // PostReceived returns 1 for the first record and counts up from there.
        EXPECT_EQ(PostReceived(child, record, nullptr), static_cast<uint32_t>(i + 1));
    }
    int wakeUps = 0;
    while (WaitForSingleObject(parent.ChildHandles[CHILD_RECEIVE_SEMA4], 0) == WAIT_OBJECT_0)
        ++wakeUps;
    // 100 posts give only 80 wake-ups, so a reader must drain the ring rather than take one record
    // for each wake-up.
    EXPECT_EQ(wakeUps, 80);
    int read = 0;
    for (LinkSlot* slot = PeekReceived(parent); slot; slot = NextReceived(parent), ++read)
        EXPECT_EQ(SlotFrame(slot)[1], read);
    EXPECT_EQ(read, 100);
}

TEST_F(LinkTest, ChildRecordsAndStatusWords)
{
    ASSERT_TRUE(Create());
    ASSERT_TRUE(OpenChild());
    // Posting the port status also sets the port event; its detail reads back as 0.
    PostPortStatus(child, PORT_OPEN_ERROR);
    int detail = -1;
    EXPECT_EQ(ReadPortStatus(parent, detail), PORT_OPEN_ERROR);
    EXPECT_EQ(detail, 0);
    EXPECT_EQ(WaitForSingleObject(parent.ChildHandles[CHILD_PORT_EVENT], 0), WAIT_OBJECT_0);
    PostBasicStatus(child, BASIC_EXITING);
    EXPECT_EQ(ReadBasicStatus(parent, detail), BASIC_EXITING);
    // No protocol status was posted, so it reads as 0.
    EXPECT_EQ(ReadProtocolStatus(parent, detail), 0);

    LinkSlot log = {};
    BuildControlFrame(log, 7, ACK);
    log.Flags |= SLOT_FROM_CHILD;
    log.Sequence = 2005;
    EXPECT_EQ(PostTransmitLog(child, log, nullptr), 1);
    LinkSlot* slot = PeekTransmitLog(parent);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->Sequence, 2005u);
    // NextTransmitLog frees the only record and returns null, and a fresh peek then finds nothing.
    EXPECT_EQ(NextTransmitLog(parent), nullptr);
    EXPECT_EQ(PeekTransmitLog(parent), nullptr);

    // Settings reach the child's copy only when it reads them.
    ProtocolBlock next = {};
    next.TransmitHandshakeMode = 2;
    next.Retries = 5;
    EXPECT_TRUE(PostProtocolBlock(parent, &next));
    // The posted block sits in shared memory; the child's copy in force changes only when
    // ReadProtocolBlock runs.
    EXPECT_EQ(ProtocolInForce(child).Retries, 0);
    ReadProtocolBlock(child);
    EXPECT_EQ(ProtocolInForce(child).Retries, 5);
    PortBlock moved = port;
    std::strcpy(moved.Name, "COM7");
    EXPECT_TRUE(PostPortBlock(parent, &moved));
    PortBlock read = {};
    ReadPortBlock(child, read);
    EXPECT_STREQ(read.Name, "COM7");
}

}  // namespace
