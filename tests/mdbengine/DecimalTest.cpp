// Decimal and Currency values by their digits: the number type that holds them, and
// statements that write them into files, read back by mdbtools.

#include "tests/mdbengine/DaoTestSupport.h"

#include "mdbengine/values/DecimalNumber.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <random>

using namespace daotest;
using quillan::test::runCommand;

namespace {

std::string digitsOf(const std::optional<DecimalNumber>& number) {
    return number ? number->text() : "none";
}

TEST(DecimalNumberTest, DigitsSurviveArithmeticUpTo38) {
    EXPECT_EQ(digitsOf(DecimalNumber::parse(" -012.50 ")), "-12.50");
    EXPECT_EQ(digitsOf(DecimalNumber::parse("+.5")), "0.5");
    EXPECT_EQ(digitsOf(DecimalNumber::parse("-0.00")), "0.00") << "no negative zero";
    for (const char* notPlain : {"", ".", "1e5", "1.2.3", "- 1", "12a", "0x10"})
        EXPECT_EQ(digitsOf(DecimalNumber::parse(notPlain)), "none") << notPlain;
    const std::string largest(38, '9');
    EXPECT_EQ(digitsOf(DecimalNumber::parse(largest)), largest);
    EXPECT_EQ(digitsOf(DecimalNumber::parse("1" + std::string(38, '0'))), "none");

    auto number = [](const std::string& text) { return *DecimalNumber::parse(text); };
    EXPECT_EQ(digitsOf(DecimalNumber::sum(number("999999999999999999"), number("1"))),
              "1000000000000000000");
    EXPECT_EQ(digitsOf(DecimalNumber::sum(number("1.25"), number("-3.5"))), "-2.25");
    EXPECT_EQ(digitsOf(DecimalNumber::sum(number("-1.25"), number("1.25"))), "0.00");
    EXPECT_EQ(digitsOf(DecimalNumber::product(number("-1.5"), number("0.25"))), "-0.375");
    EXPECT_EQ(digitsOf(DecimalNumber::sum(*DecimalNumber::parse(largest), number("1"))), "none");
    EXPECT_EQ(digitsOf(DecimalNumber::product(number("1" + std::string(20, '0')).negated(),
                                              number("1" + std::string(18, '0')))),
              "none");
    EXPECT_EQ(digitsOf(DecimalNumber::sum(number("1"), number("0." + std::string(27, '1')))),
              "1." + std::string(27, '1'));
    EXPECT_EQ(digitsOf(DecimalNumber::sum(number("10"), number("0." + std::string(37, '1')))),
              "10." + std::string(28, '1'))
        << "past 28 places";

    EXPECT_EQ(DecimalNumber::compare(number("123456789012345678"), number("123456789012345677")),
              1);
    EXPECT_EQ(DecimalNumber::compare(number("-2.50"), number("-2.5")), 0);
    EXPECT_EQ(DecimalNumber::compare(number("-3"), number("-2.5")), -1);
    EXPECT_EQ(DecimalNumber::compare(*DecimalNumber::parse(largest), number("0.5")), 1)
        << "too large to take the other's places";
}

// A quotient is worked out digit by digit: exact when it ends, else to 28 places (fewer when
// the whole part leaves less of the 38 digits), the last rounded half away from zero.
TEST(DecimalNumberTest, QuotientsKeepTheirDigitsTo28Places) {
    auto number = [](const std::string& text) { return *DecimalNumber::parse(text); };
    auto quotient = [&](const std::string& a, const std::string& b) {
        return digitsOf(DecimalNumber::quotient(number(a), number(b)));
    };
    const std::string eighteen = "123456789012345678";
    EXPECT_EQ(quotient(eighteen, "1"), eighteen);
    EXPECT_EQ(quotient(eighteen, "-2"), "-61728394506172839");
    EXPECT_EQ(quotient("1234567890123456.78", "1.00"), "1234567890123456.78");
    EXPECT_EQ(quotient("7.50", "0.025"), "300");
    EXPECT_EQ(quotient("1", "8"), "0.125");
    EXPECT_EQ(quotient("1", "3"), "0." + std::string(28, '3'));
    EXPECT_EQ(quotient("-2", "3"), "-0." + std::string(27, '6') + "7") << "half away from zero";
    EXPECT_EQ(quotient("0.0001", "30000"), "0." + std::string(8, '0') + std::string(20, '3'))
        << "the places count from the point, not from the first digit";
    // 17 digits before the point leave 21 after it.
    EXPECT_EQ(quotient(eighteen, "7"), "17636684144620811.142857142857142857143");
    // Divisors of 38 digits: ten times the remainder would not fit 128 bits.
    const std::string nines(38, '9');
    EXPECT_EQ(quotient("7" + std::string(37, '0'), "9" + std::string(37, '0')),
              "0." + std::string(27, '7') + "8");
    EXPECT_EQ(quotient("1", nines), "0") << "1e-38 rounds to nothing at 28 places";
    EXPECT_EQ(quotient(nines, "1"), nines);
    EXPECT_EQ(quotient(nines, "0.1"), "none") << "39 digits before the point";
    EXPECT_EQ(quotient(nines, "-0.5"), "none");
    EXPECT_EQ(quotient("2", "0.00"), "none");
    EXPECT_EQ(quotient("0", "-7"), "0");
}

// Where the magnitudes cannot hold a sum or product (a result past 38 digits, places the other
// operand cannot take, more than 28 places) it is rounded as a quotient is, never dropped.
TEST(DecimalNumberTest, SumsAndProductsPastTheDigitsAreRoundedOrRefused) {
    auto number = [](const std::string& text) { return *DecimalNumber::parse(text); };
    auto sum = [&](const std::string& a, const std::string& b) {
        return digitsOf(DecimalNumber::sum(number(a), number(b)));
    };
    auto product = [&](const std::string& a, const std::string& b) {
        return digitsOf(DecimalNumber::product(number(a), number(b)));
    };
    // 20 digits before the point leave 18 after it: ...5678|9012 rounds up.
    EXPECT_EQ(sum("12345678901234567890", "0.1234567890123456789012345678"),
              "12345678901234567890.123456789012345679");
    EXPECT_EQ(sum("-12345678901234567890", "0.1234567890123456789012345678"),
              "-12345678901234567889.876543210987654321");
    EXPECT_EQ(sum("12345678901234567890", "-0.0000000000000000005"),
              "12345678901234567890." + std::string(18, '0'))
        << "a tie at the 19th place goes away from zero, up to the whole number";
    EXPECT_EQ(sum("12345678901234567890", "-0.0000000000000000015"),
              "12345678901234567889.999999999999999999");
    const std::string nines(38, '9');
    EXPECT_EQ(sum(nines, "0.4"), nines);
    EXPECT_EQ(sum(nines, "0.5"), "none") << "rounds to a 39th digit";
    EXPECT_EQ(sum("-" + nines, "-1"), "none");
    EXPECT_EQ(sum(nines, "-" + nines), "0");

    const std::string tiny = "0.00000000000001"; // 10^-14
    EXPECT_EQ(product(tiny, "0.000000000000001"), "0." + std::string(28, '0'))
        << "10^-29 at 28 places";
    EXPECT_EQ(product("0.00000000000005", "-0.000000000000001"), "-0.0000000000000000000000000001");
    EXPECT_EQ(product(tiny, "0.00000000000001"), "0.0000000000000000000000000001")
        << "exactly 28 places";
    EXPECT_EQ(product("123456789012345678", "0.123456789012345678901234"),
              "15241578753238836.639231755554032028767");
    EXPECT_EQ(product("1" + std::string(19, '0'), "1" + std::string(19, '0')), "none");
    EXPECT_EQ(product(nines, "0.1"), "9999999999999999999999999999999999999.9");
    EXPECT_EQ(product(nines, "0.05"), "5" + std::string(36, '0') + ".0")
        << "4999...99.95 rounds up";
}

// Every result checked against Python's decimal module over numbers of every length, places
// and sign, with the shapes where carries, borrows and ties happen: nines, a one and zeros,
// a five and zeros.
TEST(DecimalNumberTest, ArithmeticAgreesWithPythonDecimal) {
    std::mt19937 random(70);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
    auto numberText = [&]() {
        int whole = pick(0, 38);
        int placesMost = 38 - whole;
        const int favoured[] = {0, 1, 4, 27, 28, 29, placesMost, pick(0, placesMost)};
        int places = std::min(favoured[pick(0, 7)], placesMost);
        int shape = pick(0, 5);
        std::string digits;
        for (int i = 0; i < whole + places; ++i)
            digits += shape == 0   ? '9'
                      : shape == 1 ? (i == 0 ? '1' : '0')
                      : shape == 2 ? (i == 0 ? '5' : '0')
                                   : static_cast<char>('0' + pick(0, 9));
        if (digits.empty())
            digits = "0";
        std::string text = pick(0, 1) ? "-" : "";
        text += whole == 0 ? "0" : digits.substr(0, static_cast<std::size_t>(whole));
        if (places > 0)
            text += "." + digits.substr(static_cast<std::size_t>(whole));
        return *DecimalNumber::parse(text);
    };
    ScratchFolder scratch;
    std::string pairs = scratch.path("pairs.txt");
    std::vector<std::string> computed;
    {
        std::ofstream out(pairs);
        for (int i = 0; i < 3000; ++i) {
            DecimalNumber a = numberText();
            DecimalNumber b = numberText();
            out << a.text() << ' ' << b.text() << '\n';
            computed.push_back(a.text() + ' ' + b.text() + " -> " +
                               digitsOf(DecimalNumber::sum(a, b)) + ' ' +
                               digitsOf(DecimalNumber::sum(a, b.negated())) + ' ' +
                               digitsOf(DecimalNumber::product(a, b)) + ' ' +
                               digitsOf(DecimalNumber::quotient(a, b)));
        }
    }
    std::vector<std::string> expected =
        lines(runCommand(std::string(QUILLAN_PYTHON) + " " + QUILLAN_MDB_TESTING_TOOLS +
                         "/decimal_arithmetic.py < " + shellQuoted(pairs)));
    ASSERT_EQ(expected.size(), computed.size()) << "the oracle answered every pair";
    std::size_t refused = 0;
    for (std::size_t i = 0; i < computed.size(); ++i) {
        std::string operands = computed[i].substr(0, computed[i].find(" -> ") + 4);
        EXPECT_EQ(computed[i], operands + expected[i]);
        refused +=
            static_cast<std::size_t>(std::count(expected[i].begin(), expected[i].end(), 'n'));
    }
    EXPECT_GT(refused, 100u) << "the pairs reach past 38 digits";
}

TEST(DecimalNumberTest, CurrencyAmountsConvertBothWays) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    for (std::int64_t units : {most, least, std::int64_t{-1}, std::int64_t{35000}}) {
        std::optional<DecimalNumber> amount = DecimalNumber::of(Variant::currency(units));
        ASSERT_TRUE(amount);
        EXPECT_EQ(amount->tenThousandths(), units) << amount->text();
    }
    EXPECT_EQ(digitsOf(DecimalNumber::of(Variant::currency(least))), "-922337203685477.5808");
    EXPECT_EQ(DecimalNumber::parse("922337203685477.5808")->tenThousandths(), std::nullopt);
    EXPECT_EQ(DecimalNumber::parse("1.00001")->tenThousandths(), std::nullopt);
    EXPECT_EQ(DecimalNumber::parse("-7.5")->tenThousandths(), -75000);
    EXPECT_EQ(digitsOf(DecimalNumber::of(Variant::boolean(true))), "-1");
    EXPECT_EQ(digitsOf(DecimalNumber::of(Variant::real(1.5))), "none");
}

class DecimalSqlTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_MDB_CORPUS(); }

    std::string sql(const std::string& path, const std::string& statement) {
        return runCommand(std::string(QUILLAN_BUILD_DIR) + "/mdbsql " + shellQuoted(path) + " " +
                          shellQuoted(statement) + " 2>&1");
    }

    ScratchFolder scratch;
};

// The Numeric(18,0) columns of this file take every number of up to 18 digits as typed,
// ties rounded away from zero; one of 19 digits is refused with the file as it was.
TEST_F(DecimalSqlTest, EighteenDigitsGoInAsTyped) {
    std::string path = scratch.copy("jackcess/fixedNumericTestV2000.mdb");
    const std::string one = "1 rows affected\n";
    EXPECT_EQ(sql(path, "UPDATE test SET col2 = 123456789012345678, col3 = 999999999999999999, "
                        "col4 = -999999999999999999, col5 = 2.5, col6 = -2.5"),
              one);
    EXPECT_EQ(sql(path, "UPDATE test SET col7 = col2 + 1 WHERE col2 > 123456789012345677 AND "
                        "col3 = 999999999999999999"),
              one);
    std::string before = sha256(path);
    EXPECT_EQ(sql(path, "UPDATE test SET col5 = col3 + 1"),
              "mdbsql: 3349 The value is out of the field's range.\n");
    EXPECT_EQ(sql(path, "UPDATE test SET col5 = 1000000000000000000"),
              "mdbsql: 3349 The value is out of the field's range.\n");
    EXPECT_EQ(sha256(path), before);
    EXPECT_EQ(lines(mdbExport(path, "test")),
              (std::vector<std::string>{"col1,col2,col3,col4,col5,col6,col7",
                                        "\"some data\",123456789012345678,999999999999999999,"
                                        "-999999999999999999,3,-3,123456789012345679"}));
}

