/*
 * Turns the text of one SQL statement into a SqlStatement by recursive descent over the tokens
 * that tokenize produces, reading from a single position that only moves forward. statement()
 * picks the verb, the method for that verb fills the statement, and expressions pass through one
 * method per level of binding strength, from OR down to literals and names. Constructs the engine
 * does not run, such as grouping, joins, subqueries, TOP and functions, throw SqlError with
 * NotSupported. Malformed text throws SyntaxError with an excerpt of the statement. parseStatement
 * builds a fresh Parser for each call.
 */
#include "mdbengine/sql/SqlParser.h"

#include "mdbengine/sql/SqlError.h"
#include "mdbengine/sql/SqlLexer.h"
#include "mdbengine/tables/Names.h"

namespace mdbengine::sql {

namespace {

using Kind = SqlExpression::Kind;
using Expression = std::unique_ptr<SqlExpression>;

// The words name() refuses as names. tableReference relies on this list: in "FROM t WHERE x",
// WHERE is on it, so it is not taken as the alias of t.
const char* const reservedWords[] = {
    "SELECT", "FROM",  "WHERE",    "ORDER",      "BY",          "AND",       "OR",     "NOT",
    "LIKE",   "IS",    "IN",       "BETWEEN",    "NULL",        "TRUE",      "FALSE",  "AS",
    "ASC",    "DESC",  "DISTINCT", "INSERT",     "INTO",        "VALUES",    "UPDATE", "SET",
    "DELETE", "GROUP", "HAVING",   "JOIN",       "INNER",       "LEFT",      "RIGHT",  "ON",
    "UNION",  "TOP",   "ALL",      "PARAMETERS", "DISTINCTROW", "TRANSFORM", "PIVOT"};

// Only Word tokens can be reserved; each one is compared against every entry of the list with
// file::sameName.
bool reserved(const SqlToken& token) {
    if (token.kind != SqlToken::Kind::Word)
        return false;
    for (const char* word : reservedWords)
        if (file::sameName(token.text, word))
            return true;
    return false;
}

class Parser {
public:
    // text_ is a reference, so the caller's string must outlive the Parser, as it does in
    // parseStatement. The whole statement is tokenized here, before any parsing starts.
    explicit Parser(const std::string& text) : text_(text), tokens_(tokenize(text)) {}

    // A leading PARAMETERS declaration is skipped up to its semicolon. After it, one statement
    // must follow, optionally ended by a single ";", with nothing after that: "SELECT a FROM t;
    // SELECT b FROM t" fails at the second SELECT.
    SqlStatement statement() {
        if (peek().isWord("PARAMETERS"))
            skipParameters();
        SqlStatement result;
        if (peek().isWord("SELECT")) {
            result.kind = SqlStatement::Kind::Select;
            result.select = select();
        } else if (peek().isWord("INSERT")) {
            insert(result);
        } else if (peek().isWord("UPDATE")) {
            update(result);
        } else if (peek().isWord("DELETE")) {
            remove(result);
        } else if (peek().isWord("TRANSFORM") || peek().isWord("CREATE") || peek().isWord("DROP") ||
                   peek().isWord("ALTER")) {
            // Verbs that are recognised but not run here are reported as NotSupported rather than
            // as syntax errors.
            beyond("Only SELECT, INSERT, UPDATE and DELETE statements are run here.");
        } else {
            fail("A statement begins with SELECT, INSERT, UPDATE or DELETE.");
        }
        if (peek().isSymbol(";"))
            take();
        if (peek().kind != SqlToken::Kind::End)
            unexpected();
        return result;
    }

private:
    // fail quotes an excerpt of the whole statement; beyond passes an empty one.
    [[noreturn]] void fail(const std::string& why) const {
        throw SqlError(ErrorNumber::SyntaxError, excerpt(text_), why);
    }
    [[noreturn]] void beyond(const std::string& why) const {
        throw SqlError(ErrorNumber::NotSupported, {}, why);
    }
    // Reports the token at the current position. Valid SQL the engine does not run gets a
    // NotSupported message, so "SELECT a FROM t GROUP BY a" is refused for its grouping rather
    // than called malformed. Any other token is quoted with up to 20 characters of the text,
    // starting where the token begins.
    [[noreturn]] void unexpected() const {
        const SqlToken& token = peek();
        if (token.kind == SqlToken::Kind::End)
            fail("The statement ends too soon.");
        if (token.isWord("GROUP") || token.isWord("HAVING"))
            beyond("Grouping (GROUP BY, HAVING) is not run here.");
        if (token.isWord("JOIN") || token.isWord("INNER") || token.isWord("LEFT") ||
            token.isWord("RIGHT"))
            beyond("Joins of tables are not run here.");
        if (token.isWord("UNION"))
            beyond("Union queries are not run here.");
        fail("'" + text_.substr(token.at, 20) + "' is not expected here.");
    }

