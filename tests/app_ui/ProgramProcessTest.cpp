// The desktop program started as a process on the offscreen platform, in a temporary home with
// its own runtime folder: start-up and shut-down by its test option and by SIGTERM, and a second
// start that hands over to the first.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include "settings/TemporaryHome.h"

namespace dezimo {
namespace {

using test::readFile;
using test::TemporaryHome;
using test::writeFile;

// Each test gets a fresh temporary home, and every process started from it is pointed there
// through HOME, the XDG folders and the runtime folder. The settings file, the data files and the
// socket the test inspects are therefore the ones this program run wrote.
class ProgramProcess : public ::testing::Test {
protected:
    void SetUp() override {
        // The runtime folder must exist before a start because the socket is created in it. Mode
        // 0700 gives it the owner-only access that the XDG base directory rules ask of
        // XDG_RUNTIME_DIR.
        std::filesystem::create_directories(runtimeDir());
        ::chmod(runtimeDir().c_str(), 0700);
        // The settings are written before any start, with both reminder keys false, the same two
        // keys the kill test clears for its "no reminders" home.
        writeFile(home.root() / ".config/Varo Soft/Dezimo2026.conf",
                  "kalErinnern=false\noffErinnern=false\n");
    }

    std::filesystem::path runtimeDir() const { return home.root() / "run"; }
    // The file is read again on every call, so the polls in qWaitFor see each value the running
    // program has written since.
    std::string settings() const { return readFile(home.root() / ".config/Varo Soft/Dezimo2026.conf"); }

    // A process of the program in the temporary home.
    std::unique_ptr<QProcess> start(const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        // The environment is the caller's own, with the home and the three XDG folders moved into
        // the temporary home. The config path written in SetUp is thus the one the program reads,
        // and the offscreen platform needs no display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), QString::fromStdString(home.root().string()));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"),
                   QString::fromStdString((home.root() / ".config").string()));
        env.insert(QStringLiteral("XDG_DATA_HOME"),
                   QString::fromStdString((home.root() / ".local/share").string()));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtimeDir().string()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(env);
        process->start(QStringLiteral(DEZIMO_PROGRAM), arguments);
        // A failed start is only recorded as a failure; the process object is still returned, so
        // the caller's following wait fails as well.
        EXPECT_TRUE(process->waitForStarted(5000));
        return process;
    }

    // The first instance listens once its socket exists.
    bool listening() const {
        // Only the existence of the file named DezimoRun counts here, so a leftover regular file
        // of that name also reads as listening.
        return QFileInfo::exists(QString::fromStdString((runtimeDir() / "DezimoRun").string()));
    }

    TemporaryHome home;
};

TEST_F(ProgramProcess, StartsAndEndsThroughTheSessionEndPath) {
    // The program ends its own session after 2.5 s. The 30 s wait leaves room for a slow start-up
    // before the exit code, the log line, IamRunning=false and the created data and preset folders
    // are checked.
    auto program = start({QStringLiteral("--welcome-ms=0"), QStringLiteral("--quit-after-ms=2500")});
    ASSERT_TRUE(program->waitForFinished(30000));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_TRUE(program->readAllStandardError().contains("the session ends (--quit-after-ms)"));
    EXPECT_NE(settings().find("IamRunning=false"), std::string::npos);
    // The measurement record lands under XDG_DATA_HOME (.local/share), while the preset folder
    // lands under HOME/Documents, so the program takes both variables from its environment.
    EXPECT_TRUE(std::filesystem::exists(home.root() / ".local/share/Dezimo_2026/Default.dzm"));
    EXPECT_TRUE(std::filesystem::is_directory(home.root() / "Documents/Dezimo_2026/DZ_PRESETS"));
    EXPECT_FALSE(listening());  // the socket goes with the program
}

TEST_F(ProgramProcess, SigtermTakesTheSessionEndPath) {
    auto program = start({QStringLiteral("--welcome-ms=0")});
    // The test waits for both the socket and IamRunning=true, so start-up has finished before the
    // signal. The later IamRunning=false is then a change made on the way out of a running
    // session.
    ASSERT_TRUE(QTest::qWaitFor([this] { return listening(); }, 10000));
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return settings().find("IamRunning=true") != std::string::npos; }, 10000));
    ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
    ASSERT_TRUE(program->waitForFinished(30000));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
    // 15 is SIGTERM's number on Linux, where this test sends it.
    EXPECT_TRUE(program->readAllStandardError().contains("the session ends (signal 15)"));
    EXPECT_NE(settings().find("IamRunning=false"), std::string::npos);
}