// A quotient with a Decimal goes by the digits too, to the field's places; a number typed
// with more digits than a Decimal holds, and a quotient with more before the point, are
// refused with the file as it was, where a double once rounded them.
TEST_F(DecimalSqlTest, QuotientsAndLongNumbersKeepTheirDigitsOrAreRefused) {
    std::string path = scratch.copy("jackcess/fixedNumericTestV2000.mdb");
    ASSERT_EQ(sql(path, "UPDATE test SET col2 = 123456789012345678, col3 = 999999999999999999"),
              "1 rows affected\n");
    ASSERT_EQ(sql(path, "UPDATE test SET col4 = col2 / 1, col5 = col3 / 3, col6 = col2 / 7, "
                        "col7 = col2 / -2.0"),
              "1 rows affected\n");
    EXPECT_EQ(lines(mdbExport(path, "test"))[1],
              "\"some data\",123456789012345678,999999999999999999,123456789012345678,"
              "333333333333333333,17636684144620811,-61728394506172839");
    EXPECT_EQ(sql(path,
                  "SELECT col1 FROM test WHERE col2 / 7 = "
                  "17636684144620811.142857142857142857143 AND col3 / 3 = "
                  "333333333333333333 AND col6 / 3.0 = 5878894714873603.6666666666666666666667"),
              "col1\n\"some data\"\n");
    std::string before = sha256(path);
    const std::string tooLong = "1234567890123456789012345678901234567890";
    EXPECT_EQ(sql(path, "UPDATE test SET col5 = " + tooLong),
              "mdbsql: 3349 The number " + tooLong +
                  " has more digits than the 38 a Decimal holds; written with an exponent it is "
                  "taken as a Double.\n");
    // No field is involved, and a number of 100,000 digits is quoted by its first 40.
    EXPECT_EQ(sql(path, "SELECT col1 FROM test WHERE col2 < " + std::string(100000, '7')),
              "mdbsql: 3349 The number " + std::string(40, '7') +
                  "... (100000 characters) has more digits than the 38 a Decimal holds; written "
                  "with an exponent it is taken as a Double.\n");
    EXPECT_EQ(sql(path, "UPDATE test SET col5 = " + std::string(38, '9') + " / 0.1"),
              "mdbsql: 3349 The quotient has more than 38 digits before the point, more than a "
              "Decimal holds.\n");
    EXPECT_EQ(sql(path, "UPDATE test SET col5 = col2 / 0.00"),
              "mdbsql: 3219 The operation is not valid here. Division by zero.\n");
    EXPECT_EQ(sql(path, "SELECT col1 FROM test WHERE col2 / 0 > 1"),
              "mdbsql: 3219 The operation is not valid here. Division by zero.\n")
        << "a select that fails reports its own failure";
    EXPECT_EQ(sha256(path), before);
    EXPECT_EQ(
        sql(path, "SELECT col1 FROM test WHERE col2 = 123456789012345678." + std::string(30, '0')),
        "col1\n\"some data\"\n")
        << "zeros after the point are no digits lost";
}

