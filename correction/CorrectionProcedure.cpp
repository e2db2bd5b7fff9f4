/*
 * Runs the correction wizard without any window. Each CorrectionStep is a page whose buttons are
 * shown and labelled by nextVisible, centreVisible and the *TextId methods; the actions next,
 * centre, back and cancel move between the pages. Measuring steps create a ComparisonMeasurement.
 * The owner must call poll() regularly so that due test-signal ramp steps, comparison polls and
 * delayed error buttons run against the clock. Places measured so far live in the TKorrLocation
 * store, which a later run can reuse. storeResult writes the factors, times and texts into a
 * record.
 */
#include "correction/CorrectionProcedure.h"

#include <algorithm>
#include <cmath>

#include "data/DzmFile.h"
#include "data/LocaleDateTimeFormatter.h"
#include "texts/TextFill.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Weighting selectors passed to the record's per-weighting getters and setters; the position is a
// fourth selector.
constexpr int kBitA = 1, kBitC = 2, kBitZ = 4, kBitPosition = 8;
// A description needs at least six characters on its first line before Next appears (and, on
// DirectA and DirectC, the centre button).
constexpr int kMinFirstLineChars = 6;
constexpr std::size_t kSummaryChars = 50;

int methodCode(CorrectionMethod m) {
    return static_cast<int>(m);
}

bool isMethod(int code, CorrectionMethod m) {
    return code == methodCode(m);
}

// Characters (code points) of the text's first line.
std::size_t firstLineLength(const std::string& text) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "Bühne" counts 5, not
    // 6.
    const std::string line = text.substr(0, text.find_first_of("\r\n"));
    return static_cast<std::size_t>(std::count_if(
        line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The first `n` code points of a text.
std::string cut(const std::string& text, std::size_t n) {
    std::size_t points = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // points counts lead bytes, and the text before the (n+1)-th lead byte is returned, so a
        // multi-byte character is never split. Example: n = 2 on "äbc" returns "äb".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && points++ == n) {
            return text.substr(0, i);
        }
    }
    // A text of n or fewer code points comes back whole.
    return text;
}

// A description on one line: trimmed, line breaks as blanks.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    const std::size_t first = text.find_first_not_of(' ');
    // An all-blank text becomes empty.
    return first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string formatTime(TDateTime t) {
    // The formatter is built from the environment on each call.
    const LocaleDateTimeFormatter format = LocaleDateTimeFormatter::FromEnvironment();
    return format.FormatDate(t) + " " + format.FormatTime(t);
}

// "Restdauer 12s": the text's "%d" filled with the seconds.
std::string remainingText(int seconds) {
    std::string text = GetText(kTextRemainingSeconds);
    const std::size_t at = text.find("%d");
    // A text without "%d" is returned unchanged.
    return at == std::string::npos ? text : text.replace(at, 2, std::to_string(seconds));
}

int roundTenths(double db) {
    // Factors go to the web string in tenths of a dB, with halves rounded away from zero: 1.25 dB
    // becomes 13.
    return static_cast<int>(std::lround(10.0 * db));
}

}  // namespace

// Copies what the wizard needs from the record. The three direct-entry texts are taken only when
// the stored correction type is Direct; otherwise they stay as CorrectionStart has them.
CorrectionStart correctionStartFrom(const TDaten& record) {
    CorrectionStart s;
    s.minLevelDbfs = record.GetMinKorrSpl();
    s.music = record.GetMusicKorr();
    s.calibrationM = record.GetCalVal();
    s.calibrationR = record.GetVMicCalVal();
    s.correctionType = record.GetKorrArt();
    s.positionText = record.GetKorrText(kBitPosition);
    if (record.GetKorrArt() == methodCode(CorrectionMethod::Direct)) {
        s.directTextA = record.GetKorrText(kBitA);
        s.directTextC = record.GetKorrText(kBitC);
        s.directTextZ = record.GetKorrText(kBitZ);
    }
    s.calculationText = record.GetKorrCalcText();
    s.factors = {record.GetKorr(kBitA), record.GetKorr(kBitC), record.GetKorr(kBitZ)};
    s.fileName = record.GetCopyKorFrom();
    return s;
}

CorrectionProcedure::CorrectionProcedure(const Clock& clock, UserInterfacePort& ui, FileDialogPort& files,
                                         CorrectionOutputs& outputs, ComparisonEngine& engine,
                                         TKorrLocation& store, CorrectionStart start)
    : m_clock(clock),
      m_ui(ui),
      m_files(files),
      m_outputs(outputs),
      m_engine(engine),
      m_store(store),
      m_start(std::move(start)) {
    // The wizard starts from the stored position text, the stored factors (as the direct-entry
    // values) and the source file name, so reopening shows the earlier entries.
    m_positionText = m_start.positionText;
    m_direct = m_start.factors;
    m_fileName = m_start.fileName;
}

CorrectionProcedure::~CorrectionProcedure() = default;

// Dual needs the start's canDual and Direct needs its allowDirect; every other method is always
// offered.
bool CorrectionProcedure::offers(CorrectionMethod method) const {
    switch (method) {
        case CorrectionMethod::Dual:
            return m_start.canDual;
        case CorrectionMethod::Direct:
            return m_start.allowDirect;
        default:
            return true;
    }
}

