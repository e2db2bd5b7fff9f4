/*
 * Runs the calibration wizard as a modal dialog. Eight pages sit in one box layout, and setPage
 * shows one of them beside a step list and up to three buttons whose meaning depends on the page.
 * SetMode loads a CalibrationDialogSetup and picks the first page; rightPressed then walks through
 * kind, description, level or reference, and preparation. On the preparation page a run (m_run) is
 * created for a live check and, once it is ready, measures. A QTimer drives m_run->tick with
 * levels from the LevelReader, and tick turns the run's phase into lamps, progress, a result or a
 * warning. accept stores each microphone's calibration with the time from Now and then either
 * starts the reference microphone or closes; outcome() and the remote functions report the state.
 */
#include "app/ui/TKalibrierung.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/control/RunTexts.h"
#include "common/FixedNumber.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Texts of the dialog by id (see texts/texts.tsv).
constexpr int kTextAbbruch = 403;
constexpr int kTextWeiter = 562;
constexpr int kTextStart = 561;
constexpr int kTextCheckStart = 1100;
constexpr int kTextVerwenden = 939;
constexpr int kTextWiederholen = 938;

// Crest factors shown in the normal colour, and in yellow (dB).
constexpr double kCrestGoodLow = 2.8, kCrestGoodHigh = 3.2;
constexpr double kCrestFairLow = 2.0, kCrestFairHigh = 4.0;

QString text(int id) {
    return QString::fromStdString(GetText(id));
}

// The date part of the program's date and time.
std::string dateOf(TDateTime t) {
    // Keeps everything before the last space of the formatted text; with no space, rfind gives
    // npos and the whole text is kept.
    const std::string both = FormatDateAndTime(t);
    return both.substr(0, both.rfind(' '));
}

// The text with its first "%s" replaced by `value`.
QString fillFirst(QString pattern, const QString& value) {
    const qsizetype at = pattern.indexOf(QStringLiteral("%s"));
    // A pattern without "%s" is returned unchanged.
    return at < 0 ? pattern : pattern.replace(at, 2, value);
}

QString withPlaceholder(int id, const QString& value) {
    return fillFirst(text(id), value);
}

QLabel* wrapped(const QString& content, QWidget* parent) {
    auto* label = new QLabel(content, parent);
    label->setWordWrap(true);
    return label;
}

// Width of the page area the texts wrap in (the dialog's minimum width less the step list).
constexpr int kTextWidth = 470;

// Sets a word-wrapped label's text and reserves the height it needs at the page's width: box
// layouts give a wrapped label only its one-line height otherwise when its page is swapped in.
void setWrapped(QLabel* label, const QString& content) {
    label->setText(content);
    label->setMinimumHeight(label->heightForWidth(std::max(label->width(), kTextWidth)));
}

QLabel* heading(const QString& content, QWidget* parent) {
    QLabel* label = wrapped(content, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
    return label;
}

QString lampStyle(LampColour colour) {
    // Off, and any other colour, shows as grey.
    const char* fill = colour == LampColour::Red      ? "#d02020"
                       : colour == LampColour::Yellow ? "#e0c000"
                       : colour == LampColour::Green  ? "#20b030"
                                                      : "#505050";
    return QStringLiteral("background-color: %1; border-radius: 9px; border: 1px solid #202020;").arg(fill);
}

}  // namespace

