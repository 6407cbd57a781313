// Enforced relationships kept by every change: refused by name with the file as it was, or
// carried to the records that refer, checked from mdb-export's reading of MSysRelationships
// and of the tables.

#include "tests/mdbengine/DaoTestSupport.h"

#include "mdbengine/dao/DatabaseFile.h"
#include "mdbengine/dao/RelationshipRules.h"
#include "mdbengine/tables/Relationships.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <tuple>

using namespace daotest;

namespace {

const char* const related = "jackcess/indexTestV2000.mdb";

// The cells of mdb-export's lines, by the names of its heading.
std::vector<std::map<std::string, std::string>> exported(const std::string& path,
                                                         const std::string& table) {
    std::vector<std::string> text = lines(mdbExport(path, table));
    auto cells = [](const std::string& line) {
        std::vector<std::string> found(1);
        bool quoted = false;
        for (char c : line) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                found.emplace_back();
            else
                found.back() += c;
        }
        return found;
    };
    std::vector<std::map<std::string, std::string>> records;
    if (text.empty())
        return records;
    std::vector<std::string> names = cells(text[0]);
    for (std::size_t i = 1; i < text.size(); ++i) {
        std::vector<std::string> values = cells(text[i]);
        std::map<std::string, std::string> record;
        for (std::size_t k = 0; k < names.size() && k < values.size(); ++k)
            record[names[k]] = values[k];
        records.push_back(std::move(record));
    }
    return records;
}

// The records of enforced relationships, as MSysRelationships lists them (the pairs of a
// relationship grouped by its name, in their order), whose referring columns all hold a value
// that no record of the table referred to holds in its columns: "name: Table1.a, b = 1, x".
// Each table is exported once.
std::vector<std::string> allOrphans(const std::string& path) {
    struct Pairs {
        std::string child, parent;
        std::map<int, std::pair<std::string, std::string>> columns; // by place
    };
    std::map<std::string, Pairs> relationships;
    for (auto& pair : exported(path, "MSysRelationships"))
        if ((std::stol(pair["grbit"]) & 0x6) == 0) {
            Pairs& relationship = relationships[pair["szRelationship"]];
            relationship.child = pair["szObject"];
            relationship.parent = pair["szReferencedObject"];
            relationship.columns[std::stoi(pair["icolumn"])] = {pair["szColumn"],
                                                                pair["szReferencedColumn"]};
        }
    std::map<std::string, std::vector<std::map<std::string, std::string>>> tables;
    auto records = [&](const std::string& table) -> auto& {
        if (!tables.count(table))
            tables[table] = exported(path, table);
        return tables[table];
    };
    std::vector<std::string> found;
    for (auto& [name, relationship] : relationships) {
        auto keyOf = [&](std::map<std::string, std::string>& record, bool child) {
            std::string key;
            for (auto& [place, columns] : relationship.columns) {
                const std::string& value = record[child ? columns.first : columns.second];
                if (value.empty())
                    return std::string();
                key += (key.empty() ? "" : ", ") + value;
            }
            return key;
        };
        std::set<std::string> keys;
        for (auto& record : records(relationship.parent))
            keys.insert(keyOf(record, false));
        for (auto& record : records(relationship.child)) {
            std::string key = keyOf(record, true);
            if (!key.empty() && !keys.count(key))
                found.push_back(name + ": " + relationship.child + " = " + key);
        }
    }
    return found;
}

class RelationshipTest : public ::testing::Test {
public:
    void SetUp() override { REQUIRE_MDB_CORPUS(); }

    // The statement on a fresh copy: its status, the engine's message and the copy.
    struct Outcome {
        Status status = statusOk;
        std::string message;
        std::string path;
        std::int32_t affected = 0;
    };
    Outcome run(const std::string& statement) {
        Outcome outcome;
        outcome.path = scratch.copy(related, "copy" + std::to_string(++copies) + ".mdb");
        auto database = open(engine, outcome.path);
        outcome.status = database->execute(statement);
        outcome.message = errorText(engine);
        EXPECT_EQ(database->close(), statusOk);
        return outcome;
    }

    std::vector<std::string> column(const std::string& path, const std::string& table,
                                    const std::string& name) {
        std::vector<std::string> values;
        for (auto& record : exported(path, table))
            values.push_back(record[name]);
        return values;
    }

