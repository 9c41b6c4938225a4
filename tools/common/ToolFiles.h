#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Tools {

// Build tools write every output whole or not at all, so an interrupted build never leaves a
// half-written atlas or clip that a later build would take as up to date.
bool WriteOutput(const std::filesystem::path& path, std::string_view bytes, std::string& error);
bool ReadInput(const std::filesystem::path& path, std::string& bytes, std::string& error);

}  // namespace Tools
