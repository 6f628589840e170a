"""Headless Chromium driving the web page, with Python's standard library only.

A static server bound to 127.0.0.1 serves the page and the files it plays;
the DevTools protocol goes over --remote-debugging-pipe (JSON messages ended
by NUL on file descriptors 3 and 4), so no WebSocket client is needed. Used by
tests/web_page_test.py and bench/web_page_bench.py.
"""

import base64
import http.server
import json
import os
import shutil
import struct
import subprocess
import tempfile
import threading
import time
import urllib.parse
import zlib


# --- the static server ---------------------------------------------------------

class _Handler(http.server.SimpleHTTPRequestHandler):
    """Serves `roots`: the longest matching URL prefix picks the folder."""

    roots = {}
    extra_headers = {}

    def log_message(self, *args):
        pass

    def translate_path(self, path):
        path = path.split("?", 1)[0].split("#", 1)[0]
        for prefix in sorted(self.roots, key=len, reverse=True):
            if path == prefix.rstrip("/") or path.startswith(prefix):
                rest = path[len(prefix):]
                folder = self.roots[prefix]
                parts = [p for p in rest.split("/") if p and p not in (".", "..")]
                return os.path.join(folder, *[urllib.parse.unquote(p) for p in parts])
        return os.path.join(os.devnull, "missing")

    def end_headers(self):
        # The page must never be served stale while it is rebuilt.
        self.send_header("Cache-Control", "no-store")
        for name, value in self.extra_headers.items():
            self.send_header(name, value)
        super().end_headers()


class StaticServer:
    """`roots`: {"/": page_dir, "/samples/": dir, ...}. Bound to 127.0.0.1
    on a free port; stopped by stop() or leaving a `with` block."""

    def __init__(self, roots, headers=None):
        handler = type("Handler", (_Handler,), {"roots": dict(roots), "extra_headers": dict(headers or {})})
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.port = self.httpd.server_address[1]
        self.base = f"http://127.0.0.1:{self.port}"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join(5)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


# --- the browser ----------------------------------------------------------------

def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


def _default_flags():
    # The machine has no network: without these Chromium keeps trying hosts
    # it cannot reach. As root it refuses to start with its sandbox on.
    flags = ["--headless=new", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--disable-quic", "--no-first-run", "--no-default-browser-check",
             "--disable-extensions", "--mute-audio", "--disable-breakpad", "--disable-crash-reporter"]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        flags.append("--no-sandbox")
    return flags