    // Reading past the end returns the last token. The loops in skipParameters and remove stop at
    // an End token, so the list is taken to end with one, and lookahead such as peek(2) stays
    // inside the vector.
    const SqlToken& peek(std::size_t ahead = 0) const {
        std::size_t at = std::min(position_ + ahead, tokens_.size() - 1);
        return tokens_[at];
    }
    // take does not step past the last token either, so repeated takes at the end keep returning
    // the End token.
    const SqlToken& take() {
        const SqlToken& token = tokens_[position_];
        if (position_ + 1 < tokens_.size())
            ++position_;
        return token;
    }
    bool acceptWord(const char* word) {
        if (!peek().isWord(word))
            return false;
        take();
        return true;
    }
    bool acceptSymbol(const char* symbol) {
        if (!peek().isSymbol(symbol))
            return false;
        take();
        return true;
    }
    void expectWord(const char* word) {
        if (!acceptWord(word))
            unexpected();
    }
    void expectSymbol(const char* symbol) {
        if (!acceptSymbol(symbol))
            unexpected();
    }
    std::string name() {
        // A reserved word in a name's place is a syntax error here, except for the words that
        // unexpected() reports as NotSupported.
        if (!peek().isName() || reserved(peek()))
            unexpected();
        return take().text;
    }
    // A name with the table before it ("Table1.col1"): the last part.
    std::string columnName() {
        std::string first = name();
        if (!acceptSymbol("."))
            return first;
        // The table part is dropped, so INSERT column lists and UPDATE assignments keep only the
        // column name.
        return name();
    }

    // The declaration only names what the statement uses; the names are found in it.
    void skipParameters() {
        while (peek().kind != SqlToken::Kind::End && !peek().isSymbol(";"))
            take();
        // If End comes before any ";", this reports that the statement ends too soon.
        expectSymbol(";");
    }

    // Reads "table [AS] alias". Without AS, the alias is taken only when the next token is a name
    // that is not reserved. A comma after the table is the list form of a join and is refused.
    void tableReference(SqlSelect& select) {
        if (peek().isSymbol("("))
            beyond("Subqueries are not run here.");
        select.table = name();
        if (acceptWord("AS"))
            select.alias = name();
        else if (peek().isName() && !reserved(peek()))
            select.alias = take().text;
        if (peek().isSymbol(","))
            beyond("A statement here reads one table; '" + select.table +
                   "' is joined with another.");
    }

