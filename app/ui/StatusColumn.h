#pragma once
// The right column of the main window beside the value fields: the audio input with its level in
// dBFS, a status line (readiness or the running measurement) and the newest special events, each
// on its own line and shortened to the column's width. The main window fills it from the run
// control's reports. User-interface thread.

#include <QStringList>
#include <QWidget>

namespace dezimo {

class StatusColumn final : public QWidget {
public:
    explicit StatusColumn(QWidget* parent = nullptr);

    void setInputLine(const QString& text);
    void setStatusLine(const QString& text);
    void setEvents(const QStringList& newestFirst);

    const QString& inputLine() const { return m_input; }
    const QString& statusLine() const { return m_status; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_input;
    QString m_status;
    QStringList m_events;
};

}  // namespace dezimo
