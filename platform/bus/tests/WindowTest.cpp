#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QWidget>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/bus/Atoms.h"
#include "platform/bus/Window.h"
#include "platform/fs/Paths.h"
#include "platform/ui/Application.h"
#include "platform/win/Process.h"
#include "testsupport/QtApp.h"
#include "testsupport/TempMachine.h"
#include "tools/standin/Standin.h"

namespace {

namespace stdfs = std::filesystem;
using namespace bus;

constexpr int kGuardMs = 60000;  // only against a hang; no test depends on it

// Runs the event loop until pred() holds or the guard runs out.
bool Eventually(const std::function<bool()>& pred) {
    QElapsedTimer timer;
    timer.start();
    ui::WaitFor([&] { return pred() || timer.hasExpired(kGuardMs); }, 2);
    // Asked once more after the wait, so running into the guard gives false unless the condition
    // has just come true. The predicate is called many times and has to bear that.
    return pred();
}

// Another program of the workstation: the stand-in with a window of its own.
class Peer {
public:
    // Builds the script in a fixed order: the message names, the window line, the test's own
    // lines, then "stay" to keep the program running. Each piece must end in a newline, because
    // the next is appended directly; an empty script is fine.
    Peer(testsupport::TempMachine& machine, const std::string& name, const std::string& className,
         const std::string& script)
        : folder_(machine.ProgramFolder()), name_(name) {
        // The stand-in records the messages it knows by name.
        const std::string names = "message QV_Test_Ping\nmessage QV_Test_Hello\n";
        if (!standin::Install(folder_, name, names + "window " + className + "|" + name + " caption\n" + script + "stay\n"))
            throw std::runtime_error("cannot install " + name);
        process_ = win::StartProgram(name + ".exe", {});
        hwnd_ = 0;
        // Ends as soon as the window is recorded or the process has died. A peer that fails to
        // start therefore leaves Hwnd() at 0 at once, which the tests assert on, instead of using
        // up the guard.
        Eventually([&] { return (hwnd_ = Registered()) != 0 || !process_.Running(); });
    }
    ~Peer() {
        // A test may leave its peer stopped or running. It is continued, killed and waited for
        // here, before the fixture's machine, which outlives it, is taken down.
        if (process_.Running()) {
            ::kill(process_.Pid(), SIGCONT);
            process_.Kill();
            process_.WaitForExit(kGuardMs);
        }
    }

    HWND Hwnd() const { return hwnd_; }
    pid_t Pid() const { return process_.Pid(); }
    win::Process& Process() { return process_; }
    // Reads the record afresh on each call, so it can be polled while the peer runs. No run
    // recorded yet gives an empty list; only the first run counts, as a Peer starts its program
    // once.
    std::vector<std::string> Events(const std::string& kind) const {
        const std::vector<standin::Run> runs = standin::ReadRecord(standin::RecordFile(folder_, name_));
        return runs.empty() ? std::vector<std::string>{} : runs[0].Events(kind);
    }
    // Compares the whole entry: message, sender's handle in decimal and atom text, as in
    // "QV_Test_Ping|65536|first".
    bool Received(const std::string& what) const {
        for (const std::string& r : Events("received"))
            if (r == what) return true;
        return false;
    }

private:
    // 0 until the first window entry is there; that entry is the handle in decimal.
    HWND Registered() const {
        const std::vector<std::string> w = Events("window");
        return w.empty() ? 0 : static_cast<HWND>(std::stoul(w[0]));
    }