TKalibrierung::TKalibrierung(QWidget* owner, LevelReader readLevels, Now now)
    : QDialog(owner), m_readLevels(std::move(readLevels)), m_now(std::move(now)) {
    setObjectName(QStringLiteral("TKalibrierung"));
    setModal(true);
    // The timer drives both the live check and the measurement; showPage stops it on every page
    // change.
    m_tick.setInterval(kCalibrationTickMs);
    connect(&m_tick, &QTimer::timeout, this, &TKalibrierung::tick);

    // One page visible at a time in a plain box layout, which (unlike a stacked layout) gives
    // word-wrapped texts the height they need.
    m_pages = new QWidget(this);
    auto* pages = new QVBoxLayout(m_pages);
    pages->setContentsMargins(0, 0, 0, 0);
    // This order must match the Page values, because setPage shows widget i for page i and
    // currentPageName indexes its names the same way.
    for (QWidget* page :
         {buildKindPage(), buildDescriptionPage(), buildLevelPage(), buildReferencePage(),
          buildPreparationPage(), buildMeasurementPage(), buildResultPage(), buildWarningPage()}) {
        page->setParent(m_pages);
        pages->addWidget(page);
        m_pageWidgets.push_back(page);
    }

    m_steps = new QListWidget(this);
    m_steps->setObjectName(QStringLiteral("pbSteps"));
    // The step list only shows progress, so it takes neither focus nor selection.
    m_steps->setFocusPolicy(Qt::NoFocus);
    m_steps->setSelectionMode(QAbstractItemView::NoSelection);
    m_steps->setFixedWidth(250);
    m_steps->setWordWrap(true);

    m_cancel = new QPushButton(text(kTextAbbruch), this);
    m_cancel->setObjectName(QStringLiteral("pbCancel"));
    m_middle = new QPushButton(this);
    m_middle->setObjectName(QStringLiteral("pbMiddle"));
    m_right = new QPushButton(this);
    m_right->setObjectName(QStringLiteral("pbRight"));
    for (QPushButton* b : {m_cancel, m_middle, m_right}) {
        // No button is auto-default, so Enter reaches keyPressEvent instead of clicking whichever
        // button has the focus.
        b->setAutoDefault(false);
        b->setMinimumWidth(150);
    }
    // Cancel rejects at once; outcome() then yields nothing unless a measuring-microphone result
    // was already accepted.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_middle, &QPushButton::clicked, this, &TKalibrierung::middlePressed);
    connect(m_right, &QPushButton::clicked, this, &TKalibrierung::rightPressed);

    auto* body = new QHBoxLayout;
    body->addWidget(m_pages, 1);
    body->addWidget(m_steps);
    m_remote = new QCheckBox(text(kTextAllowIpControl), this);
    m_remote->setObjectName(QStringLiteral("cbRemote"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_remote);
    buttons->addStretch(1);
    buttons->addWidget(m_middle);
    buttons->addStretch(1);
    buttons->addWidget(m_right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    setMinimumSize(760, 460);
}

QWidget* TKalibrierung::buildKindPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_kindHeading = heading(text(545), page);
    m_kindCalibrator = new QRadioButton(text(546), page);
    m_kindMeter = new QRadioButton(text(547), page);
    // The kind buttons form one exclusive group. The three microphone buttons are exclusive
    // because they share the parent m_micBox.
    auto* kinds = new QButtonGroup(page);
    kinds->addButton(m_kindCalibrator);
    kinds->addButton(m_kindMeter);
    m_micBox = new QWidget(page);
    auto* mics = new QVBoxLayout(m_micBox);
    mics->setContentsMargins(0, 12, 0, 0);
    mics->addWidget(heading(text(548), m_micBox));
    m_onlyM = new QRadioButton(text(549), m_micBox);
    m_both = new QRadioButton(text(550), m_micBox);
    m_onlyR = new QRadioButton(text(551), m_micBox);
    for (QRadioButton* b : {m_onlyM, m_both, m_onlyR}) {
        mics->addWidget(b);
    }
    layout->addWidget(m_kindHeading);
    layout->addWidget(m_kindCalibrator);
    layout->addWidget(m_kindMeter);
    layout->addWidget(m_micBox);
    layout->addStretch(1);
    return page;
}

QWidget* TKalibrierung::buildDescriptionPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_descriptionHeading = heading(QString(), page);
    m_description = new QPlainTextEdit(page);
    m_description->setObjectName(QStringLiteral("calibratorDescription"));
    layout->addWidget(m_descriptionHeading);
    layout->addWidget(m_description, 1);
    return page;
}

QWidget* TKalibrierung::buildLevelPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(text(553), page));
    layout->addWidget(wrapped(text(554), page));
    m_levelEntry = new QLineEdit(page);
    m_levelEntry->setObjectName(QStringLiteral("Edit_Calibrator_SPL"));
    m_levelEntry->setMaximumWidth(160);
    m_levelEntry->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_levelEntry, &QLineEdit::textChanged, this, &TKalibrierung::levelEdited);
    // The context menu offers 94 and 114 dB, written with the setup's decimal separator. It also
    // offers the last used level when that level is positive and differs from the current entry.
    connect(m_levelEntry, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        const QChar sep = QChar::fromLatin1(m_setup.decimalSeparator);
        for (const char* level : {"94", "114"}) {
            menu.addAction(QStringLiteral("%1 dB").arg(level), this, [this, level, sep] {
                // With ',' as the separator, 94 becomes "94,0"; setText then runs levelEdited.
                m_levelEntry->setText(QString::fromLatin1(level) + sep + QLatin1Char('0'));
            });
        }
        const QString last = QString::fromStdString(FormatFixed(m_setup.lastLevelDb, 1).value_or(""))
                                 .replace(QLatin1Char('.'), sep);
        if (m_setup.lastLevelDb > 0.0 && last != m_levelEntry->text()) {
            menu.addAction(text(930) + QStringLiteral(": ") + last + QStringLiteral(" dB"), this,
                           [this, last] { m_levelEntry->setText(last); });
        }
        menu.exec(m_levelEntry->mapToGlobal(at));
    });
    layout->addWidget(m_levelEntry);
    // The hint must stay item 3 of this layout, because SetMode finds it by that position.
    layout->addWidget(wrapped(QString(), page));  // the separator hint, set by SetMode
    layout->addStretch(1);
    return page;
}

