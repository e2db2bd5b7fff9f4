// Small text helpers: texts go into the page as text (never as HTML), and only when they changed,
// so that the layout is not redone on every poll.
"use strict";
DZ.setText = function (element, text) {
  if (element && element.textContent !== text) { element.textContent = text; }
};

// "95;dB" -> { main: "95", unit: "dB" }.
DZ.splitValue = function (value) {
  var at = value.indexOf(";");
  return at < 0 ? { main: value, unit: "" } : { main: value.slice(0, at), unit: value.slice(at + 1) };
};