    SqlSelect select() {
        expectWord("SELECT");
        SqlSelect result;
        // TOP is refused. DISTINCT and DISTINCTROW both set distinct, and ALL is accepted with no
        // effect.
        if (peek().isWord("TOP"))
            beyond("SELECT TOP is not run here.");
        if (acceptWord("DISTINCT") || acceptWord("DISTINCTROW"))
            result.distinct = true;
        else
            acceptWord("ALL");
        // At least one item is read, so "SELECT FROM t" fails in selectItem at FROM.
        do
            result.items.push_back(selectItem());
        while (acceptSymbol(","));
        expectWord("FROM");
        tableReference(result);
        if (acceptWord("WHERE"))
            result.where = expression();
        if (acceptWord("ORDER")) {
            expectWord("BY");
            // Each ORDER BY key is a full expression. It sorts ascending unless DESC follows it.
            do {
                OrderItem item;
                item.expression = expression();
                if (acceptWord("DESC"))
                    item.descending = true;
                else
                    acceptWord("ASC");
                result.orderBy.push_back(std::move(item));
            } while (acceptSymbol(","));
        }
        return result;
    }

    SelectItem selectItem() {
        SelectItem item;
        // A bare "*" leaves both the expression and starTable empty.
        if (acceptSymbol("*"))
            return item;
        // This needs three tokens of lookahead. Otherwise expression() would read "t" and ".",
        // then ask for a column name and fail at "*".
        if (peek().isName() && peek(1).isSymbol(".") && peek(2).isSymbol("*")) {
            item.starTable = take().text; // checked when the statement is bound
            take();
            take();
            return item;
        }
        item.expression = expression();
        if (acceptWord("AS"))
            item.alias = name();
        return item;
    }

    void insert(SqlStatement& result) {
        expectWord("INSERT");
        expectWord("INTO");
        result.kind = SqlStatement::Kind::Insert;
        result.target = name();
        // Without a column list, columns stays empty.
        if (acceptSymbol("(")) {
            do
                result.columns.push_back(columnName());
            while (acceptSymbol(","));
            expectSymbol(")");
        }
        // VALUES takes a single parenthesized row. Without VALUES, a SELECT must follow, and its
        // rows are what gets inserted.
        if (acceptWord("VALUES")) {
            expectSymbol("(");
            do
                result.values.push_back(expression());
            while (acceptSymbol(","));
            expectSymbol(")");
            return;
        }
        if (!peek().isWord("SELECT"))
            unexpected();
        result.fromSelect = true;
        result.select = select();
    }

    void update(SqlStatement& result) {
        expectWord("UPDATE");
        result.kind = SqlStatement::Kind::Update;
        // UPDATE keeps its table, alias and WHERE in result.select, as DELETE does, in the same
        // fields a SELECT uses to find its rows.
        tableReference(result.select);
        expectWord("SET");
        do {
            Assignment assignment;
            assignment.column = columnName();
            expectSymbol("=");
            assignment.value = expression();
            result.assignments.push_back(std::move(assignment));
        } while (acceptSymbol(","));
        if (acceptWord("WHERE"))
            result.select.where = expression();
    }

    // DELETE [*|table.*|columns] FROM table: what stands before FROM changes nothing, a
    // whole record is deleted.
    void remove(SqlStatement& result) {
        expectWord("DELETE");
        result.kind = SqlStatement::Kind::Delete;
        // Every token before FROM is discarded. Reaching End before FROM reports that the
        // statement ends too soon.
        while (!peek().isWord("FROM")) {
            if (peek().kind == SqlToken::Kind::End)
                unexpected();
            take();
        }
        expectWord("FROM");
        tableReference(result.select);
        if (acceptWord("WHERE"))
            result.select.where = expression();
    }

    Expression binary(Kind kind, std::string op, Expression left, Expression right) {
        std::vector<Expression> operands;
        operands.push_back(std::move(left));
        operands.push_back(std::move(right));
        return SqlExpression::make(kind, std::move(op), std::move(operands));
    }

    // Each level of parentheses, NOT or sign is a level of the parser's own recursion, held
    // to the limit of the trees it builds.
    class Nesting {
    public:
        // The check runs before the increment. If checkExpressionDepth throws, the constructor has
        // not completed, the destructor does not run, and the level stays balanced.
        explicit Nesting(std::size_t& level) : level_(level) {
            checkExpressionDepth(level_ + 1);
            ++level_;
        }
        ~Nesting() { --level_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        std::size_t& level_;
    };

