/*
 * Turns a record and a print request into a ReportDocument whose values are all decided before any
 * page layout runs. BuildReport fills the page frame texts and footer, then, for each part the
 * request selects, the protocol items, the block table, the single-values list and the graph
 * choice, and finally the closing format that ClosingParagraph completes once the page count is
 * known. ProtocolBuilder copies the record's header once and runs its sections in a fixed order,
 * each appending to one item list that Build hands back. The item order is the printed order, so
 * moving a section call moves that part of the protocol.
 */
#include "report/ReportModel.h"

#include "report/ReportFormat.h"
#include "report/ReportQuantities.h"
#include "texts/LevelNames.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// A correction or calibration is kept with its time only when it happened: times up to 10 days
// after 1899-12-30 stand for "not done".
constexpr TDateTime kNotSet = 10.0;
constexpr int kCopyStateCorrection = 2;  // COPYSTATE bit: the correction was taken over

// "%s %s" filled with two values in turn.
std::string fillTwo(const std::string& text, const std::string& first, const std::string& second) {
    std::string result = text;
    for (const std::string* value : {&first, &second}) {
        if (const std::size_t at = result.find("%s"); at != std::string::npos) {
            result.replace(at, 2, *value);
        }
    }
    return result;
}

// Holds the record, a copy of its header and the growing item list; built for one Build call.
class ProtocolBuilder {
public:
    ProtocolBuilder(const TDaten& record, const ReportRequest& request, const ReportFormat& format)
        : r(record),
          m_header(record.GetHeader()),
          d(m_header.theData),
          m_request(request),
          f(format),
          m_lang(format.LangId()) {}

    // Build moves m_items out, so the builder serves one call only.
    std::vector<ProtocolItem> Build() {
        event();
        measurement();
        corrections();
        calibration();
        checks();
        furtherInformation();
        summary();
        return std::move(m_items);
    }

private:
    std::string t(int id) const { return GetTextLang(id, m_lang); }
    void heading(const std::string& text) { m_items.push_back({ProtocolItemKind::Heading, text, {}}); }
    void line(const std::string& label, const std::string& value) {
        // The length test counts code points, so an empty value or a one-character value such as
        // "-" is printed as NoValueText.
        m_items.push_back({ProtocolItemKind::Line, label, Utf8Length(value) < 2 ? NoValueText : value});
    }
    void paragraph(const std::string& text) { m_items.push_back({ProtocolItemKind::Paragraph, {}, text}); }
    // Only times above 0 are shown; the event date uses the higher kNotSet threshold instead.
    std::string eventTime(TDateTime time) const { return time > 0.0 ? f.DateTimeHm(time) : NoValueText; }
    // The negated test also catches NaN. The time is appended only above 1.0, so a maximum of 98.4
    // with time 0 gives just its level, such as "98,4 dB" in German.
    std::string maximum(const TMaxInfo& maxima, int messId) const {
        const double value = QuantityMax(maxima, messId);
        if (!(value > 0.0)) {
            return NoValueText;
        }
        const TDateTime time = QuantityMaxTime(maxima, messId);
        return f.Level(value) + (time > 1.0 ? ", " + f.DateTime(time) : std::string());
    }

    void event() {
        heading(t(kTextEventDetails));
        // The joined text always holds the newline, ", " and a blank, at least 4 code points, so
        // this line never falls back to NoValueText even when every part is empty.
        line(t(kTextVenue),
             m_header.LocationText + "\n" + m_header.Adresse + ", " + m_header.Plz + " " + m_header.Ort);
        line(t(kTextEventName), m_header.Veranstaltung);
        line(t(kTextEventDate), d.start > kNotSet ? f.Date(d.start) : NoValueText);
        line(t(kTextOrganiser), m_header.Veranstalter);
        line(t(kTextStartAndEnd), m_header.ZEITRAUM);
    }

