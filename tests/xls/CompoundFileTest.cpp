/*
 * Tests the compound-file container around the workbook stream. XlsStream writes a workbook into a
 * CompoundWriter file and reads it back through CompoundFile; the results are compared byte for
 * byte, and the outside tools ole_check.py and xlrd_check.py check them as well. The tests cover
 * how stream names choose the version, how kept macro storages and property streams are carried
 * into a new file, and how damaged containers raise StorageError. They also check that a stream
 * written in pieces gives the same file as one written whole, that the writer refuses calls out of
 * order, and that records are patched across WriteBuffer blocks.
 */
#include "platform/storage/CompoundFile.h"
#include "platform/storage/CompoundWriter.h"
#include "platform/storage/StorageError.h"
#include "platform/storage/WriteBuffer.h"
#include "tests/xls/XlsTestSupport.h"
#include "xls/XlsError.h"
#include "xls/XlsStream.h"

#include <gtest/gtest.h>

using namespace xls;
using namespace xls::test;
using platform::StorageError;

namespace {

// A compound file holding only this one stream under the given name, used to test which names the
// reader accepts.
std::string compoundWith(const std::string& streamName, const std::string& bytes) {
    platform::CompoundWriter writer;
    writer.addStream(streamName, bytes);
    return writer.finish();
}

// Repeatable pseudo-random bytes from a linear congruential generator with a fixed seed; each byte
// is bits 16 to 23 of the state, so the same size always gives the same bytes.
std::string filledBytes(size_t size) {
    std::string bytes(size, '\0');
    uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245 + 12345;
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}

// What a workbook read through the stream layer turns out to be: version and stream bytes.
struct Opened {
    ExcelVersion version;
    std::string stream;
};

// The version comes from openReadBytes, then the string is sized to the workbook stream and read
// whole; a StorageError or XlsError from opening reaches the caller, which the damage tests rely
// on.
Opened openBytes(std::string file) {
    XlsStream stream;
    Opened opened{stream.openReadBytes(std::move(file)), {}};
    opened.stream.resize(stream.size());
    stream.read(opened.stream.data(), opened.stream.size());
    return opened;
}

} // namespace

TEST(CompoundFileTest, WorkbookStreamsOfEverySizeComeBackIdentical) {
    ScratchFolder folder;
    struct Case {
        size_t size;
        bool biff;
    };
    // Sizes around 4096 and one of 8 MiB; biff cases hold a record stream from biff8Workbook and
    // are also given to xlrd_check.py, the others are arbitrary bytes that only the container
    // checks see.
    for (Case c : {Case{0, false}, Case{100, false}, Case{4095, true}, Case{4096, true},
                   Case{5000, true}, Case{8 * 1024 * 1024, true}, Case{4097, false}}) {
        SCOPED_TRACE(c.size);
        std::string workbook = c.biff ? biff8Workbook(c.size) : filledBytes(c.size);
        ASSERT_EQ(workbook.size(), c.size);
        std::string out;
        XlsStream stream;
        stream.openWriteToMemory(out, ExcelVersion::Excel97);
        stream.writeRaw(workbook);
        stream.close();

        // Reading back must give the version written and exactly the bytes written.
        Opened back = openBytes(out);
        EXPECT_EQ(back.version, ExcelVersion::Excel97);
        EXPECT_TRUE(back.stream == workbook);

        std::string path = folder.file("book" + std::to_string(c.size) + ".xls");
        std::string expected = folder.file("expected.bin");
        writeFile(path, out);
        writeFile(expected, workbook);
        // The tool reads the Workbook stream of the written file and compares it with
        // expected.bin.
        EXPECT_EQ(runTool("ole_check.py", {"stream", path, "Workbook", expected}), "ok\n");
        if (c.biff) {
            EXPECT_EQ(runTool("xlrd_check.py", {path}), "S|1.5\n");
        }
    }
}

TEST(CompoundFileTest, BiffFiveGoesIntoBookAndVersionFollowsTheStreamName) {
    std::string out;
    XlsStream stream;
    stream.openWriteToMemory(out, ExcelVersion::Excel50);
    stream.writeRaw("biff5");
    stream.close();
    platform::CompoundFile file = platform::CompoundFile::open(out);
    // Excel 5 output goes into a stream named Book, and no Workbook stream is made.
    ASSERT_NE(file.find("Book"), nullptr);
    EXPECT_EQ(file.find("Workbook"), nullptr);
    EXPECT_EQ(openBytes(out).version, ExcelVersion::Excel50);

    // With both streams present the reader takes Workbook and reports Excel 97.
    platform::CompoundWriter both;
    both.addStream("Book", "old");
    both.addStream("Workbook", "new");
    Opened opened = openBytes(both.finish());
    EXPECT_EQ(opened.version, ExcelVersion::Excel97);
    EXPECT_EQ(opened.stream, "new");

    // Stream names match in any letter case, and the name alone sets the version.
    EXPECT_EQ(openBytes(compoundWith("WORKBOOK", "caps")).stream, "caps");
    EXPECT_EQ(openBytes(compoundWith("bOoK", "mixed")).version, ExcelVersion::Excel50);
    try {
        // With neither name present, opening throws XlsError rather than StorageError.
        openBytes(compoundWith("Sheet", "x"));
        FAIL() << "a compound file without a workbook stream was read";
    } catch (const XlsError& e) {
        EXPECT_STREQ(e.what(), "File is not a Excel Workbook");
    }
}

