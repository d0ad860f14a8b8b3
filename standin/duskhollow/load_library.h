// Loading the bridge, as a host does.
#pragma once

#include <filesystem>
#include <string>

namespace standin {

// Loads the library at `path` for the rest of the process. False when the system won't; `error` then says why.
[[nodiscard]] bool LoadBridgeLibrary(const std::filesystem::path& path, std::string& error);

}  // namespace standin