    // A relationship as a test writes it into MSysRelationships.
    struct Tie {
        std::string name;
        std::string child;
        std::vector<std::string> columns;
        std::string parent;
        std::vector<std::string> referenced;
        int grbit = 0;
    };

    static void execute(Database& database, const std::string& statement) {
        Status status = database.execute(statement);
        ASSERT_EQ(status, statusOk) << statement;
    }

    // A copy of the file whose three tables hold five records each, record i of Table1
    // referring by every column to record i of Table2 and of Table3 (and to itself), all with
    // the text 'a', tied by `ties` in place of the file's own relationships.
    std::string tiedCopy(const std::vector<Tie>& ties) {
        std::string path = scratch.copy(related, "tied" + std::to_string(++copies) + ".mdb");
        auto database = open(engine, path);
        execute(*database,
                "DELETE FROM MSysRelationships WHERE szObject IN ('Table1', 'Table2', 'Table3')");
        for (const char* table : {"Table1", "Table2", "Table3"})
            execute(*database, std::string("DELETE FROM ") + table);
        for (int i = 0; i < 5; ++i) {
            std::string n = std::to_string(i);
            execute(*database, "INSERT INTO Table2 (id, data) VALUES (" + n + ", 'a')");
            execute(*database, "INSERT INTO Table3 (id, data) VALUES (" + n + ", 'a')");
            execute(*database,
                    "INSERT INTO Table1 (id, otherfk1, otherfk2, data, otherfk3) VALUES (" + n +
                        ", " + n + ", " + n + ", 'a', " + n + ")");
        }
        for (const Tie& tie : ties)
            for (std::size_t i = 0; i < tie.columns.size(); ++i)
                execute(*database,
                        "INSERT INTO MSysRelationships (szRelationship, grbit, ccolumn, icolumn, "
                        "szObject, szColumn, szReferencedObject, szReferencedColumn) VALUES ('" +
                            tie.name + "', " + std::to_string(tie.grbit) + ", " +
                            std::to_string(tie.columns.size()) + ", " + std::to_string(i) + ", '" +
                            tie.child + "', '" + tie.columns[i] + "', '" + tie.parent + "', '" +
                            tie.referenced[i] + "')");
        EXPECT_EQ(database->close(), statusOk);
        EXPECT_EQ(allOrphans(path), std::vector<std::string>{});
        return path;
    }

    // The statement on the file: its status and the engine's message; a refused statement
    // leaves the file as it was, and after every statement every record finds the records
    // it refers to and every index is sound.
    Outcome runOn(const std::string& path, const std::string& statement) {
        Outcome outcome;
        outcome.path = path;
        std::string before = sha256(path);
        auto database = open(engine, path);
        outcome.status = database->execute(statement);
        outcome.message = errorText(engine);
        outcome.affected = database->recordsAffected();
        EXPECT_EQ(database->close(), statusOk);
        if (failed(outcome.status)) {
            EXPECT_EQ(sha256(path), before) << statement << ": " << outcome.message;
        }
        EXPECT_EQ(allOrphans(path), std::vector<std::string>{}) << statement;
        EXPECT_EQ(indexProblems(path), std::vector<std::string>{}) << statement;
        return outcome;
    }

    DBEngine engine;
    ScratchFolder scratch;
    int copies = 0;
};

constexpr int noCascade = 0;
constexpr int cascadesUpdates = 0x100;
constexpr int cascadesDeletes = 0x1000;

TEST_F(RelationshipTest, TheFileListsOneRelationshipOfEachCascade) {
    Errors errors;
    std::shared_ptr<DatabaseFile> file;
    ASSERT_EQ(DatabaseFile::open(corpusFile(related), {false, true, {}}, errors, file), statusOk);
    std::map<std::string, file::Relationship> byName;
    for (file::Relationship& relationship : file::readRelationships(file->pages(), file->catalog()))
        byName[relationship.name] = relationship;
    ASSERT_EQ(byName.count("Table2Table1"), 1u);
    const file::Relationship& deletes = byName["Table2Table1"];
    EXPECT_EQ(deletes.describeColumns(), "Table1.otherfk1");
    EXPECT_EQ(deletes.describeReferencedColumns(), "Table2.id");
    EXPECT_TRUE(deletes.enforced() && deletes.cascadesDeletes() && !deletes.cascadesUpdates());
    const file::Relationship& updates = byName["Table3Table1"];
    EXPECT_TRUE(updates.enforced() && !updates.cascadesDeletes() && updates.cascadesUpdates());
    EXPECT_EQ(allOrphans(corpusFile(related)), std::vector<std::string>{});
}

