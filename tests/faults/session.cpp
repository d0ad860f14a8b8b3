// Plays one session of the bridge with the app and the host, and makes the given call fail. The session consists of
// start-up with settings and a log, the link to the host, the connection, state requests, several effects, a loading
// screen, stops, a lost connection and a new one. After that all calls succeed again, and the bridge must recover.
//
//   faults [KIND NUMBER once|onwards]
//
// Prints the number of calls of each kind on one line, and the failed checks on the next. Without arguments, no call
// fails.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "bridge/start.h"
#include "connector/message_texts.h"
#include "platform/threads.h"
#include "standin/duskhollow/world.h"
#include "support/log.h"
#include "tests/faults/app.h"
#include "tests/faults/calls.h"
#include "tests/faults/threads.h"

namespace {

using calls::fault;

constexpr std::int64_t kSettleMs = 2000;
constexpr std::uint32_t kGiant = 2;
constexpr std::uint32_t kHidden = 3;
constexpr std::uint8_t kEnemyTeam = 6;
constexpr char kRefusal[] = "effect could not be applied";

std::filesystem::path Folder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// The log is beside the program, or in the user's data folder.
std::array<std::filesystem::path, 2> LogPaths() {
  return {Folder() / "duskhollow_ks_tcp.log", Folder() / "data/duskhollow-ks-tcp/duskhollow_ks_tcp.log"};
}

std::string LogLines() {
  std::string lines;
  for (const std::filesystem::path& path : LogPaths()) {
    std::ifstream log(path);
    lines.append(std::istreambuf_iterator<char>(log), {});
  }
  return lines;
}

class Session {
 public:
  Session() {
    const auto at = [this](std::size_t axis) { return world.As<float>("position", axis); };
    world.AddCharacter(41000000, kEnemyTeam, 100, 100, at(0) + 1, at(1), at(2));
    enemy = world.DescribeCharacter(0);
    jump.assign(standin::image::PatchedJump().begin(), standin::image::PatchedJump().end());
  }

  // Runs the session. Returns a description of every failed check; empty if all passed.
  std::string Run() {
    const std::ptrdiff_t descriptors = Descriptors();
    calls::counting = true;
    StartUp();
    Play();
    Answers();
    calls::counting = false;
    Recover();
    CheckDescriptors(descriptors);
    CheckAnswers();
    CheckReason();
    return complaints;
  }

 private:
  static void StartUp() {
    static const char insideTheProgram = 0;
    calls::isTheBridge = true;
    Log::Open(&insideTheProgram);
    platform::KeepLibraryLoaded();
    StartBridge();
    calls::isTheBridge = false;
  }

  void Pass(std::int64_t milliseconds = 100) {
    app.Poll();
    threads::Pass(milliseconds);
    Answers();
  }

  void Request(std::uint32_t id, const std::string& text) {
    app.Poll();
    if (app.IsConnected()) {
      asked[id] = app.Connections();
      app.Send("{\"id\":" + std::to_string(id) + text + '\0');
      threads::RunUntilStill();
    }
  }
  void Start(std::uint32_t id, const std::string& code, int duration = 0) {
    Request(id, ",\"type\":1,\"code\":\"" + code + "\",\"duration\":" + std::to_string(duration) + "}");
  }
  void Stop(std::uint32_t id, const std::string& code) { Request(id, ",\"type\":2,\"code\":\"" + code + "\"}"); }
  void AskForState(std::uint32_t id) { Request(id, ",\"type\":253}"); }

  void Answers() {
    constexpr std::string_view kBefore = "{\"id\":";
    for (const std::string& message : app.TakeMessages()) {
      std::uint32_t id = 0;
      if (message.starts_with(kBefore)) {
        std::from_chars(message.data() + kBefore.size(), message.data() + message.size(), id);
      }
      if (id != 0) {
        answers[id].push_back(message);
      }
    }
  }

  bool Got(std::uint32_t id, const std::string& answer) {
    return std::ranges::find(answers[id], answer) != answers[id].end();
  }

  void Complain(const std::string& complaint) { complaints += (complaints.empty() ? "" : "; ") + complaint; }

  // A refused request must not have changed the host, unless an access to it failed and left the effect half done.
  void CheckRefused(std::uint32_t id, bool unchanged) {
    if (Got(id, ResponseText(id, 3, kRefusal)) && !unchanged && !GuardsFail()) {
      Complain("request " + std::to_string(id) + " was refused, but has changed the host");
    }
  }
  [[nodiscard]] bool GuardsFail() const {
    return fault.kind == "copy" || fault.kind == "call" || fault.kind == "protect";
  }

  [[nodiscard]] bool IsGiant() const { return world.As<float>("scale") != 1.0F; }
  [[nodiscard]] bool IsHidden() const { return !std::ranges::equal(standin::image::PatchedJump(), jump); }

  void Play() {
    Pass();
    Pass(kSettleMs);
    AskForState(1);
    Pass();
    Start(kGiant, "giant", 700);
    Start(kHidden, "hidden", 60000);
    Pass();
    CheckRefused(kGiant, !IsGiant());
    CheckRefused(kHidden, !IsHidden());
    const std::int32_t runes = world.As<std::int32_t>("runes");
    Start(10, "runesups");
    Start(11, "warpe_first");
    Start(12, "weapl_dagger_3");
    Start(13, "spawn_basilisk");
    Start(14, "charmenemies");
    Start(15, "nosuchcode");
    Pass();
    CheckRefused(10, world.As<std::int32_t>("runes") == runes);
    const bool spawned = world.TakeSpawnRequest().has_value();
    CheckRefused(13, !spawned);
    CheckRefused(14, world.DescribeCharacter(0) == enemy);
    InPieces();
    for (int i = 0; i < 2; ++i) {
      Pass();
      static_cast<void>(world.TakeSpawnRequest());
    }
    world.SetLoading(true);
    Pass();
    world.SetLoading(false);
    Pass();
    Pass(kSettleMs);
    Stop(kHidden, "hidden");
    for (int i = 0; i < 4; ++i) {
      Pass();
    }
    leftConnected = app.IsConnected();
    app.Leave();
    threads::RunUntilStill();
    Pass();
    app.Arrive();
    Pass(kSettleMs);
    AskForState(20);
    Start(21, "stopall");
    Pass();
  }

