/*
 * Writes the report as plain text lines with tab-separated labels and values. TextReportBuilder
 * copies the record's header, makes its own ReportFormat and runs its sections in fixed order,
 * each appending lines to one list; long values are wrapped by WrapReportValue into continuation
 * lines. BuildTextReport returns no lines for a record that is not loaded, and TextReportString
 * ends every line with a newline.
 */
#include "report/TextReport.h"

#include "report/BlockTable.h"
#include "report/ReportFormat.h"
#include "report/ReportQuantities.h"
#include "texts/LevelNames.h"
#include "texts/TextFill.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

constexpr std::size_t kMaxValueLength = 90;
// Labels of up to 20 code points get two tabs.
constexpr std::size_t kOneTabLabelLength = 20;  // longer labels are followed by one tab only
constexpr TDateTime kNotSet = 10.0;
constexpr int kCopyStateCorrection = 2;
// Above this count the messages section is left out entirely.
constexpr int kMaxListedMessages = 10'000;

std::string fillTwo(const std::string& text, const std::string& first, const std::string& second) {
    std::string result = text;
    for (const std::string* value : {&first, &second}) {
        if (const std::size_t at = result.find("%s"); at != std::string::npos) {
            result.replace(at, 2, *value);
        }
    }
    return result;
}

// Expects at least four cells; they are joined with three tabs.
std::string joinCells(const BlockTableCells& cells) {
    return cells[0] + "\t" + cells[1] + "\t" + cells[2] + "\t" + cells[3];
}

class TextReportBuilder {
public:
    // f is built before m_lang, which reads its language back, so the member order must stay as
    // declared.
    TextReportBuilder(const TDaten& record, int langId)
        : r(record),
          m_header(record.GetHeader()),
          d(m_header.theData),
          f(langId, record.GetNKS()),
          m_lang(f.LangId()) {}

