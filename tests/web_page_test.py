#!/usr/bin/env python3
"""The web page in a real browser (headless Chromium), against the native build.

    web_page_test.py CHECK --page DIR --flicplay BIN --samples DIR --demo DIR

CHECK is one of:
  hashes       every shared sample but the slow ones, and the demo: the page's
               frame hash list (?clock=virtual&hash=1) equals flicplay --hash's,
               line for line
  slow-hashes  the same for the shared samples that take minutes (slow/)
  snapshots    the page's picture at frame end N (&snapshot=N) equals
               flicplay --frames's PNG number N, pixel for pixel and palette
  drop         a file dropped on the page plays; one dropped while another
               plays takes its place
  controls     keys typed on the page: p pauses (the PC clock stands still), Esc
               ends the program, the buttons type the same keys
  pacing       under the real clock a pass at speed 4 takes a quarter of the
               time it takes at speed 1
  addresses    ?file=URL: a file of the page's own site plays, one from a site
               that allows it (CORS) plays, one from a site that does not is
               refused with a message that says so, a missing one names the
               server's answer

The page is served from 127.0.0.1 by a server this script starts and stops.
Exits 77 (skipped) when the page was not built (no emscripten) or there is no
Chromium, or when the samples are missing, unless CI=true: then that fails.
"""

import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import functools

print = functools.partial(print, flush=True)  # noqa: A001 (ctest shows what came before a hang)

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
import page_browser  # noqa: E402

SKIP = 77
# Under the sanitizers and on a loaded machine the slow samples take minutes.
RUN_TIMEOUT = 1200
SLOW_SAMPLES = ("slow/slowvirt_65536.flc", "slow/subs65535_black_huge.flc")


class Failure(Exception):
    pass


def skip_or_fail(why):
    if os.environ.get("CI") == "true":
        print(f"FAIL (CI=true): {why}")
        sys.exit(1)
    print(f"skipped: {why}")
    sys.exit(SKIP)


# --- the native build's answers -------------------------------------------------

class Native:
    """flicplay itself, in a scratch folder with a CHUNK.NFO, as the page's
    own marker file makes the program run there too."""

    def __init__(self, flicplay):
        self.flicplay = flicplay
        scratch = "/dev/shm" if os.path.isdir("/dev/shm") else None
        self.dir = tempfile.mkdtemp(prefix="flicplay-page-native-", dir=scratch)
        with open(os.path.join(self.dir, "CHUNK.NFO"), "w") as f:
            f.write("FLICK\n")

    def run(self, path, count, *options):
        subprocess.run([self.flicplay, "--display=none", "--clock=virtual", "--quiet", *options, path, str(count)],
                       cwd=self.dir, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, timeout=RUN_TIMEOUT,
                       check=False)

    def hash_list(self, path, count=1):
        fd, out = tempfile.mkstemp(suffix=".framemd5", dir=self.dir)
        os.close(fd)
        self.run(path, count, "--hash=" + out)
        with open(out) as f:
            text = f.read()
        os.remove(out)
        return text

    def frame_png(self, path, number, count=1):
        frames = os.path.join(self.dir, "frames")
        shutil.rmtree(frames, ignore_errors=True)
        self.run(path, count, "--frames=" + frames)
        with open(os.path.join(frames, f"{number:05d}.png"), "rb") as f:
            data = f.read()
        shutil.rmtree(frames, ignore_errors=True)
        return data

    def close(self):
        shutil.rmtree(self.dir, ignore_errors=True)


# --- helpers --------------------------------------------------------------------

def sample_files(samples, slow):
    found = []
    for folder, _, names in os.walk(samples):
        for name in names:
            if name.endswith(".md"):
                continue
            rel = os.path.relpath(os.path.join(folder, name), samples)
            if (rel in SLOW_SAMPLES) == slow:
                found.append(rel)
    return sorted(found)


def first_difference(want, got):
    a, b = want.splitlines(), got.splitlines()
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return f"line {i + 1}: native {x!r}, page {y!r}"
    return f"native has {len(a)} lines, the page {len(b)}"


def play_url(page, url, timeout=RUN_TIMEOUT):
    page.eval(f"flicplay.playUrl({json.dumps(url)}); true")
    return page.wait_run_ended(timeout)


