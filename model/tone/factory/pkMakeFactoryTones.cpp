// Makes the factory tones from their list in the resources: each line becomes
// a tone file in its tone folder (made locked, with its icon) under the output
// folder. Run at build time; a line that does not read as a tone stops the
// build.
//   pkMakeFactoryTones LIST OUTPUT-FOLDER
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "KxException.h"
#include "KxFilePath.h"
#include "KxVirtualMemory.h"
#include "PKTone.h"
#include "PKToneFolder.h"
#include "win32/codepage.h"

namespace {

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '|')) fields.push_back(field);
  return fields;
}

bool IsNumber(const std::string& s) {
  if (s.empty()) return false;
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return end && *end == '\0';
}

bool IsPlainName(const std::string& s) {
  return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos && s.find('\\') == std::string::npos;
}

int Fail(int lineNumber, const char* what) {
  std::fprintf(stderr, "tones list line %d: %s\n", lineNumber, what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pkMakeFactoryTones LIST OUTPUT-FOLDER\n");
    return 2;
  }
  std::ifstream list(argv[1]);
  if (!list) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string out = argv[2];
  mkdir(out.c_str(), 0755);
  kxCreateVirtualMemoryInFolder(1, 20, nullptr);
  std::map<std::string, bool> folders;
  std::string line;
  int number = 0, made = 0;
  while (std::getline(list, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = Split(line);
    if (f.size() != 8) return Fail(number, "eight fields expected");
    if (!IsPlainName(f[0]) || !IsPlainName(f[2])) return Fail(number, "folder and file are one path component");
    for (int i : {1, 3, 4, 5, 6, 7}) {
      if (!IsNumber(f[i])) return Fail(number, "icon, kind, lines, value, shape and angle are numbers");
    }
    const int kind = std::atoi(f[3].c_str());
    const int shape = std::atoi(f[6].c_str());
    if (kind != PKTOOL::PKTone::kDotScreen && kind != PKTOOL::PKTone::kGradation) return Fail(number, "kind 1 or 2");
    if (shape < 1 || shape > 7 || (kind == PKTOOL::PKTone::kGradation && shape > 2)) return Fail(number, "dot shape");
    try {
      // Names and paths inside the program are in its code page.
      const KxFilePath folder(pkUtf8ToAnsi(out + "/" + f[0]).c_str());
      if (!folders[f[0]]) {
        PKTOOL::PKToneFolder toneFolder;
        if (!toneFolder.CreateFolder(folder, std::atoi(f[1].c_str()))) return Fail(number, "the folder exists");
        toneFolder.folderKind = PKTOOL::PKToneFolder::kLockedKind;
        toneFolder.WriteIndex();
        folders[f[0]] = true;
      }
      PKTOOL::PKTone tone;
      tone.kind = kind;
      tone.angle = std::atoi(f[7].c_str());
      if (kind == PKTOOL::PKTone::kGradation) {
        tone.linesPerInch = std::atof(f[4].c_str());
        tone.gradationLength = std::atof(f[5].c_str());
        tone.gradationShape = shape;
      } else if (shape == PKTOOL::PKTone::kNoise) {
        tone.dotShape = shape;
        tone.noiseSize = std::atoi(f[4].c_str());
        tone.density = std::atoi(f[5].c_str());
      } else {
        tone.dotShape = shape;
        tone.linesPerInch = std::atof(f[4].c_str());
        tone.density = std::atoi(f[5].c_str());
      }
      KxFilePath file(pkUtf8ToAnsi(out + "/" + f[0] + "/" + f[2] + ".tne").c_str());
      if (tone.OnSaveDocument(&file) != 1) return Fail(number, "the tone file could not be written");
    } catch (const KxException& e) {
      std::fprintf(stderr, "tones list line %d: error 0x%08X\n", number, (unsigned)e.GetErrorCode());
      return 1;
    }
    ++made;
  }
  std::printf("%d factory tones in %s\n", made, out.c_str());
  return 0;
}