    std::vector<std::string> Build() {
        event();
        corrections();
        calibration();
        furtherInformation();
        summary();
        blocks();
        messages();
        // The closing author line, after an empty line, appears only for an author of at least 2
        // code points.
        if (Utf8Length(m_header.UNTERSCHREIB) >= 2) {
            plain({});
            plain(t(kTextReportAuthor) + ": " + m_header.UNTERSCHREIB);
        }
        return std::move(m_lines);
    }

private:
    std::string t(int id) const { return GetTextLang(id, m_lang); }
    void plain(const std::string& text) { m_lines.push_back(text); }
    // A label and its value; a text of fewer than 2 characters shows "---".
    void line(const std::string& label, const std::string& value) {
        // The length is checked on the flattened value, so a value of only line breaks still shows
        // NoValueText.
        lineAsIs(label, Utf8Length(FlattenLines(value)) < 2 ? NoValueText : value);
    }
    void lineAsIs(const std::string& label, const std::string& value) {
        const std::string gap = Utf8Length(label) > kOneTabLabelLength ? "\t" : "\t\t";
        const std::vector<std::string> parts = WrapReportValue(value);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // Continuation lines start with a blank and two tabs so they line up under the value
            // column.
            m_lines.push_back((i == 0 ? label + gap : std::string(" \t\t")) + parts[i]);
        }
    }
    std::string eventTime(TDateTime time) const { return time > 0.0 ? f.DateTimeHm(time) : NoValueText; }

    void event() {
        plain(t(kTextEventDetails));
        plain({});
        plain(t(kTextVenue) + (m_header.LocationText.empty() ? std::string() : " " + m_header.LocationText));
        plain({});
        plain(" " + m_header.Adresse);
        plain(" " + m_header.Plz + " " + m_header.Ort);
        line(t(kTextEventName), m_header.Veranstaltung);
        line(t(kTextEventDate), d.start > kNotSet ? f.Date(d.start) : NoValueText);
        plain({});
        line(t(kTextOrganiser), m_header.Veranstalter);
        line(t(kTextStartAndEnd), m_header.ZEITRAUM);
        plain({});
        plain(t(kTextMeasurementDetails));
        line("  " + t(kTextMeasuringCompany), m_header.Verantwortlicher);
        // The author goes through lineAsIs, so an empty author prints an empty value instead of
        // NoValueText.
        lineAsIs("  " + t(kTextReportAuthor), m_header.UNTERSCHREIB);
        line("  " + t(kTextPhoneEmail), m_header.PAKONTAKT);
        line("  " + t(kTextSoundOperators), m_header.PAFIRMA);
        const TDateTime stop = r.GetStopTime();
        line("  " + t(kTextStartOfMeasurement), d.start > 0.0 ? f.DateTime(d.start) : "--:--");
        line("  " + t(kTextEndOfMeasurement), stop > 0.0 ? f.DateTime(stop) : "--:--");
        plain({});
        line(t(kTextPaSystem), m_header.PA);
        plain({});
    }

    void corrections() {
        // Types 1 and 3 print their correction text only when the measuring time is above 0, else
        // "not done"; the copied-from notice appears only for these types. Other types get one
        // correction line with NoValueText.
        if (d.KORRTYP == 1 || d.KORRTYP == 3) {
            if (d.korrEMess > 0.0) {
                if (d.KORRTYP == 1) {
                    plain(t(kTextCorrectionConsecutive));
                } else {
                    const TDateTime micCal = r.GetVMicCalDate();
                    plain(t(kTextCorrectionTwoMicrophonesShort));
                    plain(fillTwo(t(kTextCorrectionMeasured), f.Date(d.korrEMess), f.TimeHms(d.korrEMess)));
                    plain(fillTwo(t(kTextReferenceMicCalibration), f.Date(micCal), f.TimeHms(micCal)));
                }
            } else {
                plain(t(kTextNotDone));
            }
            if ((d.COPYSTATE & kCopyStateCorrection) != 0) {
                plain(t(kTextCorrectionCopiedFrom) + " " + m_header.COPYKORFROM);
            }
        } else {
            line(t(kTextCorrectionFactors), NoValueText);
        }
        const TFilterStatus filters = r.GetFilterStatus();
        // Same choice of filters as the printed protocol, but the F suffix is empty and the time
        // label never changes.
        if (filters.timeCount == 1) {
            const int id = filters.useA ? 1 : filters.useC ? 2 : 4;
            line(t(kTextImmissionPlace), r.GetKorrText(id));
            line(t(kTextTimeOfMeasurement), eventTime(r.GetKorrTime(id)));
        } else {
            for (const auto& [used, id, suffix] :
                 {std::tuple{filters.useA, 1, " MIA:"}, std::tuple{filters.useC, 2, " MIC:"},
                  std::tuple{filters.useF, 4, ""}}) {
                if (used) {
                    line(t(kTextImmissionPlace) + suffix, r.GetKorrText(id));
                    line(t(kTextTimeOfMeasurement), eventTime(r.GetKorrTime(id)));
                }
            }
        }
        line(t(kTextSubstitutePlace), m_header.KORRE);
        // The substitute place is always listed; its measuring time for every type except 3.
        if (d.KORRTYP != 3) {
            line(t(kTextTimeOfMeasurement), eventTime(d.korrEMess));
        }
        if (d.KORRTYP == 2) {
            plain(t(kTextNoCorrectionUsed));
            plain(t(kTextMeasuredAtImmissionPlace));
            // The immission place text follows its label with no blank added.
            plain(t(kTextPlaceOfImmission) + m_header.textKorrIA);
        }
    }

    void calibration() {
        line({}, t(kTextCalibrationLabel));
        line(t(kTextTimeColon), eventTime(d.KALTIME));
        plain(d.KALART == 0   ? t(kTextCalibratedWithCalibrator)
              : d.KALART == 1 ? t(kTextCalibratedByComparison)
                              : std::string(NoValueText));
        line(t(kTextDeviceDetails), m_header.KALTEXT);
        if (d.kalRefSpl > 0.0) {
            line(t(kTextReferenceLevel), f.Number(d.kalRefSpl, 1) + " dB");
        }
        // The accuracy line is written even for a class of 0.
        line(t(kTextAccuracy), GetClassText(d.PRECISION, m_lang, f.DecimalSeparator()));
        // Checks are shown from kNotSet on, without comparing them with the calibration time.
        if (d.offTimeVor > kNotSet) {
            plain({});
            plain(t(kTextFunctionCheck));
            line(t(kTextDeviceDetails), m_header.KALOFF);
            line(t(kTextCheckBeforeMeasurement), f.DateTime(d.offTimeVor));
            if (d.offTimeVor == d.KALTIME) {
                plain(t(kTextCalibrationDataUsed));
            } else {
                if (d.offVRefSpl > 0.0) {
                    line(t(kTextReferenceLevel), f.Number(d.offVRefSpl, 1) + " dB");
                }
                line(t(kTextDeviationFromCalibration), f.Deviation(d.offValVor));
            }
        }
        if (d.offTimeNach > kNotSet) {
            line(t(kTextCheckAfterMeasurement), f.DateTime(d.offTimeNach));
            line(t(kTextDeviationFromCalibration), f.Deviation(d.offValNach));
            if (d.offTimeVor > kNotSet) {
                line(t(kTextDriftDuringMeasurement), f.Deviation(d.offValNach - d.offValVor));
            }
        }
    }

    void furtherInformation() {
        line(t(kTextPeakLimitation), m_header.LimitText);
        // A stored version of 0 or below falls back to the running program's version id.
        const std::int64_t version = d.DZVERSION > 0 ? d.DZVERSION : ProgramVersionId();
        line(t(kTextSoftwareUsed), t(kTextProductName) + ", Version: " + ReportFormat::Version(version));
        line(t(kTextSoundCardUsed), m_header.Soundkarte);
        line(t(kTextCalculatedMaximum), f.Level(d.MAXVAL));
        line(t(kTextFurtherInformation) + "  ", m_header.HINWEIS);
    }

    void summary() {
        plain(t(kTextResultSummary));
        const TMaxInfo maxima = r.GetMaxData();
        // Every report quantity gets its measured maximum; the permitted level only for evaluated
        // ones, with "Max" added to every label but the short Leq's.
        for (const int messId : ReportQuantities(r)) {
            const std::string label = QuantityLabel(r, messId, m_lang, false);
            if (r.ForceProt(messId)) {
                line(FillText(t(kTextPermittedLevelOf), label + (messId == kQuantityLeqK ? "" : "Max")),
                     f.Level(QuantityLimit(r, messId)));
            }
            const double value = QuantityMax(maxima, messId);
            const TDateTime time = QuantityMaxTime(maxima, messId);
            line(t(kTextMeasuredPeakValue) + " " + label,
                 value > 0.0 ? f.Level(value) + (time > 1.0 ? ", " + f.DateTime(time) : std::string())
                             : std::string(NoValueText));
        }
        // The two long Leq values are shown only above 20.0 dB.
        if (d.LEQ120 > 20.0) {
            line(MakeLeqLabel(r.GetFilter(kQuantityLeq), 7200, false, m_lang), f.Level(d.LEQ120));
        }
        if (d.LEQFull > 20.0) {
            line(MakeLeqLabel(r.GetFilter(kQuantityLeq), kDurationWholeMeasurement, false, m_lang),
                 f.Level(d.LEQFull));
        }
        for (const int id : ReportWeightings(r)) {
            line(t(id == 1   ? kTextCorrectionKA
                   : id == 2 ? kTextCorrectionKC
                             : kTextCorrectionFactorZ),
                 f.Correction(r.GetKorr(id), false));
        }
        if (!m_header.Verordnung.empty()) {
            line(t(kTextRegulationBasis), m_header.Verordnung);
        }
    }

    void blocks() {
        // Skipped when the block length is 0 or there are no blocks. All three quantities are
        // included regardless of the request; each row gives two lines and a 65-star separator.
        if (d.DAUERLEQ == 0 || r.GetNumBlocks() == 0) {
            return;
        }
        PrintInfo all;
        all.leq = all.leqK = all.peak = true;
        const BlockTable table = BuildBlockTable(r, all, f, BlockTableStyle::Text);
        const std::string stars(65, '*');
        plain(joinCells(table.headerUpper));
        plain(joinCells(table.headerLower));
        plain(stars);
        for (const BlockTableRow& row : table.rows) {
            plain(joinCells(row.upper));
            plain(joinCells(row.lower));
            plain(stars);
        }
        if (!table.footnote.empty()) {
            plain(table.footnote);
        }
    }

    void messages() {
        const int count = r.GetSmsCount();
        if (count < 1 || count > kMaxListedMessages) {
            return;
        }
        plain({});
        plain(t(kTextSpecialEventsHeading));
        for (int i = 0; i < count; ++i) {
            const TSMS message = r.GetSms(i);
            // FlattenLines keeps each message on a single line.
            plain(" " + f.DateTime(message.zeitpunkt) + ": " + FlattenLines(message.meldung));
        }
    }

    const TDaten& r;
    const TsaveItHeader13 m_header;
    const TSaveData13& d;
    const ReportFormat f;
    const int m_lang;
    std::vector<std::string> m_lines;
};

}  // namespace

