/*
 * Routes every message box through one process-wide handler and context, guarded by a slim
 * reader/writer lock, and falls back to MessageBoxW when no handler is set. MessageBoxCapture
 * installs its static Handle, with itself as the context, when constructed and clears the handler
 * when destroyed. While installed, it records each box under its own lock and returns the chosen
 * answer.
 */
#include "core/MessageBoxSeam.h"

#include <stdexcept>

namespace
{
SRWLOCK HandlerLock = SRWLOCK_INIT;
MessageBoxHandler Handler = nullptr;
void* HandlerContext = nullptr;
} // namespace

void SetMessageBoxHandler(MessageBoxHandler handler, void* context)
{
    AcquireSRWLockExclusive(&HandlerLock);
    Handler = handler;
    // The context is dropped together with the handler, so no old context pointer is kept once the
    // real box is back.
    HandlerContext = handler ? context : nullptr;
    ReleaseSRWLockExclusive(&HandlerLock);
}

int ShowQuendelMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style)
{
    // Handler and context are copied as a pair under the shared lock, and the call is made after
    // the lock is released. A handler that sets a handler or shows a box therefore does not block
    // on this non-reentrant lock.
    AcquireSRWLockShared(&HandlerLock);
    const MessageBoxHandler handler = Handler;
    void* const context = HandlerContext;
    ReleaseSRWLockShared(&HandlerLock);
    if (handler)
        return handler(context, owner, text ? text : L"", caption ? caption : L"", style);
    return MessageBoxW(owner, text ? text : L"", caption ? caption : L"", style);
}

// --- MessageBoxCapture -----------------------------------------------------

MessageBoxCapture::MessageBoxCapture(int answer) : m_Answer(answer)
{
    InitializeSRWLock(&m_Lock);
    SetMessageBoxHandler(&MessageBoxCapture::Handle, this);
}

MessageBoxCapture::~MessageBoxCapture()
{
    // Restores the real MessageBoxW for the whole process, whatever handler is set at that moment.
    SetMessageBoxHandler(nullptr, nullptr);
}

void MessageBoxCapture::SetAnswer(int answer)
{
    AcquireSRWLockExclusive(&m_Lock);
    m_Answer = answer;
    ReleaseSRWLockExclusive(&m_Lock);
}

std::vector<MessageBoxCapture::Shown> MessageBoxCapture::GetShown() const
{
    AcquireSRWLockShared(&m_Lock);
    std::vector<Shown> shown = m_Shown;
    ReleaseSRWLockShared(&m_Lock);
    return shown;
}

MessageBoxCapture::Shown MessageBoxCapture::GetLast() const
{
    // Working on one copy makes the empty check and back() see the same snapshot.
    const std::vector<Shown> shown = GetShown();
    if (shown.empty())
        throw std::out_of_range("no message box was shown");
    return shown.back();
}

void MessageBoxCapture::Clear()
{
    AcquireSRWLockExclusive(&m_Lock);
    m_Shown.clear();
    ReleaseSRWLockExclusive(&m_Lock);
}

int MessageBoxCapture::Handle(void* context, HWND owner, const wchar_t* text,
                              const wchar_t* caption, UINT style)
{
    auto* self = static_cast<MessageBoxCapture*>(context);
    // The context is the this pointer passed at construction. Recording the box and reading the
    // answer under one exclusive lock means a concurrent SetAnswer applies wholly before or after
    // this box.
    AcquireSRWLockExclusive(&self->m_Lock);
    self->m_Shown.push_back(Shown{owner, text, caption, style});
    const int answer = self->m_Answer;
    ReleaseSRWLockExclusive(&self->m_Lock);
    return answer;
}