bool CorrectionProcedure::open() {
    // Without a test-signal output, stored places measured with the generator cannot be repeated.
    // The user either resets them (Left) or cancels the wizard, and the generator is switched off
    // either way.
    const bool canOut = m_outputs.testSignalAvailable();
    m_store.SetTestSignalAvailable(canOut);
    if (!canOut) {
        // askReuse asks its own question first and clears the store unless the user keeps the
        // places; only kept places lead to the reset question.
        if (m_store.GetLocCount() > 0 && m_store.GetUseTg() && askReuse()) {
            const MessageButton answer = m_ui.ShowMyMessage(
                GetText(kTextNoOutputForEarlierPlaces), kTextCorrectionCaption, kTextReset, kTextCancel, 0);
            if (answer != MessageButton::Left) {
                m_end = CorrectionEnd::Cancelled;
                return false;
            }
            m_store.Clear();
        }
        m_store.SetUseTg(false);
    }
    m_useGenerator = m_store.GetUseTg();
    // A stored correction type within Serial..Direct that is still offered preselects the method.
    // For example, type 3 (Dual) without canDual leaves the method unset.
    if (m_start.correctionType >= methodCode(CorrectionMethod::Serial) &&
        m_start.correctionType <= methodCode(CorrectionMethod::Direct) &&
        offers(static_cast<CorrectionMethod>(m_start.correctionType))) {
        m_method = m_start.correctionType;
    }
    // Reused places fix the generator level to the stored one and force Serial or Dual, the
    // methods with a place list, then go straight to the list.
    if (askReuse()) {
        m_generatorFixed = true;
        m_generatorLevel = m_store.GetSeV();
        if (m_method != methodCode(CorrectionMethod::Serial) &&
            m_method != methodCode(CorrectionMethod::Dual)) {
            m_method = methodCode(m_store.IsDualKorr() ? CorrectionMethod::Dual : CorrectionMethod::Serial);
        }
        showList();
    } else {
        showMethodPage();
    }
    return true;
}

bool CorrectionProcedure::askReuse() {
    // Stored places are offered only if they match the chosen method's microphone count (once a
    // method is set) and the current calibrations. Otherwise, or when the user answers with Delete
    // or closes the message, the store is cleared. Returns whether the places are kept.
    int n = m_store.GetLocCount();
    if (m_method != kNoCorrectionType && m_store.IsDualKorr() != dual()) {
        n = 0;
    }
    if (!m_store.DoesCalFit(m_start.calibrationM, m_start.calibrationR)) {
        n = 0;
    }
    bool reused = false;
    if (n > 0) {
        std::string text = GetText(n == 1 ? kTextEarlierPlace : kTextEarlierPlaces);
        // Places measured without the generator get an extra paragraph about the audio settings.
        if (!m_store.GetUseTg()) {
            text += "\r\n\r\n" + GetText(kTextSameAudioSettings);
        }
        reused = m_ui.ShowMyMessage(text, kTextDetermineCorrection, kTextDelete, kTextUse, 0) ==
                 MessageButton::Right;
    }
    if (!reused) {
        m_store.Clear();
    }
    return reused;
}

void CorrectionProcedure::go(CorrectionStep step) {
    // Every step change shows Next, hides the centre button and drops a pending delayed reveal;
    // callers adjust these afterwards.
    m_step = step;
    m_nextShown = true;
    m_centreShown = false;
    m_revealDueMs = -1;
}

void CorrectionProcedure::showMethodPage() {
    go(CorrectionStep::Method);
    if (m_method == kNoCorrectionType) {
        // With no method chosen, Dual is preselected when possible and no single-microphone places
        // are stored, and Serial when dual is impossible. Otherwise nothing is preselected, so
        // Next stays hidden.
        if (m_start.canDual && (m_store.GetLocCount() == 0 || m_store.IsDualKorr())) {
            m_method = methodCode(CorrectionMethod::Dual);
        } else if (!m_start.canDual) {
            m_method = methodCode(CorrectionMethod::Serial);
        }
    }
    // The remote control is told whether it may drive this run, which depends on the method.
    m_outputs.remoteControlChanged(isIpEnabled());
}

bool CorrectionProcedure::textAccepted() const {
    return firstLineLength(m_text) >= kMinFirstLineChars;
}

bool CorrectionProcedure::nextVisible() const {
    switch (m_step) {
        case CorrectionStep::Description:
        case CorrectionStep::PositionDescription:
        case CorrectionStep::FurtherDescription:
        case CorrectionStep::DirectA:
        case CorrectionStep::DirectC:
        case CorrectionStep::DirectZ:
        case CorrectionStep::DirectPosition:
            // Text pages need the Next flag and at least six characters on the first line.
            return m_nextShown && textAccepted();
        case CorrectionStep::Method:
            return m_method != kNoCorrectionType;
        case CorrectionStep::File:
            return m_fileReadable;
        // The calculation page waits until all three typed factors could be read; kInvalidFactorDb
        // marks one that could not.
        case CorrectionStep::Calculation:
            return m_direct.a > kInvalidFactorDb && m_direct.c > kInvalidFactorDb &&
                   m_direct.z > kInvalidFactorDb;
        default:
            return m_nextShown;
    }
}

bool CorrectionProcedure::centreVisible() const {
    // On DirectA and DirectC the centre button leads to the next weighting's page and appears with
    // an accepted text.
    if (m_step == CorrectionStep::DirectA || m_step == CorrectionStep::DirectC) {
        return textAccepted();
    }
    return m_centreShown;
}

int CorrectionProcedure::leftTextId() const {
    switch (m_step) {
        case CorrectionStep::PositionDescription:
        case CorrectionStep::PositionPlace:
        case CorrectionStep::PositionMeasure:
        case CorrectionStep::FurtherDescription:
        case CorrectionStep::FurtherPlace:
            // Once places are stored, the left button on the position and further-place pages
            // returns to the list instead of cancelling.
            return m_store.GetLocCount() > 0 ? kTextBack : kTextCancel;
        default:
            return kTextCancel;
    }
}

int CorrectionProcedure::centreTextId() const {
    switch (m_step) {
        case CorrectionStep::GeneratorLevel:
        case CorrectionStep::GeneratorLevelDual:
            return kTextBack;
        case CorrectionStep::DirectA:
        case CorrectionStep::DirectC:
        case CorrectionStep::List:
            return kTextFurtherPlace;
        case CorrectionStep::LevelTooLowFurther:
            return kTextToOverview;
        default:
            return kTextRepeat;
    }
}

