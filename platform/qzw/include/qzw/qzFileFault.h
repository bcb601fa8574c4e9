// The seam through which tests make file operations fail or stop the process.
//
// Every operation of the utility and common libraries that changes the disk
// (creating, writing, flushing, renaming or removing a file, making or
// flushing a folder) first asks qzFileFault. With no hook installed the answer
// is always 0 and nothing else happens; a test installs a hook that counts the
// operations and answers an errno value (ENOSPC, EIO, ...) for the one to fail,
// or ends the process there to stand for a crash.
#pragma once

enum QzFileOp {
  kQzOpCreate = 1,   // a file is created or opened for writing
  kQzOpWrite,        // bytes go to a file
  kQzOpFlush,        // a file's data is flushed to the disk
  kQzOpRename,       // a file is renamed, over its target or not
  kQzOpDelete,       // a file is removed
  kQzOpMakeFolder,   // a folder is made
  kQzOpFlushFolder,  // a folder's entries are flushed to the disk
};

// Answers the errno value the operation fails with, or 0 to go on.
typedef int (*QzFileFaultHook)(int op, const char* path);

// Installs the hook (null removes it); returns the previous one.
QzFileFaultHook qzSetFileFaultHook(QzFileFaultHook hook);
// 0, or the errno value the hook chose for this operation (errno is set too).
int qzFileFault(int op, const char* path);
