#pragma once

#include <string>

namespace platform {

// The locks by which the programs that read and write a person's file keep out of each
// other's way: the program's own writers and readings, and the Access engine in the program
// and in the tools beside it. Both are locks of the open file, not of the process, so that
// two openings of one file in one process are two holders.
//
// The write lock (an open-file lock of fcntl) is taken by every writer of the file, before it
// changes a byte and for as long as it writes; a reading that may put back a stopped write
// holds it for reading, so that no writer begins meanwhile. A writer that cannot take it is
// told that another program is writing the file at this moment.
//
// The readers' hold (flock) is kept by whoever reads the file as it goes (the Access engine
// reads a database's pages as it needs them): shared, or alone for an exclusive open, for as
// long as it has the file open. A write over a file where it stands (it has other names, or
// another owner, and so cannot be replaced) holds the file alone before it writes a byte,
// waiting a few seconds for those who read it to be done, so that nobody reads a file half
// old and half new; one who opens it meanwhile finds it held alone while the write lock is
// taken, and waits for the write to end.
//
// On a file system without such locks the file stays unlocked rather than unreadable or
// unwritable.

// The write lock; false when another holds it. The file must be open for writing.
bool lockForWriting(int fd);
// The write lock taken for reading, which keeps writers out and lets other readings in;
// false when a writer holds it.
bool lockForReading(int fd);
// Lets the write lock go, taken for writing or for reading.
void unlockWriting(int fd);
// Whether another holds the write lock for writing.
bool writerAtWork(int fd);
// Whether another holds the write lock of the file at `path` in any way (a writer, or a
// reading putting a stopped write back). The file is opened for reading only, so that no
// lease on it is broken.
bool writeLockHeldElsewhere(const std::string& path);

// The readers' hold, shared or alone; false when another holds the file against it.
bool holdForReading(int fd, bool alone);
void letGoOfReading(int fd);
// Makes a shared hold (or, with no hold, a new one) the file's only one for a write in place,
// waiting a few seconds for the other readers to let go; false when they did not, and the
// hold is shared again (Linux lets a shared hold go before it makes it exclusive).
bool holdAloneForWriting(int fd);
// Shares the file again after a write in place.
void shareAfterWriting(int fd);

} // namespace platform
