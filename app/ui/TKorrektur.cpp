/*
 * A wizard dialog for determining the correction factors A, C and Z, drawn entirely from the state
 * of a CorrectionProcedure that it holds by reference. The constructor lays out the controls of
 * every step on one page. `refresh()` hides them all, then shows and fills only those that the
 * procedure's current step needs. Most user actions call into the procedure and then `refresh()`.
 * A 25 ms timer calls the procedure's `poll()` and `refresh()`, so measurements, live differences
 * and step changes appear without user input. Signals from controls are ignored while `m_updating`
 * is set, so the values that `refresh()` writes back are not fed to the procedure again. Once the
 * procedure reports that it has ended with Ok or Cancelled, the next refresh stops the timer and
 * closes the dialog.
 */
#include "app/ui/TKorrektur.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/control/RunTexts.h"
#include "common/FixedNumber.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Interval of the timer that drives `poll()`; each tick also redraws the visible step.
constexpr int kPollMs = 25;
// Selects one factor in `setDirectFactor`, `directInvalid` and `factorTime`; the values are
// distinct bits, but this file passes them one at a time.
constexpr int kBitA = 1, kBitC = 2, kBitZ = 4;

QString text(int id) {
    return QString::fromStdString(GetText(id));
}

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Turns the procedure's colour class of a factor or difference into a CSS colour; Yellow, and any
// value the switch does not list, falls through to the amber return.
const char* colourOf(double db) {
    switch (factorColour(db)) {
        case FactorColour::Red:
            return "#c01818";
        case FactorColour::Green:
            return "#108a20";
        case FactorColour::Yellow:
            break;
    }
    return "#b08800";
}

// The step chart: the text of each step and whether the method shows it.
struct ChartStep {
    // Text table id of the chart line.
    int textId;
    // Decides from the method number (1 to 5, as in the method radio buttons), the dual flag and
    // the generator flag whether the line is listed.
    bool (*shown)(int method, bool dual, bool generator);
};
// The position in this array is the chart index that `chartIndex` returns, so reordering or
// inserting entries changes which line is highlighted. Some texts appear twice, at different
// positions, for the two places they hold in the sequence. Example: method 4 (from file) without
// dual lists only entries 0, 15 and 16.
const ChartStep kChart[] = {
    {kTextStepChooseMethod, [](int, bool, bool) { return true; }},
    {kTextStepMeasurementInfo, [](int, bool dual, bool) { return dual; }},
    {kTextStepConfiguration, [](int m, bool, bool) { return m == 1 || m == 3; }},
    {kTextStepPlaceData, [](int m, bool, bool) { return m == 1 || m == 2 || m == 3 || m == 5; }},
    {kTextStepPreparePlace, [](int m, bool, bool) { return m == 1; }},
    {kTextStepSetGenerator, [](int m, bool, bool g) { return m == 1 && g; }},
    {kTextStepMeasurePlace, [](int m, bool, bool) { return m == 1; }},
    {kTextStepStatusInfo, [](int m, bool, bool) { return m == 1; }},
    {kTextPositionData, [](int m, bool, bool) { return m == 1 || m == 3 || m == 5; }},
    {kTextStepPreparePosition, [](int m, bool, bool) { return m == 1; }},
    {kTextStepMeasurePosition, [](int m, bool, bool) { return m == 1; }},
    {kTextStepCalculation, [](int m, bool, bool) { return m == 5; }},
    {kTextStepMeasurementInfo, [](int, bool dual, bool) { return dual; }},
    {kTextStepSetGenerator, [](int, bool dual, bool g) { return dual && g; }},
    {kTextStepComparison, [](int, bool dual, bool) { return dual; }},
    {kTextStepChooseFile, [](int m, bool, bool) { return m == 4; }},
    {kTextStepVerifyFactors, [](int, bool, bool) { return true; }},
};

