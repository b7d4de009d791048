#pragma once

// A change of several tables of one folder that happens completely or not at all: a year closing
// (a new pair), a carry-forward (a new journal), a restore (a new pair), a backup (a pair in the
// backup folder), a deletion (a pair removed).
//
// The new tables are written into the staging folder ".kolv-neu/" under their final names (an
// index names its table inside), made durable, and listed in ".kolv-neu.fertig"; only then are
// they renamed into place, and the old ones removed. A process killed before the list exists
// leaves the folder as it was: the next run removes the staging folder. A process killed after
// it leaves the change for the next run to finish from the list. Either way no half pair is ever
// left in the folder, and nothing is left behind.
//
// Whoever changes a data folder holds its lock (util::DataFolderLock) from before the first table
// is read until the change is committed.

#include <string>
#include <vector>

namespace years {

inline constexpr const char* kStagingFolderName = ".kolv-neu";
inline constexpr const char* kChangeListName = ".kolv-neu.fertig";

class FolderChange {
 public:
  // Finishes or discards what an earlier run left in the folder, then makes the staging folder.
  // Throws years::Error (Io) with a German message when the folder cannot be written.
  explicit FolderChange(std::string folder);
  ~FolderChange();  // a change not committed is discarded: its staging folder is removed
  FolderChange(const FolderChange&) = delete;
  FolderChange& operator=(const FolderChange&) = delete;

  const std::string& folder() const { return folder_; }

  // Where the new version of the table `dbfName` is written; at the commit it replaces the table
  // of that name (found without regard to case) together with its index: the staged table's
  // index when it has one, none otherwise. Tables are put in place in the order staged, each
  // index before its table.
  std::string stageTable(const std::string& dbfName);
  // A table (and its index) of the folder that goes with the change.
  void removeTable(const std::string& dbfName);

  // Makes the staged tables durable and puts them in place. Refuses, with nothing changed, while
  // another process has a table open that the change replaces or removes (years::Error Locked).
  // A failure after the list is written leaves the rest of the change to the next run, which
  // the message says.
  void commit();

  // A message of the engine with the staging folder's paths turned into the folder's, and, when
  // the disk is full, that said first.
  std::string explain(const std::exception& failure) const;

 private:
  std::string folder_;   // with trailing '/'
  std::string staging_;  // with trailing '/'
  std::vector<std::string> staged_;
  std::vector<std::string> removed_;
  bool committed_ = false;
};

// What the start of a run found of an earlier run that was killed.
struct Leftovers {
  std::vector<std::string> completed;  // tables a listed change put in place (or removed) now
  int removed = 0;                     // staging folders, temporaries and unfinished backups removed
};

// At the start of every run that holds the data folder's lock: finishes a change whose list was
// written, removes staging folders, the table engine's temporaries ("*.tmp-XXXXXX") and
// unfinished automatic backups. Never throws; what cannot be removed is tried again next time.
Leftovers finishInterruptedChanges(const std::string& dataFolder);

// The German sentence the program and the tool show when a change was finished at the start;
// empty when there was none.
std::string leftoversMessage(const Leftovers& leftovers);

// Durable file work: a byte copy written and synchronised (into a folder that is itself renamed
// into place when complete), the synchronisation of a file or a folder. Throw years::Error (Io)
// with a German message.
void copyFileDurably(const std::string& from, const std::string& to);
void syncFile(const std::string& path);
void syncFolder(const std::string& path);

// The last part of a path: "kr202401.dbf" of "/daten/kr202401.dbf".
std::string fileNameOf(const std::string& path);

}  // namespace years
