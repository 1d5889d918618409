// The outcome of a check: a validity flag and the texts for the user.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class ValidationResponse
{
public:
    // Texts kept after merging; one further "..." marks that some were dropped.
    static constexpr std::size_t MaxMessages = 30;

    // The text is stored only when valid is 0 and the text is not empty.
    ValidationResponse(int valid, const char* message);
    ValidationResponse(int valid, const std::string& message);
    ValidationResponse(const ValidationResponse&) = default;
    ValidationResponse& operator=(const ValidationResponse&) = default;
    ValidationResponse(ValidationResponse&&) = default;
    ValidationResponse& operator=(ValidationResponse&&) = default;
    ~ValidationResponse() = default;

    int IsValid() const { return m_Valid; }
    int HasMessages() const { return m_Messages.empty() ? 0 : 1; }
    // All texts joined by "\r\n".
    std::string GetMessages() const;
    const std::vector<std::string>& GetMessageList() const { return m_Messages; }

    // Takes over the other's invalidity and texts (at most 30 and "...");
    // returns 1 when this response changed.
    int Merge(const ValidationResponse& other);
    void PrefixMessages(const std::string& prefix);

    // Replaces the texts by this one; a non-empty text makes the response invalid.
    int SetError(const char* message);
    int SetError(const std::string& message);
    // Accepts only 0 and 1 (else returns 0 and changes nothing); 1 clears the texts.
    int SetValid(int valid);

private:
    int m_Valid;
    std::vector<std::string> m_Messages;
};
