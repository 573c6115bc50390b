/*
 * Writes attribute text, integers and doubles straight into a string, and reads numbers back with
 * to_chars and from_chars, which ignore the locale. Escaping copies unchanged runs whole and
 * splices in a replacement only where a character needs one.
 */
#include "platform/sheet/XmlAppend.h"

#include <charconv>
#include <cmath>

void AppendXmlEscaped(std::string& Out, std::string_view Text) {
  size_t start = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    // The byte is unsigned, so UTF-8 bytes above 0x7F pass through untouched instead of counting
    // as control characters.
    const unsigned char ch = static_cast<unsigned char>(Text[i]);
    const char* rep = nullptr;
    switch (ch) {
    case '&':
      rep = "&amp;";
      break;
    case '<':
      rep = "&lt;";
      break;
    case '>':
      rep = "&gt;";
      break;
    case '"':
      rep = "&quot;";
      break;
    // Readers turn raw white space in an attribute into blanks; references keep it.
    case '\t':
      rep = "&#9;";
      break;
    case '\n':
      rep = "&#10;";
      break;
    case '\r':
      rep = "&#13;";
      break;
    default:
      if (ch < 0x20) rep = "";  // no XML character
    }
    // The run since the last replaced byte is flushed before the replacement; an empty replacement
    // drops the byte.
    if (rep) {
      Out.append(Text.data() + start, i - start);
      Out.append(rep);
      start = i + 1;
    }
  }
  Out.append(Text.data() + start, Text.size() - start);
}

void AppendNumber(std::string& Out, double Value) {
  // NaN and infinities are written as 0.
  if (!std::isfinite(Value)) Value = 0;
  // Whole numbers as integers: "-9000000000", not the shortest form "-9e+09", which readers take for a float.
  if (Value == std::trunc(Value) && std::fabs(Value) < 1e15) {
    AppendInt(Out, static_cast<int64_t>(Value));
    return;
  }
  char buf[32];
  // Without a format argument, to_chars gives the shortest text that round-trips, such as 0.1 as
  // "0.1".
  const auto res = std::to_chars(buf, buf + sizeof buf, Value);
  Out.append(buf, res.ptr);
}

void AppendInt(std::string& Out, int64_t Value) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, Value);
  Out.append(buf, res.ptr);
}

double ReadNumber(std::string_view Text) {
  const char* at = Text.data();
  const char* const end = at + Text.size();
  while (at != end && (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r')) ++at;
  // from_chars takes no plus sign, so one is skipped unless a minus follows; "+-5" and a lone "+"
  // read as 0.
  if (at != end && *at == '+' && end - at > 1 && at[1] != '-') ++at;
  double value = 0;
  const auto [stop, error] = std::from_chars(at, end, value);
  if (error == std::errc::invalid_argument) return 0;
  if (error == std::errc::result_out_of_range) {
    // from_chars leaves the value alone; strtod gives infinity for a number too large, 0 for one too small.
    const std::string_view number(at, static_cast<size_t>(stop - at));
    const size_t exponent = number.find_first_of("eE");
    // Without an exponent, a number whose integer part is all zeros, such as "0.000…1", can only
    // underflow; any other such number overflows.
    const bool tiny = exponent != std::string_view::npos ? exponent + 1 < number.size() && number[exponent + 1] == '-'
                                                         : number.find_first_not_of("-0") == number.find('.');
    const bool negative = !number.empty() && number.front() == '-';
    if (tiny) return negative ? -0.0 : 0.0;
    return negative ? -HUGE_VAL : HUGE_VAL;
  }
  return value;
}

bool NeedsSpacePreserve(std::string_view Text) {
  if (Text.empty()) return false;
  auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; };
  return blank(Text.front()) || blank(Text.back());
}
