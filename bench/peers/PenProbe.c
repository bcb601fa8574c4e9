/* Pen to screen, measured from outside the drawing program, the same way for every program.
 *
 * Draws one stroke on the display ($DISPLAY) and watches a strip of the screen around it.
 * The stroke goes right from (x, y): a button press there, then `samples` motions `step`
 * pixels apart, one every `period` milliseconds, then a release. In "mouse" mode the motions
 * are XTest pointer motions with the button held. In "replay" mode they are pen samples with
 * pressure handed to the program's pen replay channel (the named pipe given), at the same
 * pace and places; the button press and release still come through XTest, as a pen's tip
 * reaches the program as a button.
 *
 * The watcher reads the strip (rows y - band .. y + band) with XGetImage in a loop on a
 * connection of its own. A column is inked when a pixel of the strip differs clearly from
 * what it showed before the stroke (any colour of ink, opaque or not, over any page); the
 * time it is inked is its last turn from unchanged to changed (so a brush outline drawn ahead
 * of the ink, which moves on, does not count). After the stroke
 * has settled, the ink's overhang past the last sample (the brush radius) is taken from the
 * final picture, and sample k counts as on the screen when some column at or past its place
 * plus the overhang is inked. Its latency is that time less the time its event was sent.
 *
 * Usage: pk_pen_probe mouse|replay x y [samples step period band pipe]
 * Black ink can only be seen where the page under it is lighter than the threshold of a clear
 * change: a sample whose place (its column, the band above and below) is that dark before the
 * stroke counts as seen only once ink further on is, which reads as a stall of the program.
 * Such samples are counted before the stroke and named on a line of their own.
 *
 * Prints one line a sample ("sample k sent_ms latency_ms"), a line "dark d" when d samples lie
 * on a place too dark to show black ink, and a last line "summary n median p90 max early late"
 * (early and late: the medians of the first and the last quarter of the samples), all in
 * milliseconds; exit status 0 when every sample was seen, 1 when some never were. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int cmp_double(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return x < y ? -1 : x > y;
}

static double quantile(const double* v, int n, double q) {
  if (n <= 0) return -1;
  double* s = malloc(sizeof(double) * (size_t)n);
  memcpy(s, v, sizeof(double) * (size_t)n);
  qsort(s, (size_t)n, sizeof(double), cmp_double);
  double pos = q * (n - 1);
  int i = (int)pos;
  double r = i + 1 < n ? s[i] + (s[i + 1] - s[i]) * (pos - i) : s[i];
  free(s);
  return r;
}

/* The strip's state: per pixel whether it was dark before the stroke, per column whether it
 * is inked now and when it last turned so. */
typedef struct {
  Display* dpy;
  Window root;
  int x0, y0, w, h;
  unsigned long* before; /* w * h: the pixels before the stroke */
  unsigned char* inked;  /* w */
  double* rise;          /* w */
} Strip;

/* A clear change: the three channels moved by more than 90 levels together. */
enum { kClearChange = 90 };
static int changed(unsigned long p, unsigned long q) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    int a = (int)((p >> shift) & 255), b = (int)((q >> shift) & 255);
    d += a > b ? a - b : b - a;
  }
  return d > kClearChange;
}

/* Whether black ink over column x of the picture before the stroke would be no clear change
 * anywhere in the band. */
static int too_dark(const Strip* s, int x) {
  for (int y = 0; y < s->h; ++y)
    if (changed(s->before[y * s->w + x], 0)) return 0;
  return 1;
}