std::vector<std::string> WrapReportValue(const std::string& value) {
    const std::string flat = FlattenLines(value);
    // Values up to 90 code points come back whole as one line.
    if (Utf8Length(flat) <= kMaxValueLength) {
        return {flat};
    }
    std::vector<std::string> lines;
    std::string current;
    std::size_t from = 0;
    // The loop runs until from passes the end so the last word, ending at flat.size(), is taken;
    // repeated blanks give empty words, which are skipped.
    while (from <= flat.size()) {
        const std::size_t blank = std::min(flat.find(' ', from), flat.size());
        const std::string word = flat.substr(from, blank - from);
        from = blank + 1;
        if (word.empty()) {
            continue;
        }
        // Lines stay below kMaxValueLength characters; a longer word stands alone.
        if (!current.empty() && Utf8Length(current) + 1 + Utf8Length(word) >= kMaxValueLength) {
            lines.push_back(std::move(current));
            current.clear();
        }
        current += (current.empty() ? "" : " ") + word;
    }
    if (!current.empty()) {
        lines.push_back(std::move(current));
    }
    return lines;
}

std::vector<std::string> BuildTextReport(const TDaten& record, int langId) {
    if (!record.Loaded()) {
        return {};
    }
    return TextReportBuilder(record, langId).Build();
}

// An empty list gives an empty string; otherwise the last line also ends with '\n'.
std::string TextReportString(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace dezimo
