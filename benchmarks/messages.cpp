// Measures how fast received bytes become commands. The baselines are a search for the 0 bytes that end messages, and a
// JSON library that reads the same keys.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "connector/command.h"
#include "connector/message_stream.h"
#include "connector/request_reader.h"

namespace {

// Twenty requests of 110 to 260 bytes as the app sends them, with every kind of parameter.
const std::vector<std::string>& Requests() {
  static const std::vector<std::string> all = [] {
    const char* const codes[] = {"giant", "stamina_none", "spawn_wandering_noble", "colorstore_teal_2",
                                 "item_rune_arc"};
    const char* const parameters[] = {
        R"(["red","blue"])", R"({"quantity":{"value":"5","title":"How many"}})", R"([12,3])", "[]",
        R"([{"key":"amount","name":"Amount","value":"three"},{"key":"place","name":"Place","value":"here"}])"};
    std::vector<std::string> requests;
    for (std::size_t i = 0; i < 20; ++i) {
      std::string text = R"({"id":)" + std::to_string(4711 + i) + R"(,"type":1,"code":")" + codes[i % 5] +
                         R"(","duration":30000,"quantity":)" + std::to_string(1 + i % 3) + R"(,"viewer":"viewer )" +
                         std::string(i, 'n') + R"(","parameters":)" + parameters[i * 7 % 5];
      text.append(i % 3 == 0 ? "}" : R"(,"message":"a \"small\" greeting"})");
      requests.push_back(std::move(text));
    }
    return requests;
  }();
  return all;
}

std::string AllInOneChunk() {
  std::string chunk;
  for (const std::string& request : Requests()) {
    chunk.append(request).push_back('\0');
  }
  return chunk;
}

void Count(benchmark::State& state, std::size_t bytes) {
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Requests().size()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

// Only finds the 0 bytes: the lower bound for splitting messages.
void FindEnds(benchmark::State& state) {
  const std::string chunk = AllInOneChunk();
  for (auto iteration : state) {
    const char* at = chunk.data();
    const char* const end = at + chunk.size();
    while (at < end) {
      const auto* const found = static_cast<const char*>(std::memchr(at, '\0', static_cast<std::size_t>(end - at)));
      benchmark::DoNotOptimize(found);
      at = found + 1;
    }
  }
  Count(state, chunk.size());
}

void Cut(benchmark::State& state) {
  const std::string chunk = AllInOneChunk();
  MessageStream stream;
  for (auto iteration : state) {
    if (stream.ExtractMessages(chunk).size() != Requests().size()) {
      state.SkipWithError("not every message was cut out");
      break;
    }
  }
  Count(state, chunk.size());
}

// Turns the received bytes into commands that are ready to be queued.
void MakeCommands(benchmark::State& state) {
  const std::string chunk = AllInOneChunk();
  MessageStream stream;
  for (auto iteration : state) {
    for (const std::string& message : stream.ExtractMessages(chunk)) {
      const Request request(message);
      std::int32_t type = 0;
      std::int32_t id = 0;
      if (!ParseInt(JsonValue(request, Key::Type, true), type) || !ParseInt(JsonValue(request, Key::Id, true), id)) {
        state.SkipWithError("a request without a type or an id");
        return;
      }
      benchmark::DoNotOptimize(ReadCommand(request, static_cast<std::uint32_t>(id), type));
    }
  }
  Count(state, chunk.size());
}

// A command's fields as the JSON library returns them. The library's document owns the strings.
struct Views {
  std::int64_t id = 0;
  std::int64_t type = 0;
  std::int64_t duration = 0;
  std::int64_t quantity = 0;
  std::string_view code;
  std::string_view viewer;
  std::string_view parameter;
};

std::shared_ptr<const Command> CommandOf(const Views& views) {
  const auto command = std::make_shared<Command>();
  command->code = views.code;
  command->viewer = views.viewer;
  command->parameters = views.parameter;
  command->id = static_cast<std::uint32_t>(views.id);
  command->type = static_cast<std::int32_t>(views.type);
  command->duration = static_cast<std::int32_t>(views.duration);
  command->quantity = static_cast<std::int32_t>(views.quantity);
  return command;
}

std::string_view ViewOf(const rapidjson::Value& value) {
  return {value.GetString(), value.GetStringLength()};
}

std::string_view FirstParameter(const rapidjson::Value& parameters) {
  if (parameters.IsArray()) {
    const bool isText = !parameters.Empty() && parameters[0].IsString();
    return isText ? ViewOf(parameters[0]) : std::string_view();
  }
  return ViewOf(parameters.MemberBegin()->value["value"]);
}

// Does the same work as MakeCommands, with RapidJSON.
void MakeCommandsByRapidjson(benchmark::State& state) {
  const std::string chunk = AllInOneChunk();
  for (auto iteration : state) {
    std::string_view rest(chunk);
    for (std::size_t end; (end = rest.find('\0')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
      rapidjson::Document document;
      document.Parse(rest.data(), end);
      const Views views = {document["id"].GetInt64(),
                           document["type"].GetInt64(),
                           document["duration"].GetInt64(),
                           document["quantity"].GetInt64(),
                           ViewOf(document["code"]),
                           ViewOf(document["viewer"]),
                           FirstParameter(document["parameters"])};
      benchmark::DoNotOptimize(CommandOf(views));
    }
  }
  Count(state, chunk.size());
}

// Passes an unfinished JSON object to `take`, in pieces the size of the bridge's receive buffer.
template <class Taker, class Take>
void TakePieces(benchmark::State& state, const Take& take) {
  constexpr std::size_t kPiece = 8192;
  const std::string object = "{\"" + std::string(static_cast<std::size_t>(state.range(0)), 'x');
  for (auto iteration : state) {
    Taker taker;
    for (std::string_view rest(object); !rest.empty(); rest.remove_prefix(std::min(kPiece, rest.size()))) {
      take(taker, rest.substr(0, kPiece));
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(object.size()));
}

void TakePartialObject(benchmark::State& state) {
  TakePieces<MessageStream>(state, [](MessageStream& stream, std::string_view piece) {
    benchmark::DoNotOptimize(stream.ExtractMessages(piece));
  });
}

// Only appends the pieces to a string: the lower bound for keeping an unfinished object.
void GatherPartialObject(benchmark::State& state) {
  TakePieces<std::string>(state, [](std::string& gathered, std::string_view piece) {
    benchmark::DoNotOptimize(gathered.append(piece).data());
  });
}

BENCHMARK(FindEnds)->Name("ends");
BENCHMARK(Cut)->Name("cut");
BENCHMARK(MakeCommands)->Name("commands");
BENCHMARK(MakeCommandsByRapidjson)->Name("rapidjson/commands");
BENCHMARK(TakePartialObject)->Name("partial")->Arg(64 << 20);
BENCHMARK(GatherPartialObject)->Name("gather")->Arg(64 << 20);

}  // namespace

BENCHMARK_MAIN();
