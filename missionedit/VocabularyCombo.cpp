/*
 * Fills combo boxes with a vocabulary's constants by walking them from the first. The text is
 * converted to wide and appended with CB_ADDSTRING.
 */
#include "missionedit/VocabularyCombo.h"

#include "core/Enumeration.h"
#include "framework/CString.h"

#include <string>

void FillVocabularyCombo(HWND combo, const Enumeration* anchor, bool abbreviated)
{
    EnumerationIterator constant(anchor);
    constant.MoveToFirst();
    for (; constant != constant.End(); ++constant) {
        const Enumeration* item = *constant;
        auto* withAbbreviation = dynamic_cast<const AbbreviatedEnumeration*>(item);
        // Only abbreviated constants have an abbreviation, so every other constant falls back to
        // its name.
        const std::string& text =
            abbreviated && withAbbreviation ? withAbbreviation->GetAbbreviation() : item->GetName();
        ::SendMessageW(combo, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(static_cast<const wchar_t*>(CString(text.c_str()))));
    }
}

const Enumeration* VocabularyConstant(const Enumeration* anchor, int value)
{
    EnumerationIterator constant(anchor);
    // The search starts from the anchor's vocabulary, and its result is returned as it is.
    return constant.FindByValue(value);
}
