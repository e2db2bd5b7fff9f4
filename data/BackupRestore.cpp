/*
 * Checks a backup folder and rebuilds a measurement file from it. CheckBackupFolder picks the
 * newer header file, reads its image and the header texts, rejects another record version, and
 * records the write times of the value and block files. RestoreToFile relies on that check's
 * folder and times: it reads the whole records of the better file of each pair, recomputes the
 * maxima, closes a final block from the values after the last stored block, and saves through
 * SaveToFile.
 */
#include "data/BackupRestore.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "data/BackupFiles.h"
#include "data/ByteStream.h"
#include "data/DzmFile.h"
#include "data/DzmImage.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

namespace fs = std::filesystem;

// At most this many bytes of a backup file are read (more than the biggest measurement file).
constexpr std::uintmax_t kMaxBackupFileSize = kMaxMeasurementFileSize;

// Returns no bytes when the file cannot be opened. When the size cannot be read, nothing is read.
// gcount trims the buffer when the file is shorter than reported.
Bytes readFileStart(const fs::path& file, std::uintmax_t maxBytes) {
    std::ifstream in(file, std::ios::binary);
    Bytes bytes;
    if (!in) {
        return bytes;
    }
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    bytes.resize(static_cast<std::size_t>(std::min(ec ? 0 : size, maxBytes)));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// A trailing partial record is not counted; an empty path counts 0.
std::uintmax_t wholeRecords(const fs::path& file, std::size_t recordSize) {
    std::error_code ec;
    const std::uintmax_t size = file.empty() ? 0 : fs::file_size(file, ec);
    return ec ? 0 : size / recordSize;
}

// Of the files 1 and 2 of a kind (empty paths when missing) the one with more whole records,
// the later written one (file 1 only when it is strictly later) when both hold as many.
fs::path chooseTwin(const fs::path& file1, const fs::path& file2, TDateTime time1, TDateTime time2,
                    std::size_t recordSize) {
    // For example, 10 against 9 records picks file 1. With equal counts and equal times, file 2
    // wins. A missing file counts 0 records.
    const std::uintmax_t n1 = wholeRecords(file1, recordSize);
    const std::uintmax_t n2 = wholeRecords(file2, recordSize);
    if (n1 != n2) {
        return n1 > n2 ? file1 : file2;
    }
    return time1 > time2 ? file1 : file2;
}

template <typename Record, typename Add>
void readRecords(const fs::path& file, std::size_t recordSize, Add add) {
    const Bytes bytes = readFileStart(file, kMaxBackupFileSize);
    // Each whole record's bytes are copied into a Record; trailing bytes shorter than one record
    // are ignored.
    for (std::size_t at = 0; at + recordSize <= bytes.size(); at += recordSize) {
        Record r;
        std::memcpy(&r, bytes.data() + at, recordSize);
        add(r);
    }
}

std::string dateAndTime(const LocaleDateTimeFormatter& dates, TDateTime t) {
    return dates.FormatDate(t) + " " + dates.FormatTime(t);
}

// Starting at 0 means only positive values are taken; with none, value and time stay 0.
struct Highest {
    double value = 0.0;
    TDateTime time = 0.0;
    void take(double v, TDateTime t) {
        if (v > value) {
            value = v;
            time = t;
        }
    }
};

}  // namespace

// Restorable has no text and gives 0.
int verdictTextId(BackupFolderVerdict verdict) {
    switch (verdict) {
        case BackupFolderVerdict::NoHeader:
            return kTextChooseBackupFolder;
        case BackupFolderVerdict::OtherVersion:
            return kTextEarlierVersion;
        case BackupFolderVerdict::NoValues:
            return kTextNoRestoreData;
        case BackupFolderVerdict::Restorable:
            break;
    }
    return 0;
}