    void measurement() {
        heading(t(kTextMeasurementDetails));
        line(t(kTextMeasuringCompany), m_header.Verantwortlicher);
        line(t(kTextReportAuthor), m_header.UNTERSCHREIB);
        // Contact and PA company lines are left out entirely when shorter than 2 code points,
        // instead of showing NoValueText.
        if (Utf8Length(m_header.PAKONTAKT) >= 2) {
            line(t(kTextPhoneEmail), m_header.PAKONTAKT);
        }
        if (Utf8Length(m_header.PAFIRMA) >= 2) {
            line(t(kTextPaStaff), m_header.PAFIRMA);
        }
        const TDateTime stop = r.GetStopTime();
        // Start and stop times at 0 or below show "--:--" rather than NoValueText.
        line(t(kTextStartOfMeasurement), d.start > 0.0 ? f.DateTime(d.start) : "--:--");
        line(t(kTextEndOfMeasurement), stop > 0.0 ? f.DateTime(stop) : "--:--");
        line(t(kTextPaSystem), m_header.PA);
    }

    void corrections() {
        heading(t(kTextCorrectionFactors));
        if ((d.COPYSTATE & kCopyStateCorrection) != 0) {
            line(t(kTextCorrectionCopiedFrom), m_header.COPYKORFROM);
        }
        // Types 1, 2 and 3 choose the consecutive, none and two-microphone paragraphs; any other
        // type gives a NoValueText paragraph. Type 3 fills its two "%s" with the date and the time
        // of the microphone calibration.
        switch (d.KORRTYP) {
            case 1:
                paragraph(t(kTextCorrectionConsecutive));
                break;
            case 2:
                paragraph(t(kTextCorrectionNone));
                break;
            case 3: {
                const TDateTime micCal = r.GetVMicCalDate();
                paragraph(fillTwo(t(kTextCorrectionTwoMicrophones), f.Date(micCal), f.TimeHms(micCal)));
                break;
            }
            default:
                paragraph(NoValueText);
                break;
        }
        const TFilterStatus filters = r.GetFilterStatus();
        // With exactly one time-weighted filter, one place line is written, picked in the order A,
        // C, then id 4, and type 2 labels its time as a point in time. Otherwise each used filter
        // gets its own place line with its suffix.
        if (filters.timeCount == 1) {
            const int id = filters.useA ? 1 : filters.useC ? 2 : 4;
            line(t(kTextImmissionPlace), r.GetKorrText(id));
            line(t(d.KORRTYP == 2 ? kTextPointInTime : kTextTimeOfMeasurement), eventTime(r.GetKorrTime(id)));
        } else {
            for (const auto& [used, id, suffix] :
                 {std::tuple{filters.useA, 1, " MIA"}, std::tuple{filters.useC, 2, " MIC"},
                  std::tuple{filters.useF, 4, " MI"}}) {
                if (used) {
                    line(t(kTextImmissionPlace) + suffix, r.GetKorrText(id));
                    line(t(kTextTimeOfMeasurement), eventTime(r.GetKorrTime(id)));
                }
            }
        }
        // The substitute place only exists when a correction was used (type not 2); its measuring
        // time is shown only for type 3.
        if (d.KORRTYP != 2) {
            line(t(kTextSubstitutePlace), m_header.KORRE);
            if (d.KORRTYP == 3) {
                line(t(kTextTimeOfMeasurement), eventTime(d.korrEMess));
            }
        }
    }

    void calibration() {
        heading(t(kTextCalibrationHeading));
        paragraph(t(d.KALART == 0   ? kTextCalibratedWithCalibrator
                    : d.KALART == 1 ? kTextCalibratedByComparison
                                    : kTextCalibrationKindUnknown));
        line(t(kTextDeviceDetails), m_header.KALTEXT);
        line(t(kTextCalibrationLabel), eventTime(d.KALTIME));
        // An accuracy class of 0 or below is left out.
        if (d.PRECISION > 0) {
            line(t(kTextAccuracy), GetClassText(d.PRECISION, m_lang, f.DecimalSeparator()));
        }
        if (d.kalRefSpl > 0.0) {
            // The reference level gets one decimal with "dB" appended directly after the number.
            line(t(kTextReferenceLevel), f.Number(d.kalRefSpl, 1) + "dB");
        }
    }

