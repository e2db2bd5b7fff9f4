#pragma once
// The choice for one document of the printed report (the protocol, the single values, the
// graph) and the print state of the program: printer, language and the three choices, as the
// settings keep them ("CurrentPrinter", "PrintOutLangId", "InfoPrint", "EinzelPrint",
// "GrafikPrint"). Plain values, any thread.

#include <string>

namespace dezimo {

struct PrintInfo {
    bool option = false;    // single values: frame the limit exceedances; graph: in colour
    bool selected = false;  // print this document
    bool leq = false;       // include the Leq
    bool leqK = false;      // include the short Leq
    bool peak = false;      // include the peak-type level
    bool l120 = false;      // protocol: add the 120-minute Leq
    bool lFull = false;     // protocol: add the Leq of the whole measurement
    bool valSet = false;    // confirmed in the print dialog once; until then defaults

    // The stored integer: bit 0 option, 1 selected, 2 leq, 3 leqK, 4 peak, 5 l120, 6 lFull,
    // 7 valSet.
    static PrintInfo FromBits(int bits);
    int ToBits() const;
    bool Includes(int messId) const;  // 0 Leq, 1 short Leq, 2 peak-type level
    bool operator==(const PrintInfo&) const = default;
};

// The printer name that stands for the system's default printer.
inline constexpr char kDefaultPrinterName[] = "DefaultPrinter";

struct PrintState {
    std::string printer = kDefaultPrinterName;
    int langId = 1;  // 1 German, 2 English
    PrintInfo protocol;
    PrintInfo singleValues;
    PrintInfo graph;

    // Printing without a dialog: all three choices were confirmed once.
    bool DirectPrintConfirmed() const { return protocol.valSet && singleValues.valSet && graph.valSet; }
};

}  // namespace dezimo
