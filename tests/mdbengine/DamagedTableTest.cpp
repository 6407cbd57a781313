// Tables whose pages a read refuses: a row that lies outside its page or shares its bytes
// with another, a moved row's pointer that leads to a live row, a deleted row or another's
// image, a row count the pages do not hold. Every statement that would write into such a
// table is refused with the file as it was, and no row is read twice.

#include "tests/mdbengine/DaoTestSupport.h"

#include "mdbengine/dao/DatabaseFile.h"
#include "mdbengine/dao/ExportText.h"
#include "tests/support/TestEnvironment.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace daotest;
using quillan::test::runCommand;

namespace {

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The data pages of one table in a file's bytes, and their slot tables.
class TablePages {
public:
    TablePages(std::string& bytes, std::uint32_t table)
        : bytes_(bytes), jet4_(bytes[0x14] != 0), pageSize_(jet4_ ? 4096 : 2048), table_(table) {}

    std::size_t pageSize() const { return pageSize_; }
    std::uint32_t table() const { return table_; }
    // The table's data pages, in file order.
    std::vector<std::uint32_t> pages() const {
        std::vector<std::uint32_t> found;
        for (std::uint32_t page = 1; (page + 1) * pageSize_ <= bytes_.size(); ++page)
            if (bytes_[page * pageSize_] == 0x01 && get32(page * pageSize_ + 4) == table_)
                found.push_back(page);
        return found;
    }
    std::uint16_t rows(std::uint32_t page) const { return get16(page * pageSize_ + rowCountAt()); }
    std::uint16_t slot(std::uint32_t page, std::uint16_t row) const {
        return get16(slotAt(page, row));
    }
    void setSlot(std::uint32_t page, std::uint16_t row, std::uint16_t value) {
        put16(slotAt(page, row), value);
    }
    std::size_t rowStart(std::uint32_t page, std::uint16_t row) const {
        return page * pageSize_ + (slot(page, row) & 0x1FFF);
    }
    // The slots of a page with the flags given (0: live rows of their own; 0x4000 moved
    // rows' pointers; 0x8000 their images).
    std::vector<std::uint16_t> slotsFlagged(std::uint32_t page, std::uint16_t flags) const {
        std::vector<std::uint16_t> found;
        for (std::uint16_t row = 0; row < rows(page); ++row)
            if ((slot(page, row) & 0xC000) == flags)
                found.push_back(row);
        return found;
    }
    std::uint32_t get32(std::size_t at) const {
        return static_cast<std::uint8_t>(bytes_[at]) |
               static_cast<std::uint8_t>(bytes_[at + 1]) << 8 |
               static_cast<std::uint8_t>(bytes_[at + 2]) << 16 |
               static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes_[at + 3])) << 24;
    }
    void put32(std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes_[at + i] = static_cast<char>(value >> (8 * i));
    }
    std::size_t rowCountAt() const { return jet4_ ? 12 : 8; }
    std::size_t countedAt() const { return table_ * pageSize_ + (jet4_ ? 16 : 12); }

private:
    std::uint16_t get16(std::size_t at) const {
        return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes_[at]) |
                                          static_cast<std::uint8_t>(bytes_[at + 1]) << 8);
    }
    void put16(std::size_t at, std::uint16_t value) {
        bytes_[at] = static_cast<char>(value);
        bytes_[at + 1] = static_cast<char>(value >> 8);
    }
    std::size_t slotAt(std::uint32_t page, std::uint16_t row) const {
        return page * pageSize_ + rowCountAt() + 2 + 2u * row;
    }

    std::string& bytes_;
    bool jet4_;
    std::size_t pageSize_;
    std::uint32_t table_;
};

// A damage done to the table's pages; false when the file offers no place for it.
struct Damage {
    std::string name;
    std::function<bool(TablePages&)> apply;
};

// The first page of the table with at least two rows of their own.
std::optional<std::uint32_t> pageWithRows(const TablePages& t) {
    for (std::uint32_t page : t.pages())
        if (t.slotsFlagged(page, 0).size() >= 2)
            return page;
    return std::nullopt;
}

const std::vector<Damage> damages{
    {"a row beginning at the end of its page",
     [](TablePages& t) {
         auto page = pageWithRows(t);
         if (!page)
             return false;
         std::uint16_t row = t.slotsFlagged(*page, 0).back();
         t.setSlot(*page, row, static_cast<std::uint16_t>(t.pageSize()));
         return true;
     }},
    {"two rows beginning at one byte",
     [](TablePages& t) {
         auto page = pageWithRows(t);
         if (!page)
             return false;
         auto rows = t.slotsFlagged(*page, 0);
         t.setSlot(*page, rows[1], t.slot(*page, rows[0]));
         return true;
     }},
    {"a row beginning in the slot table",
     [](TablePages& t) {
         auto page = pageWithRows(t);
         if (!page)
             return false;
         t.setSlot(*page, t.slotsFlagged(*page, 0).front(),
                   static_cast<std::uint16_t>(t.rowCountAt() + 2));
         return true;
     }},
    {"a moved row's pointer to a live row",
     [](TablePages& t) {
         for (std::uint32_t page : t.pages())
             for (std::uint16_t pointer : t.slotsFlagged(page, 0x4000)) {
                 auto live = t.slotsFlagged(page, 0);
                 if (live.empty())
                     continue;
                 t.put32(t.rowStart(page, pointer), page << 8 | live.front());
                 return true;
             }
         return false;
     }},
    {"a moved row's pointer to a deleted row",
     [](TablePages& t) {
         for (std::uint32_t page : t.pages())
             for (std::uint16_t image : t.slotsFlagged(page, 0x8000)) {
                 t.setSlot(page, image, t.slot(page, image) | 0xC000);
                 return true;
             }
         return false;
     }},
    {"two moved rows' pointers to one image",
     [](TablePages& t) {
         std::vector<std::size_t> pointers;
         for (std::uint32_t page : t.pages())
             for (std::uint16_t pointer : t.slotsFlagged(page, 0x4000))
                 pointers.push_back(t.rowStart(page, pointer));
         if (pointers.size() < 2)
             return false;
         t.put32(pointers[1], t.get32(pointers[0]));
         return true;
     }},
    {"a row count one more than the pages hold",
     [](TablePages& t) {
         t.put32(t.countedAt(), t.get32(t.countedAt()) + 1);
         return true;
     }},
};

