/*
 * Holds the outcome of a check. The constructors keep a text only for an invalid result, Merge
 * folds another outcome's invalidity and texts in under a cap, and the setters replace or clear
 * the texts.
 */
#include "core/ValidationResponse.h"

namespace
{
const char* const DroppedMarker = "...";
}

ValidationResponse::ValidationResponse(int valid, const char* message) : m_Valid(valid)
{
    // A null or empty text stores nothing, so an invalid response can still have no texts.
    if (valid == 0 && message && *message)
        m_Messages.emplace_back(message);
}

ValidationResponse::ValidationResponse(int valid, const std::string& message)
    : ValidationResponse(valid, message.c_str())
{
}

std::string ValidationResponse::GetMessages() const
{
    std::string joined;
    for (std::size_t i = 0; i < m_Messages.size(); ++i)
    {
        if (i)
            joined += "\r\n";
        joined += m_Messages[i];
    }
    return joined;
}

int ValidationResponse::Merge(const ValidationResponse& other)
{
    int changed = 0;
    // Validity only goes from 1 to 0, so merging a valid response never makes this one valid
    // again.
    if (m_Valid && !other.m_Valid)
    {
        m_Valid = 0;
        changed = 1;
    }
    // By index over the count at the start: other may be this response.
    const std::size_t count = other.m_Messages.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        // Up to 30 texts are copied; the next one adds the "..." marker as a 31st entry, and any
        // further one ends the loop, so a capped response takes no more texts.
        if (m_Messages.size() < MaxMessages)
            m_Messages.push_back(std::string(other.m_Messages[i]));
        else if (m_Messages.size() == MaxMessages)
            m_Messages.emplace_back(DroppedMarker);
        else
            break;
        changed = 1;
    }
    return changed;
}

void ValidationResponse::PrefixMessages(const std::string& prefix)
{
    for (std::string& message : m_Messages)
        message.insert(0, prefix);
}

int ValidationResponse::SetError(const char* message)
{
    m_Messages.clear();
    // An empty text clears the texts but leaves the validity flag as it was.
    if (message && *message)
    {
        m_Messages.emplace_back(message);
        m_Valid = 0;
    }
    return 1;
}

int ValidationResponse::SetError(const std::string& message)
{
    return SetError(message.c_str());
}

int ValidationResponse::SetValid(int valid)
{
    if (valid != 0 && valid != 1)
        return 0;
    m_Valid = valid;
    if (valid)
        m_Messages.clear();
    return 1;
}
