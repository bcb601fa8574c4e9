/* The reference of the pen-to-pixels pair: a minimal XInput2 program. Its window (width x
 * height at x, y) is white; on each button press and each motion while the button is held
 * (XI2 events of the master pointer) it stamps a hard round dab of the radius into an 8-bit
 * ink buffer, converts the dab's rectangle to the window's 24-bit pixels in a shared-memory
 * image and puts that rectangle with MIT-SHM, then waits for the server (XSync).
 * Usage: pk_bench_xidab x y width height radius. It prints "ready" once its window is mapped
 * and painted, and runs until it is killed. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XShm.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>

int main(int argc, char** argv) {
  if (argc != 6) return 2;
  const int x0 = atoi(argv[1]), y0 = atoi(argv[2]), w = atoi(argv[3]), h = atoi(argv[4]), r = atoi(argv[5]);
  Display* dpy = XOpenDisplay(NULL);
  int opcode, event, error, major = 2, minor = 0;
  if (!dpy || !XQueryExtension(dpy, "XInputExtension", &opcode, &event, &error) ||
      XIQueryVersion(dpy, &major, &minor) != Success || !XShmQueryExtension(dpy))
    return 3;
  const int screen = DefaultScreen(dpy);
  XSetWindowAttributes attrs;
  attrs.override_redirect = True;
  attrs.background_pixel = WhitePixel(dpy, screen);
  Window win = XCreateWindow(dpy, RootWindow(dpy, screen), x0, y0, (unsigned)w, (unsigned)h, 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attrs);
  XSelectInput(dpy, win, StructureNotifyMask);
  unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {0};
  XISetMask(mask, XI_ButtonPress);
  XISetMask(mask, XI_ButtonRelease);
  XISetMask(mask, XI_Motion);
  XIEventMask em = {XIAllMasterDevices, sizeof mask, mask};
  XISelectEvents(dpy, win, &em, 1);

  unsigned char* ink = calloc((size_t)w * h, 1);
  XShmSegmentInfo shm;
  memset(&shm, 0, sizeof shm);
  XImage* img = XShmCreateImage(dpy, DefaultVisual(dpy, screen), (unsigned)DefaultDepth(dpy, screen), ZPixmap, NULL,
                                &shm, (unsigned)w, (unsigned)h);
  if (!ink || !img || img->bits_per_pixel != 32) return 4;
  shm.shmid = shmget(IPC_PRIVATE, (size_t)img->bytes_per_line * h, IPC_CREAT | 0600);
  shm.shmaddr = img->data = shmat(shm.shmid, NULL, 0);
  XShmAttach(dpy, &shm);
  XSync(dpy, False);
  shmctl(shm.shmid, IPC_RMID, NULL);
  memset(img->data, 0xFF, (size_t)img->bytes_per_line * h);
  GC gc = XCreateGC(dpy, win, 0, NULL);

  XMapWindow(dpy, win);
  for (;;) {
    XEvent ev;
    XNextEvent(dpy, &ev);
    if (ev.type == MapNotify) break;
  }
  XShmPutImage(dpy, win, gc, img, 0, 0, 0, 0, (unsigned)w, (unsigned)h, False);
  XSync(dpy, False);
  printf("ready\n");
  fflush(stdout);

  int down = 0;
  for (;;) {
    XEvent ev;
    XNextEvent(dpy, &ev);
    if (ev.type != GenericEvent || ev.xcookie.extension != opcode || !XGetEventData(dpy, &ev.xcookie)) continue;
    const XIDeviceEvent* e = ev.xcookie.data;
    const int type = ev.xcookie.evtype;
    if (type == XI_ButtonPress && e->detail == 1) down = 1;
    if (type == XI_ButtonRelease && e->detail == 1) down = 0;
    if (down && (type == XI_ButtonPress || type == XI_Motion)) {
      const int cx = (int)e->event_x, cy = (int)e->event_y;
      int left = cx - r, top = cy - r, right = cx + r + 1, bottom = cy + r + 1;
      if (left < 0) left = 0;
      if (top < 0) top = 0;
      if (right > w) right = w;
      if (bottom > h) bottom = h;
      for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
          if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) ink[(size_t)y * w + x] = 255;
      for (int y = top; y < bottom; ++y) {
        unsigned* row = (unsigned*)(img->data + (size_t)y * img->bytes_per_line);
        for (int x = left; x < right; ++x) {
          const unsigned grey = 255u - ink[(size_t)y * w + x];
          row[x] = grey << 16 | grey << 8 | grey;
        }
      }
      if (right > left && bottom > top) {
        XShmPutImage(dpy, win, gc, img, left, top, left, top, (unsigned)(right - left), (unsigned)(bottom - top), False);
        XSync(dpy, False);
      }
    }
    XFreeEventData(dpy, &ev.xcookie);
  }
}