QWidget* TKalibrierung::buildReferencePage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(wrapped(text(544), page));
    layout->addWidget(heading(text(543), page));
    m_referenceEntry = new QLineEdit(page);
    m_referenceEntry->setObjectName(QStringLiteral("Edit_SPL_REF"));
    m_referenceEntry->setMaximumWidth(160);
    // Both entries feed the same handler, which picks its entry by the current page.
    connect(m_referenceEntry, &QLineEdit::textChanged, this, &TKalibrierung::levelEdited);
    layout->addWidget(m_referenceEntry);
    layout->addStretch(1);
    return page;
}

QWidget* TKalibrierung::buildPreparationPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_instructions = wrapped(QString(), page);
    m_calibratorBox = wrapped(QString(), page);
    m_calibratorBox->setFrameShape(QFrame::StyledPanel);
    m_calibratorBox->setMargin(6);
    m_liveTitle = heading(QString(), page);
    m_liveTitle->setObjectName(QStringLiteral("liveTitle"));
    auto* lamps = new QHBoxLayout;
    // Filled by reference into the m_lamps array; showLive lights lamp i when the run reports lamp
    // number i+1.
    for (QLabel*& lamp : m_lamps) {
        lamp = new QLabel(page);
        lamp->setFixedSize(18, 18);
        lamps->addWidget(lamp);
    }
    lamps->addStretch(1);
    m_crest = wrapped(QString(), page);
    m_problem = wrapped(QString(), page);
    m_problem->setStyleSheet(QStringLiteral("color: #d02020;"));
    layout->addWidget(m_instructions);
    layout->addWidget(m_calibratorBox);
    layout->addSpacing(8);
    layout->addWidget(m_liveTitle);
    layout->addLayout(lamps);
    layout->addWidget(m_crest);
    layout->addWidget(m_problem);
    layout->addStretch(1);
    return page;
}

QWidget* TKalibrierung::buildMeasurementPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_measureTitle = heading(QString(), page);
    m_progress = new QProgressBar(page);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_measureHint = wrapped(QString(), page);
    layout->addWidget(m_measureTitle);
    layout->addWidget(m_measureHint);
    layout->addWidget(m_progress);
    layout->addStretch(1);
    return page;
}

QWidget* TKalibrierung::buildResultPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_resultHeading = heading(QString(), page);
    m_resultText = wrapped(QString(), page);
    m_resultText->setObjectName(QStringLiteral("resultText"));
    layout->addWidget(m_resultHeading);
    layout->addWidget(m_resultText);
    layout->addStretch(1);
    return page;
}

QWidget* TKalibrierung::buildWarningPage() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    m_warningSymbol = new QLabel(page);
    m_warningHeader = heading(QString(), page);
    m_warningHeader->setObjectName(QStringLiteral("warningHeader"));
    m_warningText = wrapped(QString(), page);
    m_warningText->setObjectName(QStringLiteral("warningText"));
    layout->addWidget(m_warningSymbol, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(m_warningHeader, 0, 1);
    layout->addWidget(m_warningText, 1, 1);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(1, 1);
    return page;
}