TEST_F(RelationshipTest, ChangesThatWouldLeaveOrphansAreRefusedByNameAndChangeNothing) {
    const std::string original = sha256(corpusFile(related));
    struct Case {
        std::string statement;
        std::uint16_t number;
        std::vector<std::string> named;
    };
    const std::vector<Case> cases{
        {"DELETE FROM Table3 WHERE id = 13", 3200, {"Table3Table1", "'Table1'", "Table3.id"}},
        {"UPDATE Table2 SET id = 5 WHERE id = 2", 3200, {"Table2Table1", "'Table1'", "Table2.id"}},
        {"INSERT INTO Table1 (id, otherfk1, otherfk2, data, otherfk3) VALUES (9, 99, 10, 'x', 0)",
         3201,
         {"Table2Table1", "'Table2'", "Table1.otherfk1"}},
        {"UPDATE Table1 SET otherfk2 = 14 WHERE id = 0", 3201, {"Table3Table1", "'Table3'"}},
        // One record of the two has records that refer to it: neither goes.
        {"DELETE FROM Table3 WHERE id >= 12", 3200, {"Table3Table1"}},
    };
    for (const Case& c : cases) {
        Outcome outcome = run(c.statement);
        EXPECT_EQ(errorNumber(outcome.status), c.number) << c.statement;
        for (const std::string& name : c.named)
            EXPECT_NE(outcome.message.find(name), std::string::npos)
                << c.statement << ": " << outcome.message;
        EXPECT_EQ(sha256(outcome.path), original) << c.statement;
    }
}

TEST_F(RelationshipTest, CascadesRunWithTheStatementAndLeaveNoOrphan) {
    Outcome deleted = run("DELETE FROM Table2 WHERE id = 1");
    ASSERT_EQ(deleted.status, statusOk) << deleted.message;
    EXPECT_EQ(column(deleted.path, "Table1", "id"), (std::vector<std::string>{"0", "3"}));
    EXPECT_EQ(column(deleted.path, "Table2", "id"), (std::vector<std::string>{"0", "2"}));

    Outcome changed = run("UPDATE Table3 SET id = 21 WHERE id = 11");
    ASSERT_EQ(changed.status, statusOk) << changed.message;
    EXPECT_EQ(column(changed.path, "Table1", "otherfk2"),
              (std::vector<std::string>{"10", "21", "21", "13"}));

    // Values that stay or are Null refer to nothing new; a parent added first can be
    // referred to.
    Outcome kept = run("UPDATE Table1 SET otherfk1 = Null, data = 'y' WHERE id = 3");
    EXPECT_EQ(kept.status, statusOk) << kept.message;
    for (const Outcome* outcome : {&deleted, &changed, &kept}) {
        EXPECT_EQ(allOrphans(outcome->path), std::vector<std::string>{});
        EXPECT_EQ(indexProblems(outcome->path), std::vector<std::string>{});
    }
    {
        auto database = open(engine, kept.path);
        EXPECT_EQ(database->execute("INSERT INTO Table2 (id, data) VALUES (99, 'new')"), statusOk);
        EXPECT_EQ(
            database->execute("INSERT INTO Table1 (id, otherfk1, otherfk2) VALUES (9, 99, 10)"),
            statusOk)
            << errorText(engine);
        EXPECT_EQ(database->execute("DELETE FROM Table2 WHERE id = 99"), statusOk);
        EXPECT_EQ(database->close(), statusOk);
    }
    EXPECT_EQ(column(kept.path, "Table1", "id"), (std::vector<std::string>{"0", "1", "2", "3"}));
}

