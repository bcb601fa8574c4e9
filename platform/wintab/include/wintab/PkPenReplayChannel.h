// Replays recorded pen streams on request of another process, so that a test
// driving the running program can draw with pressure and tilt where no pen
// device exists (a virtual X server has none). Requests come through a named
// pipe, one a line:
//     serial originX originY hoverMs path
// which replays the stream file at `path` moved to the screen point
// (originX, originY), at its recorded pace, after the pen has hovered over its
// first point for hoverMs milliseconds (samples without contact, as a pen
// brings them before it touches: the driving test presses the button then,
// and the program reads the stroke from the tablet from its start). While the
// pen hovers, the line "serial hover" is in the answer file; when a request is
// done, or refused, the line "serial ok" or "serial error: why" replaces it. The channel attaches a tablet to the driver when it opens, so that
// windows find a tablet as they open their contexts.
#pragma once

#include <memory>
#include <string>
#include <thread>

class PkWintabDriver;

class PkPenReplayChannel {
 public:
  // The variable naming the request pipe; the answer file is its path with
  // ".answer" added.
  static constexpr const char* kVariable = "PK_PEN_REPLAY_PIPE";

  // Null when the variable is unset, or when its pipe cannot be opened.
  static std::unique_ptr<PkPenReplayChannel> OpenFromEnvironment(PkWintabDriver& driver);
  // Null when `pipe` is not a named pipe that can be opened.
  static std::unique_ptr<PkPenReplayChannel> Open(const std::string& pipe, PkWintabDriver& driver);
  // Stops listening; a replay under way is finished first.
  ~PkPenReplayChannel();
  PkPenReplayChannel(const PkPenReplayChannel&) = delete;
  PkPenReplayChannel& operator=(const PkPenReplayChannel&) = delete;

  // Carries out one request line; false with the reason when it is refused.
  bool Handle(const std::string& line, std::string* error);

 private:
  PkPenReplayChannel(int pipe, int stop, int stopWrite, std::string answer, PkWintabDriver& driver);
  void Listen();
  void Answer(const std::string& text);

  int m_pipe;
  int m_stop;
  int m_stopWrite;
  std::string m_answer;
  PkWintabDriver& m_driver;
  std::thread m_thread;
};
