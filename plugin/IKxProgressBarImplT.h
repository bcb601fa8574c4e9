// The host's progress window for plug-ins: the common library's progress window, made on
// the plug-in's request and closed with the object at the latest.
#pragma once

#include <memory>

#include "IKxProgressBar.h"
#include "KxProgressBar.h"

template <class Interface>
class IKxProgressBarImplT final : public Interface {
 public:
  IKxProgressBarImplT() = default;
  IKxProgressBarImplT(const IKxProgressBarImplT&) = delete;
  IKxProgressBarImplT& operator=(const IKxProgressBarImplT&) = delete;
  ~IKxProgressBarImplT() override = default;

  // A second Create closes the first window and keeps the new one.
  int32_t Create(int32_t steps, const char* text) override {
    m_bar = std::make_unique<KxProgressBar>();
    return m_bar->Create(steps, text ? text : "");
  }
  void Step() override {
    if (m_bar) m_bar->Step();
  }
  void Destroy() override {
    if (!m_bar) return;
    m_bar->Destroy();
    m_bar.reset();
  }
  bool HasWindow() const { return m_bar != nullptr; }

 private:
  std::unique_ptr<KxProgressBar> m_bar;
};