  // Sends a message in two pieces. The second piece also contains another message. Then sends two whole messages.
  void InPieces() {
    app.Poll();
    if (!app.IsConnected()) {
      return;
    }
    asked[16] = asked[17] = app.Connections();
    app.Send(R"({"id":16,"type":240,"padding":"more than fits a small text")");
    threads::RunUntilStill();
    app.Send(std::string("}") + '\0' + R"({"id":17,"type":240})");
    threads::RunUntilStill();
    // A complete object is a message even without a 0 byte. If one can't be allocated, the next must still arrive.
    for (const std::uint32_t id : {18U, 19U}) {
      asked[id] = app.Connections();
      app.Send("{\"id\":" + std::to_string(id) + R"(,"type":240,"padding":"more than fits a small text"})");
      threads::RunUntilStill();
    }
    Answers();
    if (fault.kind == "allocate" && !fault.onwards && answers[18].empty() && answers[19].empty()) {
      Complain("a lost message takes the next one with it");
    }
  }

  // Checks that the bridge works again, now that no call fails and the app accepts connections.
  void Recover() {
    const bool silently = LogLines().empty() && threads::Living() == 0;
    if (LogHas("[ERROR] start-up") || silently) {
      return;  // start-up failed; the failure was logged if possible
    }
    for (int i = 0; i < 3; ++i) {
      Pass(kSettleMs);
    }
    Stop(30, "giant");
    Stop(31, "hidden");
    Pass();
    if (IsGiant() || IsHidden()) {
      Complain("the host is not as it was");
    }
    AskForState(32);
    Start(33, "giant", 100);
    Pass();
    Pass(200);
    if (!Got(32, GameUpdateText(32, 1)) || !Got(33, TimedResponseText(33, 0, "", 100)) ||
        !Got(33, ResponseText(33, 8, ""))) {
      Complain("the bridge has not recovered");
    }
    if (IsGiant()) {
      Complain("an effect does not end");
    }
    constexpr int kThreads = 3;  // the worker, the receive task, the timer task
    if (threads::Living() != kThreads) {
      Complain(std::to_string(threads::Living()) + " threads instead of " + std::to_string(kThreads));
    }
  }

  static std::ptrdiff_t Descriptors() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
  }

  void CheckDescriptors(std::ptrdiff_t before) {
    const std::ptrdiff_t ends = app.IsConnected() ? 2 : 0;
    const std::ptrdiff_t more = Descriptors() - before - ends;
    if (more != 0 && more != 1) {  // 1 if the log is open
      Complain(std::to_string(more) + " extra descriptors, including the log's");
    }
  }

  // Every request must be answered unless its connection was lost, and the loss of a connection must be logged. Checks
  // nothing if sends fail, or if the log contains an error, is empty or may lack lines.
  void CheckAnswers() {
    const bool logged = fault.kind != "write" && fault.kind != "file" && !LogLines().empty();
    if (!logged || fault.kind == "send" || LogHas("rror") || LogHas("[ERROR]")) {
      return;
    }
    for (const auto& [id, connection] : asked) {
      if (answers[id].empty() && connection == app.Connections()) {
        Complain("request " + std::to_string(id) + " has no answer, and the log no error");
      }
    }
    if (leftConnected && !LogHas("disconnected")) {
      Complain("the log does not say that the connection was lost");
    }
  }

  // Checks that a failed thread start or receive is logged. Without a worker, the log must not say "bridge ready".
  void CheckReason() {
    const bool worker = LogHas("[ERROR] start-up: the worker thread can't be started");
    const bool task = LogHas("Connect error: Resource temporarily unavailable");
    const bool reason = fault.kind == "thread"    ? worker || task
                        : fault.kind == "receive" ? LogHas("TCP disconnected (recv failed)")
                                                  : true;
    if (fault.number != 0 && !reason) {
      Complain("the log does not say what failed");
    }
    if (worker && LogHas("bridge ready")) {
      Complain("the log says that the bridge is ready, without its worker");
    }
  }

  static bool LogHas(std::string_view text) { return LogLines().find(text) != std::string::npos; }

  std::string complaints;
  standin::World world;
  App app;
  std::string enemy;
  bool leftConnected = false;  // app.Leave() closed a connection
  std::vector<std::uint8_t> jump;
  std::map<std::uint32_t, int> asked;  // request id to the number of its connection
  std::map<std::uint32_t, std::vector<std::string>> answers;
};

}  // namespace

int main(int count, char** arguments) {
  setenv("XDG_DATA_HOME", (Folder() / "data").c_str(), 1);
  for (const std::filesystem::path& path : LogPaths()) {
    std::filesystem::create_directories(path.parent_path().parent_path());
    std::filesystem::remove(path);
  }
  if (count == 4) {
    fault = {arguments[1], std::stol(arguments[2]), arguments[3] == std::string_view("onwards")};
  }
  const std::string complaints = Session().Run();
  for (std::size_t kind = 0; kind < std::size(calls::kKinds); ++kind) {
    std::cout << calls::kKinds[kind] << '=' << calls::counts[kind] << ' ';
  }
  std::cout << '\n' << complaints << '\n';
  std::exit(EXIT_SUCCESS);  // a leak checker replaces this status if it finds leaks
}