// Through a recordset, as a program changes records: the refusal leaves the record being
// edited, to be put right.
TEST_F(RelationshipTest, RecordsetChangesKeepTheRulesToo) {
    std::string path = scratch.copy(related);
    auto database = open(engine, path);
    auto children = openTable(*database, "Table1");
    ASSERT_EQ(children->edit(), statusOk);
    ASSERT_EQ(children->setColumnValue(1, Variant::longInteger(7)), statusOk);
    EXPECT_EQ(errorNumber(children->update()), 3201);
    ASSERT_EQ(children->setColumnValue(1, Variant::longInteger(2)), statusOk);
    EXPECT_EQ(children->update(), statusOk) << errorText(engine);

    auto parents = openTable(*database, "Table2");
    ASSERT_EQ(parents->moveNext(), statusOk);
    ASSERT_EQ(parents->deleteRecord(), statusOk) << errorText(engine);
    EXPECT_EQ(parents->moveNext(), statusOk);
    EXPECT_EQ(daotest::column(*parents, 0).size(), 2u);
    ASSERT_EQ(database->close(), statusOk);
    EXPECT_EQ(column(path, "Table1", "id"), (std::vector<std::string>{"0", "3"}));
    EXPECT_EQ(allOrphans(path), std::vector<std::string>{});
}

} // namespace

