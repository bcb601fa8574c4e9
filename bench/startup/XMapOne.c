/* The reference for the program's start-up time: a minimal Xlib program that
   maps one window of the same size, waits until the server reports it mapped,
   writes one byte to the descriptor named in PK_BENCH_IDLE_FD (as the program
   does at its first idle) and ends.

   Built a second time with XMAP_PAINT (pk_bench_xmap_paint, window "XMapPaint"):
   the same program that also shows one picture of the window's size, filled in
   its own memory before the window is mapped and put on it with XPutImage once
   mapped, before the idle signal. That is the least a program that draws its
   window's contents itself does for its first frame. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

#ifdef XMAP_PAINT
#define XMAP_TITLE "XMapPaint"
#else
#define XMAP_TITLE "XMapOne"
#endif

int main(void) {
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) return 1;
  const int width = 1440, height = 780;
  Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, width, height, 0, 0, 0xf0f0f0);
  XStoreName(dpy, w, XMAP_TITLE);
  XSelectInput(dpy, w, StructureNotifyMask);
#ifdef XMAP_PAINT
  uint32_t* pixels = malloc((size_t)width * height * 4);
  if (!pixels) return 1;
  for (size_t i = 0; i < (size_t)width * height; ++i) pixels[i] = 0xf0f0f0;
  XImage* image = XCreateImage(dpy, DefaultVisual(dpy, DefaultScreen(dpy)), 24, ZPixmap, 0, (char*)pixels, width,
                               height, 32, 0);
  if (!image) return 1;
#endif
  XMapWindow(dpy, w);
  XEvent e;
  do XNextEvent(dpy, &e);
  while (e.type != MapNotify);
#ifdef XMAP_PAINT
  XPutImage(dpy, w, DefaultGC(dpy, DefaultScreen(dpy)), image, 0, 0, 0, 0, width, height);
  XSync(dpy, False);
#endif
  const char* fd = getenv("PK_BENCH_IDLE_FD");
  if (fd) {
    if (write(atoi(fd), "i", 1) != 1) return 1;
  }
  pause();
  return 0;
}
