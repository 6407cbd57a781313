// SQL statements: what the parser takes and refuses, how conditions treat Null, texts and
// patterns, and statements run on tables, stored queries and linked tables, checked against
// mdbtools' reading of the files they change.

#include "tests/mdbengine/DaoTestSupport.h"

#include "mdbengine/dao/Collection.h"
#include "mdbengine/dao/ExportText.h"
#include "mdbengine/dao/Field.h"
#include "mdbengine/dao/LinkedDatabase.h"
#include "mdbengine/dao/QueryDef.h"
#include "mdbengine/dao/SqlRunner.h"
#include "mdbengine/sql/SqlError.h"
#include "mdbengine/sql/SqlEvaluator.h"
#include "mdbengine/sql/SqlParser.h"
#include "mdbengine/tables/Names.h"
#include "mdbengine/values/JetDate.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace daotest;
using namespace mdbengine::sql;
using quillan::test::runCommand;

namespace {

// The error number a statement's parse gives; 0 when it reads.
int parseError(const std::string& text) {
    // Only the parse runs, so a statement naming no real table or column still reads. The value
    // returned is the SqlError's number, and any other exception passes on to the test.
    try {
        parseStatement(text);
        return 0;
    } catch (const SqlError& error) {
        return static_cast<int>(error.number());
    }
}

// The value of a condition made of literals: "true", "false" or "null"; the error number
// when it cannot be taken.
std::string truthOf(const std::string& condition, file::TextOrder order = file::TextOrder::Jet4) {
    // A row whose every column reads as Null, so a condition that names a column sees Null there.
    // The conditions given to truthOf are made of literals.
    class NoColumns : public RowValues {
    public:
        explicit NoColumns(file::TextOrder order) : RowValues(order) {}
        Variant column(std::size_t) override { return Variant::null(); }
    } row(order);
    try {
        // The condition is wrapped in a SELECT so it goes through the same parser as a WHERE
        // clause, with its syntax checks and depth limit. A parse failure lands in the catch just
        // as an evaluation failure does.
        SqlStatement statement = parseStatement("SELECT * FROM t WHERE " + condition);
        Variant value = evaluate(*statement.select.where, row);
        // Null is tested before booleanValue, which gives the three answers the tests compare
        // against.
        return value.isNull() ? "null" : (value.booleanValue() ? "true" : "false");
    } catch (const SqlError& error) {
        return std::to_string(static_cast<int>(error.number()));
    }
}

// A SELECT with DISTINCT, a column alias, a table alias, a qualified column and a two-key ORDER BY
// is taken apart into its fields. A bracketed name loses its brackets, and an ORDER BY item
// without DESC is ascending.
TEST(SqlParserTest, ReadsTheSubsetAndRefusesTheRest) {
    SqlStatement select = parseStatement(
        "SELECT DISTINCT [Last Name] AS Name, t.City FROM [My Table] AS t WHERE ZIP LIKE '75*' "
        "ORDER BY City DESC, [Last Name];");
    EXPECT_EQ(select.kind, SqlStatement::Kind::Select);
    EXPECT_TRUE(select.select.distinct);
    EXPECT_EQ(select.select.table, "My Table");
    EXPECT_EQ(select.select.alias, "t");
    ASSERT_EQ(select.select.items.size(), 2u);
    EXPECT_EQ(select.select.items[0].alias, "Name");
    EXPECT_EQ(select.select.items[1].expression->qualifier, "t");
    ASSERT_EQ(select.select.orderBy.size(), 2u);
    EXPECT_TRUE(select.select.orderBy[0].descending);
    EXPECT_FALSE(select.select.orderBy[1].descending);

    // A doubled single quote stands for one quote inside the text, and a double-quoted string is a
    // text too. The bracketed column name keeps its blank.
    SqlStatement insert = parseStatement("INSERT INTO t (a, [b c]) VALUES ('it''s', \"x\")");
    ASSERT_EQ(insert.values.size(), 2u);
    EXPECT_EQ(insert.columns[1], "b c");
    EXPECT_EQ(insert.values[0]->value.stringValue(), "it's");
    // INSERT can take its rows from a SELECT instead of a VALUES list; fromSelect marks that form.
    EXPECT_TRUE(parseStatement("INSERT INTO t SELECT * FROM s WHERE x = 1").fromSelect);
    // A qualifier on an assigned column (t.b) is dropped, leaving the column's name alone.
    SqlStatement update = parseStatement("UPDATE t SET a = a + 1, t.b = Null WHERE c IS NOT NULL");
    ASSERT_EQ(update.assignments.size(), 2u);
    EXPECT_EQ(update.assignments[1].column, "b");
    EXPECT_EQ(parseStatement("DELETE * FROM t").kind, SqlStatement::Kind::Delete);
    // A PARAMETERS declaration ahead of the statement is taken, and the statement after it gives
    // the kind. DELETE t.* reads like DELETE *.
    EXPECT_EQ(parseStatement("PARAMETERS [Who] Text; DELETE t.* FROM t WHERE a = [Who]").kind,
              SqlStatement::Kind::Delete);

    // Each of these has broken syntax and gives 3075, the syntax error the tool's message shows
    // further down. #2/30/2003# counts as broken because February 30 is no date. Only "DROP
    // TABLEX", an unknown statement word, gives 3251 instead.
    for (const char* broken :
         {"SELECT FROM t", "SELECT * FROM t WHERE", "SELECT * FROM t x y", "UPDATE t a = 1",
          "INSERT t VALUES (1)", "DELETE FROM t WHERE 'a", "SELECT * FROM t WHERE d = #2/30/2003#",
          "SELECT a b, c FROM t", "DROP TABLEX", "SELECT * FROM t WHERE a NOT = 1"})
        EXPECT_EQ(parseError(broken), broken == std::string("DROP TABLEX") ? 3251 : 3075) << broken;
    // Well-formed SQL beyond the subset gives 3251 rather than the syntax error. That covers
    // several tables, joins, aggregates, grouping, TOP, subqueries and UNION.
    for (const char* beyond :
         {"SELECT * FROM a, b", "SELECT * FROM a INNER JOIN b ON a.x = b.x",
          "SELECT Count(*) FROM t", "SELECT a FROM t GROUP BY a", "SELECT TOP 5 * FROM t",
          "SELECT * FROM t WHERE a IN (SELECT a FROM s)", "SELECT a FROM t UNION SELECT a FROM s"})
        EXPECT_EQ(parseError(beyond), 3251) << beyond;
}

// Each condition is evaluated by truthOf over a row of Null columns, under the Jet4 order unless
// another is given.
TEST(SqlParserTest, ConditionsCarryNullAndCompareAsJetDoes) {
    // A comparison with Null is Null, and NOT of Null stays Null.
    EXPECT_EQ(truthOf("Null = Null"), "null");
    EXPECT_EQ(truthOf("NOT (Null = 1)"), "null");
    EXPECT_EQ(truthOf("Null = 1 OR 1 = 1"), "true") << "OR is decided by its true side";
    EXPECT_EQ(truthOf("Null = 1 AND 1 = 2"), "false") << "AND is decided by its false side";
    EXPECT_EQ(truthOf("Null = 1 AND 1 = 1"), "null");
    EXPECT_EQ(truthOf("Null IS NULL AND 1 IS NOT NULL"), "true");
    // IN acts as an OR of equalities. 2 equals neither 1 nor Null, so the Null comparison leaves
    // the whole Null, while 1 matches and settles it true.
    EXPECT_EQ(truthOf("2 IN (1, Null)"), "null");
    EXPECT_EQ(truthOf("1 IN (1, Null)"), "true");
    EXPECT_EQ(truthOf("2 NOT IN (1, 3)"), "true");
    // BETWEEN takes both ends inclusively: 5 lies in 1 to 5, and 0 lies outside it.
    EXPECT_EQ(truthOf("5 BETWEEN 1 AND 5 AND 0 NOT BETWEEN 1 AND 5"), "true");
    EXPECT_EQ(truthOf("'abc' = 'ABC' AND 'abd' > 'ABC'"), "true") << "texts ignore case";
    // '10' against 9 is compared as numbers, giving true where comparing the texts '10' and '9'
    // would give false. * binds tighter than +, and unary minus applies to the parenthesised 2 - 5
    // = -3.
    EXPECT_EQ(truthOf("'10' > 9 AND 1 + 2 * 3 = 7 AND -(2 - 5) = 3"), "true");
    // A text that does not read as a number cannot be compared with one, so the statement fails
    // with 3464 rather than giving false. Division by zero fails the same way, with 3219.
    EXPECT_EQ(truthOf("'abc' = 1"), "3464");
    EXPECT_EQ(truthOf("1 / 0 = 1"), "3219");
    // & takes Null as an empty text and a number as its digits, so 'a' & Null & 1 gives 'a1'. Only
    // when both sides are Null is the result Null.
    EXPECT_EQ(truthOf("'a' & Null & 1 = 'a1' AND Null & Null IS NULL"), "true");
    // Adding 1 to a date moves it one day, across the month's end. A date with a time of day is
    // greater than the same date at midnight.
    EXPECT_EQ(truthOf("#1/31/2003# + 1 = #2/1/2003# AND #2003-02-01 12:00# > #2/1/2003#"), "true");
    // 1/1/1900 is day 2 (see DateLiteralsInJetsForms), so 1/2/1900 is day 3, and noon adds 0.5;
    // joined to '' it gives '3.5'. The last clause compares such a joined text with the date
    // itself.
    EXPECT_EQ(truthOf("#1/2/1900 12:00# & '' = '3.5' AND #1/2/1900# & 'x' = '3x' AND "
                      "#1/31/2003# & '' = #1/31/2003#"),
              "true")
        << "a date joins as the count of days it adds and compares as, so its text equals it";
    // * takes any run of characters, including none, and ? takes one character. # takes one digit,
    // [a-c] a range and [!a-c] everything outside it. A wildcard inside brackets stands for
    // itself.
    for (const char* matching :
         {"'Dallas' LIKE 'd*'", "'dd1' LIKE 'd*#'", "'a?c' LIKE 'a[?]c'", "'abc' LIKE 'a?c'",
          "'b' LIKE '[a-c]'", "'x' LIKE '[!a-c]'", "'' LIKE '*'", "'a*b' LIKE '*[*]*'"})
        EXPECT_EQ(truthOf(matching), "true") << matching;
    // A pattern must cover the whole text. 'ab' does not match 'a', and 'ddd' fails 'd*#' because
    // its last character is no digit. NOT LIKE turns a match into false.
    for (const char* failing : {"'ddd' LIKE 'd*#'", "'abcd' LIKE 'a?c'", "'d' LIKE '[!a-e]'",
                                "'ab' LIKE 'a'", "'Dallas' NOT LIKE 'D*'"})
        EXPECT_EQ(truthOf(failing), "false") << failing;
    // Null against any pattern, even '*', is Null.
    EXPECT_EQ(truthOf("Null LIKE '*'"), "null");
}

// Texts compare as their index keys: without regard to case, accented letters apart from
// the plain ones and after them, trailing blanks left out; LIKE takes a character as its key.
// Jet3 keys the typographic apostrophe as the plain one, Jet4 apart. A character no key is
// known for is itself, after all the others.
TEST(SqlParserTest, TextsCompareAsTheirIndexKeys) {
    // Every check below runs once per text order, so the Jet3 and the Jet4 keys are both held to
    // these results.
    for (file::TextOrder order : {file::TextOrder::Jet3, file::TextOrder::Jet4}) {
        SCOPED_TRACE(order == file::TextOrder::Jet4 ? "Jet4" : "Jet3");
        // These hold under both orders: a difference of case, a trailing blank, é between e and f,
        // Š against š in a bracket set, and Cyrillic and Polish letters in patterns and
        // comparisons.
        for (const char* holding : {"'\u00c9"
                                    "CLAIR' = '\u00e9"
                                    "clair'",
                                    "'row7 ' = 'row7'", "'e' < '\u00e9' AND '\u00e9' < 'f'",
                                    "'\u00e9"
                                    "clair' BETWEEN 'eclair' AND 'f'",
                                    "'\u00c9"
                                    "clair' IN ('x', '\u00e9"
                                    "CLAIR')",
                                    "'\u00c9"
                                    "clair' LIKE '\u00e9*'",
                                    "'\u00e9' LIKE '[a-f]'", "'\u0160' LIKE '[\u0161]'",
                                    "'p\u00e9rez' > 'Perez' AND 'Perez' >= 'PEREZ'",
                                    "'\u041c\u0438\u0440' LIKE '?\u0438?' AND '\u041c\u0438\u0440' "
                                    "< '\u041c\u0438\u0441'",
                                    "'\u0141\u00f3d\u017a' LIKE '[\u0141]\u00d3*' AND 'z' < "
                                    "'\u0141'"})
            EXPECT_EQ(truthOf(holding, order), "true") << holding;
        // Leading blanks and accents count. éclair is not eclair, é matches neither e nor the
        // range f-z, and ' row7' is not 'row7'.
        for (const char* failing :
             {"'\u00e9"
              "clair' = 'eclair'",
              "'\u00e9' LIKE 'e'", "' row7' = 'row7'", "'\u00e9' LIKE '[f-z]'"})
            EXPECT_EQ(truthOf(failing, order), "false") << failing;
    }
    // The same pair gives different answers by order: under Jet3, O’Brien equals O'Brien, and
    // under Jet4 it does not.
    EXPECT_EQ(truthOf("'O\u2019"
                      "Brien' = 'O''Brien'",
                      file::TextOrder::Jet3),
              "true");
    EXPECT_EQ(truthOf("'O\u2019"
                      "Brien' = 'O''Brien'",
                      file::TextOrder::Jet4),
              "false");
}

// Letters beyond Windows-1252 are told apart by their keys; a statement's comparison still
// takes them without regard to case, and no letter is made another.
TEST(SqlParserTest, EveryLetterWithACaseComparesWithoutRegardToIt) {
    for (file::TextOrder order : {file::TextOrder::Jet3, file::TextOrder::Jet4}) {
        SCOPED_TRACE(order == file::TextOrder::Jet4 ? "Jet4" : "Jet3");
        // Polish, Cyrillic, Vietnamese and Greek letters equal their capitals. So does U+10428
        // with U+10400, a pair outside the Basic Multilingual Plane.
        for (const char* holding :
             {"'\u0142ukasz \u017c\u00f3\u0142\u0107' = '\u0141UKASZ \u017b\u00d3\u0141\u0106'",
              "'\u043c\u0438\u0440' = '\u041c\u0418\u0420'",
              "'\u1ea1n' LIKE '\u1ea0*' AND '\u03c9mega' LIKE '[\u03a9]MEGA'",
              "'\u0142a' IN ('x', '\u0141A') AND '\u0142' BETWEEN '\u0141' AND '\u0141'",
              "'\U00010428' = '\U00010400'"})
            EXPECT_EQ(truthOf(holding, order), "true") << holding;
        // Matching case keeps each letter to its own partner. Dotless ı is not I, the micro sign
        // is not Greek mu, and ł is not l. Because Ł and ł are equal, neither is less than the
        // other.
        for (const char* failing :
             {"'\u0131' = 'I'", "'\u00b5' = '\u03bc'", "'\u0142' = 'l'", "'\u0141' < '\u0142'"})
            EXPECT_EQ(truthOf(failing, order), "false") << failing;
    }
}

// Numbers written without an exponent keep their digits: 18-digit whole numbers compare
// and add exactly, as Decimal and Currency values do with each other and whole numbers.
TEST(SqlParserTest, NumbersWrittenInDecimalKeepTheirDigits) {
    // Numbers without an exponent keep exact digits. 0.1 + 0.2 = 0.3 holds, which binary floating
    // point would miss, and 999999999999999999 + 1 gives the 19-digit result exactly. Thirty-eight
    // nines still compare with a number written with an exponent.
    for (const char* holding :
         {"123456789012345678 > 123456789012345677", "999999999999999999 + 1 = 1000000000000000000",
          "0.1 + 0.2 = 0.3", "1.2345 * 2 = 2.469", "-0.5 < 0 AND 2.50 = 2.5",
          "12345678901234567.5 - 12345678901234567 = 0.5", "1.5 = '1.5' AND 7 / 2 = 3.5",
          "99999999999999999999999999999999999999 > 1E37"})
        EXPECT_EQ(truthOf(holding), "true") << holding;
    // As double values both would round to 123456789012345680 and compare equal; kept exact, they
    // differ by 2.
    EXPECT_EQ(truthOf("123456789012345678 = 123456789012345680"), "false");
    // A decimal against a text that is no number fails with 3464, as a whole number does.
    EXPECT_EQ(truthOf("1.5 = 'x'"), "3464");
}

// Joins the given number of copies of piece, with between placed only between them. repeated("1",
// 3, " + ") is "1 + 1 + 1", and times 0 gives an empty text.
std::string repeated(const std::string& piece, std::size_t times, const std::string& between = {}) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += (i == 0 ? "" : between) + piece;
    return text;
}