    stdfs::path folder_;
    std::string name_;
    win::Process process_;
    // Kept after the process has died, so that a test can still ask the bus about a dead peer's
    // handle.
    HWND hwnd_;
};

// A peer that, asked to add a department, broadcasts that it is done before it answers.
const char* const kAnswersWithABroadcast =
    "on QV_Message_AddDept|broadcast|QV_Message_AddDept_Complete|Done adding department code\n"
    "on QV_Message_AddDept|reply|1\n";

// A window of this process that notes what it is sent.
struct Own {
    struct Got {
        std::string message;
        std::string atom;
        WPARAM wParam;
        // True when the message came in while Own::Send was waiting, false when the event loop or
        // a direct call delivered it.
        bool duringSend;
    };
    explicit Own(const std::string& className = "TQvlTestF", const std::string& caption = "     Quorvant'25")
        : window(className, caption, [this](UINT m, WPARAM w, LPARAM l) {
              // The atom sits in the low 16 bits of lParam. Its text is fetched now, since the
              // sender deletes the atom once its send returns; an atom that is not found is noted
              // as "".
              got.push_back({Name(m), GlobalGetAtomName(static_cast<ATOM>(l & 0xFFFF)).value_or(""), w, sending});
              // Hands over a copy: onGot may send, which can add to got and move its elements
              // while the callback still reads its argument.
              if (onGot) onGot(Got(got.back()));
              // Read after onGot has run, so the callback can still choose the answer.
              return answer;
          }) {}
    // Registering a known name again yields the same number, so comparing numbers turns a message
    // back into its name. An unknown one becomes "#" and its number.
    static std::string Name(UINT m) {
        for (const char* n : {"QV_Test_Ping", "QV_Message_AddDept", "QV_Message_AddDept_Complete", "QV_Test_Hello"})
            if (RegisterWindowMessage(n) == m) return n;
        return "#" + std::to_string(m);
    }
    // Keeps the atom alive for just the length of the send, and passes this window's handle as
    // wParam so the receiver can record who sent. The answer starts at -1, so a call that left it
    // untouched would show; a failed send gives 0.
    LRESULT Send(HWND to, const std::string& message, const std::string& atomText, unsigned timeoutMs = kSendTimeoutMs) {
        const ATOM atom = GlobalAddAtom(atomText);
        sending = true;
        LRESULT result = -1;
        SendMessageTimeout(to, RegisterWindowMessage(message), window.Handle(), atom, timeoutMs, &result);
        sending = false;
        GlobalDeleteAtom(atom);
        return result;
    }

    std::vector<Got> got;
    std::function<void(const Got&)> onGot;
    bool sending = false;
    LRESULT answer = 0;
    // Declared last on purpose: its handler uses the members above, so they must exist before the
    // window can receive anything and must outlast it on destruction.
    Window window;
};

// A connection to a window's socket that says no more than the test makes it say.
class RawConnection {
public:
    explicit RawConnection(HWND to) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        const std::string path = (fs::RunFolder() / "bus" / "windows" / (std::to_string(to) + ".sock")).string();
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // The terminating zero has to fit as well, so a path exactly as long as sun_path is turned
        // down and the copy of size() + 1 bytes below stays in bounds.
        if (fd_ < 0 || path.size() >= sizeof addr.sun_path) throw std::runtime_error("no socket for " + path);
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
            throw std::runtime_error("cannot connect to " + path);
    }
    ~RawConnection() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    void Write(const std::string& bytes) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE
        // would end the whole test program.
        if (::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("cannot write");
    }
    // The window has closed its end without a word.
    bool HungUp() const {
        char c;
        // Only 0, the end of the stream, counts. With MSG_DONTWAIT a connection that is still open
        // and silent gives -1 at once, so this can be polled.
        return ::recv(fd_, &c, 1, MSG_DONTWAIT) == 0;
    }

private:
    int fd_;
};

// Senders that connect to a window and then stall: several say nothing at all, one
// sends half a request, one sends garbage.
struct Stallers {
    explicit Stallers(HWND to) {
        for (int i = 0; i < 4; ++i) all.push_back(std::make_unique<RawConnection>(to));
        all.push_back(std::make_unique<RawConnection>(to));
        // The length is given because the literal holds zero bytes; without it the string would
        // stop after five of the eight.
        all.back()->Write(std::string("QVB1\x01\0\0\0", 8));
        all.push_back(std::make_unique<RawConnection>(to));
        all.back()->Write(std::string(32, 'x'));
    }
    // Can be asked repeatedly: a connection that has reached its end keeps reporting it.
    bool AllHungUp() const {
        for (const auto& c : all)
            if (!c->HungUp()) return false;
        return true;
    }
    // Held by pointer because RawConnection can be neither copied nor moved. The connections stay
    // open as long as this object lives, so it must outlive the send it is meant to disturb.
    std::vector<std::unique_ptr<RawConnection>> all;
};

class WindowTest : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so the temporary machine is in place when the
    // Qt application is asked for. Each test gets a fresh fixture and with it an empty bus.
    WindowTest() { testsupport::QtApp(); }
    testsupport::TempMachine machine_;
};