TEST_F(ProgramProcess, ASecondStartHandsOverToTheFirstAndEnds) {
    // The first instance quits by itself after 15 s at the latest, so it does not outlive a failed
    // assertion by much.
    auto first = start({QStringLiteral("--welcome-ms=0"), QStringLiteral("--quit-after-ms=15000")});
    ASSERT_TRUE(QTest::qWaitFor([this] { return listening(); }, 10000));

    QElapsedTimer elapsed;
    elapsed.start();
    // The second start has neither --welcome-ms=0 nor --quit-after-ms, so ending within 5 s can
    // only come from handing over to the first.
    auto second = start({});
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_LT(elapsed.elapsed(), 5000);  // it does not build a window of its own
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);

    QByteArray log;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The first instance's stderr is read in slices of at most 50 ms and added to one
            // buffer, since the awaited line may come split over several reads; the whole wait is
            // bounded by 5 s.
            first->waitForReadyRead(50);
            log += first->readAllStandardError();
            return log.contains("a second start asked for this window");
        },
        5000));
    // The hand-over must leave the first instance running; it is then ended by SIGTERM and must
    // exit with 0.
    EXPECT_EQ(first->state(), QProcess::Running);
    ::kill(static_cast<pid_t>(first->processId()), SIGTERM);
    ASSERT_TRUE(first->waitForFinished(30000));
    EXPECT_EQ(first->exitCode(), 0);
}

TEST_F(ProgramProcess, ASocketLeftByACrashedRunDoesNotStopTheNextStart) {
    // An empty regular file stands where the socket would be. listening() would report it as
    // present, yet no process answers on it.
    writeFile(runtimeDir() / "DezimoRun", "");  // nobody answers on it
    // A clean exit with the --quit-after-ms log line shows that this start ran its own session
    // instead of ending as a second start.
    auto program = start({QStringLiteral("--welcome-ms=0"), QStringLiteral("--quit-after-ms=1500")});
    ASSERT_TRUE(program->waitForFinished(30000));
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_TRUE(program->readAllStandardError().contains("the session ends (--quit-after-ms)"));
}

TEST_F(ProgramProcess, UnknownOptionsAreRefused) {
    // A refused option ends with exit code 2, the same code the malformed value in the test below
    // must give.
    auto program = start({QStringLiteral("--verbose")});
    ASSERT_TRUE(program->waitForFinished(10000));
    EXPECT_EQ(program->exitCode(), 2);
    EXPECT_TRUE(program->readAllStandardError().contains("unknown option '--verbose'"));
}

// Without any display (no X server, no Wayland, the xcb platform asked for), the command line is
// still answered: help, and a malformed option with its usage error.
TEST_F(ProgramProcess, AnswersTheCommandLineWithoutADisplay) {
    // Each case pairs one argument with its expected exit code and a text expected in stdout for
    // help or in stderr for an error.
    struct Case {
        QString argument;
        int exitCode;
        const char* output;  // in stdout for help, stderr for the error
    };
    for (const Case& c : {Case{QStringLiteral("--help"), 0, "--quit-after-ms"},
                          Case{QStringLiteral("--quit-after-ms=soon"), 2, "not 'soon'"}}) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both display variables are removed and xcb is forced, so no window system can be
        // reached; the program must still answer and exit normally within 10 s.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), QString::fromStdString(home.root().string()));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(DEZIMO_PROGRAM), {c.argument});
        ASSERT_TRUE(program.waitForFinished(10000)) << c.argument.toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.argument.toStdString();
        EXPECT_EQ(program.exitCode(), c.exitCode) << c.argument.toStdString();
        // The stream is chosen from the exit code: stdout for help (0), stderr for a usage error
        // (2).
        const QByteArray output =
            c.exitCode == 0 ? program.readAllStandardOutput() : program.readAllStandardError();
        EXPECT_TRUE(output.contains(c.output)) << output.toStdString();
    }
}

}  // namespace
}  // namespace dezimo
