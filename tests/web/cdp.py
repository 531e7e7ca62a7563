"""A small client of Chromium's DevTools protocol over --remote-debugging-pipe
(standard library only): starts a headless Chromium, opens pages, sends
commands and collects events. Used by the web build's browser tests and
measurements.
"""
import json
import os
import queue
import shutil
import subprocess
import tempfile
import threading
import time


class ProtocolError(Exception):
    pass


def chromium_path():
    # Debian's launcher script is left out: the browser itself keeps the pipe's descriptors.
    if os.access("/usr/lib/chromium/chromium", os.X_OK):
        return "/usr/lib/chromium/chromium"
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    """One headless Chromium with its own profile folder (removed by close)."""

    def __init__(self, extra_args=()):
        self.profile = tempfile.mkdtemp(prefix="cakeants-chromium-")
        to_chrome_r, to_chrome_w = os.pipe()
        from_chrome_r, from_chrome_w = os.pipe()
        args = [chromium_path(), "--headless=new", "--remote-debugging-pipe",
                "--user-data-dir=" + self.profile, "--no-first-run", "--no-default-browser-check",
                "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu-sandbox",
                "--autoplay-policy=user-gesture-required", "--disable-background-timer-throttling",
                "--disable-renderer-backgrounding", "--disable-backgrounding-occluded-windows"]
        # Chromium refuses to run as root with its sandbox on.
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        args += list(extra_args)
        args.append("about:blank")

        def child_fds():
            # The browser reads commands on descriptor 3 and writes on 4.
            high_r = os.dup(to_chrome_r) if to_chrome_r < 5 else to_chrome_r
            high_w = os.dup(from_chrome_w) if from_chrome_w < 5 else from_chrome_w
            while high_r < 5:
                high_r = os.dup(high_r)
            while high_w < 5:
                high_w = os.dup(high_w)
            os.dup2(high_r, 3, inheritable=True)
            os.dup2(high_w, 4, inheritable=True)

        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=(open(os.environ["CAKEANTS_CHROMIUM_LOG"], "ab") if os.environ.get("CAKEANTS_CHROMIUM_LOG") else subprocess.DEVNULL), pass_fds=(), preexec_fn=child_fds,
                                        close_fds=False)
        os.close(to_chrome_r)
        os.close(from_chrome_w)
        self.out = os.fdopen(to_chrome_w, "wb", buffering=0)
        self.inp = os.fdopen(from_chrome_r, "rb", buffering=0)
        self.next_id = 0
        self.lock = threading.Lock()
        self.waiting = {}
        self.events = {}  # session id -> queue of events
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        buffer = b""
        while True:
            try:
                chunk = self.inp.read(65536)
            except OSError:
                chunk = b""
            if not chunk:
                break
            buffer += chunk
            while b"\0" in buffer:
                raw, buffer = buffer.split(b"\0", 1)
                message = json.loads(raw.decode("utf-8"))
                if "id" in message:
                    with self.lock:
                        box = self.waiting.pop(message["id"], None)
                    if box is not None:
                        box.put(message)
                else:
                    self._queue(message.get("sessionId", "")).put(message)
        with self.lock:
            for box in self.waiting.values():
                box.put({"error": {"message": "the browser closed"}})
            self.waiting.clear()

    def _queue(self, session):
        with self.lock:
            return self.events.setdefault(session, queue.Queue())

    def send(self, method, params=None, session="", timeout=60):
        with self.lock:
            self.next_id += 1
            message_id = self.next_id
            box = queue.Queue()
            self.waiting[message_id] = box
        message = {"id": message_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.out.write(json.dumps(message).encode("utf-8") + b"\0")
        try:
            answer = box.get(timeout=timeout)
        except queue.Empty:
            raise ProtocolError("%s: no answer in %d s" % (method, timeout))
        if "error" in answer:
            raise ProtocolError("%s: %s" % (method, answer["error"].get("message")))
        return answer.get("result", {})

    def new_page(self):
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        return Page(self, target, session)

    def close(self):
        try:
            self.send("Browser.close", timeout=10)
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        for pipe in (self.out, self.inp):
            try:
                pipe.close()
            except OSError:
                pass
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    """One tab: commands go to its session; console messages and exceptions are kept."""

    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self.session = session
        self.console = []  # (level, text)
        self.exceptions = []
        self.log_entries = []  # (level, text, url) from the browser's own log
        self.events_seen = []
        self.send("Runtime.enable")
        self.send("Log.enable")
        self.send("Page.enable")
        self.send("Network.enable")

    def send(self, method, params=None, timeout=60):
        return self.browser.send(method, params, self.session, timeout)

    def pump(self, seconds=0.0):
        """Takes the events that arrived (waiting up to `seconds` for the first)."""
        events = self.browser._queue(self.session)
        deadline = time.monotonic() + seconds
        while True:
            remaining = deadline - time.monotonic()
            try:
                event = events.get(timeout=max(0.0, remaining)) if remaining > 0 else events.get_nowait()
            except queue.Empty:
                return
            self._keep(event)

    def _keep(self, event):
        method = event.get("method")
        params = event.get("params", {})
        self.events_seen.append(method)
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            self.console.append((params.get("type"), text))
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            self.exceptions.append(details.get("exception", {}).get("description") or details.get("text"))
        elif method == "Log.entryAdded":
            entry = params.get("entry", {})
            self.log_entries.append((entry.get("level"), entry.get("text"), entry.get("url", "")))

    def evaluate(self, expression, timeout=60):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout)
        if "exceptionDetails" in result:
            raise ProtocolError("evaluate %r: %s" % (expression, result["exceptionDetails"].get("text")))
        return result.get("result", {}).get("value")

    def wait_for(self, expression, timeout=60.0, interval=0.1):
        """Waits until the expression is truthy; returns its value (None on time-out)."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() >= deadline:
                return None
            self.pump(interval)

    def navigate(self, url, timeout=60):
        self.send("Page.navigate", {"url": url}, timeout)

    def reload(self):
        self.send("Page.reload", {"ignoreCache": False})

    def phone(self, width=390, height=844, ratio=3):
        """A phone held upright: the viewport, its pixel density and touch."""
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": ratio, "mobile": True,
                   "screenOrientation": {"type": "portraitPrimary" if height >= width else "landscapePrimary",
                                         "angle": 0 if height >= width else 90}})
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def tap(self, x, y):
        """A one-finger tap at CSS pixels of the viewport."""
        point = [{"x": x, "y": y, "radiusX": 4, "radiusY": 4, "force": 1, "id": 1}]
        self.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
        self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def screenshot(self, path):
        import base64
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
