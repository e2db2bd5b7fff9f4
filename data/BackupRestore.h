#pragma once
// Rebuilding a measurement file from the backup files of an interrupted measurement
// (data/BackupFiles.h): the evaluation of a folder, which says whether it can be restored and
// describes it, and the restore itself.
//
// Of the two files of a kind the restore reads the one that holds more whole records (the later
// written one when both hold as many): an interruption in the middle of a write may leave the
// newer file with fewer records than its twin. A record cut off at the end of a file is left
// out; everything before it is kept.
//
// Everything read from a backup folder is untrusted: short, damaged or hostile files give an
// evaluation that refuses them or a record with what could be read, never a crash. Any thread.

#include <filesystem>
#include <string>

#include "common/Clock.h"
#include "common/Result.h"
#include "data/LocaleDateTimeFormatter.h"
#include "data/TDaten.h"

namespace dezimo {

// What an evaluated folder is. The values cross no boundary.
enum class BackupFolderVerdict {
    Restorable,
    NoHeader,      // no header file
    OtherVersion,  // the header is not of the current version
    NoValues,      // header but no value file
};

// The text id that names a refusal (817, 867, 816); 0 for a restorable folder.
int verdictTextId(BackupFolderVerdict verdict);

struct BackupFolderCheck {
    BackupFolderVerdict verdict = BackupFolderVerdict::NoHeader;
    std::string infoText;              // the panel's text, lines separated by "\n"
    std::filesystem::path restoreDir;  // the folder when it can be restored, else empty
    TsaveItHeader13 header;            // of the newer header file, texts from the texts file
    // Last-write times (local) of value file 1 and 2 and block file 1 and 2; 0 when missing.
    TDateTime timeW1 = 0.0, timeW2 = 0.0, timeb1 = 0.0, timeb2 = 0.0;

    bool restorable() const { return verdict == BackupFolderVerdict::Restorable; }
};

// Evaluates `dir`: takes the header file written last, its texts, the times of the value and
// block files, and the info text (event, location, start, last recording) with dates in `dates`.
BackupFolderCheck CheckBackupFolder(const std::filesystem::path& dir, const LocaleDateTimeFormatter& dates);

struct RestoredMeasurement {
    std::filesystem::path source;  // the block file read, or the value file when none was
    int values = 0;
    int blocks = 0;  // with the closing block
    TDateTime start = 0.0;
    TDateTime stop = 0.0;
};

// Rebuilds the measurement of a restorable folder and saves it unencrypted as `target`: the
// header of the check with the maxima worked out from the values, every whole value, with fixed
// averaging periods every whole block and a closing block for the period that was cut off, STOP
// at the last value and the one message "Wiederhergestellt <source>". `clock` stamps the
// message. An error when the folder holds no whole value or the file cannot be written.
Result<RestoredMeasurement> RestoreToFile(const BackupFolderCheck& folder,
                                          const std::filesystem::path& target, const Clock& clock);

}  // namespace dezimo
