// An action palette over a scratch folder with one set holding one empty
// action, handed to the test host while it lives: commands run while it
// records go into that action, and a second palette reads the saved set back
// for playing on a fresh page.
#pragma once

#include <memory>

#include "CommandTestSupport.h"
#include "KxFilePath.h"
#include "KxString.h"
#include "PKAction.h"
#include "PKActionPalette.h"
#include "PKActionSet.h"
#include "PKActionSetManager.h"
#include "PkScratchFolder.h"

namespace cmdtest {

class RecordingPalette {
public:
  RecordingPalette(TestHost& host, const char* folderName, const char* actionName)
      : folder(folderName), palette(std::make_unique<PKActionPalette>(NewManager())), m_host(host) {
    m_host.palette = palette.get();
    palette->GetManager()->Rescan(nullptr);
    palette->GetManager()->New(KxString("set"), 0);
    auto* action = new PKAction();
    action->name = actionName;
    palette->GetManager()->GetCurrentSet()->AddAction(action);
  }
  ~RecordingPalette() {
    palette->SetRecording(0);
    m_host.palette = nullptr;
  }
  RecordingPalette(const RecordingPalette&) = delete;
  RecordingPalette& operator=(const RecordingPalette&) = delete;

  PKAction* Action() const { return palette->GetManager()->GetCurrentSet()->GetAction(0); }
  void Record(int on) {
    palette->Select(0, -1);
    palette->SetRecording(on);
  }
  // A palette over the saved sets, made the host's for playing.
  std::unique_ptr<PKActionPalette> ReadBack() {
    auto player = std::make_unique<PKActionPalette>(NewManager());
    m_host.palette = player.get();
    player->GetManager()->Rescan(nullptr);
    return player;
  }
  // The recording palette becomes the host's again (before the player goes).
  void Restore() { m_host.palette = palette.get(); }

  pktest::ScratchFolder folder;
  std::unique_ptr<PKActionPalette> palette;

private:
  PKActionSetManager* NewManager() const { return new PKActionSetManager(KxFilePath(folder.Path().c_str())); }
  TestHost& m_host;
};

}  // namespace cmdtest
