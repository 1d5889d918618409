/*
 * Keeps a stack of answer sets: each DialogAnswers becomes the active one when built and restores
 * the one before it when destroyed, so they must end in reverse order of creation. Take records
 * every shown dialog.
 */
#include "shell/dialogs/DialogSeam.h"

namespace {

DialogAnswers* g_Active = nullptr;

} // namespace

DialogAnswers::DialogAnswers() : m_Previous(g_Active)
{
    g_Active = this;
}

DialogAnswers::~DialogAnswers()
{
    g_Active = m_Previous;
}

void DialogAnswers::Push(int dialog, const Answer& answer)
{
    m_Answers.emplace_back(dialog, answer);
}

DialogAnswers* DialogAnswers::Active()
{
    return g_Active;
}

DialogAnswers::Answer DialogAnswers::Take(const Shown& shown)
{
    m_Shown.push_back(shown);
    // The earliest answer pushed for that dialog is used once and removed, so repeated shows take
    // their answers in push order.
    for (auto it = m_Answers.begin(); it != m_Answers.end(); ++it) {
        if (it->first == shown.dialog) {
            Answer answer = it->second;
            m_Answers.erase(it);
            return answer;
        }
    }
    Answer cancelled;
    // An unanswered dialog reads as cancelled: result 0 for a negative dialog number, IDCANCEL
    // otherwise.
    cancelled.result = shown.dialog < 0 ? 0 : IDCANCEL;
    return cancelled;
}
