/*
 * Takes an exclusive flock on a file in the data folder, and holds it as long as the descriptor
 * stays open. The constructor does all the work in one try: it opens the file, asks for the lock,
 * then either writes its own process id and name into the file or reads those of the current
 * holder. The outcome stays in state_, which callers check before they change anything. release,
 * also run by the destructor, closes the descriptor.
 */
#include "core/util/folderlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace util {

namespace {

std::string withSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// "4711\nkolvtool close\n" as the holder wrote it, shown as "kolvtool close, Prozess 4711".
std::string readHolder(int fd) {
  char buffer[256];
  // Reading needs no lock of its own: flock is advisory and does not stop another descriptor from
  // reading.
  const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
  if (n <= 0) return {};
  const std::string text(buffer, static_cast<size_t>(n));
  const size_t line = text.find('\n');
  if (line == std::string::npos || line == 0) return {};
  const std::string pid = text.substr(0, line);
  std::string name = text.substr(line + 1);
  while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
  // A first line that is not purely digits means the text has not the expected form, so no holder
  // is named at all.
  if (pid.find_first_not_of("0123456789") != std::string::npos) return {};
  return (name.empty() ? std::string("unbekannt") : name) + ", Prozess " + pid;
}

}  // namespace

std::string DataFolderLock::pathFor(const std::string& dataFolder) { return withSlash(dataFolder) + kLockFileName; }

DataFolderLock::DataFolderLock(const std::string& dataFolder, const std::string& holder)
    : folder_(withSlash(dataFolder)) {
  const std::string path = pathFor(dataFolder);
  bool writable = true;
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    // A lock works on a file opened for reading too; a folder where it cannot even be made is one
    // that no other process can change either.
    writable = false;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
      state_ = State::Unavailable;
      return;
    }
  }
  int rc;
  // A signal can interrupt the call before it decides; only that case is tried again.
  do {
    rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // errno is read before readHolder and close, since either may change it. readHolder in turn
    // needs the descriptor still open.
    state_ = errno == EWOULDBLOCK ? State::Taken : State::Unavailable;
    if (state_ == State::Taken) otherHolder_ = readHolder(fd_);
    ::close(fd_);
    fd_ = -1;
    return;
  }
  state_ = State::Held;
  if (writable) {
    const std::string text = std::to_string(::getpid()) + "\n" + holder + "\n";
    // Written only once the lock is held, so a refused run never wipes the holder's entry.
    // Emptying the file first keeps the tail of a longer old text from surviving.
    if (::ftruncate(fd_, 0) == 0) {
      [[maybe_unused]] const ssize_t written = ::pwrite(fd_, text.data(), text.size(), 0);
    }
  }
}

DataFolderLock::~DataFolderLock() { release(); }

void DataFolderLock::release() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor ends the lock
  fd_ = -1;
  // Taken and Unavailable stay as they are, so the reason for a refusal can still be asked for
  // after release.
  if (state_ == State::Held) state_ = State::Released;
}

QString DataFolderLock::takenMessage() const {
  QString who = QStringLiteral("einem anderen Programm");
  if (!otherHolder_.empty()) who += QStringLiteral(" (") + QString::fromStdString(otherHolder_) + u')';
  return QStringLiteral("Der Datenordner ") + QString::fromStdString(folder_) + QStringLiteral(" wird gerade von ") +
         who +
         QStringLiteral(" benutzt. Warten Sie, bis es fertig ist, oder beenden Sie es, und versuchen Sie es dann "
                        "noch einmal. Es wurde nichts geändert.");
}

}  // namespace util