def compare_hash_lists(page, native, items):
    """items: (label, path on disk, URL on the server). Returns the failures."""
    failures = []
    # The native lists are made meanwhile: the slow samples take minutes on
    # each side.
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        native_lists = [pool.submit(native.hash_list, path) for _, path, _ in items]
        for (label, path, url), native_list in zip(items, native_lists):
            started = time.monotonic()
            play_url(page, url)
            got = page.text_of("hash-list")
            page_s = time.monotonic() - started
            compare_one(label, native_list.result(), got, page_s, failures)
    return failures


def compare_one(label, want, got, page_s, failures):
    if got == want:
        print(f"ok   {label}: {want.count(chr(10))} lines ({page_s:.1f} s on the page)")
    else:
        print(f"FAIL {label}: {first_difference(want, got)}")
        failures.append(label)


# --- the checks -----------------------------------------------------------------

def check_hashes(args, server, browser, native, slow):
    page = browser.new_page()
    page.open(server.base + "/index.html?clock=virtual&hash=1")
    items = [(rel, os.path.join(args.samples, rel), "/samples/" + rel) for rel in sample_files(args.samples, slow)]
    if not slow:
        items += [(f"demo/{n}", os.path.join(args.demo, n), "/demo/" + n) for n in ("demo.flc", "demo.fli")]
    if not items:
        raise Failure("no samples found")
    failures = compare_hash_lists(page, native, items)
    if failures:
        raise Failure(f"{len(failures)} of {len(items)} hash lists differ: {', '.join(failures)}")


# Frame ends chosen where the pictures differ in kind: the first frame, a
# palette change in the middle, the last frame of a pass, a partial-size
# animation, one of the second pass.
SNAPSHOTS = [
    ("demo/demo.flc", "/demo/demo.flc", 1, 1),
    ("demo/demo.flc", "/demo/demo.flc", 1, 117),
    ("demo/demo.fli", "/demo/demo.fli", 2, 200),
    ("real/pillow_a.fli", "/samples/real/pillow_a.fli", 1, 384),
    ("real/pillow_hopper.fli", "/samples/real/pillow_hopper.fli", 1, 1),
    ("real/pillow_2422.flc", "/samples/real/pillow_2422.flc", 1, 14),
]


def check_snapshots(args, server, browser, native):
    failures = []
    for label, url, count, number in SNAPSHOTS:
        root = args.demo if label.startswith("demo/") else args.samples
        path = os.path.join(root, label.split("/", 1)[1] if label.startswith("demo/") else label)
        page = browser.new_page()
        page.open(server.base + f"/index.html?clock=virtual&hash=1&count={count}&snapshot={number}&file={url}")
        page.wait_run_ended(RUN_TIMEOUT)
        what = f"{label} frame end {number}"
        url = page.text_of("snapshot")
        if not url:
            failures.append(f"{what}: the page kept no picture")
            continue
        got = page_browser.decode_png(page_browser.data_url_bytes(url))
        want = page_browser.decode_png(native.frame_png(path, number, count))
        if got["colour"] != 3:
            failures.append(f"{what}: not an indexed PNG (colour type {got['colour']})")
        elif (got["width"], got["height"]) != (want["width"], want["height"]):
            failures.append(f"{what}: {got['width']}x{got['height']}, native {want['width']}x{want['height']}")
        elif got["palette"] != want["palette"]:
            failures.append(f"{what}: the palettes differ")
        elif got["pixels"] != want["pixels"]:
            at = next(i for i, (a, b) in enumerate(zip(got["pixels"], want["pixels"])) if a != b)
            failures.append(f"{what}: pixel ({at % got['width']}, {at // got['width']}) differs")
        else:
            print(f"ok   {what}: {got['width']}x{got['height']}, palette and pixels equal")
    for f in failures:
        print("FAIL " + f)
    if failures:
        raise Failure(f"{len(failures)} snapshots differ")