// A sum or product past what the magnitudes hold is worked out by its digits, where a double
// once rounded it: each row's figures by hand below; one whose whole part passes 38 digits is
// refused with the file as it was.
TEST_F(DecimalSqlTest, SumsAndProductsPastTheDigitsKeepThemOrAreRefused) {
    std::string path = scratch.copy("jackcess/fixedNumericTestV2000.mdb");
    ASSERT_EQ(sql(path, "UPDATE test SET col2 = 123456789012345678"), "1 rows affected\n");
    // col3: 12345678901234567800 + 0.5000000000000000000000000001 keeps 18 places, .5; less
    // col2 * 100 and plus col2 it is 123456789012345678.5, 679 in the field (a double: 680).
    // col4: col2 * 0.123456789012345678901234 = 15241578753238836.639231755554032028766652,
    // kept to 21 places; * 1000 - 15241578753238836000 is 639.23... (a double: 0).
    // col5: -col2 * 10^-28 has 28 places, * 10^28 is -col2 again.
    ASSERT_EQ(sql(path, "UPDATE test SET col3 = col2 * 100 + 0.5000000000000000000000000001 - "
                        "col2 * 100 + col2, col4 = col2 * 0.123456789012345678901234 * 1000 - "
                        "15241578753238836000, col5 = -col2 * 0.0000000000000000000000000001 * "
                        "10000000000000000000000000000"),
              "1 rows affected\n");
    EXPECT_EQ(lines(mdbExport(path, "test"))[1],
              "\"some data\",123456789012345678,123456789012345679,639,-123456789012345678,-1,1");
    EXPECT_EQ(sql(path, "SELECT col1 FROM test WHERE col2 * 0.123456789012345678901234 = "
                        "15241578753238836.639231755554032028767 AND 0.00000000000005 * "
                        "0.000000000000001 = 0.0000000000000000000000000001 AND "
                        "-0.000000000000000000000000000001 < 0"),
              "col1\n\"some data\"\n")
        << "a product rounds to 28 places; a negative number keeps all of its own";

    std::string before = sha256(path);
    const std::string nines(38, '9');
    const std::string refused = "mdbsql: 3349 The ";
    const std::string beyond = " has more than 38 digits before the point, more than a Decimal "
                               "holds.\n";
    EXPECT_EQ(sql(path, "UPDATE test SET col6 = col2 * col2 * 10000"),
              refused + "product" + beyond);
    EXPECT_EQ(sql(path, "UPDATE test SET col6 = " + nines + " + 0.5"), refused + "sum" + beyond);
    EXPECT_EQ(sql(path, "UPDATE test SET col6 = -" + nines + " - 1"),
              refused + "difference" + beyond);
    EXPECT_EQ(sha256(path), before);
}