// The chart step of a wizard step; -1 keeps the one shown (error pages).
int chartIndex(CorrectionStep step, bool dual) {
    switch (step) {
        case CorrectionStep::Method:
            return 0;
        case CorrectionStep::Microphones:
            return 1;
        case CorrectionStep::Duration:
            return 2;
        case CorrectionStep::Description:
        case CorrectionStep::FurtherDescription:
        case CorrectionStep::DirectA:
        case CorrectionStep::DirectC:
        case CorrectionStep::DirectZ:
            return 3;
        case CorrectionStep::Place:
            return 4;
        case CorrectionStep::GeneratorLevel:
            return 5;
        case CorrectionStep::Measure:
        case CorrectionStep::PlaceDone:
        case CorrectionStep::FurtherPlace:
        case CorrectionStep::MeasureFurther:
            return dual ? 14 : 6;
        case CorrectionStep::List:
            return dual ? 14 : 7;
        case CorrectionStep::PositionDescription:
        case CorrectionStep::DirectPosition:
            return 8;
        case CorrectionStep::PositionPlace:
            return 9;
        case CorrectionStep::PositionMeasure:
            return 10;
        case CorrectionStep::Calculation:
            return 11;
        case CorrectionStep::PlaceDual:
            return 12;
        case CorrectionStep::GeneratorLevelDual:
            return 13;
        case CorrectionStep::MeasureDual:
            return 14;
        case CorrectionStep::File:
            return 15;
        case CorrectionStep::Result:
        case CorrectionStep::PositiveWarning:
            return 16;
        default:
            return -1;
    }
}

}  // namespace

