// Reading a tree view's items in the GUI tests.
#pragma once

#include <cwchar>
#include <string>

#include "shell/controls/QuendelTreeView.h"

namespace testsupport {

// The item's text (up to 99 characters).
inline std::wstring TreeItemWideText(const QuendelTreeView& tree, HTREEITEM item)
{
    wchar_t text[100] = {};
    TVITEMW tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = 100;
    tree.GetItem(&tv);
    return text;
}

// The same, narrowed.
inline std::string TreeItemText(const QuendelTreeView& tree, HTREEITEM item)
{
    const std::wstring text = TreeItemWideText(tree, item);
    return std::string(text.begin(), text.end());
}

}  // namespace testsupport