TEST_F(WindowTest, TheRegistryDescribesEachWindow) {
    Window main("TQvlMainF", "     Quorvant'25");
    Window dash("TForm1", "Executing report...", {}, false);
    ASSERT_NE(main.Handle(), 0u);
    ASSERT_GT(dash.Handle(), main.Handle());

    // Class and caption are both matched without regard to case, but the leading spaces count and
    // the caption has to match as a whole.
    EXPECT_EQ(FindWindow("tqvlmainf", "     QUORVANT'25"), main.Handle());
    EXPECT_EQ(FindWindow("TQvlMainF", "     Quorvant'26"), 0u) << "another release is another caption";
    EXPECT_EQ(FindWindow(std::nullopt, "Executing report..."), dash.Handle());
    // With nothing to match on, the first window wins: main, whose handle is the lower one.
    EXPECT_EQ(FindWindow(std::nullopt, std::nullopt), main.Handle());
    EXPECT_EQ(FindWindow("TEntrovoMainF", std::nullopt), 0u);

    std::vector<WindowInfo> all;
    std::string error;
    ASSERT_TRUE(EnumWindows([&](const WindowInfo& w) { all.push_back(w); return true; }, &error)) << error;
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].hwnd, main.Handle());
    EXPECT_EQ(all[0].className, "TQvlMainF");
    EXPECT_EQ(all[0].caption, "     Quorvant'25");
    EXPECT_EQ(all[0].pid, ::getpid());
    EXPECT_TRUE(all[0].hasChildren);
    EXPECT_FALSE(all[1].hasChildren);
    int visited = 0;
    // The first call makes visited 1, and 1 < 1 is false, so the callback asks to stop straight
    // away.
    EnumWindows([&](const WindowInfo&) { return ++visited < 1; });
    EXPECT_EQ(visited, 1) << "the callback can stop the enumeration";

    ASSERT_TRUE(main.SetCaption("     Quorvant'25 - C:\\QVDATA"));
    EXPECT_EQ(FindWindow("TQvlMainF", "     Quorvant'25"), 0u);
    EXPECT_EQ(GetWindowInfo(main.Handle())->caption, "     Quorvant'25 - C:\\QVDATA");
    ASSERT_TRUE(dash.SetHasChildren(true));
    EXPECT_TRUE(GetWindowInfo(dash.Handle())->hasChildren);

    // dash is still in scope, so its handle stays valid; what ends below is temp, and that must
    // not take another window with it.
    const HWND gone = dash.Handle();
    { Window temp("TTemp", ""); EXPECT_TRUE(IsWindow(temp.Handle())); }
    EXPECT_EQ(FindWindow("TTemp", std::nullopt), 0u);
    EXPECT_TRUE(IsWindow(gone));
    EXPECT_FALSE(IsWindow(0));
}

TEST_F(WindowTest, ASendReachesOneWindowAndReturnsItsAnswer) {
    Peer b(machine_, "Patronet", "TPatronetMainF", "on QV_Test_Ping|reply|42\n");
    ASSERT_NE(b.Hwnd(), 0u);
    EXPECT_EQ(FindWindow("TPatronetMainF", "Patronet caption"), b.Hwnd());
    Own a;
    EXPECT_EQ(a.Send(b.Hwnd(), "QV_Test_Ping", "Is anybody there?"), 42);
    // The atom was still there when the other process read it.
    EXPECT_TRUE(b.Received("QV_Test_Ping|" + std::to_string(a.window.Handle()) + "|Is anybody there?"));

    // A window of this process by a direct call.
    a.answer = 7;
    // lParam is 0 here, so no atom travels along and only the message, wParam and the answer are
    // checked.
    EXPECT_EQ(SendMessage(a.window.Handle(), RegisterWindowMessage("QV_Test_Hello"), 3, 0), 7);
    ASSERT_EQ(a.got.size(), 1u);
    EXPECT_EQ(a.got[0].message, "QV_Test_Hello");
    EXPECT_EQ(a.got[0].wParam, 3u);

    LRESULT result = -1;
    // No window has this handle. The call reports failure and overwrites the -1 with 0.
    EXPECT_FALSE(SendMessageTimeout(0x7FFFFFF0, RegisterWindowMessage("QV_Test_Ping"), 0, 0, 100, &result));
    EXPECT_EQ(result, 0);
}