// Every control of every step is created once and added to one vertical layout, in the order in
// which they appear on screen; `refresh()` decides visibility.
TKorrektur::TKorrektur(QWidget* owner, CorrectionProcedure& procedure, char decimalSeparator)
    : QDialog(owner), m_procedure(procedure), m_decimal(decimalSeparator) {
    setObjectName(QStringLiteral("TaKorr"));
    setModal(true);
    setWindowTitle(text(kTextDetermineCorrection));
    setMinimumSize(780, 520);

    auto* page = new QVBoxLayout;
    m_title = new QLabel(this);
    QFont bold = m_title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_title->setFont(bold);
    m_title->setWordWrap(true);
    page->addWidget(m_title);
    // The plain text lines under the title; steps fill and show as many of them as they need, up
    // to all of them on the position page.
    for (QLabel*& line : m_lines) {
        line = new QLabel(this);
        line->setWordWrap(true);
        page->addWidget(line);
    }

    const int methodTexts[] = {kTextMethodSerial, kTextMethodNone, kTextMethodDual, kTextMethodFromFile,
                               kTextMethodDirect};
    // Radio button i stands for CorrectionMethod i+1, the same numbering that
    // `m_procedure.method()` and `kChart` use. The `on` test skips the toggle of the button being
    // unchecked. The `m_updating` test skips the `setChecked` calls made in `refresh()`.
    for (int i = 0; i < 5; ++i) {
        m_methods[i] = new QRadioButton(text(methodTexts[i]), this);
        page->addWidget(m_methods[i]);
        connect(m_methods[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !m_updating) {
                m_procedure.chooseMethod(static_cast<CorrectionMethod>(i + 1));
                refresh();
            }
        });
    }
    const int durationTexts[] = {kTextDurationShort, kTextDurationNormal, kTextDurationLonger,
                                 kTextDurationLong, kTextDurationExtraLong};
    // Button i pairs `durationTexts[i]` with `kCorrectionDurations[i]`; in `refresh()`, with music
    // only durations of at least 60 stay enabled.
    for (int i = 0; i < 5; ++i) {
        m_durations[i] = new QRadioButton(text(durationTexts[i]), this);
        page->addWidget(m_durations[i]);
        connect(m_durations[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !m_updating) {
                m_procedure.setDuration(kCorrectionDurations[i]);
            }
        });
    }
    m_musicLine = new QLabel(text(kTextCorrectionWithMusic), this);
    page->addWidget(m_musicLine);
    m_useIp = new QCheckBox(text(kTextAllowIpControl), this);
    page->addWidget(m_useIp);
    // The box is shown only while the procedure reports an active browser session.
    connect(m_useIp, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_updating) {
            m_procedure.setUseIp(on);
        }
    });

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("mText"));
    page->addWidget(m_text, 1);
    // Fires on every keystroke; the refresh lets the hint and the next button follow
    // `textAccepted()` at once.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_updating) {
            m_procedure.setText(m_text->toPlainText().toStdString());
            refresh();
        }
    });
    m_hint = new QLabel(text(kTextFirstLineSixChars), this);
    m_hint->setStyleSheet(QStringLiteral("color: #c01818;"));
    page->addWidget(m_hint);

    m_generator = new QCheckBox(text(kTextUseInternalNoise), this);
    m_generator->setObjectName(QStringLiteral("CheckUsePink"));
    page->addWidget(m_generator);
    connect(m_generator, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_updating) {
            m_procedure.setUseGenerator(on);
            refresh();
        }
    });
    // The generator level row, shown only on the two generator level steps.
    m_levelControls = new QWidget(this);
    auto* levels = new QHBoxLayout(m_levelControls);
    levels->setContentsMargins(0, 0, 0, 0);
    m_level = new QSpinBox(m_levelControls);
    // Levels run from `kMinGeneratorLevelDb` up to 0 dB.
    m_level->setRange(kMinGeneratorLevelDb, 0);
    m_level->setSuffix(QStringLiteral(" dB"));
    levels->addWidget(m_level);
    connect(m_level, &QSpinBox::valueChanged, this, [this](int db) {
        if (!m_updating) {
            m_procedure.setGeneratorLevel(db);
        }
    });
    // The preset buttons ask the procedure to ramp towards the level rather than setting the spin
    // box. They do not refresh; the next poll shows the procedure's level in the spin box.
    for (const int db : {-50, -40, -30, -20, -10}) {
        auto* button = new QToolButton(m_levelControls);
        button->setText(QString::number(db) + QStringLiteral(" dB"));
        levels->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, db] { m_procedure.rampGeneratorTo(db); });
    }
    levels->addStretch(1);
    page->addWidget(m_levelControls);

    m_progress = new QLabel(this);
    m_progress->setFont(bold);
    page->addWidget(m_progress);
    m_monitor = new QLabel(this);
    m_monitor->setFont(bold);
    page->addWidget(m_monitor);
    m_warning = new QLabel(
        text(kTextMeasurementRunningWarning) + QStringLiteral("\n") + text(kTextMeasurementRunningWarning2),
        this);
    m_warning->setStyleSheet(QStringLiteral("color: #c01818; font-weight: bold;"));
    page->addWidget(m_warning);

    // Each row stores its place id in `Qt::UserRole`, so deleting and the value info use the id,
    // not the row number. A change of row refreshes to update the info line and the delete button.
    m_places = new QListWidget(this);
    m_places->setObjectName(QStringLiteral("aLocList"));
    page->addWidget(m_places, 1);
    connect(m_places, &QListWidget::currentRowChanged, this, [this] { refresh(); });
    m_deletePlace = new QPushButton(text(kTextDelete), this);
    m_deletePlace->setAutoDefault(false);
    page->addWidget(m_deletePlace, 0, Qt::AlignLeft);
    connect(m_deletePlace, &QPushButton::clicked, this, [this] {
        const QListWidgetItem* item = m_places->currentItem();
        if (item != nullptr) {
            m_procedure.removePlace(item->data(Qt::UserRole).toInt());
            refresh();
        }
    });
    m_bottom = new QLabel(this);
    m_bottom->setWordWrap(true);
    page->addWidget(m_bottom);

    // The file step: a path entry, a browse button for `*.dzm` files, and the procedure's
    // description of the chosen file.
    m_filePage = new QWidget(this);
    auto* file = new QVBoxLayout(m_filePage);
    file->setContentsMargins(0, 0, 0, 0);
    auto* fileRow = new QHBoxLayout;
    m_file = new QLineEdit(m_filePage);
    m_file->setObjectName(QStringLiteral("loadFileName"));
    auto* browse = new QToolButton(m_filePage);
    browse->setText(QStringLiteral("…"));
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    file->addLayout(fileRow);
    m_fileInfo = new QLabel(m_filePage);
    m_fileInfo->setWordWrap(true);
    file->addWidget(m_fileInfo);
    page->addWidget(m_filePage);
    // `editingFinished` fires on Return or loss of focus, so a typed path is handed over once it
    // is complete rather than per keystroke.
    connect(m_file, &QLineEdit::editingFinished, this, [this] {
        m_procedure.selectFile(m_file->text().toStdString());
        refresh();
    });
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getOpenFileName(this, text(kTextStepChooseFile), m_file->text(),
                                                            QStringLiteral("*.dzm"));
        // An empty result means the file dialog was cancelled; the previous path stays.
        if (!chosen.isEmpty()) {
            m_file->setText(chosen);
            m_procedure.selectFile(chosen.toStdString());
            refresh();
        }
    });

    m_directPage = new QWidget(this);
    auto* direct = new QVBoxLayout(m_directPage);
    direct->setContentsMargins(0, 0, 0, 0);
    const int directLabels[] = {kTextFactorABox, kTextFactorCBox, kTextCorrectionFactorZ};
    const int bits[] = {kBitA, kBitC, kBitZ};
    // The three entries are prefilled from the factors the procedure started with. They are
    // formatted with two decimals and the dialog's separator; for example, 1.5 with ',' becomes
    // "1,50".
    const CorrectionFactors& prefill = procedure.start().factors;
    const double values[] = {prefill.a, prefill.c, prefill.z};
    for (int i = 0; i < 3; ++i) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(text(directLabels[i]), m_directPage), 1);
        m_direct[i] = new QLineEdit(m_directPage);
        m_direct[i]->setContextMenuPolicy(Qt::NoContextMenu);
        QString shown = QString::number(values[i], 'f', 2);
        shown.replace(QLatin1Char('.'), QLatin1Char(m_decimal));
        m_direct[i]->setText(shown);
        // Handed to the procedure here because the `textChanged` connection is made only after
        // `setText`, so without this call the procedure would not hold the prefilled values.
        m_procedure.setDirectFactor(bits[i], shown.toStdString(), m_decimal);
        row->addWidget(m_direct[i]);
        direct->addLayout(row);
        // `bits` is copied into the lambda, so it stays valid after the constructor returns. The
        // entry turns red while the procedure rejects its text.
        connect(m_direct[i], &QLineEdit::textChanged, this, [this, i, bits](const QString& typed) {
            m_procedure.setDirectFactor(bits[i], typed.toStdString(), m_decimal);
            m_direct[i]->setStyleSheet(m_procedure.directInvalid(bits[i]) ? QStringLiteral("color: #c01818;")
                                                                          : QString());
            refresh();
        });
    }
    direct->addWidget(new QLabel(text(kTextCalculationDescription), m_directPage));
    m_calculation = new QPlainTextEdit(m_directPage);
    m_calculation->setObjectName(QStringLiteral("mKorrCalc"));
    m_calculation->setPlainText(qs(procedure.start().calculationText));
    direct->addWidget(m_calculation);
    // Only the text is passed on; it changes nothing shown, so there is no refresh.
    connect(m_calculation, &QPlainTextEdit::textChanged, this,
            [this] { m_procedure.setCalculationText(m_calculation->toPlainText().toStdString()); });
    page->addWidget(m_directPage, 1);

    for (QLabel*& result : m_results) {
        result = new QLabel(this);
        result->setFont(bold);
        result->setWordWrap(true);
        page->addWidget(result);
    }
    m_resultNote =
        new QLabel(text(kTextOkSavesValues) + QStringLiteral("\n") + text(kTextCancelDiscardsValues), this);
    page->addWidget(m_resultNote);
    page->addStretch(1);

    // A display-only list of the steps; it takes no focus and no selection, and its contents come
    // from `showStepChart`.
    m_steps = new QListWidget(this);
    m_steps->setObjectName(QStringLiteral("aRectLabels"));
    m_steps->setFocusPolicy(Qt::NoFocus);
    m_steps->setSelectionMode(QAbstractItemView::NoSelection);
    m_steps->setFixedWidth(250);
    m_steps->setWordWrap(true);

    m_left = new QPushButton(this);
    m_left->setObjectName(QStringLiteral("pbCancel"));
    m_centre = new QPushButton(this);
    m_centre->setObjectName(QStringLiteral("pbMiddle"));
    m_right = new QPushButton(this);
    m_right->setObjectName(QStringLiteral("pbRight"));
    for (QPushButton* b : {m_left, m_centre, m_right}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(150);
    }
    // The buttons' texts and visibility come from the procedure in `refresh()`. The left button is
    // the procedure's back action, whose label the procedure chooses.
    connect(m_left, &QPushButton::clicked, this, [this] {
        m_procedure.back();
        refresh();
    });
    connect(m_centre, &QPushButton::clicked, this, [this] {
        m_procedure.centre();
        refresh();
    });
    connect(m_right, &QPushButton::clicked, this, &TKorrektur::rightPressed);

    auto* body = new QHBoxLayout;
    body->addLayout(page, 1);
    body->addWidget(m_steps);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_left);
    buttons->addStretch(1);
    buttons->addWidget(m_centre);
    buttons->addStretch(1);
    buttons->addWidget(m_right);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(body, 1);
    outer->addLayout(buttons);

    // The timer starts at once, and the first refresh shows the procedure's starting step.
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, &TKorrektur::poll);
    m_timer.start();
    refresh();
}

