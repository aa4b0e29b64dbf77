#include "console/number_form.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace nbl {

namespace {

// Strips trailing zeros (and a bare trailing point) from a plain decimal.
void TrimFraction(std::string& digits) {
  if (digits.find('.') == std::string::npos) return;
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (!digits.empty() && digits.back() == '.') digits.pop_back();
}

}  // namespace

std::string NumberForm(float x) {
  std::string out;
  out += std::signbit(x) && x != 0.0f ? '-' : ' ';
  if (std::isnan(x)) return out + "NAN ";
  if (std::isinf(x)) return out + "INF ";
  const double magnitude = std::fabs(static_cast<double>(x));
  if (magnitude == 0.0) return out + "0 ";

  // Seven significant digits: d.dddddde+XX, rounded once.
  char sci[32];
  std::snprintf(sci, sizeof sci, "%.6e", magnitude);
  const char* e = std::strchr(sci, 'e');
  const int exponent = std::atoi(e + 1);
  std::string mantissa(sci, static_cast<std::size_t>(e - sci));  // "d.dddddd"

  if (exponent >= 7 || exponent < -3) {
    TrimFraction(mantissa);
    char exp_text[16];
    std::snprintf(exp_text, sizeof exp_text, "E%c%02d", exponent < 0 ? '-' : '+',
                  exponent < 0 ? -exponent : exponent);
    return out + mantissa + exp_text + " ";
  }

  // Plain decimal with the same seven significant digits.
  const int decimals = 6 - exponent;  // from 0 (for 10^6) to 9 (for 10^-3)
  char plain[48];
  std::snprintf(plain, sizeof plain, "%.*f", decimals, std::atof(sci));
  std::string text(plain);
  TrimFraction(text);
  if (text.size() > 1 && text[0] == '0' && text[1] == '.') text.erase(0, 1);
  return out + text + " ";
}

float NumberFromText(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  const std::size_t start = i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return 0.0f;
  // An exponent counts only when digits follow the letter (and its sign).
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    std::size_t exp_digits = 0;
    while (j < n && text[j] >= '0' && text[j] <= '9') ++j, ++exp_digits;
    if (exp_digits > 0) i = j;
  }
  // strtof rounds the decimal correctly to the nearest single; it sees only the
  // validated characters, so no hexadecimal, "inf" or "nan" spellings.
  const std::string number(text.substr(start, i - start));
  return std::strtof(number.c_str(), nullptr);
}

}  // namespace nbl
