#include "standin/kestrune/colours.h"

#include <variant>

#include "standin/kestrune/protocol.h"
#include "standin/kestrune/words.h"

namespace kestrune {
namespace {

std::string_view Code(Colour colour) {
  switch (colour) {
    case Colour::Faint:
      return "2";
    case Colour::Green:
      return "32";
    case Colour::Yellow:
      return "33";
    case Colour::Red:
      return "31";
    case Colour::Blue:
      return "34";
    case Colour::Plain:
      break;
  }
  return {};
}

struct EventColour {
  Colour operator()(const Connected&) const { return Colour::Green; }
  Colour operator()(const Disconnected&) const { return Colour::Red; }
  Colour operator()(const StateUpdate&) const { return Colour::Blue; }
  Colour operator()(const EchoReply&) const { return Colour::Blue; }
  Colour operator()(const Unreadable&) const { return Colour::Red; }

  Colour operator()(const Answer& answer) const {
    switch (answer.status) {
      case kSuccess:
      case kResumed:
      case kFinished:
        return Colour::Green;
      case kNotApplied:
      case kPaused:
        return Colour::Yellow;
      default:
        return Colour::Red;
    }
  }
};

}  // namespace

std::string Painted(std::string_view line, Colour colour) {
  return colour == Colour::Plain ? std::string(line) : Joined({"\x1b[", Code(colour), "m", line, "\x1b[0m"});
}

Colour ColourOf(const Event& event) {
  return std::visit(EventColour{}, event);
}

}  // namespace kestrune
