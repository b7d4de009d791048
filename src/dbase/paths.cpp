/*
 * Finds files whose names may differ in case from the one asked for, trying the exact name first
 * and scanning the directory only when that fails.
 */
#include "dbase/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include "dbase/field.h"

namespace dbase {

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string resolveCaseInsensitive(const std::string& dir, const std::string& name) {
  std::string base = dir.empty() ? "." : dir;
  if (base.back() == '/') base.pop_back();
  const std::string exact = base + "/" + name;
  if (fileExists(exact)) return exact;
  DIR* d = ::opendir(base.c_str());
  if (!d) return exact;
  std::string found;
  while (dirent* e = ::readdir(d)) {
    // The first match in directory order wins, and that order is not sorted.
    if (equalsIgnoreCase(e->d_name, name)) {
      found = base + "/" + e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found.empty() ? exact : found;
}

std::string resolvePath(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    const std::string r = resolveCaseInsensitive(".", path);
    // The search ran in ".", so the added "./" is taken off again and a bare name comes back bare.
    return r.rfind("./", 0) == 0 ? r.substr(2) : r;
  }
  return resolveCaseInsensitive(path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1));
}

}  // namespace dbase
