// Damaged, truncated and hostile files: every count and length is checked against the bytes that
// remain, so they give an error with a reason and never a crash or a huge allocation. Also
// replays the fuzzer's seed corpus and every input that once crashed it.

#include <gtest/gtest.h>

#include "data/DzmImage.h"
#include "tests/dzmfile/OldVersionFixtures.h"
#include "tests/fuzz/DzmFuzzTarget.h"
#include "tests/fuzz/FuzzReplay.h"

namespace dezimo::test {
namespace {

// A current file: a few texts, 2 blocks, 3 values, 2 messages.
Bytes currentFile() {
    TDatenContent c;
    c.header.theData.DAUERLEQ = 1800;
    c.header.Ort = "Leipzig";
    c.header.HINWEIS = "Hinweis";
    for (int k = 1; k <= 2; ++k) {
        TBlockDaten7 b{};
        b.id = k;
        c.blocks.push_back(b);
    }
    for (int k = 1; k <= 3; ++k) {
        TSaveIT6 w{};
        w.id = k;
        c.werte.push_back(w);
    }
    c.sms = {TSMS{1.0, "eins"}, TSMS{2.0, "zwei"}};
    return buildFileImage(c).value();
}

bool parses(const Bytes& image, LoadMode mode) {
    return parseFileImage(image, mode, TsaveItHeader13{}).ok();
}

TEST(DamagedFile, EveryTruncationIsRefusedUntilTheFileIsComplete) {
    const struct {
        const char* name;
        Bytes file;
        std::size_t fullReadNeeds;  // bytes a full read needs; versions 10 and 11 ignore the messages
    } files[] = {
        {"13", currentFile(), 0},
        {"7", Bytes(fixedHeaderFile(7).bytes()), 0},
        {"9", Bytes(fixedHeaderFile(9).bytes()), 0},
        {"10", Bytes(textHeaderFile(10).bytes()), 3 * (8 + 4 + 18)},
        {"11", Bytes(textHeaderFile(11).bytes()), 3 * (8 + 4 + 18)},
        {"12", Bytes(textHeaderFile(12).bytes()), 0},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(std::string("version ") + f.name);
        for (const LoadMode mode : {LoadMode::Full, LoadMode::Header}) {
            ASSERT_TRUE(parses(f.file, mode));
            // Readable prefixes form one tail: once a prefix reads, every longer one does too.
            std::size_t shortestReadable = f.file.size();
            for (std::size_t n = 0; n < f.file.size(); ++n) {
                const bool ok =
                    parses(Bytes(f.file.begin(), f.file.begin() + static_cast<std::ptrdiff_t>(n)), mode);
                if (ok && shortestReadable == f.file.size()) {
                    shortestReadable = n;
                }
                ASSERT_EQ(ok, n >= shortestReadable)
                    << "prefix of " << n << " bytes, mode " << static_cast<int>(mode);
            }
            if (mode == LoadMode::Full) {
                EXPECT_EQ(shortestReadable, f.file.size() - f.fullReadNeeds);
            } else {
                EXPECT_LT(shortestReadable, f.file.size() - 2 * 44) << "a header-only read needs no records";
            }
        }
    }
}

TEST(DamagedFile, HostileCountsAndLengthsGiveAReason) {
    const Bytes good = currentFile();
    const std::size_t firstText = 368;
    const std::size_t endMarker = good.size() - 8;
    const struct {
        const char* name;
        std::size_t offset;
        std::int32_t value;
        const char* reason;
    } cases[] = {
        {"NumBlock 2^31-1", 272, 0x7FFFFFFF, "2147483647 blocks"},
        {"NumWerte 2^31-1", 276, 0x7FFFFFFF, "2147483647 values"},
        {"NumSMS 2^31-1", 344, 0x7FFFFFFF, "2147483647 messages"},
        {"NumWerte one too many", 276, 4, "too short for its 2 messages"},
        {"text of 2^31-2 bytes", firstText, 0x7FFFFFFE, "ends inside a header text"},
        {"negative text length", firstText, -2, "length of a header text is invalid"},
        {"odd text length", firstText, 3, "length of a header text is invalid"},
        {"damaged end marker", endMarker, 254, "end marker"},
    };
    for (const auto& c : cases) {
        Bytes bad = good;
        for (int k = 0; k < 4; ++k) {
            bad[c.offset + k] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(c.value) >> (8 * k));
        }
        Result<ParsedImage> parsed = parseFileImage(bad, LoadMode::Full, TsaveItHeader13{});
        ASSERT_FALSE(parsed.ok()) << c.name;
        EXPECT_NE(parsed.error().find(c.reason), std::string::npos) << c.name << ": " << parsed.error();
    }

    HandImage v9 = fixedHeaderFile(9);
    v9.i32At(8004, 0x7FFFFFFF);
    Result<ParsedImage> parsed = parseFileImage(Bytes(v9.bytes()), LoadMode::Full, TsaveItHeader13{});
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().find("2147483647 messages"), std::string::npos) << parsed.error();

    for (std::size_t n = 0; n < 4; ++n) {
        EXPECT_FALSE(parses(Bytes(n, 13), LoadMode::Header)) << n << " bytes";
    }
}

TEST(DamagedFile, NegativeCountsReadNoRecords) {
    // A count below 1 reads nothing; the file is then read on as if the list were empty.
    TDatenContent c;
    c.header.theData.DAUERLEQ = 1800;
    Bytes image = buildFileImage(c).value();
    for (int k = 0; k < 4; ++k) {
        image[272 + k] = 0xFF;  // NumBlock -1
    }
    Result<ParsedImage> parsed = parseFileImage(image, LoadMode::Full, TsaveItHeader13{});
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_TRUE(parsed.value().content.blocks.empty());
}

TEST(DamagedFile, FuzzCorpusAndCrashInputsReadCleanly) {
    fuzz::replayFuzzInputs("dzm", &fuzz::exerciseDzmReader);
}

}  // namespace
}  // namespace dezimo::test
