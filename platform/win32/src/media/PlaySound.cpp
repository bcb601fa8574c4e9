// PlaySoundA over libcanberra: one context for the process, made on the first
// sound; each sound is played under one id, so a new sound (or a null one)
// cancels the one before. The library, the context and the sound device are
// all optional: without any of them the call returns FALSE and nothing else
// happens.
#include <canberra.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "PkLibraryOnFirstUse.h"
#include "win32/shell.h"
#include "win32/sound.h"

namespace {

std::atomic<PkSoundSink> g_sink{nullptr};

// libcanberra, opened when the first sound is asked for.
struct CanberraLibrary {
  int (*contextCreate)(ca_context**) = nullptr;
  int (*contextOpen)(ca_context*) = nullptr;
  int (*contextDestroy)(ca_context*) = nullptr;
  int (*contextCancel)(ca_context*, uint32_t) = nullptr;
  int (*playFull)(ca_context*, uint32_t, ca_proplist*, ca_finish_callback_t, void*) = nullptr;
  int (*proplistCreate)(ca_proplist**) = nullptr;
  int (*proplistSets)(ca_proplist*, const char*, const char*) = nullptr;
  int (*proplistDestroy)(ca_proplist*) = nullptr;

  static const CanberraLibrary* Get() {
    static const CanberraLibrary* loaded = []() -> const CanberraLibrary* {
      const PkLibraryOnFirstUse lib(PK_CANBERRA_SONAME, "Sound", "sounds are not played");
      if (!lib.Opened()) return nullptr;
      static CanberraLibrary c;
      const bool all = lib.Take("ca_context_create", c.contextCreate) && lib.Take("ca_context_open", c.contextOpen) &&
                       lib.Take("ca_context_destroy", c.contextDestroy) &&
                       lib.Take("ca_context_cancel", c.contextCancel) &&
                       lib.Take("ca_context_play_full", c.playFull) && lib.Take("ca_proplist_create", c.proplistCreate) &&
                       lib.Take("ca_proplist_sets", c.proplistSets) &&
                       lib.Take("ca_proplist_destroy", c.proplistDestroy);
      return all ? &c : nullptr;
    }();
    return loaded;
  }
};

constexpr uint32_t kSoundId = 1;

// The end of one sound, awaited by a synchronous call. Shared with the
// player's callback, which may come after the caller stopped waiting.
struct SoundEnd {
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  int result = CA_SUCCESS;
};

void OnSoundEnd(ca_context*, uint32_t, int result, void* data) {
  auto* end = static_cast<std::shared_ptr<SoundEnd>*>(data);
  {
    std::lock_guard<std::mutex> hold((*end)->lock);
    (*end)->done = true;
    (*end)->result = result;
    (*end)->ended.notify_all();
  }
  delete end;
}

void OnAsyncSoundEnd(ca_context*, uint32_t, int, void*) {}

struct Player {
  std::mutex lock;
  ca_context* context = nullptr;

  static Player& Get() {
    static Player player;  // never destroyed: sounds may still end after exit begins
    return player;
  }

  // The context, made and opened on first use; null (and tried again next
  // time) when the library or a driver is missing.
  ca_context* Context(const CanberraLibrary& ca) {
    if (context) return context;
    ca_context* made = nullptr;
    if (ca.contextCreate(&made) != CA_SUCCESS || !made) return nullptr;
    if (ca.contextOpen(made) != CA_SUCCESS) {
      ca.contextDestroy(made);
      return nullptr;
    }
    context = made;
    return context;
  }

  void Stop() {
    std::lock_guard<std::mutex> hold(lock);
    const CanberraLibrary* ca = context ? CanberraLibrary::Get() : nullptr;
    if (ca) ca->contextCancel(context, kSoundId);
  }

  BOOL Play(const std::string& file, bool async) {
    const CanberraLibrary* ca = CanberraLibrary::Get();
    if (!ca) return FALSE;
    auto end = std::make_shared<SoundEnd>();
    {
      std::lock_guard<std::mutex> hold(lock);
      ca_context* c = Context(*ca);
      if (!c) return FALSE;
      ca->contextCancel(c, kSoundId);
      ca_proplist* props = nullptr;
      if (ca->proplistCreate(&props) != CA_SUCCESS) return FALSE;
      ca->proplistSets(props, CA_PROP_MEDIA_FILENAME, file.c_str());
      ca->proplistSets(props, CA_PROP_MEDIA_ROLE, "event");
      ca->proplistSets(props, CA_PROP_CANBERRA_CACHE_CONTROL, "never");
      int started;
      if (async) {
        started = ca->playFull(c, kSoundId, props, &OnAsyncSoundEnd, nullptr);
      } else {
        auto* held = new std::shared_ptr<SoundEnd>(end);
        started = ca->playFull(c, kSoundId, props, &OnSoundEnd, held);
        if (started != CA_SUCCESS) delete held;  // no callback follows a refused start
      }
      ca->proplistDestroy(props);
      if (started != CA_SUCCESS) return FALSE;
    }
    if (async) return TRUE;
    std::unique_lock<std::mutex> wait(end->lock);
    end->ended.wait(wait, [&] { return end->done; });
    return end->result == CA_SUCCESS ? TRUE : FALSE;
  }
};

}  // namespace

BOOL PlaySoundA(LPCSTR sound, HMODULE, DWORD flags) {
  if (!sound) {
    Player::Get().Stop();
    return TRUE;
  }
  if (!(flags & SND_FILENAME)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string file = pkPathToKernel(sound);
  struct stat info {};
  if (file.empty() || stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (PkSoundSink sink = g_sink.load()) return sink(sound, flags);
  return Player::Get().Play(file, (flags & SND_ASYNC) != 0);
}

PkSoundSink pkSetSoundSink(PkSoundSink sink) { return g_sink.exchange(sink); }
