// The conversation with the desktop: every request is a POST whose path is the command; the
// reply is short text. A 403 means the desktop serves too many browsers: its page is shown until
// a slot frees.
"use strict";
DZ.Refused = function (page) { this.page = page; };

DZ.post = function (command) {
  return fetch(command, { method: "POST", cache: "no-store", credentials: "same-origin" })
    .then(function (response) {
      return response.text().then(function (text) {
        if (response.status === 403) { throw new DZ.Refused(text); }
        if (!response.ok) { throw new Error("HTTP " + response.status); }
        return text === "---" ? "" : text;
      });
    });
};

// The status list as numbers and texts; null when the length prefix does not fit.
DZ.parseStatus = function (reply) {
  var at = reply.indexOf(";");
  if (at < 0) { return null; }
  var length = parseInt(reply.slice(0, at), 10);
  var list = reply.slice(at + 1);
  if (Array.from(list).length !== length) { return null; }
  return [length].concat(list.split(";"));
};
