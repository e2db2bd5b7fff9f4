// `dezimo-cli devices`: what the sound-device back-ends offer for `--device`. The JACK back-end:
// the server (JACK_DEFAULT_SERVER, else "default", or --server NAME), its sample rate and buffer
// length, the ports that can be measured (output ports of the capture device and of other
// clients) and the ports that can take a test signal. The PulseAudio back-end: the server
// (PULSE_SERVER, else the user's), its sources with the default one, and its sinks. The ALSA
// back-end: the PCMs of ALSA's configuration that record or play two channels at 48000 samples/s
// in 32 bits. Exit code 1 when no back-end asked for is available.

#include <algorithm>
#include <cstdio>

#include "app/cli/CliCommand.h"
#include "app/cli/CliFileDialogs.h"
#include "app/cli/PrintableText.h"
#include "audio/alsa/AlsaDeviceList.h"
#include "audio/jack/JackDeviceList.h"
#include "audio/jack/JackSelection.h"
#include "audio/pulse/PulseDeviceList.h"

namespace dezimo::cli {
namespace {

// runDevices reads the arguments, with all three back-ends selected unless one is named, and then
// calls listJack, listPulse and listAlsa in that order for the selected ones. Each function prints
// to standard output and returns whether its back-end could be listed. A failing back-end prints
// its error on standard error without stopping the others. The exit code is success as soon as any
// selected back-end listed. Every name coming from a back-end goes through printableText before it
// is printed.
constexpr const char* kUsage = R"(usage: dezimo-cli devices [jack | pulse | alsa] [--server NAME]

Lists what the sound-device back-ends offer, or only the one named:
  jack    the JACK server with its sample rate and buffer length, the ports that can be measured
          with 'dezimo-cli measure --device jack:PORT' (or a client name for its first ports)
          and the ports that can take a test signal. Dezimo measures at 48000 samples/s, or at
          96000 with every two samples averaged.
  pulse   the PulseAudio server (or PipeWire's pulse server): its sources, for
          'dezimo-cli measure --device pulse:SOURCE', and its sinks.
  alsa    the PCM devices of ALSA's configuration (~/.asoundrc included) that record two
          channels at 48000 samples/s in 32 bits, for 'dezimo-cli measure --device alsa:PCM',
          and those that play them. A PCM that another program holds is not listed.

  --server NAME   the JACK server (default: $JACK_DEFAULT_SERVER, else "default"); the
                  PulseAudio server is $PULSE_SERVER, else the user's

Exit codes: 0 listed, 1 no back-end asked for is available, 2 bad usage.
)";

// Returns false only when the server cannot be queried. A server at an unusable rate is still
// listed in full, with the rate marked.
bool listJack(const audio::JackSelection& selection) {
    const Result<audio::JackServerInfo> info = audio::listJackServer(audio::jackServerName(selection));
    if (!info) {
        std::fprintf(stderr, "dezimo-cli devices: %s\n", info.error().c_str());
        return false;
    }
    const audio::JackServerInfo& server = info.value();
    // Only 48000 and 96000 samples/s count as usable; 44100, for example, prints the "not usable"
    // note.
    const bool usable = server.sampleRate == 48000 || server.sampleRate == 96000;
    std::printf("JACK server %s: %d samples/s%s, buffer %d samples\n", printableText(server.server).c_str(),
                server.sampleRate, usable ? "" : " (not usable: Dezimo needs 48000 or 96000)",
                server.bufferLength);
    // Prints the heading, then "(none)" for an empty list, so every heading always has at least
    // one line below it.
    const auto print = [](const char* heading, const std::vector<audio::JackPortInfo>& ports) {
        std::printf("  %s\n", heading);
        if (ports.empty()) {
            std::printf("    (none)\n");
        }
        for (const audio::JackPortInfo& port : ports) {
            std::printf("    %s%s\n", printableText(port.name).c_str(), port.physical ? "  (physical)" : "");
        }
    };
    print("ports to measure (--device jack:PORT):", server.sources);
    print("ports for the test signal:", server.sinks);
    return true;
}

// Returns false only when the PulseAudio server cannot be queried; empty source or sink lists
// still count as listed.
bool listPulse() {
    const Result<audio::PulseServerInfo> info = audio::listPulseServer();
    if (!info) {
        std::fprintf(stderr, "dezimo-cli devices: PulseAudio: %s\n", info.error().c_str());
        return false;
    }
    const audio::PulseServerInfo& server = info.value();
    std::printf("PulseAudio server %s\n", printableText(server.server).c_str());
    // Captures server by reference to mark the entry whose name equals defaultSource as the
    // default.
    const auto print = [&](const char* heading, const std::vector<audio::PulseDeviceInfo>& devices) {
        std::printf("  %s\n", heading);
        if (devices.empty()) {
            std::printf("    (none)\n");
        }
        for (const audio::PulseDeviceInfo& device : devices) {
            std::printf("    %s  (%s; %d channels, %d samples/s)%s\n", printableText(device.name).c_str(),
                        printableText(device.description).c_str(), device.channels, device.rate,
                        device.name == server.defaultSource ? "  default" : "");
        }
    };
    print("sources to measure (--device pulse:SOURCE):", server.sources);
    print("sinks:", server.sinks);
    return true;
}

// Unlike the other two back-ends, ALSA has no error path. Its result counts as available only when
// at least one PCM can record or play.
bool listAlsa() {
    const std::vector<audio::AlsaPcmInfo> pcms = audio::listAlsaPcms(true);
    std::printf("ALSA\n");
    // Filters one list by direction; a PCM that can both record and play appears under both
    // headings.
    const auto print = [&](const char* heading, bool capture) {
        std::printf("  %s\n", heading);
        bool any = false;
        for (const audio::AlsaPcmInfo& pcm : pcms) {
            if (capture ? pcm.capture : pcm.playback) {
                any = true;
                std::printf("    %s  (%s)\n", printableText(pcm.name).c_str(),
                            printableText(pcm.description).c_str());
            }
        }
        if (!any) {
            std::printf("    (none)\n");
        }
    };
    print("PCMs to measure (--device alsa:PCM):", true);
    print("PCMs for the test signal:", false);
    return std::any_of(pcms.begin(), pcms.end(),
                       [](const audio::AlsaPcmInfo& pcm) { return pcm.capture || pcm.playback; });
}

int runDevices(const std::vector<std::string>& args) {
    audio::JackSelection selection;
    bool jack = true;  // all unless one is named
    bool pulse = true;
    bool alsa = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return kExitOk;
        }
        // --server needs a following non-empty argument. Otherwise the argument falls to the error
        // branch, which names the missing value.
        if (arg == "--server" && i + 1 < args.size() && !args[i + 1].empty()) {
            selection.server = args[++i];
        } else if ((arg == "jack" || arg == "pulse" || arg == "alsa") && jack && pulse && alsa) {
            jack = arg == "jack";
            pulse = arg == "pulse";
            alsa = arg == "alsa";
        } else {
            return reportUsageError(
                "devices", arg == "--server" ? "--server needs a name" : "unknown argument '" + arg + "'",
                kUsage);
        }
    }
    (void)ChooseCliLanguage(std::nullopt);
    // The && short-circuits, so a back-end that was not selected is never queried, and the list
    // calls run in this fixed order.
    const bool jackListed = jack && listJack(selection);
    const bool pulseListed = pulse && listPulse();
    const bool alsaListed = alsa && listAlsa();
    return jackListed || pulseListed || alsaListed ? kExitOk : kExitFailure;
}

const CliCommandRegistrar kRegistrar{
    {"devices", "list the JACK ports, PulseAudio sources and ALSA PCMs for --device", &runDevices}};

}  // namespace
}  // namespace dezimo::cli