TEST_F(WindowTest, ABroadcastReachesEveryWindowAndReturnsWhenEachHasHandledIt) {
    // Each peer takes a while over it, so a broadcast that did not wait would be caught.
    Peer b(machine_, "Patronet", "TPatronetMainF", "on QV_Test_Ping|sleep|300\n");
    Own a;
    Peer c(machine_, "Dossiel", "TDossielMainF", "on QV_Test_Ping|sleep|300\n");
    ASSERT_NE(b.Hwnd(), 0u);
    ASSERT_NE(c.Hwnd(), 0u);

    // The send returns nothing before both sleeps of 300 ms are over, so the records can be read
    // right away without polling.
    a.Send(HWND_BROADCAST, "QV_Test_Ping", "WATTY report has completed");
    const std::string expected = "QV_Test_Ping|" + std::to_string(a.window.Handle()) + "|WATTY report has completed";
    EXPECT_TRUE(b.Received(expected));
    EXPECT_TRUE(c.Received(expected));
    ASSERT_EQ(a.got.size(), 1u) << "the sender's own window, once";
    EXPECT_EQ(a.got[0].atom, "WATTY report has completed");
    EXPECT_TRUE(a.got[0].duringSend);
}

TEST_F(WindowTest, ARequestAnsweredWithACompletionBroadcastDoesNotDeadlock) {
    Own a("TQvlMainF");
    Peer b(machine_, "Entrovo", "TEntrovoMainF", kAnswersWithABroadcast);
    ASSERT_NE(b.Hwnd(), 0u);

    // A waits for B's answer while B's broadcast waits for A, so A has to handle messages inside
    // its own send. The order is: request to B, broadcast to A and to B itself, then the reply of
    // 1.
    EXPECT_EQ(a.Send(b.Hwnd(), "QV_Message_AddDept", "Add a department"), 1);
    // B's broadcast reached A while A was still inside its own send, with B's atom alive.
    ASSERT_EQ(a.got.size(), 1u);
    EXPECT_EQ(a.got[0].message, "QV_Message_AddDept_Complete");
    EXPECT_EQ(a.got[0].atom, "Done adding department code");
    EXPECT_EQ(a.got[0].wParam, b.Hwnd());
    EXPECT_TRUE(a.got[0].duringSend);
    // B handled its own broadcast too, by a direct call, inside its handler of A's request.
    EXPECT_TRUE(b.Received("QV_Message_AddDept_Complete|" + std::to_string(b.Hwnd()) + "|Done adding department code"));
    EXPECT_EQ(b.Events("broadcast"), std::vector<std::string>{"0"});
}

TEST_F(WindowTest, APeerInsideItsOwnSendAnswersTheSendsItReceives) {
    // The peer sends to A before its event loop ever runs; A's handler broadcasts back,
    // so the peer must answer from inside its own send.
    Own a("TQvlMainF");
    a.onGot = [&](const Own::Got& g) {
        // Answers only the greeting. The broadcast comes back to A's own window too, and without
        // this condition it would set off another broadcast each time.
        if (g.message == "QV_Test_Hello") a.Send(HWND_BROADCAST, "QV_Test_Ping", "answer inside");
    };
    a.answer = 5;
    standin::Install(machine_.ProgramFolder(), "Swapall",
                     "window TSwapallMainF|Global Change\nsend TQvlMainF|QV_Test_Hello|from the peer\n");
    win::Process peer = win::StartProgram("Swapall.exe", {});
    ASSERT_EQ(win::WaitForProgram(peer), win::WaitResult::Ended);

    const std::vector<standin::Run> runs =
        standin::ReadRecord(standin::RecordFile(machine_.ProgramFolder(), "Swapall"));
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].Events("received").size(), 1u);
    // The middle field is the sender's handle; cutting at the last bar leaves the text alone for
    // comparison.
    EXPECT_EQ(runs[0].Events("received")[0].substr(runs[0].Events("received")[0].rfind('|')), "|answer inside");
    // The 5 is a.answer, so the peer's send got its result even though it had to serve another
    // message meanwhile.
    EXPECT_EQ(runs[0].Events("sent"), std::vector<std::string>{"5"});
    ASSERT_EQ(a.got.size(), 2u);
    EXPECT_EQ(a.got[1].message, "QV_Test_Ping") << "A's own window got A's broadcast";
}