int CorrectionProcedure::rightTextId() const {
    switch (m_step) {
        case CorrectionStep::Result:
            return kTextOk;
        case CorrectionStep::DirectA:
        case CorrectionStep::DirectC:
        case CorrectionStep::DirectZ:
            return kTextPositionData;
        default:
            return kTextNext;
    }
}

TDateTime CorrectionProcedure::factorTime(int weightingBit) const {
    if (isMethod(m_method, CorrectionMethod::FromFile) || isMethod(m_method, CorrectionMethod::Direct)) {
        // File and direct entries keep one time per weighting (index 0 for A, 1 for C, 2 for Z);
        // the other methods use the single m_date.
        return m_times[weightingBit == kBitA ? 0 : weightingBit == kBitC ? 1 : 2];
    }
    return m_date;
}

bool CorrectionProcedure::isIpEnabled() const {
    // Remote control needs the user's opt-in, a measuring method (Serial or Dual) and an active
    // browser session.
    return m_useIp &&
           (isMethod(m_method, CorrectionMethod::Serial) || isMethod(m_method, CorrectionMethod::Dual)) &&
           m_outputs.browserSessionActive();
}

bool CorrectionProcedure::directInvalid(int weightingBit) const {
    const double v = weightingBit == kBitA ? m_direct.a : weightingBit == kBitC ? m_direct.c : m_direct.z;
    // kInvalidFactorDb itself counts as unreadable; a value must lie above it.
    return v <= kInvalidFactorDb;
}

// --- the user's actions ---

void CorrectionProcedure::chooseMethod(CorrectionMethod method) {
    // Ignored outside the method page and for a method that is not offered.
    if (m_step == CorrectionStep::Method && offers(method)) {
        m_method = methodCode(method);
    }
}

void CorrectionProcedure::setText(const std::string& text) {
    m_text = text;
}

void CorrectionProcedure::setDuration(int seconds) {
    // Music needs at least 60 s and noise 15 s; every duration is capped at 120 s. Example: 30 s
    // with music is stored as 60.
    const int low = m_start.music ? 60 : 15;
    m_store.SetDauer(std::clamp(seconds, low, 120));
}

void CorrectionProcedure::setUseGenerator(bool on) {
    // Once reused places fix the generator, its use and level cannot change, so new places are
    // measured like the stored ones.
    if (m_generatorFixed) {
        return;
    }
    // The generator can be on only when a test-signal output exists.
    m_useGenerator = on && m_outputs.testSignalAvailable();
    m_store.SetUseTg(m_useGenerator);
}

void CorrectionProcedure::setGeneratorLevel(int levelDb) {
    if (m_generatorFixed) {
        return;
    }
    // The level is clamped to kMinGeneratorLevelDb..0 dB and applied to the output at once, unlike
    // rampGeneratorTo, which steps there in poll().
    m_generatorLevel = std::clamp(levelDb, kMinGeneratorLevelDb, 0);
    m_outputs.setTestSignalLevel(m_generatorLevel);
}

void CorrectionProcedure::rampGeneratorTo(int levelDb) {
    if (m_generatorFixed) {
        return;
    }
    m_rampTarget = std::clamp(levelDb, kMinGeneratorLevelDb, 0);
    // A manual ramp leads to no measuring step, so any pending one is dropped.
    m_afterRamp.reset();
    m_rampDueMs = m_clock.utcMs() + kRampStepMs;
}

void CorrectionProcedure::setUseIp(bool on) {
    // The opt-in holds only while a browser session is active.
    m_useIp = on && m_outputs.browserSessionActive();
    m_outputs.remoteControlChanged(isIpEnabled());
}

void CorrectionProcedure::setDirectFactor(int weightingBit, const std::string& text, char decimal) {
    // Unreadable text stores kInvalidFactorDb, which keeps Next hidden on the calculation page.
    const double value = parseFactor(text, decimal).value_or(kInvalidFactorDb);
    (weightingBit == kBitA ? m_direct.a : weightingBit == kBitC ? m_direct.c : m_direct.z) = value;
}

void CorrectionProcedure::selectFile(const std::string& path) {
    // m_fileInfo gets the header's event and location texts, the correction times and the place
    // texts. It gets a hint instead when the path is empty, is not a regular file or cannot be
    // read. Only a successful read makes Next appear on the file page.
    m_fileName = path;
    m_fileReadable = false;
    std::error_code ec;
    // The error_code overload makes a missing or inaccessible path give false instead of throwing.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        m_fileInfo = GetText(kTextChooseFile);
        return;
    }
    TDaten header(m_clock);
    if (LoadFromFile(header, path, LoadMode::Header, m_files) != LoadResult::Succeeded) {
        m_fileInfo = GetText(kTextCannotOpenFile) + path;
        return;
    }
    m_fileInfo = header.GetVeranstaltung() + "\n" + header.GetLocationText() + "\n" +
                 GetText(kTextCorrectionTime) + formatTime(header.GetKorrTime(kBitA));
    // The C time is added only when the file has one (above 0).
    if (header.GetKorrTime(kBitC) > 0.0) {
        m_fileInfo += "\n" + formatTime(header.GetKorrTime(kBitC));
    }
    m_fileInfo += "\n\n" + GetText(kTextPlaceOfImmission) + header.GetKorrText(kBitA) + "\n\n" +
                  GetText(kTextPlaceOfMeasurement) + header.GetKorrText(kBitPosition);
    m_fileReadable = true;
}

void CorrectionProcedure::takeFile() {
    TDaten loaded(m_clock);
    // The header is read again with LoadMode::HeaderWithPassword. On failure, the previous factors
    // and texts stay and the wizard still goes to the result page.
    if (LoadFromFile(loaded, m_fileName, LoadMode::HeaderWithPassword, m_files) == LoadResult::Succeeded) {
        m_positionText = loaded.GetKorrText(kBitPosition);
        m_factors = {loaded.GetKorr(kBitA), loaded.GetKorr(kBitC), loaded.GetKorr(kBitZ)};
        m_fileMethod = loaded.GetKorrArt();
        m_referenceCalibrationDate = loaded.GetVMicCalDate();
        const int ids[] = {kBitA, kBitC, kBitZ, kBitPosition};
        // Four times (A, C, Z, position) but only three texts are copied; the position text has
        // already gone to m_positionText.
        for (int i = 0; i < 4; ++i) {
            m_times[i] = loaded.GetKorrTime(ids[i]);
        }
        for (int i = 0; i < 3; ++i) {
            m_texts[i] = loaded.GetKorrText(ids[i]);
        }
        // A file's correction replaces measured places, so the store is cleared.
        m_store.Clear();
    }
    go(CorrectionStep::Result);
}

