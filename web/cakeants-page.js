// The page around the game: what the game's module needs before it starts
// (the canvas, the flags from the address, the saved files loaded from the
// browser's storage, the services' endpoints on this origin), the size of the
// game's area, telling the game when the page is hidden or shown, writing the
// saved files back at least once a second and when the page is hidden, no
// browser gestures over the game, and the service worker for offline play.
"use strict";
(function () {
  const area = document.getElementById("area");
  const canvas = document.getElementById("canvas");
  const cover = document.getElementById("cover");
  const SAVED_FILES = "/persistent";
  const SAVE_EVERY_MS = 1000;

  // Flags from the address: ?seed=N and ?level=ID (what else is given is ignored).
  const query = new URLSearchParams(location.search);
  const args = [];
  const seed = query.get("seed");
  if (seed && /^[0-9]{1,19}$/.test(seed)) args.push("--seed", seed);
  const level = query.get("level");
  if (level && /^[A-Za-z0-9_-]{1,64}$/.test(level)) args.push("--level", level);

  let started = false;
  let filesReady = false;
  let saving = false;
  let saveAgain = false;

  // Writes the saved files back to IndexedDB; one write at a time, the next
  // one right after when more was asked meanwhile. Never waited for.
  function saveFiles() {
    if (!filesReady) return;
    if (saving) {
      saveAgain = true;
      return;
    }
    saving = true;
    FS.syncfs(false, (error) => {
      saving = false;
      if (error) console.warn("The saved files could not be written to the browser's storage: " + error);
      if (saveAgain) {
        saveAgain = false;
        saveFiles();
      }
    });
  }

  function failed(why) {
    document.getElementById("failed").style.display = "flex";
    document.getElementById("failed-why").textContent = String(why || "");
  }

  function visibility(hidden) {
    if (started) Module._cakeants_page_visibility(hidden ? 1 : 0);
    if (hidden) saveFiles();
  }

  window.cakeantsTimes = { navigationToFirstFrameMs: null };
  const Module = (window.Module = {
    canvas: canvas,
    arguments: args,
    // The game's area in CSS pixels.
    cakeantsPage: {
      width: () => Math.max(1, Math.round(area.clientWidth)),
      height: () => Math.max(1, Math.round(area.clientHeight)),
      saveFiles: saveFiles,
      firstFrame: () => {
        window.cakeantsTimes.navigationToFirstFrameMs = performance.now();
        cover.style.display = "none";
      },
    },
    preRun: [
      () => {
        // The saved files are in the browser's storage: read before main runs.
        FS.mkdir(SAVED_FILES);
        FS.mount(IDBFS, {}, SAVED_FILES);
        Module.addRunDependency("cakeants-saved-files");
        FS.syncfs(true, (error) => {
          if (error) console.warn("The saved files could not be read from the browser's storage: " + error);
          filesReady = true;
          Module.removeRunDependency("cakeants-saved-files");
        });
        // The page's own server answers the publisher services' requests
        // (cakeants-devserver --web-root); without it they fail and the
        // game keeps its built-in configuration.
        if (location.protocol === "http:" || location.protocol === "https:") {
          for (const name of ["CAKEANTS_CONFIG_ENDPOINT", "CAKEANTS_SERVER_TIME_ENDPOINT", "CAKEANTS_EVENTS_ENDPOINT"])
            ENV[name] = location.origin;
        }
        ENV.LANG = (navigator.language || "en").replace("-", "_") + ".UTF-8";
      },
    ],
    onRuntimeInitialized: () => {
      started = true;
      setInterval(saveFiles, SAVE_EVERY_MS);
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (why) => failed(why),
  });

  document.addEventListener("visibilitychange", () => visibility(document.visibilityState === "hidden"));
  window.addEventListener("pagehide", () => visibility(true));
  window.addEventListener("pageshow", (event) => {
    if (event.persisted) visibility(false);
  });
  new ResizeObserver(() => {
    if (started) Module._cakeants_page_resized();
  }).observe(area);

  // No browser gestures over the game: scrolling, pinch and double-tap zoom, the long-press menu.
  const stop = (event) => event.preventDefault();
  for (const type of ["touchmove", "gesturestart", "gesturechange", "dblclick", "contextmenu"])
    document.addEventListener(type, stop, { passive: false });
  canvas.addEventListener("touchstart", stop, { passive: false });

  if (!window.WebAssembly || !window.WebGL2RenderingContext)
    failed("It needs WebAssembly and WebGL 2.");

  // Offline play after the first visit (only where the page is a secure context).
  if ("serviceWorker" in navigator && window.isSecureContext) {
    navigator.serviceWorker.register("sw.js").catch((error) => console.warn("No offline copy: " + error));
  }
})();
