#include "PKiThread.h"

#include <chrono>
#include <new>

#include "PKiError.h"

// ---- the thread over its implementation

PKiThread::PKiThread(PKiRunnable* runnable)
    : m_pImpl(new (std::nothrow) PKiThreadWinImpl(this)), m_pRunnable(pkiRetain(runnable)) {}

PKiThread::~PKiThread() {
  pkiRelease(m_pImpl);
  pkiRelease(m_pRunnable);
}

int PKiThread::Start() {
  if (!m_pImpl) {
    PKiSetLastError(kPKiErrNoMemory);
    return -1;
  }
  return m_pImpl->Start();
}

int PKiThread::Join(int ms) {
  if (!m_pImpl) {
    PKiSetLastError(kPKiErrNoMemory);
    return -1;
  }
  return m_pImpl->Wait(ms);
}

int PKiThread::Run() {
  if (!m_pRunnable) return 0;
  int result = m_pRunnable->Run();
  if (result != 0) m_nResult = PKiTakeLastError();
  return result;
}

// ---- POSIX

void* PKiThreadWinImpl::Entry(void* self) {
  auto* impl = static_cast<PKiThreadWinImpl*>(self);
  PKiThread* owner = impl->m_pOwner;
  owner->Run();
  // Whatever the task autoreleased goes before the thread does.
  PKiDrainAutoreleasePool();
  {
    std::lock_guard<std::mutex> hold(impl->m_lock);
    impl->m_bRunning = false;
    impl->m_ended.notify_all();
  }
  // May destroy the owner and with it this implementation.
  owner->Release();
  return nullptr;
}

int PKiThreadWinImpl::Start() {
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_bStarted) {
    PKiSetLastError(kPKiErrThread);
    return -1;
  }
  m_pOwner->Retain();
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  int r = pthread_create(&m_thread, &attr, &PKiThreadWinImpl::Entry, this);
  pthread_attr_destroy(&attr);
  if (r != 0) {
    PKiSetLastError(kPKiErrThread);
    // Not the last reference: the caller holds one.
    m_pOwner->Release();
    return -1;
  }
  m_bStarted = m_bRunning = true;
  return 0;
}

int PKiThreadWinImpl::Wait(int ms) {
  std::unique_lock<std::mutex> hold(m_lock);
  if (ms < 0) {
    m_ended.wait(hold, [this] { return !m_bRunning; });
    return 0;
  }
  return m_ended.wait_for(hold, std::chrono::milliseconds(ms), [this] { return !m_bRunning; }) ? 0 : 1;
}