// A read of the whole table and the statements that write into it, each on its own copy.
const std::vector<std::string> writes{
    "UPDATE Table1 SET data1 = data1",
    "UPDATE Table1 SET data3 = Null",
    "INSERT INTO Table1 (data1) VALUES ('NEW')",
    "DELETE FROM Table1",
};

class DamagedTableTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_MDB_CORPUS(); }

    std::uint32_t tablePage(const std::string& path) {
        Errors errors;
        std::shared_ptr<DatabaseFile> file;
        EXPECT_EQ(DatabaseFile::open(path, {false, true, {}}, errors, file), statusOk);
        for (const file::CatalogEntry& entry : file->catalog().tables())
            if (entry.name == "Table1")
                return entry.tablePage();
        ADD_FAILURE() << "no Table1 in " << path;
        return 0;
    }

    // The table read whole; its text, or nothing when the read was refused.
    std::optional<std::string> readWhole(const std::string& path) {
        std::shared_ptr<Database> database;
        if (failed(engine.openDatabase(path, false, true, {}, database)))
            return std::nullopt;
        std::string out;
        if (failed(exportTable(*database, "Table1", out)))
            return std::nullopt;
        return out;
    }

    Status execute(const std::string& path, const std::string& statement) {
        std::shared_ptr<Database> database;
        if (Status status = engine.openDatabase(path, false, false, {}, database); failed(status))
            return status;
        Status status = database->execute(statement);
        Status closed = database->close();
        return failed(status) ? status : closed;
    }

    DBEngine engine;
    ScratchFolder scratch;
};

// Each damage where the file has a place for it, in a Jet 4 file with moved rows and a Jet 3
// file: the read refuses it (a reader that did not would read a row as empty, two rows as one
// or one row twice), and so does every write, with the file byte for byte as it was. The
// undamaged file, read and written the same way, shows the harness sees reads and writes go
// through.
TEST_F(DamagedTableTest, WritesIntoATableThatReadsRefuseAreRefusedWithTheFileAsItWas) {
    int applied = 0;
    for (const char* corpus :
         {"jackcess/overflowTestV2000.mdb", "jackcess/overflowTestV1997.mdb"}) {
        const std::string original = scratch.copy(corpus, "original.mdb");
        const std::uint32_t table = tablePage(original);
        ASSERT_TRUE(readWhole(original)) << corpus << ": " << errorText(engine);
        for (const std::string& statement : writes) {
            const std::string copy = scratch.copy(corpus, "control.mdb");
            const std::string before = sha256(copy);
            EXPECT_EQ(execute(copy, statement), statusOk) << statement << ": " << errorText(engine);
            if (statement.rfind("UPDATE Table1 SET data1", 0) != 0) {
                EXPECT_NE(sha256(copy), before) << corpus << ": " << statement;
            }
        }
        for (const Damage& damage : damages) {
            SCOPED_TRACE(std::string(corpus) + ": " + damage.name);
            std::string bytes = readBytes(original);
            TablePages pages(bytes, table);
            if (!damage.apply(pages))
                continue;
            ++applied;
            const std::string damaged = scratch.path("damaged.mdb");
            writeBytes(damaged, bytes);
            EXPECT_FALSE(readWhole(damaged)) << "read: " << readWhole(damaged).value_or("");
            for (const std::string& statement : writes) {
                writeBytes(damaged, bytes);
                const std::string before = sha256(damaged);
                Status status = execute(damaged, statement);
                EXPECT_EQ(errorNumber(status), 3343) << statement << ": " << errorText(engine);
                EXPECT_EQ(sha256(damaged), before) << statement;
            }
        }
    }
    EXPECT_GE(applied, 10) << "damages done: the Jet 4 file has moved rows, both have pages";
}

// The damage of the list the report names: the engine refuses by the table and the fault,
// and an update that keeps every row's length, which once rewrote the page around the row
// and lost it, writes nothing.
TEST_F(DamagedTableTest, ARowAtThePagesEndIsRefusedByNameByReadsAndWrites) {
    const std::string path = scratch.copy("jackcess/overflowTestV2000.mdb", "list.mdb");
    std::string bytes = readBytes(path);
    TablePages pages(bytes, tablePage(path));
    ASSERT_TRUE(damages[0].apply(pages));
    writeBytes(path, bytes);
    EXPECT_FALSE(readWhole(path));
    EXPECT_NE(errorText(engine).find("Its table 'Table1' cannot be read: row "), std::string::npos)
        << errorText(engine);
    EXPECT_NE(errorText(engine).find("of a data page lies outside it (page "), std::string::npos)
        << errorText(engine);
    const std::string before = sha256(path);
    EXPECT_EQ(runCommand(std::string(QUILLAN_BUILD_DIR) + "/mdbsql " + shellQuoted(path) +
                         " \"UPDATE Table1 SET data1 = data1 WHERE data1 = 'row1col1'\" "
                         "2>&1; echo status $?")
                  .substr(0, 12),
              "mdbsql: 3343");
    EXPECT_EQ(sha256(path), before);
}

} // namespace
