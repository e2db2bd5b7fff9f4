// The page menu: day or night colours (kept in this browser) and full screen.
"use strict";
DZ.applyTheme = function (theme) {
  var day = theme === "day";
  document.body.classList.toggle("day", day);
  document.body.classList.toggle("night", !day);
  document.getElementById("logo").src = day ? "dayLogo.svg" : "nightLogo.svg";
  try { localStorage.setItem("dezimoTheme", theme); } catch (e) { /* private mode: not kept */ }
  DZ.buildMenu();
};

DZ.buildMenu = function () {
  var menu = document.getElementById("menu");
  var day = document.body.classList.contains("day");
  var item = function (label, pressed, action) {
    var button = document.createElement("button");
    button.type = "button";
    button.textContent = label;
    if (pressed !== null) { button.setAttribute("aria-pressed", String(pressed)); }
    button.addEventListener("click", action);
    return button;
  };
  menu.replaceChildren(
    item(DZ.t("day"), day, function () { DZ.applyTheme("day"); }),
    item(DZ.t("night"), !day, function () { DZ.applyTheme("night"); }));
  if (document.documentElement.requestFullscreen) {
    menu.appendChild(item(DZ.t("fullscreen"), null, function () {
      if (document.fullscreenElement) { document.exitFullscreen(); } else { document.documentElement.requestFullscreen(); }
    }));
  }
};

DZ.toggleMenu = function () {
  var menu = document.getElementById("menu");
  menu.hidden = !menu.hidden;
  document.getElementById("menuButton").setAttribute("aria-expanded", String(!menu.hidden));
  DZ.fitDigits();
};
