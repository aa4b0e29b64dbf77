#pragma once
// The program's number forms written plainly with the C library's printf
// (which rounds the exact binary value, ties to even): the references that the
// digit code is compared with, by the sampled test and by the checkers that
// run over every single (bench/). Call them in the C locale.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace nbl::printf_forms {

// printf("%.*f", places, x).
inline std::string Fixed(float x, int places) {
  char text[512];
  std::snprintf(text, sizeof text, "%.*f", places, static_cast<double>(x));
  return text;
}

// Strips trailing zeros (and a bare trailing point) from a plain decimal.
inline void TrimFraction(std::string& digits) {
  if (digits.find('.') == std::string::npos) return;
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (!digits.empty() && digits.back() == '.') digits.pop_back();
}

// nbl-table's cells: "%.*f" without trailing zeros or point, "0" for "-0",
// nothing for a NaN or an infinity.
inline std::string Plain(float x, int places) {
  if (!std::isfinite(x)) return {};
  std::string text = Fixed(x, places);
  TrimFraction(text);
  if (text == "-0") text = "0";
  return text;
}

// The standard numeric form: the sign place, the magnitude to 7 significant
// digits as "%.6e" rounds it, plain from .001 to below 10^7 (no zero before
// the point) and in exponent form outside, and a blank.
inline std::string NumberForm(float x) {
  std::string out;
  out += std::signbit(x) && x != 0.0f ? '-' : ' ';
  if (std::isnan(x)) return out + "NAN ";
  if (std::isinf(x)) return out + "INF ";
  const double magnitude = std::fabs(static_cast<double>(x));
  if (magnitude == 0.0) return out + "0 ";

  char sci[32];
  std::snprintf(sci, sizeof sci, "%.6e", magnitude);
  const char* e = std::strchr(sci, 'e');
  const int exponent = std::atoi(e + 1);
  std::string mantissa(sci, static_cast<std::size_t>(e - sci));
  if (exponent >= 7 || exponent < -3) {
    TrimFraction(mantissa);
    char exp_text[16];
    std::snprintf(exp_text, sizeof exp_text, "E%c%02d", exponent < 0 ? '-' : '+',
                  exponent < 0 ? -exponent : exponent);
    return out + mantissa + exp_text + " ";
  }
  char plain[48];
  std::snprintf(plain, sizeof plain, "%.*f", 6 - exponent, std::atof(sci));
  std::string text(plain);
  TrimFraction(text);
  if (text.size() > 1 && text[0] == '0' && text[1] == '.') text.erase(0, 1);
  return out + text + " ";
}

// "%.6e" of a positive single as its 7 digits and the exponent.
inline std::string Scientific(float magnitude) {
  char sci[32];
  std::snprintf(sci, sizeof sci, "%.6e", static_cast<double>(magnitude));
  return sci;
}

}  // namespace nbl::printf_forms
