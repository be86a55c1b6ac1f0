#pragma once

#include <string>

// Texts of saved states for the tests of the state check, in the processor and through the host.
namespace state_texts
{
inline const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

// A state whose elements nest depth levels deep, the root included; unclosed, the text ends after
// the deepest start tag.
inline std::string nested (int depth, bool closed)
{
    std::string text = declaration + "<state linkenabled=\"0\">";

    for (int i = 1; i < depth; ++i)
        text += "<a>";

    if (closed)
    {
        for (int i = 1; i < depth; ++i)
            text += "</a>";

        text += "</state>";
    }

    return text;
}
}
