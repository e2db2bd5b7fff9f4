/*
 * Builds the time-search dialog and keeps its moment in step with its controls. setZeiten takes
 * the measurement's stop and start, labels them, fills the day list and shows the time of the
 * latched moment. Every later change of day or time runs takeChoice, which turns the day index and
 * the seconds of the day into the latched moment and writes back the time actually taken.
 * SetTimeLatch must come before setZeiten for its moment to appear in the time control, since
 * setZeiten reads the latch.
 */
#include "report/ui/TTimeSelect.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "report/ReportFormat.h"
#include "report/ValueList.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

QString qtext(int id) {
    return QString::fromStdString(GetText(id));
}

}  // namespace

TTimeSelect::TTimeSelect(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TTimeSelect"));
    setWindowTitle(qtext(kTextFindTime));
    m_startLine = new QLabel;
    m_stopLine = new QLabel;
    m_sameDay = new QLabel;
    m_days = new QComboBox;
    m_time = new QTimeEdit;
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_ok = new QPushButton(qtext(kTextFind));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(qtext(kTextCancel));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Both controls feed takeChoice, so any change of day or time at once replaces the latched
    // moment.
    connect(m_days, &QComboBox::currentIndexChanged, this, &TTimeSelect::takeChoice);
    connect(m_time, &QTimeEdit::timeChanged, this, &TTimeSelect::takeChoice);

    auto* choice = new QHBoxLayout;
    choice->addWidget(m_sameDay);
    choice->addWidget(m_days);
    choice->addWidget(m_time);
    choice->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_startLine);
    layout->addWidget(m_stopLine);
    layout->addLayout(choice);
    layout->addLayout(buttons);
}

void TTimeSelect::SetTimeLatch(TDateTime moment) {
    m_timeLatch = moment;
}

void TTimeSelect::setZeiten(TDateTime endZeit, TDateTime startZeit) {
    m_start = startZeit;
    // A stop earlier than the start is raised to the start, so the searched range is never
    // reversed.
    m_stop = std::max(endZeit, startZeit);
    const ReportFormat format(CurrentLang(), 0);
    m_startLine->setText(QString::fromStdString(format.DateTime(m_start)) + qtext(kTextMemoMeasurementStart));
    m_stopLine->setText(QString::fromStdString(format.DateTime(m_stop)) + qtext(kTextMemoMeasurementEnd));
    const int days = TimeSearchDays(m_start, m_stop);
    {
        // Signals are blocked while the list is rebuilt, so clearing and refilling it does not run
        // takeChoice on a half-filled list; the explicit call at the end makes the one choice
        // instead.
        const QSignalBlocker quiet(m_days);
        m_days->clear();
        // One entry for each day from the start's (index 0) up to the count TimeSearchDays gives:
        // a count of 2 gives three entries, the start date, the next day and the one after.
        for (int day = 0; day <= days; ++day) {
            m_days->addItem(QString::fromStdString(format.Date(m_start + day)));
        }
        m_days->setCurrentIndex(0);
    }
    // When no day boundary is crossed the list is hidden and the single date label takes its
    // place.
    m_days->setVisible(days > 0);
    m_sameDay->setVisible(days == 0);
    m_sameDay->setText(QString::fromStdString(format.Date(m_start)));
    const DateTimeParts at = decodeDateTime(m_timeLatch);
    m_time->setTime(QTime(at.hour, at.minute, at.second));
    // Called explicitly because setTime emits timeChanged only when the time differs from the one
    // shown, and the day list was changed with its signals blocked.
    takeChoice();
}

void TTimeSelect::takeChoice() {
    const QTime chosen = m_time->time();
    // The day is the list index, clamped to 0 for an empty list where currentIndex is -1. The time
    // is whole seconds since midnight: 13:05:30 gives 47130.
    m_timeLatch = TimeSearchMoment(m_start, m_stop, std::max(0, m_days->currentIndex()),
                                   chosen.msecsSinceStartOfDay() / 1000);
    const DateTimeParts at = decodeDateTime(m_timeLatch);
    const QTime shown(at.hour, at.minute, at.second);
    // When the moment taken has another time of day than the one entered, the control is updated
    // to show it, with its signal blocked so this write does not run takeChoice again.
    if (shown != chosen) {
        const QSignalBlocker quiet(m_time);
        m_time->setTime(shown);
    }
}

}  // namespace dezimo