void CorrectionProcedure::enterPlaceStep(CorrectionStep levelStep, CorrectionStep measureStep) {
    // With the generator, the level page comes first, with the signal running at the chosen or
    // fixed level and a Back button in the centre. Without the generator, the comparison starts at
    // once.
    m_outputs.switchTestSignal(false);
    if (m_useGenerator) {
        go(levelStep);
        if (m_generatorFixed) {
            m_generatorLevel = m_store.GetSeV();
        }
        m_outputs.setTestSignalLevel(m_generatorLevel);
        m_outputs.switchTestSignal(true);
        m_centreShown = true;
        return;
    }
    go(measureStep);
    startComparison(ComparisonPlace::Candidate);
}

void CorrectionProcedure::startRampThenMeasure(CorrectionStep measureStep) {
    // With the generator, the signal starts at kMinGeneratorLevelDb, and poll() raises it by 1 dB
    // per kRampStepMs to the stored level before the measurement starts. Next stays hidden
    // meanwhile.
    const ComparisonPlace place = measureStep == CorrectionStep::PositionMeasure
                                      ? ComparisonPlace::MeasuringPosition
                                      : ComparisonPlace::Candidate;
    if (!m_useGenerator) {
        go(measureStep);
        startComparison(place);
        return;
    }
    m_generatorLevel = kMinGeneratorLevelDb;
    m_outputs.setTestSignalLevel(m_generatorLevel);
    m_outputs.switchTestSignal(true);
    m_rampTarget = m_store.GetSeV();
    m_afterRamp = measureStep;
    m_rampDueMs = m_clock.utcMs() + kRampStepMs;
    m_nextShown = false;
}

void CorrectionProcedure::next() {
    // Does nothing while Next is hidden, so the remote control cannot take a step the page does
    // not offer.
    if (!nextVisible()) {
        return;
    }
    // One corrected time for everything this step records, such as the None method's date or the
    // direct entries' times.
    const TDateTime now = m_clock.NowCorrected();
    switch (m_step) {
        case CorrectionStep::Method:
            if (isMethod(m_method, CorrectionMethod::Serial) || dual()) {
                // Reused places skip the setup pages and go straight to the list with the stored
                // generator level.
                if (askReuse()) {
                    m_generatorFixed = true;
                    m_generatorLevel = m_store.GetSeV();
                    showList();
                } else {
                    // Dual asks about the microphones first; Serial goes straight to the duration.
                    go(dual() ? CorrectionStep::Microphones : CorrectionStep::Duration);
                }
            } else if (isMethod(m_method, CorrectionMethod::None)) {
                // None asks only for a description of the measuring position, prefilled with the
                // stored one.
                m_text = m_positionText;
                go(CorrectionStep::Description);
            } else if (isMethod(m_method, CorrectionMethod::FromFile)) {
                go(CorrectionStep::File);
                // Re-reads the remembered file so that its details, and Next, appear at once.
                selectFile(m_fileName);
            } else if (isMethod(m_method, CorrectionMethod::Direct)) {
                m_text = m_start.directTextA;
                go(CorrectionStep::DirectA);
            }
            break;
        case CorrectionStep::Microphones:
            go(CorrectionStep::Duration);
            break;
        case CorrectionStep::Duration:
            // Stores the duration again so that its music or noise minimum applies even when the
            // user never changed it.
            setDuration(m_store.GetDauer());
            m_text.clear();
            go(CorrectionStep::Description);
            break;
        case CorrectionStep::Description:
            // The description becomes the position text for None, or the candidate place text
            // otherwise; Dual then asks for the measuring position before the first dual
            // measurement.
            if (isMethod(m_method, CorrectionMethod::None)) {
                m_positionText = m_text;
                m_factors = {};
                m_date = now;
                go(CorrectionStep::Result);
            } else if (dual()) {
                m_placeText = m_text;
                m_text = m_positionText;
                go(CorrectionStep::PositionDescription);
            } else {
                m_placeText = m_text;
                go(CorrectionStep::Place);
            }
            break;
        case CorrectionStep::Place:
            enterPlaceStep(CorrectionStep::GeneratorLevel, CorrectionStep::Measure);
            break;
        case CorrectionStep::PlaceDual:
            enterPlaceStep(CorrectionStep::GeneratorLevelDual, CorrectionStep::MeasureDual);
            break;
        case CorrectionStep::GeneratorLevel:
        case CorrectionStep::GeneratorLevelDual:
            go(m_step == CorrectionStep::GeneratorLevel ? CorrectionStep::Measure
                                                        : CorrectionStep::MeasureDual);
            startComparison(ComparisonPlace::Candidate);
            break;
        case CorrectionStep::PositionDescription:
            m_positionText = m_text;
            go(dual() ? CorrectionStep::PlaceDual : CorrectionStep::PositionPlace);
            break;
        case CorrectionStep::PositionPlace:
            startRampThenMeasure(CorrectionStep::PositionMeasure);
            break;
        case CorrectionStep::PlaceDone:
            if (m_useGenerator) {
                m_outputs.setTestSignalLevel(kSilenceLevelDb);
            }
            // For Serial, the store gets the place's RMS values in the slots where Dual passes
            // factors, and again as the place's RMS values, with the measuring time and the place
            // text.
            m_store.Add(m_loud.a, m_loud.c, m_loud.z, m_loudTime, m_loud.a, m_loud.c, m_loud.z, m_placeText);
            showList();
            break;
        case CorrectionStep::PositiveWarning:
            m_outputs.switchTestSignal(false);
            // Confirming the positive-factor warning accepts the factors and continues as if none
            // were positive.
            m_date = now;
            afterPositive();
            break;
        case CorrectionStep::List:
            if (dual()) {
                // For Dual, the store's GetARef/GetCRef/GetZRef values become the factors. For
                // Serial, the same getters become m_loud, which the position measurement compares
                // against.
                m_factors = {m_store.GetARef(), m_store.GetCRef(), m_store.GetZRef()};
                // The position time comes from the entry the store chose for A.
                m_positionTime = m_store.GetDateTime(m_store.GetIdKFA());
                go(CorrectionStep::Result);
            } else {
                m_loud = {m_store.GetARef(), m_store.GetCRef(), m_store.GetZRef()};
                m_text = m_positionText;
                go(CorrectionStep::PositionDescription);
            }
            break;
        case CorrectionStep::FurtherDescription:
            m_placeText = m_text;
            go(CorrectionStep::FurtherPlace);
            break;
        case CorrectionStep::FurtherPlace:
            startRampThenMeasure(CorrectionStep::MeasureFurther);
            break;
        case CorrectionStep::Fluctuation:
            // After a fluctuation the user returns to the list of stored places, or to the method
            // page when there are none.
            m_outputs.switchTestSignal(false);
            if (m_store.GetLocCount() > 0) {
                showList();
            } else {
                showMethodPage();
            }
            break;
        case CorrectionStep::File:
            takeFile();
            break;
        case CorrectionStep::DirectA:
            // Next on DirectA uses one text for all three weightings; the centre button (DirectA
            // to DirectC to DirectZ) gives each weighting its own text.
            m_start.directTextA = m_start.directTextC = m_start.directTextZ = m_text;
            m_times[0] = m_times[1] = m_times[2] = now;
            m_text = m_positionText;
            go(CorrectionStep::DirectPosition);
            break;
        case CorrectionStep::DirectC:
        case CorrectionStep::DirectZ:
            (m_step == CorrectionStep::DirectC ? m_start.directTextC : m_start.directTextZ) = m_text;
            m_times[m_step == CorrectionStep::DirectC ? 1 : 2] = now;
            m_text = m_positionText;
            go(CorrectionStep::DirectPosition);
            break;
        case CorrectionStep::DirectPosition:
            m_positionText = m_text;
            go(CorrectionStep::Calculation);
            break;
        case CorrectionStep::Calculation:
            // The typed factors and their texts become the result; nextVisible has already checked
            // that all three could be read.
            m_factors = m_direct;
            m_texts[0] = m_start.directTextA;
            m_texts[1] = m_start.directTextC;
            m_texts[2] = m_start.directTextZ;
            go(CorrectionStep::Result);
            break;
        case CorrectionStep::Result:
            m_outputs.switchTestSignal(false);
            // Ok ends the wizard with the test signal off.
            m_end = CorrectionEnd::Ok;
            break;
        default:
            break;
    }
}

