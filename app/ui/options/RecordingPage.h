#pragma once
// Options tab "Aufzeichnung": how measurement files are named ("AutoFileName", a fixed file
// "FileName"/"Dateiname", the folder "Verzeichnis"), the automatic start at program start
// ("AutoStart", only with automatic or fixed names), read-only reports ("MakeReadOnly") and the
// value interval of the event data. User-interface thread.

#include <QString>

#include "app/ui/options/OptionsPage.h"

class QComboBox;
class QLabel;

namespace dezimo {

class SelBoxPanel;

// The value intervals offered, in seconds; another stored interval shows 60 s.
inline constexpr int kValueIntervals[] = {1, 2, 5, 10, 20, 30, 60, 120, 300};

// A file or folder label: the caption (text `captionId`), ": " and the path; a path longer than
// 64 characters shows only its last 64, after ": ...".
QString PathLabel(int captionId, const QString& path);

class RecordingPage final : public OptionsPage {
public:
    explicit RecordingPage(QWidget* parent = nullptr);

    QString Title() const override;
    void Load(const OptionsValues& values) override;
    void Store(OptionsValues& values) const override;

    // What the file and folder buttons set after their dialogs.
    void SetFileName(const QString& file);
    void SetFolder(const QString& folder);

private:
    void chooseFile();
    void chooseFolder();
    // "AutoStart" only while a name comes by itself (automatic or fixed), cleared otherwise.
    void updateAutoStart();

    SelBoxPanel* m_autoName = nullptr;
    SelBoxPanel* m_fixedName = nullptr;
    SelBoxPanel* m_autoStart = nullptr;
    SelBoxPanel* m_readOnly = nullptr;
    QLabel* m_fileLabel = nullptr;
    QLabel* m_folderLabel = nullptr;
    QComboBox* m_interval = nullptr;
    QString m_file;
    QString m_folder;
};

}  // namespace dezimo
