#pragma once
// Writes to a level folder that no reader ever sees half done: each file is
// written in full under a unique temporary name of its own (created
// exclusively, never through an existing name or link), made durable, and
// only then put in place; a group of files goes in together or not at all.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace hoopsort {

struct FolderFile {
  std::string name;     // a plain file name in the folder
  std::string content;
  bool fresh = false;   // a new file: refused when one of that name is there already
};

// Puts every file in place in order, or none of them: when one cannot be
// (a fresh name taken, a rename refused, the disk full), those already put
// in place are taken back to what they were. Nothing, or why not.
std::optional<std::string> WriteFolderFiles(const std::filesystem::path& dir, const std::vector<FolderFile>& files);

// Held by everything in this process that reads a folder's files to write
// them again (the numbering of a new level, the manifest), around the read
// and the write both. Other processes are kept off the folder by the
// server's lock on it. A holder may take it again (a save stores through
// the checked upload path, which takes it too).
std::recursive_mutex& FolderWriteLock();

}  // namespace hoopsort
