#pragma once

#include <string>

namespace dbase {

// Finds dir/name without regard to the case of name; returns the existing file's full path,
// or dir/name as given when no file matches.
std::string resolveCaseInsensitive(const std::string& dir, const std::string& name);
// Same for a full path: only the last component is matched without regard to case.
std::string resolvePath(const std::string& path);
bool fileExists(const std::string& path);

}  // namespace dbase