void TKorrektur::poll() {
    m_procedure.poll();
    refresh();
}

void TKorrektur::rightPressed() {
    m_procedure.next();
    refresh();
}

// Reached by Escape, the close box or the cancel path. A procedure still running is cancelled
// first; one that has already ended is left as it is. Stopping the timer keeps `poll()` from
// running after the dialog has closed.
void TKorrektur::reject() {
    if (m_procedure.end() == CorrectionEnd::Running) {
        m_procedure.cancel();
    }
    m_timer.stop();
    QDialog::reject();
}

// Return and Enter act as the right button, but not while a multi-line text has focus, where they
// insert a new line. When the right button is hidden, the key is still consumed, so it does
// nothing.
void TKorrektur::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !m_text->hasFocus() && !m_calculation->hasFocus()) {
        if (m_procedure.nextVisible()) {
            rightPressed();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

// The date and time are appended only for a time above 0. A factor that has no time shows only its
// line, coloured by the factor's colour class.
void TKorrektur::setFactorLine(QLabel* label, int textId, double factor, TDateTime time) {
    label->setText(qs(factorLine(textId, factor)) + QStringLiteral("   ") +
                   (time > 0.0 ? qs(FormatDateAndTime(time)) : QString()));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colourOf(factor))));
    label->show();
}

