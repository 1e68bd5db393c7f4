#include "platform/format.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/exceptions.h"
#include "platform/format_settings.h"

namespace quibrel {
namespace {

[[noreturn]] void Invalid(std::string_view fmt) {
  throw EConvertError("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
}

// One conversion specification: "%" [index ":"] ["-"] [width] ["." precision] type.
struct Spec {
  bool leftJustify = false;
  int width = -1;
  int precision = -1;
  char type = 0;
};

class Formatter {
 public:
  Formatter(std::string_view fmt, const std::vector<FormatArg>& args) : fmt_(fmt), args_(args) {}

  std::string Run() {
    std::string out;
    // A template longer than the string's own storage makes a result on the heap anyway, so its
    // room is taken at once; a short one (".%d/%d.") fills the own storage without a heap block.
    if (fmt_.size() > std::string().capacity()) out.reserve(fmt_.size() + 16);
    while (pos_ < fmt_.size()) {
      // The text up to the next "%" is copied in one piece.
      const size_t mark = std::min(fmt_.find('%', pos_), fmt_.size());
      out.append(fmt_.substr(pos_, mark - pos_));
      pos_ = mark;
      if (pos_ == fmt_.size()) break;
      ++pos_;
      if (pos_ < fmt_.size() && fmt_[pos_] == '%') {
        out += '%';
        ++pos_;
        continue;
      }
      Spec spec = ParseSpec();
      AppendConverted(out, spec);
    }
    // A short result of a long template moves back into the string's own storage, so that a
    // record keeping one holds no heap block for it; for a string already there this is nothing.
    if (out.size() <= std::string().capacity()) out.shrink_to_fit();
    return out;
  }

 private:
  // Digits or "*" (taken from the next argument); -1 when neither is there.
  int ReadNumber() {
    if (pos_ < fmt_.size() && fmt_[pos_] == '*') {
      ++pos_;
      const FormatArg& arg = NextArg();
      if (!arg.IsInteger()) Invalid(fmt_);
      return static_cast<int>(arg.Integer());
    }
    if (pos_ >= fmt_.size() || fmt_[pos_] < '0' || fmt_[pos_] > '9') return -1;
    long value = 0;
    while (pos_ < fmt_.size() && fmt_[pos_] >= '0' && fmt_[pos_] <= '9') {
      value = value * 10 + (fmt_[pos_++] - '0');
      if (value > 1'000'000) Invalid(fmt_);
    }
    return static_cast<int>(value);
  }

  Spec ParseSpec() {
    Spec spec;
    int number = ReadNumber();
    if (number >= 0 && pos_ < fmt_.size() && fmt_[pos_] == ':') {
      next_ = static_cast<size_t>(number);
      ++pos_;
      number = ReadNumber();
    }
    if (number < 0 && pos_ < fmt_.size() && fmt_[pos_] == '-') {
      spec.leftJustify = true;
      ++pos_;
      number = ReadNumber();
    }
    spec.width = number;
    if (pos_ < fmt_.size() && fmt_[pos_] == '.') {
      ++pos_;
      spec.precision = ReadNumber();
      if (spec.precision < 0) spec.precision = 0;
    }
    if (pos_ >= fmt_.size()) Invalid(fmt_);
    spec.type = static_cast<char>(std::tolower(static_cast<unsigned char>(fmt_[pos_++])));
    return spec;
  }

  const FormatArg& NextArg() {
    if (next_ >= args_.size()) Invalid(fmt_);
    return args_[next_++];
  }

  // Appends the next argument as the specifier asks. A text goes in straight from the argument,
  // without a copy of its own.
  void AppendConverted(std::string& out, const Spec& spec) {
    switch (spec.type) {
      case 'd':
      case 'u':
      case 'x':
      case 'n': {
        const FormatArg& arg = NextArg();
        if (!arg.IsInteger()) Invalid(fmt_);
        Pad(out, ConvertInteger(spec, arg.Integer()), spec);
        return;
      }
      case 's': {
        const FormatArg& arg = NextArg();
        if (arg.IsInteger()) Invalid(fmt_);
        std::string_view text = arg.Text();
        if (spec.precision >= 0) text = text.substr(0, static_cast<size_t>(spec.precision));
        Pad(out, text, spec);
        return;
      }
      default:
        Invalid(fmt_);
    }
  }

  static std::string Digits(uint64_t magnitude, unsigned base) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string digits;
    do {
      digits.insert(digits.begin(), kDigits[magnitude % base]);
      magnitude /= base;
    } while (magnitude != 0);
    return digits;
  }

  std::string ConvertInteger(const Spec& spec, int64_t value) {
    bool negative = value < 0 && spec.type != 'u' && spec.type != 'x';
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if ((spec.type == 'u' || spec.type == 'x') && value < 0) {
      magnitude = static_cast<uint32_t>(value);  // the 32-bit pattern, as the run-time library does
    }
    if (spec.type == 'n') return ConvertGrouped(spec, negative, magnitude);
    std::string digits = Digits(magnitude, spec.type == 'x' ? 16 : 10);
    if (spec.precision > 0 && digits.size() < static_cast<size_t>(spec.precision)) {
      digits.insert(0, static_cast<size_t>(spec.precision) - digits.size(), '0');
    }
    return negative ? "-" + digits : digits;
  }

  // %n: whole digits grouped in threes by the locale's separator, then `precision` decimals
  // (two by default), which for a whole number are zeros.
  static std::string ConvertGrouped(const Spec& spec, bool negative, uint64_t magnitude) {
    const std::string& separator = FormatSettings().ThousandSeparator;
    std::string digits = Digits(magnitude, 10);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
      if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separator;
      grouped += digits[i];
    }
    int decimals = spec.precision >= 0 ? spec.precision : 2;
    if (decimals > 0) grouped.append(1, '.').append(static_cast<size_t>(decimals), '0');
    return negative ? "-" + grouped : grouped;
  }

  static void Pad(std::string& out, std::string_view text, const Spec& spec) {
    size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
    if (text.size() >= width) {
      out += text;
    } else if (spec.leftJustify) {
      out += text;
      out.append(width - text.size(), ' ');
    } else {
      out.append(width - text.size(), ' ');
      out += text;
    }
  }

  std::string_view fmt_;
  const std::vector<FormatArg>& args_;
  size_t pos_ = 0;
  size_t next_ = 0;
};

}  // namespace

std::string Format(std::string_view fmt, const std::vector<FormatArg>& args) {
  return Formatter(fmt, args).Run();
}

}  // namespace quibrel
