#pragma once
// A Linux file name is bytes, most often UTF-8 but not always; the program's text is UTF-16. These
// carry any name through text and back unchanged: valid UTF-8 decodes as itself, and each byte that
// is no part of valid UTF-8 becomes a lone low surrogate U+DC80..U+DCFF, a code unit that valid UTF-8
// never decodes to, which encodes back to that byte.
#include <string>
#include <string_view>

namespace base {

// The text of a name.
std::u16string decodeFileName(std::string_view bytes);
// The bytes of a text, the inverse of decodeFileName. A surrogate that no decoding gives (a high one
// without its low one, a lone low one outside U+DC80..U+DCFF) stands for no bytes: it becomes '?'.
std::string encodeFileName(std::u16string_view text);
// The name for people to read, in UTF-8: valid UTF-8 as it is, each other byte and each control
// character as \xNN (so "bad\xffbyte.stl" for the byte 0xFF), never a different name's text.
std::string shownFileName(std::string_view bytes);

}  // namespace base