// Chooses the title and the two instruction texts. The position texts are the default. The place
// texts apply on a further description, or on a description when the method is not 2, with R or M
// wording by dual mode. The direct-entry steps use A, C or Z texts.
void TKorrektur::showDescriptionPage() {
    const CorrectionStep step = m_procedure.step();
    int ids[3] = {kTextDescribePosition, kTextDescribePosition1, kTextDescribePosition2};
    const bool place = step == CorrectionStep::FurtherDescription ||
                       (step == CorrectionStep::Description && m_procedure.method() != 2);
    if (place) {
        const bool dual = m_procedure.dual();
        ids[0] = kTextDescribePlace;
        ids[1] = dual ? kTextDescribePlaceR : kTextDescribePlaceM;
        ids[2] = dual ? kTextDescribePlaceR2 : kTextDescribePlaceM2;
    } else if (step == CorrectionStep::DirectA || step == CorrectionStep::DirectC ||
               step == CorrectionStep::DirectZ) {
        ids[0] = kTextDescribePlace;
        ids[1] = step == CorrectionStep::DirectA   ? kTextDescribePlaceA
                 : step == CorrectionStep::DirectC ? kTextDescribePlaceC
                                                   : kTextDescribePlaceZ;
        ids[2] = step == CorrectionStep::DirectA   ? kTextDescribePlaceA2
                 : step == CorrectionStep::DirectC ? kTextDescribePlaceC2
                                                   : kTextDescribePlaceZ2;
    }
    m_title->setText(text(ids[0]));
    m_lines[0]->setText(text(ids[1]) + QStringLiteral(" ") + text(ids[2]));
    m_lines[0]->show();
    // The editor is reset only when the step changed or the procedure's text differs. While the
    // user types, both texts are equal, so the cursor and the undo history are kept.
    if (m_shownStep != step || m_text->toPlainText().toStdString() != m_procedure.text()) {
        m_text->setPlainText(qs(m_procedure.text()));
    }
    m_text->show();
    m_hint->setVisible(!m_procedure.textAccepted());
}

// Serves both the placing steps and the generator level steps. On a level step the generator box
// is hidden and the level row is shown instead; elsewhere the box appears only when a test signal
// is available.
void TKorrektur::showPlacePage() {
    const CorrectionStep step = m_procedure.step();
    const bool dual = m_procedure.dual();
    m_title->setText(text(dual ? kTextDualComparisonHeader : kTextMeasurePlaceHeader));
    m_lines[0]->setText(qs(m_procedure.placeText()));
    m_lines[1]->setText(text(dual ? kTextPlaceMicrophonesDual : kTextPlaceMicrophoneM) +
                        QStringLiteral("\n") +
                        text(dual ? kTextPlaceMicrophonesDual2 : kTextPlaceMicrophoneM2));
    const bool levelStep =
        step == CorrectionStep::GeneratorLevel || step == CorrectionStep::GeneratorLevelDual;
    m_lines[2]->setText(levelStep                    ? text(kTextLevelRightStart)
                        : m_procedure.useGenerator() ? text(kTextClickNextForVolume)
                                                     : text(kTextStartPinkNoiseThenNext));
    for (int i = 0; i < 3; ++i) {
        m_lines[i]->show();
    }
    m_generator->setVisible(!levelStep && m_procedure.testSignalAvailable());
    m_generator->setChecked(m_procedure.useGenerator());
    m_levelControls->setVisible(levelStep);
    // The level can be changed only while no place is stored, so every place is measured at the
    // same generator level.
    m_levelControls->setEnabled(m_procedure.places().GetLocCount() == 0);
    m_level->setValue(m_procedure.generatorLevel());
}