void TKalibrierung::SetMode(const CalibrationDialogSetup& setup) {
    m_setup = setup;
    // Any purpose other than Calibration counts as a check, which goes straight to the preparation
    // page.
    const bool check = setup.purpose != CalibrationPurpose::Calibration;
    setWindowTitle(text(check ? kTextCalibrationCheckCaption : kTextCalibrationCaption));
    m_kindCalibrator->setChecked(setup.kind == CalibrationKind::Calibrator);
    m_kindMeter->setChecked(setup.kind == CalibrationKind::LevelMeter);
    m_kindHeading->setVisible(setup.kindSelectable);
    m_kindCalibrator->setVisible(setup.kindSelectable);
    m_kindMeter->setVisible(setup.kindSelectable);
    m_micBox->setVisible(setup.twoMicrophones);
    (setup.twoMicrophones ? m_both : m_onlyM)->setChecked(true);
    m_description->setPlainText(QString::fromStdString(setup.calibratorText));
    m_description->setReadOnly(!setup.calibratorEditable);
    // Both entries start at the proposed level with one decimal and the setup's separator, so 94.0
    // shows as "94,0" with ','.
    const QString level = QString::fromStdString(FormatFixed(setup.proposedLevelDb, 1).value_or(""))
                              .replace(QLatin1Char('.'), QChar::fromLatin1(setup.decimalSeparator));
    // setText fires levelEdited, which can overwrite m_refVal from whichever page is current, so
    // m_refVal is set again below.
    m_levelEntry->setText(level);
    m_referenceEntry->setText(level);
    // The separator hint is found by position as item 3 of the level page's layout.
    auto* hint = qobject_cast<QLabel*>(m_levelEntry->parentWidget()->layout()->itemAt(3)->widget());
    hint->setText(text(508) + text(setup.decimalSeparator == ',' ? 510 : 509));
    m_refVal = setup.proposedLevelDb;
    // Each pass starts with only the measuring microphone; the kind page changes this in
    // rightPressed.
    m_calibrateM = true;
    m_calibrateR = false;
    m_onReference = false;
    if (check) {
        showPage(PagePreparation);
        return;
    }
    // The kind page is skipped when there is neither a kind nor a microphone to choose.
    showPage(setup.kindSelectable || setup.twoMicrophones ? PageKind : PageDescription);
}

QString TKalibrierung::currentPageName() const {
    static const char* const kNames[] = {"kind",        "description", "level",  "reference",
                                         "preparation", "measurement", "result", "warning"};
    return QString::fromLatin1(kNames[m_page]);
}

bool TKalibrierung::comparison() const {
    // A level meter counts as a comparison only in a calibration; runSetup and outcome otherwise
    // report the calibrator kind.
    return m_kindMeter->isChecked() && m_setup.purpose == CalibrationPurpose::Calibration;
}

bool TKalibrierung::remoteAllowed() const {
    return m_remote->isChecked();
}

TKalibrierung::RemoteView TKalibrierung::remoteView() const {
    RemoteView view;
    // 1 for the measuring and 2 for the reference microphone, plus 256 in a check; the reference
    // microphone in a check gives 258.
    view.microphoneId =
        (m_onReference ? 2 : 1) + (m_setup.purpose != CalibrationPurpose::Calibration ? 256 : 0);
    view.step = comparison() ? 6 : 0;
    // Without a run, only the microphone and the base step are reported.
    if (!m_run) {
        return view;
    }
    switch (m_page) {
        case PagePreparation: {
            const LiveCheckState& live = m_run->liveCheck();
            // 1 until the check is evaluated or while it is not yet ready, 9 when the input is
            // bad, and 8 once the run is ready to measure.
            view.step = !live.evaluated ? 1 : !live.inputGood ? 9 : m_run->readyToMeasure() ? 8 : 1;
            view.crestDb = live.crestDb;
            // In a function check, the level status is reported where the maximum would otherwise
            // go.
            view.maximumDb = m_run->isFunctionCheck() ? live.levelStatus : live.impliedMaximumDb;
            break;
        }
        case PageMeasurement:
            view.step = 2;
            view.remainingSeconds = m_run->remainingSeconds();
            break;
        case PageResult:
        case PageWarning:
            // 3 for the result page, 4 for a warning and 5 for a warning shown as information.
            view.step = m_page == PageResult ? 3 : m_warningIsInformation ? 5 : 4;
            view.infoText = m_page == PageWarning ? m_warningText->text().toStdString() : std::string();
            if (m_run->result()) {
                const CalibrationResult& r = *m_run->result();
                view.crestDb = r.crestDb;
                view.maximumDb = m_run->isFunctionCheck() ? r.checkDeviationDb : r.calculatedMaximumDb;
            }
            break;
        default:
            break;
    }
    return view;
}

void TKalibrierung::remoteNext() {
    // A remote click acts only on a button the user could press now, so a hidden or disabled
    // button ignores it; remoteCancel always clicks.
    if (m_right->isVisible() && m_right->isEnabled()) {
        m_right->click();
    }
}

void TKalibrierung::remoteRepeat() {
    if (m_middle->isVisible() && m_middle->isEnabled()) {
        m_middle->click();
    }
}

void TKalibrierung::remoteCancel() {
    m_cancel->click();
}

Microphone TKalibrierung::microphone() const {
    return m_onReference ? Microphone::Reference : Microphone::Measuring;
}

