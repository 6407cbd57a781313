/*
 * Exact signed decimal numbers, each held as a sign, a 128-bit magnitude kept below 10^38 and a
 * scale counting the digits after the point. They are read from text or a Variant and turned back
 * into text, doubles and 64-bit integer units. Sums and products first work on the magnitudes
 * scaled to a common number of places. When a scale passes mostPlaces or a result would reach
 * 10^38, they are redone on digit strings; quotients are always built as digit strings. Each
 * digit-string result goes through fitted, which keeps at most 38 significant digits and at most
 * mostPlaces places, rounding on the next digit, or gives nothing when the whole part alone is too
 * long.
 */
#include "mdbengine/values/DecimalNumber.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace mdbengine {

namespace {

// At most 38 significant digits, so every magnitude stays below 10^38, which is under 2^128 (about
// 3.4 * 10^38).
constexpr unsigned mostDigits = 38;

// Being constexpr, this also computes tooLarge at compile time. 10^38 still fits 128 bits.
constexpr unsigned __int128 powerOfTen(unsigned n) {
    unsigned __int128 power = 1;
    for (unsigned i = 0; i < n; ++i)
        power *= 10;
    return power;
}

// 10^38: the first magnitude too large.
constexpr unsigned __int128 tooLarge = powerOfTen(mostDigits);

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits come out least significant first and are then reversed. The do-while gives "0" for a zero
// magnitude rather than an empty string.
std::string digitsOf(unsigned __int128 magnitude) {
    std::string digits;
    do {
        digits += static_cast<char>('0' + static_cast<int>(magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

// `count` digits of remainder / divisor (remainder < divisor), after the point. Each is ten
// additions of the remainder, never more than twice the divisor, so that a divisor of 38
// digits does not overflow 128 bits as ten times the remainder would.
std::string fractionDigits(unsigned __int128 remainder, unsigned __int128 divisor,
                           std::size_t count) {
    std::string digits;
    for (std::size_t i = 0; i < count; ++i) {
        // Example: remainder 1, divisor 3. The ten additions pass 3 three times, so the digit is 3
        // and 1 is left, giving 333… for 1/3.
        unsigned __int128 next = 0;
        int digit = 0;
        for (int k = 0; k < 10; ++k) {
            next += remainder;
            if (next >= divisor) {
                next -= divisor;
                ++digit;
            }
        }
        digits += static_cast<char>('0' + digit);
        remainder = next;
    }
    return digits;
}

// School arithmetic on digit strings, for results the 128-bit magnitudes cannot hold: a
// sum of up to 76 digits, a product of up to 76.
std::string withLeadingZeros(std::string digits, std::size_t length) {
    // A string already `length` long or longer comes back unchanged.
    if (digits.size() < length)
        digits.insert(0, length - digits.size(), '0');
    return digits;
}

// x + y, or x - y (x >= y), of digit strings of one length; the result a digit longer.
std::string combinedDigits(const std::string& x, const std::string& y, bool subtract) {
    // Position 0 of the result takes the final carry, which a subtraction with x >= y leaves at 0.
    std::string result(x.size() + 1, '0');
    int carry = 0;
    for (std::size_t i = x.size(); i-- > 0;) {
        int digit = (x[i] - '0') + (subtract ? -(y[i] - '0') : (y[i] - '0')) + carry;
        // A negative column borrows one from the next, and adding 10 restores its digit. For
        // example, 3 - 7 gives -4: carry -1, digit 6. In a sum, 9 + 8 gives 17: carry 1, digit 7.
        carry = digit < 0 ? -1 : digit / 10;
        result[i + 1] = static_cast<char>('0' + (digit + 10) % 10);
    }
    result[0] = static_cast<char>('0' + carry);
    return result;
}

std::string multipliedDigits(const std::string& x, const std::string& y) {
    // Digit i times digit j lands in column i + j + 1, so column 0 is left for the last carry.
    std::vector<unsigned> columns(x.size() + y.size(), 0);
    for (std::size_t i = x.size(); i-- > 0;)
        for (std::size_t j = y.size(); j-- > 0;)
            columns[i + j + 1] += static_cast<unsigned>((x[i] - '0') * (y[j] - '0'));
    std::string digits(columns.size(), '0');
    unsigned carry = 0;
    // Carries run from the least significant column up, so each column has its digit and its carry
    // settled before the next.
    for (std::size_t k = columns.size(); k-- > 0;) {
        unsigned column = columns[k] + carry;
        digits[k] = static_cast<char>('0' + column % 10);
        carry = column / 10;
    }
    return digits;
}

// Only spaces are stripped; any other blank makes the text fail the digit check.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

// A zero magnitude never carries a sign, so -0 prints as "0" and compares equal to 0.
DecimalNumber::DecimalNumber(bool negative, Magnitude magnitude, unsigned scale)
    : negative_(negative && magnitude != 0), magnitude_(magnitude), scale_(scale) {}

std::optional<WrittenDecimal> writtenDecimal(std::string_view text) {
    text = trimmed(text);
    WrittenDecimal written;
    // The sign is read before it is removed. A lone sign, or a lone ".", leaves both parts empty
    // and gives nothing.
    written.negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    // Text without a point is all whole part. Text with a second point fails, since that point
    // stays in the fraction and is not a digit.
    std::size_t point = std::min(text.find('.'), text.size());
    written.whole = text.substr(0, point);
    written.fraction = point < text.size() ? text.substr(point + 1) : std::string_view();
    if (written.whole.empty() && written.fraction.empty())
        return std::nullopt;
    if (!std::all_of(written.whole.begin(), written.whole.end(), isDigit) ||
        !std::all_of(written.fraction.begin(), written.fraction.end(), isDigit))
        return std::nullopt;
    return written;
}

std::optional<DecimalNumber> DecimalNumber::parse(std::string_view text) {
    std::optional<WrittenDecimal> written = writtenDecimal(text);
    if (!written || written->fraction.size() > mostDigits)
        return std::nullopt;
    Magnitude magnitude = 0;
    // The whole and fraction digits form one integer, and the fraction's length is the scale. For
    // example, "-12.50" gives magnitude 1250 and scale 2.
    for (std::string_view part : {written->whole, written->fraction})
        for (char c : part) {
            magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
            if (magnitude >= tooLarge)
                return std::nullopt;
        }
    return DecimalNumber(written->negative, magnitude,
                         static_cast<unsigned>(written->fraction.size()));
}

std::optional<DecimalNumber> DecimalNumber::of(const Variant& value) {
    switch (value.type()) {
    case Variant::Type::Boolean:
    case Variant::Type::Byte:
    case Variant::Type::Integer:
    case Variant::Type::Long: {
        std::int64_t n = value.integerValue();
        // 0 - static_cast<Magnitude>(n) wraps modulo 2^128 to |n|, which also covers the most
        // negative n.
        return DecimalNumber(n < 0, n < 0 ? 0 - static_cast<Magnitude>(n) : n, 0);
    }
    case Variant::Type::Currency: {
        std::int64_t n = value.integerValue();
        // The most negative amount has no positive counterpart in 64 bits.
        Magnitude magnitude =
            n < 0 ? static_cast<Magnitude>(-(n + 1)) + 1 : static_cast<Magnitude>(n);
        // The integer counts ten-thousandths, so it becomes the magnitude with scale 4.
        return DecimalNumber(n < 0, magnitude, 4);
    }
    case Variant::Type::Decimal:
        return parse(value.stringValue());
    default:
        return std::nullopt;
    }
}

std::string DecimalNumber::text() const {
    std::string digits = digitsOf(magnitude_);
    // Leading zeros give at least one digit before the point. For example, magnitude 5 with scale
    // 3 becomes "0005" and then "0.005".
    if (digits.size() <= scale_)
        digits.insert(0, scale_ + 1 - digits.size(), '0');
    if (scale_ > 0)
        digits.insert(digits.size() - scale_, ".");
    return negative_ ? "-" + digits : digits;
}

double DecimalNumber::toDouble() const {
    return std::strtod(text().c_str(), nullptr);
}

std::optional<std::int64_t> DecimalNumber::tenThousandths() const {
    // A scale above 4 gives nothing even when the extra places are zeros. Otherwise the magnitude
    // is scaled up to 4 places, so "1.5" gives 15000.
    if (scale_ > 4)
        return std::nullopt;
    std::optional<Magnitude> units = scaledTo(4 - scale_);
    if (!units)
        return std::nullopt;
    return signedUnits(*units);
}

std::optional<std::int64_t> DecimalNumber::nearestWhole() const {
    Magnitude factor = powerOfTen(scale_);
    Magnitude whole = magnitude_ / factor;
    // Twice the rest is below 2 * 10^38, well inside 128 bits.
    Magnitude twiceRest = magnitude_ % factor * 2;
    // Halves go to the even neighbour. For 2.5, twiceRest equals factor and whole is even, so it
    // stays 2. For 3.5 it becomes 4.
    if (twiceRest > factor || (twiceRest == factor && whole % 2 == 1))
        ++whole;
    return signedUnits(whole);
}

std::optional<std::int64_t> DecimalNumber::signedUnits(Magnitude units) const {
    constexpr Magnitude largest = static_cast<Magnitude>(INT64_MAX);
    // A negative value may reach INT64_MAX + 1, which wraps through 0 - units to INT64_MIN.
    if (units > largest + (negative_ ? 1 : 0))
        return std::nullopt;
    if (negative_)
        return static_cast<std::int64_t>(0 - units);
    return static_cast<std::int64_t>(units);
}

std::optional<DecimalNumber::Magnitude> DecimalNumber::scaledTo(unsigned places) const {
    if (places > mostDigits)
        return magnitude_ == 0 ? std::optional<Magnitude>(0) : std::nullopt;
    Magnitude factor = powerOfTen(places);
    // The bound is 10^38 / factor rounded up. For 2 places it is 10^36, so magnitude 10^36 would
    // give 10^38 and is refused.
    if (magnitude_ != 0 && magnitude_ >= tooLarge / factor + (tooLarge % factor != 0))
        return std::nullopt;
    return magnitude_ * factor;
}

std::string DecimalNumber::digitsTo(unsigned places) const {
    // `places` must not be below scale_. For example, 1.25 (magnitude 125, scale 2) to 4 places is
    // "12500".
    return digitsOf(magnitude_) + std::string(places - scale_, '0');
}

std::optional<DecimalNumber> DecimalNumber::sum(const DecimalNumber& a, const DecimalNumber& b) {
    unsigned scale = std::max(a.scale_, b.scale_);
    std::optional<Magnitude> x = a.scaledTo(scale - a.scale_);
    std::optional<Magnitude> y = b.scaledTo(scale - b.scale_);
    // Either scaling can fail only because its magnitude grows too large, and the digit strings
    // have room for it.
    if (scale > mostPlaces || !x || !y)
        return sumOfDigits(a, b);
    if (a.negative_ != b.negative_) {
        // The sign of the larger magnitude wins. Equal magnitudes give 0, which the constructor
        // leaves unsigned.
        if (*x >= *y)
            return DecimalNumber(a.negative_, *x - *y, scale);
        return DecimalNumber(b.negative_, *y - *x, scale);
    }
    // Two magnitudes below 10^38 add up to less than 2^128.
    if (*x + *y >= tooLarge)
        return sumOfDigits(a, b);
    return DecimalNumber(a.negative_, *x + *y, scale);
}

std::optional<DecimalNumber> DecimalNumber::sumOfDigits(const DecimalNumber& a,
                                                        const DecimalNumber& b) {
    unsigned scale = std::max(a.scale_, b.scale_);
    std::string x = a.digitsTo(scale);
    std::string y = b.digitsTo(scale);
    std::size_t length = std::max(x.size(), y.size());
    x = withLeadingZeros(std::move(x), length);
    y = withLeadingZeros(std::move(y), length);
    bool subtract = a.negative_ != b.negative_;
    // For equal-length digit strings, string order is numeric order, so the larger one can be put
    // first for a subtraction.
    bool aLarger = x >= y;
    std::string digits =
        aLarger || !subtract ? combinedDigits(x, y, subtract) : combinedDigits(y, x, subtract);
    // Example: 1.5 + 2.75 makes "150" and "275", which combine to "0425". The point is 4 - 2 = 2,
    // and fitted turns this into 4.25.
    auto point = static_cast<std::ptrdiff_t>(digits.size()) - scale;
    return fitted(aLarger ? a.negative_ : b.negative_, std::move(digits), point, scale);
}

std::optional<DecimalNumber> DecimalNumber::product(const DecimalNumber& a,
                                                    const DecimalNumber& b) {
    unsigned scale = a.scale_ + b.scale_;
    Magnitude result = 0;
    // The fast path needs the product's scale within mostPlaces, no 128-bit overflow and a result
    // below 10^38. Otherwise the full product of up to 76 digits is rounded by fitted.
    if (scale <= mostPlaces && !__builtin_mul_overflow(a.magnitude_, b.magnitude_, &result) &&
        result < tooLarge)
        return DecimalNumber(a.negative_ != b.negative_, result, scale);
    std::string digits = multipliedDigits(digitsOf(a.magnitude_), digitsOf(b.magnitude_));
    auto point = static_cast<std::ptrdiff_t>(digits.size()) - scale;
    return fitted(a.negative_ != b.negative_, std::move(digits), point, scale);
}

std::optional<DecimalNumber> DecimalNumber::rounded(bool negative, std::string_view digits,
                                                    char next, unsigned places) {
    Magnitude magnitude = 0;
    for (char c : digits) {
        magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
        if (magnitude >= tooLarge)
            return std::nullopt;
    }
    // Only the next digit decides, rounding the magnitude half up. A rounding that reaches 10^38
    // gives nothing, so fitted can try one place fewer.
    if (next >= '5' && ++magnitude >= tooLarge)
        return std::nullopt;
    return DecimalNumber(negative, magnitude, places);
}

DecimalNumber DecimalNumber::withoutTrailingZeros() const {
    DecimalNumber shorter = *this;
    // Only fraction zeros are dropped. A whole number such as 100 keeps its zeros because its
    // scale is 0.
    while (shorter.scale_ > 0 && shorter.magnitude_ % 10 == 0) {
        shorter.magnitude_ /= 10;
        --shorter.scale_;
    }
    return shorter;
}

std::optional<DecimalNumber> DecimalNumber::fitted(bool negative, std::string digits,
                                                   std::ptrdiff_t point, unsigned places) {
    // A point at or before the start gets leading zeros so that one digit precedes it. For
    // example, "25" with point -1 becomes "0025" with point 1, that is 0.025.
    if (point < 1) {
        digits.insert(0, static_cast<std::size_t>(1 - point), '0');
        point = 1;
    }
    auto pointAt = static_cast<std::size_t>(point);
    // `first` is the first significant whole digit, or the point when the whole part is all zeros,
    // so leading zeros count for nothing.
    std::size_t first = std::min(digits.find_first_not_of('0'), pointAt);
    std::size_t wholeDigits = pointAt - first;
    if (wholeDigits > mostDigits)
        return std::nullopt;
    // Places are cut to what the request, mostPlaces and the 38-digit limit left by the whole part
    // all allow.
    places = static_cast<unsigned>(
        std::min<std::size_t>({places, mostPlaces, mostDigits - wholeDigits}));
    // Zeros past the last digit, down to the one that rounds.
    if (digits.size() < pointAt + places + 1)
        digits.resize(pointAt + places + 1, '0');
    // A rounding up that reaches a 39th digit gives up a place.
    for (;; --places) {
        // Digits past the rounding digit are ignored. For example, "0425" with point 2 and 2
        // places keeps "425", rounds on a padded '0' and gives 4.25.
        std::string_view kept(digits.data() + first, wholeDigits + places);
        if (auto result = rounded(negative, kept, digits[pointAt + places], places))
            return result;
        if (places == 0)
            return std::nullopt;
    }
}

// The digits of the magnitudes' quotient, long enough for every place the result can keep
// and one to round by, with the point then moved by the difference of the scales.
std::optional<DecimalNumber> DecimalNumber::quotient(const DecimalNumber& a,
                                                     const DecimalNumber& b) {
    // Division by zero gives nothing.
    if (b.magnitude_ == 0)
        return std::nullopt;
    std::string whole = digitsOf(a.magnitude_ / b.magnitude_);
    std::string digits = whole + fractionDigits(a.magnitude_ % b.magnitude_, b.magnitude_,
                                                mostPlaces + mostDigits + 1);
    // Where the point is in `digits`: after the whole part, moved right by b's places and
    // left by a's.
    auto point = static_cast<std::ptrdiff_t>(whole.size()) + b.scale_ - a.scale_;
    std::optional<DecimalNumber> result =
        fitted(a.negative_ != b.negative_, std::move(digits), point, mostPlaces);
    if (!result)
        return std::nullopt;
    return result->withoutTrailingZeros();
}

DecimalNumber DecimalNumber::negated() const {
    // Negating zero yields unsigned zero again through the constructor.
    return DecimalNumber(!negative_, magnitude_, scale_);
}

int DecimalNumber::compare(const DecimalNumber& a, const DecimalNumber& b) {
    // Signs decide first; zero is unsigned and counts as non-negative.
    if (a.negative_ != b.negative_)
        return a.negative_ ? -1 : 1;
    // Among negatives, the larger magnitude is the smaller number, so each magnitude comparison is
    // flipped.
    int sign = a.negative_ ? -1 : 1;
    unsigned scale = std::max(a.scale_, b.scale_);
    std::optional<Magnitude> x = a.scaledTo(scale - a.scale_);
    std::optional<Magnitude> y = b.scaledTo(scale - b.scale_);
    // A magnitude that cannot take the other's places is the larger one.
    if (!x)
        return sign;
    if (!y)
        return -sign;
    return *x == *y ? 0 : (*x < *y ? -sign : sign);
}

} // namespace mdbengine