def check_drop(args, server, browser, native):
    page = browser.new_page()
    page.open(server.base + "/index.html?clock=virtual&hash=1")
    demo = os.path.join(args.demo, "demo.fli")
    with open(demo, "rb") as f:
        data = f.read()
    page.drop_file(data, "dropped demo.fli")
    status = page.wait_run_ended(RUN_TIMEOUT)
    got = page.text_of("hash-list")
    want = native.hash_list(demo)
    if status != 0 or got != want:
        raise Failure(f"the dropped file: status {status}, {first_difference(want, got)}")
    info = page.text_of("info")
    if not info.startswith("dropped demo.fli: ") or "magic       AF11h (FLI)" not in info:
        raise Failure(f"the file's summary is not beside the picture: {info[:200]!r}")
    print("ok   a dropped file plays to the native hash list; its summary is shown")

    # A file dropped while another plays until Esc takes its place.
    page = browser.new_page()
    page.open(server.base + "/index.html?count=0")
    page.drop_file(data, "first.fli")
    page.wait_for("flicplay.isRunning()")
    page.wait_for("document.getElementById('status').textContent.includes('first.fli')")
    with open(os.path.join(args.demo, "demo.flc"), "rb") as f:
        page.drop_file(f.read(), "second.flc")
    page.wait_for("document.getElementById('status').textContent.includes('Playing second.flc')", 30)
    if "magic       AF12h (FLC)" not in page.text_of("info"):
        raise Failure("the second file's summary did not replace the first's")
    page.press("Escape", "Escape", 27)
    status = page.wait_run_ended(30)
    if status != 0:
        raise Failure(f"the second file's run ended with status {status}")
    print("ok   a file dropped during a run stops that run and plays; Esc ends it")


def check_controls(args, server, browser, native):
    page = browser.new_page()
    page.open(server.base + "/index.html?count=0&overlay=1")
    page.eval("flicplay.playUrl('/demo/demo.flc'); true")
    page.wait_for("flicplay.isRunning() && document.getElementById('controls-state').textContent.includes('overlay')",
                  30)
    # The PC clock stands still while paused: the frame ends stop counting.
    page.press("p", "KeyP", 80)
    page.wait_for("document.getElementById('controls-state').textContent.includes('paused')", 10)
    first = page.eval("document.getElementById('screen').toDataURL()")
    time.sleep(0.5)
    second = page.eval("document.getElementById('screen').toDataURL()")
    if first != second:
        raise Failure("the picture moved on while paused")
    page.press(" ", "Space", 32)
    page.wait_for("!document.getElementById('controls-state').textContent.includes('paused')", 10)
    page.wait_for(f"document.getElementById('screen').toDataURL() !== {json.dumps(second)}", 10)
    print("ok   p pauses (the picture stands still), Space resumes it")
    page.eval("document.querySelector('button[data-key=\"+\"]').click(); true")
    page.wait_for("document.getElementById('controls-state').textContent.includes('×2')", 10)
    print("ok   the Faster button doubles the speed")
    page.eval("document.querySelector('button[data-key=\"Escape\"]').click(); true")
    status = page.wait_run_ended(30)
    if status != 0 or "status 0" not in page.text_of("status"):
        raise Failure(f"Esc: status {status}, {page.text_of('status')!r}")
    print("ok   the Esc button ends the program with status 0")


def check_addresses(args, server, browser, native):
    demo = os.path.join(args.demo, "demo.flc")
    want = native.hash_list(demo)
    page = browser.new_page()
    page.open(server.base + "/index.html?clock=virtual&hash=1&file=/demo/demo.flc")
    page.wait_run_ended(RUN_TIMEOUT)
    if page.text_of("hash-list") != want:
        raise Failure("a file of the page's own site did not play as natively")
    print("ok   ?file= on the page's own site plays")

    # Other sites: other ports of 127.0.0.1 are other origins to the browser.
    with page_browser.StaticServer({"/": args.demo}, {"Access-Control-Allow-Origin": "*"}) as open_site, \
            page_browser.StaticServer({"/": args.demo}) as closed_site:
        page = browser.new_page()
        page.open(server.base + f"/index.html?clock=virtual&hash=1&file={open_site.base}/demo.flc")
        page.wait_run_ended(RUN_TIMEOUT)
        if page.text_of("hash-list") != want:
            raise Failure("a file of a site that allows it (CORS) did not play")
        print("ok   ?file= on a site that allows other sites plays")

        page = browser.new_page()
        page.open(server.base + f"/index.html?clock=virtual&hash=1&file={closed_site.base}/demo.flc")
        message = page.wait_for("document.getElementById('status').classList.contains('problem') && "
                                "document.getElementById('status').textContent", 30)
        if "refused" not in message or "CORS" not in message:
            raise Failure(f"a refused file was not said to be refused: {message!r}")
        print(f"ok   a site that does not allow it: {message[:70]}...")

    page = browser.new_page()
    page.open(server.base + "/index.html?file=/demo/missing.flc")
    message = page.wait_for("document.getElementById('status').classList.contains('problem') && "
                            "document.getElementById('status').textContent", 30)
    if "404" not in message:
        raise Failure(f"a missing file: {message!r}")
    print(f"ok   a missing file: {message}")