void CorrectionProcedure::centre() {
    // Like next, this does nothing while the centre button is hidden.
    if (!centreVisible()) {
        return;
    }
    const TDateTime now = m_clock.NowCorrected();
    switch (m_step) {
        case CorrectionStep::GeneratorLevel:
            // Back from a generator level page stops the signal and returns to the place page, or
            // for dual to the position description.
            m_outputs.switchTestSignal(false);
            go(CorrectionStep::Place);
            break;
        case CorrectionStep::GeneratorLevelDual:
            m_outputs.switchTestSignal(false);
            m_text = m_positionText;
            go(CorrectionStep::PositionDescription);
            break;
        case CorrectionStep::DirectA:
            // Leaving A for the per-weighting pages gives Z A's text until the DirectZ page is
            // reached.
            m_start.directTextA = m_start.directTextZ = m_text;
            m_times[0] = m_times[2] = now;
            m_text = m_start.directTextC;
            go(CorrectionStep::DirectC);
            break;
        case CorrectionStep::DirectC:
            m_start.directTextC = m_text;
            m_times[1] = now;
            m_text = m_start.directTextZ;
            go(CorrectionStep::DirectZ);
            break;
        case CorrectionStep::List:
            m_text.clear();
            go(CorrectionStep::FurtherDescription);
            break;
        // Repeat after a too-low level returns to the page before the failed measurement; from a
        // further place it goes back to the list.
        case CorrectionStep::LevelTooLowPlace:
            go(CorrectionStep::Place);
            break;
        case CorrectionStep::LevelTooLowPosition:
            m_text = m_positionText;
            go(CorrectionStep::PositionPlace);
            break;
        case CorrectionStep::LevelTooLowDual:
            go(CorrectionStep::PlaceDual);
            break;
        case CorrectionStep::LevelTooLowFurther:
            showList();
            break;
        case CorrectionStep::PositiveWarning:
            // Repeat on the warning page stops the signal and starts again from the position
            // description.
            m_outputs.switchTestSignal(false);
            m_text = m_positionText;
            go(CorrectionStep::PositionDescription);
            break;
        default:
            break;
    }
}

void CorrectionProcedure::cancel() {
    // Drops any running comparison and pending ramp and silences the test signal. m_cancelMode
    // keeps the method only when cancelling from the list.
    m_comparison.reset();
    m_pollDueMs = -1;
    m_rampDueMs = -1;
    m_outputs.setTestSignalLevel(kSilenceLevelDb);
    m_cancelMode = m_step == CorrectionStep::List ? m_method : kNoCorrectionType;
    m_end = CorrectionEnd::Cancelled;
}

void CorrectionProcedure::back() {
    // Where the left button reads Cancel, back cancels the wizard; otherwise it abandons any
    // running measurement or ramp and returns to the list.
    if (leftTextId() != kTextBack) {
        cancel();
        return;
    }
    m_comparison.reset();
    m_pollDueMs = -1;
    m_rampDueMs = -1;
    m_afterRamp.reset();
    showList();
}

