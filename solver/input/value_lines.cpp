#include "solver/input/value_lines.h"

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

void ValueLines::Refuse(const std::string& message) {
  ConsoleLine(message);
  ConsoleLine(LineLocator(m_line, m_where));
  StopRun(message);
}

void ValueLines::FreeFrom(const std::string& record, std::initializer_list<fio::In> items,
                          std::size_t first, std::size_t last) {
  const std::string field = fio::Columns(record, first, last);
  const int st = fio::ReadListInternal(field, items);
  if (st > 0) Fail(st);
  const std::string shown(fio::TrimRight(fio::TrimLeft(field)));
  // NaN and infinities would pass into every result.
  if (!AllFinite(items)) Refuse(" ERROR; a value is not a finite number: " + shown);
  const std::string refusal = DecimalCommaRefusal(shown, items);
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
  if (items.size() != 1 || items.begin()->count() != 1) return {};
  switch (items.begin()->kind()) {
    case fio::In::Kind::Int32:
    case fio::In::Kind::Int64:
    case fio::In::Kind::Int8:
    case fio::In::Kind::Float:
    case fio::In::Kind::Double:
      break;
    default:
      return {};
  }
  if (!LooksLikeDecimalComma(field)) return {};
  const std::string shown(field);
  return " ERROR; \"" + shown + "\" would be read as " + shown.substr(0, shown.find(',')) +
         ": a comma separates values, a decimal point is written as \".\"";
}

bool NamesFile(std::string_view value) {
  if (!value.empty() && (value[0] == '#' || value[0] == '*')) return false;
  return !fio::TrimRight(fio::Pad(value, 20)).empty();
}

}  // namespace tidemill