namespace {

// An order's two ties to one customer, and a tie of two columns: a changed key reaches every
// column that refers to it, by whichever relationship.
TEST_F(RelationshipTest, EveryTieToAChangedKeyFollowsIt) {
    const std::string path = tiedCopy({
        {"Bill", "Table1", {"otherfk1"}, "Table2", {"id"}, cascadesUpdates | cascadesDeletes},
        {"Ship", "Table1", {"otherfk3"}, "Table2", {"id"}, cascadesUpdates},
        {"Both",
         "Table1",
         {"otherfk1", "data"},
         "Table2",
         {"id", "data"},
         cascadesUpdates | cascadesDeletes},
    });
    ASSERT_EQ(runOn(path, "UPDATE Table2 SET id = 7, data = 'b' WHERE id = 1").status, statusOk);
    EXPECT_EQ(column(path, "Table1", "otherfk1"),
              (std::vector<std::string>{"0", "7", "2", "3", "4"}));
    EXPECT_EQ(column(path, "Table1", "otherfk3"),
              (std::vector<std::string>{"0", "7", "2", "3", "4"}));
    EXPECT_EQ(column(path, "Table1", "data"), (std::vector<std::string>{"a", "b", "a", "a", "a"}));
    Outcome refused = runOn(path, "DELETE FROM Table2 WHERE id = 2");
    EXPECT_EQ(errorNumber(refused.status), 3200) << "Ship carries no deletion";
    EXPECT_NE(refused.message.find("'Ship'"), std::string::npos) << refused.message;
    EXPECT_EQ(runOn(path, "UPDATE Table1 SET otherfk3 = 0 WHERE id = 2").status, statusOk);
    EXPECT_EQ(runOn(path, "DELETE FROM Table2 WHERE id = 2").status, statusOk);
    EXPECT_EQ(column(path, "Table1", "id"), (std::vector<std::string>{"0", "1", "3", "4"}));
}

// A column that a cascade changes also refers to a table that does not follow: the change
// that would leave it pointing at nothing there is refused whole, however many records it
// had changed before.
TEST_F(RelationshipTest, ACascadeAnotherRelationshipForbidsIsRefusedWhole) {
    const std::string path = tiedCopy({
        {"Follows", "Table1", {"otherfk2"}, "Table3", {"id"}, cascadesUpdates},
        {"Forbids", "Table1", {"otherfk2"}, "Table2", {"id"}, noCascade},
    });
    Outcome one = runOn(path, "UPDATE Table3 SET id = 9 WHERE id = 2");
    EXPECT_EQ(errorNumber(one.status), 3201);
    EXPECT_NE(one.message.find("'Forbids' ties Table1.otherfk2 to Table2.id"), std::string::npos)
        << one.message;
    for (const char* key : {"10", "11", "12", "13", "9"})
        ASSERT_EQ(
            runOn(path, std::string("INSERT INTO Table2 (id, data) VALUES (") + key + ", 'a')")
                .status,
            statusOk);
    EXPECT_EQ(errorNumber(runOn(path, "UPDATE Table3 SET id = id + 10").status), 3201)
        << "the first four records could follow; the last could not";
    EXPECT_EQ(runOn(path, "UPDATE Table3 SET id = 9 WHERE id = 2").status, statusOk);
    EXPECT_EQ(column(path, "Table1", "otherfk2"),
              (std::vector<std::string>{"0", "1", "9", "3", "4"}));
}

// Records of Table1 that refer to records of their own table, themselves among them.
TEST_F(RelationshipTest, ARecordThatRefersToItselfIsKeptToo) {
    const std::string fixed =
        tiedCopy({{"Self", "Table1", {"otherfk3"}, "Table1", {"id"}, noCascade}});
    Outcome kept = runOn(fixed, "UPDATE Table1 SET id = 9 WHERE id = 3");
    EXPECT_EQ(errorNumber(kept.status), 3200) << "its own reference would point at nothing";
    EXPECT_EQ(runOn(fixed, "UPDATE Table1 SET id = 9, otherfk3 = 9 WHERE id = 3").status, statusOk);
    EXPECT_EQ(runOn(fixed, "DELETE FROM Table1 WHERE id = 4").status, statusOk)
        << "it takes the only record that refers to it with it";
    EXPECT_EQ(errorNumber(runOn(fixed, "INSERT INTO Table1 (id, otherfk3) VALUES (21, 22)").status),
              3201);
    EXPECT_EQ(runOn(fixed, "INSERT INTO Table1 (id, otherfk3) VALUES (20, 20)").status, statusOk);

    const std::string following = tiedCopy(
        {{"Self", "Table1", {"otherfk3"}, "Table1", {"id"}, cascadesUpdates | cascadesDeletes}});
    EXPECT_EQ(runOn(following, "UPDATE Table1 SET id = id + 10").status, statusOk);
    EXPECT_EQ(column(following, "Table1", "otherfk3"),
              (std::vector<std::string>{"10", "11", "12", "13", "14"}));
    // Each record refers to the one before: the first takes the chain with it, and the
    // records the statement chose that went with it are counted as deleted by it.
    EXPECT_EQ(runOn(following, "UPDATE Table1 SET otherfk3 = id - 1 WHERE id > 10").status,
              statusOk);
    Outcome chain = runOn(following, "DELETE FROM Table1 WHERE id >= 12");
    EXPECT_EQ(chain.status, statusOk) << chain.message;
    EXPECT_EQ(chain.affected, 3);
    EXPECT_EQ(column(following, "Table1", "id"), (std::vector<std::string>{"10", "11"}));

    // Through a recordset, as a program changes a record: the record's own reference
    // follows its key, and the recordset shows it.
    auto database = open(engine, following);
    auto records = openTable(*database, "Table1");
    ASSERT_EQ(records->moveLast(), statusOk);
    ASSERT_EQ(records->edit(), statusOk);
    ASSERT_EQ(records->setColumnValue(0, Variant::longInteger(30)), statusOk);
    ASSERT_EQ(records->update(), statusOk) << errorText(engine);
    Variant own;
    ASSERT_EQ(records->columnValue(4, own), statusOk);
    EXPECT_EQ(own.integerValue(), 10) << "it referred to the first record, which stays";
    ASSERT_EQ(records->moveFirst(), statusOk);
    ASSERT_EQ(records->edit(), statusOk);
    ASSERT_EQ(records->setColumnValue(0, Variant::longInteger(40)), statusOk);
    ASSERT_EQ(records->update(), statusOk) << errorText(engine);
    ASSERT_EQ(records->columnValue(4, own), statusOk);
    EXPECT_EQ(own.integerValue(), 40);
    ASSERT_EQ(database->close(), statusOk);
    EXPECT_EQ(column(following, "Table1", "otherfk3"), (std::vector<std::string>{"40", "40"}));
    EXPECT_EQ(allOrphans(following), std::vector<std::string>{});
}

// Table3 to Table2 to Table1, and Table2 and Table3 each following the other: the changes
// and deletions go round once and end.
TEST_F(RelationshipTest, ChainsAndCirclesOfCascadesEnd) {
    const int both = cascadesUpdates | cascadesDeletes;
    const std::string path = tiedCopy({
        {"Chain", "Table1", {"otherfk1"}, "Table2", {"id"}, both},
        {"There", "Table2", {"id"}, "Table3", {"id"}, both},
        {"Back", "Table3", {"id"}, "Table2", {"id"}, both},
    });
    ASSERT_EQ(runOn(path, "UPDATE Table3 SET id = 8 WHERE id = 1").status, statusOk);
    EXPECT_EQ(column(path, "Table2", "id"), (std::vector<std::string>{"0", "8", "2", "3", "4"}));
    EXPECT_EQ(column(path, "Table1", "otherfk1"),
              (std::vector<std::string>{"0", "8", "2", "3", "4"}));
    ASSERT_EQ(runOn(path, "DELETE FROM Table2 WHERE id IN (3, 4)").status, statusOk);
    EXPECT_EQ(column(path, "Table3", "id"), (std::vector<std::string>{"0", "8", "2"}));
    EXPECT_EQ(column(path, "Table1", "id"), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(errorNumber(runOn(path, "UPDATE Table3 SET id = 0 WHERE id = 2").status), 3022)
        << "the key it would carry round is taken";
}

} // namespace

namespace {

using Tie = RelationshipTest::Tie;
constexpr int both = cascadesUpdates | cascadesDeletes;

// The shapes a file's relationships take, alone and all together.
const std::vector<std::pair<std::string, std::vector<Tie>>> shapes{
    {"TwoTiesAndTwoColumns",
     {{"Bill", "Table1", {"otherfk1"}, "Table2", {"id"}, both},
      {"Ship", "Table1", {"otherfk3"}, "Table2", {"id"}, cascadesUpdates},
      {"Both", "Table1", {"otherfk1", "data"}, "Table2", {"id", "data"}, cascadesUpdates}}},
    {"ACascadeForbidden",
     {{"Follows", "Table1", {"otherfk2"}, "Table3", {"id"}, both},
      {"Forbids", "Table1", {"otherfk2"}, "Table2", {"id"}, noCascade},
      {"Chain", "Table1", {"otherfk1"}, "Table2", {"id"}, both}}},
    {"RecordsReferringToTheirOwnTable",
     {{"Self", "Table1", {"otherfk3"}, "Table1", {"id"}, both},
      {"Fixed", "Table1", {"otherfk1"}, "Table1", {"id"}, noCascade}}},
    {"ChainsAndCircles",
     {{"Chain", "Table1", {"otherfk1"}, "Table2", {"id"}, both},
      {"There", "Table2", {"id"}, "Table3", {"id"}, both},
      {"Back", "Table3", {"id"}, "Table2", {"id"}, cascadesUpdates}}},
    {"ManyOnOneTable",
     {{"Bill", "Table1", {"otherfk1"}, "Table2", {"id"}, both},
      {"Ship", "Table1", {"otherfk3"}, "Table2", {"id"}, cascadesUpdates},
      {"Both", "Table1", {"otherfk1", "data"}, "Table2", {"id", "data"}, both},
      {"Follows", "Table1", {"otherfk2"}, "Table3", {"id"}, cascadesUpdates},
      {"Forbids", "Table1", {"otherfk2"}, "Table2", {"id"}, noCascade},
      {"Self", "Table1", {"otherfk3"}, "Table1", {"id"}, both},
      {"There", "Table2", {"id"}, "Table3", {"id"}, both},
      {"Back", "Table3", {"id"}, "Table2", {"id"}, both}}},
};

// Statements on the three tables with keys and texts from small sets, so that they meet the
// records they refer to, and take over keys and Nulls.
class RandomStatements {
public:
    explicit RandomStatements(unsigned seed) : random_(seed) {}