// Every walk of an expression recurses as deep as it nests or chains; past the limit a
// statement is refused as too complex, naming the limit, where it would have run out of
// stack. At the limit it still reads and gives its value.
TEST(SqlParserTest, StatementsNestedOrChainedPastTheLimitAreRefusedByName) {
    // This is the constant both the parser and the evaluator hold to. The tool's message near the
    // end of this file names it as 500 levels.
    const std::size_t limit = maxExpressionDepth;
    auto parenthesised = [](std::size_t levels) {
        return "SELECT * FROM t WHERE " + repeated("(", levels) + "1 = 1" + repeated(")", levels);
    };
    // The outermost expression is a level of its own; a sum of n terms is n levels, and its
    // comparison one more.
    EXPECT_EQ(truthOf(repeated("(", limit - 1) + "1 = 1" + repeated(")", limit - 1)), "true");
    // The left side is limit - 1, and so is the sum of limit - 1 ones, so the condition is true
    // while the chain reaches the limit.
    EXPECT_EQ(truthOf(std::to_string(limit - 1) + " = " + repeated("1", limit - 1, " + ")), "true");
    // The NOTs cancel only if their count is even; with a limit of 500 there are 498, leaving 1 =
    // 1 true.
    EXPECT_EQ(truthOf(repeated("NOT ", limit - 2) + "1 = 1"), "true");
    // Likewise the limit - 2 unary minuses (498 for a limit of 500) cancel in pairs and leave 1.
    EXPECT_EQ(truthOf("1 = " + repeated("- ", limit - 2) + "1"), "true");
    // Each statement goes past the limit in one way: nesting, a chain of +, OR or &, or repeated
    // NOT or unary minus. They cover WHERE, SET and VALUES, and some go far past the limit, to
    // tens of thousands of levels.
    for (const std::string& statement :
         {parenthesised(limit), parenthesised(10000),
          "SELECT * FROM t WHERE 1 = " + repeated("1", limit, " + "),
          "SELECT * FROM t WHERE 1 = " + repeated("1", 30000, " + "),
          "SELECT * FROM t WHERE " + repeated("a = 1", 5000, " OR "),
          "SELECT * FROM t WHERE " + repeated("NOT ", 20000) + "a",
          "UPDATE t SET a = " + repeated("-", 20000) + "1",
          "INSERT INTO t (a) VALUES (" + repeated("'x'", 2000, " & ") + ")"}) {
        try {
            parseStatement(statement);
            // Getting here means a statement past the limit was read. Only its first 60 characters
            // are printed, since the statements run to tens of thousands.
            ADD_FAILURE() << statement.substr(0, 60) << " was read";
        } catch (const SqlError& error) {
            EXPECT_EQ(error.number(), ErrorNumber::QueryTooComplex) << statement.substr(0, 60);
            // The detail must name the limit itself, as "<limit> levels".
            EXPECT_NE(error.detail().find(std::to_string(limit) + " levels"), std::string::npos)
                << error.detail();
        }
    }

    // A tree made by other means than the parser is held to the same limit by the evaluator.
    class NoColumns : public RowValues {
    public:
        NoColumns() : RowValues(file::TextOrder::Jet4) {}
        Variant column(std::size_t) override { return Variant::null(); }
    } row;
    // The literal 1 gets one Negate node wrapped around it per pass, limit in all, so the tree is
    // one level deeper than the parser lets through.
    auto tree = SqlExpression::literal(Variant::longInteger(1));
    for (std::size_t level = 1; level <= limit; ++level) {
        // literal({}) only supplies a fresh node. Its kind becomes Negate, and the tree built so
        // far becomes its one operand.
        auto negation = SqlExpression::literal({});
        negation->kind = SqlExpression::Kind::Negate;
        negation->operands.push_back(std::move(tree));
        tree = std::move(negation);
    }
    try {
        evaluate(*tree, row);
        ADD_FAILURE() << "a tree deeper than the limit was evaluated";
    } catch (const SqlError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::QueryTooComplex);
    }
    // The child is limit - 1 negations over 1, which is at the limit and must evaluate. With an
    // odd count, such as 499 for a limit of 500, it gives -1.
    EXPECT_EQ(evaluate(*tree->operands[0], row).integerValue(), -1) << "at the limit";
}