TEST_F(WindowTest, APeerThatIsNotHandlingItsMessagesIsSkippedNotDropped) {
    Peer b(machine_, "Patronet", "TPatronetMainF", "");
    Peer c(machine_, "Dossiel", "TDossielMainF", "");
    Own a;
    ASSERT_NE(b.Hwnd(), 0u);
    ASSERT_NE(c.Hwnd(), 0u);
    ASSERT_EQ(::kill(b.Pid(), SIGSTOP), 0);

    // B is stopped and cannot answer, so the time-out is cut to two seconds. C comes after B and
    // must be reached all the same.
    a.Send(HWND_BROADCAST, "QV_Test_Ping", "first", 2000);
    EXPECT_TRUE(c.Received("QV_Test_Ping|" + std::to_string(a.window.Handle()) + "|first"));
    EXPECT_TRUE(IsWindow(b.Hwnd())) << "its process lives: its window still exists";

    // Once it runs again it drops the message it was too late for and handles the next.
    ASSERT_EQ(::kill(b.Pid(), SIGCONT), 0);
    a.Send(b.Hwnd(), "QV_Test_Hello", "second");
    const std::vector<std::string> got = b.Events("received");
    // Exactly one entry: "first" must be missing, not merely followed by "second".
    EXPECT_EQ(got, std::vector<std::string>{"QV_Test_Hello|" + std::to_string(a.window.Handle()) + "|second"});
}

TEST_F(WindowTest, APeerKilledWhileHandlingDoesNotHangTheBroadcast) {
    Peer b(machine_, "Patronet", "TPatronetMainF", "on QV_Test_Ping|hang\n");
    Peer c(machine_, "Dossiel", "TDossielMainF", "");
    Own a;
    ASSERT_NE(b.Hwnd(), 0u);
    ASSERT_NE(c.Hwnd(), 0u);
    ASSERT_LT(b.Hwnd(), c.Hwnd()) << "B comes first in the broadcast";

    // B never answers; once it has begun, it is killed from another thread.
    std::atomic<bool> killed{false};
    std::thread killer([&] {
        // Waits for B to record the message, looking every 5 ms for at most 12000 rounds, which is
        // the guard's 60 seconds. Killing it earlier would test a dead peer rather than one that
        // dies while handling.
        for (int i = 0; i < kGuardMs / 5 && b.Events("received").empty(); ++i) ::usleep(5000);
        killed = ::kill(b.Pid(), SIGKILL) == 0;
    });
    // The time-out is ten times the guard, so a broadcast that returns in reasonable time does so
    // because B died, not because time ran out.
    a.Send(HWND_BROADCAST, "QV_Test_Ping", "are you there", 600000);
    killer.join();
    EXPECT_TRUE(killed);
    EXPECT_TRUE(c.Received("QV_Test_Ping|" + std::to_string(a.window.Handle()) + "|are you there"));
    // Its socket may break a moment before the kernel has let go of its lock; once the
    // process is gone for good, whoever looks drops it.
    ASSERT_EQ(b.Process().WaitForExit(kGuardMs), win::WaitResult::Ended);
    EXPECT_FALSE(IsWindow(b.Hwnd())) << "a dead peer is dropped";
    const stdfs::path windows = fs::RunFolder() / "bus" / "windows";
    EXPECT_FALSE(stdfs::exists(windows / (std::to_string(b.Hwnd()) + ".win")));
    EXPECT_FALSE(stdfs::exists(windows / (std::to_string(b.Hwnd()) + ".sock")));
}

TEST_F(WindowTest, ADeadPeerIsDroppedAndSkipped) {
    Peer b(machine_, "Patronet", "TPatronetMainF", "");
    Peer c(machine_, "Dossiel", "TDossielMainF", "");
    Own a;
    ASSERT_NE(b.Hwnd(), 0u);
    ASSERT_TRUE(b.Process().Kill());
    ASSERT_EQ(b.Process().WaitForExit(kGuardMs), win::WaitResult::Ended);

    // A send to it finds its socket refusing.
    EXPECT_EQ(a.Send(b.Hwnd(), "QV_Test_Ping", "hello?"), 0);
    EXPECT_FALSE(stdfs::exists(fs::RunFolder() / "bus" / "windows" / (std::to_string(b.Hwnd()) + ".win")));
    a.Send(HWND_BROADCAST, "QV_Test_Ping", "still there?");
    EXPECT_TRUE(c.Received("QV_Test_Ping|" + std::to_string(a.window.Handle()) + "|still there?"));
    EXPECT_EQ(FindWindow("TPatronetMainF", std::nullopt), 0u);
}

