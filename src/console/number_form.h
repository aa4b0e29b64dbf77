#pragma once
// The standard numeric form of printed numbers and the reading of typed numbers.
#include <string>
#include <string_view>

namespace nbl::console {

// A single-precision value in the standard numeric form: a sign place (blank or
// "-"), the magnitude rounded to 7 significant digits, then one trailing blank.
// From .001 up to below 10,000,000 the magnitude is plain decimal with no
// trailing zeros and no zero before the point (.5, 13.9, 1500); outside that
// range it takes an exponent form such as 1.5E+07 or 2E-04.
std::string NumberForm(float x);

// The value of the number at the start of a text, converted to the nearest
// single; 0 when the text does not begin with a number. Leading blanks are
// skipped; characters after the number are ignored. A number beyond the single
// range reads as an infinity, which every field rejects.
float NumberFromText(std::string_view text);

// Whether the number at the start of a text is followed directly by a comma
// and a digit, as in 2,700: a thousands separator, or a decimal comma, of which
// NumberFromText would read only the part before the comma.
bool NumberRunsOnPastAComma(std::string_view text);

}  // namespace nbl::console