TEST(LinkedDatabaseTest, LinksAreFollowedToTheirFileOrItsTailBesideTheFrontEnd) {
    // Each file holds one byte; only that it exists matters to the search.
    ScratchFolder scratch;
    namespace fs = std::filesystem;
    auto make = [&](const std::string& relative) {
        fs::path path = scratch.path(relative);
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
        return path.string();
    };
    std::string front = make("front/list.mdb");
    std::string data = make("front/data/list.mdb");
    std::string beside = make("front/list2.mdb");
    std::string deep = make("front/deep/list2.mdb");
    std::string other = make("other/x.mdb");
    // A relative link is resolved against the folder of the front-end file.
    EXPECT_EQ(findLinkedDatabase(front, "data/list.mdb").found, data) << "relative to the front";
    EXPECT_EQ(findLinkedDatabase(front, other).found, other) << "absolute";
    // The found path keeps the .. as written instead of a normalised form.
    EXPECT_EQ(findLinkedDatabase(front, "..\\other\\x.mdb").found,
              scratch.path("front/../other/x.mdb"));
    // The tails db\deep\list2.mdb, deep\list2.mdb and list2.mdb are tried beside the front end,
    // longest first. front/deep/list2.mdb exists, so it wins over front/list2.mdb.
    EXPECT_EQ(findLinkedDatabase(front, "C:\\db\\deep\\list2.mdb").found, deep)
        << "the longest tail that is there wins";
    // A UNC path gives its tails the same way, and of those only list2.mdb exists beside the front
    // end.
    EXPECT_EQ(findLinkedDatabase(front, "\\\\server\\share\\list2.mdb").found, beside);
    EXPECT_EQ(findLinkedDatabase(front, "C:\\DB\\Deep\\LIST2.MDB").found, deep)
        << "Windows names are found without regard to case";
    EXPECT_EQ(findLinkedDatabase(front, "c:\\List2.Mdb").found, beside);
    // The file there is data/list.mdb, and this forward-slash path, with other letter case, is not
    // found.
    EXPECT_FALSE(findLinkedDatabase(front, "Data/List.mdb").found)
        << "a path of this machine keeps its case";
    // When nothing is found, lookedAt lists every place tried: longest tail first, drive left off,
    // each under the front end's folder.
    LinkedDatabaseSearch missing = findLinkedDatabase(front, "C:\\db\\deep\\gone.mdb");
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(missing.lookedAt, (std::vector<std::string>{scratch.path("front/db/deep/gone.mdb"),
                                                          scratch.path("front/deep/gone.mdb"),
                                                          scratch.path("front/gone.mdb")}));
    // A bare drive has no tail, so the only place looked at is the text as written.
    EXPECT_EQ(findLinkedDatabase(front, "C:").lookedAt, std::vector<std::string>{"C:"});
}

TEST(SqlParserTest, DateLiteralsInJetsForms) {
    // Dates are day counts from 12/30/1899, so that date is 0 and 1/1/1900 is 2.
    EXPECT_EQ(parseJetDate("12/30/1899"), 0.0);
    EXPECT_EQ(parseJetDate("1/1/1900"), 2.0);
    EXPECT_EQ(parseJetDate("2003-01-02"), parseJetDate("1/2/2003"));
    // Two-digit years below 30 fall in the 2000s, and others, such as 45, in the 1900s.
    EXPECT_EQ(parseJetDate("1/2/03"), parseJetDate("1/2/2003")) << "two-digit years below 30";
    EXPECT_EQ(parseJetDate("1/2/45"), parseJetDate("1/2/1945"));
    // 6:00 PM is three quarters of a day, added to the date's whole count. 2004 is a leap year, so
    // 2/29/2004 reads, while 2/29/2003 below does not.
    EXPECT_EQ(parseJetDate("2/29/2004 6:00 PM"), *parseJetDate("2/29/2004") + 0.75);
    // A time alone gives only the fraction of the day, so midnight is 0.
    EXPECT_EQ(parseJetDate("12:00:00 AM"), 0.0);
    // Refused forms give an empty result. They cover an invalid day or month, a date without a
    // year, hour 25, an unknown AM/PM marker and an empty text.
    for (const char* wrong : {"2/29/2003", "13/1/2003", "1/2", "25:00", "1/2/2003 1:00 XM", ""})
        EXPECT_FALSE(parseJetDate(wrong)) << wrong;
}

