// The exchange service's steps that several roads walk: the loopback
// service's address beside the program (one road at a time writes it), the
// account and the send box put into the preference files as the network page
// and the folder list would put them, the material palette shown and placed,
// a send from its send box and a download from its received list.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "NetServers.h"
#include "PkRoadFixture.h"

namespace pkroad {

// The material palette's places (client pixels of the palette's window).
namespace material {
inline constexpr char kTitle[] = "素材";
// The tool bar at the top of the palette (17 dialog units), the caption
// above the tree (20 pixels) and the tree 150 pixels wide from x 2.
inline constexpr int kToolBarHeight = 34;
inline constexpr int kTreeTop = kToolBarHeight + 20, kTreeWidth = 150;
// The tree button: the tenth of the bar, at dialog x 141 (13 units wide; a
// dialog unit is 1.5 pixels across and 2 down in the bar's font).
inline constexpr int kTreeButtonX = (141 + 6) * 3 / 2, kTreeButtonY = (2 + 6) * 2;
// The upload and download buttons beside it (dialog x 155 and 169).
inline constexpr int kUploadButtonX = (155 + 6) * 3 / 2, kDownloadButtonX = (169 + 6) * 3 / 2;
// The button that asks the service for the latest lists (dialog x 187).
inline constexpr int kLatestButtonX = (187 + 6) * 3 / 2;
}  // namespace material

// The program reads the service's address from "Net.txt" beside it, and the
// CI runs road shards side by side: the roads that write that file run one
// at a time, from before their program starts until the file is gone. The
// lock is this process's alone: the program and the servers it starts do not
// inherit it, so none of them outliving a killed test keeps it held.
class NetFileLock {
public:
  NetFileLock() : m_fd(::open((std::string(PK_BINARY_DIR) + "/bin/Net.txt.lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600)) {
    if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
  }
  ~NetFileLock() {
    if (m_fd < 0) return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
  }
  NetFileLock(const NetFileLock&) = delete;
  NetFileLock& operator=(const NetFileLock&) = delete;

private:
  int m_fd;
};

// The exchange service's address beside the program while a road runs.
class ServiceAddressFile {
public:
  explicit ServiceAddressFile(int port, const char* scheme = "http") : m_path(std::string(PK_BINARY_DIR) + "/bin/Net.txt") {
    std::ofstream(m_path) << "fetchway\n" << scheme << "://127.0.0.1:" << port << "/relaydesk/cmd.dll\n";
  }
  ~ServiceAddressFile() { std::filesystem::remove(m_path); }

private:
  std::string m_path;
};

// The regular files under a folder, by relative path, with their bytes.
inline std::map<std::string, std::string> FilesUnder(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec); it != std::filesystem::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file()) files[std::filesystem::relative(it->path(), root).string()] = pknet_test::readFile(it->path());
  return files;
}

// The first file or folder under root named `name` (or starting with it).
inline std::filesystem::path FindUnder(const std::filesystem::path& root, const std::string& name, bool prefix) {
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec); it != std::filesystem::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string found = it->path().filename().string();
    if (prefix ? found.rfind(name, 0) == 0 : found == name) return it->path();
  }
  return {};
}

// A text value of a home's main preference file; empty when it has none.
inline std::string PreferenceText(const std::string& mainPreferenceFile, const char* key) {
  KxPreferenceFile file;
  if (file.OpenPreferenceFile(0, KxFilePath(mainPreferenceFile.c_str())) != 1) return {};
  KxString text;
  const bool found = file.GetPreferenceFile(key, text);
  file.ClosePreferenceFile();
  return found ? std::string(text.GetStr()) : std::string();
}

// The exchange account of a home's main preference file, saved with its
// password, as the network page of the preferences keeps it.
inline bool SetExchangeAccount(const std::string& mainPreferenceFile, const char* account, const char* password) {
  KxPreferenceFile file;
  if (file.OpenPreferenceFile(1, KxFilePath(mainPreferenceFile.c_str())) != 1) return false;
  file.SetPreferenceFile("PrefNetworkAccount", account);
  file.SetPreferenceFile("PrefNetworkPassword", password);
  file.SetPreferenceFile("PrefNetworkSavePassword", 1);
  file.SetPreferenceFile("PrefNetworkRegistedFetchway", 1);
  file.ClosePreferenceFile();
  return true;
}

// A folder queued in the send box of the material palette's preferences
// (under `home`, left by a first start), as the folder list queues one.
inline bool QueueForSending(const std::string& home, const std::string& folder) {
  const std::filesystem::path prefs = FindUnder(home, "Material.pff", false);
  if (prefs.empty()) return false;
  KxPreferenceFile file;
  if (file.OpenPreferenceFile(1, KxFilePath(prefs.string().c_str())) != 1) return false;
  file.SetPreferenceFile("MaterialSendPathCount", 1);
  file.SetPreferenceFile("MaterialSendPath0", folder.c_str());
  file.ClosePreferenceFile();
  return true;
}

// The material palette on a road's fixture.
template <class Base>
class WithMaterialPalette : public Base {
protected:
  using Base::driver;
  using Base::main;
  using Base::N;
  using Base::Box;
  using Base::ClickClient;
  using Base::ClientOffset;
  using Base::DialogsGone;
  using Base::Palette;
  using Base::PointAtMain;
  using Base::Shot;
  using Base::WaitDialog;
  using Base::kSizable;