CalibrationSetup TKalibrierung::runSetup() const {
    CalibrationSetup s;
    s.purpose = m_setup.purpose;
    // The run gets LevelMeter only for a comparison, so in a check it always runs as Calibrator.
    s.kind = comparison() ? CalibrationKind::LevelMeter : CalibrationKind::Calibrator;
    s.microphone = microphone();
    s.refVal = m_refVal;
    s.highestLimitDb = m_setup.highestLimitDb;
    s.storedCalibrationDb = m_setup.storedCalibrationDb;
    s.loggedCalibrationDb = m_setup.loggedCalibrationDb;
    return s;
}

void TKalibrierung::showPage(Page page) {
    // The page is set first so that levelEdited below sees the new page. The timer stops on every
    // page change, and only startLiveCheck and startMeasurement start it again.
    setPage(page);
    m_tick.stop();
    const bool check = m_setup.purpose != CalibrationPurpose::Calibration;
    switch (page) {
        case PageKind:
            setButtons(0, kTextWeiter);
            break;
        case PageDescription:
            m_descriptionHeading->setText(text(comparison() ? 515 : 514));
            setButtons(0, kTextWeiter);
            break;
        case PageLevel:
        case PageReference:
            setButtons(0, kTextWeiter);
            // Validates the entry again, so the right button matches the text already in it.
            levelEdited();
            break;
        case PagePreparation: {
            QString steps;
            if (comparison()) {
                steps = text(m_onReference ? 519 : 518) + QStringLiteral("\n") + text(520) +
                        QStringLiteral("\n") + text(521);
            } else {
                steps = text(m_onReference ? 524 : 525) + QStringLiteral("\n") + text(522) +
                        QStringLiteral("\n") + text(523);
            }
            setWrapped(m_instructions, steps + QStringLiteral("\n\n") + text(check ? 1101 : 526));
            // In a check, m_refVal is still the proposed level from SetMode; on the calibration
            // path rightPressed lets only a positive level through.
            const QString level = QString::fromStdString(FormatFixed(m_refVal, 1).value_or("---"))
                                      .replace(QLatin1Char('.'), QChar::fromLatin1(m_setup.decimalSeparator));
            setWrapped(m_calibratorBox, text(1019) + QStringLiteral(": ") + m_description->toPlainText() +
                                            QStringLiteral("\n") + text(1121) + QStringLiteral(": ") + level +
                                            QStringLiteral(" dB"));
            m_liveTitle->clear();
            m_crest->clear();
            setWrapped(m_problem, QString());
            // All lamps are reset to off and made visible, because a function check hides all but
            // the first two.
            for (QLabel* lamp : m_lamps) {
                lamp->setStyleSheet(lampStyle(LampColour::Off));
                lamp->setVisible(true);
            }
            setButtons(0, check ? kTextCheckStart : kTextStart);
            break;
        }
        case PageMeasurement:
        case PageResult:
        case PageWarning:
            break;
    }
    updateSteps();
}

void TKalibrierung::setPage(Page page) {
    m_page = page;
    for (std::size_t i = 0; i < m_pageWidgets.size(); ++i) {
        m_pageWidgets[i]->setVisible(static_cast<int>(i) == page);
    }
}

void TKalibrierung::updateSteps() {
    m_steps->clear();
    std::vector<std::pair<int, Page>> steps;
    if (m_setup.purpose == CalibrationPurpose::Calibration) {
        // The step list mirrors the pages of this pass; a check lists only preparation,
        // measurement and result.
        if (m_setup.kindSelectable || m_setup.twoMicrophones) {
            steps.push_back({kTextStepKind, PageKind});
        }
        steps.push_back({kTextStepDescription, PageDescription});
        steps.push_back({kTextStepLevel, comparison() ? PageReference : PageLevel});
    }
    steps.push_back({kTextStepPreparation, PagePreparation});
    steps.push_back({kTextStepMeasurement, PageMeasurement});
    steps.push_back({kTextStepResult, PageResult});
    // A warning highlights the result step.
    const int current = m_page == PageWarning ? PageResult : m_page;
    for (const auto& [id, page] : steps) {
        auto* item = new QListWidgetItem(text(id), m_steps);
        if (page == current) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
            item->setText(QStringLiteral("\u25B6 ") + item->text());
        }
    }
}

void TKalibrierung::setButtons(int middleTextId, int rightTextId) {
    // A text id of 0 hides the button.
    m_middle->setVisible(middleTextId > 0);
    if (middleTextId > 0) {
        m_middle->setText(text(middleTextId));
    }
    m_right->setVisible(rightTextId > 0);
    if (rightTextId > 0) {
        m_right->setText(text(rightTextId));
    }
}