// Currency with Currency stays exact past Currency's range, as a Decimal, which a Currency
// field refuses; a product too large for any Decimal is refused.
TEST_F(DecimalSqlTest, CurrencyPastItsRangeStaysExactOrIsRefused) {
    std::string money = scratch.copy("jackcess/testV2000.mdb");
    ASSERT_EQ(sql(money, "UPDATE Table1 SET H = 922337203685477.5807 WHERE A = 'a'"),
              "1 rows affected\n");
    EXPECT_EQ(sql(money, "SELECT A FROM Table1 WHERE H + H = 1844674407370955.1614 AND H * H = "
                         "850705917302346158473969077842.32501249 AND -H - H < -1844674407370955"),
              "A\n\"a\"\n");
    std::string before = sha256(money);
    EXPECT_EQ(sql(money, "UPDATE Table1 SET H = H * 2 WHERE A = 'a'"),
              "mdbsql: 3349 The value is out of the field's range.\n");
    EXPECT_EQ(sql(money, "UPDATE Table1 SET F = H * H * H WHERE A = 'a'"),
              "mdbsql: 3349 The product has more than 38 digits before the point, more than a "
              "Decimal holds.\n");
    EXPECT_EQ(sha256(money), before);
}

// A Decimal given to a whole-number field is rounded by its digits, a tie to the even number
// as a double's is, where a double would make 2.5000000000000000001 a tie and the tie 2.
TEST_F(DecimalSqlTest, WholeNumberFieldsRoundDecimalsByTheirDigits) {
    std::string path = scratch.copy("jackcess/testV2000.mdb");
    const std::string one = "1 rows affected\n";
    ASSERT_EQ(sql(path, "UPDATE Table1 SET C = 254.49999999999999999999, D = -2.5, E = "
                        "2.5000000000000000001, F = 2.5000000000000000001 WHERE A = 'abcdefg'"),
              one);
    ASSERT_EQ(sql(path, "UPDATE Table1 SET C = 252.50000000000000000001, D = 32766.5, E = "
                        "-2147483648.4999999999999999999 WHERE A = 'a'"),
              one);
    std::string before = sha256(path);
    EXPECT_EQ(sql(path, "UPDATE Table1 SET D = 32767.5000000000000000000001 WHERE A = 'a'"),
              "mdbsql: 3349 The value is out of the field's range.\n");
    EXPECT_EQ(sha256(path), before);
    EXPECT_EQ(lines(mdbExport(path, "Table1")),
              (std::vector<std::string>{
                  "A,B,C,D,E,F,G,H,I",
                  "\"abcdefg\",\"hijklmnop\",254,-2,3,2.5,\"1974-09-21 00:00:00\",3.5000,1",
                  "\"a\",\"b\",253,32766,-2147483648,0,\"1981-12-12 00:00:00\",0.0000,0"}));
}