def check_pacing(args, server, browser, native):
    # Under the real clock the page's time door paces the program: at
    # speed 4 the same pass takes a quarter of the time (both runs timed on
    # the page's clock, one after the other in one browser).
    seconds = {}
    for speed in (1, 4):
        page = browser.new_page()
        page.open(server.base + f"/index.html?count=1&hash=1&speed={speed}&file=/samples/real/pillow_2422.flc")
        if speed == 1:
            # The program waits between its frames; the page's thread is the
            # browser's meanwhile: a 20 ms timer keeps firing.
            try:
                page.wait_for("flicplay.isRunning()", 30)
            except TimeoutError:
                raise Failure("the page never answered while the program played: the run holds the thread")
            page.eval("window.beats = 0; window.beating = setInterval(() => window.beats++, 20); true")
            time.sleep(1)
            beats = page.eval("clearInterval(window.beating), flicplay.isRunning() ? window.beats : -1")
            if beats < 10:
                raise Failure(f"the page's own timer fired {beats} times in a second of playing: the run holds "
                              "the thread")
            print(f"ok   while the program plays, the page's 20 ms timer fired {beats} times in a second")
        status = page.wait_run_ended(120)
        if status != 0:
            raise Failure(f"speed {speed}: status {status}")
        seconds[speed] = float(page.eval("document.body.dataset.runMs")) / 1000
    ratio = seconds[4] / seconds[1]
    print(f"one pass of pillow_2422.flc: {seconds[1]:.2f} s at speed 1, {seconds[4]:.2f} s at speed 4 ({ratio:.2f})")
    if not 0.15 <= ratio <= 0.45:
        raise Failure(f"speed 4 took {ratio:.2f} of the time at speed 1, not about a quarter")
    print("ok   the page paces the program by the PC's clock, and the speed scales it")


CHECKS = {
    "hashes": lambda *a: check_hashes(*a, slow=False),
    "slow-hashes": lambda *a: check_hashes(*a, slow=True),
    "snapshots": check_snapshots,
    "drop": check_drop,
    "controls": check_controls,
    "addresses": check_addresses,
    "pacing": check_pacing,
}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("check", choices=sorted(CHECKS))
    ap.add_argument("--page", required=True, help="the built page (index.html, player.js, player.wasm)")
    ap.add_argument("--flicplay", required=True, help="the native build's flicplay")
    ap.add_argument("--samples", required=True, help="the shared sample animations")
    ap.add_argument("--demo", required=True, help="the folder of demo.flc and demo.fli")
    args = ap.parse_args()
    for name in ("page", "flicplay", "samples", "demo"):
        setattr(args, name, os.path.abspath(getattr(args, name)))

    if not os.path.isfile(os.path.join(args.page, "player.wasm")):
        skip_or_fail(f"the page is not built in {args.page} (it needs emscripten: scripts/install-deps --web)")
    if not page_browser.find_chromium():
        skip_or_fail("no Chromium (scripts/install-deps --web)")
    if not os.path.isdir(args.samples) and args.check in ("hashes", "slow-hashes", "snapshots", "pacing"):
        skip_or_fail(f"no shared samples in {args.samples}")

    native = Native(args.flicplay)
    roots = {"/": args.page, "/samples/": args.samples, "/demo/": args.demo}
    try:
        with page_browser.StaticServer(roots) as server, page_browser.Browser() as browser:
            print(f"{browser.version}, page at {server.base}")
            CHECKS[args.check](args, server, browser, native)
    except (Failure, TimeoutError, RuntimeError, OSError, ValueError) as e:
        print(f"FAIL {args.check}: {e}")
        return 1
    finally:
        native.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
