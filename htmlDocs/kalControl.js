// The calibration's remote panel. While the desktop calibrates, the status list carries the
// dialog's step and, while the dialog is open, crest factor x 10, the computed maximum level, the
// remaining seconds and the microphone (1 M, 2 R, +256 function test), in step 4 the warning.
"use strict";
DZ.kalPanel = function (extra) {
  var step = parseInt(extra[0], 10) || 0;
  var lines = [DZ.t("step") + " " + step];
  if (extra.length >= 5) {
    var mic = parseInt(extra[4], 10) || 0;
    var name = (mic & 3) === 2 ? DZ.t("micR") : DZ.t("micM");
    lines.push((mic & 256 ? DZ.t("functionTest") + " \u2022 " : "") + name);
    lines.push(DZ.t("crest") + ": " + ((parseInt(extra[1], 10) || 0) / 10).toFixed(1) + " dB");
    lines.push(DZ.t("maximum") + ": " + extra[2] + " dB");
    if (step === 2) { lines.push(DZ.t("remaining") + ": " + extra[3] + " " + DZ.t("seconds")); }
    if (step === 4 && extra.length > 5) { lines.push(extra.slice(5).join(";")); }
  }
  return {
    title: DZ.t("calibration"), info: lines.join("\n"),
    buttons: [[DZ.t("cancel"), "KALCANCEL", false], [DZ.t("repeat"), "KALREPEAT", false],
              [DZ.t("next"), "KALNEXT", true]],
  };
};
