/*
 * A non-modal end-of-run dialog that takes an optional file password and tracks the function
 * check. Three flags drive it: m_noForceKal (no check required), m_calDone (a plausible check was
 * reported) and m_calIgnore (skip ticked, or no check required). updateCheckInfo turns them into
 * the icon, the info text and the check button state. updateDone shows Done only when the check is
 * settled and the policy accepts both password fields. SetForceKal and SetKalDone each re-run both
 * updates, and Done or the frame's close lead, after any confirmation, to finishRequested.
 */
#include "app/ui/TEndOfMeasurement.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

#include "app/control/RunTexts.h"
#include "app/ui/PasswordField.h"
#include "common/UserInterfacePort.h"
#include "display/ui/SelBoxPanel.h"
#include "display/ui/UiScale.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

constexpr int kWidth = 560;
constexpr int kSymbolPx = 40;
constexpr int kPasswordShowMs = 3000;
// A check with this deviation or more is no check of this measuring chain.
constexpr double kImplausibleDeviationDb = 50.0;

QLabel* newLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

QPushButton* newButton(const char* name, int textId, QWidget* parent) {
    auto* button = new QPushButton(UiText(textId), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);  // Enter never presses a button here
    return button;
}

}  // namespace

TEndOfMeasurement::TEndOfMeasurement(QWidget* mainWindow, const FilePasswordPolicy& policy,
                                     UserInterfacePort& messages)
    : QDialog(mainWindow), m_policy(policy), m_messages(messages) {
    setObjectName(QStringLiteral("EndOfMeasurement"));
    // Sizes and fonts scale by sf. For example, sf 1.5 gives a minimum width of 840 and a 60 px
    // icon.
    const double sf = ScreenScale(mainWindow);
    setFont(DialogFont(sf));
    setWindowTitle(UiText(kTextEndDialogCaption));
    setMinimumWidth(static_cast<int>(kWidth * sf));

    m_symbol = newLabel("pbSymbol", QString(), this);
    m_symbol->setFixedSize(static_cast<int>(kSymbolPx * sf), static_cast<int>(kSymbolPx * sf));
    QLabel* topInfo = newLabel("pbTopInfo", UiText(kTextLastChanceForCheck), this);
    topInfo->setFont(DialogFont(sf, true));

    m_passwordLabel = newLabel("Label1", QString::fromStdString(m_policy.label()), this);
    m_password = NewPasswordField(QStringLiteral("edPW"), this);
    m_repetitionLabel = newLabel("labelPW2", UiText(kTextRepeatPassword), this);
    m_repetition = NewPasswordField(QStringLiteral("edPW2"), this);
    for (QLineEdit* field : {m_password, m_repetition}) {
        field->setToolTip(UiText(kTextPasswordOptional));
        // Every edit in either field re-checks whether Done may be shown, because the policy
        // judges the pair.
        connect(field, &QLineEdit::textChanged, this, &TEndOfMeasurement::updateDone);
    }
    // Enter in the first field moves the focus to the repetition field instead of acting on a
    // button.
    connect(m_password, &QLineEdit::returnPressed, m_repetition, [this] { m_repetition->setFocus(); });
    m_showPassword = new SelBoxPanel(1, sf, this);
    m_showPassword->setObjectName(QStringLiteral("pbShowPW"));
    m_showPassword->box(0).SetLabel(kTextShowPassword);
    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("pbLine"));
    m_line->setFrameShape(QFrame::HLine);
    m_info = newLabel("pbInfo", QString(), this);
    m_noCal = new SelBoxPanel(1, sf, this);
    m_noCal->setObjectName(QStringLiteral("pbNoCal"));
    m_noCal->box(0).SetLabel(kTextSkipFunctionCheck);
    QPushButton* hints = newButton("pbHints", kTextNotes, this);
    m_check = newButton("pbKal", kTextFunctionCheck, this);
    m_done = newButton("pbDone", kTextDone, this);

    auto* top = new QHBoxLayout;
    top->addWidget(m_symbol, 0, Qt::AlignTop);
    top->addWidget(topInfo, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(hints);
    buttons->addWidget(m_check);
    buttons->addStretch();
    buttons->addWidget(m_done);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_passwordLabel, m_password, m_repetitionLabel, m_repetition,
                                         m_showPassword, m_line, m_info, m_noCal}) {
        layout->addWidget(w);
    }
    layout->addStretch();
    layout->addLayout(buttons);

    // Only visibility depends on the offer. updateDone still asks the policy, then with the fields
    // as they are, usually empty.
    const bool offered = m_policy.offered();
    for (QWidget* w : std::initializer_list<QWidget*>{m_passwordLabel, m_password, m_repetitionLabel,
                                                      m_repetition, m_showPassword}) {
        w->setVisible(offered);
    }

    m_pwShow.setSingleShot(true);
    m_pwShow.setInterval(kPasswordShowMs);
    // The timer only hides. showCharacters(true) restarts it, and its timeout calls
    // showCharacters(false), which also unticks the show box.
    connect(&m_pwShow, &QTimer::timeout, this, [this] { showCharacters(false); });
    connect(m_showPassword, &SelBoxPanel::toggled, this,
            [this](int, bool ticked) { showCharacters(ticked); });
    connect(m_noCal, &SelBoxPanel::toggled, this, [this](int, bool ticked) {
        // A ticked skip settles the check for Done; requestFinish asks for confirmation only when
        // the finish is requested.
        m_calIgnore = ticked;
        updateDone();
    });
    connect(hints, &QPushButton::clicked, this, &TEndOfMeasurement::hintsRequested);
    connect(m_check, &QPushButton::clicked, this, [this] {
        // The button is also disabled once a check is recorded; this guard covers a click that
        // still arrives.
        if (!m_calDone) {
            emit checkRequested();
        }
    });
    connect(m_done, &QPushButton::clicked, this, &TEndOfMeasurement::requestFinish);
    // Starts with no check required: m_noForceKal and m_calIgnore are true and the skip box is
    // hidden.
    SetForceKal(false);
}

