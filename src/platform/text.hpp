#pragma once
// The game's text: 16-bit code units, as the game's tables and files use them.
// Files hold one byte per character; typed text and OS strings are UTF-8.
#include <string>
#include <string_view>

namespace orvalis {

using Text = std::u16string;

namespace platform {

Text fromUtf8(std::string_view utf8); // invalid sequences become U+FFFD
std::string toUtf8(const Text& text);
Text fromBytes(std::string_view bytes); // one character per byte
std::string toBytes(const Text& text);  // low 8 bits of each character

} // namespace platform
} // namespace orvalis
