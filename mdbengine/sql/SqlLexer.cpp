/*
 * Splits a statement's text into tokens in one pass: words, names in brackets, quoted text, dates
 * between # signs, numbers, ? parameters and symbols. Every token records its offset, and the list
 * always ends with an end token placed at the text's length. Text that cannot be a token raises a
 * syntax error whose subject is an excerpt of the whole statement. A number written without an
 * exponent that has more digits than a Decimal holds raises a numeric overflow.
 */
#include "mdbengine/sql/SqlLexer.h"

#include "mdbengine/sql/SqlError.h"
#include "mdbengine/tables/Names.h"
#include "mdbengine/values/DecimalNumber.h"
#include "mdbengine/values/JetDate.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace mdbengine::sql {

// Words are matched with the same name comparison as tables, not by byte equality.
bool SqlToken::isWord(const char* word) const {
    return kind == Kind::Word && file::sameName(text, word);
}

namespace {

// "1.50" as "1.5" and "2." as "2": the number a person typed, shown as a number is shown.
std::string withoutTrailingZeros(std::string number) {
    if (number.find('.') == std::string::npos)
        return number;
    // The check above guarantees a '.' halts the loop, so "100" keeps its zeros and "2.00" becomes
    // "2".
    while (number.back() == '0')
        number.pop_back();
    if (number.back() == '.')
        number.pop_back();
    return number;
}

bool wordStart(char c) {
    auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as letters, so names in multibyte UTF-8 come out as whole words.
    return std::isalpha(u) || c == '_' || u >= 0x80;
}

bool wordPart(char c) {
    return wordStart(c) || std::isdigit(static_cast<unsigned char>(c));
}

class Lexer {
public:
    explicit Lexer(const std::string& text) : text_(text) {}

    std::vector<SqlToken> run() {
        std::vector<SqlToken> tokens;
        while (true) {
            skipBlanks();
            if (at_ >= text_.size())
                break;
            tokens.push_back(next());
        }
        // The closing token has the default kind and sits at the end of the text, so a parser
        // always finds a last token even for empty text.
        SqlToken end;
        end.at = text_.size();
        tokens.push_back(end);
        return tokens;
    }

private:
    [[noreturn]] void fail(const std::string& why) const {
        throw SqlError(ErrorNumber::SyntaxError, excerpt(text_), why);
    }

    void skipBlanks() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
            ++at_;
    }