void TKalibrierung::levelEdited() {
    const bool onReference = m_page == PageReference;
    QLineEdit* entry = onReference ? m_referenceEntry : m_levelEntry;
    const std::optional<double> value =
        parseReferenceLevel(entry->text().toStdString(), m_setup.decimalSeparator);
    // Text that does not parse sets m_refVal to -100; rightPressed rejects that because it
    // requires a positive level.
    m_refVal = value.value_or(-100.0);
    entry->setStyleSheet(value ? QString() : QStringLiteral("background-color: #ffb0b0; color: black;"));
    // Only on the two level pages; SetMode's setText also fires this handler on other pages, where
    // the buttons stay as showPage set them.
    if (m_page == PageLevel || onReference) {
        m_right->setVisible(value.has_value());
    }
}

void TKalibrierung::rightPressed() {
    switch (m_page) {
        case PageKind:
            // Only M gives the measuring microphone alone, both gives measuring then reference,
            // and only R gives the reference alone and starts on it. With one microphone it is
            // always measuring only.
            m_calibrateM = !m_setup.twoMicrophones || !m_onlyR->isChecked();
            m_calibrateR = m_setup.twoMicrophones && !m_onlyM->isChecked();
            m_onReference = !m_calibrateM;
            showPage(PageDescription);
            break;
        case PageDescription:
            showPage(comparison() ? PageReference : PageLevel);
            break;
        case PageLevel:
        case PageReference:
            // Guards Enter and remote clicks against a level that is invalid or not positive.
            if (m_refVal > 0.0) {
                showPage(PagePreparation);
            }
            break;
        case PagePreparation:
            // The first press starts the live check; once showLive reports the run ready, the
            // right button returns and starts the measurement.
            if (m_run && m_run->readyToMeasure()) {
                startMeasurement();
            } else {
                startLiveCheck();
            }
            break;
        case PageResult:
        case PageWarning:
            // Continues with the reference microphone only when both are to be calibrated and the
            // measuring one was just accepted.
            accept(m_calibrateR && !m_onReference);
            break;
        default:
            break;
    }
}

void TKalibrierung::middlePressed() {
    // "Wiederholen": the preparation of the same microphone again.
    m_run.reset();
    showPage(PagePreparation);
}

