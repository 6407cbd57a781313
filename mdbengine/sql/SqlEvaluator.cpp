/*
 * Evaluates a statement's expression tree against one row, following Null rules: Null or Empty
 * operands generally give Null, and AND, OR, IN and BETWEEN use three-valued logic. Comparisons
 * and arithmetic convert text that reads as a number. Sums, differences and products that involve
 * Decimal or Currency values are worked out digit by digit; so are quotients with a Decimal value.
 * Everything else goes through doubles. Evaluation recurses through the tree and checks each level
 * against maxExpressionDepth. evaluate() gives a row's value, and holds() reads that value as a
 * condition.
 */
#include "mdbengine/sql/SqlEvaluator.h"

#include "mdbengine/sql/LikePattern.h"
#include "mdbengine/sql/SqlError.h"
#include "mdbengine/tables/KeyOrder.h"
#include "mdbengine/values/DecimalNumber.h"
#include "mdbengine/values/VariantText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace mdbengine::sql {

namespace {

using Kind = SqlExpression::Kind;

// Thrown without a subject; used wherever a value cannot be read as the number an operation needs.
[[noreturn]] void mismatch() {
    throw SqlError(ErrorNumber::TypeMismatch, {});
}

// Boolean counts as a whole number, so True + 1 stays a Long rather than becoming a Double.
bool isIntegral(const Variant& v) {
    switch (v.type()) {
    case Variant::Type::Boolean:
    case Variant::Type::Byte:
    case Variant::Type::Integer:
    case Variant::Type::Long:
        return true;
    default:
        return false;
    }
}

// Only spaces are trimmed, and strtod must consume the whole rest of the text. " 12 " gives 12,
// while "12a", text that is all spaces, and an infinite result give none.
std::optional<double> numberInText(const std::string& text) {
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return std::nullopt;
    std::size_t end = text.find_last_not_of(' ');
    std::string trimmed = text.substr(start, end - start + 1);
    char* stop = nullptr;
    double value = std::strtod(trimmed.c_str(), &stop);
    if (stop != trimmed.c_str() + trimmed.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A value taken as a number, as arithmetic and a comparison with a number take it.
double numberOf(const Variant& value) {
    // Text that does not read as a number falls through to mismatch.
    if (value.isNumeric())
        return value.toDouble();
    if (value.isString())
        if (std::optional<double> number = numberInText(value.stringValue()))
            return *number;
    mismatch();
}

// Null when either side is Null; otherwise -1, 0 or 1.
std::optional<int> compare(const Variant& a, const Variant& b, file::TextOrder order) {
    // Empty is treated like Null on either side.
    if (a.isNull() || a.isEmpty() || b.isNull() || b.isEmpty())
        return std::nullopt;
    // When only one side is numeric, the other must be text that reads as a number. 5 against "7"
    // compares as numbers and gives -1; 5 against "x" is a type mismatch.
    if (a.isNumeric() != b.isNumeric()) {
        const Variant& text = a.isNumeric() ? b : a;
        if (!text.isString() || !numberInText(text.stringValue()))
            mismatch();
        double x = numberOf(a);
        double y = numberOf(b);
        // The bool x > y converts to 1 or 0, completing -1/0/1.
        return x < y ? -1 : (x > y);
    }
    // Two numbers, or two texts, are compared in their caseless forms under the row's text order.
    return file::compareKeyValues(file::caselessForm(a), file::caselessForm(b), order);
}

std::optional<bool> truthOf(const Variant& value) {
    if (value.isNull() || value.isEmpty())
        return std::nullopt;
    // Any nonzero number, or text such as "1", counts as True. Text that is not a number throws a
    // type mismatch.
    return numberOf(value) != 0;
}

Variant fromTruth(std::optional<bool> truth) {
    return truth ? Variant::boolean(*truth) : Variant::null();
}

bool comparisonHolds(const std::string& op, int order) {
    if (op == "=")
        return order == 0;
    if (op == "<>")
        return order != 0;
    if (op == "<")
        return order < 0;
    if (op == "<=")
        return order <= 0;
    if (op == ">")
        return order > 0;
    // Any operator not matched above is taken as >=.
    return order >= 0;
}

// Values whose digits are kept exactly rather than passed through a double.
bool keepsDigits(const Variant& v) {
    return v.type() == Variant::Type::Decimal || v.type() == Variant::Type::Currency;
}

bool isDecimal(const Variant& v) {
    return v.type() == Variant::Type::Decimal;
}

[[noreturn]] void divisionByZero() {
    throw SqlError(ErrorNumber::InvalidOperation, {}, "Division by zero.");
}

// What a result with a Decimal or Currency value is called in the message that refuses it.
const char* resultName(const std::string& op) {
    // Only Decimal and Currency results are refused on overflow, and the message names the result
    // after the operator.
    if (op == "/")
        return "quotient";
    if (op == "*")
        return "product";
    return op == "-" ? "difference" : "sum";
}

// The result by the digits, refused when its whole part does not fit: never rounded through a
// double.
DecimalNumber exactResult(const std::string& op, const DecimalNumber& x, const DecimalNumber& y) {
    // Division by zero is caught before DecimalNumber::quotient runs.
    if (op == "/" && y.isZero())
        divisionByZero();
    // Subtraction is done as a sum with y negated.
    std::optional<DecimalNumber> result =
        op == "/" ? DecimalNumber::quotient(x, y)
                  : (op == "*" ? DecimalNumber::product(x, y)
                               : DecimalNumber::sum(x, op == "-" ? y.negated() : y));
    if (!result)
        throw SqlError::saying(ErrorNumber::NumericOverflow,
                               std::string("The ") + resultName(op) +
                                   " has more than 38 digits before the point, more than a "
                                   "Decimal holds.");
    return *result;
}

// A sum, difference or product with a Decimal or Currency value, of whole numbers, Currency
// and Decimal values, and a quotient with a Decimal value, by their digits: Currency when no
// Decimal takes part and the result has its places and range, a Decimal otherwise. None when
// a double has to do.
std::optional<Variant> exactArithmetic(const std::string& op, const Variant& a, const Variant& b) {
    bool decimal = isDecimal(a) || isDecimal(b);
    // Division is exact only when a Decimal takes part; a sum, difference or product is exact when
    // a Decimal or Currency does. Currency / Currency goes through doubles.
    if (op == "/" ? !decimal : !(keepsDigits(a) || keepsDigits(b)))
        return std::nullopt;
    std::optional<DecimalNumber> x = DecimalNumber::of(a);
    std::optional<DecimalNumber> y = DecimalNumber::of(b);
    // An operand with no digit form falls back to double arithmetic.
    if (!x || !y)
        return std::nullopt;
    DecimalNumber result = exactResult(op, *x, *y);
    // Without a Decimal the result is Currency when it fits in whole ten-thousandths. Currency 1.5
    // * Long 3 gives Currency 4.5 (45000 units); otherwise the result is a Decimal.
    if (!decimal)
        if (std::optional<std::int64_t> units = result.tenThousandths())
            return Variant::currency(*units);
    return Variant::decimal(result.text());
}

Variant arithmetic(const std::string& op, const Variant& a, const Variant& b) {
    if (a.isNull() || a.isEmpty() || b.isNull() || b.isEmpty())
        return Variant::null();
    // Only + of two strings concatenates; "5" - "2" goes on to numbers and gives Long 3.
    if (op == "+" && a.isString() && b.isString())
        return Variant::text(a.stringValue() + b.stringValue());
    if (std::optional<Variant> exact = exactArithmetic(op, a, b))
        return *exact;
    // Either side that is not a number, or text that reads as one, throws a type mismatch here.
    double x = numberOf(a);
    double y = numberOf(b);
    if (op == "/") {
        if (y == 0)
            divisionByZero();
        return Variant::real(x / y);
    }
    double result = op == "+" ? x + y : (op == "-" ? x - y : x * y);
    // Date + number and date - number stay dates, while date - date gives a Double count of days.
    // A product is never a date.
    bool dates = a.type() == Variant::Type::Date || b.type() == Variant::Type::Date;
    if (dates && op != "*" && !(op == "-" && a.type() == b.type()))
        return Variant::date(result);
    // Two whole operands give a Long only when the result fits in 32 bits: 2147483647 + 1 gives a
    // Double, 2147483648.
    if (isIntegral(a) && isIntegral(b) && result >= std::numeric_limits<std::int32_t>::min() &&
        result <= std::numeric_limits<std::int32_t>::max())
        return Variant::longInteger(static_cast<std::int32_t>(result));
    return Variant::real(result);
}

// A Decimal negated keeps every place it has, where 0 - x would round past 28.
Variant negation(const Variant& operand) {
    // Null comes back unchanged; Empty reaches arithmetic below and becomes Null there.
    if (operand.isNull())
        return operand;
    if (isDecimal(operand))
        if (std::optional<DecimalNumber> number = DecimalNumber::of(operand))
            return Variant::decimal(number->negated().text());
    // Every other value is subtracted from Long 0, so Long 5 gives Long -5 and text "2" gives Long
    // -2.
    return arithmetic("-", Variant::longInteger(0), operand);
}

Variant concatenation(const Variant& a, const Variant& b) {
    bool aNull = a.isNull() || a.isEmpty();
    bool bNull = b.isNull() || b.isEmpty();
    if (aNull && bNull)
        return Variant::null();
    // Unlike +, & yields text when only one side is Null or Empty, with that side converted by
    // textOf.
    return Variant::text(textOf(a) + textOf(b));
}

Variant like(const Variant& value, const Variant& pattern, file::TextOrder order) {
    if (value.isNull() || value.isEmpty() || pattern.isNull() || pattern.isEmpty())
        return Variant::null();
    // Value and pattern are both put into caseless form before matching.
    return Variant::boolean(
        likeMatches(textOf(file::caselessForm(value)), textOf(file::caselessForm(pattern)), order));
}

Variant negatedIf(bool negated, Variant result) {
    // NOT leaves an unknown result unknown.
    if (!negated || result.isNull())
        return result;
    return Variant::boolean(!result.booleanValue());
}

// One evaluation over one row. It recurses as deep as the tree and counts its levels, so
// that no tree, however it was built, takes it past the limit the parser keeps to.
class Evaluation {
public:
    explicit Evaluation(RowValues& row) : row_(row) {}

    // One call per tree node, so level_ counts the current nesting as recursion proceeds.
    Variant value(const SqlExpression& expression) {
        // Checked before going down a level, so a node at level 501 throws before anything is
        // evaluated.
        checkExpressionDepth(level_ + 1);
        ++level_;
        Variant result = valueAtLevel(expression);
        --level_;
        return result;
    }

private:
    Variant valueAtLevel(const SqlExpression& expression) {
        const auto& operands = expression.operands;
        switch (expression.kind) {
        case Kind::Literal:
            return expression.value;
        case Kind::Name:
            // A name bound to a column reads the row; otherwise the parameter value bound into the
            // node is used.
            return expression.column ? row_.column(*expression.column) : expression.value;
        case Kind::Not: {
            // NOT of Null is Null; of any other value, the opposite truth.
            std::optional<bool> truth = truthOf(value(*operands[0]));
            return fromTruth(truth ? std::optional<bool>(!*truth) : std::nullopt);
        }
        case Kind::Negate:
            return negation(value(*operands[0]));
        case Kind::And:
        case Kind::Or:
            return logical(expression);
        case Kind::Compare: {
            std::optional<int> order =
                compare(value(*operands[0]), value(*operands[1]), row_.textOrder());
            // A comparison with Null or Empty yields Null.
            return order ? Variant::boolean(comparisonHolds(expression.op, *order))
                         : Variant::null();
        }
        case Kind::Arithmetic:
            return arithmetic(expression.op, value(*operands[0]), value(*operands[1]));
        case Kind::Concat:
            return concatenation(value(*operands[0]), value(*operands[1]));
        case Kind::Like:
            return negatedIf(expression.negated,
                             like(value(*operands[0]), value(*operands[1]), row_.textOrder()));
        case Kind::IsNull: {
            Variant operand = value(*operands[0]);
            // IS NULL is never Null itself: Null and Empty both count as null, and `negated` flips
            // the answer for IS NOT NULL.
            return Variant::boolean((operand.isNull() || operand.isEmpty()) != expression.negated);
        }
        case Kind::In:
            return negatedIf(expression.negated, inList(expression));
        case Kind::Between:
            return negatedIf(expression.negated, between(expression));
        }
        // Reached only for a kind the switch does not list.
        return Variant::null();
    }

    // Items are evaluated in order, and evaluation stops at the first match. 3 IN (Null, 3) gives
    // True, while 3 IN (Null, 4) gives Null.
    Variant inList(const SqlExpression& expression) {
        Variant tested = value(*expression.operands[0]);
        bool unknown = false;
        for (std::size_t i = 1; i < expression.operands.size(); ++i) {
            std::optional<int> order =
                compare(tested, value(*expression.operands[i]), row_.textOrder());
            // A Null item alone cannot decide the answer, since a later item may still match.
            if (!order)
                unknown = true;
            else if (*order == 0)
                return Variant::boolean(true);
        }
        return unknown ? Variant::null() : Variant::boolean(false);
    }

    // Both bounds are always evaluated, and either one can decide alone. 5 BETWEEN Null AND 3
    // gives False, while 2 BETWEEN Null AND 3 gives Null.
    Variant between(const SqlExpression& expression) {
        Variant tested = value(*expression.operands[0]);
        std::optional<int> low = compare(tested, value(*expression.operands[1]), row_.textOrder());
        std::optional<int> high = compare(tested, value(*expression.operands[2]), row_.textOrder());
        std::optional<bool> aboveLow = low ? std::optional<bool>(*low >= 0) : std::nullopt;
        std::optional<bool> belowHigh = high ? std::optional<bool>(*high <= 0) : std::nullopt;
        if (aboveLow == false || belowHigh == false)
            return Variant::boolean(false);
        return aboveLow && belowHigh ? Variant::boolean(true) : Variant::null();
    }

    Variant logical(const SqlExpression& expression) {
        bool isAnd = expression.kind == Kind::And;
        // The right operand is evaluated only when the left one does not decide the result, so any
        // error in it is never seen in that case.
        std::optional<bool> left = truthOf(value(*expression.operands[0]));
        // The side that decides alone: False for AND, True for OR.
        if (left == !isAnd)
            return Variant::boolean(!isAnd);
        // The right side alone can still decide, even when the left is Null: Null AND False gives
        // False, and Null OR True gives True.
        std::optional<bool> right = truthOf(value(*expression.operands[1]));
        if (right == !isAnd)
            return Variant::boolean(!isAnd);
        // When neither side decides, any Null makes the result Null; otherwise both sides agree,
        // and the result is True for AND and False for OR.
        return left && right ? Variant::boolean(isAnd) : Variant::null();
    }

    RowValues& row_;
    std::size_t level_ = 0;
};

} // namespace

// A fresh Evaluation each call, so the level count starts from zero every time.
Variant evaluate(const SqlExpression& expression, RowValues& row) {
    return Evaluation(row).value(expression);
}

bool holds(const SqlExpression& condition, RowValues& row) {
    // A Null result counts as the condition not holding.
    return truthOf(evaluate(condition, row)).value_or(false);
}

} // namespace mdbengine::sql