    SqlToken next() {
        SqlToken token;
        token.at = at_;
        char c = text_[at_];
        // A number can never start a word, because a leading digit is tested later, but digits may
        // follow inside one.
        if (wordStart(c)) {
            std::size_t start = at_;
            while (at_ < text_.size() && wordPart(text_[at_]))
                ++at_;
            token.kind = SqlToken::Kind::Word;
            token.text = text_.substr(start, at_ - start);
        } else if (c == '[') {
            // The name runs to the first ']'; nothing escapes it, and everything between the
            // brackets, spaces included, is taken as it stands.
            std::size_t close = text_.find(']', at_ + 1);
            if (close == std::string::npos)
                fail("A name in brackets is not closed.");
            token.kind = SqlToken::Kind::BracketName;
            token.text = text_.substr(at_ + 1, close - at_ - 1);
            at_ = close + 1;
        } else if (c == '\'' || c == '"') {
            // Single and double quotes both open text, and only the same character closes it.
            token.kind = SqlToken::Kind::Literal;
            token.value = Variant::text(quoted(c));
        } else if (c == '#') {
            token.kind = SqlToken::Kind::Literal;
            token.value = date();
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && at_ + 1 < text_.size() &&
                    std::isdigit(static_cast<unsigned char>(text_[at_ + 1])))) {
            // ".5" starts a number, while a '.' not followed by a digit is the dot symbol.
            token.kind = SqlToken::Kind::Literal;
            token.value = number();
        } else if (c == '?') {
            // An unnamed parameter carries the text "?", just as the header documents for unnamed
            // parameters.
            token.kind = SqlToken::Kind::Parameter;
            token.text = "?";
            ++at_;
        } else {
            token.kind = SqlToken::Kind::Symbol;
            token.text = symbol();
        }
        return token;
    }

    // Inside the quotes, a doubled quote stands for one: 'it''s' gives it's.
    std::string quoted(char quote) {
        std::string value;
        ++at_;
        while (true) {
            if (at_ >= text_.size())
                fail("A text in quotes is not closed.");
            char c = text_[at_++];
            if (c != quote) {
                value += c;
                continue;
            }
            if (at_ < text_.size() && text_[at_] == quote) {
                value += quote;
                ++at_;
                continue;
            }
            return value;
        }
    }

    Variant date() {
        std::size_t close = text_.find('#', at_ + 1);
        if (close == std::string::npos)
            fail("A date between # signs is not closed.");
        // The text between the # signs is parsed by parseJetDate into a day count; text it cannot
        // read is a syntax error.
        std::string inside = text_.substr(at_ + 1, close - at_ - 1);
        std::optional<double> days = parseJetDate(inside);
        if (!days)
            fail("#" + inside + "# is not a date.");
        at_ = close + 1;
        return Variant::date(*days);
    }

    Variant number() {
        std::size_t start = at_;
        bool whole = true;
        bool exponent = false;
        while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])))
            ++at_;
        if (at_ < text_.size() && text_[at_] == '.') {
            whole = false;
            ++at_;
            while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])))
                ++at_;
        }
        // An 'e' counts as an exponent only when digits follow it, with an optional sign in
        // between.
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            std::size_t mark = at_ + 1;
            if (mark < text_.size() && (text_[mark] == '+' || text_[mark] == '-'))
                ++mark;
            if (mark < text_.size() && std::isdigit(static_cast<unsigned char>(text_[mark]))) {
                whole = false;
                exponent = true;
                at_ = mark;
                while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])))
                    ++at_;
            }
        }
        // A letter straight after the digits is refused: "12abc" fails, quoting "12a", and "1e"
        // fails because the 'e' is left behind.
        if (at_ < text_.size() && wordStart(text_[at_]))
            fail("'" + excerpt(text_.substr(start, at_ - start + 1)) + "' is not a number.");
        std::string digits = text_.substr(start, at_ - start);
        double value = std::strtod(digits.c_str(), nullptr);
        // A whole number up to 2147483647 becomes a Long. Signs are separate symbol tokens, so
        // digits here are never negative, and 3000000000 goes to decimal() instead.
        if (whole && value <= std::numeric_limits<std::int32_t>::max())
            return Variant::longInteger(static_cast<std::int32_t>(std::atol(digits.c_str())));
        // "1.5" and "3000000000" become Decimals, while "1.5e3" becomes a Double, 1500.
        if (!exponent)
            return decimal(digits);
        return Variant::real(value);
    }

    // Written without an exponent, a number keeps its digits: a Decimal or Currency field
    // takes it as typed, not as the nearest double, and one that has more digits than a
    // Decimal holds is refused rather than rounded.
    Variant decimal(const std::string& digits) const {
        // A leading point gets a zero and trailing zeros are dropped before parsing: ".50" becomes
        // "0.5".
        std::optional<DecimalNumber> exact = DecimalNumber::parse(
            withoutTrailingZeros(digits.front() == '.' ? "0" + digits : digits));
        if (!exact)
            throw SqlError::saying(ErrorNumber::NumericOverflow,
                                   "The number " + excerpt(digits) +
                                       " has more digits than the 38 a Decimal holds; written "
                                       "with an exponent it is taken as a Double.");
        // The parsed text is trimmed again, so the Decimal reads as the number was typed, without
        // trailing zeros.
        return Variant::decimal(withoutTrailingZeros(exact->text()));
    }

    std::string symbol() {
        static const char* const pairs[] = {"<>", "<=", ">="};
        // The two-character operators are tried first, so "<=" is not split into '<' and '='.
        for (const char* pair : pairs)
            if (text_.compare(at_, 2, pair) == 0) {
                at_ += 2;
                return pair;
            }
        char c = text_[at_];
        // Any other character outside this set is a syntax error, and the message names it.
        static const std::string singles = "=<>(),.*+-/&;";
        if (singles.find(c) == std::string::npos)
            fail(std::string("The character '") + c + "' has no place here.");
        ++at_;
        return std::string(1, c);
    }

    // Only a reference is held: the Lexer must not outlive the statement, which tokenize keeps
    // alive for the whole run.
    const std::string& text_;
    std::size_t at_ = 0;
};

} // namespace

std::vector<SqlToken> tokenize(const std::string& statement) {
    return Lexer(statement).run();
}

} // namespace mdbengine::sql
