#pragma once

#include <array>

// What the JSON reader and writer share about the text form.
namespace nivlet::JSONSyntax {

// Bytes that may stand for themselves inside a string without further thought: printable ASCII but the quote and
// the backslash.
inline constexpr std::array<bool, 256> plainStringBytes = [] {
    std::array<bool, 256> table {};
    for (int c = 0x20; c < 0x80; ++c) {
        table[c] = c != '"' && c != '\\';
    }
    return table;
}();

} // namespace nivlet::JSONSyntax
