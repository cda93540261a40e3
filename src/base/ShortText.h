#pragma once

#include "base/ByteReader.h"
#include "base/ByteWriter.h"

#include <string>
#include <string_view>

// A text stored as a one-byte length followed by its GBK bytes, the form that
// names and texts take in the project and preset files.

// Writes `text`; a text longer than 255 bytes is cut as GbkPrefix cuts it, so
// the length byte always tells the truth.
void WriteShortText(ByteWriter& out, std::string_view text);
std::string ReadShortText(ByteReader& in);

// `text` itself when it has at most `maxBytes` bytes, whatever bytes it
// holds: a text that fits is kept byte for byte, a lead byte at its end
// included, so that what was read is written back unchanged. A longer text
// is cut to its longest prefix of at most `maxBytes` bytes that does not
// part a double-byte character.
std::string_view GbkPrefix(std::string_view text, std::size_t maxBytes);
