// Makes the factory tones from their list in the resources: each line becomes
// a tone file in its tone folder (made locked, with its icon) under the output
// folder. Run at build time; a line that does not read as a tone stops the
// build.
//   pkMakeFactoryTones LIST OUTPUT-FOLDER
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "KxFilePath.h"
#include "PKTone.h"
#include "PKToneFolder.h"
#include "PkFactoryList.h"
#include "win32/codepage.h"

namespace {

using PKTOOL::PKTone;

bool IsNumber(const std::string& s) {
  if (s.empty()) return false;
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return end && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, bool> folders;
  return pkfactory::Run(argc, argv, "pkMakeFactoryTones", "tones", "factory tones", 8,
                        [&](const std::vector<std::string>& f, const std::string& out) {
    if (!pkfactory::IsPlainName(f[0]) || !pkfactory::IsPlainName(f[2]))
      throw pkfactory::LineError{"folder and file are one path component"};
    for (int i : {1, 3, 4, 5, 6, 7}) {
      if (!IsNumber(f[i])) throw pkfactory::LineError{"icon, kind, lines, value, shape and angle are numbers"};
    }
    const int kind = std::atoi(f[3].c_str());
    const int shape = std::atoi(f[6].c_str());
    if (kind != PKTone::kDotScreen && kind != PKTone::kGradation) throw pkfactory::LineError{"kind 1 or 2"};
    if (shape < 1 || shape > 7 || (kind == PKTone::kGradation && shape > 2)) throw pkfactory::LineError{"dot shape"};
    // Names and paths inside the program are in its code page.
    const KxFilePath folder(pkUtf8ToAnsi(out + "/" + f[0]).c_str());
    if (!folders[f[0]]) {
      PKTOOL::PKToneFolder toneFolder;
      if (!toneFolder.CreateFolder(folder, std::atoi(f[1].c_str()))) throw pkfactory::LineError{"the folder exists"};
      toneFolder.folderKind = PKTOOL::PKToneFolder::kLockedKind;
      toneFolder.WriteIndex();
      folders[f[0]] = true;
    }
    PKTone tone;
    tone.kind = kind;
    tone.angle = std::atoi(f[7].c_str());
    if (kind == PKTone::kGradation) {
      tone.linesPerInch = std::atof(f[4].c_str());
      tone.gradationLength = std::atof(f[5].c_str());
      tone.gradationShape = shape;
    } else if (shape == PKTone::kNoise) {
      tone.dotShape = shape;
      tone.noiseSize = std::atoi(f[4].c_str());
      tone.density = std::atoi(f[5].c_str());
    } else {
      tone.dotShape = shape;
      tone.linesPerInch = std::atof(f[4].c_str());
      tone.density = std::atoi(f[5].c_str());
    }
    KxFilePath file(pkUtf8ToAnsi(out + "/" + f[0] + "/" + f[2] + ".tne").c_str());
    if (tone.OnSaveDocument(&file) != 1) throw pkfactory::LineError{"the tone file could not be written"};
  });
}