// The fixture for tests that open files of the corpus; REQUIRE_MDB_CORPUS runs before each test.
// Every helper goes through the one engine, so errorText(engine) reports the latest failure.
class SqlTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_MDB_CORPUS(); }

    // A failed statement is recorded as a test failure with the engine's error text. The status is
    // still returned, so the test goes on.
    Status run(Database& database, const std::string& statement) {
        Status status = database.execute(statement);
        EXPECT_EQ(status, statusOk) << statement << ": " << errorText(engine);
        return status;
    }

    // The records of a statement's result, one line a record as the dump tool writes them.
    std::vector<std::string> rows(const Database& database, const std::string& statement) {
        std::shared_ptr<Recordset> result;
        Status status = database.openRecordset(statement, -1, result);
        EXPECT_EQ(status, statusOk) << statement << ": " << errorText(engine);
        // The EXPECT above has already reported the failure, so an empty list is returned and the
        // caller's comparison fails instead of reading a missing recordset.
        if (failed(status))
            return {};
        std::vector<std::string> found;
        std::shared_ptr<Collection<Field>> fields;
        result->fields(fields);
        bool atEnd = false;
        // eof is read before the first record and after each moveNext, so an empty result gives no
        // lines.
        for (result->eof(atEnd); !atEnd; result->moveNext(), result->eof(atEnd)) {
            std::string line;
            for (std::size_t i = 0; i < fields->count(); ++i) {
                std::shared_ptr<Field> field;
                fields->item(i, field);
                Variant value;
                field->value(value);
                // Fields are joined by commas, a Null is written as "-", and anything else goes
                // through text(). A record with C = 2 and E = 333333333 gives "2,333333333".
                line += (i ? "," : "") + (value.isNull() ? std::string("-") : text(value));
            }
            found.push_back(line);
        }
        return found;
    }

    // The first field of every record of a recordset, from its first record.
    static std::vector<std::string> texts(Recordset& recordset) {
        std::vector<std::string> found;
        // column(recordset, 0) supplies the first field of each record, and a Null shows as "-".
        for (const Variant& value : column(recordset, 0))
            found.push_back(value.isNull() ? "-" : value.stringValue());
        return found;
    }

    static std::string text(const Variant& value) {
        // A value that is not a text is shown through its integer value.
        return value.isString() ? value.stringValue() : std::to_string(value.integerValue());
    }

    // The engine every test of the fixture opens its databases with and reads errors from.
    DBEngine engine;
};

// The fill tool's table (nine Text columns, no index) holding a generated list: name
// (data1), address, city, state, ZIP (data6) and county (data7, empty on every third).
std::string filledTable(const ScratchFolder& scratch, const std::string& name, int records,
                        const std::string& jet = {}) {
    // Each record i is six tab-separated fields ending in CR LF. i = 14 gives "NAME 14", "14 MAIN
    // ST", "TOWN0" (14 % 7 = 0), "TX", "75014" and "DALLAS" (14 % 3 is not 0).
    std::string list = scratch.path(name + ".txt");
    {
        // The stream lives only inside this block, so the list is written and closed before
        // mdbfill reads it.
        std::ofstream out(list);
        for (int i = 0; i < records; ++i)
            out << "NAME " << i << "\t" << i << " MAIN ST\tTOWN" << i % 7 << "\tTX\t"
                << 75000 + i % 50 << "\t" << (i % 3 ? "DALLAS" : "") << "\r\n";
    }
    std::string path = scratch.path(name + ".mdb");
    // jet is appended after --empty: " --jet3" asks for a Jet3 file, and an empty jet gives the
    // one DeletedHalfComesBackThroughInserts treats as Jet4.
    runCommand(std::string(QUILLAN_BUILD_DIR) + "/mdbfill " + shellQuoted(list) + " " +
               shellQuoted(path) + " --empty" + jet);
    return path;
}

TEST_F(SqlTest, ConditionsOnEveryTypeOfColumn) {
    // Table1 of this file holds two records, with A "abcdefg" and "a". Each condition tests one
    // column type and picks one record, the other or both.
    auto database = open(engine, corpusFile("jackcess/testV2000.mdb"), {}, false, true);
    ASSERT_TRUE(database);
    const std::vector<std::string> first{"abcdefg"}, second{"a"}, both{"abcdefg", "a"};
    EXPECT_EQ(rows(*database, "SELECT A FROM Table1 WHERE C > 1 AND D = 222"), first);
    EXPECT_EQ(rows(*database, "SELECT A FROM Table1 WHERE E BETWEEN 1 AND 333333333"), first);
    EXPECT_EQ(rows(*database, "SELECT A FROM Table1 WHERE F IN (444.555, 1.5)"), first);
    EXPECT_EQ(rows(*database, "SELECT A FROM Table1 WHERE G >= #1/1/1980#"), second);
    EXPECT_EQ(rows(*database, "SELECT A FROM Table1 WHERE G < #1974-09-21 00:00:01#"), first);
    EXPECT_EQ(rows(*database, "SELECT A FROM Table1 WHERE H = 3.5 AND I = True"), first);
    EXPECT_EQ(rows(*database, "SELECT A FROM Table1 WHERE NOT I"), second);
    // Either side of OR can select a record; C = 0 holds for "a", the second record.
    EXPECT_EQ(rows(*database, "SELECT A FROM Table1 WHERE B LIKE 'H*P' OR C = 0"), both);
    // Descending on the date column G puts "a" first, whose G is from 1980 on, ahead of "abcdefg",
    // whose G is before 1974-09-21 00:00:01.
    EXPECT_EQ(rows(*database, "SELECT A FROM Table1 ORDER BY G DESC"),
              (std::vector<std::string>{"a", "abcdefg"}));
    std::shared_ptr<Recordset> computed;
    // A select with a computed column is refused with 3251, and the message names the column.
    EXPECT_EQ(
        errorNumber(database->openRecordset("SELECT A, E * 2 AS Twice FROM Table1", -1, computed)),
        3251);
    EXPECT_NE(errorText(engine).find("'Twice' is computed"), std::string::npos);
    // A's texts cannot be compared with the number 1, so the UPDATE fails with 3464, as 'abc' = 1
    // does.
    EXPECT_EQ(errorNumber(database->execute("UPDATE Table1 SET A = 'x' WHERE A = 1")), 3464);
}

TEST_F(SqlTest, SelectInsertAndUpdateKeepNamesOrderAndValues) {
    ScratchFolder scratch;
    std::string path = filledTable(scratch, "list", 30);
    auto database = open(engine, path);
    ASSERT_TRUE(database);
    // Of the 30 records, TOWN0 is i % 7 = 0 (0, 7, 14, 21 and 28), and a ZIP of at least 75014
    // keeps 14, 21 and 28. The lowercase 'town0' matches TOWN0 because case is ignored.
    run(*database, "INSERT INTO Table1 (data1, data6) SELECT data1 & ' COPY', data6 FROM Table1 "
                   "WHERE data6 >= '75014' AND data4 = 'town0' ORDER BY data1 DESC");
    EXPECT_EQ(database->recordsAffected(), 3) << "NAME 14, 21 and 28";
    // The copies read back in the order the INSERT's SELECT gave them, data1 descending.
    EXPECT_EQ(rows(*database, "SELECT data1 FROM Table1 WHERE data1 LIKE '* COPY'"),
              (std::vector<std::string>{"NAME 28 COPY", "NAME 21 COPY", "NAME 14 COPY"}))
        << "added in the order of the select that gave them";
    // Without a column list the values go to the columns in the table's order. The fifth, '00001',
    // lands in data6, as the later select of data6 shows.
    run(*database, "INSERT INTO Table1 VALUES ('ALONE', Null, Null, Null, '00001', Null, Null, "
                   "Null, Null)");
    // Records with i % 3 = 0 have an empty county, found by IS NULL, and a ZIP below 75010 keeps
    // 0, 3, 6 and 9. ALONE's Null county and ZIP 00001 add it, while the COPY rows have ZIPs from
    // 75014. ALONE's data5 is Null, so & makes its data8 "00001-".
    run(*database, "UPDATE Table1 SET data8 = data6 & '-' & data5, data9 = 'X' WHERE data7 IS "
                   "NULL AND data6 < '75010'");
    EXPECT_EQ(database->recordsAffected(), 5) << "NAME 0, 3, 6 and 9, and ALONE (no state)";
    // data9 was set to 'X' and is found as 'x'. Descending data8 puts "75009-TX" first and
    // "00001-" last.
    EXPECT_EQ(rows(*database, "SELECT data1 AS Who, data8 FROM Table1 WHERE data9 = 'x' "
                              "ORDER BY data8 DESC, data1"),
              (std::vector<std::string>{"NAME 9,75009-TX", "NAME 6,75006-TX", "NAME 3,75003-TX",
                                        "NAME 0,75000-TX", "ALONE,00001-"}));
    // ZIPs below '75003' are i = 0, 1 and 2, plus ALONE, whose city is Null.
    EXPECT_EQ(rows(*database, "SELECT DISTINCT data4 FROM Table1 WHERE data6 < '75003'"),
              (std::vector<std::string>{"-", "TOWN0", "TOWN1", "TOWN2"}))
        << "duplicates go, the rest in the order of the column, Null first";

    std::shared_ptr<Recordset> named;
    // The column is named through the table's alias and renamed Who, and 'alone' finds ALONE.
    ASSERT_EQ(database->openRecordset("SELECT t.data1 AS Who FROM Table1 AS t WHERE data1 = "
                                      "'alone'",
                                      -1, named),
              statusOk);
    std::shared_ptr<Collection<Field>> fields;
    named->fields(fields);
    std::shared_ptr<Field> who;
    ASSERT_EQ(fields->item(0, who), statusOk);
    EXPECT_EQ(who->name(), "Who");
    // Writing the field Who through this result writes data1 of the underlying record.
    ASSERT_EQ(named->edit(), statusOk) << "a select over one table can be changed";
    ASSERT_EQ(who->setValue(Variant::text("TOGETHER")), statusOk);
    ASSERT_EQ(named->update(), statusOk);
    EXPECT_EQ(rows(*database, "SELECT data6 FROM Table1 WHERE data1 = 'together'"),
              std::vector<std::string>{"00001"});
    // setIndex on a query result fails with 3251.
    EXPECT_EQ(errorNumber(named->setIndex("")), 3251) << "query results have no index";
    std::shared_ptr<Recordset> distinct;
    ASSERT_EQ(database->openRecordset("SELECT DISTINCT data1 FROM Table1", -1, distinct), statusOk);
    // A DISTINCT result cannot be edited; edit fails with 3027.
    EXPECT_EQ(errorNumber(distinct->edit()), 3027);

    // execute refuses a SELECT with 3065, and openRecordset refuses a DELETE with 3219.
    EXPECT_EQ(errorNumber(database->execute("SELECT * FROM Table1")), 3065);
    EXPECT_EQ(errorNumber(database->openRecordset("DELETE FROM Table1", -1, distinct)), 3219);
    // An unknown name in a SELECT list is taken as a parameter, which has no value, as the message
    // below shows.
    EXPECT_EQ(errorNumber(database->openRecordset("SELECT Nothing FROM Table1", -1, distinct)),
              3061);
    EXPECT_EQ(errorText(engine), "3061 Too few parameters. Expected 1.");
    // An unknown table gives 3078, an unknown column in an INSERT list 3265, and fewer values than
    // columns 3346.
    EXPECT_EQ(errorNumber(database->openRecordset("SELECT * FROM Nowhere", -1, distinct)), 3078);
    EXPECT_EQ(errorNumber(database->execute("INSERT INTO Table1 (data1, Z) VALUES (1, 2)")), 3265);
    EXPECT_EQ(errorNumber(database->execute("INSERT INTO Table1 (data1, data3) VALUES (1)")), 3346);
}