TEST(CompoundFileTest, StreamNamesOfOtherWritersAreFoundInAnyCase) {
    REQUIRE_XLS_CORPUS();
    struct Case {
        const char* file;
        ExcelVersion version;
    };
    for (Case c :
         {Case{"poi/BOOK_in_capitals.xls", ExcelVersion::Excel50},
          Case{"poi/WORKBOOK_in_capitals.xls", ExcelVersion::Excel97},
          Case{"calamine/capitalized_wbook_stream.xls", ExcelVersion::Excel50},
          Case{"exceldatareader/Test_git_issue_532_mulcells.xls", ExcelVersion::Excel97}}) {
        SCOPED_TRACE(c.file);
        Opened opened = openBytes(readFile(corpusPath(c.file)));
        EXPECT_EQ(opened.version, c.version);
        ASSERT_GE(opened.stream.size(), 4u);
        EXPECT_EQ(opened.stream[0], '\x09') << "the stream starts with a BOF record";
    }
}

TEST(CompoundFileTest, MacroStoragesAndDocumentPropertiesAreCarriedIntoTheWrittenFile) {
    REQUIRE_XLS_CORPUS();
    ScratchFolder folder;
    for (const char* name :
         {"calamine/any_sheets.xls", "exceldatareader/Test_git_issue_532_mulcells.xls"}) {
        SCOPED_TRACE(name);
        // The kept lists are filled during openRead only while setCopyStorages(true) is set; with
        // it off they stay empty, as the last part of the loop checks.
        XlsStream::KeptStorages kept;
        XlsStream::KeptStreams properties;
        XlsStream stream;
        stream.setKeptStorages(&kept);
        stream.setKeptStreams(&properties);
        stream.setCopyStorages(true);
        ASSERT_EQ(stream.openRead(corpusPath(name)), ExcelVersion::Excel97);
        std::string workbook(stream.size(), '\0');
        stream.read(workbook.data(), workbook.size());
        ASSERT_FALSE(kept.empty());
        ASSERT_FALSE(properties.empty());

        std::string path = folder.file("copy.xls");
        // The same XlsStream is reopened for writing with the kept lists still set, and
        // writeExtraObjects, called after the workbook bytes and before close, puts them into the
        // new file.
        stream.openWrite(path, ExcelVersion::Excel97);
        stream.writeRaw(workbook);
        stream.writeExtraObjects();
        stream.close();
        // Only the first two characters are compared, so the tool may add detail after ok.
        EXPECT_EQ(runTool("ole_check.py", {"storage", corpusPath(name), path, "_VBA_PROJECT_CUR"})
                      .substr(0, 2),
                  "ok");
        // The summary and document summary streams, and whatever else stood beside the
        // workbook stream, come back byte for byte.
        XlsStream::KeptStreams reread;
        XlsStream again;
        again.setKeptStreams(&reread);
        again.openRead(path);
        ASSERT_EQ(reread.size(), properties.size());
        // The streams are compared index by index, so the written file must keep them in the order
        // they were read.
        for (size_t i = 0; i < reread.size(); ++i) {
            EXPECT_EQ(reread[i].name, properties[i].name);
            EXPECT_EQ(reread[i].bytes, properties[i].bytes) << properties[i].name;
        }

        XlsStream::KeptStorages none;
        XlsStream::KeptStreams noStreams;
        stream.setKeptStorages(&none);
        stream.setKeptStreams(&noStreams);
        stream.setCopyStorages(false);
        stream.openRead(corpusPath(name));
        EXPECT_TRUE(none.empty()) << "nothing is kept with copying off";
        EXPECT_TRUE(noStreams.empty());
    }
}

