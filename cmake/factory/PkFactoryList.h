// The frame of the build-time tools that make a factory folder of the
// program's settings from a list in the resources (the factory tones, the
// paper templates), run as
//   TOOL LIST OUTPUT-FOLDER
// Each line of the list that is neither empty nor a comment ('#') is split at
// '|' into its fields and handed with the output folder to the tool's maker.
// A line of another field count, or one whose maker throws PkFactoryLineError
// or KxException, stops the build with the line's number.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KxException.h"
#include "KxVirtualMemory.h"

namespace pkfactory {

// The memory budget of a list's run.
constexpr uint32_t kScratchBudget = 64u << 20;

// A line that does not read as an entry of the list.
struct LineError {
  const char* what;
};

inline std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '|')) fields.push_back(field);
  return fields;
}

// Folder and file names come from our own list, but are still one path
// component each.
inline bool IsPlainName(const std::string& s) {
  return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos && s.find('\\') == std::string::npos;
}

// Runs the list: make(fields, output folder) for each entry. `list` names the
// list in messages ("tones"), `made` what the entries make ("factory tones").
// The process's exit code.
template <class Make>
int Run(int argc, char** argv, const char* tool, const char* list, const char* made, size_t fieldCount, Make make) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s LIST OUTPUT-FOLDER\n", tool);
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string out = argv[2];
  // The output folder and its parents: in a fresh build tree no other
  // factory folder may have made Settings/ yet.
  std::error_code failed;
  std::filesystem::create_directories(out, failed);
  if (failed || !std::filesystem::is_directory(out)) {
    std::fprintf(stderr, "cannot make the folder %s: %s\n", out.c_str(), failed.message().c_str());
    return 1;
  }
  // The lists make small pictures: a memory pool of a fixed small budget (the
  // program's own, a share of the machine's memory, would want a scratch file
  // of up to 2 GB on the build's disk).
  try {
    kxGetVirtualMemory()->Create(kScratchBudget, static_cast<const char*>(nullptr));
  } catch (const KxException& e) {
    std::fprintf(stderr, "%s: no memory pool of %u MB in the temporary folder (error 0x%08X): is the disk full?\n",
                 tool, kScratchBudget >> 20, (unsigned)e.GetErrorCode());
    return 1;
  }
  std::string line;
  int number = 0, count = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = Split(line);
    try {
      if (fields.size() != fieldCount) {
        std::fprintf(stderr, "%s list line %d: %zu fields expected\n", list, number, fieldCount);
        return 1;
      }
      make(fields, out);
    } catch (const LineError& e) {
      std::fprintf(stderr, "%s list line %d: %s\n", list, number, e.what);
      return 1;
    } catch (const KxException& e) {
      std::fprintf(stderr, "%s list line %d: error 0x%08X\n", list, number, (unsigned)e.GetErrorCode());
      return 1;
    }
    ++count;
  }
  std::printf("%d %s in %s\n", count, made, out.c_str());
  return 0;
}

}  // namespace pkfactory