// A primary key and a WHERE agree on which texts are the same: what the key refuses as a
// duplicate, the condition finds; ORDER BY and DISTINCT follow the keys too.
TEST_F(SqlTest, KeysAndConditionsAgreeOnAccentsCaseAndTrailingBlanks) {
    ScratchFolder scratch;
    // One file and table per pass. key is the text column of the primary key, and other is a
    // second text column that takes a different value on each insert.
    struct Case {
        const char* file;
        std::string table;
        std::string key;   // the primary key's text column
        std::string other; // another text column
    };
    for (const Case& c :
         {Case{"jackcess/testIndexPropertiesV2003.mdb", "TableUnique2_temp", "row", "data1"},
          Case{"jackcess/testIndexCodesV1997.mdb", "Table1", "name", "data"}}) {
        SCOPED_TRACE(c.file);
        std::string path = scratch.copy(c.file);
        auto database = open(engine, path);
        ASSERT_TRUE(database);
        const std::string& key = c.key;
        const std::string& table = c.table;
        int serial = 0;
        // serial numbers the other column's values 'x1', 'x2' and on, so inserted rows differ
        // outside the key. The lambda returns the error number, 0 on success.
        auto insert = [&](const std::string& value) {
            return errorNumber(database->execute("INSERT INTO " + table + " (" + key + ", " +
                                                 c.other + ") VALUES (" + value + ", 'x" +
                                                 std::to_string(++serial) + "')"));
        };
        // éclair goes in first, and the inserts after it test which texts the key takes as the
        // same one.
        EXPECT_EQ(insert("'\u00e9"
                         "clair'"),
                  0)
            << errorText(engine);
        EXPECT_EQ(insert("'\u00c9"
                         "CLAIR'"),
                  3022)
            << "case";
        EXPECT_EQ(insert("'\u00e9"
                         "clair  '"),
                  3022)
            << "trailing blanks";
        EXPECT_EQ(insert("'eclair'"), 0) << "an accent makes another key";
        EXPECT_EQ(insert("'  eclair'"), 0) << "leading blanks count";
        EXPECT_EQ(insert("'row7 '"), 3022) << "row7 is there already";
        // The condition finds éclair from 'ÉCLAIR ' with a trailing blank, as the key did.
        EXPECT_EQ(rows(*database, "SELECT " + key + " FROM " + table + " WHERE " + key +
                                      " = '\u00c9"
                                      "CLAIR '"),
                  std::vector<std::string>{"\u00e9"
                                           "clair"});
        // LIKE '*CLAIR' finds all three forms. Descending key order puts the accented one first
        // and the one with leading blanks last.
        EXPECT_EQ(rows(*database, "SELECT " + key + " FROM " + table + " WHERE " + key +
                                      " LIKE '*CLAIR' ORDER BY " + key + " DESC"),
                  (std::vector<std::string>{"\u00e9"
                                            "clair",
                                            "eclair", "  eclair"}));
        // DISTINCT gives the records in key order, each found through a differently cased or
        // padded form; 'row7  ' finds row7.
        EXPECT_EQ(rows(*database, "SELECT DISTINCT " + key + " FROM " + table + " WHERE " + key +
                                      " IN ('ECLAIR', '\u00c9"
                                      "CLAIR', 'row7  ')"),
                  (std::vector<std::string>{"eclair",
                                            "\u00e9"
                                            "clair",
                                            "row7"}));
        // indexProblems reads the closed file, so the index on disk must agree with the inserted
        // rows.
        ASSERT_EQ(database->close(), statusOk);
        EXPECT_EQ(indexProblems(path), std::vector<std::string>{});
    }
}

// A unique index over several columns calls no key with a Null in it a duplicate: the file
// Access wrote holds (Null, Null) twice in DataIndex, unique over data1 and data2, and so a
// key with one Null column repeats too; a key without Null does not.
TEST_F(SqlTest, AUniqueIndexTakesEveryKeyThatHasANull) {
    ScratchFolder scratch;
    std::string path = scratch.copy("jackcess/testIndexPropertiesV2003.mdb");
    auto database = open(engine, path);
    ASSERT_TRUE(database);
    // The file already holds two records with both columns Null.
    EXPECT_EQ(rows(*database, "SELECT row FROM TableUnique2_temp WHERE data1 IS NULL AND data2 "
                              "IS NULL"),
              (std::vector<std::string>{"row5", "row10"}));
    const std::string insert = "INSERT INTO TableUnique2_temp (row, data1, data2) VALUES ";
    // Inserts with a Null in either column are all taken. That includes 'stuff' and 'STUFF ',
    // which would be one key without their Null.
    run(*database, insert + "('n1', Null, Null)");
    run(*database, insert + "('n2', 'stuff', Null)");
    run(*database, insert + "('n3', 'STUFF ', Null)");
    run(*database, insert + "('n4', Null, 13)");
    // With no Null, keys compare as usual: 'Stuff' and 13 matches row0's stuff and 13 regardless
    // of case, and the insert fails with 3022.
    EXPECT_EQ(errorNumber(database->execute(insert + "('n5', 'Stuff', 13)")), 3022)
        << "row0 holds stuff and 13";
    ASSERT_EQ(database->close(), statusOk);
    EXPECT_EQ(indexProblems(path), std::vector<std::string>{});
}

// A statement that fails on one record changes none: the table reads as before it.
TEST_F(SqlTest, AFailedStatementChangesNothing) {
    ScratchFolder scratch;
    std::string path = scratch.copy("jackcess/testV2000.mdb");
    // The export before any statement runs, to be compared once the database is closed.
    std::string before = mdbExport(path, "Table1");
    {
        auto database = open(engine, path);
        ASSERT_TRUE(database);
        // C is a Byte. 300 - C * 100 gives 100 for the first record (C = 2) but 300 for the second
        // (C = 0).
        EXPECT_EQ(errorNumber(database->execute("UPDATE Table1 SET C = 300 - C * 100")), 3349)
            << "the second record's Byte goes past 255, after the first was changed";
        // E is raised for the first record before 1 / C fails on the second, so that change must
        // be undone too.
        EXPECT_EQ(errorNumber(database->execute("UPDATE Table1 SET E = E + 1, F = 1 / C")), 3219)
            << "the second record divides by zero";
        // Both records keep their values: C is 2 and 0, and E is 333333333 and 0.
        EXPECT_EQ(rows(*database, "SELECT C, E FROM Table1"),
                  (std::vector<std::string>{"2,333333333", "0,0"}));
        ASSERT_EQ(database->close(), statusOk);
    }
    // The whole table exports as before, so neither failed statement left a change in the file.
    EXPECT_EQ(mdbExport(path, "Table1"), before);
}

