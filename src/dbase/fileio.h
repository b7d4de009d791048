#pragma once

#include <cstdint>
#include <string>

namespace dbase {

// Thin wrappers over POSIX file calls that throw dbase::Error with a German message.
int openFile(const std::string& path, bool writable);  // throws NotFound / Io
void closeFile(int fd);
void readExact(int fd, void* buffer, size_t size, uint64_t offset, const std::string& path);
// Reads up to size bytes; returns how many were there.
size_t readSome(int fd, void* buffer, size_t size, uint64_t offset);
void writeExact(int fd, const void* buffer, size_t size, uint64_t offset, const std::string& path);
uint64_t fileSize(int fd);
void truncateFile(int fd, uint64_t size, const std::string& path);

// Open-file-description locks: held per opening, so two openings in one process conflict too.
enum class LockKind { Shared, Exclusive };
bool tryLockTable(int fd, LockKind kind);
// Serialises writers of a shared table (blocking).
void lockWriter(int fd);
void unlockWriter(int fd);

// Writes a whole file through a temporary beside it and an atomic rename.
class AtomicFile {
 public:
  explicit AtomicFile(std::string target);
  ~AtomicFile();  // removes the temporary when not committed
  int fd() const { return fd_; }
  const std::string& tempPath() const { return temp_; }
  void commit();  // fsync + rename over the target

 private:
  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool committed_ = false;
};

void renameFile(const std::string& from, const std::string& to);
bool removeFile(const std::string& path);  // false when it did not exist or could not go

}  // namespace dbase
