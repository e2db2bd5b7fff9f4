// Event handlers of the page: size and orientation changes, the menu, and polling again at once
// when the page becomes visible.
"use strict";
DZ.installHandlers = function () {
  var refit = function () { window.requestAnimationFrame(DZ.fitDigits); };
  window.addEventListener("resize", refit);
  window.addEventListener("orientationchange", refit);
  document.getElementById("menuButton").addEventListener("click", DZ.toggleMenu);
  document.addEventListener("visibilitychange", function () {
    if (!document.hidden) { DZ.pollNow(); }
  });
};
