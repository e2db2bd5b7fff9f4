// `dezimo-cli info FILE`: prints the header of a measurement file (settings, limits, calibration,
// corrections), its documentation texts, the counts of values, blocks and messages, and the
// maxima; with --messages also the timed messages. The texts are printed with their control
// characters escaped (PrintableText.h).

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

#include "app/cli/CliCommand.h"
#include "app/cli/CliFileDialogs.h"
#include "app/cli/PrintableText.h"
#include "common/Clock.h"
#include "common/FixedNumber.h"
#include "data/TDaten.h"
#include "texts/TextTable.h"

namespace dezimo::cli {
namespace {

// runInfo parses FILE, --messages, --lang and the password options, loads the file with
// LoadForReading and passes the record to printRecord. printRecord prints one aligned name/value
// line per header item, then the texts listed in kTexts, and the message list when asked for.
// Times go through formatTime, levels through level and texts through indented, so an unset time,
// an unformattable level or a text with several lines keeps the column layout. kTexts links a
// printed name to each string member of the header, and its static_assert keeps its length equal
// to kHeaderTextsInFileOrder.
constexpr const char* kUsage =
    "usage: dezimo-cli info FILE [--messages] [--lang de|en] [password options]\n"
    "Prints header, texts, counts and maxima of the measurement file FILE.\n"
    "  --messages           also list the timed messages\n"
    "  --lang de|en         language of the level labels (default: from the locale)\n";

// Appends the password options' usage to this command's usage, as export-csv does.
int usageError(const std::string& message) {
    return reportUsageError("info", message, std::string(kUsage) + CliPasswordSource::kUsage);
}

// "YYYY-MM-DD HH:MM:SS", or "-" for a time that was never set.
std::string formatTime(TDateTime t) {
    // Only finite values strictly between 1.0 and 2958466.0 are decoded; anything else prints as
    // "-".
    if (!std::isfinite(t) || t <= 1.0 || t >= 2958466.0) {
        return "-";
    }
    const DateTimeParts p = decodeDateTime(t);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
    return buffer;
}

std::string formatVersion(std::int64_t id) {
    // Casting to unsigned first makes the right shift of a negative id fill with zeros, so each
    // part stays within 0 to 65535.
    const auto part = [id](int shift) {
        return std::to_string((static_cast<std::uint64_t>(id) >> shift) & 0xFFFF);
    };
    return part(48) + "." + part(32) + "." + part(16) + "." + part(0);
}

void line(const char* name, const std::string& value) {
    // The name is left-aligned and padded to 18 characters, so the values start in one column.
    std::printf("%-18s %s\n", name, value.c_str());
}

// A level read from the file; one no measurement can give (a damaged or hostile file) shows as
// "---" rather than as a cut-off number.
std::string level(double dB, int decimals = 1) {
    const std::optional<std::string> number = FormatFixed(dB, decimals);
    return number ? *number + " dB" : "---";
}

// A text of the file made printable (PrintableText.h); its further lines continue under its
// first line.
std::string indented(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    for (;;) {
        // Splits at '\n'. A '\r' is removed only from a line that a '\n' follows, so a final '\r'
        // without a newline is passed on to printableText.
        const std::size_t end = text.find('\n', start);
        std::string_view textLine =
            std::string_view(text).substr(start, end == std::string::npos ? end : end - start);
        if (end != std::string::npos && !textLine.empty() && textLine.back() == '\r') {
            textLine.remove_suffix(1);
        }
        out += printableText(textLine);
        if (end == std::string::npos) {
            return out;
        }
        // The 20 spaces match the text column of the "Texts:" block: 2 spaces, a 17-character name
        // and 1 space.
        out += '\n' + std::string(20, ' ');
        start = end + 1;
    }
}

// A name paired with a pointer to a string member of the header, so that one loop can print every
// text.
struct NamedText {
    const char* name;
    std::string TsaveItHeader13::*field;
};

constexpr NamedText kTexts[] = {
    {"Soundkarte", &TsaveItHeader13::Soundkarte},
    {"Ort", &TsaveItHeader13::Ort},
    {"Plz", &TsaveItHeader13::Plz},
    {"LocationText", &TsaveItHeader13::LocationText},
    {"Adresse", &TsaveItHeader13::Adresse},
    {"Veranstaltung", &TsaveItHeader13::Veranstaltung},
    {"Veranstalter", &TsaveItHeader13::Veranstalter},
    {"Verantwortlicher", &TsaveItHeader13::Verantwortlicher},
    {"ZEITRAUM", &TsaveItHeader13::ZEITRAUM},
    {"Verordnung", &TsaveItHeader13::Verordnung},
    {"KALTEXT", &TsaveItHeader13::KALTEXT},
    {"KALOFF", &TsaveItHeader13::KALOFF},
    {"textKorrIA", &TsaveItHeader13::textKorrIA},
    {"textKorrIC", &TsaveItHeader13::textKorrIC},
    {"textKorrIF", &TsaveItHeader13::textKorrIF},
    {"KORRE", &TsaveItHeader13::KORRE},
    {"KORRCALC", &TsaveItHeader13::KORRCALC},
    {"LimitText", &TsaveItHeader13::LimitText},
    {"PAFIRMA", &TsaveItHeader13::PAFIRMA},
    {"UNTERSCHREIB", &TsaveItHeader13::UNTERSCHREIB},
    {"PAKONTAKT", &TsaveItHeader13::PAKONTAKT},
    {"HINWEIS", &TsaveItHeader13::HINWEIS},
    {"PA", &TsaveItHeader13::PA},
    {"KORMAXPos", &TsaveItHeader13::KORMAXPos},
    {"KORMESSPos", &TsaveItHeader13::KORMESSPos},
    {"myOwnName", &TsaveItHeader13::myOwnName},
    {"COPYKALFROM", &TsaveItHeader13::COPYKALFROM},
    {"COPYKORFROM", &TsaveItHeader13::COPYKORFROM},
    {"COPYDATAFROM", &TsaveItHeader13::COPYDATAFROM},
};
// Makes the build fail when the header gains or loses a text and this table is not updated to
// match.
static_assert(std::size(kTexts) == kHeaderTextsInFileOrder.size());

// Works on a copy of the header returned by GetHeader. ForceProt(0), (1) and (2) add ", evaluated"
// to the Leq, short Leq and peak lines.
void printRecord(const TDaten& record, const std::string& file, bool withMessages) {
    const int lang = CurrentLang();
    const TsaveItHeader13 header = record.GetHeader();
    const TSaveData13& d = header.theData;

    line("File:", file);
    line("Program version:", formatVersion(d.DZVERSION));
    line("Start:", formatTime(d.start));
    const int minutes = record.GetDauerInMinuten();
    // A negative minute count leaves out the duration and prints only the stop time.
    line("Stop:", formatTime(d.STOP) + (minutes >= 0 ? "  (" + std::to_string(minutes) + " min)" : ""));
    line("Leq:", record.GetLEQLabel(lang) + ", limit " + std::to_string(d.LIMITLEQ) + " dB, warning " +
                     std::to_string(d.WARNLEQ) + " dB" + (record.ForceProt(0) ? ", evaluated" : ""));
    line("Short Leq:", record.GetLEQKLabel(lang) + ", limit " + std::to_string(record.GetMaxLeqK()) +
                           " dB, warning " + std::to_string(d.leqKWarn) + " dB" +
                           (record.ForceProt(1) ? ", evaluated" : ""));
    line("Peak-type level:", record.GetPeakLabel() + ", limit " + std::to_string(d.LIMITPEAK) +
                                 " dB, warning " + std::to_string(d.WARNPEAK) + " dB" +
                                 (record.ForceProt(2) ? ", evaluated" : ""));
    line("Decimals:", std::to_string(record.GetNKS()));
    line("Value interval:", std::to_string(d.INTERVAL) + " s");
    line("Calibration:",
         formatTime(d.KALTIME) + ", " + level(d.kalVal, 2) + ", calibrator " + level(d.kalRefSpl));
    line("Check before:", formatTime(d.offTimeVor) + ", deviation " + level(d.offValVor, 2));
    line("Check after:", formatTime(d.offTimeNach) + ", deviation " + level(d.offValNach, 2));
    line("Correction kind:", std::to_string(d.KORRTYP));
    line("Correction A:", level(record.GetKorr(kFilterA), 2) + " (" + formatTime(d.korrTimeA) + ")");
    line("Correction C:", level(record.GetKorr(kFilterC), 2) + " (" + formatTime(d.korrTimeC) + ")");
    line("Correction Z:", level(record.GetKorr(kFilterZ), 2) + " (" + formatTime(d.korrTimeZ) + ")");
    line("Values:", std::to_string(record.GetWerteAnzahl()));
    line("Blocks:", std::to_string(record.GetNumBlocks()));
    line("Messages:", std::to_string(record.GetSmsCount()));
    const TMaxInfo max = record.GetMaxData();
    line("Maximum Leq:", level(max.maxLeqVal) + " at " + formatTime(max.maxLeqTime));
    line("Maximum short Leq:", level(max.maxLeqKVal) + " at " + formatTime(max.maxLeqKTime));
    line("Maximum peak:", level(max.maxPeakVal) + " at " + formatTime(max.maxPeakTime));
    line("Leq 120 min:", level(d.LEQ120));
    line("Leq whole:", level(d.LEQFull));

    std::printf("Texts:\n");
    for (const NamedText& t : kTexts) {
        std::printf("  %-17s %s\n", t.name, indented(header.*(t.field)).c_str());
    }
    if (withMessages) {
        std::printf("Message list:\n");
        // Each message's text goes through indented, so its further lines continue on their own
        // indented lines.
        for (int i = 0; i < record.GetSmsCount(); ++i) {
            const TSMS sms = record.GetSms(i);
            std::printf("  %s  %s\n", formatTime(sms.zeitpunkt).c_str(), indented(sms.meldung).c_str());
        }
    }
}

int runInfo(const std::vector<std::string>& args) {
    std::optional<std::string> file;
    std::optional<std::string> lang;
    bool withMessages = false;
    CliPasswordSource password;
    // The first argument that is empty or does not start with '-' becomes FILE. A second such
    // argument, or an unknown option, is a usage error.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string error;
        if (arg == "--help" || arg == "-h") {
            std::printf("%s%s", kUsage, CliPasswordSource::kUsage);
            return kExitOk;
        } else if (password.parseOption(args, i, error)) {
            // parseOption may recognise its option and still report an error, such as a missing
            // value, which is checked here.
            if (!error.empty()) {
                return usageError(error);
            }
        } else if (arg == "--messages") {
            withMessages = true;
        } else if (arg == "--lang") {
            if (i + 1 >= args.size()) {
                return usageError("--lang needs a value (de or en)");
            }
            // The value is stored unchecked here; ChooseCliLanguage validates it after the loop.
            lang = args[++i];
        } else if (!file && (arg.empty() || arg[0] != '-')) {
            file = arg;
        } else {
            return usageError("unexpected argument '" + arg + "'");
        }
    }
    if (!file) {
        return usageError("missing FILE");
    }
    if (!ChooseCliLanguage(lang)) {
        return usageError("unknown language '" + *lang + "' (use de or en)");
    }

    SystemClock clock;
    TDaten record(clock);
    if (!LoadForReading(record, *file, password, "info")) {
        return kExitFailure;
    }
    printRecord(record, *file, withMessages);
    return kExitOk;
}

const CliCommandRegistrar kRegistrar{
    {"info", "print header, texts, counts and maxima of a measurement file", &runInfo}};

}  // namespace
}  // namespace dezimo::cli
