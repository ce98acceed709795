// The page's side of the calls in page_calls.h. Module.zarnPage is the page (page/zarn.js).
mergeInto(LibraryManager.library, {
  zarn_page_sleep__deps: ['$Asyncify'],
  zarn_page_sleep: function (millis, wakeOnInput) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['zarnPage'].sleep(millis, wakeOnInput !== 0, wakeUp);
    });
  },
  zarn_page_frame: function (machineMillis, rgba, width, height, pointerShown) {
    var pixels = HEAPU8.subarray(rgba, rgba + width * height * 4);
    Module['zarnPage'].frame(machineMillis, pixels, width, height, pointerShown !== 0);
  },
  zarn_page_audio: function (rate, samples, count) {
    Module['zarnPage'].audioBlock(rate, HEAPU8.slice(samples, samples + count));
  },
  zarn_page_snapshot: function (name, rgba, width, height) {
    var pixels = HEAPU8.slice(rgba, rgba + width * height * 4);
    Module['zarnPage'].snapshot(UTF8ToString(name), pixels, width, height);
  },
  zarn_page_picture: function (name, rgba, width, height) {
    var pixels = HEAPU8.slice(rgba, rgba + width * height * 4);
    Module['zarnPage'].picture(UTF8ToString(name), pixels, width, height);
  },
  zarn_page_replay_ended: function (byThePlayer) {
    Module['zarnPage'].replayEnded(byThePlayer !== 0);
  },
  zarn_page_ended: function (code, report) {
    Module['zarnPage'].ended(code, UTF8ToString(report));
  },
});