BackupFolderCheck CheckBackupFolder(const fs::path& dir, const LocaleDateTimeFormatter& dates) {
    BackupFolderCheck check;
    const fs::path header1 = findBackupFile(dir, backupFileName(BackupKind::Header, 1));
    const fs::path header2 = findBackupFile(dir, backupFileName(BackupKind::Header, 2));
    const TDateTime headerTime1 = lastWriteTimeLocal(header1);
    const TDateTime headerTime2 = lastWriteTimeLocal(header2);
    // File 1 when file 2 is missing or file 1 was written at least a millisecond later.
    const fs::path header =
        !header1.empty() && (header2.empty() || headerTime1 - headerTime2 >= kOneMillisecond) ? header1
                                                                                              : header2;
    if (header.empty()) {
        check.verdict = BackupFolderVerdict::NoHeader;
        check.infoText = GetText(kTextChooseBackupFolder);
        return check;
    }
    // At most one header image is read, and only the bytes actually read are copied into theData.
    const Bytes image = readFileStart(header, kHeader13Size);
    std::memcpy(&check.header.theData, image.data(), image.size());
    // The texts file is optional; without it the header texts stay as they are.
    if (const fs::path texts = findBackupFile(dir, kBackupTextsFileName); !texts.empty()) {
        const Bytes textBytes = readFileStart(texts, kMaxBackupFileSize);
        ByteReader reader(textBytes);
        readHeaderTexts(reader, check.header);
    }
    // The version is checked after the texts are read, so an unsuitable folder still carries what
    // was read.
    if (check.header.theData.Version != kCurrentRecordVersion) {
        check.verdict = BackupFolderVerdict::OtherVersion;
        check.infoText = GetText(kTextEarlierVersion);
        return check;
    }

    std::string info;
    if (!check.header.Veranstaltung.empty()) {
        info += check.header.Veranstaltung + "\n\n";
    }
    if (!check.header.LocationText.empty()) {
        info += check.header.LocationText + "\n";
    }
    info += GetText(kTextStartOfMeasurement) + ": " + dateAndTime(dates, check.header.theData.start) + "\n";

    check.timeW1 = lastWriteTimeLocal(findBackupFile(dir, backupFileName(BackupKind::Values, 1)));
    check.timeW2 = lastWriteTimeLocal(findBackupFile(dir, backupFileName(BackupKind::Values, 2)));
    // lastWriteTimeLocal gives 0 for a missing file, so both zero means neither value file exists.
    if (check.timeW1 == 0.0 && check.timeW2 == 0.0) {
        check.verdict = BackupFolderVerdict::NoValues;
        check.infoText = GetText(kTextNoRestoreData);
        return check;
    }
    info += GetText(kTextLastRecording) + dateAndTime(dates, std::max(check.timeW1, check.timeW2));
    check.infoText = info;
    check.verdict = BackupFolderVerdict::Restorable;
    check.restoreDir = dir;
    if (check.header.theData.INTERVAL > 0) {
        check.timeb1 = lastWriteTimeLocal(findBackupFile(dir, backupFileName(BackupKind::Blocks, 1)));
        check.timeb2 = lastWriteTimeLocal(findBackupFile(dir, backupFileName(BackupKind::Blocks, 2)));
    }
    return check;
}

