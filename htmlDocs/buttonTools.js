// Buttons of the remote panel: each sends its command and polls again at once, so that the
// panel follows the desktop without waiting for the next round.
"use strict";
DZ.commandButton = function (label, command, primary) {
  var button = document.createElement("button");
  button.type = "button";
  button.textContent = label;
  if (primary) { button.className = "primary"; }
  button.addEventListener("click", function () {
    button.disabled = true;
    DZ.post(command).catch(function () { /* the next poll shows the state */ })
      .then(function () { button.disabled = false; DZ.pollNow(); });
  });
  return button;
};

// A panel description: { title, info, buttons: [[label, command, primary], ...] }. The buttons are
// rebuilt only when their set changes, so that a press is not lost to a redraw.
DZ.showPanel = function (content) {
  DZ.setText(document.getElementById("remoteTitle"), content.title);
  DZ.setText(document.getElementById("remoteInfo"), content.info);
  var box = document.getElementById("remoteButtons");
  var key = JSON.stringify(content.buttons);
  if (box.dataset.key === key) { return; }
  box.dataset.key = key;
  box.replaceChildren();
  content.buttons.forEach(function (b) { box.appendChild(DZ.commandButton(b[0], b[1], b[2])); });
};

DZ.searchPanel = function (signalOn) {
  return {
    title: DZ.t("search"), info: "",
    buttons: [signalOn ? [DZ.t("pinkOff"), "STOPPINK", false] : [DZ.t("pinkOn"), "STARTPINK", true],
              [DZ.t("peakReset"), "PEAKRESET", false]],
  };
};