    // The loosest level. The loops at each level make operators left-associative: "a OR b AND c"
    // gives Or(a, And(b, c)), and "a OR b OR c" gives Or(Or(a, b), c). Each call counts one
    // nesting level, which is how each pair of parentheses, reaching this method from primary, is
    // counted.
    Expression expression() {
        Nesting nesting(nesting_);
        Expression left = conjunction();
        while (acceptWord("OR"))
            left = binary(Kind::Or, "OR", std::move(left), conjunction());
        return left;
    }

    Expression conjunction() {
        Expression left = negation();
        while (acceptWord("AND"))
            left = binary(Kind::And, "AND", std::move(left), negation());
        return left;
    }

    // NOT takes a whole negation as its operand, so "NOT NOT a" builds two nested Not nodes, each
    // counted as a level.
    Expression negation() {
        if (!acceptWord("NOT"))
            return comparison();
        Nesting nesting(nesting_);
        std::vector<Expression> operand;
        operand.push_back(negation());
        return SqlExpression::make(Kind::Not, "NOT", std::move(operand));
    }

    // At most one comparison is read. In "a = b = c", the second "=" is left to the callers, where
    // it ends up unexpected.
    Expression comparison() {
        Expression left = concatenation();
        static const char* const comparisons[] = {"=", "<>", "<=", ">=", "<", ">"};
        for (const char* op : comparisons)
            if (acceptSymbol(op))
                return binary(Kind::Compare, op, std::move(left), concatenation());
        if (acceptWord("IS")) {
            bool negated = acceptWord("NOT");
            expectWord("NULL");
            std::vector<Expression> operand;
            operand.push_back(std::move(left));
            Expression result = SqlExpression::make(Kind::IsNull, "IS NULL", std::move(operand));
            result->negated = negated;
            return result;
        }
        // NOT at this point only modifies LIKE, IN or BETWEEN and is kept as the node's negated
        // flag. "a NOT b" is an error.
        bool negated = acceptWord("NOT");
        Expression result;
        if (acceptWord("LIKE")) {
            result = binary(Kind::Like, "LIKE", std::move(left), concatenation());
        } else if (acceptWord("IN")) {
            result = list(std::move(left));
        } else if (acceptWord("BETWEEN")) {
            std::vector<Expression> operands;
            operands.push_back(std::move(left));
            // The bounds are read with concatenation, below the level of AND, so the AND of
            // BETWEEN is not taken as a conjunction: "x BETWEEN 1 AND 5 AND y" gives
            // And(Between(x, 1, 5), y).
            operands.push_back(concatenation());
            expectWord("AND");
            operands.push_back(concatenation());
            result = SqlExpression::make(Kind::Between, "BETWEEN", std::move(operands));
        } else if (negated) {
            unexpected();
        } else {
            return left;
        }
        result->negated = negated;
        return result;
    }

    // operands[0] is the value tested and the rest are the list. At least one item is read, so "IN
    // ()" fails.
    Expression list(Expression value) {
        expectSymbol("(");
        if (peek().isWord("SELECT"))
            beyond("Subqueries are not run here.");
        std::vector<Expression> operands;
        operands.push_back(std::move(value));
        do
            operands.push_back(concatenation());
        while (acceptSymbol(","));
        expectSymbol(")");
        return SqlExpression::make(Kind::In, "IN", std::move(operands));
    }

    Expression concatenation() {
        Expression left = additive();
        while (acceptSymbol("&"))
            left = binary(Kind::Concat, "&", std::move(left), additive());
        return left;
    }