// Lists the places that are loudest for A, C and Z, each place once. Example: ids {3, 3, 5} give
// rows 3 and 5, with row 3 labelled with both the A and the C label. Labels are added only when
// there is more than one row. Negative ids are skipped.
void TKorrektur::showList() {
    m_title->setText(text(kTextLoudestPlaces));
    const TKorrLocation& places = m_procedure.places();
    const int ids[3] = {places.GetIdKFA(), places.GetIdKFC(), places.GetIdKFZ()};
    const int labels[3] = {kTextLabelMia, kTextLabelMic, kTextLabelMiz};
    QList<int> rows;
    for (const int id : ids) {
        if (id >= 0 && !rows.contains(id)) {
            rows << id;
        }
    }
    // The list is rebuilt only on entering the step or when the row count changed; otherwise the
    // 25 ms refresh would clear the user's selection.
    if (m_places->count() != rows.size() || m_shownStep != CorrectionStep::List) {
        m_places->clear();
        for (const int id : rows) {
            QString label;
            if (rows.size() > 1) {
                for (int w = 0; w < 3; ++w) {
                    if (ids[w] == id) {
                        label += text(labels[w]) + QStringLiteral(" ");
                    }
                }
            }
            QString description = qs(places.GetLocText(id)).simplified();
            auto* item =
                new QListWidgetItem(label + QStringLiteral("– ") + description + QStringLiteral("  (") +
                                        qs(FormatDateAndTime(places.GetDateTime(id))) + QStringLiteral(")"),
                                    m_places);
            item->setData(Qt::UserRole, id);
        }
    }
    m_places->show();
    m_deletePlace->setVisible(m_places->currentItem() != nullptr);
    // The bottom line shows the selected place's values. With no selection it shows the stored
    // count once at least two places exist; `%s` in the text is replaced by that count.
    const QListWidgetItem* current = m_places->currentItem();
    if (current != nullptr) {
        m_bottom->setText(qs(places.GetValueInfoString(current->data(Qt::UserRole).toInt())));
    } else if (places.GetLocCount() >= 2) {
        m_bottom->setText(
            text(kTextPlacesStored).replace(QStringLiteral("%s"), QString::number(places.GetLocCount())));
    } else {
        m_bottom->clear();
    }
    m_bottom->show();
}

// Shows the three factors with their colours and times; the note explains that Ok saves the values
// and Cancel discards them.
void TKorrektur::showResult() {
    m_title->setText(text(kTextDeterminedFactors));
    const CorrectionFactors& f = m_procedure.factors();
    setFactorLine(m_results[0], kTextCorrectionFactorA, f.a, m_procedure.factorTime(kBitA));
    setFactorLine(m_results[1], kTextCorrectionFactorC, f.c, m_procedure.factorTime(kBitC));
    setFactorLine(m_results[2], kTextCorrectionFactorZ, f.z, m_procedure.factorTime(kBitZ));
    m_resultNote->show();
}

// Rebuilds the chart from scratch. Only lines whose predicate holds are added, but `i` keeps
// counting over all entries, so the highlight compares against the array position that
// `chartIndex` uses.
void TKorrektur::showStepChart() {
    const int method = m_procedure.method();
    const bool dual = m_procedure.dual();
    const int current = chartIndex(m_procedure.step(), dual);
    m_steps->clear();
    for (int i = 0; i < static_cast<int>(std::size(kChart)); ++i) {
        if (!kChart[i].shown(method, dual, m_procedure.useGenerator())) {
            continue;
        }
        auto* item = new QListWidgetItem(text(kChart[i].textId), m_steps);
        if (i == current) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
            // The highlight turns red on the fluctuation step, blue otherwise.
            item->setBackground(
                QColor(m_procedure.step() == CorrectionStep::Fluctuation ? "#7a2020" : "#2a4f7a"));
        }
    }
}