// Half of a table deleted through SQL and added again through SQL reads as the table did,
// in Jet 3 and Jet 4.
TEST_F(SqlTest, DeletedHalfComesBackThroughInserts) {
    ScratchFolder scratch;
    // A pass without an option, the Jet4 file, then one with --jet3, each under its own name in
    // the same folder.
    for (const std::string jet : {"", " --jet3"}) {
        std::string path = filledTable(scratch, jet.empty() ? "jet4" : "jet3", 400, jet);
        // The lines are sorted so the later comparison does not depend on where records are
        // placed. 401 is the header plus 400 records.
        std::vector<std::string> original = sorted(lines(mdbExport(path, "Table1")));
        ASSERT_EQ(original.size(), 401u);
        auto database = open(engine, path);
        ASSERT_TRUE(database);
        // A ZIP below 75025 is i % 50 < 25, 200 of the 400 records. An empty county adds those
        // among the rest with i % 3 = 0, so more than 200 go.
        const std::string half = " FROM Table1 WHERE data6 < '75025' OR data7 IS NULL";
        // The records are read before the DELETE, as comma-separated lines, so they can be
        // inserted again.
        std::vector<std::string> removed =
            rows(*database, "SELECT data1, data3, data4, data5, data6, data7" + half);
        run(*database, "DELETE" + half);
        EXPECT_EQ(database->recordsAffected(), static_cast<std::int32_t>(removed.size()));
        EXPECT_GT(removed.size(), 200u);
        EXPECT_TRUE(rows(*database, "SELECT *" + half).empty());
        for (const std::string& row : removed) {
            std::string values;
            std::size_t from = 0;
            // The row is split at each comma. When no comma remains, substr with npos takes the
            // rest and the loop ends. The generated values hold no comma or quote, so this split
            // and the quoting give them back as written.
            for (std::size_t comma = row.find(','); from <= row.size();
                 comma = row.find(',', from)) {
                std::string value = row.substr(from, comma - from);
                values +=
                    (values.empty() ? "" : ", ") + (value == "-" ? "Null" : "'" + value + "'");
                if (comma == std::string::npos)
                    break;
                from = comma + 1;
            }
            run(*database, "INSERT INTO Table1 (data1, data3, data4, data5, data6, data7) "
                           "VALUES (" +
                               values + ")");
        }
        ASSERT_EQ(database->close(), statusOk);
        // With half deleted and inserted again, the table exports the same lines as before, and
        // structureProblems finds nothing wrong in the file.
        EXPECT_EQ(sorted(lines(mdbExport(path, "Table1"))), original) << jet;
        EXPECT_TRUE(structureProblems(path).empty()) << jet;
    }
}

// Parameters by name (a name no column has) and "?"; statements inside a transaction go
// with its rollback, and a result keeps only the rows that are still there.
TEST_F(SqlTest, ParametersTransactionsAndCopiesOfRows) {
    ScratchFolder scratch;
    std::string path = filledTable(scratch, "list", 12);
    auto database = open(engine, path);
    ASSERT_TRUE(database);
    std::shared_ptr<Recordset> found;
    // The runner carries a value for the named parameter [Which Town]. 'town3' finds TOWN3, which
    // is i % 7 = 3 among 12 records: 3 and 10.
    SqlRunner withValue(*database, *engine.errors(), {{"Which Town", Variant::text("town3")}});
    ASSERT_EQ(withValue.open("SELECT data1 FROM Table1 WHERE data4 = [Which Town]", true, found),
              statusOk);
    EXPECT_EQ(texts(*found), (std::vector<std::string>{"NAME 3", "NAME 10"}));
    SqlRunner without(*database, *engine.errors());
    // Without values the statement lacks three. [Which Town] and [which town] count as one name,
    // and each ? counts on its own.
    EXPECT_EQ(errorNumber(without.open("SELECT * FROM Table1 WHERE data4 = [Which Town] OR data5 "
                                       "= ? OR data6 = [which town] OR data7 = ?",
                                       true, found)),
              3061);
    EXPECT_EQ(errorText(engine), "3061 Too few parameters. Expected 3.") << "one name, two ?";

    // SELECT * without a column list copies the two TOWN1 records, 1 and 8.
    run(*database, "INSERT INTO Table1 SELECT * FROM Table1 WHERE data4 = 'TOWN1'");
    EXPECT_EQ(database->recordsAffected(), 2) << "columns matched by their names";
    std::shared_ptr<Recordset> result;
    // This result stays open through both transactions below, and its later reads show what each
    // rollback does to it.
    ASSERT_EQ(database->openRecordset("SELECT data1 FROM Table1 WHERE data4 = 'TOWN1'", -1, result),
              statusOk);
    EXPECT_EQ(texts(*result), (std::vector<std::string>{"NAME 1", "NAME 8", "NAME 1", "NAME 8"}));
    ASSERT_EQ(engine.beginTrans(), statusOk);
    // The DELETE and the UPDATE both run inside the transaction, and the rollback undoes both.
    run(*database, "DELETE FROM Table1 WHERE data1 = 'NAME 8'");
    run(*database, "UPDATE Table1 SET data9 = 'gone' WHERE data4 = 'TOWN1'");
    ASSERT_EQ(engine.rollback(), statusOk);
    EXPECT_EQ(texts(*result), (std::vector<std::string>{"NAME 1", "NAME 8", "NAME 1", "NAME 8"}))
        << "the rollback brings the deleted rows back";
    EXPECT_TRUE(rows(*database, "SELECT * FROM Table1 WHERE data9 = 'gone'").empty());
    ASSERT_EQ(engine.beginTrans(), statusOk);
    // A row inserted in the transaction shows in a result opened after it. After the rollback that
    // result drops it, going from 5 back to 4.
    run(*database, "INSERT INTO Table1 (data1, data4) VALUES ('NAME 99', 'TOWN1')");
    ASSERT_EQ(database->openRecordset("SELECT data1 FROM Table1 WHERE data4 = 'TOWN1'", -1, result),
              statusOk);
    EXPECT_EQ(texts(*result).size(), 5u);
    ASSERT_EQ(engine.rollback(), statusOk);
    EXPECT_EQ(texts(*result).size(), 4u) << "a row the rollback took away leaves the result";
}

TEST_F(SqlTest, StoredQueriesRunByKindAndTheOthersAreRefusedByName) {
    ScratchFolder scratch;
    std::string path = scratch.copy("jackcess/queryTestV2000.mdb");
    auto database = open(engine, path);
    ASSERT_TRUE(database);
    // Four rows go in so that the stored DeleteQuery has two rows that meet its condition and two
    // that do not.
    for (const char* word : {"apple", "zebra", "blah", "cat"})
        run(*database, std::string("INSERT INTO Table1 (col1, col2) VALUES ('") + word + "', 'x')");
    // A stored query's name is run as a statement.
    run(*database, "DeleteQuery");
    EXPECT_EQ(database->recordsAffected(), 2) << "col1 > \"blah\": zebra and cat";
    EXPECT_EQ(rows(*database, "SELECT col1 FROM Table1 ORDER BY col1"),
              (std::vector<std::string>{"apple", "blah"}));

    std::shared_ptr<Recordset> result;
    // Each stored query of a kind outside the subset is refused with 3251, and the message names
    // the query and its kind.
    for (auto [query, kind] : {std::pair{"MakeTableQuery", "a make-table query"},
                               {"CrosstabQuery", "a crosstab query"},
                               {"UnionQuery", "a union query"},
                               {"PassthroughQuery", "a pass-through query"},
                               {"DataDefinitionQuery", "a data-definition query"},
                               {"SelectQuery", "a query over several tables"}}) {
        EXPECT_EQ(errorNumber(database->openRecordset(query, -1, result)), 3251) << query;
        EXPECT_NE(errorText(engine).find(std::string("'") + query + "' is " + kind),
                  std::string::npos)
            << errorText(engine);
    }
    // UpdateQuery cannot get values for its names, so it fails with 3061.
    EXPECT_EQ(errorNumber(database->execute("UpdateQuery")), 3061)
        << "its parameter and the columns of a table it does not name";

    auto like = open(engine, corpusFile("ucanaccess/accessLike.mdb"), {}, false, true);
    ASSERT_TRUE(like);
    // Running the stored query by name gives the one record matching LIKE "d*#".
    EXPECT_EQ(rows(*like, "q_like2"), std::vector<std::string>{"dd1"}) << "LIKE \"d*#\"";
    std::shared_ptr<Collection<QueryDef>> queries;
    ASSERT_EQ(like->queryDefs(queries), statusOk);
    std::shared_ptr<QueryDef> stored;
    // The first stored query's SQL reads back as stored, with its double quotes and brackets.
    queries->item(0, stored);
    std::string sql;
    ASSERT_EQ(stored->sql(sql), statusOk);
    EXPECT_EQ(sql, "SELECT Campo2 FROM [t_like2] WHERE Campo2 LIKE \"d*#\"");
    std::int32_t affected = 0;
    // A stored SELECT cannot be executed; it gives 3065, as a SELECT passed to execute does.
    EXPECT_EQ(errorNumber(stored->execute(affected)), 3065);
}

