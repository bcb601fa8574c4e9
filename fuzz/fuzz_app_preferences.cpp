// The application's main preference file: the input is the file in the
// preference folder of a scratch home; it is read as at start-up (general keys,
// setting groups, frame keys, the preference record), then written back as at
// shut-down. A damaged input is set aside beside itself with an alert.
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxAlert.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "PKAppFolders.h"
#include "PKAppGeneralPreferences.h"
#include "PKAppPreferenceFiles.h"
#include "PKAppPreferences.h"

namespace {
int quietAlert(HWND, LPCSTR, LPCSTR, UINT) { return 1; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::ClearScratch();
  const std::string home = pkfuzz::Scratch();
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("TMPDIR", (home + "/tmp").c_str(), 1);
  mkdir((home + "/tmp").c_str(), 0700);
  KxAlert::SetAlertSink(&quietAlert);
  try {
    PKTOOL::PKAppFolders folders(KxFilePath((home + "/prefix/bin/PK_MAX").c_str()));
    PKTOOL::PKAppPreferenceFiles files(folders);
    KxFilePath main;
    files.GetAppPreferenceFilePath(main);
    KxFilePath folder;
    main.GetFolderPath(folder);
    folder.CreateFolder2();
    pkfuzz::WriteFile(main.GetPathString().GetStr(), data, size);

    PKTOOL::PKAppGeneralPreferences prefs(folders, files);
    PKTOOL::PKAppGeneralSettings settings;
    PKTOOL::PKAppPreferencesContext context;
    context.tabletPCSupported = 0;
    PKTOOL::PKAppPreferences record(context);
    PKTOOL::PKMainFrameSettings frame;
    prefs.ReadPreferences(settings, record, &frame);
    prefs.WritePreferences(settings, record, &frame);
    folders.DeleteTempFolder();
  } catch (const KxException&) {
  }
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using namespace PKTOOL;
using pkfuzz::Seed;

// The application's main file as a shut-down writes it, from factory values
// and from changed ones.
void AppPreferenceSeeds() {
  pkfuzz::ClearScratch();
  const std::string home = pkfuzz::Scratch();
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  for (int variant = 0; variant < 2; ++variant) {
    PKTOOL::PKAppFolders folders(KxFilePath((home + "/prefix/bin/PK_MAX").c_str()));
    PKTOOL::PKAppPreferenceFiles files(folders);
    PKTOOL::PKAppGeneralPreferences prefs(folders, files);
    PKTOOL::PKAppGeneralSettings settings;
    PKTOOL::PKAppPreferencesContext context;
    context.tabletPCSupported = 0;
    PKTOOL::PKAppPreferences record(context);
    PKTOOL::PKMainFrameSettings frame;
    if (variant == 1) {
      settings.RecentFiles = {"/a/one.qpg", "/a/two.qpg"};
      settings.ImageConversion.DensityCount = 11;
      record.NetworkSavePassword = 1;
      record.NetworkPassword = "pw";
      frame.ShowCmd = 3;
    }
    prefs.WritePreferences(settings, record, &frame);
    KxFilePath main;
    files.GetAppPreferenceFilePath(main);
    Seed("fuzz_app_preferences", "main-" + std::to_string(variant), pkfuzz::ReadFile(main.GetPathString().GetStr()));
    folders.DeleteTempFolder();
  }
}

}  // namespace

PK_FUZZ_SEEDS(AppPreferenceSeeds)
