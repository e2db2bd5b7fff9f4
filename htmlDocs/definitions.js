// Shared constants of the Dezimo live view: the command names, the polling rhythm and the layout
// of the status list the desktop answers "GETSTATUS" with.
"use strict";
window.DZ = {
  POLL_MS: 1000,        // the desktop drops a browser after 5 s without a request
  REFUSED_RETRY_MS: 3000,
  FIELD_COUNT: 4,       // value fields shown (the desktop keeps 8 slots)
  SLOT_COUNT: 8,
  STATUS: { IDLE: 0, SEARCH: 1, MEASURING: 2, CALIBRATION: 3, SEARCH_SIGNAL: 4, CORRECTION: 5, OTHER: 6 },
  // Indices in the status list after its length prefix.
  LIST: { VALUE_COUNTERS: 1, STATUS: 9, STATES: 10, LABEL_COUNTERS: 18, BLOCKS: 26, INFO: 27, EXTRA: 28 },
  model: null,
};
