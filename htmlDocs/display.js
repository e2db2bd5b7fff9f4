// The live loop: once a second the status list; values, captions, the event name and the language
// are fetched only when their change counters moved. A refused browser sees the desktop's page
// and tries again until a slot is free.
"use strict";
DZ.newModel = function () {
  var slots = [];
  for (var i = 0; i < DZ.SLOT_COUNT; i++) {
    slots.push({ value: "", caption: "", state: 0, valueCounter: -1, labelCounter: -1 });
  }
  return { slots: slots, status: -1, blocks: 0, info: -1, eventName: "", extra: [] };
};

DZ.refreshSlots = function (list) {
  var m = DZ.model;
  var asks = [];
  var captionsMoved = false;
  for (var i = 0; i < DZ.FIELD_COUNT; i++) {
    (function (slot, index) {
      var valueCounter = parseInt(list[DZ.LIST.VALUE_COUNTERS + index], 10);
      var labelCounter = parseInt(list[DZ.LIST.LABEL_COUNTERS + index], 10);
      slot.state = parseInt(list[DZ.LIST.STATES + index], 10) || 0;
      if (valueCounter !== slot.valueCounter) {
        asks.push(DZ.post("GETWERT" + index).then(function (v) { slot.value = v; slot.valueCounter = valueCounter; }));
      }
      if (labelCounter !== slot.labelCounter) {
        captionsMoved = true;
        asks.push(DZ.post("GETLABEL" + index).then(function (c) { slot.caption = c; slot.labelCounter = labelCounter; }));
      }
    })(m.slots[i], i);
  }
  var info = parseInt(list[DZ.LIST.INFO], 10);
  if (info !== m.info) {
    asks.push(DZ.post("GETHEADER").then(function (name) { m.eventName = name; m.info = info; }));
  }
  if (captionsMoved) {  // captions change with the desktop's language too
    asks.push(DZ.post("GETLANG").then(function (lang) {
      if (lang && lang !== DZ.texts.lang) {
        DZ.texts.lang = lang;
        document.documentElement.lang = lang;
        DZ.buildMenu();
      }
    }));
  }
  return Promise.all(asks);
};

DZ.poll = function () {
  return DZ.post("GETSTATUS").then(function (reply) {
    var list = DZ.parseStatus(reply);
    if (list === null) { throw new Error("status list"); }
    var m = DZ.model;
    m.status = parseInt(list[DZ.LIST.STATUS], 10) || 0;
    m.blocks = parseInt(list[DZ.LIST.BLOCKS], 10) || 0;
    m.extra = list.slice(DZ.LIST.EXTRA);
    return DZ.refreshSlots(list);
  }).then(function () {
    document.getElementById("refused").hidden = true;
    DZ.drawAll();
    return DZ.POLL_MS;
  }, function (problem) {
    if (problem instanceof DZ.Refused) {
      var refused = document.getElementById("refused");
      refused.hidden = false;
      // The desktop's own page; it is ours and carries no script.
      refused.innerHTML = new DOMParser().parseFromString(problem.page, "text/html").body.innerHTML;
      return DZ.REFUSED_RETRY_MS;
    }
    DZ.drawOffline();
    return DZ.POLL_MS;
  });
};

DZ.timer = null;
DZ.pollNow = function () {
  window.clearTimeout(DZ.timer);
  DZ.poll().then(function (delay) { DZ.timer = window.setTimeout(DZ.pollNow, delay); });
};

DZ.start = function () {
  DZ.model = DZ.newModel();
  var theme = "night";
  try { theme = localStorage.getItem("dezimoTheme") || "night"; } catch (e) { /* not kept */ }
  DZ.applyTheme(theme);
  DZ.installHandlers();
  DZ.fitDigits();
  DZ.pollNow();
};

DZ.start();