void CorrectionProcedure::removePlace(int id) {
    // Acts only on the list page, for an existing entry, after the user confirms with Delete. When
    // RemoveEntry returns 0, the generator is unfixed and the method page returns.
    if (m_step != CorrectionStep::List || id < 0 || id >= m_store.GetLocCount()) {
        return;
    }
    const std::string text =
        FillText(GetText(kTextDeletePlaceQuestion), "\r\n" + m_store.GetLocText(id) + "\r\n");
    if (m_ui.ShowMyMessage(text, kTextProductShortName, kTextDelete, kTextCancel, 0) != MessageButton::Left) {
        return;
    }
    if (m_store.RemoveEntry(id) == 0) {
        m_outputs.switchTestSignal(false);
        m_generatorFixed = false;
        showMethodPage();
    }
}

// --- comparison measurements ---

void CorrectionProcedure::startComparison(ComparisonPlace place) {
    const bool candidate = place == ComparisonPlace::Candidate;
    // The first candidate place of a series records the generator level, the calibrations and the
    // microphone count in the store.
    if (candidate && m_store.GetLocCount() == 0) {
        m_store.SetSeTgVol(m_generatorLevel);
        m_store.SetKorrConfig(m_start.calibrationM, m_start.calibrationR,
                              dual() ? kSeriesTwoMicrophones : kSeriesOneMicrophone);
    }
    ComparisonSetup setup;
    setup.place = place;
    setup.twoMicrophones = dual();
    setup.durationSeconds = m_store.GetDauer();
    // Converts the minimum level in dBFS to linear; for example, −60 dB gives 0.001.
    setup.startThreshold = std::pow(10.0, m_start.minLevelDbfs / 20.0);
    setup.music = m_start.music;
    m_comparison = std::make_unique<ComparisonMeasurement>(m_engine, setup);
    m_measuringStep = m_step;
    m_progress = GetText(kTextPreparation);
    m_nextShown = false;
    // The first comparison poll comes kComparisonFirstPollMs after the start, as
    // ComparisonMeasurement expects; Next stays hidden until the measurement ends.
    m_pollDueMs = m_clock.utcMs() + kComparisonFirstPollMs;
}

void CorrectionProcedure::pollComparison() {
    // Advancing the due time before polling keeps the 100 ms grid even when poll() runs late, and
    // its loop catches up missed polls.
    m_pollDueMs += kComparisonPollMs;
    switch (m_comparison->poll()) {
        case ComparisonState::Waiting:
            return;
        case ComparisonState::Running:
            m_progress = remainingText(m_comparison->remainingSeconds());
            return;
        case ComparisonState::LevelTooLow:
            // Ending states clear the due time so that poll() stops calling in.
            m_pollDueMs = -1;
            levelTooLow();
            return;
        case ComparisonState::Fluctuation:
            m_pollDueMs = -1;
            fluctuation();
            return;
        case ComparisonState::Finished:
            m_pollDueMs = -1;
            m_progress = GetText(kTextDone);
            if (m_comparison->setup().place == ComparisonPlace::Candidate) {
                finishCandidate();
            } else {
                finishPosition();
            }
            return;
    }
}

void CorrectionProcedure::finishCandidate() {
    // For Dual, factors come from R's and M's RMS values with the calibration difference and go
    // through the positive check. For Serial, the place's RMS values wait on PlaceDone until Next
    // stores them.
    m_loud = m_comparison->measuring();
    m_loudTime = m_clock.NowCorrected();
    if (dual()) {
        m_outputs.switchTestSignal(false);
        m_factors =
            dualFactors(m_comparison->reference(), m_loud, m_start.calibrationR - m_start.calibrationM);
        positiveCheck();
        return;
    }
    if (m_useGenerator) {
        m_outputs.setTestSignalLevel(kSilenceLevelDb);
    }
    go(CorrectionStep::PlaceDone);
}

void CorrectionProcedure::finishPosition() {
    m_positionTime = m_clock.NowCorrected();
    const WeightedRms& mess = m_comparison->measuring();
    // Any weighting without a value adds a hint to the progress text; serialFactors gives that
    // weighting 0 dB.
    if (!(mess.a > 0.0 && mess.c > 0.0 && mess.z > 0.0)) {
        m_progress = GetText(kTextNoMeaningfulAudio);
    }
    m_factors = serialFactors(m_loud, mess);
    m_outputs.switchTestSignal(false);
    positiveCheck();
}

void CorrectionProcedure::positiveCheck() {
    m_date = m_clock.NowCorrected();
    // Factors above kPositiveFactorWarningDb stop on a warning page, where Next accepts them and
    // the centre button repeats the measurement; otherwise the wizard continues at once.
    if (const std::optional<PositiveFactorWarning> warning = positiveFactorWarning(m_factors)) {
        go(CorrectionStep::PositiveWarning);
        m_warnHeader = GetText(warning->headerTextId);
        m_warnText = warning->text;
        m_warnIsInfo = true;
        m_centreShown = true;
        return;
    }
    afterPositive();
}

void CorrectionProcedure::afterPositive() {
    // Dual stores the place and returns to the list; Serial's factors are final and go to the
    // result page.
    if (dual()) {
        storePlace();
    } else {
        go(CorrectionStep::Result);
    }
}

void CorrectionProcedure::storePlace() {
    m_outputs.switchTestSignal(false);
    m_date = m_clock.NowCorrected();
    m_store.Add(m_factors.a, m_factors.c, m_factors.z, m_loudTime, m_loud.a, m_loud.c, m_loud.z, m_placeText);
    showList();
}

void CorrectionProcedure::showList() {
    m_outputs.switchTestSignal(false);
    go(CorrectionStep::List);
    m_centreShown = true;
    m_outputs.remoteControlChanged(isIpEnabled());
}