    std::string next() {
        switch (pick(9)) {
        case 0:
            return "INSERT INTO " + parent() + " (id, data) VALUES (" + key() + ", " + text() + ")";
        case 1:
            return "INSERT INTO Table1 (id, otherfk1, otherfk2, data, otherfk3) VALUES (" + key() +
                   ", " + reference() + ", " + reference() + ", " + text() + ", " + reference() +
                   ")";
        case 2:
            return "UPDATE " + parent() + " SET id = " + key() + " WHERE id = " + key();
        case 3:
            return "UPDATE " + anyTable() + " SET id = id + " + std::to_string(1 + pick(3)) +
                   " WHERE id >= " + key();
        case 4:
            return "UPDATE " + parent() + " SET data = " + text() + " WHERE id = " + key();
        case 5:
            return "UPDATE Table1 SET " + referringColumn() + " = " + reference() +
                   (pick(2) ? ", data = " + text() : std::string()) + " WHERE id " +
                   (pick(2) ? "= " : "<= ") + key();
        case 6:
            return "DELETE FROM " + anyTable() + " WHERE id = " + key();
        case 7:
            return "DELETE FROM " + anyTable() + " WHERE id >= " + key();
        default:
            return "UPDATE Table1 SET id = " + key() + ", " + referringColumn() + " = " + key() +
                   " WHERE id = " + key();
        }
    }

private:
    std::size_t pick(std::size_t count) { return random_() % count; }
    std::string key() { return std::to_string(pick(9)); }
    std::string reference() { return pick(6) == 0 ? "Null" : key(); }
    std::string text() { return pick(2) ? "'a'" : "'b'"; }
    std::string parent() { return pick(2) ? "Table2" : "Table3"; }
    std::string anyTable() { return pick(3) == 0 ? "Table1" : parent(); }
    std::string referringColumn() {
        static const char* const columns[] = {"otherfk1", "otherfk2", "otherfk3"};
        return columns[pick(3)];
    }

