// Handle table of the drawing layer and the calls common to every object kind.
#include <cstring>
#include <mutex>

#include "GdiInternal.h"

namespace pk::gdi {

GdiObject::~GdiObject() = default;

namespace {

// A handle is (generation << 32) | (slot + 1) << 8 | kind. The generation
// changes whenever a slot is reused, so an old handle never names a new object.
struct Slot {
  std::unique_ptr<GdiObject> object;
  uint32_t generation = 1;
};

// The table is locked for its own bookkeeping only: drawing goes through one
// DC from one thread at a time, but handles may be made and freed anywhere.
struct Table {
  std::mutex lock;
  std::vector<Slot> slots;
  std::vector<uint32_t> freeList;
};

constexpr uint32_t kMaxSlots = 1u << 22;

Table& table() {
  static Table* t = new Table;  // never destroyed: handles may be released during exit
  return *t;
}

uintptr_t encode(uint32_t slot, uint32_t generation, DWORD kind) {
  return ((uintptr_t)generation << 32) | ((uintptr_t)(slot + 1) << 8) | (kind & 0xFF);
}

Slot* slotOf(const void* handle, uint32_t* index) {
  uintptr_t v = (uintptr_t)handle;
  if (!v) return nullptr;
  uint32_t slot = (uint32_t)((v >> 8) & 0xFFFFFF);
  if (slot == 0) return nullptr;
  --slot;
  Table& t = table();
  if (slot >= t.slots.size()) return nullptr;
  Slot& s = t.slots[slot];
  if (!s.object || s.generation != (uint32_t)(v >> 32) || (s.object->type & 0xFF) != (v & 0xFF))
    return nullptr;
  if (index) *index = slot;
  return &s;
}

}  // namespace

HGDIOBJ addObject(std::unique_ptr<GdiObject> object) {
  if (!object) return nullptr;
  Table& t = table();
  std::lock_guard<std::mutex> hold(t.lock);
  uint32_t slot;
  if (!t.freeList.empty()) {
    slot = t.freeList.back();
    t.freeList.pop_back();
  } else {
    if (t.slots.size() >= kMaxSlots) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    slot = (uint32_t)t.slots.size();
    t.slots.emplace_back();
  }
  Slot& s = t.slots[slot];
  DWORD kind = object->type;
  s.object = std::move(object);
  return (HGDIOBJ)encode(slot, s.generation, kind);
}

GdiObject* findObject(const void* handle, DWORD kind) {
  std::lock_guard<std::mutex> hold(table().lock);
  Slot* s = slotOf(handle, nullptr);
  if (!s) return nullptr;
  if (kind && s->object->type != kind) return nullptr;
  return s->object.get();
}

bool removeObject(const void* handle) {
  std::unique_ptr<GdiObject> gone;
  {
    std::lock_guard<std::mutex> hold(table().lock);
    uint32_t index = 0;
    Slot* s = slotOf(handle, &index);
    if (!s) return false;
    if (s->object->stock) return true;
    if (s->object->selectCount > 0) return false;
    gone = std::move(s->object);
    s->generation = s->generation + 1 ? s->generation + 1 : 1;
    table().freeList.push_back(index);
  }
  return true;  // `gone` is destroyed outside the lock: destructors may free further handles
}

BitmapObject* findBitmap(const void* handle) { return find<BitmapObject>(handle); }

HBITMAP addBitmap(std::shared_ptr<Surface> surface, bool isSection) {
  auto bm = std::make_unique<BitmapObject>();
  bm->surface = std::move(surface);
  bm->isSection = isSection;
  return (HBITMAP)addObject(std::move(bm));
}

DC* findDC(const void* hdc) { return find<DC>(hdc); }

__attribute__((weak)) HGDIOBJ pkStockFont(int) { return nullptr; }

}  // namespace pk::gdi

using namespace pk::gdi;

DWORD GetObjectType(HGDIOBJ obj) {
  GdiObject* o = findObject(obj);
  if (!o || o->type == kObjIcon) return 0;
  if (o->type == OBJ_DC && static_cast<DC*>(o)->memory) return OBJ_MEMDC;
  if (o->type == OBJ_PEN && static_cast<PenObject*>(o)->extended) return OBJ_EXTPEN;
  return o->type;
}

int GetObjectA(HANDLE obj, int size, LPVOID out) {
  GdiObject* o = findObject(obj);
  if (!o || size < 0) return 0;
  return o->describe(size, out);
}

BOOL DeleteObject(HGDIOBJ obj) {
  GdiObject* o = findObject(obj);
  if (!o || o->type == OBJ_DC || o->type == kObjIcon) return FALSE;
  return removeObject(obj) ? TRUE : FALSE;
}

BOOL GdiFlush() { return TRUE; }
