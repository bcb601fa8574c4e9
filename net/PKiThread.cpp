#include "PKiThread.h"

#include <pthread.h>

#include <chrono>

#include "PKiError.h"

PKiThread::PKiThread(PKiRunnable* runnable) : m_pRunnable(pkiRetain(runnable)) {}

PKiThread::~PKiThread() { pkiRelease(m_pRunnable); }

void* PKiThread::Entry(void* self) {
  auto* thread = static_cast<PKiThread*>(self);
  thread->Run();
  // Whatever the task autoreleased goes before the thread does.
  PKiDrainAutoreleasePool();
  {
    std::lock_guard<std::mutex> hold(thread->m_lock);
    thread->m_bRunning = false;
    thread->m_ended.notify_all();
  }
  thread->Release();
  return nullptr;
}

int PKiThread::Start() {
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_bStarted) {
    PKiSetLastError(kPKiErrThread);
    return -1;
  }
  Retain();
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t id;
  int r = pthread_create(&id, &attr, &PKiThread::Entry, this);
  pthread_attr_destroy(&attr);
  if (r != 0) {
    PKiSetLastError(kPKiErrThread);
    // Not the last reference: the caller holds one.
    Release();
    return -1;
  }
  m_bStarted = m_bRunning = true;
  return 0;
}

int PKiThread::Join(int ms) {
  std::unique_lock<std::mutex> hold(m_lock);
  if (ms < 0) {
    m_ended.wait(hold, [this] { return !m_bRunning; });
    return 0;
  }
  return m_ended.wait_for(hold, std::chrono::milliseconds(ms), [this] { return !m_bRunning; }) ? 0 : 1;
}

int PKiThread::Run() {
  if (!m_pRunnable) return 0;
  int result = m_pRunnable->Run();
  if (result != 0) m_nResult = PKiTakeLastError();
  return result;
}
