// The platform's page side, run before main(): the data directory on IndexedDB, and the sound
// started on the player's first touch. Linked into every web build with --pre-js.

(function () {
  // Where the game keeps its files in the browser. The folder is mounted on IndexedDB and filled
  // from it before main() starts, so the save file of the last visit is there when the game looks.
  var dataDir = '/persistent/Keltrona';
  var storage = Module['keltronaStorage'] = {
    dataDir: dataDir,
    loaded: false,   // the folder was filled from IndexedDB
    busy: false,     // a copy to IndexedDB is under way
    again: false,    // another change came during it
    copies: 0,       // copies that completed
    failures: 0,
    lastError: ''
  };

  function describe(error) {
    if (!error) return 'unknown error';
    if (error.message) return error.message;
    if (typeof error.errno === 'number') return 'error ' + error.errno;
    return String(error);
  }

  Module['preRun'] = [].concat(Module['preRun'] || []);
  Module['preRun'].push(function () {
    // The game reads the folder's name from the environment, like any other data directory.
    ENV['KELTRONA_DATA_DIR'] = dataDir;
    // The page is the game's only window, so SDL's browser video driver is the real one.
    ENV['SDL_VIDEODRIVER'] = 'emscripten';
    FS.mkdirTree(dataDir);
    FS.mount(IDBFS, {}, dataDir);
    addRunDependency('keltrona-data-dir');
    FS.syncfs(true, function (error) {
      if (error) {
        // No IndexedDB (a private window, storage turned off): the game runs, its progress lasts
        // as long as the page.
        err('keltrona: the browser gives no lasting storage (' + describe(error) +
            '); progress is kept only while this page is open');
      } else {
        storage.loaded = true;
      }
      removeRunDependency('keltrona-data-dir');
    });
  });

  // Copies the folder to IndexedDB. One copy at a time: a change during a copy starts one more after
  // it, which carries every change made until then.
  Module['keltronaPersistDataDir'] = function persist() {
    if (storage.busy) {
      storage.again = true;
      return;
    }
    storage.busy = true;
    FS.syncfs(false, function (error) {
      storage.busy = false;
      if (error) {
        storage.failures++;
        storage.lastError = describe(error);
        err('keltrona: could not keep the data directory in the browser\'s storage (' + storage.lastError +
            '); the progress stays in memory and the next save tries again');
      } else {
        storage.copies++;
      }
      if (storage.again) {
        storage.again = false;
        persist();
      }
    });
  };

  // Browsers keep sound off until the player touches the page: the first touch, click or key starts
  // SDL's audio context (the game runs silently until then).
  function startSound() {
    var sdl = Module['SDL2'];
    var context = sdl && sdl.audioContext;
    if (!context) return;  // no sound device opened yet; the next touch tries again
    if (!context.keltronaQuietResume && context.resume) {
      // A key that quits (Escape) also starts the sound, here and in SDL's own listener, and the quit
      // closes the context before the resume completes: that rejection is no fault of the page.
      var resume = context.resume.bind(context);
      context.resume = function () {
        return resume().catch(function (error) { if (context.state !== 'closed') throw error; });
      };
      context.keltronaQuietResume = true;
    }
    if (context.state === 'suspended' && context.resume) context.resume();
    if (context.state !== 'suspended') {
      ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
        window.removeEventListener(type, startSound, true);
      });
    }
  }
  if (typeof window !== 'undefined') {
    ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
      window.addEventListener(type, startSound, true);
    });
  }
})();
