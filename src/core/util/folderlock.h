#pragma once

// One writer per data folder, window or tool: whoever changes the files of a data folder holds
// its lock first, and a second one refuses before it touches anything. The lock is the kernel's
// lock on the file "kolv.lck" in the data folder: it ends with the process however the process
// ends, so a killed run never leaves the folder locked, and two lock objects of one process
// exclude each other as two processes do. The file itself stays; it names the last holder.

#include <QString>
#include <string>

namespace util {

inline constexpr const char* kLockFileName = "kolv.lck";

class DataFolderLock {
 public:
  enum class State {
    Held,         // this object holds the folder
    Taken,        // another process, or another lock object, holds it
    Unavailable,  // no lock file can be opened or made: a folder nobody can write (read-only medium)
    Released,     // held until release()
  };

  // Tries once and never waits. holder names this run for the message another run shows
  // ("kolvtool close", the program's title).
  DataFolderLock(const std::string& dataFolder, const std::string& holder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  State state() const { return state_; }
  bool held() const { return state_ == State::Held; }
  // Who holds the folder when it is taken, as that run wrote it: "kolvtool close, Prozess 4711";
  // empty when it has not written it yet.
  const std::string& otherHolder() const { return otherHolder_; }
  // The refusal of a second writer: the folder, who holds it, what to do; nothing was changed.
  QString takenMessage() const;
  void release();

  static std::string pathFor(const std::string& dataFolder);

 private:
  std::string folder_;
  int fd_ = -1;
  State state_ = State::Unavailable;
  std::string otherHolder_;
};

}  // namespace util