void CorrectionProcedure::levelTooLow() {
    // The error page depends on the measuring step. Next stays hidden, and the centre button
    // appears only after kErrorPageDelayMs, through poll().
    switch (m_step) {
        case CorrectionStep::Measure:
            go(CorrectionStep::LevelTooLowPlace);
            break;
        case CorrectionStep::PositionMeasure:
            go(CorrectionStep::LevelTooLowPosition);
            break;
        case CorrectionStep::MeasureDual:
            go(CorrectionStep::LevelTooLowDual);
            break;
        default:
            go(CorrectionStep::LevelTooLowFurther);
            break;
    }
    m_warnHeader = GetText(kTextInputLevelTooLow);
    m_warnText = GetText(kTextCheckSetup);
    m_warnIsInfo = false;
    m_nextShown = false;
    m_revealDueMs = m_clock.utcMs() + kErrorPageDelayMs;
}

void CorrectionProcedure::fluctuation() {
    m_outputs.switchTestSignal(false);
    go(CorrectionStep::Fluctuation);
    m_warnHeader = GetText(kTextLevelFluctuation);
    // The text names the band of fluctuationBand, 25 dB with music or 3 dB with noise; Next, the
    // only way on, appears after the delay.
    m_warnText = FillText(GetText(kTextLevelChangedBy), m_start.music ? "25" : "3");
    m_warnIsInfo = false;
    m_nextShown = false;
    m_revealDueMs = m_clock.utcMs() + kErrorPageDelayMs;
}

void CorrectionProcedure::poll() {
    // Runs all work that has fallen due since the last call, so a late call catches up step by
    // step.
    const std::int64_t now = m_clock.utcMs();
    // Each ramp step moves the level 1 dB toward the target, and reaching the target starts the
    // pending measuring step. Example: going from −30 to −27 takes three steps, and a due time
    // three steps behind runs all three in one call.
    while (m_rampDueMs >= 0 && now >= m_rampDueMs) {
        if (m_generatorLevel != m_rampTarget) {
            m_generatorLevel += m_generatorLevel < m_rampTarget ? 1 : -1;
            m_outputs.setTestSignalLevel(m_generatorLevel);
        }
        m_rampDueMs += kRampStepMs;
        // Also true when the level already equals the target, so such a ramp ends on its first due
        // step.
        if (m_generatorLevel == m_rampTarget) {
            m_rampDueMs = -1;
            if (m_afterRamp) {
                const CorrectionStep measureStep = *m_afterRamp;
                m_afterRamp.reset();
                go(measureStep);
                startComparison(measureStep == CorrectionStep::PositionMeasure
                                    ? ComparisonPlace::MeasuringPosition
                                    : ComparisonPlace::Candidate);
            }
        }
    }
    while (m_pollDueMs >= 0 && now >= m_pollDueMs) {
        pollComparison();
    }
    if (m_revealDueMs >= 0 && now >= m_revealDueMs) {
        m_revealDueMs = -1;
        // A fluctuation page reveals Next; the level-too-low pages reveal the centre button.
        if (m_step == CorrectionStep::Fluctuation) {
            m_nextShown = true;
        } else {
            m_centreShown = true;
        }
    }
}

std::optional<CorrectionFactors> CorrectionProcedure::liveDifferences() const {
    // Live factors while a comparison runs: at the measuring position, against the stored
    // loudest-place values; at a dual candidate, from R's and M's sums so far. A single-microphone
    // candidate has no factor yet.
    if (!m_comparison || m_comparison->state() != ComparisonState::Running) {
        return std::nullopt;
    }
    const std::optional<WeightedRms> m = m_engine.measuringSoFar();
    // No value until all three weighted M values are above 0.
    if (!m) {
        return std::nullopt;
    }
    if (m_comparison->setup().place == ComparisonPlace::MeasuringPosition) {
        return serialFactors(m_loud, *m);
    }
    if (!dual()) {
        return std::nullopt;
    }
    return dualFactors(m_engine.referenceSoFar(), *m, m_start.calibrationR - m_start.calibrationM);
}

// --- remote control ---

void CorrectionProcedure::remoteCommand(int code, int n) {
    // Maps remote codes to the same actions as the buttons, so the same visibility rules apply.
    // For 306, n = 0 lowers the level by 1 dB, n = 1 raises it by 1 dB, and any other n sets −n
    // dB; for example, n = 12 sets −12 dB.
    switch (code) {
        case 302:
            centre();
            break;
        case 303:
            next();
            break;
        case 259:
        case 305:
            cancel();
            break;
        case 306:
            if (m_step == CorrectionStep::GeneratorLevel || m_step == CorrectionStep::GeneratorLevelDual) {
                setGeneratorLevel(n == 0 ? m_generatorLevel - 1 : n == 1 ? m_generatorLevel + 1 : -n);
            }
            break;
        case 307:
            if (m_step == CorrectionStep::Place || m_step == CorrectionStep::PlaceDual) {
                // 307 turns the generator on for n > 0 and off otherwise, on the place pages only.
                setUseGenerator(n > 0);
            }
            break;
        default:
            break;
    }
}

std::string CorrectionProcedure::placeSummary() const {
    // Summarises which stored places supplied the A, C and Z factors; each group is cut to 50 code
    // points and groups are joined with " § ". With two distinct places, weightings that share an
    // entry are grouped; when neither C nor Z shares A's entry, C and Z are grouped under Z's
    // entry.
    const int a = m_store.GetIdKFA(), c = m_store.GetIdKFC(), z = m_store.GetIdKFZ();
    const auto group = [&](const std::string& label, int id) {
        return cut(label + oneLine(m_store.GetLocText(id)), kSummaryChars);
    };
    switch (m_store.GetNumDifLoc()) {
        case 1:
            return cut(oneLine(m_store.GetLocText(a)), kSummaryChars);
        case 2:
            if (a == c) {
                return group("A, C: ", a) + " § " + group("Z:   ", z);
            }
            if (a == z) {
                return group("A, Z: ", a) + " § " + group("C:   ", c);
            }
            return group("A:   ", a) + " § " + group("C, Z: ", z);
        default:
            return group("A: ", a) + " § " + group("C: ", c) + " § " + group("Z: ", z);
    }
}