    void checks() {
        // The section appears only when a check lies strictly after the calibration. The
        // before-block below uses the kNotSet test instead, so a check at exactly the calibration
        // time still prints "calibration data used" when an after-check opens the section.
        const bool before = d.offTimeVor > d.KALTIME;
        const bool after = d.offTimeNach > d.KALTIME;
        if (!before && !after) {
            return;
        }
        heading(t(kTextFunctionCheck));
        line(t(kTextCalibrator), m_header.KALOFF);
        if (d.offTimeVor > kNotSet) {
            line(t(kTextBeforeMeasurement), f.DateTime(d.offTimeVor));
            // Exact equality marks the check as the calibration itself, so no reference level or
            // deviation is printed for it.
            if (d.offTimeVor == d.KALTIME) {
                line({}, t(kTextCalibrationDataUsed));
            } else {
                if (d.offVRefSpl > 0.0) {
                    line(t(kTextReferenceLevel), f.Number(d.offVRefSpl, 1) + "dB");
                }
                line(t(kTextDeviationFromCalibration), f.Deviation(d.offValVor));
            }
        }
        if (after) {
            line(t(kTextAfterMeasurement), f.DateTime(d.offTimeNach));
            if (d.offNRefSpl > 0.0) {
                line(t(kTextReferenceLevel), f.Number(d.offNRefSpl, 1) + "dB");
            }
            line(t(kTextDeviationFromCalibration), f.Deviation(d.offValNach));
        }
        if (before && after) {
            // Drift is after minus before: +0.3 after and -0.1 before give "+0,4 dB" in German.
            line(t(kTextDriftDuringMeasurement), f.Deviation(d.offValNach - d.offValVor));
        }
    }

    void furtherInformation() {
        heading(t(kTextFurtherInformation));
        line(t(kTextPeakLimitation), m_header.LimitText);
        // The version is formatted from DZVERSION as stored in the record.
        line(t(kTextSoftwareUsed), t(kTextProductName) + ", Version: " + ReportFormat::Version(d.DZVERSION));
        line(t(kTextSoundCardUsed), m_header.Soundkarte);
        line(t(kTextCalculatedMaximum), f.Level(d.MAXVAL));
        line(t(kTextFurtherInformation), m_header.HINWEIS);
    }

    // The summary opens with a NewPage item so it starts on a page of its own.
    void summary() {
        const PrintInfo& chosen = m_request.protocol;
        const TMaxInfo maxima = r.GetMaxData();
        m_items.push_back({ProtocolItemKind::NewPage, {}, {}});
        heading(t(kTextResultSummary));
        for (int messId = kQuantityLeq; messId <= kQuantityPeak; ++messId) {
            // Evaluated quantities need both the record's ForceProt and the request's choice;
            // informative ones are gathered separately with ProtInfo.
            if (r.ForceProt(messId) && chosen.Includes(messId)) {
                heading(QuantityLabel(r, messId, m_lang, true));
                line(t(kTextPermittedLevel), f.Level(QuantityLimit(r, messId)));
                line(t(kTextMeasurementMaximum), maximum(maxima, messId));
            }
        }
        std::vector<int> informative;
        for (int messId = kQuantityLeq; messId <= kQuantityPeak; ++messId) {
            if (r.ProtInfo(messId) && chosen.Includes(messId)) {
                informative.push_back(messId);
            }
        }
        // The informative heading appears only when it has at least one line under it.
        if (chosen.l120 || chosen.lFull || !informative.empty()) {
            heading(t(kTextInformativeValues));
            for (const int messId : informative) {
                line(QuantityLabel(r, messId, m_lang, true), maximum(maxima, messId));
            }
            if (chosen.l120) {
                line(MakeLeqLabel(r.GetFilter(kQuantityLeq), 7200, false, m_lang), f.Level(d.LEQ120));
            }
            if (chosen.lFull) {
                line(t(kTextLeqWholeMeasurement), f.Level(d.LEQFull));
            }
        }
        heading(t(kTextCorrectionFactorsUsed));
        // One signed correction line per weighting in A, C, Z order, three decimals, "---" at -100
        // dB or below.
        for (const int id : ReportWeightings(r)) {
            line(t(id == 1   ? kTextCorrectionKA
                   : id == 2 ? kTextCorrectionKC
                             : kTextCorrectionFactorZ),
                 f.Correction(r.GetKorr(id), true));
        }
        // Only the BlockTable position is recorded here; BuildReport fills doc.blocks separately.
        if (d.DAUERLEQ > 0) {
            m_items.push_back({ProtocolItemKind::BlockTable, {}, {}});
        }
        // Every special message is listed, each with its date and time as label.
        if (const int count = r.GetSmsCount(); count > 0) {
            heading(t(kTextSpecialEventsHeading));
            for (int i = 0; i < count; ++i) {
                const TSMS message = r.GetSms(i);
                line(f.DateTime(message.zeitpunkt), message.meldung);
            }
        }
        const std::string& signer = m_header.UNTERSCHREIB;
        // The author's name joins the label only when it has at least 2 code points.
        m_items.push_back({ProtocolItemKind::Signature,
                           t(kTextReportAuthor) + (Utf8Length(signer) >= 2 ? " " + signer : std::string()),
                           t(kTextPlaceDateSignature)});
    }

