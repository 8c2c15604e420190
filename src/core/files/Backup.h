#pragma once
// The old content of a file kept on disk while the file is rewritten in
// place, so that a save cut off half-way can be undone by hand: vim's
// writebackup with backupcopy=yes.
#include <sys/types.h>

#include <memory>
#include <string>

namespace fileio {

class PendingFile;

// Where a backup goes when the file's own folder takes none:
// $XDG_STATE_HOME/cromlet/backups, else ~/.local/state/cromlet/backups.
// Empty when neither variable names an absolute folder.
std::string BackupFolder();

// The name of backup `number` of the file at path: beside it "NAME.~N~"
// (the numbered backups of GNU cp); in BackupFolder() the whole path with
// '%' for '/', as vim names backups in a shared folder, so the copy tells
// where it came from. Either stays within the 255-byte name limit.
std::string BackupName(const std::string& path, bool beside, int number);

class Backup {
public:
    // Copies the first size bytes of the file open for reading at fd, whose
    // real path is path, to a new file beside it, or in BackupFolder() when
    // its own folder refuses one. The copy is on disk under its name before
    // this returns; no name ever shows a partial copy, and an existing file
    // is never replaced. Throws EInOutError ("Cannot make a backup copy")
    // when no place takes it.
    Backup(int fd, off_t size, const std::string& path);
    ~Backup();
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;

    const std::string& path() const { return path_; }
    // Open for reading, to put old bytes back.
    int fd() const;
    // For when the file holds its new content on disk.
    void Remove();

private:
    void Make(int from, off_t size, const std::string& source, const std::string& folder, bool beside);

    std::unique_ptr<PendingFile> file_;
    std::string path_;
};

}  // namespace fileio
