// Private work folders of documents: "doc" and the first free four-digit
// number, in the program's private temporary folder.
#pragma once

class KxFilePath;

namespace PKTOOL {

// 1 with the new folder's path; 0 (out emptied) when none could be made.
// A number is free when no live document owns it: every folder is claimed
// through a lock beside it that its process holds until the folder is
// released, so folders left by a program that was killed are emptied and
// reused instead of filling the number range.
int CreateWorkFolder(KxFilePath& out);

// Deletes a folder made by CreateWorkFolder with everything in it and gives
// its number back; the path is emptied. Other paths are left alone.
void ReleaseWorkFolder(KxFilePath& folder);

}  // namespace PKTOOL
