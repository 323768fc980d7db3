// The page around the game (put before Emscripten's own code): the address's query becomes the
// command line, the save folder lives in the browser's IndexedDB, the game's log is kept for
// whoever looks (and for the tests), and sound is resumed at the player's first touch.
//
//   slapduel.html?seed=3&ad-fill=1&script=0.5 tap 540 1500;2 quit
//
// Flags with a value: seed, scene, frames, matches, ad-fill, ad-user, fixed-step, msaa; switches (no
// value): autoplay, offline, ad-faults, mute, stats. `script` is an input script, its lines
// separated by ';' or newlines. Anything else in the query is ignored.

var slapduelFlags = ['seed', 'scene', 'frames', 'matches', 'ad-fill', 'ad-user', 'fixed-step', 'msaa'];
var slapduelSwitches = ['autoplay', 'offline', 'ad-faults', 'mute', 'stats'];
var slapduelScriptFile = '/tmp/page-script.txt';
var slapduelSaveFolder = '/save';

Module['arguments'] = [];
var slapduelScript = null;
(function () {
  var query = new URLSearchParams(window.location.search);
  query.forEach(function (value, key) {
    if (key === 'script') {
      slapduelScript = value.split(';').join('\n');
      Module['arguments'].push('--script', slapduelScriptFile);
    } else if (slapduelFlags.indexOf(key) >= 0) {
      Module['arguments'].push('--' + key, value);
    } else if (slapduelSwitches.indexOf(key) >= 0) {
      Module['arguments'].push('--' + key);
    } else {
      console.warn('slapduel: ignored "' + key + '" in the address');
    }
  });
})();

// Every line the game logs, in order.
Module['slapduelLog'] = [];
Module['print'] = function (text) {
  Module['slapduelLog'].push(text);
  console.log(text);
};
Module['printErr'] = function (text) {
  Module['slapduelLog'].push(text);
  console.warn(text);
};

// The save folder is read from IndexedDB before the game starts.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir(slapduelSaveFolder);
  FS.mount(IDBFS, {}, slapduelSaveFolder);
  if (slapduelScript !== null) FS.writeFile(slapduelScriptFile, slapduelScript);
  addRunDependency('slapduel-save');
  FS.syncfs(true, function (err) {
    if (err) console.warn('slapduel: could not read the save from the browser: ' + err);
    removeRunDependency('slapduel-save');
  });
});
Module['onRuntimeInitialized'] = function () {
  var status = document.getElementById('status');
  if (status) status.remove();
};

// After each save the game asks for the folder to be written to IndexedDB: one write at a time,
// and one more after it if the game saved again meanwhile.
var slapduelSync = { busy: false, again: false, wanted: 0 };
// The newest generation of the save asked for, and the newest known to be in IndexedDB.
Module['slapduelWantedGeneration'] = 0;
Module['slapduelSavedGeneration'] = 0;
function slapduelRunSync() {
  slapduelSync.busy = true;
  var target = slapduelSync.wanted;
  FS.syncfs(false, function (err) {
    slapduelSync.busy = false;
    if (err) {
      console.warn('slapduel: could not store the save in the browser: ' + err);
    } else {
      Module['slapduelSavedGeneration'] = Math.max(Module['slapduelSavedGeneration'], target);
    }
    if (slapduelSync.again) {
      slapduelSync.again = false;
      slapduelRunSync();
    }
  });
}
Module['slapduelSyncSave'] = function (generation) {
  slapduelSync.wanted = Math.max(slapduelSync.wanted, generation);
  Module['slapduelWantedGeneration'] = slapduelSync.wanted;
  if (slapduelSync.busy) {
    slapduelSync.again = true;
  } else {
    slapduelRunSync();
  }
};
Module['slapduelEnded'] = function (code) {
  Module['slapduelExitCode'] = code;
};
// Tests and the curious: slapduel.prefs() is the save as "KEY VALUE" lines.
Module['prefs'] = function () {
  return Module['ccall']('slapduel_prefs', 'string', [], []);
};
window['slapduel'] = Module;

// Browsers start audio suspended until the player touches the page.
(function () {
  var Original = window.AudioContext || window.webkitAudioContext;
  if (!Original) return;
  var made = [];
  function Recorded(options) {
    var context = new Original(options);
    made.push(context);
    return context;
  }
  Recorded.prototype = Original.prototype;
  window.AudioContext = Recorded;
  window.webkitAudioContext = Recorded;
  function resume() {
    made.forEach(function (c) {
      if (c.state === 'suspended') c.resume();
    });
  }
  ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resume, true);
  });
})();
