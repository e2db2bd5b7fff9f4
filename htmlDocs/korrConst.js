// The correction dialog's wizard states as the remote status string reports them, grouped by what
// the remote panel shows and offers in them.
"use strict";
DZ.korr = {
  LEVEL_STATES: [11, 19],              // the test-signal level can be set
  NOISE_STATES: [4, 20],               // the internal noise generator can be switched
  COUNTDOWN_STATES: [5, 8, 26, 35],    // a measurement runs: remaining seconds
  DIFFERENCE_STATES: [8, 26],          // live level differences instead of factors
  TEXT_STATES: [1, 6, 32],             // a description text follows
  SUMMARY_STATE: 30,                   // the summary of the candidate places follows
  DURATION_STATE: 24,
  LEVEL_PRESETS: [10, 20, 30, 40, 50], // "ABSVOLnn": -nn dB
  has: function (list, state) { return list.indexOf(state) >= 0; },
};
