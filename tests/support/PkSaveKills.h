// Saves meeting kills and faults. A save killed at each of its file
// operations in turn, each time followed by the next save: what a kill leaves
// in the target's folder may stay until then, never longer. The kill is a
// child process ending (as a kill ends it: its files closed, its locks gone)
// at the chosen operation of the file fault seam, which every create, write,
// flush, rename and removal of the libraries passes. And a save failing at
// each kind of operation: its error names the file and the reason, and it
// leaves nothing behind.
#pragma once

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "KxException.h"
#include "KxString.h"
#include "qzw/qzFileFault.h"
#include "win32/codepage.h"

namespace pktest {

struct SaveKills {
  int points = 0;         // file operations of a whole save
  int leftByKills = 0;    // kill points after which something besides the saved files lay in the folder
  std::vector<std::string> failures;  // what a next save left behind or why it failed, one line a kill point
};

namespace savekills {

inline int& KillAt() {
  static int at = 0;
  return at;
}
inline int& Count() {
  static int count = 0;
  return count;
}
inline int Hook(int, const char*) {
  if (++Count() == KillAt()) _exit(0);
  return 0;
}

inline std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

inline std::string Extra(const std::set<std::string>& now, const std::set<std::string>& kept) {
  std::string extra;
  for (const std::string& n : now)
    if (!kept.count(n)) extra += (extra.empty() ? "" : " ") + n;
  return extra;
}

// Runs save in a child that ends at operation `at` (0: never); answers the
// operations counted when the child saved to its end, -1 when it was ended
// or failed.
inline int RunChild(const std::function<void()>& save, int at) {
  int counted[2];
  if (pipe(counted) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(counted[0]);
    KillAt() = at;
    Count() = 0;
    qzSetFileFaultHook(Hook);
    int result = -1;
    try {
      save();
      result = Count();
    } catch (...) {
    }
    (void)!write(counted[1], &result, sizeof result);
    _exit(0);
  }
  close(counted[1]);
  int result = -1;
  if (child < 0 || read(counted[0], &result, sizeof result) != sizeof result) result = -1;
  close(counted[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return result;
}

}  // namespace savekills

// save() saves into folder (it may throw on failure). A first save in this
// process tells which files a save keeps there; then for each operation k of
// a save, a child is ended at k and this process saves again, after which the
// folder must hold those files only.
inline SaveKills KillAtEverySaveStep(const std::string& folder, const std::function<void()>& save) {
  SaveKills out;
  try {
    save();
  } catch (...) {
    out.failures.push_back("the first save failed");
    return out;
  }
  const std::set<std::string> kept = savekills::Names(folder);
  out.points = savekills::RunChild(save, 0);
  if (out.points <= 0) {
    out.failures.push_back("a save in a child process did not finish");
    return out;
  }
  for (int k = 1; k <= out.points; ++k) {
    savekills::RunChild(save, k);
    const std::string killed = savekills::Extra(savekills::Names(folder), kept);
    if (!killed.empty()) ++out.leftByKills;
    try {
      save();
    } catch (...) {
      out.failures.push_back("kill at " + std::to_string(k) + " of " + std::to_string(out.points) +
                             ": the next save failed");
      continue;
    }
    const std::string left = savekills::Extra(savekills::Names(folder), kept);
    if (!left.empty())
      out.failures.push_back("kill at " + std::to_string(k) + " of " + std::to_string(out.points) + " left " +
                             killed + "; after the next save: " + left);
  }
  return out;
}

namespace savefaults {

inline int& Op() {
  static int op = 0;
  return op;
}
inline int& Errno() {
  static int e = 0;
  return e;
}
inline int Hook(int op, const char*) {
  if (op != Op()) return 0;
  Op() = 0;  // the first operation of the kind fails, as a disk that filled up then
  return Errno();
}

}  // namespace savefaults

// save() saves to the file `path` in `folder` (throwing KxException when it
// fails). With a full disk while writing, a folder that cannot be written, a
// device error at the flush and a full disk at the rename, its error must be
// the platform's code with the message "path\nreason", and the folder as it
// was. One line for each way it is not.
inline std::vector<std::string> FailEveryKindOfSaveStep(const std::string& folder, const std::string& path,
                                                        const std::function<void()>& save) {
  struct Fault {
    const char* what;
    int op, errnoValue, code;
    const char* reason;
  };
  static const Fault kFaults[] = {
      {"full disk while writing", kQzOpWrite, ENOSPC, 112, "磁盘空间不够。"},
      {"read-only folder", kQzOpCreate, EACCES, 5, "没有访问权限。"},
      {"device error at the flush", kQzOpFlush, EIO, 1117, "设备发生输入输出错误，不能完成请求。"},
      {"full disk at the rename", kQzOpRename, ENOSPC, 112, "磁盘空间不够。"},
  };
  std::vector<std::string> out;
  for (const Fault& f : kFaults) {
    const std::set<std::string> before = savekills::Names(folder);
    savefaults::Op() = f.op;
    savefaults::Errno() = f.errnoValue;
    QzFileFaultHook old = qzSetFileFaultHook(savefaults::Hook);
    KxException e;
    bool thrown = false;
    try {
      save();
    } catch (const KxException& caught) {
      e = caught;
      thrown = true;
    } catch (...) {
      out.push_back(std::string(f.what) + ": not a KxException");
    }
    qzSetFileFaultHook(old);
    if (!thrown) {
      out.push_back(std::string(f.what) + ": the save did not fail");
      continue;
    }
    KxString message;
    e.GetAlertMessage(message);
    const std::string said = pkAnsiToUtf8(message.GetStr());
    if (e.GetErrorCode() != f.code || said != path + "\n" + f.reason)
      out.push_back(std::string(f.what) + ": error " + std::to_string(e.GetErrorCode()) + " \"" + said + "\"");
    const std::string left = savekills::Extra(savekills::Names(folder), before);
    if (!left.empty()) out.push_back(std::string(f.what) + ": left " + left);
  }
  return out;
}

}  // namespace pktest