    const TDaten& r;
    // Declared before d, which binds to theData inside this copy; d must stay after m_header or it
    // would refer to an unbuilt member.
    const TsaveItHeader13 m_header;
    const TSaveData13& d;
    const ReportRequest& m_request;
    // Held by reference: the ReportFormat must outlive the builder, as the local format in
    // BuildReport does.
    const ReportFormat& f;
    const int m_lang;
    std::vector<ProtocolItem> m_items;
};

}  // namespace

// Only the first "%d" is replaced: "%d pages." with 3 gives "3 pages."; without "%d" the text
// comes back unchanged.
std::string ReportDocument::ClosingParagraph(int protocolPages) const {
    std::string text = closingFormat;
    if (const std::size_t at = text.find("%d"); at != std::string::npos) {
        text.replace(at, 2, std::to_string(protocolPages));
    }
    return text;
}

ReportDocument BuildReport(const TDaten& record, const ReportRequest& request) {
    // The record's NKS sets the level decimals; lang is read back from the format so texts and
    // numbers share one language.
    const ReportFormat format(request.langId, record.GetNKS());
    const int lang = format.LangId();
    const auto t = [lang](int id) { return GetTextLang(id, lang); };

    ReportDocument doc;
    doc.langId = lang;
    doc.jobTitle = t(kTextReportJobTitle) + " " + record.GetVeranstaltung();
    doc.title = t(kTextMeasurementReport);
    doc.subtitle = t(kTextReportSubtitle);
    doc.pageLabel = t(kTextPageLabel);
    // An empty request file name falls back to the record's save name; if both are empty the
    // footer stays empty.
    const std::string fileName = request.fileName.empty() ? record.GetSaveName() : request.fileName;
    if (!fileName.empty()) {
        doc.footer = t(kTextFileLabel) + fileName;
    }

    doc.printProtocol = request.protocol.selected;
    if (doc.printProtocol) {
        // The protocol items and the block table are built only when the protocol is selected.
        doc.protocol = ProtocolBuilder(record, request, format).Build();
        doc.blocks = BuildBlockTable(record, request.protocol, format, BlockTableStyle::Printed);
    }

    doc.printSingleValues = request.singleValues.selected;
    if (doc.printSingleValues) {
        // The single-values option is passed as markLimits, so marking happens only when the
        // request chose it.
        doc.singleValues =
            BuildSingleValues(record, request.singleValues, request.singleValues.option, format);
        doc.singleValuesNote = t(kTextMaximaNote);
        doc.endOfList = t(kTextEndOfList);
    }
    doc.placeDateSignature = t(kTextPlaceDateSignature);
    if (const std::string signer = record.GetUnterzeichner(); Utf8Length(signer) >= 2) {
        doc.signer = signer;
    }

    doc.printGraph = request.graph.selected;
    // The graph settings are copied even when the graph is not selected.
    doc.graph = request.graph;

    // Both attachments give the plural label and "A, B"; one gives the singular label and its
    // name; neither leaves only the pages sentence.
    doc.closingFormat = t(kTextDocumentPages) + ".";
    if (doc.printSingleValues && doc.printGraph) {
        doc.closingFormat += " " + t(kTextAttachments) + ": " + t(kTextSingleValues) + ", " + t(kTextGraph);
    } else if (doc.printSingleValues || doc.printGraph) {
        doc.closingFormat +=
            " " + t(kTextAttachment) + ": " + t(doc.printSingleValues ? kTextSingleValues : kTextGraph);
    }
    return doc;
}

}  // namespace dezimo
