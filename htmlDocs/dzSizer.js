// Fitting the view to the screen: portrait stacks the four fields, landscape puts them in a grid;
// the digits take the largest size at which the longest value still fits its field.
"use strict";
DZ.fitDigits = function () {
  var body = document.body;
  var portrait = window.innerHeight > window.innerWidth;
  body.classList.toggle("portrait", portrait);
  body.classList.toggle("landscape", !portrait);
  var field = document.getElementById("field0");
  if (!field) { return; }
  var longest = 3;
  for (var i = 0; i < DZ.FIELD_COUNT; i++) {
    var main = document.querySelector("#field" + i + " .main").textContent;
    var unit = document.querySelector("#field" + i + " .unit").textContent;
    longest = Math.max(longest, main.length + unit.length * 0.35 + 0.5);
  }
  // A digit of the bold font is about 0.62 em wide; the caption takes about a quarter in height.
  var byWidth = field.clientWidth * 0.92 / (longest * 0.62);
  var byHeight = field.clientHeight * 0.6;
  var size = Math.max(12, Math.floor(Math.min(byWidth, byHeight)));
  document.documentElement.style.setProperty("--digits", size + "px");
};
