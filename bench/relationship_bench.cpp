// Statements that reach records related to others, against the same statements on the same
// records with the relationships not enforced: a delete and an update of 10,000 records that
// another table refers to (the deletion and the change carried to the 10,000 records that
// refer), and the deletion of the head of a chain of 30,000 records of one table, each
// referring to the one before (carried down the whole chain), beside a plain delete of the
// 30,000. The tables are those of a corpus file that holds one relationship of each cascade,
// filled through the engine; each statement runs in the sql tool, as a child process of its
// own, on a fresh copy, the two forms in turn, and the medians of user and system CPU time
// are given. The target: each within four times the statement without the relationships.
//
// The same for a relationship that no index serves, as files reach the engine by other means
// than Access: a mailing list of 100,000 records in a table without indexes, whose records
// refer to others of the table by name (Table1.data10 to Table1.data1), a tenth of them in
// Texas. Deleted: the 10,000 Texas records, which no record refers to; then the same with
// each referred to by the record after it (the deletion carried to 10,000 more), and all
// 100,000; changed: the names of the 10,000, then of all 100,000, the change carried to the
// 10,000 records that refer. The target there: six times, since the records related to a
// changed one are looked up in the values of those columns, which the first change reads
// from the whole table and keys (100,000 names for each side of the relationship) and every
// change keeps in step, where the statement without it keys nothing, and a change carried
// to another record is a second record changed.

#include "bench/ChildProcess.h"
#include "mdbengine/dao/DBEngine.h"
#include "mdbengine/dao/Database.h"
#include "mdbengine/dao/Recordset.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace mdbengine;
namespace fs = std::filesystem;