TEST_F(SqlTest, LinkedTablesAreFollowedToTheFileBesideTheLink) {
    ScratchFolder scratch;
    std::string linked = scratch.copy("ucanaccess/linked.mdb");
    auto database = open(engine, linked);
    ASSERT_TRUE(database);
    std::shared_ptr<Recordset> recordset;
    // Table1 links to C:\db\linkee1.mdb, which is not in the scratch folder yet. The message lists
    // the tails tried, db/linkee1.mdb then linkee1.mdb, and first names the last place looked.
    EXPECT_EQ(errorNumber(database->openRecordset("table1", -1, recordset)), 3024);
    EXPECT_EQ(errorText(engine), "3024 The file '" + scratch.path("linkee1.mdb") +
                                     "' does not exist. 'Table1' is a linked table of "
                                     "'C:\\db\\linkee1.mdb'; it was looked for as " +
                                     scratch.path("db/linkee1.mdb") + " and " +
                                     scratch.path("linkee1.mdb") + ".");

    // With linkee1.mdb copied beside the link, the engine's export of Table1 through the link
    // equals mdb-export reading the linked file itself.
    std::string linkee = scratch.copy("ucanaccess/linkee1.mdb");
    std::string expected = mdbExport(linkee, "Table1");
    std::string ours;
    ASSERT_EQ(exportTable(*database, "Table1", ours), statusOk) << errorText(engine);
    EXPECT_EQ(ours, expected);
    // The UPDATE through the link appends '!' to field1 of record 1.
    run(*database, "UPDATE Table1 SET field1 = field1 & '!' WHERE ID = 1");
    ASSERT_EQ(database->close(), statusOk);
    EXPECT_NE(mdbExport(linkee, "Table1").find("\"ciao bello!\""), std::string::npos)
        << "the change goes into the file the table lives in";
    // The file holding the link is unchanged byte for byte.
    EXPECT_EQ(sha256(linked), sha256(corpusFile("ucanaccess/linked.mdb")));

    // Named without a folder, the database is in the current one, and the link's file is
    // found there in any case of its letters, as with the folder named.
    std::filesystem::rename(linkee, scratch.path("LinKee1.MDB"));
    // Both tools run from inside the scratch folder, naming the database with and without "./".
    // Each prints the changed record.
    for (const std::string named : {"linked.mdb", "./linked.mdb"})
        for (const std::string& tool :
             {"mdbdump " + named + " Table1", "mdbsql " + named + " 'SELECT * FROM Table1'"})
            EXPECT_EQ(runCommand("cd " + shellQuoted(scratch.path("")) + " && " +
                                 QUILLAN_BUILD_DIR + "/" + tool + " 2>&1"),
                      "ID,field1\n1,\"ciao bello!\"\n")
                << tool;
}

// Statements typed in a UTF-8 terminal on a Jet4 table without indexes: Cyrillic, Polish
// and Japanese texts joined, copied and inserted from a select keep every character, as
// mdb-export reads them. Jet3's code page and an index whose keys are not known for a
// character refuse it by name, and the file stays as it was.
TEST_F(SqlTest, Jet4TextKeepsEveryCharacterAndWhatCannotHoldOneRefuses) {
    ScratchFolder scratch;
    std::string list = scratch.path("world.txt");
    // Three records, one Cyrillic, one Polish and one Japanese, each with name, address, city and
    // ZIP, and an empty state and county.
    std::ofstream(list)
        << "\u041c\u0438\u0440 \u0422\u0440\u0443\u0434\t\u0443\u043b. 1\t"
           "\u041c\u043e\u0441\u043a\u0432\u0430\t\t10100\t\r\n"
           "\u0141ukasz \u017b\u00f3\u0142\u0107\tul. D\u0142uga 5\t"
           "Gda\u0144sk\t\t80001\t\r\n"
           "\u6f22\u5b57\u4eee\u540d\t\u5343\u4ee3\u7530\t\u6771\u4eac\t\t10000\t\r\n";
    std::string path = scratch.path("world.mdb");
    std::string fill = std::string(QUILLAN_BUILD_DIR) + "/mdbfill " + shellQuoted(list) + " ";
    runCommand(fill + shellQuoted(path) + " --empty");
    std::string tool = std::string(QUILLAN_BUILD_DIR) + "/mdbsql " + shellQuoted(path) + " ";
    // tool is captured by reference, so each later assignment to tool points sql at the Jet3 file
    // and then at the Unicode one.
    auto sql = [&](const std::string& statement) {
        return runCommand(tool + shellQuoted(statement) + " 2>&1");
    };
    // Every record gets an "x" appended to data1.
    EXPECT_EQ(sql("UPDATE Table1 SET data1 = data1 & 'x'"), "3 rows affected\n");
    // A column set to itself, and data8 taking data4, must both keep every character.
    EXPECT_EQ(sql("UPDATE Table1 SET data3 = data3, data8 = data4"), "3 rows affected\n");
    // ZIPs 10100 and 10000 are below '20000' and 80001 is not. The copies carry only data1, with
    // its x, and data4.
    EXPECT_EQ(sql("INSERT INTO Table1 (data1, data4) SELECT data1, data4 FROM Table1 WHERE "
                  "data6 < '20000'"),
              "2 rows affected\n");
    EXPECT_EQ(sql("INSERT INTO Table1 (data1) VALUES ('\u0141\u00f3d\u017a')"),
              "1 rows affected\n");
    std::vector<std::string> exported = lines(mdbExport(path, "Table1"));
    ASSERT_FALSE(exported.empty());
    exported.erase(exported.begin());
    // The header is dropped and the lines sorted. The expected lines are the texts as mdb-export
    // writes them, in UTF-8.
    EXPECT_EQ(sorted(exported),
              sorted({"\"\u041c\u0438\u0440 \u0422\u0440\u0443\u0434x\",\"\u0443\u043b. 1\","
                      "\"\u041c\u043e\u0441\u043a\u0432\u0430\",,\"10100\",,"
                      "\"\u041c\u043e\u0441\u043a\u0432\u0430\",,",
                      "\"\u0141ukasz \u017b\u00f3\u0142\u0107x\",\"ul. D\u0142uga 5\","
                      "\"Gda\u0144sk\",,\"80001\",,\"Gda\u0144sk\",,",
                      "\"\u6f22\u5b57\u4eee\u540dx\",\"\u5343\u4ee3\u7530\",\"\u6771\u4eac\",,"
                      "\"10000\",,\"\u6771\u4eac\",,",
                      "\"\u041c\u0438\u0440 \u0422\u0440\u0443\u0434x\",,"
                      "\"\u041c\u043e\u0441\u043a\u0432\u0430\",,,,,,",
                      "\"\u6f22\u5b57\u4eee\u540dx\",,\"\u6771\u4eac\",,,,,,",
                      "\"\u0141\u00f3d\u017a\",,,,,,,,"}));
    // Both names starting with Ł match with case ignored, and Łódź sorts before Łukasz.
    EXPECT_EQ(sql("SELECT data1 FROM Table1 WHERE data1 LIKE '\u0141*' ORDER BY data1"),
              "data1\n\"\u0141\u00f3d\u017a\"\n\"\u0141ukasz \u017b\u00f3\u0142\u0107x\"\n")
        << "o with acute before u";

    // A Jet3 file with one record, ZIP 10000.
    std::string jet3 = scratch.path("jet3.mdb");
    std::ofstream(scratch.path("jet3.txt")) << "ANNA\t1 MAIN\tDALLAS\tTX\t10000\t\r\n";
    runCommand(std::string(QUILLAN_BUILD_DIR) + "/mdbfill " +
               shellQuoted(scratch.path("jet3.txt")) + " " + shellQuoted(jet3) + " --empty --jet3");
    tool = std::string(QUILLAN_BUILD_DIR) + "/mdbsql " + shellQuoted(jet3) + " ";
    std::string before = sha256(jet3);
    // é is in Windows-1252, so the Jet3 file takes café.
    EXPECT_EQ(sql("UPDATE Table1 SET data9 = 'caf\u00e9' WHERE data6 = '10000'"),
              "1 rows affected\n")
        << "in the code page";
    // The hash after the accepted update, taken to show the refused one leaves the file as it is.
    before = sha256(jet3);
    // ń is not in Windows-1252, so the statement is refused, naming the column and the character.
    // The data9 = 'x' in the same statement is not applied either.
    EXPECT_EQ(sql("UPDATE Table1 SET data9 = 'x', data1 = 'Gda\u0144sk'"),
              "mdbsql: 3421 The value cannot be converted to the field's type. 'data1' cannot "
              "hold the character '\u0144' (U+0144): this database keeps its text in "
              "Windows-1252.\n");
    EXPECT_EQ(sha256(jet3), before);

    std::string unicode = scratch.copy("jackcess/testUnicodeCompV2003.mdb");
    tool = std::string(QUILLAN_BUILD_DIR) + "/mdbsql " + shellQuoted(unicode) + " ";
    before = sha256(unicode);
    // Record 5's text holds 漢, which has no known key, so appending to it is refused.
    EXPECT_EQ(sql("UPDATE [Table] SET [Unicode] = [Unicode] & 'x' WHERE ID = 5"),
              "mdbsql: 3251 The operation is not supported for this object. 'Unicode' holds the "
              "character '\u6f22' (U+6F22), whose place in an index is not known here.\n")
        << "the column is indexed";
    // Over all records, the first character without a key (М here) stops the statement, and no
    // record changes.
    EXPECT_EQ(sql("UPDATE [Table] SET [Unicode] = [Unicode] & 'x'"),
              "mdbsql: 3251 The operation is not supported for this object. 'Unicode' holds the "
              "character '\u041c' (U+041C), whose place in an index is not known here.\n")
        << "the statement is whole or nothing";
    EXPECT_EQ(sha256(unicode), before);
    // Record 2's text has only letters with known keys, so the same update passes and the index
    // stays sound.
    EXPECT_EQ(sql("UPDATE [Table] SET [Unicode] = [Unicode] & 'x' WHERE ID = 2"),
              "1 rows affected\n");
    EXPECT_EQ(sql("SELECT [Unicode] FROM [Table] WHERE ID = 2"),
              "Unicode\n\"\u00e4\u00e4kk\u00f6si\u00e4x\"\n");
    EXPECT_EQ(indexProblems(unicode), std::vector<std::string>{});
}