Result<RestoredMeasurement> RestoreToFile(const BackupFolderCheck& folder, const fs::path& target,
                                          const Clock& clock) {
    if (!folder.restorable()) {
        return Error{GetText(verdictTextId(folder.verdict))};
    }
    // The record is built from the checked header, and its version is checked again.
    TDaten record(clock, folder.header);
    if (!record.IsCurrentVersion()) {
        return Error{GetText(kTextEarlierVersion)};
    }
    const fs::path& dir = folder.restoreDir;
    const fs::path valueFile = chooseTwin(findBackupFile(dir, backupFileName(BackupKind::Values, 1)),
                                          findBackupFile(dir, backupFileName(BackupKind::Values, 2)),
                                          folder.timeW1, folder.timeW2, kWert6Size);
    Highest leq, leqK, peak;
    TDateTime lastStamp = 0.0;
    // Records are appended in file order, oldest first, so the last stamp becomes the stop time.
    readRecords<TSaveIT6>(valueFile, kWert6Size, [&](const TSaveIT6& w) {
        record.AddWert(w);
        leq.take(w.leq, w.TimeStamp);
        leqK.take(w.LeqK, w.TimeStamp);
        peak.take(w.Peak, w.TimeStamp);
        lastStamp = w.TimeStamp;
    });
    if (record.GetWerteAnzahl() == 0) {
        return Error{"the backup folder '" + dir.string() + "' holds no whole value record"};
    }
    record.SetStopTime(lastStamp);
    record.SetPeakMax(peak.value, peak.time);
    record.SetLEQmax(leq.value, leq.time);
    record.SetLEQKmax(leqK.value, leqK.time);

    // The file named in the restore message: the value file, or the block file once one is read.
    fs::path source = valueFile;
    if (folder.header.theData.DAUERLEQ > 0) {
        record.ClearBlock();
        TDateTime blockEnd = 0.0;
        if (folder.timeb1 != 0.0 || folder.timeb2 != 0.0) {
            const fs::path blockFile = chooseTwin(findBackupFile(dir, backupFileName(BackupKind::Blocks, 1)),
                                                  findBackupFile(dir, backupFileName(BackupKind::Blocks, 2)),
                                                  folder.timeb1, folder.timeb2, kBlock7Size);
            if (!blockFile.empty()) {
                source = blockFile;
                readRecords<TBlockDaten7>(blockFile, kBlock7Size, [&](const TBlockDaten7& b) {
                    record.AddBlock(normalisedBlock(b));
                    blockEnd = b.ende;
                });
            }
        }
        // The closing block starts where the last stored block ended, or at the measurement start.
        const TDateTime from = blockEnd > 0.0 ? blockEnd : record.GetStartTime();
        const int count = record.GetWerteAnzahl();
        int first = 0;
        // Values before that start are skipped only when stored blocks exist. For example, with
        // blocks ending at 10:00 and values at 9:59, 10:00 and 10:01, first becomes 1. Without
        // blocks every value goes into the closing block.
        if (record.GetNumBlocks() > 0) {
            while (first < count && record.GetWert(first).TimeStamp < from) {
                ++first;
            }
        }
        TBlockDaten7 closing;
        // Continues the numbering of the blocks, which counts from 1.
        closing.id = record.GetNumBlocks() + 1;
        Highest blockLeq, blockLeqK, blockPeak;
        std::int64_t clips = 0;
        for (int i = first; i < count; ++i) {
            const TSaveIT6 w = record.GetWert(i);
            blockPeak.take(w.Peak, w.TimeStamp);
            blockLeq.take(w.leq, w.TimeStamp);
            blockLeqK.take(w.LeqK, w.TimeStamp);
            clips += w.clipCount;
        }
        // Damaged counts could add up beyond the field.
        closing.clipCount = static_cast<std::int32_t>(std::clamp<std::int64_t>(clips, INT32_MIN, INT32_MAX));
        closing.dBCMax = blockPeak.value;
        closing.PeakHighTime = blockPeak.time;
        closing.leq = blockLeq.value;
        closing.LeqHighTime = blockLeq.time;
        closing.leqK = blockLeqK.value;
        closing.LeqKHighTime = blockLeqK.time;
        closing.start = from;
        closing.ende = record.GetStopTime();
        record.AddBlock(closing);
    }
    record.AddSms(GetText(kTextRestored) + " " + fs::absolute(source).string());
    record.SetSaveName(target.string());
    // The file is written only after the closing block and the restore message have been added.
    if (Status saved = SaveToFile(record, target.string(), ""); !saved) {
        return Error{saved.error()};
    }
    return RestoredMeasurement{source, record.GetWerteAnzahl(), record.GetNumBlocks(), record.GetStartTime(),
                               record.GetStopTime()};
}

}  // namespace dezimo