std::string CorrectionProcedure::webString() const {
    // Encodes the page for the browser remote as "step;A;C;Z;" in tenths of a dB, followed by a
    // step-specific field. Example: step 5 with factors −2.3, −1.0 and 0.0 gives "5;-23;-10;0;".
    std::string s = std::to_string(static_cast<int>(m_step)) + ";";
    int values[3] = {roundTenths(m_factors.a), roundTenths(m_factors.c), roundTenths(m_factors.z)};
    // During the position and dual measurements, the live differences replace the factors, or
    // zeros before any exist.
    if (m_step == CorrectionStep::PositionMeasure || m_step == CorrectionStep::MeasureDual) {
        const std::optional<CorrectionFactors> live = liveDifferences();
        const CorrectionFactors d = live.value_or(CorrectionFactors{});
        values[0] = roundTenths(d.a), values[1] = roundTenths(d.c), values[2] = roundTenths(d.z);
    } else if (m_step == CorrectionStep::GeneratorLevel || m_step == CorrectionStep::GeneratorLevelDual) {
        const double rms = m_engine.rmsSlow(0);
        // On the generator level pages, the first value is M's slow RMS in whole dBFS, used only
        // within −100..0 dB; outside that range the factor stays.
        if (rms >= 1e-5 && rms <= 1.0) {
            values[0] = static_cast<int>(std::lround(20.0 * std::log10(rms)));
        }
    }
    for (const int v : values) {
        s += std::to_string(v) + ";";
    }
    switch (m_step) {
        case CorrectionStep::Description:
        case CorrectionStep::PositionDescription:
        case CorrectionStep::FurtherDescription:
            s += m_text + ";";
            break;
        case CorrectionStep::Place:
        case CorrectionStep::PlaceDual:
            // NONE when no test-signal output exists; otherwise whether the generator is on.
            s += !m_outputs.testSignalAvailable() ? "NONE;" : m_useGenerator ? "ON;" : "OFF;";
            break;
        case CorrectionStep::Measure:
        case CorrectionStep::PositionMeasure:
        case CorrectionStep::MeasureDual:
        case CorrectionStep::MeasureFurther:
            s += std::to_string(m_comparison ? m_comparison->remainingSeconds() : 0) + ";";
            break;
        case CorrectionStep::GeneratorLevel:
        case CorrectionStep::GeneratorLevelDual:
            s += std::to_string(m_generatorLevel) + "dB;";
            break;
        case CorrectionStep::Duration: {
            const int d = m_store.GetDauer();
            s += GetText(kTextDurationPrefix) +
                 (d == 15   ? "15s"
                  : d == 30 ? "30s"
                  : d == 45 ? "45s"
                  : d == 60 ? "1 min"
                            : "2 min") +
                 ";";
            break;
        }
        case CorrectionStep::List:
            // The list field has no trailing ';'.
            s += placeSummary();
            break;
        default:
            break;
    }
    return s;
}

// --- the result ---

void CorrectionProcedure::storeResult(TDaten& record) const {
    // Writes the factors and the method (for FromFile, the file's own method), then for each
    // method the place texts and times.
    record.SetKorrVal(kBitA, m_factors.a);
    record.SetKorrVal(kBitC, m_factors.c);
    record.SetKorrVal(kBitZ, m_factors.z);
    record.SetCopyKorFrom("");
    // Only the copy-mode bits of mask 5 survive; FromFile adds 2 below, along with the source file
    // name cleared here.
    record.SetCopyMode(record.GetCopyMode() & 5);
    record.SetKorrTime(kBitPosition, m_positionTime);
    record.SetKorrArt(isMethod(m_method, CorrectionMethod::FromFile) ? m_fileMethod : m_method);
    const int bits[] = {kBitA, kBitC, kBitZ};
    if (isMethod(m_method, CorrectionMethod::Serial) || isMethod(m_method, CorrectionMethod::Dual)) {
        // Serial and Dual take each weighting's text and time from the store entry chosen for that
        // weighting.
        const int entries[] = {m_store.GetIdKFA(), m_store.GetIdKFC(), m_store.GetIdKFZ()};
        for (int i = 0; i < 3; ++i) {
            record.SetKorrText(bits[i], m_store.GetLocText(entries[i]));
            record.SetKorrTime(bits[i], m_store.GetDateTime(entries[i]));
        }
        record.SetKorrText(kBitPosition, m_positionText);
    } else if (isMethod(m_method, CorrectionMethod::None)) {
        // None keeps its description in A's text slot and sets all factors to 0.
        record.SetKorrText(kBitA, m_positionText);
        for (const int bit : bits) {
            record.SetKorrVal(bit, 0.0);
            record.SetKorrTime(bit, m_date);
        }
        record.SetKorrTime(kBitPosition, m_date);
    } else if (isMethod(m_method, CorrectionMethod::FromFile)) {
        record.SetCopyMode(record.GetCopyMode() | 2);
        record.SetCopyKorFrom(m_fileName);
        record.SetVMicCalTime(m_referenceCalibrationDate);
        for (int i = 0; i < 3; ++i) {
            record.SetKorrTime(bits[i], m_times[i]);
            record.SetKorrText(bits[i], m_texts[i]);
        }
        record.SetKorrTime(kBitPosition, m_times[3]);
    } else if (isMethod(m_method, CorrectionMethod::Direct)) {
        for (int i = 0; i < 3; ++i) {
            record.SetKorrTime(bits[i], m_times[i]);
            record.SetKorrText(bits[i], m_texts[i]);
        }
        // Direct uses Z's time for the position as well.
        record.SetKorrTime(kBitPosition, m_times[2]);
        record.SetKorrCalcText(m_start.calculationText);
        record.SetKorrText(kBitPosition, m_positionText);
    }
}

}  // namespace dezimo