// Names and texts of a Jet4 list with Polish letters: found, deleted and ordered without
// regard to case, as those of Windows-1252 are.
TEST_F(SqlTest, StatementsFindPolishLettersInEitherCase) {
    // sameName matches Łdź with łdŹ, ignoring case, but Ł is not L.
    EXPECT_TRUE(file::sameName("Ulica_\u0141d\u017a", "ulica_\u0142d\u0179"));
    EXPECT_FALSE(file::sameName("Ulica_\u0141d\u017a", "ulica_ld\u017a"));
    // One order however the names are compared, ASCII alone or not.
    EXPECT_TRUE(file::nameLess("A", "_b") && file::nameLess("_b", "\u0141") &&
                file::nameLess("A", "\u0141"));
    // nameLess keeps one order, A, then _b, then Ł, so Ł is not less than _b.
    EXPECT_FALSE(file::nameLess("\u0141", "_b"));

    ScratchFolder scratch;
    std::string list = scratch.path("names.txt");
    std::ofstream(list)
        << "\u0141ukasz \u017b\u00f3\u0142\u0107\tul. D\u0142uga 5\tGda\u0144sk\t\t80001\t\r\n"
           "\u00c9lan M\u00fcller\t1 Rue\tNancy\t\t80002\t\r\n"
           "\u0142ucja\t2 Rue\tNancy\t\t80003\t\r\n";
    std::string path = scratch.path("names.mdb");
    runCommand(std::string(QUILLAN_BUILD_DIR) + "/mdbfill " + shellQuoted(list) + " " +
               shellQuoted(path) + " --empty");
    std::string tool = std::string(QUILLAN_BUILD_DIR) + "/mdbsql " + shellQuoted(path) + " ";
    auto sql = [&](const std::string& statement) {
        return runCommand(tool + shellQuoted(statement) + " 2>&1");
    };
    // A search in lowercase ł and ż finds the capitalised name.
    EXPECT_EQ(sql("SELECT data1 FROM Table1 WHERE data1 = '\u0142ukasz \u017c\u00f3\u0142\u0107'"),
              "data1\n\"\u0141ukasz \u017b\u00f3\u0142\u0107\"\n");
    // The alias keeps its case in the header, and ORDER BY finds it under other letter case.
    // Descending puts Łukasz before łucja.
    EXPECT_EQ(sql("SELECT data1 AS Ulica_\u0141d\u017a FROM Table1 WHERE data1 LIKE '\u0141*' "
                  "ORDER BY [ulica_\u0142d\u017a] DESC"),
              "Ulica_\u0141d\u017a\n\"\u0141ukasz \u017b\u00f3\u0142\u0107\"\n\"\u0142ucja\"\n");
    // ŁUCJA deletes łucja.
    EXPECT_EQ(sql("DELETE FROM Table1 WHERE data1 = '\u0141UCJA'"), "1 rows affected\n");
    // Élan Müller is found by its lowercase form. łucja is gone, so only 80002 comes back.
    EXPECT_EQ(sql("SELECT data6 FROM Table1 WHERE data1 = '\u00e9lan m\u00fcller' OR data1 = "
                  "'\u0142ucja'"),
              "data6\n\"80002\"\n");
}

TEST_F(SqlTest, SqlToolPrintsRecordsOrCountsAndReportsFailures) {
    ScratchFolder scratch;
    std::string path = shellQuoted(scratch.copy("jackcess/testV2000.mdb"));
    std::string tool = std::string(QUILLAN_BUILD_DIR) + "/mdbsql " + path + " ";
    // The tool prints a line of column names, then each record with its texts and dates quoted.
    EXPECT_EQ(runCommand(tool + "'SELECT A, G FROM Table1 WHERE C > 0'"),
              "A,G\n\"abcdefg\",\"1974-09-21 00:00:00\"\n");
    EXPECT_EQ(runCommand(tool + "'UPDATE Table1 SET H = H * 2'"), "2 rows affected\n");
    // A bare table name prints the table as mdbdump prints it.
    EXPECT_EQ(runCommand(tool + "Table1"),
              runCommand(std::string(QUILLAN_BUILD_DIR) + "/mdbdump " + path + " Table1"));
    // Failures go to standard error as "mdbsql: " with the number and text, and the tool exits
    // with status 1.
    EXPECT_EQ(runCommand(tool + "'DELETE FROM Table1 WHERE' 2>&1; echo status $?"),
              "mdbsql: 3075 Syntax error in the SQL statement 'DELETE FROM Table1 WHERE'. The "
              "statement ends too soon.\nstatus 1\n");
    // Nesting 10000 deep and a chain of 30000 terms are both refused with 3360 before anything
    // runs.
    for (const std::string& deep :
         {"SELECT A FROM Table1 WHERE " + repeated("(", 10000) + "C > 0" + repeated(")", 10000),
          "UPDATE Table1 SET H = " + repeated("H", 30000, " + ")})
        EXPECT_EQ(runCommand(tool + shellQuoted(deep) + " 2>&1; echo status $?"),
                  "mdbsql: 3360 The query is too complex. Its expressions are nested or chained "
                  "more than 500 levels deep.\nstatus 1\n");

    // A statement typed in a UTF-8 terminal: this Jet4 file keeps its texts whole, as
    // mdb-export (which writes UTF-8) shows, and the tool prints them in UTF-8 too; one in
    // Windows-1252 (not UTF-8) is taken as such. Text into a date field is a date. B is
    // indexed: a character whose key is not known here is refused by name.
    EXPECT_EQ(runCommand(tool + "\"UPDATE Table1 SET B = 'P\xC3\xA9rez O\xE2\x80\x99"
                                "Brien \xE2\x82\xAC"
                                "5', "
                                "G = '2003-03-01' WHERE A = 'a'\""),
              "1 rows affected\n");
    // E9 followed by "t" is not valid UTF-8, so the whole text is read as Windows-1252. E9 is é,
    // C4 is Ä and 89 is ‰, stored as "été Ä‰", as stored shows below.
    EXPECT_EQ(
        runCommand(tool + "\"UPDATE Table1 SET B = B & ' \xE9t\xE9 \xC4\x89' WHERE A = 'a'\""),
        "1 rows affected\n")
        << "Windows-1252 bytes";
    // C4 89 read as UTF-8 is U+0109, which B's index has no key for.
    EXPECT_EQ(
        runCommand(tool + "\"UPDATE Table1 SET B = B & ' \xC4\x89' WHERE A = 'a'\" 2>&1"),
        "mdbsql: 3251 The operation is not supported for this object. 'B' holds the character "
        "'\xC4\x89' (U+0109), whose place in an index is not known here.\n");
    // A four-byte character appears whole in the message, in UTF-8.
    EXPECT_EQ(
        runCommand(tool + "\"UPDATE Table1 SET B = 'x\xF0\x9F\x98\x80' WHERE A = 'a'\" 2>&1"),
        "mdbsql: 3251 The operation is not supported for this object. 'B' holds the character "
        "'\xF0\x9F\x98\x80' (U+1F600), whose place in an index is not known here.\n")
        << "named whole, in UTF-8";
    // B as it stands after both accepted updates, written in UTF-8.
    const std::string stored = "P\xC3\xA9rez O\xE2\x80\x99"
                               "Brien \xE2\x82\xAC"
                               "5 \xC3\xA9t\xC3\xA9 \xC3\x84\xE2\x80\xB0";
    std::string exported = runCommand("mdb-export " + path + " Table1");
    EXPECT_NE(exported.find("\"" + stored + "\""), std::string::npos) << exported;
    // The text '2003-03-01' was stored as a date, which mdb-export prints as 03/01/03 00:00:00.
    EXPECT_NE(exported.find("\"03/01/03 00:00:00\""), std::string::npos) << exported;
    // The tool prints B back in UTF-8, matching the export.
    EXPECT_EQ(runCommand(tool + "\"SELECT B FROM Table1 WHERE A = 'a'\""),
              "B\n\"" + stored + "\"\n");
}

} // namespace