// The end states are checked first, because a finished procedure has no page to show;
// `QDialog::reject` is called directly so that the dialog's own `reject()` does not cancel again.
void TKorrektur::refresh() {
    if (m_procedure.end() == CorrectionEnd::Ok) {
        m_timer.stop();
        accept();
        return;
    }
    if (m_procedure.end() == CorrectionEnd::Cancelled) {
        m_timer.stop();
        QDialog::reject();
        return;
    }
    // Held until the end of the refresh, so that `setChecked`, `setValue` and `setPlainText` below
    // do not call back into the procedure.
    m_updating = true;
    const CorrectionStep step = m_procedure.step();
    // Every optional control is hidden first; each case below shows only what its step needs, so
    // no control of an earlier step remains visible.
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_musicLine, m_useIp, m_text, m_hint, m_generator, m_levelControls, m_progress, m_warning,
             m_monitor, m_places, m_deletePlace, m_bottom, m_filePage, m_directPage, m_resultNote}) {
        w->hide();
    }
    for (QLabel* l : m_lines) {
        l->hide();
    }
    for (QLabel* l : m_results) {
        l->hide();
    }
    for (QRadioButton* r : m_methods) {
        r->hide();
    }
    for (QRadioButton* r : m_durations) {
        r->hide();
    }
    switch (step) {
        case CorrectionStep::Method:
            m_title->setText(text(kTextStepChooseMethod));
            for (int i = 0; i < 5; ++i) {
                const auto method = static_cast<CorrectionMethod>(i + 1);
                m_methods[i]->setVisible(m_procedure.offers(method));
                m_methods[i]->setChecked(m_procedure.method() == i + 1);
            }
            break;
        case CorrectionStep::Microphones:
            m_title->setText(text(kTextCheckMicrophones));
            m_lines[0]->setText(text(kTextSpeakIntoM) + QStringLiteral(" ") + text(kTextMeterOfMReacts));
            m_lines[1]->setText(text(kTextSpeakIntoR) + QStringLiteral(" ") + text(kTextMeterOfRReacts));
            m_lines[2]->setText(text(kTextMicrophonesSwapped) + QStringLiteral(" ") +
                                text(kTextMicrophonesSwapped2));
            for (int i = 0; i < 3; ++i) {
                m_lines[i]->show();
            }
            break;
        case CorrectionStep::Duration:
            m_title->setText(text(kTextAveragingDuration));
            for (int i = 0; i < 5; ++i) {
                m_durations[i]->show();
                // With music, only durations of 60 or more can be chosen.
                m_durations[i]->setEnabled(!m_procedure.start().music || kCorrectionDurations[i] >= 60);
                m_durations[i]->setChecked(m_procedure.duration() == kCorrectionDurations[i]);
            }
            m_musicLine->setVisible(m_procedure.start().music);
            m_useIp->setVisible(m_procedure.browserSessionActive());
            m_useIp->setChecked(m_procedure.remoteAllowed());
            break;
        case CorrectionStep::Description:
        case CorrectionStep::PositionDescription:
        case CorrectionStep::FurtherDescription:
        case CorrectionStep::DirectA:
        case CorrectionStep::DirectC:
        case CorrectionStep::DirectZ:
        case CorrectionStep::DirectPosition:
            showDescriptionPage();
            break;
        case CorrectionStep::Place:
        case CorrectionStep::PlaceDual:
        case CorrectionStep::FurtherPlace:
        case CorrectionStep::GeneratorLevel:
        case CorrectionStep::GeneratorLevelDual:
            showPlacePage();
            break;
        case CorrectionStep::PositionPlace:
            m_title->setText(text(kTextPositionData));
            m_lines[0]->setText(text(kTextPlaceAtPosition));
            m_lines[1]->setText(text(kTextPlaySameVolume) + QStringLiteral(" ") + text(kTextPlaySameVolume2));
            m_lines[2]->setText(text(kTextKeepSoundSystem));
            m_lines[3]->setText(
                text(m_procedure.useGenerator() ? kTextClickNextToMeasure : kTextClickNextAfterNoise));
            for (QLabel* l : m_lines) {
                l->show();
            }
            break;
        case CorrectionStep::Measure:
        case CorrectionStep::MeasureDual:
        case CorrectionStep::MeasureFurther:
        case CorrectionStep::PositionMeasure: {
            m_title->setText(text(step == CorrectionStep::PositionMeasure ? kTextStepMeasurePosition
                                  : m_procedure.dual()                    ? kTextStepComparison
                                                                          : kTextStepMeasurePlace));
            m_progress->setText(qs(m_procedure.progress()));
            m_progress->show();
            m_warning->show();
            // The monitor appears only once the procedure has live differences. Each part is
            // coloured by its own value, and a value that `FormatFixed` cannot format shows as
            // "---".
            if (const std::optional<CorrectionFactors> live = m_procedure.liveDifferences()) {
                const auto part = [](const char* name, double d) {
                    return QStringLiteral("<span style='color:%1'>%2%3 dB</span>")
                        .arg(QLatin1String(colourOf(d)), QLatin1String(name),
                             qs(FormatFixed(d, 1).value_or("---")));
                };
                m_monitor->setText(part("ΔA: ", live->a) + QStringLiteral("&nbsp;&nbsp;&nbsp;") +
                                   part("ΔC: ", live->c) + QStringLiteral("&nbsp;&nbsp;&nbsp;") +
                                   part("ΔZ: ", live->z));
                m_monitor->show();
            }
            break;
        }
        case CorrectionStep::PlaceDone:
            m_title->setText(text(kTextStepMeasurePlace));
            m_progress->setText(qs(m_procedure.progress()));
            m_progress->show();
            // With the generator, the noise has been switched off; without it, the user is told to
            // keep the external noise running for the next step.
            m_lines[0]->setText(m_procedure.useGenerator()
                                    ? text(kTextPlaceMeasured) + text(kTextNoiseSwitchedOff)
                                    : text(kTextPlaceMeasuredKeepNoise) + text(kTextKeepNoiseRunning) +
                                          QStringLiteral("\n") + text(kTextKeepNoiseRunning2));
            m_lines[0]->show();
            break;
        case CorrectionStep::List:
            showList();
            break;
        case CorrectionStep::File:
            m_title->setText(text(kTextStepChooseFile));
            m_filePage->show();
            m_fileInfo->setText(qs(m_procedure.fileInfo()));
            break;
        case CorrectionStep::Calculation:
            m_title->setText(text(kTextStepCalculation));
            // The hint names the decimal separator this dialog expects, point or comma, from
            // `m_decimal`.
            m_lines[0]->setText(text(kTextEnterFactorsHint) + QStringLiteral(" ") +
                                text(kTextDecimalSeparatorHint) +
                                text(m_decimal == '.' ? kTextDecimalPoint : kTextDecimalComma));
            m_lines[0]->show();
            m_directPage->show();
            break;
        case CorrectionStep::Result:
            showResult();
            break;
        // All remaining steps are error, warning or information pages, whose header and text come
        // from the procedure. Windows line ends are turned into plain new lines for the label.
        default:  // the error and warning pages
            m_title->setText((m_procedure.warnIsInfo() ? QStringLiteral("ⓘ  ") : QStringLiteral("⚠  ")) +
                             qs(m_procedure.warnHeader()));
            m_lines[0]->setText(
                qs(m_procedure.warnText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            m_lines[0]->show();
            break;
    }
    m_left->setText(text(m_procedure.leftTextId()));
    m_centre->setText(text(m_procedure.centreTextId()));
    m_centre->setVisible(m_procedure.centreVisible());
    m_right->setText(text(m_procedure.rightTextId()));
    m_right->setVisible(m_procedure.nextVisible());
    // Packs the step, the method and the generator flag into one number. For example, step 5,
    // method 1 and the generator on give 5·100 + 2·2 + 1 = 505. The chart is rebuilt only when
    // this number changes, not on every 25 ms tick.
    const int chartKey =
        static_cast<int>(step) * 100 + (m_procedure.method() + 1) * 2 + (m_procedure.useGenerator() ? 1 : 0);
    if (chartKey != m_chartKey) {
        m_chartKey = chartKey;
        showStepChart();
    }
    // Kept for the next refresh, which compares against it to decide whether to reset the
    // description text and rebuild the place list.
    m_shownStep = step;
    m_updating = false;
}

}  // namespace dezimo
