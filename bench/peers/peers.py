#!/usr/bin/env python3
"""The program beside the programs an artist would pick instead (Krita, MyPaint, GIMP), on one
private Xvfb, the same page (bench/BenchPage.h's 10-layer B4 600-dpi page; the peers get the same
layers from make_pages.py), the same input and the same cores. Run by `scripts/bench.sh --peers`.

Measured, each program in turn in an order shuffled every round:
- pen: pen to screen with pk_pen_probe (one stroke of 400 px at 100 samples a second, XTest
  motion with the button held; for the program also its pen replay channel with pressure), at
  100 %, 50 % and 25 %, after one untimed stroke; median, p90 and max latency, and the medians of the
  first and the last quarter of each stroke (does the lag grow?);
- start: exec until the main window is mapped and answers a key (after one click on the empty
  end of its menu bar, which gives it the keyboard: Ctrl+N opens the program's new page dialog,
  in MyPaint Ctrl+O its open dialog; the key is sent every 0.1 s from the mapping on until the
  dialog's window appears), each start with a fresh home;
- memory: resident memory (the program's processes together) with the page open and after 200
  short strokes;
- export: Krita's command-line export of the same layers to PNG and PSD (the whole process);
- filters: GIMP's Gaussian blur of radius 10 through gimp-console (gimp_blur.py);
- libraries: the program's own export, print, blur, 3D and concentration-line paths beside the
  libraries doing the same work (pk_bench pairs, three repetitions interleaved).

Usage: peers.py build-folder out.json [rounds]
Environment: PEERS_CPUS (the cores of the programs, default "5,6"), PEERS_PROBE_CPU (the probe's
and the server's core, default 7), PEERS_ONLY (a comma list of programs), PEERS_SHOTS (a folder
for pictures of each program's screen before and after its strokes), PEERS_PARTS (a comma list of
pen,start,memory).
"""
import json
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.abspath(sys.argv[1])
OUT = sys.argv[2]
ROUNDS = int(sys.argv[3]) if len(sys.argv) > 3 else 2
CPUS = os.environ.get("PEERS_CPUS", "5,6")
PROBE_CPU = os.environ.get("PEERS_PROBE_CPU", "7")
SHOTS = os.environ.get("PEERS_SHOTS")
PARTS = os.environ.get("PEERS_PARTS", "start,pen,memory,export,filters,libraries").split(",")
PAGES = os.path.join(BUILD, "peers", "pages")
PROBE = os.path.join(BUILD, "bin", "pk_pen_probe")
PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
# The zooms of the pen strokes, and the zoom-out key presses from 100 % that reach each: every
# program steps 100, 66.7, 50, 33.3, 25 %.
ZOOMS = (100, 50, 25)
ZOOM_STEPS = {100: 0, 50: 2, 25: 4}


def log(*a):
    print(*a, flush=True)


def make_pages():
    if not os.path.exists(os.path.join(PAGES, "page.xcf")):
        os.makedirs(PAGES, exist_ok=True)
        subprocess.run([PYTHON, os.path.join(ROOT, "bench", "peers", "make_pages.py"), PAGES], check=True)
        subprocess.run(["gimp-console", "-i", "-d", "-f", "-b", "-"], stdin=open(os.path.join(PAGES, "make-xcf.scm")),
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=PAGES)
    qpg = os.path.join(PAGES, "qpg", "page.qpg")
    if not os.path.exists(qpg):
        os.makedirs(os.path.dirname(qpg), exist_ok=True)
        subprocess.run([os.path.join(BUILD, "bin", "pk_bench_page_file"), qpg], check=True)


