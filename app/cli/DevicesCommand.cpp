// `dezimo-cli devices`: what the sound-device back-ends offer for `--device`. The JACK back-end:
// the server (JACK_DEFAULT_SERVER, else "default", or --server NAME), its sample rate and buffer
// length, the ports that can be measured (output ports of the capture device and of other
// clients) and the ports that can take a test signal. Exit code 1 when the server does not run.

#include <cstdio>

#include "app/cli/CliCommand.h"
#include "app/cli/CliFileDialogs.h"
#include "app/cli/PrintableText.h"
#include "audio/jack/JackDeviceList.h"
#include "audio/jack/JackSelection.h"

namespace dezimo::cli {
namespace {

constexpr const char* kUsage = R"(usage: dezimo-cli devices [--server NAME]

Lists what the JACK back-end offers: the server with its sample rate and buffer length, the
ports that can be measured with 'dezimo-cli measure --device jack:PORT' (or a client name for
its first ports) and the ports that can take a test signal. Dezimo measures at 48000 samples/s,
or at 96000 with every two samples averaged.

  --server NAME   the JACK server (default: $JACK_DEFAULT_SERVER, else "default")

Exit codes: 0 listed, 1 the server does not run, 2 bad usage.
)";

void printPorts(const char* heading, const std::vector<audio::JackPortInfo>& ports) {
    std::printf("  %s\n", heading);
    if (ports.empty()) {
        std::printf("    (none)\n");
    }
    for (const audio::JackPortInfo& port : ports) {
        std::printf("    %s%s\n", printableText(port.name).c_str(), port.physical ? "  (physical)" : "");
    }
}

int runDevices(const std::vector<std::string>& args) {
    audio::JackSelection selection;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::fputs(kUsage, stdout);
            return kExitOk;
        }
        if (args[i] == "--server" && i + 1 < args.size() && !args[i + 1].empty()) {
            selection.server = args[++i];
            continue;
        }
        return reportUsageError(
            "devices", args[i] == "--server" ? "--server needs a name" : "unknown argument '" + args[i] + "'",
            kUsage);
    }
    (void)ChooseCliLanguage(std::nullopt);
    const Result<audio::JackServerInfo> info = audio::listJackServer(audio::jackServerName(selection));
    if (!info) {
        std::fprintf(stderr, "dezimo-cli devices: %s\n", info.error().c_str());
        return kExitFailure;
    }
    const audio::JackServerInfo& server = info.value();
    const bool usable = server.sampleRate == 48000 || server.sampleRate == 96000;
    std::printf("JACK server %s: %d samples/s%s, buffer %d samples\n", printableText(server.server).c_str(),
                server.sampleRate, usable ? "" : " (not usable: Dezimo needs 48000 or 96000)",
                server.bufferLength);
    printPorts("ports to measure (--device jack:PORT):", server.sources);
    printPorts("ports for the test signal:", server.sinks);
    return kExitOk;
}

const CliCommandRegistrar kRegistrar{{"devices", "list the JACK server's ports for --device", &runDevices}};

}  // namespace
}  // namespace dezimo::cli
