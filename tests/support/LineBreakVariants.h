#pragma once

// Texts of a line-based file with line breaks where its lines hold none,
// for the tests of the readers that split such files into lines.

#include <cstddef>
#include <string>
#include <vector>

// `text` with CR, LF, CR LF and LF CR each put in place of every run of up
// to two bytes from `first` on, and inserted at every position from there:
// so every name of up to two bytes is also replaced by a break.
inline std::vector<std::string> LineBreakVariants(const std::string& text, std::size_t first)
{
    std::vector<std::string> variants;
    for (const char* lineBreak : {"\r", "\n", "\r\n", "\n\r"})
        for (std::size_t at = first; at <= text.size(); ++at)
            for (std::size_t replaced = 0; replaced <= 2 && at + replaced <= text.size(); ++replaced)
                variants.push_back(text.substr(0, at) + lineBreak + text.substr(at + replaced));
    return variants;
}
