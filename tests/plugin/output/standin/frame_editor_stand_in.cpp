// A stand-in for the outside frame editor, for the tests: started with no
// arguments, it reads PKFEditorInput.ini in the folder PK_FRAME_EDITOR_HOME names,
// follows ReadFilePath to Setting.ini, looks for the three images of every set
// and writes what it found to FrameEditorReport.txt beside Setting.ini.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Value(const std::string& text, const std::string& key) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, key.size() + 3, key + " = ") == 0) return line.substr(key.size() + 3);
  }
  return "";
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

int main() {
  const char* home = std::getenv("PK_FRAME_EDITOR_HOME");
  if (!home) return 2;
  const std::string setting = Value(Read(std::string(home) + "/PKFEditorInput.ini"), "ReadFilePath");
  if (setting.empty()) return 3;
  const std::string text = Read(setting);
  const std::string folder = setting.substr(0, setting.rfind('/'));
  const int pages = std::atoi(Value(text, "NumberOfPages").c_str());
  const int sets = std::atoi(Value(text, "NumberOfImages").c_str());
  int found = 0;
  for (int n = 1; n <= sets; ++n)
    for (int size : {100, 50, 0}) {
      char name[64];
      std::snprintf(name, sizeof name, "/P%03d_%05dS.tmp", n, size);
      std::string single = folder + name;
      std::snprintf(name, sizeof name, "/P%03d_%05dD.tmp", n, size);
      found += Exists(single) || Exists(folder + name) ? 1 : 0;
    }
  std::ofstream(folder + "/FrameEditorReport.txt.part")
      << "pages " << pages << " sets " << sets << " images " << 3 * sets << " found " << found << "\n";
  return std::rename((folder + "/FrameEditorReport.txt.part").c_str(), (folder + "/FrameEditorReport.txt").c_str());
}