class Display:
    def __init__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(["taskset", "-c", PROBE_CPU, "Xvfb", "-displayfd", str(w), "-nolisten", "tcp",
                                      "-screen", "0", "1920x1080x24"], pass_fds=(w,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        self.name = ":" + os.read(r, 64).decode().split()[0]
        os.close(r)
        self.env = dict(os.environ, DISPLAY=self.name)

    def xdotool(self, *args):
        p = subprocess.run(["xdotool"] + list(args), env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                           text=True)
        return p.stdout.strip()

    def windows(self, title):
        """The visible windows whose name matches; "class:NAME" matches the window class instead
        (xdotool matches the plain WM_NAME, which holds no text past a character Latin-1 lacks)."""
        if title.startswith("class:"):
            out = self.xdotool("search", "--onlyvisible", "--class", title[6:])
        else:
            out = self.xdotool("search", "--onlyvisible", "--name", title)
        return [w for w in out.split() if w]

    def shot(self, path):
        subprocess.run("xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > '%s'" % path, shell=True, env=self.env)

    def close(self):
        self.proc.kill()
        self.proc.wait()


def record(results, key, value):
    """One figure, with the 1-minute load average when it was taken (each table row shows the
    range of its figures' loads)."""
    results.setdefault(key, []).append(value)
    results.setdefault("loads", {}).setdefault(key, []).append(os.getloadavg()[0])


def wait(pred, timeout, step=0.02):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        v = pred()
        if v:
            return v
        time.sleep(step)
    return pred()


def tree_rss_kb(pid):
    """Resident memory of the process and its descendants (kB)."""
    kids = {}
    for d in os.listdir("/proc"):
        if d.isdigit():
            try:
                with open("/proc/%s/stat" % d) as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                kids.setdefault(ppid, []).append(int(d))
            except (OSError, ValueError, IndexError):
                pass
    total, todo = 0, [pid]
    while todo:
        p = todo.pop()
        todo += kids.get(p, [])
        try:
            with open("/proc/%d/status" % p) as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


class Program:
    """One program: how it starts, how it is made ready to draw, where it draws."""
    name = ""
    title = ""  # the main window's title once the page is open (a regular expression)
    echo = "ctrl+n"  # the key of the start's echo, which opens a dialog
    focus_at = (700, 36)  # an empty place of the main window's menu bar
    dialog = ""  # that dialog's title (a regular expression)
    stroke_x = {100: 0, 50: 0, 25: 0}
    stroke_y = {100: [], 50: [], 25: []}
    replay = False

    def __init__(self, display):
        self.d = display
        self.home = tempfile.mkdtemp(prefix="peer-%s-" % self.name)
        self.proc = None

    def env(self):
        h = os.path.join(self.home, "home")
        os.makedirs(h, exist_ok=True)
        run = os.path.join(self.home, "run")
        os.makedirs(run, mode=0o700, exist_ok=True)
        return dict(self.d.env, HOME=h, XDG_CONFIG_HOME=h + "/.config", XDG_DATA_HOME=h + "/.local/share",
                    XDG_CACHE_HOME=h + "/.cache", XDG_RUNTIME_DIR=run)

    def start(self, with_page=True):
        cmd = ["taskset", "-c", CPUS] + self.command(with_page)
        self.t0 = time.monotonic()
        self.proc = subprocess.Popen(cmd, env=self.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     start_new_session=True)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            os.killpg(self.proc.pid, 9)
            self.proc.wait()
        self.proc = None

    def cleanup(self):
        self.stop()
        shutil.rmtree(self.home, ignore_errors=True)

    def answer_notices(self):
        pass

    def main_window(self, timeout=300):
        def found():
            self.answer_notices()
            w = self.d.windows(self.title)
            return w[0] if w else None
        return wait(found, timeout, 0.05)

    def key(self, *keys):
        for k in keys:
            self.d.xdotool("key", k)
            time.sleep(0.3)

    def settle(self, seconds=3):
        time.sleep(seconds)

    def ready(self, zoom):
        """Makes the program ready to draw at the zoom."""

    def stroke(self, mode, y):
        cmd = ["taskset", "-c", PROBE_CPU, PROBE, mode, str(self.stroke_x[self.zoom]), str(y), "100", "4", "10", "2"]
        if mode == "replay":
            cmd.append(os.path.join(self.home, "pen"))
        p = subprocess.run(cmd, env=self.d.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        lat = [float(line.split()[3]) for line in p.stdout.splitlines()
               if line.startswith("sample") and line.split()[3] != "never"]
        summary = [line for line in p.stdout.splitlines() if line.startswith("summary")]
        if not lat or not summary:
            log("  %s %s stroke at y %d: no ink (%s)" % (self.name, mode, y, p.stderr.strip()))
            return None
        dark = [int(line.split()[1]) for line in p.stdout.splitlines() if line.startswith("dark")]
        if dark:
            # Black ink cannot be seen there: those samples would read as a stall of the program.
            log("  %s %s stroke at y %d: %d of its samples lie on a page too dark to show ink; "
                "move the stroke (stroke_x, stroke_y)" % (self.name, mode, y, dark[0]))
        return lat


class Ours(Program):
    name = "ours"
    title = "^Quillpage Max$"
    dialog = "^新建页面$"
    # At 25 % the view holds the page's top left quarter: from x 300 the strokes would cross
    # the darkest of its grey panel, where black ink is no clear change.
    stroke_x = {100: 300, 50: 300, 25: 750}
    stroke_y = {100: [300, 360, 420, 480, 540, 600, 660, 720], 50: [300, 360, 420, 480, 540, 600, 660, 720], 25: [300, 360, 420, 480, 540, 600, 660, 720]}
    replay = True

    def command(self, with_page):
        pen = os.path.join(self.home, "pen")
        if not os.path.exists(pen):
            os.mkfifo(pen, 0o600)
        self.pen = pen
        cmd = [os.path.join(BUILD, "bin", "PK_MAX")]
        return cmd + ([os.path.join(PAGES, "qpg", "page.qpg")] if with_page else [])

    def env(self):
        return dict(Program.env(self), PK_PEN_REPLAY_PIPE=os.path.join(self.home, "pen"))

    def answer_notices(self):
        # A first start shows the information notice over the main window.
        for w in self.d.windows("^Quillpage 主页$") + self.d.windows("^运行环境$"):
            self.d.xdotool("mousemove", "--window", w, "20", "20", "key", "Return")

    def ready(self, zoom):
        self.zoom = zoom
        # A first start (no main preference file yet) shows the information notice over the
        # main window once the window is up.
        prefs = os.path.join(self.home, "home/.config/HARBROOK/Quillpage/Max/3.0/Preference/Quillpage.pff")
        if not os.path.exists(prefs):
            wait(lambda: self.d.windows("^Quillpage 主页$"), 30, 0.1)
            self.answer_notices()
            wait(lambda: not self.d.windows("^Quillpage 主页$"), 10, 0.1)
        time.sleep(2)
        # The bottom layer (whole-page line art) current, the pen tool, the zoom.
        self.d.xdotool("mousemove", "1800", "566", "click", "1")
        time.sleep(0.5)
        self.d.xdotool("mousemove", "700", "450")
        self.key("p", "ctrl+alt+0")
        self.key(*["ctrl+KP_Subtract"] * ZOOM_STEPS[zoom])
        self.settle()


class Krita(Program):
    name = "krita"
    title = r"^page\.ora"
    dialog = "count:class:krita"  # its dialog's title does not reach WM_NAME
    focus_at = (900, 10)
    stroke_x = {100: 450, 50: 450, 25: 450}
    stroke_y = {100: [300, 360, 420, 480, 540, 600, 660, 720], 50: [300, 360, 420, 480, 540, 600, 660, 720], 25: [300, 360, 420, 480, 540, 600, 660, 720]}

    def command(self, with_page):
        return ["krita", "--nosplash"] + ([os.path.join(PAGES, "page.ora")] if with_page else [])

    def main_window(self, timeout=300):
        w = Program.main_window(self, timeout)
        # The page is open once the status bar's zoom is shown; it loads after the window maps.
        return w

    def ready(self, zoom):
        self.zoom = zoom
        time.sleep(20)
        self.d.xdotool("mousemove", "850", "560")
        self.key("1")
        self.key(*["minus"] * ZOOM_STEPS[zoom])
        self.settle()


class MyPaint(Program):
    name = "mypaint"
    title = r"page\.ora - MyPaint"
    echo = "ctrl+o"  # Ctrl+N makes a new canvas without a dialog
    dialog = "^Open"
    focus_at = (800, 12)
    stroke_x = {100: 450, 50: 450, 25: 450}
    stroke_y = {100: [300, 360, 420, 480, 540, 600, 660, 720], 50: [300, 360, 420, 480, 540, 600, 660, 720], 25: [300, 360, 420, 480, 540, 600, 660, 720]}

    def command(self, with_page):
        return ["mypaint"] + ([os.path.join(PAGES, "page.ora")] if with_page else [])

    def ready(self, zoom):
        self.zoom = zoom
        time.sleep(10)
        self.d.xdotool("mousemove", "900", "560")
        self.key(*["minus"] * ZOOM_STEPS[zoom])
        self.settle()


class Gimp(Program):
    name = "gimp"
    title = r"page\.xcf.*GIMP$"
    dialog = "^Create a New Image$"
    focus_at = (700, 12)
    stroke_x = {100: 480, 50: 480, 25: 480}
    stroke_y = {100: [300, 360, 420, 480, 540, 600, 660, 720], 50: [300, 360, 420, 480, 540, 600, 660, 720], 25: [300, 360, 420, 480, 540, 600, 660, 720]}

    def command(self, with_page):
        return ["gimp", "-n", "-s"] + ([os.path.join(PAGES, "page.xcf")] if with_page else [])

    def ready(self, zoom):
        self.zoom = zoom
        time.sleep(5)
        self.d.xdotool("mousemove", "700", "600")
        # The paintbrush on a whole-page layer (the top line-art layer, six below the top).
        self.key("p")
        for _ in range(6):
            self.key("Page_Down")
        self.key("1")
        self.key(*["minus"] * ZOOM_STEPS[zoom])
        self.settle()


class OursBefore(Ours):
    """The program built from another tree (PEERS_BEFORE: its PK_MAX), for figures before and
    after a change measured in one run."""
    name = "ours-before"

    def command(self, with_page):
        cmd = Ours.command(self, with_page)
        cmd[0] = os.environ["PEERS_BEFORE"]
        return cmd


PROGRAMS = [Ours, Krita, MyPaint, Gimp] + ([OursBefore] if os.environ.get("PEERS_BEFORE") else [])


def pen_round(d, cls, results):
    p = cls(d)
    try:
        p.start()
        if not p.main_window():
            log("  %s: no main window" % p.name)
            return
        for zoom in ZOOMS:
            p.ready(zoom)
            modes = ["mouse", "replay"] if p.replay else ["mouse"]
            ys = p.stroke_y[zoom]
            if SHOTS:
                d.shot(os.path.join(SHOTS, "%s-%d-before.png" % (p.name, zoom)))
            p.stroke("mouse", ys[0])  # untimed: the first stroke of a page warms its caches
            i = 1
            for mode in modes:
                for _ in range(3):
                    lat = p.stroke(mode, ys[i % len(ys)])
                    i += 1
                    if lat:
                        record(results, "%s/%s/%d" % (p.name, mode, zoom), lat)
                        log("  %s %s %d%%: median %.1f p90 %.1f max %.1f ms (load %.1f)"
                            % (p.name, mode, zoom, statistics.median(lat), quantile(lat, 0.9), max(lat),
                               os.getloadavg()[0]))
            if SHOTS:
                d.shot(os.path.join(SHOTS, "%s-%d-after.png" % (p.name, zoom)))
            if zoom != ZOOMS[-1]:
                # The next zoom starts from a fresh program, so that no stroke is under it.
                p.stop()
                p.start()
                if not p.main_window():
                    return
    finally:
        p.cleanup()


def start_round(d, cls, results):
    """exec until the main window is mapped and answers the echo key."""
    p = cls(d)
    try:
        p.start(with_page=False)
        title = p.title if isinstance(p, Ours) else {"krita": "class:krita", "mypaint": "MyPaint", "gimp": "GNU Image"}[p.name]
        saved, p.title = p.title, title
        w = p.main_window(120)
        p.title = saved
        if not w:
            log("  %s: no main window" % p.name)
            return
        mapped = time.monotonic() - p.t0
        # A click on the menu bar's empty end gives the window the keyboard (Qt takes keys only
        # then); it opens nothing in any of the programs.
        d.xdotool("mousemove", "--window", w, str(p.focus_at[0]), str(p.focus_at[1]), "click", "1")
        # A dialog given as "count:" is any new window of that name or class.
        counted = p.dialog.startswith("count:")
        before = len(d.windows(p.dialog[6:])) if counted else 0

        def shown():
            return len(d.windows(p.dialog[6:])) > before if counted else bool(d.windows(p.dialog))

        def echoed():
            p.answer_notices()
            if shown():
                return True
            d.xdotool("key", p.echo)
            return shown()
        if wait(echoed, 120, 0.1):
            usable = time.monotonic() - p.t0
            record(results, "%s/start" % p.name, (mapped, usable))
            log("  %s start: mapped %.2f s, answers a key %.2f s (load %.1f)" % (p.name, mapped, usable,
                                                                               os.getloadavg()[0]))
        else:
            log("  %s: Ctrl+O opened no dialog" % p.name)
    finally:
        p.cleanup()


def memory_round(d, cls, results):
    p = cls(d)
    try:
        p.start()
        if not p.main_window():
            return
        p.ready(100)
        time.sleep(5)
        opened = tree_rss_kb(p.proc.pid)
        x = p.stroke_x[100]
        for i in range(200):
            y = 260 + (i % 50) * 10
            d.xdotool("mousemove", str(x + (i // 50) * 100), str(y), "mousedown", "1")
            for k in range(1, 9):
                d.xdotool("mousemove", str(x + (i // 50) * 100 + 10 * k), str(y + (k & 1)))
            d.xdotool("mouseup", "1")
        time.sleep(5)
        after = tree_rss_kb(p.proc.pid)
        if SHOTS:
            d.shot(os.path.join(SHOTS, "%s-memory.png" % p.name))
        record(results, "%s/memory" % p.name, (opened / 1024.0, after / 1024.0))
        log("  %s memory: %.0f MB open, %.0f MB after 200 strokes" % (p.name, opened / 1024.0, after / 1024.0))
    finally:
        p.cleanup()


def export_round(d, results):
    """Krita's command-line export of the page's layers (the ORA) to PNG and PSD, wall time of
    the whole process (it reads the file first), a fresh home each time."""
    for fmt in ("png", "psd"):
        home = tempfile.mkdtemp(prefix="peer-krita-export-")
        out = os.path.join(home, "out." + fmt)
        env = dict(d.env, HOME=home, XDG_CONFIG_HOME=home + "/.config", XDG_DATA_HOME=home + "/.local/share",
                   XDG_CACHE_HOME=home + "/.cache")
        t = time.monotonic()
        subprocess.run(["taskset", "-c", CPUS, "krita", os.path.join(PAGES, "page.ora"), "--export",
                        "--export-filename", out], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        took = time.monotonic() - t
        ok = os.path.exists(out) and os.path.getsize(out) > 0
        shutil.rmtree(home, ignore_errors=True)
        if ok:
            record(results, "krita/export/" + fmt, took * 1000)
            log("  krita --export %s: %.1f s (load %.1f)" % (fmt, took, os.getloadavg()[0]))
        else:
            log("  krita --export %s wrote nothing" % fmt)


def gimp_blur_round(d, results):
    """GIMP's Gaussian blur of radius 10 on the B4 8-bit layer (gimp_blur.py)."""
    folder = os.path.join(BUILD, "peers", "blur")
    os.makedirs(folder, exist_ok=True)
    p = subprocess.run([PYTHON, os.path.join(ROOT, "bench", "peers", "gimp_blur.py"), folder, CPUS.split(",")[0], "3",
                        "1"], stdout=subprocess.PIPE, text=True)
    try:
        blur, load = [float(v) for v in p.stdout.split()]
    except ValueError:
        log("  gimp blur: no figure")
        return
    record(results, "gimp/blur10", blur)
    log("  gimp blur radius 10: %.0f ms (load %.1f)" % (blur, os.getloadavg()[0]))


# The program's own paths beside their libraries (pk_bench pairs), run in the same session.
LIBRARY_PAIRS = ["PageRender", "PageRender_Ref", "PngExport", "PngExport_Ref", "PsdExport", "PrintPageToPdf",
                 "PrintPageToPdf_Ref", "PrintB4PageToPdf", "PrintB4PageToPdf_Ref", "GaussBlurLayer/10",
                 "GaussBlurLayer_Ref/10", "Render3D", "Render3D_Mesa", "Render3DSphere",
                 "Render3DSphere_Mesa", "Render3DSphereToLayers",
                 "ConcentrateLinesOversampled", "ConcentrateLinesCairo", "LineToneLayer"]


def library_round(results):
    out = os.path.join(BUILD, "peers", "libraries.json")
    names = "|".join(re.escape(n) for n in LIBRARY_PAIRS)
    before = os.getloadavg()[0]
    subprocess.run(["taskset", "-c", CPUS.split(",")[0], os.path.join(BUILD, "bin", "pk_bench"),
                    "--benchmark_filter=^(%s)(/.*)?$" % names, "--benchmark_repetitions=3",
                    "--benchmark_enable_random_interleaving=true", "--benchmark_out=" + out,
                    "--benchmark_out_format=json"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        data = json.load(open(out))
    except (OSError, ValueError):
        log("  pk_bench: no output")
        return
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        name = re.sub(r"(/(real_time|manual_time|process_time|iterations:[0-9]+))*$", "", b.get("run_name", b["name"]))
        wall = "manual_time" in b["name"] or "real_time" in b["name"]
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        record(results, "lib/" + name, (b["real_time"] if wall else b["cpu_time"]) * scale)
        results["loads"]["lib/" + name].append(before)  # the run's load at its start as well as its end
    log("  pk_bench pairs done (load %.1f)" % os.getloadavg()[0])


def quantile(v, q):
    s = sorted(v)
    pos = q * (len(s) - 1)
    i = int(pos)
    return s[i] + (s[i + 1] - s[i]) * (pos - i) if i + 1 < len(s) else s[i]


def main():
    make_pages()
    only = os.environ.get("PEERS_ONLY")
    programs = [c for c in PROGRAMS if not only or c.name in only.split(",")]
    results = {}
    d = Display()
    loads = []
    try:
        for r in range(ROUNDS):
            order = programs[:]
            random.shuffle(order)
            log("round %d: %s" % (r + 1, " ".join(c.name for c in order)))
            for part, fn in (("start", start_round), ("pen", pen_round), ("memory", memory_round)):
                if part not in PARTS:
                    continue
                for c in order:
                    loads.append(os.getloadavg()[0])
                    fn(d, c, results)
            if "export" in PARTS:
                export_round(d, results)
            if "filters" in PARTS:
                gimp_blur_round(d, results)
            if "libraries" in PARTS:
                library_round(results)
            loads.append(os.getloadavg()[0])
    finally:
        d.close()
    results["load"] = [min(loads), max(loads)] if loads else []
    with open(OUT, "w") as f:
        json.dump(results, f)
    with open(os.path.splitext(OUT)[0] + ".md", "w") as f:
        f.write(table(results))
    log("table: %s" % (os.path.splitext(OUT)[0] + ".md"))


def table(r):
    """The results as the markdown tables of bench/RESULTS.md."""
    commit = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"], stdout=subprocess.PIPE,
                            text=True).stdout.strip()
    out = ["%s UTC, commit %s, %d cores, programs on cores %s, probe and X server on core %s, %d round(s), load %s"
           % (time.strftime("%Y-%m-%d %H:%M", time.gmtime()), commit, os.cpu_count(), CPUS, PROBE_CPU, ROUNDS,
              " to ".join("%.1f" % v for v in r.get("load", []))), ""]
    def load(*keys):
        """The range of the 1-minute load averages at the row's figures."""
        v = [x for k in keys for x in r.get("loads", {}).get(k, [])]
        if not v:
            return "-"
        return "%.0f" % min(v) if round(min(v)) == round(max(v)) else "%.0f to %.0f" % (min(v), max(v))

    pen = sorted((k for k in r if k.count("/") == 2 and k.split("/")[1] in ("mouse", "replay")),
                 key=lambda k: (k.split("/")[0], k.split("/")[1], -int(k.split("/")[2])))
    if pen:
        out += ["Pen to screen (ms from each sample's event to its ink on the screen; all samples of all strokes):",
                "", "| program | input | zoom | median | p90 | max | first quarter | last quarter | strokes | load |",
                "|---|---|---|---|---|---|---|---|---|---|"]
        for k in pen:
            name, mode, zoom = k.split("/")
            strokes = r[k]
            every = [v for st in strokes for v in st]
            early = [v for st in strokes for v in st[:len(st) // 4]]
            late = [v for st in strokes for v in st[-(len(st) // 4):]]
            out.append("| %s | %s | %s %% | %.1f | %.1f | %.1f | %.1f | %.1f | %d | %s |"
                       % (name, "XTest mouse" if mode == "mouse" else "pen replay, pressure", zoom,
                          statistics.median(every), quantile(every, 0.9), max(every), statistics.median(early),
                          statistics.median(late), len(strokes), load(k)))
        out.append("")
    starts = sorted(k for k in r if k.endswith("/start"))
    if starts:
        out += ["Start to a usable window (s, fresh home):", "",
                "| program | main window mapped | answers a key | range (answers) | starts | load |",
                "|---|---|---|---|---|---|"]
        for k in starts:
            mapped = [a for a, _ in r[k]]
            usable = [b for _, b in r[k]]
            out.append("| %s | %.2f | %.2f | %.2f to %.2f | %d | %s |" % (k.split("/")[0], statistics.median(mapped),
                                                                        statistics.median(usable), min(usable),
                                                                        max(usable), len(usable), load(k)))
        out.append("")
    mem = sorted(k for k in r if k.endswith("/memory"))
    if mem:
        out += ["Resident memory (MB, the program's processes together):", "",
                "| program | page open | after 200 strokes | load |", "|---|---|---|---|"]
        for k in mem:
            out.append("| %s | %.0f | %.0f | %s |" % (k.split("/")[0], statistics.median([a for a, _ in r[k]]),
                                                    statistics.median([b for _, b in r[k]]), load(k)))
        out.append("")

    def med(key):
        return statistics.median(r[key]) if r.get(key) else None

    rows = []

    def row(what, ours, lib, peer, lib_name, peer_name, keys):
        if not ours and not peer:
            return
        cells = [what, "%.0f" % ours if ours else "-", "%.0f" % lib if lib else "-",
                 "%.2f" % (ours / lib) if ours and lib else "-", "%.0f" % peer if peer else "-",
                 "%.2f" % (ours / peer) if ours and peer else "-", lib_name, peer_name, load(*keys)]
        rows.append("| " + " | ".join(cells) + " |")
    render, render_ref = med("lib/PageRender"), med("lib/PageRender_Ref")
    png, png_ref = med("lib/PngExport"), med("lib/PngExport_Ref")
    if render and png:
        row("PNG export of the 10-layer B4 page (composite + write)", render + png,
            render_ref + png_ref if render_ref and png_ref else None, med("krita/export/png"),
            "pixman composite + libpng", "krita --export (whole process)",
            ["lib/PageRender", "lib/PngExport", "krita/export/png"])
    row("PSD export, 10 layers", med("lib/PsdExport"), None, med("krita/export/psd"), "-",
        "krita --export (whole process)", ["lib/PsdExport", "krita/export/psd"])
    row("PDF print (A4 300 dpi page)", med("lib/PrintPageToPdf"), med("lib/PrintPageToPdf_Ref"), None, "cairo PDF",
        "-", ["lib/PrintPageToPdf"])
    row("PDF print of the 10-layer B4 page (600 dpi)", med("lib/PrintB4PageToPdf"), med("lib/PrintB4PageToPdf_Ref"),
        None, "pixman + cairo PDF", "-", ["lib/PrintB4PageToPdf"])
    row("Gaussian blur radius 10, B4 8-bit layer", med("lib/GaussBlurLayer/10"), med("lib/GaussBlurLayer_Ref/10"),
        med("gimp/blur10"), "OpenCV GaussianBlur, 1 thread", "GIMP plug-in-gauss (gegl), 1 thread",
        ["lib/GaussBlurLayer/10", "gimp/blur10"])
    row("3D render of the 20,000-face sphere, B4 600 dpi", med("lib/Render3DSphere"), med("lib/Render3DSphere_Mesa"),
        None, "Mesa llvmpipe, 1 thread", "-", ["lib/Render3DSphere"])
    row("3D render of the sphere into line and tone images, B4 600 dpi", med("lib/Render3DSphereToLayers"), None,
        None, "-", "-", ["lib/Render3DSphereToLayers"])
    row("3D render of a 99,906-face scene, B4 600 dpi", med("lib/Render3D"), med("lib/Render3D_Mesa"), None,
        "Mesa llvmpipe, 1 thread", "-", ["lib/Render3D"])
    row("Concentration lines, B4 page", med("lib/ConcentrateLinesOversampled"), med("lib/ConcentrateLinesCairo"),
        None, "cairo stroking the same lines", "-", ["lib/ConcentrateLinesOversampled"])
    row("Line-and-tone conversion, B4 page at 600 dpi", med("lib/LineToneLayer"), None, None, "-", "-",
        ["lib/LineToneLayer"])
    if rows:
        out += ["Export, print and filters (ms, medians):", "",
                "| work | ours | library | ours / library | peer | ours / peer | library | peer | load |",
                "|---|---|---|---|---|---|---|---|---|"] + rows + [""]
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    main()
