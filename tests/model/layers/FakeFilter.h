// Effect-line objects and a plug-in module for tests: settings are one i32,
// and a switch makes saving or reading fail.
#pragma once

#include "KxArchive.h"
#include "KxException.h"
#include "KxHandle.h"
#include "KxRect.h"
#include "KxString.h"
#include "PKFilter.h"
#include "PKLPIModule.h"
#include "PKServices.h"

namespace layertest {

// Stands in for effect filters and for a plug-in module, so that tests can follow one i32 of
// settings through an archive and force failures. FakeFilterMaker puts FakeFilter::Make into the
// services, and the filters obey static switches that they share. FakeModule needs no maker and
// keeps its switches per object.
class FakeFilter : public PKTOOL::PKFilter {
public:
  explicit FakeFilter(uint32_t kind) : m_kind(kind) { ++s_live; }
  ~FakeFilter() override { --s_live; }
  uint32_t GetKind() const override { return m_kind; }
  void Serialize(KxArchive& ar) override {
    if (ar.IsLoading()) {
      ar >> value;
      // Thrown after the read, so value already holds the refused number and the archive has moved
      // past it.
      if (value == s_failOnRead) throw KxException(0x2001000B, 0xFFFFFFFFu);
    } else {
      // Thrown before the write, so this filter adds nothing to the archive.
      if (s_failOnWrite) throw KxException(0x2001000B, 0xFFFFFFFFu);
      ar << value;
    }
  }
  void Begin(PKTOOL::PKBitmapLayer* target, PKTOOL::PKBitmapLayer* source, PKTOOL::PKFilter* attached,
             const KxRect& area, double resolution) override {
    // Fails ahead of the base call, so rendered keeps its old value.
    if (s_failOnRender) throw KxException(0x20010004, 0xFFFFFFFFu);
    PKTOOL::PKFilter::Begin(target, source, attached, area, resolution);
    rendered = target;
  }
  int ApplyOffset(double) override { return 1; }
  void GetName(KxString& out) const override { out = "fake"; }
  void SetOffset(int32_t dx, int32_t dy) override { offsetX = dx, offsetY = dy; }
  void CopyFrom(const PKTOOL::PKFilter& source) override { value = static_cast<const FakeFilter&>(source).value; }

  // Kinds 1 to 3 give a new object; 0 or 4, for example, gives null.
  static PKTOOL::PKFilter* Make(uint32_t kind) { return kind >= 1 && kind <= 3 ? new FakeFilter(kind) : nullptr; }
  int32_t value = 0;
  int32_t offsetX = 0, offsetY = 0;
  PKTOOL::PKBitmapLayer* rendered = nullptr;
  static inline bool s_failOnRender = false;
  static inline int s_live = 0;
  static inline int32_t s_failOnRead = -12345;
  static inline bool s_failOnWrite = false;

private:
  uint32_t m_kind;
};

// Registers the fake maker for the life of a test.
struct FakeFilterMaker {
  PKServicesScope wiring{pkServicesChanged([](PKServices& s) { s.makeFilter = &FakeFilter::Make; })};
  // This body runs before wiring is destroyed. s_live is not reset here, as it follows the filters
  // still alive.
  ~FakeFilterMaker() {
    FakeFilter::s_failOnRead = -12345;
    FakeFilter::s_failOnWrite = false;
    FakeFilter::s_failOnRender = false;
  }
};

class FakeModule : public PKTOOL::PKLPIModule {
public:
  FakeModule(int32_t kindWord, uint32_t flags) : m_kindWord(kindWord), m_flags(flags) {}
  int32_t GetKindWord() const override { return m_kindWord; }
  uint32_t GetFlags() const override { return m_flags; }
  int ReadSettings(KxArchive& ar, KxHandle& data) override {
    if (ar.IsLoading()) {
      int32_t v = 0;
      ar >> v;
      // The i32 is consumed even when accept is false: a refused read leaves data untouched but
      // the archive advanced.
      if (!accept) return 0;
      data.Alloc(4);
      *static_cast<int32_t*>(data.Lock()) = v;
      data.Unlock();
    } else {
      // An empty handle is saved as 0 and is not locked, hence the same test before Unlock.
      int32_t v = data.IsEmpty() ? 0 : *static_cast<int32_t*>(data.Lock());
      if (!data.IsEmpty()) data.Unlock();
      ar << v;
    }
    return 1;
  }
  int RunOnLayer(PKTOOL::PKBitmapLayer*, int) override {
    ++runs;
    return runResult;
  }
  HBITMAP CreateIconBitmap() const override { return hasIcon ? CreateBitmap(4, 3, 1, 32, nullptr) : nullptr; }
  bool accept = true;
  bool hasIcon = false;
  int runs = 0;
  int runResult = 1;

private:
  int32_t m_kindWord;
  uint32_t m_flags;
};

}  // namespace layertest
