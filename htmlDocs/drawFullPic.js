// Drawing the whole view from the model: the four fields, the event name, the status line and
// the remote panel of the running dialog.
"use strict";
DZ.statusLine = function (m) {
  switch (m.status) {
    case DZ.STATUS.MEASURING: return DZ.t("measuring") + " \u2022 " + m.blocks + " " + DZ.t("blocks");
    case DZ.STATUS.SEARCH: case DZ.STATUS.SEARCH_SIGNAL: return DZ.t("search");
    case DZ.STATUS.CALIBRATION: return DZ.t("calibration");
    case DZ.STATUS.CORRECTION: return DZ.t("correction");
    case DZ.STATUS.OTHER: return DZ.t("dialog");
    default: return DZ.t("idle");
  }
};

DZ.drawAll = function () {
  var m = DZ.model;
  for (var i = 0; i < DZ.FIELD_COUNT; i++) { DZ.paintField(i, m.slots[i]); }
  DZ.setText(document.getElementById("event"), m.eventName);
  var footer = document.getElementById("status");
  footer.classList.remove("offline");
  DZ.setText(footer, DZ.statusLine(m));
  DZ.drawRemote(m);
  DZ.fitDigits();
};

DZ.drawOffline = function () {
  var footer = document.getElementById("status");
  footer.classList.add("offline");
  DZ.setText(footer, DZ.t("offline"));
};

// The remote panel: the loudest-location search, the calibration or the correction.
DZ.drawRemote = function (m) {
  var panel = document.getElementById("remote");
  var content = null;
  if (m.status === DZ.STATUS.SEARCH || m.status === DZ.STATUS.SEARCH_SIGNAL) {
    content = DZ.searchPanel(m.status === DZ.STATUS.SEARCH_SIGNAL);
  } else if (m.status === DZ.STATUS.CALIBRATION) {
    content = DZ.kalPanel(m.extra);
  } else if (m.status === DZ.STATUS.CORRECTION && m.extra.length > 0) {
    content = DZ.korPanel(m.extra);
  }
  panel.hidden = content === null;
  if (content !== null) { DZ.showPanel(content); }
};
