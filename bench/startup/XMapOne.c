/* The reference for the program's start-up time: a minimal Xlib program that
   maps one window of the same size, waits until the server reports it mapped,
   writes one byte to the descriptor named in PK_BENCH_IDLE_FD (as the program
   does at its first idle) and ends. */
#include <X11/Xlib.h>
#include <stdlib.h>
#include <unistd.h>

int main(void) {
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) return 1;
  Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1440, 780, 0, 0, 0xf0f0f0);
  XStoreName(dpy, w, "XMapOne");
  XSelectInput(dpy, w, StructureNotifyMask);
  XMapWindow(dpy, w);
  XEvent e;
  do XNextEvent(dpy, &e);
  while (e.type != MapNotify);
  const char* fd = getenv("PK_BENCH_IDLE_FD");
  if (fd) {
    if (write(atoi(fd), "i", 1) != 1) return 1;
  }
  pause();
  return 0;
}
