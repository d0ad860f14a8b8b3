// Measures an echo request and its answer over loopback, compared with a bare peer that does not parse the request.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "benchmarks/loopback.h"
#include "connector/connector.h"
#include "platform/sockets.h"

namespace {

using namespace std::string_literals;

const std::string kRequest = R"({"id":4711,"type":240})"
                             "\0"s;
const std::string kReply = R"({"id":4711,"type":241,"status":0})"
                           "\0"s;

void PingPong(benchmark::State& state, LoopbackApp& app) {
  for (auto iteration : state) {
    app.Send(kRequest);
    app.Receive(kReply.size());
  }
}

// The bare peer: sends the bridge's answer after each receive, without parsing the request.
void AnswerWithoutReading(const char* port) {
  platform::SocketHandle socket;
  char buffer[8192];
  if (platform::ConnectStream("127.0.0.1", port, socket) != platform::ConnectOutcome::Connected) {
    std::cerr << "no connection over loopback\n";
    std::exit(2);
  }
  while (platform::Receive(socket, buffer, sizeof buffer).outcome == platform::ReceiveOutcome::Bytes) {
    platform::Send(socket, kReply.data(), kReply.size());
  }
}

}  // namespace

int main(int count, char** arguments) {
  benchmark::Initialize(&count, arguments);
  if (benchmark::ReportUnrecognizedArguments(count, arguments)) {
    return 2;
  }
  static LoopbackApp bare;
  static LoopbackApp bridge;
  std::thread(&AnswerWithoutReading, bare.Port()).detach();
  bare.Accept();
  auto* const connector = new Connector;
  connector->EnsureConnected(bridge.Port());
  bridge.Accept();
  benchmark::RegisterBenchmark("bare", [](benchmark::State& state) { PingPong(state, bare); })->UseRealTime();
  benchmark::RegisterBenchmark("echo", [](benchmark::State& state) { PingPong(state, bridge); })->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  std::_Exit(0);  // the connector's tasks never end
}