TEST_F(WindowTest, AnotherProcessReachesUsWhileWeWaitInTheEventLoop) {
    Own a("TQvlMainF", "     Quorvant'25");
    a.answer = 99;
    standin::Install(machine_.ProgramFolder(), "Ingestra", "send TQvlMainF|QV_Test_Hello|Hello from Ingestra\n");
    win::Process p = win::StartProgram("Ingestra.exe", {});
    // The wait runs the event loop, and that is where A's handler gets called; hence duringSend is
    // false below.
    ASSERT_EQ(win::WaitForProgram(p), win::WaitResult::Ended);
    ASSERT_EQ(a.got.size(), 1u);
    EXPECT_EQ(a.got[0].message, "QV_Test_Hello");
    EXPECT_EQ(a.got[0].atom, "Hello from Ingestra");
    EXPECT_FALSE(a.got[0].duringSend);
    const std::vector<standin::Run> runs =
        standin::ReadRecord(standin::RecordFile(machine_.ProgramFolder(), "Ingestra"));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Events("sent"), std::vector<std::string>{"99"});
}

TEST_F(WindowTest, SendersThatStallHoldUpNoOtherSender) {
    Own a("TQvlMainF");
    a.answer = 99;
    const Stallers stalled(a.window.Handle());
    // Another program sends, with the usual time-out, while they are all still connected.
    standin::Install(machine_.ProgramFolder(), "Ingestra", "send TQvlMainF|QV_Test_Hello|past the stalled ones\n");
    win::Process p = win::StartProgram("Ingestra.exe", {});
    // The stalled connections came first and are still open, so a window that served its senders
    // strictly one after another would keep this program waiting.
    ASSERT_EQ(win::WaitForProgram(p), win::WaitResult::Ended);
    const std::vector<standin::Run> runs =
        standin::ReadRecord(standin::RecordFile(machine_.ProgramFolder(), "Ingestra"));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Events("sent"), std::vector<std::string>{"99"});
    ASSERT_EQ(a.got.size(), 1u);
    EXPECT_EQ(a.got[0].atom, "past the stalled ones");
    EXPECT_TRUE(Eventually([&] { return stalled.AllHungUp(); })) << "each of them is dropped in the end";
}

TEST_F(WindowTest, SendersThatStallHoldUpNothingWhileWeWaitInASendOfOurOwn) {
    Own a("TQvlMainF");
    Peer b(machine_, "Entrovo", "TEntrovoMainF", kAnswersWithABroadcast);
    ASSERT_NE(b.Hwnd(), 0u);
    // Connected only once B is up: starting B runs the event loop, in which A's window could
    // already have dealt with the stalled connections.
    const Stallers stalled(a.window.Handle());

    EXPECT_EQ(a.Send(b.Hwnd(), "QV_Message_AddDept", "Add a department"), 1);
    ASSERT_EQ(a.got.size(), 1u) << "B's broadcast reached A inside A's send, past the stalled senders";
    EXPECT_EQ(a.got[0].message, "QV_Message_AddDept_Complete");
    EXPECT_TRUE(a.got[0].duringSend);
    EXPECT_EQ(b.Events("broadcast"), std::vector<std::string>{"0"});
    EXPECT_TRUE(Eventually([&] { return stalled.AllHungUp(); }));
}

