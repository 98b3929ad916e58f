// Installing the game: the browser's install offer (beforeinstallprompt) is
// kept from the moment it comes, which may be before the game has loaded,
// so that the menu's install button can open the browser's dialog when the
// player asks. Browsers without that offer (iOS) install from their own
// menu, and the menu says how; a game already running installed offers
// nothing. The game asks window.hoopsortInstall.
(function () {
  "use strict";
  var kept = null;        // the browser's offer, until used
  var installed = false;  // "appinstalled" came

  function standalone() {
    return (window.matchMedia && window.matchMedia("(display-mode: standalone)").matches) ||
           navigator.standalone === true;
  }

  // iPhone, iPod and iPad (an iPad asks for the desktop page and says it is a
  // Mac: one with a touch screen is an iPad).
  function installsFromItsMenu() {
    var ua = navigator.userAgent || "";
    return /iPhone|iPad|iPod/.test(ua) || (/Macintosh/.test(ua) && navigator.maxTouchPoints > 1);
  }

  window.addEventListener("beforeinstallprompt", function (e) {
    // The menu's button asks, not the browser's own bar.
    e.preventDefault();
    kept = e;
  });
  window.addEventListener("appinstalled", function () {
    kept = null;
    installed = true;
    console.log("install: the game is installed");
  });

  window.hoopsortInstall = {
    // 0 nothing to offer, 1 the browser's install dialog, 2 its menu's way.
    offer: function () {
      if (installed || standalone()) return 0;
      if (kept) return 1;
      return installsFromItsMenu() ? 2 : 0;
    },
    // Opens the browser's dialog; an offer is good for one prompt.
    prompt: function () {
      var offer = kept;
      if (!offer || typeof offer.prompt !== "function") return false;
      kept = null;
      try {
        var shown = offer.prompt();
        var choice = offer.userChoice || shown;
        if (choice && choice.then)
          choice.then(function (c) { console.log("install: " + ((c && c.outcome) || "answered")); },
                      function (err) { console.log("install: " + err); });
      } catch (err) {
        console.log("install: " + err);
        return false;
      }
      return true;
    }
  };
})();
