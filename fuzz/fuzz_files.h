// Shared by the fuzz targets: an input holds a .dbf and its .mdx, written into a private folder.
// Input: 4 bytes little-endian length of the .dbf part, then the .dbf, then the .mdx.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace fuzz {

inline std::string folder() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/kolvfuzz-XXXXXX";
    return std::string(mkdtemp(pattern));
  }();
  return dir;
}

inline void writeFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct TableFiles {
  std::string dbf = folder() + "/kr202401.dbf";
  std::string mdx = folder() + "/kr202401.mdx";
};

// Writes the two files of an input; false when the input is too short to hold a length.
inline bool writeTable(const uint8_t* data, size_t size, const TableFiles& files) {
  if (size < 4) return false;
  size_t dbfSize = data[0] | data[1] << 8 | data[2] << 16 | static_cast<size_t>(data[3]) << 24;
  data += 4;
  size -= 4;
  if (dbfSize > size) dbfSize = size;
  writeFile(files.dbf, data, dbfSize);
  writeFile(files.mdx, data + dbfSize, size - dbfSize);
  return true;
}

}  // namespace fuzz
