// Makes the factory paper templates from their list in the resources: each
// line becomes a template folder (a page folder whose page file is
// "page.qpg") inside its category folder under the output folder. Run at
// build time; a line that does not read as a template stops the build.
//   pkMakePaperTemplates LIST OUTPUT-FOLDER
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KxException.h"
#include "KxFilePath.h"
#include "KxVirtualMemory.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKRulerLayerMaker.h"
#include "PKServices.h"
#include "win32/codepage.h"

namespace {

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '|')) fields.push_back(field);
  return fields;
}

bool IsNumber(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// Folder names come from our own list, but are still single path components.
bool IsPlainName(const std::string& s) {
  return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos && s.find('\\') == std::string::npos;
}

int Fail(int lineNumber, const char* what) {
  std::fprintf(stderr, "papers list line %d: %s\n", lineNumber, what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pkMakePaperTemplates LIST OUTPUT-FOLDER\n");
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
  // Pages are made with their guide and grid layers, which come from the rulers library.
  pkInstallServices(pkServicesChanged(PKTOOL::pkWireRulerLayers));
  std::string line;
  int number = 0, made = 0;
  while (std::getline(list, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = Split(line);
    if (f.size() != 5) return Fail(number, "five fields expected");
    if (!IsPlainName(f[0]) || !IsPlainName(f[1])) return Fail(number, "a folder name must be one path component");
    if (!IsNumber(f[2]) || !IsNumber(f[3])) return Fail(number, "paper kind and resolution are numbers");
    const int paper = std::atoi(f[2].c_str()), resolution = std::atoi(f[3].c_str());
    if (paper < 1 || paper > 8) return Fail(number, "paper kind 1 to 8");
    if (resolution != 600 && resolution != 1200) return Fail(number, "resolution 600 or 1200");
    // Names and paths inside the program are in its code page; the file
    // layer turns them into the file system's UTF-8.
    const std::string category = out + "/" + f[0];
    mkdir(category.c_str(), 0755);
    const std::string folder = category + "/" + f[1];
    mkdir(folder.c_str(), 0755);
    PKTOOL::PKPageInfo info;
    info.SetBaseResolution(resolution);
    info.SetFinishDimensions(1);
    info.SetPaper(paper, 0);
    info.SetName(pkUtf8ToAnsi(f[4]).c_str());
    try {
      PKTOOL::PKPageDocument doc;
      doc.SetupNewPage(info);
      doc.SetNoThumbnail(1);
      KxFilePath page(pkUtf8ToAnsi(folder + "/page.qpg").c_str());
      if (doc.OnSaveDocument(&page) != 1) return Fail(number, "the page file could not be written");
    } catch (const KxException& e) {
      std::fprintf(stderr, "papers list line %d: error 0x%08X\n", number, (unsigned)e.GetErrorCode());
      return 1;
    }
    ++made;
  }
  std::printf("%d paper templates in %s\n", made, out.c_str());
  return 0;
}