void TEndOfMeasurement::SetForceKal(bool value) {
    // Requiring a check clears m_calIgnore, so Done waits for a check or a ticked skip; the skip
    // box is unticked on each call.
    m_noForceKal = !value;
    m_calIgnore = !value;
    m_noCal->box(0).SetSelected(false);
    m_noCal->setVisible(value && !m_calDone);
    m_line->setVisible(value && m_policy.offered());
    updateCheckInfo();
    updateDone();
}

void TEndOfMeasurement::SetKalDone(double pegelDiff, TDateTime kalTime) {
    // Negated comparisons reject NaN as well. A time of 0 or NaN, or a deviation of NaN or of 50
    // dB or more either way, leaves the state untouched. For example, -3.2 dB at a positive time
    // is accepted.
    if (!(kalTime > 0.0) || !(std::abs(pegelDiff) < kImplausibleDeviationDb)) {
        return;
    }
    m_calDone = true;
    m_cnd = pegelDiff;
    m_cnt = kalTime;
    m_noCal->box(0).SetEnable(false);
    m_noCal->hide();
    updateCheckInfo();
    updateDone();
}

std::string TEndOfMeasurement::GetPW() const {
    return m_password->text().toStdString();
}

std::string TEndOfMeasurement::AcceptedPW() const {
    const std::string password = GetPW();
    // Uses the same policy check as updateDone, so the typed password is returned exactly when the
    // password part would allow Done.
    return m_policy.check(password, m_repetition->text().toStdString()) == PasswordCheck::Accepted
               ? password
               : std::string();
}

void TEndOfMeasurement::updateCheckInfo() {
    // A check counts as missing only when it is required and not reported; a ticked skip still
    // shows the warning icon.
    const bool missing = !m_noForceKal && !m_calDone;
    m_symbol->setPixmap(
        style()
            ->standardIcon(missing ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation)
            .pixmap(m_symbol->size()));
    QString text;
    if (m_calDone) {
        // Absolute value with one decimal, using a comma in German. For example, -3.27 becomes
        // "3.3", or "3,3" in German.
        const QString deviation =
            QString::number(std::abs(m_cnd), 'f', 1)
                .replace(QLatin1Char('.'),
                         CurrentLang() == kLangGerman ? QLatin1Char(',') : QLatin1Char('.'));
        text = UiText(kTextFunctionCheckAfter) + QStringLiteral(": ") +
               QString::fromStdString(FormatTimeOfDay(m_cnt)) + QLatin1Char('\n') +
               UiText(kTextFunctionCheckDeviation).replace(QStringLiteral("%s"), deviation);
    } else if (missing) {
        text = UiText(kTextFunctionCheckRequired);
    }
    m_info->setText(text);
    // Stays empty, and so hidden, when no check was made and none is required.
    m_info->setVisible(!text.isEmpty());
    m_check->setEnabled(!m_calDone);
}

void TEndOfMeasurement::updateDone() {
    // Example: a check is required, none has been made and skip is not ticked, so checkSettled is
    // false and Done stays hidden whatever the password.
    const bool checkSettled = m_calIgnore || m_noForceKal || m_calDone;
    const bool passwordAccepted =
        m_policy.check(GetPW(), m_repetition->text().toStdString()) == PasswordCheck::Accepted;
    m_done->setVisible(checkSettled && passwordAccepted);
}

void TEndOfMeasurement::showCharacters(bool shown) {
    ShowPasswordCharacters(m_password, shown);
    ShowPasswordCharacters(m_repetition, shown);
    if (shown) {
        m_pwShow.start();
        return;
    }
    m_pwShow.stop();
    if (m_showPassword->box(0).SetSelected(false)) {
        m_showPassword->update();
    }
}

void TEndOfMeasurement::requestFinish() {
    // The frame's close also ends up here, so a hidden Done blocks closing too.
    if (m_done->isHidden()) {
        return;
    }
    // Skipping a required check needs confirmation. Any answer other than the left button, the
    // skip button, keeps the run open.
    if (!m_noForceKal && !m_calDone && m_calIgnore &&
        m_messages.ShowMyMessage(GetText(kTextSkipFunctionCheckQuestion), kTextEndDialogCaption,
                                 kTextSkipFunctionCheckButton, kTextCancel, 0) != MessageButton::Left) {
        return;
    }
    emit finishRequested();
}

void TEndOfMeasurement::closeEvent(QCloseEvent* event) {
    // Ignored so the window stays; the owner frees the dialog after finishRequested.
    event->ignore();
    requestFinish();
}

// Overriding reject with an empty body swallows the Esc path that QDialog would otherwise use to
// close.
void TEndOfMeasurement::reject() {
    // Esc does not close the dialog: the run must be finished through "Fertig".
}

}  // namespace dezimo