    std::mt19937 random_;
};

class RelationshipShapeTest : public RelationshipTest,
                              public ::testing::WithParamInterface<std::size_t> {};

// After every statement, mdbtools' reading of MSysRelationships and of the tables finds no
// record pointing at a missing one, the engine's check of every index finds it sound, and a
// refused statement left the file as it was (runOn holds each statement to that).
// QUILLAN_RELATIONSHIP_STATEMENTS asks for more statements than the 60 of every run.
TEST_P(RelationshipShapeTest, RandomStatementsKeepEveryRelationshipOrChangeNothing) {
    const auto& [name, ties] = shapes[GetParam()];
    const char* asked = std::getenv("QUILLAN_RELATIONSHIP_STATEMENTS");
    const int statements = asked ? std::atoi(asked) : 60;
    const std::string path = tiedCopy(ties);
    RandomStatements random(1000 + static_cast<unsigned>(GetParam()));
    std::map<int, int> outcomes;
    for (int i = 0; i < statements && !HasFailure(); ++i) {
        std::string statement = random.next();
        SCOPED_TRACE(statement);
        Outcome outcome = runOn(path, statement);
        ++outcomes[errorNumber(outcome.status)];
        if (failed(outcome.status)) {
            EXPECT_TRUE(std::set<int>({3022, 3200, 3201}).count(errorNumber(outcome.status)))
                << outcome.message;
        }
    }
    std::cout << name << ":";
    for (const auto& [number, count] : outcomes)
        std::cout << " " << (number == 0 ? "done" : std::to_string(number)) << " " << count;
    std::cout << "\n";
    EXPECT_GT(outcomes[0], statements / 5) << "enough statements change something";
    EXPECT_GT(outcomes[3200] + outcomes[3201], statements / 15) << "and enough are refused";
}

INSTANTIATE_TEST_SUITE_P(Shapes, RelationshipShapeTest, ::testing::Range<std::size_t>(0, 5),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return shapes[info.param].first;
                         });

// The check through mdbtools finds a record that points at nothing: one written while the
// relationship was not enforced.
TEST_F(RelationshipTest, TheIndependentCheckFindsAMissingParent) {
    const std::string path = tiedCopy(
        {{"Loose", "Table1", {"otherfk1", "data"}, "Table2", {"id", "data"}, noCascade | 0x2}});
    auto database = open(engine, path);
    execute(*database, "UPDATE Table1 SET data = 'b' WHERE id = 3");
    execute(*database, "UPDATE MSysRelationships SET grbit = 0 WHERE szRelationship = 'Loose'");
    ASSERT_EQ(database->close(), statusOk);
    EXPECT_EQ(allOrphans(path), std::vector<std::string>{"Loose: Table1 = 3, b"});
}

} // namespace