TEST(CompoundFileTest, DamagedContainersRaiseTheStorageError) {
    std::string good = compoundWith("Workbook", biff8Workbook(20000));
    // Each mutation below must make opening throw StorageError; any other exception, or none,
    // fails the test.
    auto expectStorageError = [](std::string bytes, const char* what) {
        SCOPED_TRACE(what);
        EXPECT_THROW(openBytes(std::move(bytes)), StorageError);
    };
    // Little-endian 32-bit store and load, the container's byte order.
    auto put32 = [](std::string& bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
    };
    auto get32 = [](const std::string& bytes, size_t at) {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]))
                     << (8 * i);
        return value;
    };
    // Truncations: the 8-byte signature alone, the 512-byte header alone, and half the file.
    expectStorageError(good.substr(0, 8), "signature only");
    expectStorageError(good.substr(0, 512), "header only");
    expectStorageError(good.substr(0, good.size() / 2), "cut in half");

    std::string shift = good;
    shift[30] = 40; // sector shift far beyond the format's sizes
    expectStorageError(shift, "sector shift");

    std::string directory = good;
    put32(directory, 48, 0x7FFFFFF0); // first directory sector outside the file
    expectStorageError(directory, "directory start");

    // The workbook's chain loops back onto its first sector.
    std::string loop = good;
    // The header's first FAT sector (offset 76) and first directory sector (offset 48) are sector
    // numbers counted after the 512-byte header, so sector n starts at 512 + n * 512. The workbook
    // is the second 128-byte directory entry, after the root, and its first sector number lies 116
    // bytes into the entry.
    uint32_t fatSector = get32(good, 76);
    uint32_t directorySector = get32(good, 48);
    size_t directoryAt = 512 + directorySector * 512;
    size_t workbookEntry = directoryAt + 128;
    uint32_t firstSector = get32(good, workbookEntry + 116);
    // The FAT holds 4 bytes per sector; the entry of the workbook's first sector is made to point
    // at that same sector, so following the chain never ends.
    put32(loop, 512 + fatSector * 512 + firstSector * 4, firstSector);
    expectStorageError(loop, "FAT loop");

    std::string oversize = good;
    // The size field, 120 bytes into the entry, claims a stream far larger than the file.
    put32(oversize, workbookEntry + 120, 0xFFFFFFF0);
    expectStorageError(oversize, "oversize directory entry");
}

TEST(CompoundFileTest, CorruptCorpusFilesAreReadOrRefusedCleanly) {
    REQUIRE_XLS_CORPUS();
    size_t checked = 0;
    for (const char* source : {"calamine", "exceldatareader", "libxls", "poi", "sheetjs", "xlrd"}) {
        for (const std::string& path : corpusFiles(std::string(source) + "/corrupt")) {
            SCOPED_TRACE(path);
            ++checked;
            try {
                Opened opened = openBytes(readFile(path));
                // A file that opens must not yield a workbook stream larger than the file itself.
                EXPECT_LE(opened.stream.size(), readFile(path).size());
            } catch (const StorageError&) {
            } catch (const XlsError&) {
            }
        }
    }
    // More than 30 files must have been tried, so an empty or misplaced corpus does not pass
    // unnoticed.
    EXPECT_GT(checked, 30u);
}

namespace {

// A compound file of a workbook stream and a small stream after it, the workbook stream
// written whole or in pieces of the given size.
std::string compoundOf(const std::string& workbook, size_t piece) {
    platform::CompoundWriter writer;
    // Piece 0 writes the stream with one addStream call; otherwise it goes through beginStream,
    // writeToStream with pieces of the given size (substr shortens the last one) and endStream.
    if (piece == 0) {
        writer.addStream("Workbook", workbook);
    } else {
        writer.beginStream("Workbook");
        for (size_t at = 0; at < workbook.size(); at += piece)
            writer.writeToStream(std::string_view(workbook).substr(at, piece));
        writer.endStream();
    }
    // The small stream behind the workbook is in both files, so they must also agree on what
    // follows the pieced stream.
    writer.addStream("\x05SummaryInformation", "properties");
    return writer.finish();
}

} // namespace

// Around the size at which a stream leaves the small blocks, and past several megabytes.
TEST(CompoundFileTest, AStreamWrittenInPiecesMakesTheFileItMakesWrittenWhole) {
    ScratchFolder folder;
    std::string expected = folder.file("expected.bin");
    // An empty stream, sizes on each side of 4096, and one of just over 3 MiB.
    for (size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{4097},
                        size_t{70000}, size_t{3 * 1024 * 1024 + 5}}) {
        std::string workbook = filledBytes(size);
        std::string whole = compoundOf(workbook, 0);
        writeFile(expected, workbook);
        for (size_t piece : {size_t{1}, size_t{1000}, size_t{4096}, size_t{1024 * 1024}}) {
            // One-byte pieces are used only up to 70000 bytes.
            if (piece == 1 && size > 70000)
                continue;
            SCOPED_TRACE(std::to_string(size) + " in pieces of " + std::to_string(piece));
            std::string pieces = compoundOf(workbook, piece);
            // The two files must be byte-identical, not merely equivalent.
            EXPECT_TRUE(pieces == whole) << pieces.size() << " bytes against " << whole.size();
        }
        std::string path = folder.file("pieces" + std::to_string(size) + ".xls");
        writeFile(path, compoundOf(workbook, 1000));
        EXPECT_EQ(runTool("ole_check.py", {"stream", path, "Workbook", expected}), "ok\n");
    }
    // The check tells a stream that differs.
    std::string path = folder.file("other.xls");
    // The expected file differs from the stream only in its last byte, and the tool must not
    // report ok.
    writeFile(path, compoundOf(filledBytes(5000), 1000));
    writeFile(expected, filledBytes(4999) + "!");
    EXPECT_NE(runTool("ole_check.py", {"stream", path, "Workbook", expected}), "ok\n");

    platform::CompoundWriter writer;
    writer.addStream("Workbook", "abc");
    std::string handed;
    // finish with a callback hands the file over in pieces; joined, they equal the file that
    // finish returns.
    writer.finish([&handed](std::string_view piece) { handed.append(piece); });
    EXPECT_EQ(handed, compoundWith("Workbook", "abc"));
}

