#pragma once
// Text that comes from outside (content files, scenario scripts, the profile) may hold bytes that
// are not UTF-8. Everything that keeps or prints such text passes it through validUtf8 first, so
// that a JSON writer or a text renderer never meets a broken sequence.
#include <string>
#include <string_view>

namespace eng::text {

bool isValidUtf8(std::string_view s);
// `s` with every byte that does not start or continue a well-formed sequence (overlong forms,
// surrogates and code points above U+10FFFF included) replaced by U+FFFD.
std::string validUtf8(std::string_view s);
// At most `maxBytes` bytes of `s`, cut at a character boundary, with "..." when cut.
std::string shortened(std::string_view s, size_t maxBytes);

}  // namespace eng::text
