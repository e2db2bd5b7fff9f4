// The live load of a measurement from JACK: the level calculator and the meter on their threads
// and the JACK client's process thread converting two channels at 48 kHz into the input rings,
// with the test-signal output playing pink noise into both inputs. A `jackd -d dummy` of its own
// (1024-frame periods) runs beside it; each iteration measures 10 s of live audio.
// Reported: cpu_percent, the CPU time of this process (all its threads) per wall-clock time in
// the steady state (from the first live line, one second after the start, to the end: setting up
// the rings and the client happens once per measurement of hours and is left out), and
// jack_dsp_percent, the server's own figure of how much of each period its clients used.
// The figure is for one core; the goal is under 1 % of one core.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "app/measure/MeasureSession.h"
#include "audio/PinkNoise.h"
#include "audio/jack/JackClient.h"
#include "audio/jack/JackInput.h"
#include "common/UserInterfacePort.h"
#include "engine/OutputBuffer.h"

extern char** environ;

namespace dezimo {
namespace {

constexpr double kSeconds = 10.0;

class Records final : public measure::RecordSink {
public:
    void valueRecord(const TSaveIT6&) override {}
    void blockRecord(const TBlockDaten7&) override {}
};

// `jackd -n NAME -d dummy -r 48000 -p 1024`, ended with the benchmark.
class DummyServer {
public:
    // One fixed name: libjack frees a killed server's registry entry only when the name comes back.
    DummyServer() : m_name("dezimo-bench") {
        std::vector<std::string> args = {"jackd", "-n", m_name, "-d", "dummy", "-r", "48000", "-p", "1024"};
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&m_pid, "jackd", &actions, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        for (int attempt = 0; m_pid > 0 && attempt < 100 && m_probe == nullptr; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const Result<jack_client_t*> probe = audio::openJackClient("bench-probe", m_name);
            m_probe = probe ? probe.value() : nullptr;
        }
    }
    ~DummyServer() {
        if (m_probe != nullptr) {
            jack_client_close(m_probe);
        }
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& name() const { return m_name; }
    bool running() const { return m_probe != nullptr; }
    double dspPercent() const { return jack_cpu_load(m_probe); }

private:
    std::string m_name;
    pid_t m_pid = -1;
    jack_client_t* m_probe = nullptr;
};

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

void LiveJackTwoChannels(benchmark::State& state) {
    DummyServer server;
    if (!server.running()) {
        state.SkipWithError("jackd could not be started");
        return;
    }
    OutputBuffer output;
    audio::PinkNoise pink;
    output.OutSignal.resize(10 * kSampleRate);  // 10 s of pink noise, looped
    for (double& s : output.OutSignal) {
        s = 0.1 * pink.next();
    }
    output.OutSignalOn = true;
    audio::JackSelection selection;
    selection.server = server.name();
    selection.source = "dezimo:signal_out";
    selection.referencePort = "dezimo:signal_out";
    measure::MeasureOptions options;  // DIN 15905-5 slots
    options.realtime = true;
    options.seconds = kSeconds;
    ScriptedUserInterface ui;
    double cpu = 0.0, wall = 0.0, dsp = 0.0;
    for (auto _ : state) {
        audio::JackInput input(selection, 2, ui, {}, &output);
        Records records;
        measure::MeasureSession session(options, input, records);
        const auto wallBefore = std::chrono::steady_clock::now();
        double steadyCpu = 0.0;
        std::chrono::steady_clock::time_point steadyWall;
        const Status status = session.runRealtime(
            [&](const std::string&) {
                if (steadyCpu == 0.0) {
                    steadyCpu = processCpuSeconds();
                    steadyWall = std::chrono::steady_clock::now();
                }
            },
            [] { return true; });
        const auto wallAfter = std::chrono::steady_clock::now();
        cpu += processCpuSeconds() - steadyCpu;
        wall += std::chrono::duration<double>(wallAfter - steadyWall).count();
        const double iterationWall = std::chrono::duration<double>(wallAfter - wallBefore).count();
        dsp = server.dspPercent();
        if (!status) {
            state.SkipWithError(status.error().c_str());
            return;
        }
        state.SetIterationTime(iterationWall);
    }
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    state.counters["jack_dsp_percent"] = dsp;
}
BENCHMARK(LiveJackTwoChannels)->Unit(benchmark::kSecond)->Iterations(2)->UseManualTime();

}  // namespace
}  // namespace dezimo