namespace {

// The related records found through indexes and lookups are those a reading of the tables
// row by row finds: the same random statements on two copies, one reading, give the same
// outcome and the same file after each, in every shape and in one whose ties no index serves.
TEST_F(RelationshipTest, LookupsFindWhatReadingTheTablesFinds) {
    auto unindexed = shapes;
    unindexed.push_back(
        {"TiesNoIndexServes",
         {{"Named", "Table1", {"data"}, "Table2", {"data"}, both},
          {"Self", "Table1", {"otherfk3", "data"}, "Table1", {"id", "data"}, both}}});
    for (std::size_t shape = 0; shape < unindexed.size(); ++shape) {
        const auto& [name, ties] = unindexed[shape];
        SCOPED_TRACE(name);
        const std::string looked = tiedCopy(ties);
        const std::string read = scratch.path("read.mdb");
        std::filesystem::copy_file(looked, read, std::filesystem::copy_options::overwrite_existing);
        RandomStatements random(2000 + static_cast<unsigned>(shape));
        // First statements over several records that share their keys, then random ones.
        const std::vector<std::string> first{"UPDATE Table2 SET data = 'b' WHERE id >= 3",
                                             "DELETE FROM Table2 WHERE id >= 2",
                                             "DELETE FROM Table1 WHERE id >= 1"};
        int changed = 0;
        for (std::size_t i = 0; i < first.size() + 40 && !HasFailure(); ++i) {
            const std::string statement = i < first.size() ? first[i] : random.next();
            SCOPED_TRACE(statement);
            auto outcomeOf = [&](const std::string& path, bool reading) {
                findRelatedRowsByReadingForTesting(reading);
                auto database = open(engine, path);
                Status status = database->execute(statement);
                std::string said = errorText(engine);
                std::int32_t affected = database->recordsAffected();
                EXPECT_EQ(database->close(), statusOk);
                findRelatedRowsByReadingForTesting(false);
                return std::tuple(status, said, affected);
            };
            auto [status, said, affected] = outcomeOf(looked, false);
            EXPECT_EQ(outcomeOf(read, true), std::tuple(status, said, affected));
            EXPECT_EQ(sha256(looked), sha256(read));
            changed += failed(status) ? 0 : 1;
        }
        EXPECT_GT(changed, 5) << "statements went through";
    }
}

// A relationship that names a table or column the file does not have cannot be kept: the
// changes it would have to judge are refused by its name and what is missing, with the file
// as it was, and the others go through.
TEST_F(RelationshipTest, ARelationshipWithAMissingTableOrColumnRefusesWhatItWouldJudge) {
    const std::string path = tiedCopy({});
    {
        auto database = open(engine, path);
        for (const char* row : {"'Gone', 0, 1, 0, 'Table1', 'nosuch', 'Table2', 'id'",
                                "'Lost', 0, 1, 0, 'Table3', 'id', 'Table9', 'id'"})
            execute(*database,
                    std::string("INSERT INTO MSysRelationships (szRelationship, grbit, ccolumn, "
                                "icolumn, szObject, szColumn, szReferencedObject, "
                                "szReferencedColumn) VALUES (") +
                        row + ")");
        ASSERT_EQ(database->close(), statusOk);
    }
    struct Case {
        std::string statement;
        std::string refusedBy; // "" when it goes through
    };
    const std::vector<Case> cases{
        {"UPDATE Table1 SET data = 'z'", ""},
        {"UPDATE Table2 SET data = 'z' WHERE id = 1", ""},
        {"DELETE FROM Table2 WHERE id = 1",
         "The relationship 'Gone' ties Table1.nosuch to Table2.id, but its table 'Table1' has "
         "no column 'nosuch': the change cannot be checked against it, so nothing was changed."},
        {"INSERT INTO Table1 (id) VALUES (9)", "'Gone'"},
        {"UPDATE Table3 SET id = 7 WHERE id = 2",
         "'Lost' ties Table3.id to Table9.id, but the database has no table 'Table9'"},
        {"INSERT INTO Table3 (id, data) VALUES (8, 'a')", "'Lost'"},
        {"UPDATE Table3 SET data = 'q' WHERE id = 2", ""},
        {"DELETE FROM Table1 WHERE id = 4", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const std::string before = sha256(path);
        auto database = open(engine, path);
        Status status = database->execute(c.statement);
        const std::string said = errorText(engine);
        ASSERT_EQ(database->close(), statusOk);
        if (c.refusedBy.empty()) {
            EXPECT_EQ(status, statusOk) << said;
            continue;
        }
        EXPECT_EQ(errorNumber(status), 3343);
        EXPECT_NE(said.find(c.refusedBy), std::string::npos) << said;
        EXPECT_EQ(sha256(path), before);
    }
}

} // namespace