static int read_strip(Strip* s, int first) {
  XImage* img = XGetImage(s->dpy, s->root, s->x0, s->y0, (unsigned)s->w, (unsigned)s->h, AllPlanes, ZPixmap);
  if (!img) return 0;
  double t = now_ms();
  for (int x = 0; x < s->w; ++x) {
    int ink = 0;
    for (int y = 0; y < s->h; ++y) {
      unsigned long p = XGetPixel(img, x, y);
      if (first) s->before[y * s->w + x] = p;
      else if (changed(p, s->before[y * s->w + x])) ink = 1;
    }
    if (!first) {
      if (ink && !s->inked[x]) s->rise[x] = t;
      s->inked[x] = (unsigned char)ink;
    }
  }
  XDestroyImage(img);
  return 1;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: %s mouse|replay x y [samples step period band pipe]\n", argv[0]);
    return 2;
  }
  const int replay = strcmp(argv[1], "replay") == 0;
  const int x = atoi(argv[2]), y = atoi(argv[3]);
  const int samples = argc > 4 ? atoi(argv[4]) : 100;
  const int step = argc > 5 ? atoi(argv[5]) : 4;
  const double period = argc > 6 ? atof(argv[6]) : 10.0;
  const int band = argc > 7 ? atoi(argv[7]) : 2;
  const char* pipe = argc > 8 ? argv[8] : NULL;
  if (samples < 4 || step < 1 || period <= 0 || band < 0 || (replay && !pipe)) return 2;

  Display* input = XOpenDisplay(NULL);
  Display* watch = XOpenDisplay(NULL);
  int ev, er, maj, min;
  if (!input || !watch || !XTestQueryExtension(input, &ev, &er, &maj, &min)) {
    fprintf(stderr, "no display with XTest\n");
    return 3;
  }
  const int margin = 8, reach = 64;
  Strip s = {watch, DefaultRootWindow(watch), x - margin, y - band, samples * step + margin + reach, 2 * band + 1,
             NULL, NULL, NULL};
  s.before = calloc((size_t)s.w * s.h, sizeof(unsigned long));
  s.inked = calloc((size_t)s.w, 1);
  s.rise = calloc((size_t)s.w, sizeof(double));
  double* sent = calloc((size_t)samples + 1, sizeof(double));

  /* The pointer rests at the start before anything is drawn; the picture before the stroke
   * is taken once it has (a program may show its brush outline there). */
  XTestFakeMotionEvent(input, -1, x, y, 0);
  XSync(input, False);
  usleep(300 * 1000);
  if (!read_strip(&s, 1)) return 3;
  int dark = 0;
  for (int k = 1; k <= samples; ++k)
    if (too_dark(&s, margin + k * step)) ++dark;

  double hover = 0;
  if (replay) {
    /* The stream: the pen hovers at the start (no contact), then the samples; the button
     * goes down in the middle of the hover, as the driving tests do. */
    hover = 300;
    char path[4096];
    snprintf(path, sizeof path, "%s.probe-stream", pipe);
    FILE* f = fopen(path, "w");
    if (!f) return 3;
    fprintf(f, "# time_ms x y pressure tiltX tiltY buttons\n");
    for (double t = 0; t < hover; t += period) fprintf(f, "%.1f 0 0 0 0 0 0\n", t);
    for (int k = 0; k <= samples; ++k) fprintf(f, "%.1f %d 0 0.6 0 0 1\n", hover + k * period, k * step);
    fclose(f);
    int fd = open(pipe, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      fprintf(stderr, "cannot open the replay pipe %s\n", pipe);
      return 3;
    }
    char line[4200];
    int n = snprintf(line, sizeof line, "1 %d %d 0 %s\n", x, y, path);
    const double t0 = now_ms();
    if (write(fd, line, (size_t)n) != n) return 3;
    close(fd);
    for (int k = 0; k <= samples; ++k) sent[k] = t0 + hover + k * period;
    int pressed = 0;
    while (now_ms() < sent[samples] + 50) {
      if (!pressed && now_ms() >= t0 + hover / 2) {
        XTestFakeButtonEvent(input, 1, True, 0);
        XFlush(input);
        pressed = 1;
      }
      read_strip(&s, 0);
    }
    XTestFakeMotionEvent(input, -1, x + samples * step, y, 0);
    XTestFakeButtonEvent(input, 1, False, 0);
    XFlush(input);
  } else {
    const double t0 = now_ms();
    XTestFakeButtonEvent(input, 1, True, 0);
    XFlush(input);
    sent[0] = t0;
    int next = 1;
    while (next <= samples) {
      const double due = t0 + next * period;
      if (now_ms() >= due) {
        XTestFakeMotionEvent(input, -1, x + next * step, y, 0);
        XFlush(input);
        sent[next++] = now_ms();
        continue;
      }
      read_strip(&s, 0);
    }
    const double release = now_ms() + 50;
    while (now_ms() < release) read_strip(&s, 0);
    XTestFakeButtonEvent(input, 1, False, 0);
    XFlush(input);
  }
  /* The ink settles: a program may finish the stroke at the release. */
  const double settle = now_ms() + 600;
  while (now_ms() < settle) read_strip(&s, 0);

  int front = -1;
  for (int c = 0; c < s.w; ++c)
    if (s.inked[c]) front = c;
  const int last = margin + samples * step;
  int overhang = front - last;
  if (overhang < 0) overhang = 0;
  if (front < 0) {
    fprintf(stderr, "no ink in the strip\n");
    return 1;
  }
  /* Sample 0 is the press, whose dab many programs draw only with the first motion. */
  double* lat = calloc((size_t)samples, sizeof(double));
  int n = 0, missing = 0;
  for (int k = 1; k <= samples; ++k) {
    /* A program whose ink stops short of the last samples (a smoothing that drops the stroke's
     * tail) shows those samples when its ink front is final. */
    int target = margin + k * step + overhang;
    if (target > front) target = front;
    double t = -1;
    for (int c = target; c < s.w; ++c)
      if (s.inked[c] && (t < 0 || s.rise[c] < t)) t = s.rise[c];
    if (t < 0) {
      ++missing;
      printf("sample %d %.3f never\n", k, sent[k] - sent[0]);
      continue;
    }
    lat[n++] = t - sent[k];
    printf("sample %d %.3f %.3f\n", k, sent[k] - sent[0], t - sent[k]);
  }
  if (dark) printf("dark %d\n", dark);
  const int q = n / 4;
  printf("summary %d %.3f %.3f %.3f %.3f %.3f overhang %d\n", n, quantile(lat, n, 0.5), quantile(lat, n, 0.9),
         quantile(lat, n, 1.0), quantile(lat, q, 0.5), quantile(lat + n - q, q, 0.5), overhang);
  return missing ? 1 : 0;
}
