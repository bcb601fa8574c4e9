// Private work folders of documents: "doc" and the first free four-digit
// number, in the program's private temporary folder.
#pragma once

class KxFilePath;

namespace PKTOOL {

// 1 with the new folder's path; 0 (out emptied) when none could be made.
int CreateWorkFolder(KxFilePath& out);

}  // namespace PKTOOL