// A Numeric(12,3) and a Currency column: ties at the field's places go away from zero,
// amounts at the ends of Currency's range are kept, and arithmetic keeps the digits.
TEST_F(DecimalSqlTest, PlacesRoundHalfAwayFromZeroAndCurrencyKeepsItsRange) {
    std::string functions = scratch.copy("ucanaccess/functionsV2000.mdb");
    const std::string one = "1 rows affected\n";
    EXPECT_EQ(sql(functions, "UPDATE t_funcs SET num = -1.2345 WHERE num < 0"), one);
    EXPECT_NE(mdbExport(functions, "t_funcs").find(",-1.235,"), std::string::npos);
    EXPECT_EQ(sql(functions, "UPDATE t_funcs SET num = num * -2 + 0.0005"), one);
    EXPECT_NE(mdbExport(functions, "t_funcs").find(",2.471,"), std::string::npos);
    EXPECT_EQ(sql(functions, "UPDATE t_funcs SET num = 999999999.9995"),
              "mdbsql: 3349 The value is out of the field's range.\n");
    EXPECT_EQ(sql(functions, "SELECT num FROM t_funcs WHERE num BETWEEN 2.471 AND 2.4710"),
              "num\n2.471\n");

    std::string money = scratch.copy("jackcess/testV2000.mdb");
    EXPECT_EQ(sql(money, "UPDATE Table1 SET H = 922337203685477.5807 WHERE A = 'a'"), one);
    EXPECT_EQ(sql(money, "UPDATE Table1 SET H = -123456789012345.12345 WHERE A = 'abcdefg'"), one);
    // ...5 at the fifth place goes away from zero: .1235, then .1236.
    EXPECT_EQ(sql(money, "UPDATE Table1 SET H = H - 0.0001 WHERE H < 0"), one);
    std::string before = sha256(money);
    EXPECT_EQ(sql(money, "UPDATE Table1 SET H = H + 0.0001"),
              "mdbsql: 3349 The value is out of the field's range.\n");
    EXPECT_EQ(sha256(money), before);
    std::string exported = mdbExport(money, "Table1");
    EXPECT_NE(exported.find(",922337203685477.5807,"), std::string::npos) << exported;
    EXPECT_NE(exported.find(",-123456789012345.1236,"), std::string::npos) << exported;
    EXPECT_EQ(sql(money, "UPDATE Table1 SET H = '1.5E3', F = 0.1 WHERE A = 'a'"), one);
    EXPECT_EQ(sql(money, "SELECT H, F FROM Table1 WHERE A = 'a'"), "H,F\n1500.0000,0.1\n");
}

} // namespace
