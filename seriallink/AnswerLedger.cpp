// Which written copy an ACK or NACK answers.
#include "seriallink/Porvex.h"

// Called only while the reader and protocol threads are stopped.
void AnswerLedger::Clear()
{
    InitializeSRWLock(&m_Lock);
    m_Count = 0;
    m_QuickestAnswer = 0;
    m_Answered = false;
}

void AnswerLedger::Remove(uint32_t index)
{
    for (uint32_t i = index; i + 1 < m_Count; ++i)
        m_Copies[i] = m_Copies[i + 1];
    --m_Count;
}

// A copy is taken as lost once its answer is overdue and a later copy of
// the same id was written: only then could its missing answer make the
// later copy's answer look stale. The last copy of an id is always kept.
void AnswerLedger::Expire(uint64_t nowTicks, uint64_t ackWaitTicks)
{
    uint64_t overdue = m_Answered ? m_QuickestAnswer + ackWaitTicks / 2 : 2 * ackWaitTicks + ackWaitTicks / 2;
    for (uint32_t i = 0; i < m_Count;) {
        const Copy& copy = m_Copies[i];
        if (nowTicks <= copy.LeaveTicks || nowTicks - copy.LeaveTicks <= overdue)
            break;  // the rest left the line later still
        bool later = false;
        for (uint32_t j = i + 1; j < m_Count && !later; ++j)
            later = m_Copies[j].MessageId == copy.MessageId;
        if (later)
            Remove(i);
        else
            ++i;
    }
}

void AnswerLedger::Written(uint32_t sequence, uint16_t messageId, uint64_t leaveTicks, uint64_t ackWaitTicks)
{
    AcquireSRWLockExclusive(&m_Lock);
    if (m_Count == CAPACITY)
        Expire(leaveTicks, ackWaitTicks);
    if (m_Count == CAPACITY)
        Remove(0);
    m_Copies[m_Count++] = {sequence, messageId, leaveTicks};
    ReleaseSRWLockExclusive(&m_Lock);
}

uint32_t AnswerLedger::Match(uint16_t messageId, uint64_t arrivedTicks, uint64_t ackWaitTicks)
{
    AcquireSRWLockExclusive(&m_Lock);
    Expire(arrivedTicks, ackWaitTicks);
    uint32_t owner = 0;
    for (uint32_t i = 0; i < m_Count; ++i) {
        const Copy& copy = m_Copies[i];
        if (copy.MessageId != messageId)
            continue;
        if (arrivedTicks < copy.LeaveTicks) {
            owner = UNLISTED;
            break;
        }
        uint64_t took = arrivedTicks - copy.LeaveTicks;
        if (!m_Answered || took < m_QuickestAnswer)
            m_QuickestAnswer = took;
        m_Answered = true;
        owner = copy.Sequence;
        Remove(i);
        break;
    }
    ReleaseSRWLockExclusive(&m_Lock);
    return owner;
}