void TKalibrierung::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter) {
        // Enter never advances from the description page, and it never falls through to QDialog's
        // default-button handling.
        if (m_page != PageDescription && m_right->isVisible()) {
            m_right->click();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

void TKalibrierung::startLiveCheck() {
    // emplace replaces any earlier run with one built from the current choices.
    m_run.emplace(runSetup());
    m_run->startLiveCheck();
    // The right button stays hidden until showLive sees the run ready.
    m_right->setVisible(false);
    m_tick.start();
    updateSteps();
}

void TKalibrierung::startMeasurement() {
    // Does nothing when there is no run or the run refuses to start measuring.
    if (!m_run || !m_run->startMeasurement()) {
        return;
    }
    const bool check = m_run->isFunctionCheck();
    m_measureTitle->setText(text(check ? 1099 : m_onReference ? 502 : 501));
    setWrapped(m_measureHint, comparison() ? text(520) + QStringLiteral("\n") + text(521) : text(523));
    m_progress->setRange(0, m_run->ticksTotal());
    m_progress->setValue(0);
    // Text 1144's "%d" is replaced by the remaining seconds, here and on every measuring tick.
    m_progress->setFormat(
        text(1144).replace(QStringLiteral("%d"), QString::number(m_run->remainingSeconds())));
    setPage(PageMeasurement);
    setButtons(0, 0);
    updateSteps();
    m_tick.start();
}

void TKalibrierung::tick() {
    if (!m_run) {
        return;
    }
    // Each tick reads levels for the microphone in use and advances the run before its phase is
    // examined.
    m_run->tick(m_readLevels(microphone()));
    switch (m_run->phase()) {
        case CalibrationPhase::LiveCheck:
            showLive();
            break;
        case CalibrationPhase::Measuring:
            m_progress->setValue(m_run->ticksDone());
            m_progress->setFormat(
                text(1144).replace(QStringLiteral("%d"), QString::number(m_run->remainingSeconds())));
            break;
        case CalibrationPhase::Finished:
            m_tick.stop();
            finishMeasurement();
            break;
        case CalibrationPhase::Aborted:
            m_tick.stop();
            m_steps->setStyleSheet(QStringLiteral("color: #d02020;"));
            // An aborted run turns the step list red and shows a warning with no accept offer,
            // leaving only Wiederholen.
            showWarning(text(940), text(935), true, false);
            break;
        case CalibrationPhase::Prepared:
            break;
    }
}

// A volume change aborts only a running measurement; it is ignored during the live check and
// afterwards.
void TKalibrierung::InputVolumeChanged() {
    if (!m_run || m_run->phase() != CalibrationPhase::Measuring) {
        return;
    }
    m_tick.stop();
    m_steps->setStyleSheet(QStringLiteral("color: #d02020;"));
    showWarning(text(kTextVolumeChangedCaption), text(kTextVolumeChangedDuringCalibration), true, false);
}

void TKalibrierung::showLive() {
    const LiveCheckState& live = m_run->liveCheck();
    // Before the first evaluation the lamps and texts stay as showPage left them.
    if (!live.evaluated) {
        return;
    }
    const bool check = m_run->isFunctionCheck();
    if (check) {
        // In a function check the level counts as good only at exactly 100. Two lamps show level
        // and crest, and the remaining lamps hide.
        const bool levelGood = live.levelStatus == 100;
        m_lamps[0]->setStyleSheet(lampStyle(levelGood ? LampColour::Green : LampColour::Red));
        m_lamps[1]->setStyleSheet(lampStyle(live.crestGood ? LampColour::Green : LampColour::Red));
        for (std::size_t i = 2; i < m_lamps.size(); ++i) {
            m_lamps[i]->setVisible(false);
        }
        m_liveTitle->setText(levelGood ? text(kTextCheckStart) : text(1115));
        setWrapped(m_problem, levelGood ? QString() : text(1115) + QStringLiteral("\n") + text(512));
    } else if (live.inputGood) {
        // The implied maximum is truncated toward zero, so 121.8 shows as "121dB".
        m_liveTitle->setText(QString::number(static_cast<int>(std::trunc(live.impliedMaximumDb))) +
                             QStringLiteral("dB"));
        for (std::size_t i = 0; i < m_lamps.size(); ++i) {
            m_lamps[i]->setStyleSheet(
                lampStyle(static_cast<int>(i) + 1 == live.lamp ? live.lampColour : LampColour::Off));
        }
        setWrapped(m_problem, QString());
    } else {
        m_liveTitle->setText(text(1034));
        for (QLabel* lamp : m_lamps) {
            lamp->setStyleSheet(lampStyle(LampColour::Red));
        }
        setWrapped(m_problem, text(604) + QStringLiteral("\n") + text(comparison() ? 511 : 512));
    }
    // A crest above 99 dB shows as "---".
    const QString crest = live.crestDb > 99.0
                              ? QStringLiteral("---")
                              : QString::fromStdString(FormatFixed(live.crestDb, 1).value_or("---"))
                                    .replace(QLatin1Char('.'), QChar::fromLatin1(m_setup.decimalSeparator));
    m_crest->setText(crest + QStringLiteral(" ") + text(915));
    // A crest from 2.8 to 3.2 dB shows normally, from 2.0 to 4.0 in yellow, and otherwise in red;
    // 3.5 is yellow and 4.5 is red.
    const bool good = live.crestDb >= kCrestGoodLow && live.crestDb <= kCrestGoodHigh;
    const bool fair = live.crestDb >= kCrestFairLow && live.crestDb <= kCrestFairHigh;
    m_crest->setStyleSheet(good   ? QString()
                           : fair ? QStringLiteral("color: #c0a000;")
                                  : QStringLiteral("color: #d02020;"));
    const bool ready = m_run->readyToMeasure();
    // The right button shows Weiter only while the run is ready; pressing it then starts the
    // measurement.
    setButtons(0, ready ? kTextWeiter : 0);
}

void TKalibrierung::finishMeasurement() {
    // Requires the run to hold a result; tick calls this only in the Finished phase.
    const CalibrationResult& r = *m_run->result();
    m_logDifference = r.logDifferenceDb;
    const QChar sep = QChar::fromLatin1(m_setup.decimalSeparator);
    const auto fixed = [&](double value, int decimals) {
        return QString::fromStdString(FormatFixed(value, decimals).value_or("---"))
            .replace(QLatin1Char('.'), sep);
    };
    const QString crestLine = text(528) + fixed(r.crestDb, 1) + QStringLiteral(" dB.");
    QString logNotice;
    // The log notice fills two placeholders in turn: the difference with three decimals, then the
    // date of the logged calibration.
    if (r.logNotice) {
        const QString date = QString::fromStdString(dateOf(m_setup.loggedCalibrationTime));
        logNotice =
            QStringLiteral("\n\n") + fillFirst(fillFirst(text(1002), fixed(r.logDifferenceDb, 3)), date);
    }
    // A function check always ends on the information-style warning page, with an offer to accept.
    if (m_run->isFunctionCheck()) {
        const QString date = QString::fromStdString(dateOf(m_setup.storedCalibrationTime));
        showWarning(text(556),
                    text(557) + QStringLiteral(" ") + fixed(r.checkDeviationDb, 1) +
                        QStringLiteral(" dB \n") + withPlaceholder(555, date) + QStringLiteral("\n") +
                        crestLine,
                    false, true);
        return;
    }
    // Too little headroom shows the warning symbol but still offers to accept.
    if (r.headroomTooLow) {
        showWarning(
            text(559),
            withPlaceholder(560, fixed(r.calculatedMaximumDb, 0)) + QStringLiteral("\n") +
                withPlaceholder(558, QString::number(static_cast<int>(std::trunc(m_setup.highestLimitDb)))) +
                QStringLiteral("\n\n") + crestLine + logNotice,
            true, true);
        return;
    }
    const bool continueWithR = m_calibrateR && !m_onReference;
    m_resultHeading->setText(text(m_onReference ? 540 : 539));
    setWrapped(m_resultText, text(527) + fixed(r.calculatedMaximumDb, 0) + QStringLiteral("dB.\n") +
                                 crestLine + QStringLiteral("\n\n") + text(529) + logNotice +
                                 QStringLiteral("\n\n") + text(continueWithR ? 530 : 532) +
                                 QStringLiteral("\n") + text(continueWithR ? 531 : 533));
    setPage(PageResult);
    // Wiederholen sits in the middle. The right button is Weiter to go on to the reference
    // microphone, or Verwenden to finish.
    setButtons(kTextWiederholen, continueWithR ? kTextWeiter : kTextVerwenden);
    updateSteps();
}

void TKalibrierung::showWarning(const QString& header, const QString& body, bool warningSymbol,
                                bool offerAccept) {
    m_warningHeader->setText(header);
    setWrapped(m_warningText, body);
    const QStyle::StandardPixmap icon =
        warningSymbol ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation;
    m_warningSymbol->setPixmap(style()->standardIcon(icon).pixmap(48, 48));
    m_warningAccepts = offerAccept;
    m_warningIsInformation = !warningSymbol;
    setPage(PageWarning);
    // All buttons hide first; they return at once, or after m_buttonDelayMs, but only if the
    // warning page is still showing.
    setButtons(0, 0);
    updateSteps();
    const bool continueWithR = m_calibrateR && !m_onReference;
    const auto buttons = [this, continueWithR] {
        if (m_page == PageWarning) {
            setButtons(kTextWiederholen,
                       m_warningAccepts ? (continueWithR ? kTextWeiter : kTextVerwenden) : 0);
        }
    };
    if (m_buttonDelayMs <= 0) {
        buttons();
    } else {
        // The delayed call is tied to this dialog and checks the page first, so a page change in
        // between leaves the buttons alone.
        QTimer::singleShot(m_buttonDelayMs, this, buttons);
    }
}

void TKalibrierung::accept(bool continueWithReference) {
    // Needs a run that holds a result; it stores that result's calibration with the current time
    // for the microphone in use.
    const AcceptedCalibration accepted{m_run->result()->calibrationDb, m_now()};
    (m_onReference ? m_acceptedR : m_acceptedM) = accepted;
    if (continueWithReference) {
        m_onReference = true;
        // Dropping the run and showing the preparation page starts the reference microphone with a
        // new live check.
        m_run.reset();
        showPage(PagePreparation);
        return;
    }
    m_closedWithOk = true;
    QDialog::accept();
}

std::optional<CalibrationOutcome> TKalibrierung::outcome() const {
    // Returns nothing after a cancel with no accepted measuring result. Accepting M and then
    // cancelling during R still returns an outcome, with closedWithOk false.
    if (!m_closedWithOk && !m_acceptedM) {
        return std::nullopt;
    }
    CalibrationOutcome o;
    o.purpose = m_setup.purpose;
    o.kind = comparison() ? CalibrationKind::LevelMeter : CalibrationKind::Calibrator;
    o.refVal = m_refVal;
    o.calibratorText = m_description->toPlainText().toStdString();
    o.measuring = m_acceptedM;
    o.reference = m_acceptedR;
    o.closedWithOk = m_closedWithOk;
    o.logDifferenceDb = m_logDifference;
    return o;
}

}  // namespace dezimo