TEST_F(WindowTest, ALostOrDamagedHandleCounterNeverHandsOutALiveWindowsHandle) {
    Peer b(machine_, "Patronet", "TPatronetMainF", "on QV_Test_Ping|reply|42\n");
    ASSERT_NE(b.Hwnd(), 0u);
    const stdfs::path windows = fs::RunFolder() / "bus" / "windows";
    const stdfs::path counter = fs::RunFolder() / "bus" / "handles";
    // The damages are applied one after another to the same bus. Windows from earlier rounds stay
    // alive in made, so each new handle must avoid those as well as B's.
    struct Case {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"lost", [&] { stdfs::remove(counter); }},
        {"damaged", [&] { std::ofstream(counter) << "garbage\n"; }},
        {"set back to a live window", [&] { std::ofstream(counter) << b.Hwnd() << "\n"; }},
    };
    std::vector<std::unique_ptr<Window>> made;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        made.push_back(std::make_unique<Window>("TQvlTestF", c.what));
        const HWND h = made.back()->Handle();
        EXPECT_NE(h, 0u);
        EXPECT_NE(h, b.Hwnd());
        // Stops before the last element, which is the new window itself.
        for (std::size_t i = 0; i + 1 < made.size(); ++i) EXPECT_NE(h, made[i]->Handle());
        // A window given B's handle would take over or remove these files, so B's must all still
        // be there.
        for (const char* file : {".win", ".sock", ".lock"})
            EXPECT_TRUE(stdfs::exists(windows / (std::to_string(b.Hwnd()) + file))) << file;
        EXPECT_EQ(FindWindow("TPatronetMainF", std::nullopt), b.Hwnd());
        EXPECT_EQ(FindWindow("TQvlTestF", c.what), h);
    }
    Own a;
    // Finding B in the registry is not enough; it must also still answer on its own socket.
    EXPECT_EQ(a.Send(b.Hwnd(), "QV_Test_Ping", "still there?"), 42);
}

TEST_F(WindowTest, AWindowAskedToRestoreItselfDoesSo) {
    QWidget form;
    form.setWindowTitle("     Quorvant'25");
    form.showMinimized();
    ASSERT_TRUE(form.isMinimized());
    Window main("TQvlMainF", "     Quorvant'25");
    main.SetRestoreHandler([&] { RestoreWidget(form); });

    standin::Install(machine_.ProgramFolder(), "qvlmain", "restore TQvlMainF|     Quorvant'25\n");
    win::Process second = win::StartProgram("qvlmain", {});
    ASSERT_EQ(win::WaitForProgram(second), win::WaitResult::Ended);
    EXPECT_FALSE(form.isMinimized());
    const std::vector<standin::Run> runs =
        standin::ReadRecord(standin::RecordFile(machine_.ProgramFolder(), "qvlmain"));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Events("restore"), std::vector<std::string>{"1"});

    Window noAnswer("TOther", "");
    // Three outcomes: a window with no restore handler and the handle 0 both give false, while
    // main, whose handler ran, gives true.
    EXPECT_FALSE(RestoreWindow(noAnswer.Handle())) << "a window without a restore answer";
    EXPECT_FALSE(RestoreWindow(0));
    EXPECT_TRUE(RestoreWindow(main.Handle()));
}

TEST_F(WindowTest, AHandlerThatThrowsAnswersNothing) {
    Window w("TThrows", "", [](UINT, WPARAM, LPARAM) -> LRESULT { throw std::runtime_error("no"); });
    LRESULT result = -1;
    // The message was delivered, so the call succeeds although the handler threw. The exception
    // stays inside the bus and the result becomes 0 instead of -1.
    EXPECT_TRUE(SendMessageTimeout(w.Handle(), RegisterWindowMessage("QV_Test_Ping"), 0, 0, 100, &result));
    EXPECT_EQ(result, 0);
}

TEST_F(WindowTest, AWorkstationFolderTooDeepForASocketAddressStillWorks) {
    stdfs::path deep = machine_.Home();
    while (deep.string().size() < 150) deep /= "a-rather-long-folder-name";
    const char* previous = std::getenv("QUORVANT_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    const std::string restore = previous ? previous : "";
    ::setenv("QUORVANT_HOME", deep.c_str(), 1);
    {
        // Lives in a block of its own so that the window is gone before the variable is put back
        // and the run folder changes under it.
        Own a;
        ASSERT_NE(a.window.Handle(), 0u);
        // Makes sure of the premise: a Linux socket address holds 108 bytes, so this path cannot
        // go into one as it stands.
        ASSERT_GT((fs::RunFolder() / "bus" / "windows" / "65536.sock").string().size(), 108u);
        standin::Install(machine_.ProgramFolder(), "Farlink", "send TQvlTestF|QV_Test_Hello|deep\n");
        win::Process p = win::StartProgram("Farlink.exe", {});
        ASSERT_EQ(win::WaitForProgram(p), win::WaitResult::Ended);
        ASSERT_EQ(a.got.size(), 1u);
        EXPECT_EQ(a.got[0].atom, "deep");
    }
    ::setenv("QUORVANT_HOME", restore.c_str(), 1);
}

}  // namespace
