// The page's own wording in German and English; the desktop's language decides ("GETLANG").
"use strict";
DZ.texts = {
  de: {
    calibration: "Kalibrierung", correction: "Korrekturfaktoren", next: "Weiter", cancel: "Abbruch",
    repeat: "Wiederholen", plus: "+1 dB", minus: "\u22121 dB", noiseOn: "Rauschen an", noiseOff: "Rauschen aus",
    pinkOn: "Rosa Rauschen an", pinkOff: "Rosa Rauschen aus", peakReset: "Maxima zur\u00fccksetzen",
    search: "Suche des lautesten Orts", idle: "Keine Messung", measuring: "Messung l\u00e4uft",
    dialog: "Dialog ge\u00f6ffnet", offline: "Keine Verbindung zu Dezimo", blocks: "Intervalle",
    crest: "Crestfaktor", maximum: "Maximalpegel", remaining: "Restdauer", step: "Schritt",
    state: "Zustand", level: "Pegel", seconds: "s", day: "Tag", night: "Nacht", fullscreen: "Vollbild",
    micM: "Messmikrofon", micR: "Referenzmikrofon", functionTest: "Funktionspr\u00fcfung",
  },
  en: {
    calibration: "Calibration", correction: "Correction factors", next: "Next", cancel: "Cancel",
    repeat: "Repeat", plus: "+1 dB", minus: "\u22121 dB", noiseOn: "Noise on", noiseOff: "Noise off",
    pinkOn: "Pink noise on", pinkOff: "Pink noise off", peakReset: "Reset maxima",
    search: "Loudest location search", idle: "No measurement", measuring: "Measuring",
    dialog: "Dialog open", offline: "No connection to Dezimo", blocks: "intervals",
    crest: "Crest factor", maximum: "Maximum level", remaining: "Remaining", step: "Step",
    state: "State", level: "Level", seconds: "s", day: "Day", night: "Night", fullscreen: "Full screen",
    micM: "Measuring microphone", micR: "Reference microphone", functionTest: "Function test",
  },
  lang: "de",
};
DZ.t = function (key) {
  var table = DZ.texts[DZ.texts.lang] || DZ.texts.de;
  return table[key] || key;
};