class Browser:
    """One Chromium process with a throw-away profile in RAM."""

    def __init__(self, chromium=None):
        chromium = chromium or find_chromium()
        if not chromium:
            raise FileNotFoundError("chromium")
        scratch = "/dev/shm" if os.path.isdir("/dev/shm") else None
        self.profile = tempfile.mkdtemp(prefix="flicplay-page-profile-", dir=scratch)
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()

        # Chromium reads commands on fd 3 and writes replies on fd 4. The
        # pipes may themselves have been given fds 3 or 4, so both are first
        # moved out of the way, or one dup2 would overwrite the other.
        def place_fds():
            r = os.dup(to_browser_r) if to_browser_r in (3, 4) else to_browser_r
            w = os.dup(from_browser_w) if from_browser_w in (3, 4) else from_browser_w
            os.dup2(r, 3)
            os.dup2(w, 4)

        args = [chromium, *_default_flags(), "--remote-debugging-pipe", "--user-data-dir=" + self.profile,
                "about:blank"]
        self.proc = subprocess.Popen(args, preexec_fn=place_fds, close_fds=False, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._next_id = 0
        self._replies = {}
        self._lock = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()
        self.version = self.send("Browser.getVersion", timeout=60)["product"]

    def _read(self):
        buf = b""
        while True:
            try:
                data = os.read(self._from_browser, 1 << 16)
            except OSError:
                data = b""
            if not data:
                with self._lock:
                    self._replies[None] = "closed"
                    self._lock.notify_all()
                return
            buf += data
            while b"\0" in buf:
                raw, buf = buf.split(b"\0", 1)
                msg = json.loads(raw)
                if "id" in msg:
                    with self._lock:
                        self._replies[msg["id"]] = msg
                        self._lock.notify_all()

    def send(self, method, params=None, session=None, timeout=60):
        with self._lock:
            self._next_id += 1
            mid = self._next_id
        msg = {"id": mid, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        os.write(self._to_browser, json.dumps(msg).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self._lock:
            while mid not in self._replies:
                if None in self._replies:
                    raise RuntimeError("the browser closed its pipe")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError(method)
                self._lock.wait(left)
            reply = self._replies.pop(mid)
        if "error" in reply:
            raise RuntimeError(f"{method}: {reply['error']}")
        return reply["result"]

    def new_page(self):
        return Page(self)

    def close(self):
        try:
            self.send("Browser.close", timeout=5)
        except Exception:
            pass
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        for fd in (self._to_browser, self._from_browser):
            try:
                os.close(fd)
            except OSError:
                pass
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Page:
    def __init__(self, browser):
        self.browser = browser
        target = browser.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = browser.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.send("Page.enable")
        self.send("Runtime.enable")

    def send(self, method, params=None, timeout=60):
        return self.browser.send(method, params, self.session, timeout)

    def eval(self, expression, timeout=60):
        """Evaluates JS in the page, awaits a promise, returns the value."""
        r = self.send("Runtime.evaluate", {"expression": expression, "awaitPromise": True, "returnByValue": True,
                                           "timeout": int(timeout * 1000)}, timeout=timeout + 5)
        if "exceptionDetails" in r:
            raise RuntimeError("the page threw: " + json.dumps(r["exceptionDetails"])[:800])
        return r["result"].get("value")

    def wait_for(self, expression, timeout=60, poll=0.02):
        deadline = time.monotonic() + timeout
        while True:
            value = self.eval(expression)
            if value:
                return value
            if time.monotonic() >= deadline:
                raise TimeoutError(f"waiting for {expression}")
            time.sleep(poll)

    def open(self, url, timeout=60):
        """Navigates and waits until the player is loaded."""
        self.send("Page.navigate", {"url": url})
        self.wait_for("document.readyState === 'complete' && document.body && document.body.dataset.ready === '1'",
                      timeout)

    def wait_run_ended(self, timeout):
        """Waits for the run to end; the program's exit status."""
        self.wait_for("document.body.dataset.run === 'ended' || document.body.dataset.run === 'aborted'",
                      timeout, poll=0.05)
        return int(self.eval("document.body.dataset.status"))

    def text_of(self, element_id):
        return self.eval(f"document.getElementById({json.dumps(element_id)}).textContent")

    def drop_file(self, data, name):
        """A drop of a file on the page, as a DataTransfer event."""
        self.eval("""(() => {
          const bytes = Uint8Array.from(atob(%s), c => c.charCodeAt(0));
          const data = new DataTransfer();
          data.items.add(new File([bytes], %s, {type: 'application/octet-stream'}));
          document.getElementById('screen').dispatchEvent(
              new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));
          return true;
        })()""" % (json.dumps(base64.b64encode(data).decode()), json.dumps(name)))

    def press(self, key, code, key_code):
        """A key pressed and let go, as the keyboard sends it."""
        params = {"key": key, "code": code, "windowsVirtualKeyCode": key_code}
        if len(key) == 1:
            self.send("Input.dispatchKeyEvent", {"type": "keyDown", "text": key, **params})
        else:
            self.send("Input.dispatchKeyEvent", {"type": "rawKeyDown", **params})
        self.send("Input.dispatchKeyEvent", {"type": "keyUp", **params})


# --- PNG, read back ------------------------------------------------------------

def decode_png(data):
    """An 8-bit PNG's size, colour type, pixels (unfiltered bytes) and PLTE;
    the chunks' CRCs and the zlib checksum are checked on the way."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, chunks = 8, []
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise ValueError(f"bad CRC in {kind}")
        chunks.append((kind.decode(), body))
        at += 12 + length
    width, height, depth, colour = struct.unpack(">IIBB", chunks[0][1][:10])
    if depth != 8:
        raise ValueError(f"bit depth {depth}")
    raw = zlib.decompress(b"".join(b for k, b in chunks if k == "IDAT"))
    bpp = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    stride = width * bpp
    out, prev = bytearray(), bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        out += line
        prev = line
    palette = next((b for k, b in chunks if k == "PLTE"), None)
    return {"width": width, "height": height, "colour": colour, "pixels": bytes(out), "palette": palette}


def data_url_bytes(url):
    head, b64 = url.split(",", 1)
    if head != "data:image/png;base64":
        raise ValueError(head)
    return base64.b64decode(b64)
