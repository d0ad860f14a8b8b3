#include "connector/request_reader.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <system_error>

#include "connector/blanks.h"
#include "connector/byte_search.h"
#include "support/utf.h"

namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
constexpr std::size_t kNone = std::string_view::npos;

// The text behind the first `pattern`; without one, false and `text` is unchanged. The pattern is looked for by its
// colon, which is rarer than the quote that it begins with.
bool SkipPast(std::string_view pattern, std::string_view& text) {
  const std::size_t before = pattern.find(':');
  for (std::size_t colon = before; (colon = text.find(':', colon)) != kNone; ++colon) {
    if (text.substr(colon - before).starts_with(pattern)) {
      text.remove_prefix(colon - before + pattern.size());
      return true;
    }
  }
  return false;
}

// A string that holds an escape, or that is not closed, to the quote that closes it or the end of the text.
[[gnu::noinline]] RawText FindEscapedString(std::string_view text) noexcept {
  std::size_t end = 0;
  while (end < text.size() && text[end] != '"') {
    end += text[end] == '\\' && end + 1 < text.size() ? 2 : 1;
  }
  return {text.substr(0, end), text.size(), true};
}

// The string whose opening quote stands right before `text`.
RawText FindString(std::string_view text) noexcept {
  const std::size_t end = byte_search::FindStringEnd(text);
  if (end == kNone || text[end] != '"') {
    return FindEscapedString(text);
  }
  return {{text.data(), end}, text.size()};
}

// The string that starts after blanks; empty when no quote is there.
RawText FindQuoted(std::string_view text) noexcept {
  text = SkipBlanks(text);
  return text.starts_with('"') ? FindString(text.substr(1)) : RawText();
}

// The string, or else the bytes up to a byte that `ends` a bare value, trimmed.
template <class Ends>
RawText FindValue(std::string_view text, const Ends& ends) noexcept {
  text = SkipBlanks(text);
  if (text.starts_with('"')) {
    return FindString(text.substr(1));
  }
  const auto end = std::find_if(text.begin(), text.end(), ends);
  return {TrimEnd({text.begin(), end}), text.size()};
}

constexpr bool IsDigit(char byte) {
  return byte >= '0' && byte <= '9';
}

constexpr auto kEndsMember = [](char byte) { return byte == ',' || byte == '}' || byte == ']'; };
constexpr auto kEndsElement = [](char byte) { return byte == ',' || byte == ']'; };

// A bare number between its colon and the byte that ends it, as nearly every number is; nothing for any other value.
std::optional<std::int32_t> ReadPlainNumber(std::string_view text) noexcept {
  constexpr std::size_t kSafeDigits = 9;  // so many fit, whatever they are
  std::int32_t number = 0;
  for (std::size_t digits = 0; digits < text.size(); ++digits) {
    const char byte = text[digits];
    if (!IsDigit(byte)) {
      return digits > 0 && kEndsMember(byte) ? std::optional(number) : std::nullopt;
    }
    if (digits == kSafeDigits) {
      return std::nullopt;
    }
    number = number * 10 + (byte - '0');
  }
  return std::nullopt;
}

// `otherwise` when the key is missing or no number, or there is no memory to read an odd one.
std::int32_t ReadNumber(const Request& request, Key key, std::int32_t otherwise) noexcept {
  try {
    return request.Number(key).value_or(otherwise);
  } catch (const std::exception&) {
    return otherwise;
  }
}

// The part of a colour's code that names the colour; empty for any other code.
std::string_view ColourOf(std::string_view code) noexcept {
  if (!(code.starts_with("ccolorstore") || code.starts_with("colorstore"))) {
    return "";
  }
  const std::size_t underscore = code.find('_');
  return underscore == kNone ? "" : code.substr(underscore + 1);
}

// Throws what RequireUtf8 throws for the text as it is `written`. Nearly always that is how it stands in the message,
// where it can be read at once: what has just been written would have to be waited for.
void RequireUtf8AsWritten(const RawText& text, std::string_view written) {
  RequireUtf8(text.hasEscapes ? written : text.bytes);
}

}  // namespace

std::string Unescaped(const RawText& text) {
  std::string unescaped(text.bytes);
  if (text.hasEscapes) {
    unescaped.resize(static_cast<std::size_t>(Unescape(text.bytes, unescaped.data()) - unescaped.data()));
  }
  return unescaped;
}

RawText Request::Value(Key key) const noexcept {
  const std::size_t place = places.Of(key);
  if (place == kNoPlace) {
    return {};
  }
  return FindValue(text.substr(place), kEndsMember);
}

std::optional<std::int32_t> Request::Number(Key key) const {
  const std::size_t place = places.Of(key);
  if (place == kNoPlace) {
    return std::nullopt;
  }
  const std::optional<std::int32_t> plain = ReadPlainNumber(text.substr(place));
  return plain ? plain : OddNumber(key);
}

[[gnu::noinline]] std::optional<std::int32_t> Request::OddNumber(Key key) const {
  std::int32_t number = 0;
  return ParseInt(Unescaped(Value(key)), number) ? std::optional(number) : std::nullopt;
}

RawText Request::Viewer() const noexcept {
  RawText viewer = Value(Key::Viewer);
  if (viewer.bytes.empty() && places.Of(Key::Viewers) != kNoPlace) {
    viewer = FirstName();
  }
  return viewer;
}

[[gnu::noinline]] RawText Request::FirstName() const noexcept {
  std::string_view name = text.substr(places.Of(Key::Viewers));
  if (!SkipPast("\"name\":\"", name)) {
    return {};
  }
  const std::size_t end = name.find('"');
  return end == kNone ? RawText() : RawText{name.substr(0, end), name.size()};
}

RawText Request::FirstParameter() const noexcept {
  const std::size_t parameters = places.Of(Key::Parameters);
  if (parameters == kNoPlace) {
    return {};
  }
  std::string_view list = SkipBlanks(text.substr(parameters));
  if (list.starts_with('[')) {
    return FindValue(list.substr(1), kEndsElement);
  }
  if (list.starts_with('{') && SkipPast("\"value\":", list)) {
    return FindQuoted(list);
  }
  return {};
}

bool ParseInt(std::string_view text, std::int32_t& value) noexcept {
  const std::size_t start = text.find_first_not_of(kWhiteSpace);
  if (start == kNone) {
    return false;
  }
  text.remove_prefix(start);
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) {
      return false;
    }
  }
  std::int32_t number = 0;
  const char* const end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc{} || rest != end) {
    return false;
  }
  value = number;
  return true;
}

// A call costs as much as what most of the functions do: they are all taken in.
[[gnu::flatten]] std::shared_ptr<Command> ReadCommand(const Request& request, std::uint32_t id, std::int32_t type) {
  const RawText viewer = request.Viewer();
  const RawText parameter = request.FirstParameter();
  std::shared_ptr<Command> command = MakeCommand(request.Value(Key::Code), viewer, parameter);
  RequireUtf8AsWritten(viewer, command->viewer);
  if (!parameter.bytes.empty()) {
    RequireUtf8AsWritten(parameter, command->parameters);
  } else {
    command->parameters = ColourOf(command->code);
    RequireUtf8(command->parameters);
  }
  command->id = id;
  command->type = type;
  command->duration = ReadNumber(request, Key::Duration, 0);
  command->quantity = std::max(ReadNumber(request, Key::Quantity, 1), 1);
  return command;
}