TEST(CompoundFileTest, AStreamInPiecesIsWrittenAloneAndEnded) {
    platform::CompoundWriter writer;
    // Each call made out of order throws StorageError and leaves the writer usable: the stream
    // begun among the failed calls is still written, ended and finished afterwards.
    EXPECT_THROW(writer.writeToStream("x"), StorageError) << "no stream begun";
    EXPECT_THROW(writer.endStream(), StorageError);
    writer.beginStream("Workbook");
    writer.writeToStream("first");
    EXPECT_THROW(writer.beginStream("Other"), StorageError) << "one open stream at a time";
    EXPECT_THROW(writer.addStream("Other", "x"), StorageError);
    EXPECT_THROW(writer.addStorage(platform::StorageTree{}), StorageError);
    EXPECT_THROW(writer.finish(), StorageError) << "the stream was left open";
    writer.writeToStream(" second");
    writer.endStream();
    EXPECT_THROW(writer.endStream(), StorageError) << "ended twice";
    std::string file = writer.finish();
    EXPECT_EQ(openBytes(file).stream, "first second");

    // After finish, every further write or finish throws.
    EXPECT_THROW(writer.beginStream("Late"), StorageError) << "written after finish";
    EXPECT_THROW(writer.writeToStream("late"), StorageError);
    EXPECT_THROW(writer.addStream("Late", "late"), StorageError);
    EXPECT_THROW(writer.finish(), StorageError);

    // A file given up with a stream still open lets everything go.
    platform::CompoundWriter abandoned;
    // Nothing is checked here: the writer is destroyed at the end of the test with 10000 bytes in
    // an open stream, without endStream or finish.
    abandoned.beginStream("Workbook");
    abandoned.writeToStream(filledBytes(10000));
}

// The workbook stream is built in blocks: a record header patched across the end of one,
// and the finished file handed over in pieces, give the bytes written in one go.
TEST(CompoundFileTest, RecordsPatchedAcrossBlocksAndHandedOverInPieces) {
    const size_t block = platform::WriteBuffer::DefaultBlockSize;
    // A filler of block - 3 bytes puts the 4-byte record header across the end of the first block.
    std::string filler = filledBytes(block - 3);
    std::string body = filledBytes(10000);
    for (ExcelVersion version : {ExcelVersion::Excel40, ExcelVersion::Excel97}) {
        std::vector<std::string> pieces;
        XlsStream stream;
        stream.openWriteTo([&pieces](std::string_view piece) { pieces.emplace_back(piece); },
                           version);
        stream.writeRaw(filler);
        // writeHeader is given length 0; the expected bytes show it ends up as the 8000 body bytes
        // kept in the record, so the length is patched in after the data crosses into the next
        // block.
        stream.beginSplit(8000);
        stream.writeHeader(0x00FC,
                           0); // its length field is the block's last byte and the next's first
        stream.writeData(body);
        stream.endSplit();
        stream.close();
        std::string file;
        for (const std::string& piece : pieces)
            file += piece;
        if (version == ExcelVersion::Excel40) {
            EXPECT_GT(pieces.size(), 1u) << "a plain file goes out a block at a time";
        }
        // Excel 4 output is the bare record stream, while Excel 97 output is a compound file whose
        // workbook stream is read out first.
        std::string written = version == ExcelVersion::Excel40 ? file : openBytes(file).stream;
        // Header 0x00FC with length 8000 (0x1F40, little endian), the first 8000 body bytes, then
        // header 0x003C with length 2000 (0x07D0) and the remaining 2000 bytes.
        std::string expected = filler + std::string("\xFC\x00\x40\x1F", 4) + body.substr(0, 8000) +
                               std::string("\x3C\x00\xD0\x07", 4) + body.substr(8000);
        EXPECT_TRUE(written == expected) << "version " << static_cast<int>(version);
    }
}
