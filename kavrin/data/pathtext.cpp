/*
 * Copies bytes between std::string and the char8_t strings that std::filesystem reads and writes
 * as UTF-8; the casts change no byte.
 */
#include "pathtext.h"

namespace kavrin::data {

std::string pathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

std::filesystem::path pathFromText(std::string_view text) {
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

} // namespace kavrin::data
