/*
 * Wraps the POSIX file calls so that failures surface as Error with the system's reason in the
 * text. Reads and writes take an explicit offset and leave the descriptor's file position alone,
 * looping until the whole range is done. Locks sit on two fixed byte positions, one for holding
 * the table and one for taking turns at writing. AtomicFile gathers a new file under a temporary
 * name and swaps it in on commit().
 */
#include "dbase/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dbase/error.h"

namespace dbase {

namespace {
// Reads errno, so it must come directly after the failed call.
[[noreturn]] void fail(const std::string& what, const std::string& path) {
  throw Error(ErrorCode::Io, what + " " + path + ": " + std::strerror(errno));
}
// Two different bytes keep the table lock and the writer lock from conflicting; a lock may lie
// past the end of the file.
constexpr off_t kTableLockByte = 0x7FFFFFF0;
constexpr off_t kWriterLockByte = 0x7FFFFFF1;

bool ofdLock(int fd, short type, off_t start, bool wait) {
  // The zeroed struct matters: these lock commands require l_pid to be 0.
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = 1;
  int rc;
  do {
    rc = fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
  } while (rc != 0 && errno == EINTR && wait);
  return rc == 0;
}
}  // namespace

int openFile(const std::string& path, bool writable) {
  const int fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) throw Error(ErrorCode::NotFound, "Die Datei " + path + " fehlt.");
    fail("Die Datei kann nicht geöffnet werden:", path);
  }
  return fd;
}

void closeFile(int fd) {
  if (fd >= 0) ::close(fd);
}

size_t readSome(int fd, void* buffer, size_t size, uint64_t offset) {
  size_t done = 0;
  auto* p = static_cast<char*>(buffer);
  while (done < size) {
    const ssize_t n = ::pread(fd, p + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Error(ErrorCode::Io, std::string("Lesefehler: ") + std::strerror(errno));
    }
    // End of file: the short count is the result, not an error.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

void readExact(int fd, void* buffer, size_t size, uint64_t offset, const std::string& path) {
  if (readSome(fd, buffer, size, offset) != size)
    throw Error(ErrorCode::BadTable, "Die Datei " + path + " ist kürzer als ihr Kopf angibt.");
}

void writeExact(int fd, const void* buffer, size_t size, uint64_t offset, const std::string& path) {
  size_t done = 0;
  const auto* p = static_cast<const char*>(buffer);
  while (done < size) {
    const ssize_t n = ::pwrite(fd, p + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("Schreibfehler in", path);
    }
    done += static_cast<size_t>(n);
  }
}

uint64_t fileSize(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw Error(ErrorCode::Io, std::string("fstat: ") + std::strerror(errno));
  return static_cast<uint64_t>(st.st_size);
}

void truncateFile(int fd, uint64_t size, const std::string& path) {
  if (::ftruncate(fd, static_cast<off_t>(size)) != 0) fail("Die Datei kann nicht gekürzt werden:", path);
}

bool tryLockTable(int fd, LockKind kind) {
  // An exclusive lock needs a descriptor opened for writing, a shared one a descriptor opened for
  // reading.
  return ofdLock(fd, kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK, kTableLockByte, false);
}

void lockWriter(int fd) { ofdLock(fd, F_WRLCK, kWriterLockByte, true); }
void unlockWriter(int fd) { ofdLock(fd, F_UNLCK, kWriterLockByte, false); }

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
  // Same directory as the target, because rename() cannot cross file systems; mkstemp() fills in
  // the X characters in place.
  temp_ = target_ + ".tmp-XXXXXX";
  fd_ = ::mkstemp(temp_.data());
  if (fd_ < 0) fail("Die temporäre Datei kann nicht angelegt werden:", temp_);
  ::fchmod(fd_, 0644);
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(temp_.c_str());
}

void AtomicFile::commit() {
  // The data is synced before the rename, so the target's name does not pass to contents still
  // unwritten.
  if (::fsync(fd_) != 0) fail("Die Datei kann nicht gesichert werden:", temp_);
  ::close(fd_);
  // Keeps the destructor from closing the number again; committed_ stays false until the rename
  // worked, so a failure still removes the temporary.
  fd_ = -1;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) fail("Die Datei kann nicht ersetzt werden:", target_);
  committed_ = true;
}

void renameFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) fail("Die Datei kann nicht umbenannt werden:", from);
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

}  // namespace dbase
