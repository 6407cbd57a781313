/*
 * Turns a value given to a field into the Variant its column stores, or fails with a conversion,
 * overflow or size error recorded in Errors. convertForColumn picks one converter per column
 * family by the column type: whole numbers, Booleans, Currency, reals and dates, text, Decimal and
 * binary. Most converters go through numberOf, which reads any numeric Variant or numeric text as
 * a double and, where it can, as an exact whole number. Currency and Decimal values go through
 * decimalWritten, which writes the value as decimal text before it is scaled to the column's
 * places. columnWritable tells, apart from any value, whether a column takes values at all.
 */
#include "mdbengine/dao/FieldValue.h"

#include "mdbengine/tables/DecimalText.h"
#include "mdbengine/tables/Names.h"
#include "mdbengine/tables/UnencodableText.h"
#include "mdbengine/values/DecimalNumber.h"
#include "mdbengine/values/JetDate.h"
#include "mdbengine/values/Utf8.h"
#include "mdbengine/values/VariantText.h"
#include "mdbengine/values/Windows1252.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace mdbengine {

using file::ColumnType;

namespace {

// The places of a Currency amount.
constexpr unsigned currencyPlaces = 4;

// Leading and trailing spaces are ignored, but strtod must read all of the rest and the result
// must be finite: " 12.5 " gives 12.5, while "12abc", an empty or all-space text and "inf" give
// false.
bool parseNumber(const std::string& text, double& value) {
    std::size_t start = text.find_first_not_of(' ');
    std::size_t end = text.find_last_not_of(' ');
    // An empty or all-space text has no number, and returning here keeps npos out of the substr
    // below.
    if (start == std::string::npos)
        return false;
    std::string trimmed = text.substr(start, end - start + 1);
    char* stop = nullptr;
    value = std::strtod(trimmed.c_str(), &stop);
    return stop == trimmed.c_str() + trimmed.size() && std::isfinite(value);
}

// A value read as a number. The whole number a whole-number field takes of it is also kept
// exactly where a double could not give it: a whole number's own, and a Decimal's nearest.
struct Number {
    double value = 0;
    // Empty for reals, dates, currency amounts and texts; wholeNumber then rounds value instead.
    std::optional<std::int64_t> integral;
};

// Empty when DecimalNumber::of gives nothing for the value or nearestWhole gives nothing; the
// caller then falls back to rounding the double.
std::optional<std::int64_t> wholeDecimal(const Variant& value) {
    std::optional<DecimalNumber> number = DecimalNumber::of(value);
    return number ? number->nearestWhole() : std::nullopt;
}

// Types not listed, such as Null, binary or GUID values, have no number. Booleans and whole-number
// types keep their exact value in integral, so wholeNumber takes it without rounding.
std::optional<Number> numberOf(const Variant& value) {
    Number number;
    switch (value.type()) {
    case Variant::Type::Boolean:
    case Variant::Type::Byte:
    case Variant::Type::Integer:
    case Variant::Type::Long:
        number.integral = value.integerValue();
        number.value = static_cast<double>(*number.integral);
        return number;
    case Variant::Type::Currency:
    case Variant::Type::Single:
    case Variant::Type::Double:
    case Variant::Type::Date:
        number.value = value.toDouble();
        break;
    case Variant::Type::Text:
        if (!parseNumber(value.stringValue(), number.value))
            return std::nullopt;
        break;
    case Variant::Type::Decimal:
        number.value = value.toDouble();
        number.integral = wholeDecimal(value);
        break;
    default:
        return std::nullopt;
    }
    // A non-finite reading, such as a Decimal or currency whose double is infinite, is refused
    // like a non-number.
    if (!std::isfinite(number.value))
        return std::nullopt;
    return number;
}

// Whole numbers are rounded half to even, as assignments to integer fields round.
Status wholeNumber(const Variant& value, std::int64_t low, std::int64_t high, Errors& errors,
                   std::int64_t& result) {
    std::optional<Number> number = numberOf(value);
    if (!number)
        return errors.fail(ErrorNumber::ConversionError);
    std::int64_t integral = 0;
    if (number->integral) {
        integral = *number->integral;
    } else {
        // Rounding follows the current floating-point mode, which is half to even by default: 2.5
        // gives 2 and 3.5 gives 4.
        double rounded = std::nearbyint(number->value);
        // The range is checked on the double before the cast, because casting a double outside
        // int64_t's range is undefined.
        if (rounded < static_cast<double>(low) || rounded > static_cast<double>(high))
            return errors.fail(ErrorNumber::NumericOverflow);
        integral = static_cast<std::int64_t>(rounded);
    }
    // This catches exact whole numbers beyond the column, such as a Long of 300 given to a Byte
    // field.
    if (integral < low || integral > high)
        return errors.fail(ErrorNumber::NumericOverflow);
    result = integral;
    return statusOk;
}

// Texts that name a truth value are compared through file::sameName first. Any other text falls
// through to the number rule, so "0" gives false, "-1" gives true and "abc" gives a conversion
// error.
Status booleanOf(const Variant& value, Errors& errors, Variant& converted) {
    if (value.isString()) {
        const std::string& text = value.stringValue();
        for (const char* yes : {"True", "Yes", "On"})
            if (file::sameName(text, yes)) {
                converted = Variant::boolean(true);
                return statusOk;
            }
        for (const char* no : {"False", "No", "Off"})
            if (file::sameName(text, no)) {
                converted = Variant::boolean(false);
                return statusOk;
            }
    }
    std::optional<Number> number = numberOf(value);
    if (!number)
        return errors.fail(ErrorNumber::ConversionError);
    // Any non-zero number is true, fractions included.
    converted = Variant::boolean(number->value != 0);
    return statusOk;
}

// A number as a decimal keeps it: texts and decimals as written, whole numbers and
// currency amounts exactly, floating-point numbers (and texts with an exponent) as printed
// to `places` places. Empty when the value is no number.
std::string printedTo(double real, unsigned places) {
    // A non-finite or huge real yields the text "1e38". numberGiven reads that text as a number,
    // so if the scaling refuses it the failure is an overflow, not a conversion error.
    if (!std::isfinite(real) || std::fabs(real) >= 1e38)
        return "1e38"; // too large for any decimal
    char printed[96];
    // The %.*f format rounds to the given number of places: 1.23456 printed to 4 places is
    // "1.2346".
    std::snprintf(printed, sizeof printed, "%.*f", static_cast<int>(places), real);
    return printed;
}

std::string decimalWritten(const Variant& value, unsigned places) {
    double real = 0;
    switch (value.type()) {
    case Variant::Type::Text:
        // A number with an exponent ("1.5E3") is read as a double.
        if (!DecimalNumber::parse(value.stringValue()) && parseNumber(value.stringValue(), real))
            return printedTo(real, places);
        // Any other text is passed on as written, whether it is a number or not. A non-number then
        // fails the scaling, and numberGiven reports it as a conversion error.
        return value.stringValue();
    case Variant::Type::Decimal:
        return value.stringValue();
    case Variant::Type::Boolean:
    case Variant::Type::Byte:
    case Variant::Type::Integer:
    case Variant::Type::Long:
        return std::to_string(value.integerValue());
    case Variant::Type::Currency: {
        // A Currency amount is held as ten-thousandths. The magnitude is negated in unsigned
        // arithmetic, so the most negative amount does not overflow. Adding 10000 before dropping
        // the first digit pads the fraction to four digits: -12345 gives "-1.2345", and 50 gives
        // "0.0050".
        std::int64_t units = value.integerValue();
        auto magnitude =
            units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
        return (units < 0 ? "-" : "") + std::to_string(magnitude / 10000) + "." +
               std::to_string(10000 + magnitude % 10000).substr(1);
    }
    case Variant::Type::Single:
    case Variant::Type::Double:
    case Variant::Type::Date:
        return printedTo(value.toDouble(), places);
    // Other types give an empty text, which numberGiven reads as no number.
    default:
        return {};
    }
}

// Whether what decimalWritten gave is a number at all (else a conversion error, not an
// overflow).
bool numberGiven(const std::string& written) {
    double number = 0;
    return parseNumber(written, number);
}

// A number as a Currency field keeps it: by its digits, rounded half away from zero to four
// places; a double as printed to them.
Status currencyOf(const Variant& value, Errors& errors, Variant& converted) {
    // An amount that is already Currency is kept unchanged, with no printing or rescaling.
    if (value.type() == Variant::Type::Currency) {
        converted = value;
        return statusOk;
    }
    std::string written = decimalWritten(value, currencyPlaces);
    // The text is scaled to a precision of 38 and four places, then parsed, then taken as
    // ten-thousandths. If any step gives nothing, the whole conversion fails.
    std::optional<std::string> scaled = file::scaledDecimalText(written, 38, currencyPlaces);
    std::optional<DecimalNumber> number =
        scaled ? DecimalNumber::parse(*scaled) : std::optional<DecimalNumber>();
    std::optional<std::int64_t> units = number ? number->tenThousandths() : std::nullopt;
    // Example: a double 1.23456 is printed as "1.2346" and stored as 12346 units.
    if (!units)
        return errors.fail(numberGiven(written) ? ErrorNumber::NumericOverflow
                                                : ErrorNumber::ConversionError);
    converted = Variant::currency(*units);
    return statusOk;
}

// A text given to a Date/Time field is read as a date; what is not one is refused.
Status dateOfText(const std::string& text, Errors& errors, Variant& converted) {
    std::optional<double> days = parseJetDate(text);
    if (!days)
        return errors.fail(ErrorNumber::ConversionError);
    converted = Variant::date(*days);
    return statusOk;
}

Status realOf(const file::Column& column, const Variant& value, Errors& errors,
              Variant& converted) {
    // Only DateTime columns read a text as a date; Single and Double columns read a text as a
    // number through numberOf.
    if (column.type == ColumnType::DateTime && value.type() == Variant::Type::Text)
        return dateOfText(value.stringValue(), errors, converted);
    std::optional<Number> read = numberOf(value);
    if (!read)
        return errors.fail(ErrorNumber::ConversionError);
    double number = read->value;
    if (column.type == ColumnType::Single) {
        // Values beyond float's range are refused. Smaller values are narrowed to float, which
        // loses precision but does not fail.
        if (std::fabs(number) > FLT_MAX)
            return errors.fail(ErrorNumber::NumericOverflow);
        converted = Variant::single(static_cast<float>(number));
    } else if (column.type == ColumnType::DateTime) {
        // A number given to a DateTime column is taken as a date serial as it stands.
        converted = Variant::date(number);
    } else {
        converted = Variant::real(number);
    }
    return statusOk;
}

Status textOfColumn(const file::Column& column, const Variant& value, bool jet4, Errors& errors,
                    Variant& converted) {
    // Dates, binary data and GUIDs are refused outright rather than turned into text.
    if (value.type() == Variant::Type::Date || value.type() == Variant::Type::Bytes ||
        value.type() == Variant::Type::Guid)
        return errors.fail(ErrorNumber::ConversionError);
    std::string text = textOf(value);
    if (!isUtf8(text))
        return errors.fail(ErrorNumber::ConversionError, {},
                           "The text given to '" + column.name + "' is not UTF-8.");
    // For a Jet3 file, the first character outside Windows-1252 is refused, and the message names
    // the column.
    if (!jet4)
        if (std::optional<char32_t> outside = firstOutsideWindows1252(text))
            return errors.fail(ErrorNumber::ConversionError, {},
                               std::string(file::UnencodableText(column.name, *outside).what()) +
                                   ".");
    // Jet4 counts UTF-16 units; Jet3 one byte a character.
    std::size_t room = jet4 ? column.length / 2u : column.length;
    std::size_t length = jet4 ? utf16Length(text) : characterCount(text);
    // Only Text columns have a limit; Memo values are not measured. A Jet4 column of length 510
    // holds 255 UTF-16 units, so a character outside the Basic Multilingual Plane counts twice.
    if (column.type == ColumnType::Text && length > room)
        return errors.fail(ErrorNumber::FieldTooSmall, {},
                           "'" + column.name + "' holds " + std::to_string(room) +
                               " characters; the value has " + std::to_string(length) + ".");
    converted = Variant::text(std::move(text));
    return statusOk;
}

Status decimalOf(const file::Column& column, const Variant& value, Errors& errors,
                 Variant& converted) {
    // The column's own precision and scale bound the value. A double is printed to the column's
    // scale before scaling, so its later digits are rounded at that point.
    std::string written = decimalWritten(value, column.scale);
    std::optional<std::string> scaled =
        file::scaledDecimalText(written, column.precision, column.scale);
    if (!scaled)
        return errors.fail(numberGiven(written) ? ErrorNumber::NumericOverflow
                                                : ErrorNumber::ConversionError);
    converted = Variant::decimal(std::move(*scaled));
    return statusOk;
}

Status bytesOf(const Variant& value, Errors& errors, Variant& converted) {
    // A text is accepted as the bytes of its stored string.
    if (value.type() != Variant::Type::Bytes && value.type() != Variant::Type::Text)
        return errors.fail(ErrorNumber::ConversionError);
    converted = Variant::bytes(value.stringValue());
    return statusOk;
}

} // namespace

