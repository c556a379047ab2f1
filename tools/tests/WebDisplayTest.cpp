// tools/webdisplay.sh, the start on a machine without a display, with small stand-ins for
// xvfb-run, openbox, x11vnc and websockify that note how they were started: the address and the
// password are printed before the program runs, the servers listen on the loopback
// address only and never see the password on a command line, the program's output goes
// to its log, and everything ends with the program, also when a server cannot start or
// will not stop.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/TempMachine.h"

namespace {

namespace stdfs = std::filesystem;

const std::string kScript = std::string(QV_TEST_SOURCE_DIR) + "/../webdisplay.sh";

std::string Read(const stdfs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const stdfs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

bool Running(const stdfs::path& pidFile) {
    const std::string text = Read(pidFile);
    if (text.empty()) return false;
    const pid_t pid = static_cast<pid_t>(std::stol(text));
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

class WebDisplay : public ::testing::Test {
protected:
    WebDisplay() : fakes_(machine_.Home() / "fakes"), novnc_(machine_.Home() / "novnc") {
        stdfs::create_directories(fakes_);
        stdfs::create_directories(novnc_);
        std::ofstream(novnc_ / "vnc.html") << "<html></html>\n";
        // Runs the command as Debian's does, on a display of its own, after its options.
        Fake("xvfb-run",
             "while [ $# -gt 0 ]; do case \"$1\" in -a) shift ;; -s|-e|-n|-f|-p) shift 2 ;; *) break ;; esac; done\n"
             "DISPLAY=:97 XAUTHORITY=\"$FAKES/auth\" \"$@\"\n");
        // Reads and removes its password file as x11vnc does with "rm:", then names its port.
        Fake("x11vnc",
             "echo $$ > \"$FAKES/x11vnc.pid\"\n"
             "for a; do case \"$a\" in rm:*) cat \"${a#rm:}\" > \"$FAKES/x11vnc.password\"; rm -f \"${a#rm:}\" ;; esac; done\n"
             "if [ -n \"$FAKE_X11VNC_FAILS\" ]; then echo 'cannot open display' >&2; exit 1; fi\n"
             "echo PORT=5977\n"
             "if [ -n \"$FAKE_X11VNC_IGNORES_TERM\" ]; then trap '' TERM; fi\n"
             "exec sleep 300\n");
        Fake("openbox",
             "echo $$ > \"$FAKES/openbox.pid\"\n"
             "echo \"$DISPLAY\" > \"$FAKES/openbox.display\"\n"
             "exec sleep 300\n");
        Fake("websockify",
             "echo $$ > \"$FAKES/websockify.pid\"\n"
             "[ -S /dev/stdin ] && echo socket > \"$FAKES/websockify.stdin\"\n"
             "exec sleep 300\n");
        // The program: what it found when it started, then some output and its status.
        Fake("program",
             "echo \"$DISPLAY\" > \"$FAKES/program.display\"\n"
             "cp \"$FAKES/terminal\" \"$FAKES/terminal.at-start\"\n"
             "cat /proc/net/tcp > \"$FAKES/tcp.at-start\"\n"
             "echo 'program output'; echo 'program errors' >&2\n"
             "exit 7\n");
    }
    ~WebDisplay() override {
        // Whatever a failing script left running is this test's to end.
        for (const char* server : {"x11vnc.pid", "websockify.pid", "openbox.pid"})
            if (Running(fakes_ / server)) ::kill(static_cast<pid_t>(std::stol(Read(fakes_ / server))), SIGKILL);
    }

    // A stand-in that notes its arguments, one a line, in FAKES/<name>.args first.
    void Fake(const std::string& name, const std::string& body) {
        const stdfs::path file = fakes_ / name;
        std::ofstream(file) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$FAKES/" << name << ".args\"\n" << body;
        stdfs::permissions(file, stdfs::perms::owner_all);
    }

    // Runs the script on the fake program; its exit code. The terminal's output is kept
    // in FAKES/terminal (standard output) and FAKES/terminal.err.
    int Run(const QProcessEnvironment& extra = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("PATH", QString::fromStdString(fakes_.string()) + ":" + env.value("PATH"));
        env.insert("FAKES", QString::fromStdString(fakes_.string()));
        env.insert("QUORVANT_HOME", QString::fromStdString(machine_.Home().string()));
        env.insert("QV_NOVNC_DIR", QString::fromStdString(novnc_.string()));
        for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setStandardInputFile(QProcess::nullDevice());
        p.setStandardOutputFile(QString::fromStdString((fakes_ / "terminal").string()));
        p.setStandardErrorFile(QString::fromStdString((fakes_ / "terminal.err").string()));
        p.start("bash", {QString::fromStdString(kScript), QString::fromStdString((fakes_ / "program").string()),
                         "first argument"});
        EXPECT_TRUE(p.waitForStarted());
        // Far beyond what the script needs; a script that waited would fail here, not hang.
        EXPECT_TRUE(p.waitForFinished(120000)) << "the script did not end with the program";
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    const stdfs::path& Fakes() const { return fakes_; }
    stdfs::path Logs() const { return machine_.Home() / "logs"; }

    testsupport::TempMachine machine_;
    stdfs::path fakes_;
    stdfs::path novnc_;
};

TEST_F(WebDisplay, TheAddressAndPasswordArePrintedBeforeTheProgramStarts) {
    EXPECT_EQ(Run(), 7) << "the program's own exit status";
    const std::string early = Read(Fakes() / "terminal.at-start");
    std::smatch address, password;
    ASSERT_TRUE(std::regex_search(early, address,
                                  std::regex(R"(http://localhost:([0-9]+)/vnc\.html\?autoconnect=true)")))
        << early;
    ASSERT_TRUE(std::regex_search(early, password, std::regex(R"(VNC password ([A-Z0-9]{8}) )"))) << early;
    EXPECT_NE(early.find((Logs() / "program.log").string()), std::string::npos) << "where the output goes";
    EXPECT_EQ(Read(Fakes() / "program.display"), ":97\n");
    EXPECT_EQ(Lines(Fakes() / "program.args"), std::vector<std::string>{"first argument"});

    // The browser's port was listening on 127.0.0.1 while the program ran, taken over
    // by websockify as its listening socket.
    char local[32];
    std::snprintf(local, sizeof local, "0100007F:%04X", static_cast<unsigned>(std::stoul(address[1].str())));
    bool listening = false;
    for (const std::string& line : Lines(Fakes() / "tcp.at-start")) {
        std::istringstream fields(line);
        std::string slot, at, remote, state;
        fields >> slot >> at >> remote >> state;
        listening = listening || (at == local && state == "0A");
    }
    EXPECT_TRUE(listening) << local;
    EXPECT_EQ(Read(Fakes() / "websockify.stdin"), "socket\n");
    const std::vector<std::string> web = Lines(Fakes() / "websockify.args");
    EXPECT_TRUE(Contains(web, "--inetd"));
    EXPECT_TRUE(Contains(web, "127.0.0.1:5977")) << "to the port x11vnc named";
    EXPECT_TRUE(Contains(web, novnc_.string()));

    const std::vector<std::string> vnc = Lines(Fakes() / "x11vnc.args");
    EXPECT_TRUE(Contains(vnc, "-localhost"));
    EXPECT_TRUE(Contains(vnc, "127.0.0.1")) << "-listen";
    EXPECT_TRUE(Contains(vnc, ":97")) << "the virtual display";
    EXPECT_EQ(Read(Fakes() / "x11vnc.password"), password[1].str() + "\n");
    for (const char* args : {"x11vnc.args", "websockify.args", "xvfb-run.args"})
        EXPECT_EQ(Read(Fakes() / args).find(password[1].str()), std::string::npos) << args;

    EXPECT_EQ(Read(Logs() / "program.log"), "program output\nprogram errors\n");
    EXPECT_EQ(Read(Fakes() / "terminal").find("program output"), std::string::npos);
    EXPECT_FALSE(Running(Fakes() / "x11vnc.pid"));
    EXPECT_FALSE(Running(Fakes() / "websockify.pid"));

    // A window manager on the same display gives the windows their title bars.
    EXPECT_EQ(Read(Fakes() / "openbox.display"), ":97\n");
    EXPECT_FALSE(Running(Fakes() / "openbox.pid"));
}

TEST_F(WebDisplay, AServerThatIgnoresTheStopIsKilledAndTheStartStillEnds) {
    QProcessEnvironment stubborn;
    stubborn.insert("FAKE_X11VNC_IGNORES_TERM", "1");
    stubborn.insert("QV_STOP_TENTHS", "3");
    EXPECT_EQ(Run(stubborn), 7) << "the program's own exit status";
    EXPECT_FALSE(Running(Fakes() / "x11vnc.pid"));
    EXPECT_FALSE(Running(Fakes() / "websockify.pid"));
    EXPECT_FALSE(Running(Fakes() / "openbox.pid"));
}

TEST_F(WebDisplay, AServerThatCannotStartEndsTheStartWithoutTheProgram) {
    QProcessEnvironment fails;
    fails.insert("FAKE_X11VNC_FAILS", "1");
    EXPECT_EQ(Run(fails), 1);
    EXPECT_NE(Read(Fakes() / "terminal.err").find("x11vnc did not start; see " + (Logs() / "x11vnc.log").string()),
              std::string::npos)
        << Read(Fakes() / "terminal.err");
    EXPECT_EQ(Read(Logs() / "x11vnc.log"), "cannot open display\n");
    EXPECT_FALSE(stdfs::exists(Fakes() / "program.display"));
    EXPECT_FALSE(stdfs::exists(Fakes() / "websockify.args"));
    EXPECT_EQ(Read(Fakes() / "terminal").find("http://"), std::string::npos) << "no address to a display nobody serves";
}

TEST_F(WebDisplay, WithoutNoVncNothingIsStarted) {
    stdfs::remove(novnc_ / "vnc.html");
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(Read(Fakes() / "terminal.err").find("noVNC is not in " + novnc_.string()), std::string::npos);
    for (const char* started : {"x11vnc.args", "websockify.args", "openbox.args", "program.display"})
        EXPECT_FALSE(stdfs::exists(Fakes() / started)) << started;
}

}  // namespace
