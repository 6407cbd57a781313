// Decimal and Currency values by their digits: the number type that holds them, and
// statements that write them into files, read back by mdbtools.

#include "tests/mdbengine/DaoTestSupport.h"

#include "mdbengine/values/DecimalNumber.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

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
    EXPECT_EQ(digitsOf(DecimalNumber::sum(number("1"), number("0." + std::string(37, '1')))),
              "1." + std::string(37, '1'));
    EXPECT_EQ(digitsOf(DecimalNumber::sum(number("10"), number("0." + std::string(37, '1')))),
              "none")
        << "39 digits";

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
              "mdbsql: 3349 The value is out of the field's range. The number " + tooLong +
                  " has more digits than the 38 a Decimal holds; written with an exponent it is "
                  "taken as a Double.\n");
    EXPECT_EQ(sql(path, "UPDATE test SET col5 = " + std::string(38, '9') + " / 0.1"),
              "mdbsql: 3349 The value is out of the field's range. The quotient has more than 38 "
              "digits before the point.\n");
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