// AutoNumber columns are refused before their type is looked at. The reason, prefixed with the
// quoted column name, goes to why only when why is non-null. Types not listed, such as GUID
// columns, are refused.
bool columnWritable(const file::Column& column, std::string* why) {
    auto refuse = [&](const std::string& reason) {
        if (why)
            *why = "'" + column.name + "' " + reason;
        return false;
    };
    if (column.isAutoNumber())
        return refuse("is numbered by the engine.");
    switch (column.type) {
    case ColumnType::Boolean:
    case ColumnType::Byte:
    case ColumnType::Integer:
    case ColumnType::Long:
    case ColumnType::Currency:
    case ColumnType::Single:
    case ColumnType::Double:
    case ColumnType::DateTime:
    case ColumnType::Text:
    case ColumnType::Memo:
    case ColumnType::Ole:
    case ColumnType::Numeric:
        return true;
    default:
        return refuse("has a type whose values cannot be written.");
    }
}

// A Missing value is an invalid argument. Null and Empty clear the field, except that a Boolean
// column gets false.
Status convertForColumn(const file::Column& column, const Variant& value, bool jet4, Errors& errors,
                        Variant& converted) {
    if (value.isMissing())
        return errors.fail(ErrorNumber::InvalidArgument);
    if (value.isNull() || value.isEmpty()) {
        converted = column.type == ColumnType::Boolean ? Variant::boolean(false) : Variant::null();
        return statusOk;
    }
    std::int64_t whole = 0;
    Status status = statusOk;
    switch (column.type) {
    case ColumnType::Boolean:
        return booleanOf(value, errors, converted);
    case ColumnType::Byte:
        // converted is assigned even when wholeNumber fails, from the whole number's starting 0,
        // so callers must go by the returned status.
        status = wholeNumber(value, 0, 255, errors, whole);
        converted = Variant::byte(static_cast<std::uint8_t>(whole));
        return status;
    case ColumnType::Integer:
        status = wholeNumber(value, -32768, 32767, errors, whole);
        converted = Variant::integer(static_cast<std::int16_t>(whole));
        return status;
    case ColumnType::Long:
        status = wholeNumber(value, std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max(), errors, whole);
        converted = Variant::longInteger(static_cast<std::int32_t>(whole));
        return status;
    case ColumnType::Currency:
        return currencyOf(value, errors, converted);
    case ColumnType::Single:
    case ColumnType::Double:
    case ColumnType::DateTime:
        return realOf(column, value, errors, converted);
    case ColumnType::Text:
    case ColumnType::Memo:
        return textOfColumn(column, value, jet4, errors, converted);
    case ColumnType::Ole:
        return bytesOf(value, errors, converted);
    case ColumnType::Numeric:
        return decimalOf(column, value, errors, converted);
    default:
        // Column types without a converter here, such as GUID, are not supported.
        return errors.fail(ErrorNumber::NotSupported);
    }
}

} // namespace mdbengine