  // The palette shown (F10 toggles it) once the first arrangement of the
  // palettes is over.
  Window OpenMaterialPalette() {
    driver->WaitShown("UTILITY", "图层", 10000);
    driver->WaitIdle();
    for (int tries = 0; tries < 3; ++tries) {
      if (!Palette(material::kTitle)) {
        PointAtMain();
        driver->Keys("F10");
        driver->WaitShown("UTILITY", material::kTitle, 10000);
      }
      driver->WaitIdle();
      if (Window w = Palette(material::kTitle)) return w;
    }
    return 0;
  }
  // Moves the palette (520 x 300) to the screen point.
  bool PlaceMaterialPalette(Window palette, int left = 1300, int top = 500) {
    for (int tries = 0; tries < 10; ++tries) {
      driver->Xdotool("windowsize " + N((long)palette) + " 520 300 windowmove " + N((long)palette) + " " + N(left) +
                      " " + N(top));
      driver->WaitIdle();
      const PkBox b = Box(palette);
      if (b.left == left && b.top == top && b.Width() == 520 && b.Height() == 300) return true;
    }
    return false;
  }
  // A click on a button of the palette's tool bar.
  void ClickMaterialButton(Window palette, int x) {
    const PkBox b = Box(palette);
    const POINT o = ClientOffset(kSizable);
    driver->Xdotool("mousemove " + N(b.left + o.x + x) + " " + N(b.top + o.y + material::kTreeButtonY) + " click 1");
  }
  // The tree by keyboard: the local group folded, the exchange group folded
  // and opened again (whichever way it was), its item `down` rows below the
  // group (2 the send box, 3 the received list).
  void ShowExchangeItem(Window palette, int down) {
    ClickClient(palette, kSizable, 40, material::kTreeTop + 8);
    std::string keys = "Home Left Down Left Right";
    for (int i = 0; i < down; ++i) keys += " Down";
    driver->Keys(keys);
    driver->WaitIdle();
  }
  // The question the program asks before an FTP login in the clear (the
  // place's server offers no TLS), shown while a transfer runs: its picture
  // taken at the step, answered with the key of a button ("y", "n"). False
  // (a failure added) when no question came.
  bool AnswerClearLoginQuestion(int step, const char* key) {
    const Window question = WaitDialog(30000, PkProgramDriver::kMainTitle);
    if (!question) {
      ADD_FAILURE() << "no question before the FTP login in the clear";
      return false;
    }
    driver->WaitIdle();
    Shot(question, step, "clear-login-question");
    Base::PointAtCaption(question);
    driver->Keys(key);
    return true;
  }
  // The send box sent through the exchange: its upload button, a partner of
  // the receiver dialog checked by `receiver` (the keys that reach and check
  // its row: the list shows the service's last partner first), OK; with
  // clearLogin, the question before the FTP login in the clear answered
  // with it. True once the service's FTP place holds the upload `uploaded`
  // and the transfer window has gone.
  bool SendTheSendBox(Window palette, int step, const std::filesystem::path& uploaded,
                      const char* receiver = "Home space", const char* clearLogin = nullptr) {
    ShowExchangeItem(palette, 2);
    Shot(palette, step, "send-box");
    ClickMaterialButton(palette, material::kUploadButtonX);
    const Window settings = WaitDialog(15000, "传输设置");
    if (!settings) {
      ADD_FAILURE() << "no receiver dialog (see " << step << "-send-box.png)";
      return false;
    }
    driver->Keys(receiver);
    driver->WaitIdle();
    Shot(settings, step, "receivers");
    driver->Keys("Return");
    if (clearLogin && !AnswerClearLoginQuestion(step, clearLogin)) return false;
    const bool sent = driver->WaitFor([&] { return std::filesystem::exists(uploaded) && DialogsGone(10); }, 60000);
    driver->WaitIdle();
    return sent;
  }
  // The received list shown, its row at the client point (x, y) selected
  // and downloaded (the download button); true once a folder whose name
  // starts with `prefix` (the sender's) is under `home` holding `expected`
  // and the transfer window has gone. The folder goes to `got`.
  // A program that has not yet asked the service since its start asks first
  // (`fetch`: the tool bar's latest-information button).
  bool DownloadReceivedRow(Window palette, int step, int x, int y, const std::string& home, const std::string& prefix,
                           const std::string& expected, std::filesystem::path* got, bool fetch = false,
                           const char* clearLogin = nullptr) {
    ShowExchangeItem(palette, 3);
    if (fetch) {
      // The transfer window asks the service on a thread of its own while the
      // program waits idle for it: done once the window has gone.
      ClickMaterialButton(palette, material::kLatestButtonX);
      driver->WaitIdle();
      EXPECT_TRUE(DialogsGone(60000)) << "the service's latest information did not arrive";
    }
    driver->Xdotool("mousemove --window " + N((long)palette) + " " + N(x) + " " + N(y) + " click 1");
    driver->WaitIdle();
    Shot(palette, step, "received-list");
    ClickMaterialButton(palette, material::kDownloadButtonX);
    if (clearLogin && !AnswerClearLoginQuestion(step, clearLogin)) return false;
    return driver->WaitFor(
        [&] {
          *got = FindUnder(home, prefix, true);
          return !got->empty() && std::filesystem::exists(*got / expected) && DialogsGone(10);
        },
        60000);
  }
};

}  // namespace pkroad
