// make-dzl: the maintainer tool that turns the INI text of a regulation into a standard preset
// file (.dzl) for shipping with Dezimo. The program itself never writes .dzl files.
//
//   make-dzl [--pass-phrase TEXT] INPUT.ini OUTPUT.dzl
//
// The INI text is checked first (every line must be sound, every slot key present, every value
// within the ranges the program accepts), then enciphered with the standard presets' cipher under the given
// pass phrase (default: the one the program uses unless the setting "PresetPassPhrase" says otherwise) and
// written atomically. The tool prints the regulation as the program will read it.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/AtomicFile.h"
#include "regulation/Preset.h"
#include "regulation/PresetCipher.h"
#include "regulation/PresetFile.h"
#include "regulation/PresetText.h"
#include "settings/DezimoSettings.h"
#include "settings/IniDocument.h"

namespace {

using namespace dezimo;

int usage() {
    std::fprintf(stderr, "usage: make-dzl [--pass-phrase TEXT] INPUT.ini OUTPUT.dzl\n");
    return 2;
}

bool checkIni(const std::string& text, const char* inputName) {
    std::vector<std::string> problems;
    const IniDocument ini = IniDocument::parse(decodePresetText(text).utf8, &problems);
    for (const std::string& p : problems) {
        std::fprintf(stderr, "make-dzl: %s: %s\n", inputName, p.c_str());
    }
    bool complete = true;
    for (const char* section : {"Messung 1", "Messung 2", "Messung 3"}) {
        for (const char* key : {"ART", "Filter", "Dauer", "Gelb", "Rot", "Status"}) {
            if (!ini.value(section, key)) {
                std::fprintf(stderr, "make-dzl: %s: [%s] %s is missing\n", inputName, section, key);
                complete = false;
            }
        }
    }
    for (const char* key : {"Vorschrift", "InfoD", "InfoE", "LastModDate"}) {
        if (!ini.value("Info", key)) {
            std::fprintf(stderr, "make-dzl: %s: [Info] %s is missing\n", inputName, key);
            complete = false;
        }
    }
    if (!problems.empty() || !complete) {
        return false;
    }
    if (const Result<TDZPreset> preset = parsePresetText(text); !preset) {
        std::fprintf(stderr, "make-dzl: %s: %s\n", inputName, preset.error().c_str());
        return false;
    }
    return true;
}

void describe(const TDZPreset& p) {
    std::printf("%s / %s (%s)\n", p.InfoD.c_str(), p.InfoE.c_str(), p.vor.c_str());
    const char* const names[3] = {"LEQ  ", "LEQ_K", "PEAK "};
    for (int s = 0; s < 3; ++s) {
        const TPresetMessung& m = p.messungen[static_cast<std::size_t>(s)];
        std::printf("  %s filter %d  Dauer %6d  warn %.1f dB  limit %.1f dB  status %d\n", names[s], m.Filter,
                    m.Dauer, m.Gelb, m.Rot, m.Status);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string passPhrase = kDefaultPresetPassPhrase;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--pass-phrase" && i + 1 < argc) {
            passPhrase = argv[++i];
        } else if (arg.starts_with("-")) {
            return usage();
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) {
        return usage();
    }

    std::ifstream in(files[0], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make-dzl: cannot read %s\n", files[0].c_str());
        return 1;
    }
    const std::string plain{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!checkIni(plain, files[0].c_str())) {
        return 1;
    }

    const Result<PresetCipher> cipher = PresetCipher::create(passPhrase);
    if (!cipher) {
        std::fprintf(stderr, "make-dzl: %s\n", cipher.error().c_str());
        return 1;
    }
    const std::string enciphered = cipher.value().encipher(plain);
    if (cipher.value().decipher(enciphered) != plain) {
        std::fprintf(stderr, "make-dzl: the cipher does not read back its own output\n");
        return 1;
    }
    if (const Status written =
            writeFileAtomically(files[1], enciphered, {.ownerOnly = true, .createFolder = true});
        !written) {
        std::fprintf(stderr, "make-dzl: %s\n", written.error().c_str());
        return 1;
    }
    const Result<TDZPreset> readBack = loadPresetFile(files[1], &cipher.value());
    if (!readBack) {
        std::fprintf(stderr, "make-dzl: %s\n", readBack.error().c_str());
        return 1;
    }
    describe(readBack.value());
    return 0;
}
