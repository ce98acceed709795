// The page's side of the calls in net_calls.h. Module.zarnPage is the page (page/page.js).
mergeInto(LibraryManager.library, {
  zarn_page_net_send: function (lines) {
    Module['zarnPage'].netSend(UTF8ToString(lines));
  },
  zarn_page_net_taken: function (line) {
    Module['zarnPage'].netTaken(UTF8ToString(line));
  },
});
