/*
 * Builds the CSV export dialog and reads its choices back as one CsvExportOptions. Each separator
 * and decimal entry carries its character as item data, which getSep and getDezi read back. The
 * field separator decides, through DecimalChoiceEnabled, whether the decimal list may be changed.
 * The export button stays hidden until options().CanExport() agrees, which is rechecked whenever a
 * level box toggles, a file is set or entries are preset. The caller presets and labels the level
 * boxes, may set a file, runs the dialog and then takes options().
 */
#include "report/ui/TcsvExportSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

QString qtext(int id) {
    return QString::fromStdString(GetText(id));
}

// Adds one entry per choice, showing its text and keeping its character as a QChar in the item
// data.
template <std::size_t N>
void fillChoices(QComboBox& list, const std::array<CsvCharChoice, N>& choices) {
    for (const CsvCharChoice& choice : choices) {
        list.addItem(qtext(choice.textId), QChar::fromLatin1(choice.character));
    }
}

// Reads back the character that fillChoices stored with the selected entry, converted to Latin-1.
char chosenCharacter(const QComboBox& list) {
    return list.currentData().toChar().toLatin1();
}

}  // namespace

TcsvExportSettings::TcsvExportSettings(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("TcsvExportSettings"));
    setWindowTitle(qtext(kTextCsvExportSettings));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    m_separator = new QComboBox;
    fillChoices(*m_separator, kCsvSeparatorChoices);
    m_decimal = new QComboBox;
    fillChoices(*m_decimal, kCsvDecimalChoices);
    // Starts disabled; only separatorChanged, which runs on a change of separator, can enable it.
    m_decimal->setEnabled(false);
    connect(m_separator, &QComboBox::currentIndexChanged, this, &TcsvExportSettings::separatorChanged);
    auto* form = new QFormLayout;
    form->addRow(qtext(kTextCsvSeparatorLabel), m_separator);
    form->addRow(qtext(kTextCsvDecimalLabel), m_decimal);
    m_useLabel = new QCheckBox(qtext(kTextCsvLabelLine));

    auto* values = new QGroupBox(qtext(kTextCsvValuesToExport));
    auto* valuesLayout = new QVBoxLayout(values);
    // The three level boxes start without text, since LabelEntries later gives them the record's
    // level names, and each toggle rechecks whether export is possible.
    for (QCheckBox** box : {&m_leq, &m_leqK, &m_peak}) {
        *box = new QCheckBox;
        connect(*box, &QCheckBox::toggled, this, &TcsvExportSettings::refreshExportButton);
        valuesLayout->addWidget(*box);
    }

    auto* target = new QGroupBox(qtext(kTextCsvExportTarget));
    auto* targetLayout = new QHBoxLayout(target);
    auto* fileButton = new QToolButton;
    fileButton->setText(QStringLiteral("…"));
    // The label is a link, so clicking the file name opens the save dialog just like the tool
    // button beside it.
    m_fileLabel = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(qtext(kTextChooseFileName)));
    connect(fileButton, &QToolButton::clicked, this, &TcsvExportSettings::chooseFile);
    connect(m_fileLabel, &QLabel::linkActivated, this, &TcsvExportSettings::chooseFile);
    targetLayout->addWidget(fileButton);
    targetLayout->addWidget(m_fileLabel, 1);

    auto* cancel = new QPushButton(qtext(kTextCancel));
    m_ok = new QPushButton(qtext(kTextExportButton));
    m_ok->setDefault(true);
    // Hidden until refreshExportButton finds the options exportable; no file has been chosen at
    // this point.
    m_ok->hide();
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_useLabel);
    layout->addWidget(values);
    layout->addWidget(target);
    layout->addLayout(buttons);
}

void TcsvExportSettings::PresetEntries(bool eLeq, bool eLeqk, bool ePeak) {
    m_leq->setChecked(eLeq);
    m_leqK->setChecked(eLeqk);
    m_peak->setChecked(ePeak);
    // Called explicitly because setChecked emits toggled only when a box's state changes, so
    // presetting the states the boxes already have would otherwise leave the button unchecked.
    refreshExportButton();
}

void TcsvExportSettings::LabelEntries(const std::string& lLeq, const std::string& lLeqK,
                                      const std::string& lPeak) {
    m_leq->setText(QString::fromStdString(lLeq));
    m_leqK->setText(QString::fromStdString(lLeqK));
    m_peak->setText(QString::fromStdString(lPeak));
}

void TcsvExportSettings::separatorChanged() {
    CsvExportOptions chosen;
    chosen.Trenner = getSep();
    // A scratch options object with only the separator set answers whether a decimal choice is
    // allowed for that separator.
    m_decimal->setEnabled(chosen.DecimalChoiceEnabled());
    if (!m_decimal->isEnabled()) {
        m_decimal->setCurrentIndex(0);  // a comma between the fields goes with a decimal point
    }
}

void TcsvExportSettings::chooseFile() {
    const QString file = QFileDialog::getSaveFileName(
        this, qtext(kTextChooseFileName), QString::fromStdString(m_datei), qtext(kTextCsvFileFilter));
    // A cancelled save dialog returns an empty name, which keeps the file chosen before.
    if (!file.isEmpty()) {
        setFile(file.toStdString());
    }
}

void TcsvExportSettings::setFile(const std::string& file) {
    m_datei = file;
    const QString path = QString::fromStdString(file);
    m_fileLabel->setText(
        QStringLiteral("<a href=\"#\">%1</a>").arg(QFileInfo(path).fileName().toHtmlEscaped()));
    m_fileLabel->setToolTip(path);
    // The new name may make export possible or impossible, so the button is rechecked.
    refreshExportButton();
}

void TcsvExportSettings::refreshExportButton() {
    m_ok->setVisible(options().CanExport());
}

char TcsvExportSettings::getSep() const {
    return chosenCharacter(*m_separator);
}
char TcsvExportSettings::getDezi() const {
    return chosenCharacter(*m_decimal);
}
bool TcsvExportSettings::GetUseHeader() const {
    return m_useLabel->isChecked();
}
bool TcsvExportSettings::GetELeq() const {
    return m_leq->isChecked();
}
bool TcsvExportSettings::GetELeqK() const {
    return m_leqK->isChecked();
}
bool TcsvExportSettings::GetEPeak() const {
    return m_peak->isChecked();
}

// Reads every control, including the decimal list while it is disabled, so the decimal character
// is whatever entry that list holds: the first entry after a separator that allows no choice.
CsvExportOptions TcsvExportSettings::options() const {
    CsvExportOptions chosen;
    chosen.Datei = m_datei;
    chosen.Trenner = getSep();
    chosen.DezimalPunkt = getDezi();
    chosen.UseHeader = GetUseHeader();
    chosen.wLeq = GetELeq();
    chosen.wLeqK = GetELeqK();
    chosen.wPeak = GetEPeak();
    return chosen;
}

}  // namespace dezimo
