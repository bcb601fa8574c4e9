// A paper-template library made by a test in its scratch folder: template
// folders written by the page document itself (page file without thumbnail),
// plain category folders, and damaged template folders.
#pragma once

#include "PkImagePool.h"
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "KxFilePath.h"
#include "KxVirtualMemory.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPageTemplateRoots.h"
#include "PkScratchFolder.h"

namespace pktest {

inline KxLength Mm(double v) { return KxLength(v, KxLength::kUnitMillimeter); }

// A page of the given size in millimetres at the resolution, crop marks on.
inline PKTOOL::PKPageInfo PageOf(double widthMm, double heightMm, double resolution = 600) {
  PKTOOL::PKPageInfo info;
  info.SetBaseResolution(resolution);
  info.SetFinishDimensions(1);
  info.SetPageSize(Mm(widthMm), Mm(heightMm));
  info.UpdateFrameLengths();
  return info;
}

class TemplateLibrary {
 public:
  TemplateLibrary() {
    pktest::EnsurePool();
    factory = scratch.Path() + "/factory";
    user = scratch.Path() + "/user";
    mkdir(factory.c_str(), 0700);
    mkdir(user.c_str(), 0700);
  }
  // A template folder holding a page file named after the folder.
  std::string AddTemplate(const std::string& parent, const std::string& folder, const char* name,
                          PKTOOL::PKPageInfo info) {
    const std::string dir = parent + "/" + folder;
    mkdir(dir.c_str(), 0700);
    info.SetTemplateName(name);
    PKTOOL::PKPageDocument doc;
    doc.SetupNewPage(info);
    doc.SetNoThumbnail(1);
    KxFilePath path((dir + "/" + folder + ".qpg").c_str());
    EXPECT_EQ(doc.OnSaveDocument(&path), 1) << dir;
    return dir;
  }
  std::string AddFolder(const std::string& parent, const std::string& folder) {
    const std::string dir = parent + "/" + folder;
    mkdir(dir.c_str(), 0700);
    return dir;
  }
  // A template folder whose page file is the given bytes.
  std::string AddDamaged(const std::string& parent, const std::string& folder, const std::string& bytes) {
    const std::string dir = AddFolder(parent, folder);
    std::ofstream(dir + "/" + folder + ".qpg", std::ios::binary) << bytes;
    return dir;
  }
  PKTOOL::PKPageTemplateRoots Roots() const {
    PKTOOL::PKPageTemplateRoots roots;
    roots.factory = factory.c_str();
    roots.user = user.c_str();
    return roots;
  }

  ScratchFolder scratch{"templates"};
  std::string factory, user;
};

}  // namespace pktest
