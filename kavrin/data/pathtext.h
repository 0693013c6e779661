#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Paths in the engine's texts. Texts are UTF-8 everywhere, while a path's narrow form is the
// user's code page on Windows: these keep every character of a name on every platform.
namespace kavrin::data {

// The UTF-8 text of a path, for messages and file names kept by tables.
std::string pathText(const std::filesystem::path& path);

// The path named by a UTF-8 text.
std::filesystem::path pathFromText(std::string_view text);

} // namespace kavrin::data