namespace {

constexpr int related = 10000;
constexpr int chained = 30000;
constexpr int listRecords = 100000;
constexpr int pairs = 5;
constexpr double mostTimes = 4;
constexpr double mostTimesWithoutAnIndex = 6;

// The corpus file's two relationships: Table1.otherfk1 to Table2.id (deletions cascade) and
// Table1.otherfk2 to Table3.id (changes cascade).
const char* const corpusFile = "jackcess/indexTestV2000.mdb";

bool run(Database& database, const std::string& statement) {
    if (!failed(database.execute(statement)))
        return true;
    std::fprintf(stderr, "refused: %s\n", statement.c_str());
    return false;
}

Status addRow(Recordset& table, const std::vector<Variant>& values) {
    if (Status status = table.addNew(); failed(status))
        return status;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (Status status = table.setColumnValue(i, values[i]); failed(status))
            return status;
    return table.update();
}

// Replaces the tables' records: Table2 and Table3 `count` parents each, Table1 `count`
// records referring to one of each.
int fillParents(const std::string& path, int count) {
    DBEngine engine;
    std::shared_ptr<Database> database;
    if (failed(engine.openDatabase(path, true, false, {}, database)) ||
        !run(*database, "DELETE FROM Table1") || !run(*database, "DELETE FROM Table2") ||
        !run(*database, "DELETE FROM Table3"))
        return 1;
    std::shared_ptr<Recordset> children, parents, others;
    if (failed(database->openRecordset("Table1", -1, children)) ||
        failed(database->openRecordset("Table2", -1, parents)) ||
        failed(database->openRecordset("Table3", -1, others)))
        return 1;
    for (int i = 0; i < count; ++i) {
        Variant key = Variant::longInteger(i);
        Variant data = Variant::text("record " + std::to_string(i));
        if (failed(addRow(*parents, {key, data})) || failed(addRow(*others, {key, data})) ||
            failed(addRow(*children, {key, key, key, data})))
            return 1;
    }
    return failed(database->close()) ? 1 : 0;
}

// Table1 as a chain: the relationship of otherfk1 made to refer to Table1.id, every record
// referring to the one before it.
int fillChain(const std::string& path, int count) {
    DBEngine engine;
    std::shared_ptr<Database> database;
    if (failed(engine.openDatabase(path, true, false, {}, database)) ||
        !run(*database, "DELETE FROM Table1") ||
        !run(*database, "UPDATE MSysRelationships SET szReferencedObject = 'Table1', grbit = 2 "
                        "WHERE szRelationship = 'Table2Table1'"))
        return 1;
    std::shared_ptr<Recordset> chain;
    if (failed(database->openRecordset("Table1", -1, chain)))
        return 1;
    for (int i = 0; i < count; ++i)
        if (failed(addRow(*chain, {Variant::longInteger(i),
                                   i == 0 ? Variant::null() : Variant::longInteger(i - 1)})))
            return 1;
    if (failed(chain->close()) ||
        !run(*database, "UPDATE MSysRelationships SET grbit = 4096 WHERE szRelationship = "
                        "'Table2Table1'"))
        return 1;
    return failed(database->close()) ? 1 : 0;
}

// The mailing-list table filled with `count` records, every tenth in Texas and, when
// `referred`, referred to by the record after it; then tied to itself by name, deletions and
// changes cascading.
int fillList(const std::string& path, int count, bool referred) {
    DBEngine engine;
    std::shared_ptr<Database> database;
    if (failed(engine.openDatabase(path, true, false, {}, database)) ||
        !run(*database, "DELETE FROM Table1"))
        return 1;
    std::shared_ptr<Recordset> list;
    if (failed(database->openRecordset("Table1", -1, list)))
        return 1;
    for (int i = 0; i < count; ++i) {
        Variant name = Variant::text("NAME " + std::to_string(i));
        Variant state = Variant::text(i % 10 == 0 ? "TX" : "CA");
        Variant refers = referred && i % 10 == 1 ? Variant::text("NAME " + std::to_string(i - 1))
                                                 : Variant::null();
        if (failed(addRow(*list, {name, Variant::text("1 MAIN ST"), Variant::text("CITY"), state,
                                  Variant::text("75201"), Variant::null(), Variant::null(),
                                  Variant::null(), refers})))
            return 1;
    }
    if (failed(list->close()) ||
        !run(*database, "INSERT INTO MSysRelationships (szRelationship, grbit, ccolumn, "
                        "icolumn, szObject, szColumn, szReferencedObject, szReferencedColumn) "
                        "VALUES ('Refers', 4352, 1, 0, 'Table1', 'data10', 'Table1', 'data1')"))
        return 1;
    return failed(database->close()) ? 1 : 0;
}

// The same file with no relationship enforced.
int unenforce(const std::string& path) {
    DBEngine engine;
    std::shared_ptr<Database> database;
    if (failed(engine.openDatabase(path, true, false, {}, database)) ||
        !run(*database, "UPDATE MSysRelationships SET grbit = grbit + 2 WHERE grbit = 256 OR "
                        "grbit = 4096 OR grbit = 4352"))
        return 1;
    return failed(database->close()) ? 1 : 0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Timing {
    std::vector<double> user, system;
    bool failed = false;
    double cpu() const { return median(user) + median(system); }
};

// The statement on a fresh copy of `prepared`, timed.
void timeOnce(const std::string& prepared, const std::string& copy, const std::string& statement,
              Timing& timing) {
    fs::copy_file(prepared, copy, fs::copy_options::overwrite_existing);
    quillan::bench::ChildUsage usage = quillan::bench::runChild({QUILLAN_MDBSQL, copy, statement});
    timing.failed = timing.failed || !usage.succeeded;
    timing.user.push_back(usage.userSeconds);
    timing.system.push_back(usage.systemSeconds);
}

// Whether the statement kept to the target.
bool compare(const std::string& what, const std::string& enforced, const std::string& statement,
             const std::string& plain, const std::string& plainStatement, const fs::path& work,
             double most = mostTimes) {
    Timing with, without;
    for (int i = 0; i < pairs; ++i) {
        timeOnce(enforced, (work / "run.mdb").string(), statement, with);
        timeOnce(plain, (work / "run.mdb").string(), plainStatement, without);
    }
    std::printf("%s\n  mdbsql COPY \"%s\"   %.2f s (user %.2f + system %.2f)%s\n", what.c_str(),
                statement.c_str(), with.cpu(), median(with.user), median(with.system),
                with.failed ? " FAILED" : "");
    std::printf("  without the relationship: mdbsql COPY \"%s\"   %.2f s (user %.2f + system "
                "%.2f)%s\n  ratio %.2f\n",
                plainStatement.c_str(), without.cpu(), median(without.user), median(without.system),
                without.failed ? " FAILED" : "", with.cpu() / without.cpu());
    return !with.failed && !without.failed && with.cpu() <= most * without.cpu();
}

std::string prepared(const fs::path& work, const std::string& name, const char* self,
                     const char* fill, int count, bool plain) {
    std::string path = (work / name).string();
    bool list = std::string(fill).rfind("--fill-list", 0) == 0;
    fs::copy_file(list ? fs::path(QUILLAN_MDB_TEMPLATE) : fs::path(QUILLAN_MDB_CORPUS) / corpusFile,
                  path, fs::copy_options::overwrite_existing);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    bool made = quillan::bench::runChild({self, fill, path, std::to_string(count)}).succeeded &&
                (!plain || quillan::bench::runChild({self, "--unenforce", path}).succeeded);
    if (!made)
        std::fprintf(stderr, "%s could not be made\n", name.c_str());
    return path;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--fill-parents")
        return fillParents(argv[2], std::atoi(argv[3]));
    if (argc == 4 && std::string(argv[1]) == "--fill-chain")
        return fillChain(argv[2], std::atoi(argv[3]));
    if (argc == 4 && std::string(argv[1]) == "--fill-list")
        return fillList(argv[2], std::atoi(argv[3]), false);
    if (argc == 4 && std::string(argv[1]) == "--fill-list-referred")
        return fillList(argv[2], std::atoi(argv[3]), true);
    if (argc == 3 && std::string(argv[1]) == "--unenforce")
        return unenforce(argv[2]);

    fs::path work =
        fs::temp_directory_path() / ("quillan-relationships-" + std::to_string(getpid()));
    fs::create_directories(work);
    std::string parents = prepared(work, "parents.mdb", argv[0], "--fill-parents", related, false);
    std::string plainParents =
        prepared(work, "plain-parents.mdb", argv[0], "--fill-parents", related, true);
    std::string chain = prepared(work, "chain.mdb", argv[0], "--fill-chain", chained, false);
    std::string plainChain =
        prepared(work, "plain-chain.mdb", argv[0], "--fill-chain", chained, true);
    std::string list = prepared(work, "list.mdb", argv[0], "--fill-list", listRecords, false);
    std::string plainList =
        prepared(work, "plain-list.mdb", argv[0], "--fill-list", listRecords, true);
    std::string referred =
        prepared(work, "referred.mdb", argv[0], "--fill-list-referred", listRecords, false);
    std::string plainReferred =
        prepared(work, "plain-referred.mdb", argv[0], "--fill-list-referred", listRecords, true);

    std::printf("Statements on related records (medians of %d interleaved pairs):\n", pairs);
    bool kept =
        compare("Delete 10,000 records another table refers to (deletions cascade to 10,000)",
                parents, "DELETE FROM Table2", plainParents, "DELETE FROM Table2", work);
    kept = compare("Change the key of 10,000 records another table refers to (changes cascade "
                   "to 10,000)",
                   parents, "UPDATE Table3 SET id = id + 1000000", plainParents,
                   "UPDATE Table3 SET id = id + 1000000", work) &&
           kept;
    kept =
        compare("Delete the head of a chain of 30,000 records (the deletion runs down the "
                "chain)",
                chain, "DELETE FROM Table1 WHERE id = 0", plainChain, "DELETE FROM Table1", work) &&
        kept;
    // The same statement, with and without the relationship, on the list without indexes.
    auto unindexed = [&](const std::string& what, const std::string& enforced,
                         const std::string& plain, const std::string& statement) {
        return compare("Without an index: " + what, enforced, statement, plain, statement, work,
                       mostTimesWithoutAnIndex);
    };
    const std::string texas = "DELETE FROM Table1 WHERE data5 = 'TX'";
    const std::string all = "DELETE FROM Table1";
    const std::string rename = "UPDATE Table1 SET data1 = data1 & 'X' WHERE data5 = 'TX'";
    const std::string renameAll = "UPDATE Table1 SET data1 = data1 & 'X'";
    kept = unindexed("delete the 10,000 Texas records of 100,000, which no record refers to", list,
                     plainList, texas) &&
           kept;
    kept = unindexed("delete the 10,000 Texas records, each referred to by another (the "
                     "deletion carried to 10,000 more)",
                     referred, plainReferred, texas) &&
           kept;
    kept = unindexed("delete all 100,000 records, 10,000 of them referred to", referred,
                     plainReferred, all) &&
           kept;
    kept = unindexed("change the names of the 10,000 Texas records (the change carried to the "
                     "10,000 that refer)",
                     referred, plainReferred, rename) &&
           kept;
    kept = unindexed("change the names of all 100,000 records (the change carried to the 10,000 "
                     "that refer)",
                     referred, plainReferred, renameAll) &&
           kept;
    fs::remove_all(work);
    if (!kept)
        std::printf("Outside the target: more than %.0f times (%.0f without an index) the "
                    "statement without the relationships, or a run failed.\n",
                    mostTimes, mostTimesWithoutAnIndex);
    return kept ? 0 : 1;
}
