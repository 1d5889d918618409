// The link by which a modal property dialog tells the window that opened it
// which item it has just stored or switched to, while it is still open. The
// opener sets its context and function before running the dialog.
#pragma once

class MissionPropertiesCallback
{
public:
    using Function = int (*)(void* context, int number);

    // Replaces the pair set before.
    void Set(void* context, Function function)
    {
        m_Context = context;
        m_Function = function;
    }

    // What the opener's function returns; 0 and no call while none is set.
    int Notify(int number) { return m_Function ? m_Function(m_Context, number) : 0; }

private:
    void* m_Context = nullptr;
    Function m_Function = nullptr;
};
