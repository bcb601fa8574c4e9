// Makes the factory paper templates from their list in the resources: each
// line becomes a template folder (a page folder whose page file is
// "page.qpg") inside its category folder under the output folder. Run at
// build time; a line that does not read as a template stops the build.
//   pkMakePaperTemplates LIST OUTPUT-FOLDER
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "KxFilePath.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKRulerLayerMaker.h"
#include "PKServices.h"
#include "PkFactoryList.h"
#include "win32/codepage.h"

namespace {

bool IsNumber(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

}  // namespace

int main(int argc, char** argv) {
  // Pages are made with their guide and grid layers, which come from the rulers library.
  pkInstallServices(pkServicesChanged(PKTOOL::pkWireRulerLayers));
  return pkfactory::Run(argc, argv, "pkMakePaperTemplates", "papers", "paper templates", 5,
                        [](const std::vector<std::string>& f, const std::string& out) {
    if (!pkfactory::IsPlainName(f[0]) || !pkfactory::IsPlainName(f[1]))
      throw pkfactory::LineError{"a folder name must be one path component"};
    if (!IsNumber(f[2]) || !IsNumber(f[3])) throw pkfactory::LineError{"paper kind and resolution are numbers"};
    const int paper = std::atoi(f[2].c_str()), resolution = std::atoi(f[3].c_str());
    if (paper < 1 || paper > 8) throw pkfactory::LineError{"paper kind 1 to 8"};
    if (resolution != 600 && resolution != 1200) throw pkfactory::LineError{"resolution 600 or 1200"};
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
    info.SetTemplateName(pkUtf8ToAnsi(f[4]).c_str());
    PKTOOL::PKPageDocument doc;
    doc.SetupNewPage(info);
    doc.SetNoThumbnail(1);
    KxFilePath page(pkUtf8ToAnsi(folder + "/page.qpg").c_str());
    if (doc.OnSaveDocument(&page) != 1) throw pkfactory::LineError{"the page file could not be written"};
  });
}