    Expression additive() {
        Expression left = multiplicative();
        // + and - share one level and group left to right: "a - b + c" is (a - b) + c.
        while (peek().isSymbol("+") || peek().isSymbol("-")) {
            std::string op = take().text;
            left = binary(Kind::Arithmetic, op, std::move(left), multiplicative());
        }
        return left;
    }

    Expression multiplicative() {
        Expression left = unary();
        while (peek().isSymbol("*") || peek().isSymbol("/")) {
            std::string op = take().text;
            left = binary(Kind::Arithmetic, op, std::move(left), unary());
        }
        return left;
    }

    // A leading "+" is dropped. Each "-" makes a Negate node, so "--5" is Negate(Negate(5)). Every
    // sign counts a nesting level.
    Expression unary() {
        if (!peek().isSymbol("+") && !peek().isSymbol("-"))
            return primary();
        Nesting nesting(nesting_);
        if (acceptSymbol("+"))
            return unary();
        take();
        std::vector<Expression> operand;
        operand.push_back(unary());
        return SqlExpression::make(Kind::Negate, "-", std::move(operand));
    }

    Expression primary() {
        const SqlToken& token = peek();
        if (token.kind == SqlToken::Kind::Literal)
            return SqlExpression::literal(take().value);
        // Parentheses add no node of their own; their depth is counted by the expression() call
        // inside them.
        if (acceptSymbol("(")) {
            if (peek().isWord("SELECT"))
                beyond("Subqueries are not run here.");
            Expression inner = expression();
            expectSymbol(")");
            return inner;
        }
        // NULL, TRUE and FALSE are reserved, so they must be matched here, before reference()
        // would refuse them.
        if (acceptWord("NULL"))
            return SqlExpression::literal(Variant::null());
        if (acceptWord("TRUE"))
            return SqlExpression::literal(Variant::boolean(true));
        if (acceptWord("FALSE"))
            return SqlExpression::literal(Variant::boolean(false));
        // A parameter token becomes a Name node named "?" with no qualifier.
        if (token.kind == SqlToken::Kind::Parameter) {
            take();
            auto parameter = SqlExpression::make(Kind::Name, {}, {});
            parameter->name = "?";
            return parameter;
        }
        return reference();
    }

    // A name followed by "(" is a function call and is refused. In "t.c", t goes to qualifier and
    // c to name.
    Expression reference() {
        auto result = SqlExpression::make(Kind::Name, {}, {});
        result->name = name();
        if (peek().isSymbol("("))
            beyond("Functions such as " + result->name + "() are not run here.");
        if (acceptSymbol(".")) {
            result->qualifier = std::move(result->name);
            result->name = name();
        }
        return result;
    }

    const std::string& text_;
    std::vector<SqlToken> tokens_;
    std::size_t position_ = 0;
    std::size_t nesting_ = 0;
};

} // namespace

// The Parser temporary lives until statement() returns, so text_ stays valid throughout.
SqlStatement parseStatement(const std::string& text) {
    return Parser(text).statement();
}

// Guesses from the first word alone, without tokenizing. Leading whitespace and "(" are skipped,
// and the word ends at whitespace, "[" or "*". For example, "(select* from t)" gives "select",
// which matches. Text with none of those characters after the word, such as "SELECT" alone, gives
// false. Verbs that parseStatement refuses, such as CREATE or WITH, still count here.
bool looksLikeStatement(const std::string& text) {
    static const char* const verbs[] = {"SELECT", "TRANSFORM", "PARAMETERS", "INSERT", "UPDATE",
                                        "DELETE", "CREATE",    "DROP",       "ALTER",  "WITH"};
    std::size_t start = text.find_first_not_of(" \t\r\n(");
    if (start == std::string::npos)
        return false;
    std::size_t end = text.find_first_of(" \t\r\n[*", start);
    if (end == std::string::npos)
        return false;
    std::string word = text.substr(start, end - start);
    for (const char* verb : verbs)
        if (file::sameName(word, verb))
            return true;
    return false;
}

} // namespace mdbengine::sql
