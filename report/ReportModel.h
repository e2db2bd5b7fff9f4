#pragma once
// The printed measurement report as content, before any page exists: the protocol as a list of
// headings, label/value lines and paragraphs (with the places of the block table, the page
// break before the summary and the signature), the single-values list and the choice for the
// graph page. The page layout (report/print) only places what this model holds, so every value
// of the report is decided here, GUI-free. Reads the record; any thread.

#include <string>
#include <vector>

#include "data/TDaten.h"
#include "report/BlockTable.h"
#include "report/PrintInfo.h"
#include "report/SingleValues.h"

namespace dezimo {

enum class ProtocolItemKind {
    Heading,     // `label` in bold, with extra room above it
    Line,        // `label` at the left, `value` in bold from 38 % of the width (wrapped)
    Paragraph,   // `value` over the full width
    NewPage,     // the summary starts on a page of its own
    BlockTable,  // the place of the block table
    Signature,   // `label`: the author line; `value`: "Ort, Datum, Unterschrift" below it
};

struct ProtocolItem {
    ProtocolItemKind kind;
    std::string label;
    std::string value;
    bool operator==(const ProtocolItem&) const = default;
};

struct ReportRequest {
    int langId = 1;
    std::string fileName;  // shown in every page's footer; empty: the record's own file name
    PrintInfo protocol;
    PrintInfo singleValues;
    PrintInfo graph;
};

struct ReportDocument {
    int langId = 1;
    std::string jobTitle;  // "Dezimo Messprotokoll <event>"
    // The frame of every page.
    std::string title;      // "Messprotokoll"
    std::string subtitle;   // "zur Schallpegelmessung gemäß DIN15905-5"
    std::string pageLabel;  // "Seite: " (the page number follows)
    std::string footer;     // "Datei: <file>"; empty without file name

    bool printProtocol = false;
    std::vector<ProtocolItem> protocol;
    BlockTable blocks;

    bool printSingleValues = false;
    SingleValuesList singleValues;
    std::string singleValuesNote;  // "Hinweis: Die Werte stellen ... dar", on every page
    std::string endOfList;         // "*** ENDE DER AUFLISTUNG ***"
    std::string placeDateSignature;
    std::string signer;  // empty when the record names none

    bool printGraph = false;
    PrintInfo graph;  // curves and colour of the graph page

    // The closing paragraph of the protocol for the number of protocol pages.
    std::string ClosingParagraph(int protocolPages) const;
    std::string closingFormat;  // with "%d" for the page count
};

ReportDocument BuildReport(const TDaten& record, const ReportRequest& request);

}  // namespace dezimo
