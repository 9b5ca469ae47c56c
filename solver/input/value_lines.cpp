#include "solver/input/value_lines.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "solver/input/input_files.h"
#include "solver/setup/setup_report.h"

namespace tidemill {

std::string ValueLines::Next() {
  ++m_line;
  std::string record;
  const int st = m_stream.ReadLine(record);
  if (st < 0) Fail(fio::kEndOfFileDuringRead);
  if (st > 0) Fail(st);
  return record;
}

void ValueLines::Fail(int status) { INPUT_ERROR_STOP(status, LineLocator(m_line, m_where)); }

void ValueLines::Refuse(const std::string& message) { Refuse(message, m_line); }

void ValueLines::Refuse(const std::string& message, int line) {
  ConsoleLine(message);
  ConsoleLine(LineLocator(line, m_where));
  StopRun(message);
}

void ValueLines::RefuseNegative(std::string_view what, float value) {
  if (value < 0.0f)
    Refuse(" ERROR; the " + std::string(what) + " must not be negative, it is " + ShownReal(value));
}

std::string ShownReal(float value) {
  return std::string(fio::TrimLeft(fio::Write(fio::Format("(ES12.4)"), {value})));
}

void ValueLines::FreeFrom(const std::string& record, std::initializer_list<fio::In> items,
                          std::size_t first, std::size_t last) {
  const std::string field = fio::Columns(record, first, last);
  const int st = fio::ReadListInternal(field, items);
  if (st > 0) Fail(st);
  const std::string shown(fio::TrimRight(fio::TrimLeft(field)));
  // NaN and infinities would pass into every result.
  if (!AllFinite(items)) Refuse(" ERROR; a value is not a finite number: " + shown);
  const std::string refusal = OneValueRefusal(shown, items);
  if (!refusal.empty()) Refuse(refusal);
}

void ValueLines::Free(std::initializer_list<fio::In> items, std::size_t first, std::size_t last) {
  FreeFrom(Next(), items, first, last);
}

std::string ValueLines::FreeText(std::size_t width) {
  std::string value;
  Free({fio::In(value)});
  value = std::string(fio::TrimLeft(value));
  if (value.size() > width) value.resize(width);
  return value;
}

std::int32_t ValueLines::FixedInt(const std::string& record, std::size_t first, std::size_t last) {
  std::int32_t v = 0;
  const std::string field = fio::Columns(record, first, last);
  const std::string fmt = "(I" + std::to_string(last - first + 1) + ")";
  const int st = fio::ReadInternal(field, fio::Format(fmt), {v});
  if (st > 0) Fail(st);
  return v;
}

std::string ValueLines::FileLine() {
  return std::string(fio::TrimLeft(fio::TrimRight(fio::Columns(Next(), 46, 145))));
}

std::string EchoLabel(std::string_view label, int columns) {
  return fio::Pad(label, 44) + (columns >= 46 ? ": " : ":");
}

void EchoInt(std::string_view label, int columns, std::int64_t value, int width) {
  EchoLine(EchoLabel(label, columns) +
           fio::WriteWhole(fio::Format("(I" + std::to_string(width) + ")"),
                           {static_cast<long long>(value)}));
}

void EchoReal(std::string_view label, int columns, double value, int decimals) {
  EchoLine(EchoLabel(label, columns) +
           fio::WriteWhole(fio::Format("(F10." + std::to_string(decimals) + ")"), {value}));
}

void EchoReals(std::string_view label, int columns, std::initializer_list<double> values,
               int decimals) {
  std::vector<fio::Out> items(values.begin(), values.end());
  EchoLine(EchoLabel(label, columns) +
           fio::WriteWhole(fio::Format("(10000F10." + std::to_string(decimals) + ")"), items));
}

void EchoText(std::string_view label, int columns, std::string_view value) {
  EchoLine(EchoLabel(label, columns) + fio::Pad(value, 30));
}

bool AllFinite(std::initializer_list<fio::In> items) {
  for (const fio::In& item : items) {
    for (std::size_t k = 0; k < item.count(); ++k) {
      if (item.kind() == fio::In::Kind::Float &&
          !std::isfinite(static_cast<const float*>(item.ptr())[k]))
        return false;
      if (item.kind() == fio::In::Kind::Double &&
          !std::isfinite(static_cast<const double*>(item.ptr())[k]))
        return false;
    }
  }
  return true;
}

namespace {

// True for one real or integer item.
bool IsOneNumber(std::initializer_list<fio::In> items) {
  if (items.size() != 1 || items.begin()->count() != 1) return false;
  switch (items.begin()->kind()) {
    case fio::In::Kind::Int32:
    case fio::In::Kind::Int64:
    case fio::In::Kind::Int8:
    case fio::In::Kind::Float:
    case fio::In::Kind::Double:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool LooksLikeDecimalComma(std::string_view field) {
  const auto digits = [&](std::size_t at) {
    std::size_t end = at;
    while (end < field.size() && field[end] >= '0' && field[end] <= '9') ++end;
    return end;
  };
  std::size_t at = !field.empty() && (field[0] == '-' || field[0] == '+') ? 1 : 0;
  const std::size_t comma = digits(at);
  if (comma == at || comma >= field.size() || field[comma] != ',') return false;
  // Digits after the comma are the rest of the number ("0,5", "1,5e3"),
  // whatever follows them: on a line of one value, a second number is no
  // separate value either.
  return digits(comma + 1) > comma + 1;
}

std::string DecimalCommaRefusal(std::string_view field, std::initializer_list<fio::In> items) {
  if (!IsOneNumber(items) || !LooksLikeDecimalComma(field)) return {};
  const std::string shown(field);
  return " ERROR; \"" + shown + "\" would be read as " + shown.substr(0, shown.find(',')) +
         ": a comma separates values, a decimal point is written as \".\"";
}

namespace {

// The items of a free-form field as the list reader takes them apart:
// blanks separate values, so does one comma with blanks around it, a comma
// with no value before it is a null value, and a slash ends the list.
class FreeItems {
 public:
  explicit FreeItems(std::string_view field) : m_field(field) {}

  // Past the blanks.
  void SkipBlanks() {
    while (m_at < m_field.size() && IsBlank(m_field[m_at])) ++m_at;
  }
  // Past the blanks and one comma after a value.
  void SkipSeparator() {
    SkipBlanks();
    if (m_at < m_field.size() && m_field[m_at] == ',') {
      ++m_at;
      SkipBlanks();
    }
  }
  bool AtEnd() const { return m_at >= m_field.size(); }
  char Next() const { return m_field[m_at]; }
  // The value at the current place, up to a blank, comma or slash.
  std::string_view Token() {
    const std::size_t from = m_at;
    while (m_at < m_field.size() && !IsBlank(m_field[m_at]) && m_field[m_at] != ',' &&
           m_field[m_at] != '/')
      ++m_at;
    return m_field.substr(from, m_at - from);
  }

  // The count of a repeat form "r*" or "r*c" (digits, then a star), 0 for
  // any other token.
  static long long RepeatCount(std::string_view token) {
    const std::size_t star = token.find('*');
    if (star == 0 || star == std::string_view::npos) return 0;
    long long count = 0;
    for (std::size_t k = 0; k < star; ++k) {
      if (token[k] < '0' || token[k] > '9') return 0;
      count = std::min(count * 10 + (token[k] - '0'), kManyTimes);
    }
    // "0*" is a repeat form too, one the reader refuses: still no number.
    return std::max(count, 1LL);
  }

 private:
  static constexpr long long kManyTimes = 1000000000;
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

  std::string_view m_field;
  std::size_t m_at = 0;
};

constexpr std::string_view kOneNumber = "a line of one number takes exactly one value";

std::string Refusal(std::string_view field, std::string_view reason, std::string_view rule) {
  return " ERROR; \"" + std::string(field) + "\" " + std::string(reason) + ": " + std::string(rule);
}

// The first item of a field, where a number belongs.
struct FirstItem {
  // Why it stands in place of the number without giving one: a null value
  // or a slash. Empty when it gives a value or the field is blank.
  std::string_view nullReason;
  // The times it gives its value ("2*5" twice); 0 for a blank field.
  long long times = 0;
};

FirstItem TakeFirst(FreeItems& items) {
  items.SkipBlanks();
  if (items.AtEnd()) return {};
  if (items.Next() == ',') return {"holds no value before its comma"};
  if (items.Next() == '/') return {"ends at its slash before any value"};
  const std::string_view token = items.Token();
  const long long times = FreeItems::RepeatCount(token);
  if (times > 0 && token.back() == '*') return {"holds a null value in place of its number"};
  return {{}, std::max(times, 1LL)};
}

// True when the items after the first give another value: a null value
// (a second comma), or what the reader would take for a number or a
// repeat form. A slash ends the items; a note that could not be read as a
// number ("m/s2", "! faults") is no value.
bool SecondValueFollows(FreeItems& items) {
  items.SkipSeparator();
  if (items.AtEnd() || items.Next() == '/') return false;
  if (items.Next() == ',') return true;
  const std::string token(items.Token());
  double value = 0.0;
  return FreeItems::RepeatCount(token) > 0 || fio::ReadListInternal(token, {value}) == 0;
}

}  // namespace

std::string OneValueRefusal(std::string_view field, std::initializer_list<fio::In> items) {
  if (!IsOneNumber(items)) return {};
  std::string refusal = DecimalCommaRefusal(field, items);
  if (!refusal.empty()) return refusal;
  FreeItems rest(field);
  const FirstItem first = TakeFirst(rest);
  if (!first.nullReason.empty()) return Refusal(field, first.nullReason, kOneNumber);
  if (first.times > 1 || (first.times == 1 && SecondValueFollows(rest)))
    return Refusal(field, "holds more than one value", kOneNumber);
  return {};
}

std::string NullValueRefusal(std::string_view field, std::string_view rule) {
  FreeItems items(field);
  const FirstItem first = TakeFirst(items);
  if (first.nullReason.empty()) return {};
  return Refusal(field, first.nullReason, rule);
}

bool NamesFile(std::string_view value) {
  if (!value.empty() && (value[0] == '#' || value[0] == '*')) return false;
  return !fio::TrimRight(fio::Pad(value, 20)).empty();
}

}  // namespace tidemill
