// Drawing one value field: value and unit, caption, and the level state as the field's colour
// class (s0 no value, s1 normal, s2 warning, s3 limit, s4 near the limit blinking, s5 limit
// blinking).
"use strict";
DZ.paintField = function (index, slot) {
  var field = document.getElementById("field" + index);
  if (!field) { return; }
  var value = DZ.splitValue(slot.value);
  DZ.setText(field.querySelector(".main"), value.main);
  DZ.setText(field.querySelector(".unit"), value.unit);
  DZ.setText(field.querySelector(".caption"), slot.caption);
  var state = Math.max(0, Math.min(5, slot.state | 0));
  var wanted = "field s" + state + (value.main.trim() === "" ? " empty" : "");
  if (field.className !== wanted) { field.className = wanted; }
  field.dataset.wert = slot.value;
  field.dataset.count = String(slot.valueCounter);
};
