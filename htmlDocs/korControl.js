// The correction's remote panel, from the dialog's status string: its state, three values
// (level differences or factors x 10), then what the state adds (a text, the noise choice, the
// remaining seconds, the generator level, the place summary).
"use strict";
DZ.korPanel = function (extra) {
  var state = parseInt(extra[0], 10) || 0;
  var k = DZ.korr;
  var tenth = function (text) { return ((parseInt(text, 10) || 0) / 10).toFixed(1); };
  var lines = [DZ.t("state") + " " + state];
  var weights = ["A", "C", "Z"];
  var values = weights.map(function (w, i) { return w + ": " + tenth(extra[1 + i]) + " dB"; });
  if (k.has(k.LEVEL_STATES, state)) { values[0] = DZ.t("level") + ": " + (extra[1] || "") + " dB"; }
  lines.push(values.join("   "));
  var tail = extra.slice(4).join(";").replace(/;$/, "");
  if (tail !== "") {
    if (k.has(k.COUNTDOWN_STATES, state)) { tail = DZ.t("remaining") + ": " + tail + " " + DZ.t("seconds"); }
    lines.push(state === k.SUMMARY_STATE ? tail.split(" \u00a7 ").join("\n") : tail);
  }
  var buttons = [[DZ.t("cancel"), "KORCANCEL", false], [DZ.t("repeat"), "KORREPEAT", false]];
  if (k.has(k.NOISE_STATES, state)) {
    buttons.push([DZ.t("noiseOn"), "INOISEON", false], [DZ.t("noiseOff"), "INOISEOFF", false]);
  }
  if (k.has(k.LEVEL_STATES, state)) {
    buttons.push([DZ.t("minus"), "KORVMINUS", false], [DZ.t("plus"), "KORVPLUS", false]);
    k.LEVEL_PRESETS.forEach(function (db) { buttons.push(["\u2212" + db + " dB", "ABSVOL" + db, false]); });
  }
  buttons.push([DZ.t("next"), "KORNEXT", true]);
  return { title: DZ.t("correction"), info: lines.join("\n"), buttons: buttons };
};
