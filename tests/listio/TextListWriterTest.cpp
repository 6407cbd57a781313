// Rewriting text lists in presort order: the fields each record gains, header lines, the
// records that were not placed, and that a failed or refused rewrite leaves the list as
// it was.

#include "listio/AsciiFields.h"
#include "listio/FormatNames.h"
#include "listio/ListFormat.h"
#include "listio/QuoteBytes.h"
#include "listio/SortInformationWriter.h"
#include "platform/fs/AtomicFile.h"
#include "tests/listio/ListTestSupport.h"
#include "tests/listio/WriterTestSupport.h"
#include "tests/support/SortTables.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <regex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillan;
using namespace quillan::test;
using platform::MessageButtons;
using platform::MessageKind;
using platform::ModalResult;

namespace {

// Five comma records: one name holds a quoted comma, one ZIP is not digits, and two share 75201,
// so a sort must group, reject and keep quoting all at once.
const std::vector<std::string> commaList = {
    "Ann Lee,Dallas,TX,75201",  "Bo Diaz,Dallas,TX,75202", "\"Cy, Ross\",Springfield,MA,01234",
    "Dee Low,Nowhere,XX,ABCDE", "Ed Kay,Dallas,TX,75201",
};

// The line without the three fields a list without output fields gains.
std::string withoutGainedFields(const std::string& kind, const std::string& line) {
    // A rewrite appends a tray, a package and an endorsement; each pattern matches those three at
    // the line's end, the endorsement allowed empty as it is for a record that was not placed.
    static const std::regex tab("\t[0-9]{5}\t[0-9]{5}\t[^\t]*$");
    // Bar lists end every field with "|", the gained ones too, so the match ends on a bar.
    static const std::regex bar("[0-9]{5}\\|[0-9]{5}\\|[^|]*\\|$");
    // Comma and merge lists get the three values quoted.
    static const std::regex comma(",\"[0-9]{5}\",\"[0-9]{5}\",\"[^\"]*\"$");
    // Any kind that is neither tab nor bar is matched as a comma kind, merge lists included.
    const std::regex& gained = kind == KindTab ? tab : kind == KindBar ? bar : comma;
    std::smatch m;
    // The marker keeps a line without gained fields from passing as an original line in the
    // comparison.
    if (!std::regex_search(line, m, gained))
        return "<no gained fields> " + line;
    // Cut at the match; "Ann Lee,Dallas,TX,75201,\"00002\",\"00002\",\"*******5-DIGIT 75201\""
    // gives back "Ann Lee,Dallas,TX,75201".
    return line.substr(0, static_cast<size_t>(m.position(0)));
}

} // namespace

// Records come back in ZIP order, each ZIP taking the next tray and package number (01234 gets
// 00001, both 75201 records 00002); the ABCDE record comes last with zeros and an empty
// endorsement, and "Cy, Ross" keeps its quotes.
TEST(TextListWriter, CommaListGainsThreeQuotedFieldsInPresortOrder) {
    WriterFixture f;
    std::string path = f.write("list.txt", crlf(commaList));
    f.sortAndWrite(path);
    EXPECT_EQ(f.fileLines(path),
              (std::vector<std::string>{
                  "\"Cy, Ross\",Springfield,MA,01234,\"00001\",\"00001\",\"*******5-DIGIT 01234\"",
                  "Ann Lee,Dallas,TX,75201,\"00002\",\"00002\",\"*******5-DIGIT 75201\"",
                  "Ed Kay,Dallas,TX,75201,\"00002\",\"00002\",\"*******5-DIGIT 75201\"",
                  "Bo Diaz,Dallas,TX,75202,\"00003\",\"00003\",\"*******5-DIGIT 75202\"",
                  "Dee Low,Nowhere,XX,ABCDE,\"00000\",\"00000\",\"\"",
              }));
    // Only one message is shown, an Ok-only notice naming the file, and no program is started
    // through the shell.
    ASSERT_EQ(f.ui().messages().size(), 1u);
    const auto& m = f.ui().messages()[0];
    EXPECT_EQ(m.kind, MessageKind::Information);
    EXPECT_EQ(m.buttons, MessageButtons::Ok);
    EXPECT_EQ(m.text, "Quillan has sorted the file named \"list.txt\".");
    EXPECT_TRUE(f.env.shell.calls.empty());
}

// Each fixture list must come back with every line exactly once, whatever order the sort gave it.
TEST(TextListWriter, EveryLineOfEachKindComesBackOnce) {
    for (const char* name :
         {"golden-tab.txt", "golden-comma.txt", "golden-merge.txt", "golden-bar.txt"}) {
        WriterFixture f({}, "");
        std::string original =
            platform::readFileBytes(fixturePath(std::string("lists/") + name)).value();
        std::string path = f.write(name, original);
        f.sortAndWrite(path);
        const std::string kind = f.formatRead();
        std::vector<std::string> before = crlfLines(original), after = f.fileLines(path);
        // With a heading line, the heading gains the three field names: bar lists add each with a
        // trailing bar, the others add them comma-separated.
        if (formatNamed(kind)->headerLine) {
            EXPECT_EQ(after.front(),
                      before.front() + (kind == KindBar ? "tray|package|endorsement|"
                                                        : ",tray,package,endorsement"));
            // The heading is checked on its own and dropped, so only records take part in the
            // comparison below.
            before.erase(before.begin());
            after.erase(after.begin());
        }
        // Stripping the gained fields should leave each line as it was read.
        for (auto& line : after)
            line = withoutGainedFields(kind, line);
        // Sorting both sides compares them as multisets, so a dropped, doubled or altered line
        // fails while the new order does not.
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << name;
        // Each fixture must hold a record the sort rejects, so the path for unplaced records is
        // exercised for every kind.
        EXPECT_GT(f.reading.mailing.counters.rejectedCount, 0) << name;
    }
}

// The reading state and work tables are built by hand, not by a sort: a headed bar list whose
// first piece is placed at ZIP 12345 and whose second is rejected for its form.
TEST(TextListWriter, BarRecordsOfAPlacedAndARejectedPiece) {
    WriterFixture f;
    std::string path = f.write("bar.txt", crlf({"x|y|", "a|b|", "a|b|"}));
    f.reading.list.format = formatNamed(KindBar);
    f.reading.list.path = path;
    f.reading.list.state.headingLine = true;
    f.reading.list.state.listHeaderLine = "x|y|";
    f.reading.list.state.fieldCount = 2;
    WorkTables& t = f.reading.mailing.tables;
    // Pieces pair with lines by position: the first line takes the placed piece, the second the
    // rejected one.
    t.pieces = {{.zip = 12345}, {.zip = 0, .rejection = ZipRejection::Form}};
    f.reading.list.lines = {"a|b|", "a|b|"};
    for (int g = 1; g <= 3; ++g)
        test::addSortGroup(t, false, g == 3, g == 3 ? "5D 12345" : "5D 00000", g == 3 ? 7 : 1);
    for (int c = 1; c <= 7; ++c)
        test::addContainer(t, 0, "", "None", "5-Digit");
    test::addZipGroup(t, 12345, 1, 0, 3);
    // The counters are set to match the one rejected piece.
    f.reading.mailing.counters = {.rejectedCount = 1};
    f.mailClass = *MailClass::fromCode("RNAF");
    test::writeSortInformation(f);
    // The placed record gets the numbers these tables give it; the rejected one gets zeros and an
    // empty endorsement, and the heading gains the names, each ending in a bar.
    EXPECT_EQ(f.fileLines(path), (std::vector<std::string>{"x|y|tray|package|endorsement|",
                                                           "a|b|00007|00003|*******5-DIGIT 12345|",
                                                           "a|b|00000|00000||"}));
}

// The list already has a TRAY field, so its values go there and only package and endorsement are
// appended.
TEST(TextListWriter, OutputFieldsAreFilledInPlaceAndExtraFieldsKept) {
    WriterFixture f;
    std::string path = f.write(
        "merge.txt", crlf({"Name,ZIP,TRAY", "Ann,75201,", "Bo,75202,,extra", "Cy,12,00007"}));
    // RAL is an automation class, which leads to the barcoding offer checked below.
    f.sortAndWrite(path, "RAL");
    // The fields the list had keep their bytes; the values Quillan writes are quoted, the last
    // sort's tray number replaced.
    EXPECT_EQ(f.fileLines(path), (std::vector<std::string>{
                                     "Name,ZIP,TRAY,package,endorsement",
                                     "Ann,75201,\"00001\",\"00001\",\"\"",
                                     "Bo,75202,\"00002\",extra,\"00002\",\"\"",
                                     "Cy,12,\"00000\",\"00000\",\"\"",
                                 }));
    // An automation class is offered the barcoding program; Yes starts it on the list.
    ASSERT_EQ(f.ui().messages().size(), 1u);
    // Yes/No rather than Ok, since the message asks whether to start the barcoding program.
    EXPECT_EQ(f.ui().messages()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(f.ui().messages()[0].text,
              "Quillan has sorted the file named \"merge.txt\". If you have installed the "
              "program named \"Tarnwick\", you can now add barcodes to the file. Would you like "
              "to add barcodes?");
}

// Two runs: one attended, where Yes and a program chosen by hand start it, and one unattended,
// where nothing is offered.
TEST(TextListWriter, BarcodingProgramStartsOnYesAndNeverUnattended) {
    {
        WriterFixture f;
        std::string path = f.write("list.txt", crlf(commaList));
        ASSERT_EQ(f.open(path), path);
        presortByZip(f.reading.mailing);
        f.mailClass = *MailClass::fromCode("RAF");
        f.ui().answerNextMessage(ModalResult::Yes);
        f.ui().chooseFile(f.env.folder() + "twk"); // not installed beside Quillan: found by hand
        test::writeSortInformation(f);
        ASSERT_EQ(f.env.shell.calls.size(), 1u);
        // The program is started once, with the list's path as its only argument.
        EXPECT_EQ(f.env.shell.calls[0].arguments, std::vector<std::string>{path});
    }
    // NOSTOP makes the run unattended; the first parameter is replaced once the list's path is
    // known.
    WriterFixture f({"/will/be/replaced", "NOSTOP"});
    std::string path = f.write("list.txt", crlf(commaList));
    f.ctx().parameters[0] = path;
    f.sortAndWrite(path, "RAF");
    // Even for the automation class RAF, the unattended run shows no message and starts no
    // program.
    EXPECT_TRUE(f.ui().messages().empty());
    EXPECT_TRUE(f.env.shell.calls.empty());
    // The list is still written and keeps its five lines.
    EXPECT_EQ(f.fileLines(path).size(), commaList.size());
}

namespace {

// True when no other entry's name contains the list's name; a "list.txt.tmp" beside "list.txt"
// would make it false.
bool onlyFile(const std::string& folder, const std::string& name) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(name) != std::string::npos &&
            entry.path().filename() != name)
            return false; // a temporary file left behind
    return true;
}

} // namespace

TEST(TextListWriter, FailedWriteLeavesTheListByteForByte) {
    WriterFixture f;
    std::string original = crlf(commaList);
    std::string path = f.write("list.txt", original);
    {
        // The limit leaves room for the original bytes but not for three quoted fields on each of
        // five lines, so the rewrite fails partway; it holds only for this one sort.
        FileSizeLimit limit(original.size() + 20);
        f.sortAndWrite(path);
    }
    // The list is unchanged byte for byte, only the not-saved message is shown, and no temporary
    // file is left.
    EXPECT_EQ(platform::readFileBytes(path), original);
    expectNotSavedOnly(f, "Quillan could not save the sorting information in the file "
                          "\"list.txt\". Your list has not been changed.");
    EXPECT_TRUE(onlyFile(f.env.folder(), "list.txt"));
}

// The file is read, then replaced with a longer one before the write; the writer must notice and
// leave the new bytes alone.
TEST(TextListWriter, ListChangedSinceReadingIsLeftAlone) {
    WriterFixture f;
    std::string path = f.write("list.txt", crlf(commaList));
    ASSERT_EQ(f.open(path), path);
    presortByZip(f.reading.mailing);
    f.mailClass = *MailClass::fromCode("RNAF");
    std::string edited = crlf(commaList) + "Fay Ox,Dallas,TX,75201\r\n";
    f.write("list.txt", edited);
    // Clearing the messages from opening leaves only the refusal to be checked.
    f.ui().clearRecords();
    test::writeSortInformation(f);
    EXPECT_EQ(platform::readFileBytes(path), edited);
    expectNotSavedOnly(f, "no longer the one Quillan read");
}

namespace {

// A generated list whose fields hold what troubles a rewrite: quotes of every kind, commas,
// and in comma lists bars and tabs too, quoted as a spreadsheet would (a quote doubled).
struct GeneratedList {
    std::string kind;
    // The whole file as written to disk, CRLF line ends, heading first when the kind has one.
    std::string bytes;
    int fields = 0;                              // per record
    std::vector<std::vector<std::string>> texts; // each record's fields as meant
};

// Between 1 and 12 characters: about one in six is a quote, comma or apostrophe byte, one in six a
// tab or bar (comma kinds only), the rest plain.
std::string randomText(std::mt19937& rng, bool commaKind) {
    static const std::string plain = "ABCDEFGH elm st 0123";
    static const std::string tricky = std::string("\",\xD2\xD3") + "'";
    std::string text;
    int n = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i) {
        switch (rng() % 6) {
        case 0:
            text += tricky[rng() % tricky.size()];
            break;
        case 1:
            // In tab and bar lists a tab or bar would split the field, so there this case adds
            // nothing.
            if (commaKind)
                text += "\t|"[rng() % 2];
            break;
        default:
            text += plain[rng() % plain.size()];
        }
    }
    return text;
}

// Comma and merge lists split at commas outside quotes.
bool commaFields(const std::string& kind) {
    return formatNamed(kind)->fieldSplit == ListFormat::FieldSplit::Comma;
}

// A comma field as a person's program writes it: quoted when it must be, else either way.
std::string commaField(const std::string& text, std::mt19937& rng) {
    // Quoting is required when the text holds a separator or starts with a quote byte; otherwise a
    // coin decides. The text must not be empty, which holds for every field generated here.
    bool must = text.find_first_of(",\t|") != std::string::npos || isQuoteByte(text.front());
    return must || rng() % 2 ? quotedCommaField(text) : text;
}

GeneratedList generateList(const std::string& kind, unsigned seed) {
    std::mt19937 rng(seed);
    const bool comma = commaFields(kind);
    // Some ZIPs are letters or only four digits, so each list has records the sort rejects.
    const char* zips[] = {"75201", "75202", "01234", "15001", "ABCDE", "7520"};
    GeneratedList list{kind, {}, 5, {}};
    // Bar lines end every field with "|" and put nothing between fields; tab and comma lines put a
    // separator between fields only.
    auto line = [&](const std::vector<std::string>& encoded) {
        std::string out;
        for (size_t i = 0; i < encoded.size(); ++i)
            out += (i && kind != KindBar ? (kind == KindTab ? "\t" : ",") : "") + encoded[i] +
                   (kind == KindBar ? "|" : "");
        return out + "\r\n";
    };
    if (formatNamed(kind)->headerLine)
        list.bytes += line({"NAME", "ADDRESS", "ZIP", "NOTE", "CITY"});
    // Sixty records of five fields, the same for a given seed.
    for (int r = 0; r < 60; ++r) {
        // The first records are plain, so that the kind and the ZIP field are found.
        std::vector<std::string> texts = {"N" + std::to_string(r), "A", zips[r < 3 ? 0 : rng() % 6],
                                          "X", "DALLAS"};
        // Only fields 0, 1 and 3 get tricky text; the ZIP and city stay plain, so which records
        // are placed does not depend on the quoting.
        if (r >= 3)
            for (int c : {0, 1, 3})
                texts[static_cast<size_t>(c)] += randomText(rng, comma);
        std::vector<std::string> encoded;
        for (const auto& t : texts)
            encoded.push_back(comma ? commaField(t, rng) : t);
        list.bytes += line(encoded);
        list.texts.push_back(texts);
    }
    return list;
}

// The first `count` fields of every record after the header, as the file holds them, in a
// stable order.
std::vector<std::string> rawPrefixes(const std::string& kind, const std::vector<std::string>& lines,
                                     int count) {
    std::vector<std::string> out;
    // The heading line, when the kind has one, is not a record.
    for (size_t i = formatNamed(kind)->headerLine ? 1 : 0; i < lines.size(); ++i) {
        std::vector<RawField> raw = rawFields(*formatNamed(kind), lines[i]);
        std::string prefix;
        for (int c = 0; c < count && c < static_cast<int>(raw.size()); ++c)
            prefix += std::string(raw[static_cast<size_t>(c)].bytes) + '\x01';
        out.push_back(prefix);
    }
    // Sorted because a sort reorders the records.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// Four kinds, three seeds, three sorts each: every sort must still find the kind, keep every line,
// and leave the five original fields byte for byte.
TEST(TextListWriter, SortingAgainAndAgainLeavesEveryFieldAsTheFirstSortWroteIt) {
    for (const char* kind : {KindComma, KindMerge, KindTab, KindBar}) {
        for (unsigned seed : {1u, 2u, 3u}) {
            GeneratedList list = generateList(kind, seed);
            WriterFixture f;
            std::string path = f.write("list.txt", list.bytes);
            std::vector<std::string> original = crlfLines(list.bytes);
            for (int sort = 1; sort <= 3; ++sort) {
                SCOPED_TRACE(std::string(kind) + ", seed " + std::to_string(seed) + ", sort " +
                             std::to_string(sort));
                f.sortAndWrite(path);
                ASSERT_EQ(f.formatRead(), kind);
                std::vector<std::string> lines = f.fileLines(path);
                // An equal count shows no quote joined two records or split one.
                ASSERT_EQ(lines.size(), original.size());
                // The fields the list came with are still there, byte for byte.
                EXPECT_EQ(rawPrefixes(kind, lines, list.fields),
                          rawPrefixes(kind, original, list.fields));
            }
            // Only comma kinds quote fields, so only they need the texts read back.
            if (!commaFields(kind))
                continue;
            // Read back, the quoted fields give the texts they were written from.
            std::vector<std::vector<std::string>> read;
            std::vector<std::string> lines = f.fileLines(path);
            for (size_t i = formatNamed(kind)->headerLine ? 1 : 0; i < lines.size(); ++i) {
                std::vector<std::string> fields;
                // Asking for five fields reads back only the ones the generator wrote, decoded
                // from their quoting.
                SplitAsciiRecord(*formatNamed(kind), list.fields, lines[i], fields);
                read.push_back(fields);
            }
            std::sort(read.begin(), read.end());
            std::sort(list.texts.begin(), list.texts.end());
            EXPECT_EQ(read, list.texts) << kind << " " << seed;
        }
    }
}

TEST(TextListWriter, WrittenValuesAndUnclosedQuotesReadBackTheSame) {
    WriterFixture f;
    // An unclosed quote in the last field would swallow the fields written after it: that
    // one field is written afresh, quoted, and reads as before.
    std::string path = f.write(
        "m.txt", crlf({"NAME,ZIP,NOTE", "Ann,75201,\"open, never closed", "Bo,75202,\"x\"\"y\""}));
    // Sorted twice, so the second sort reads what the first wrote.
    f.sortAndWrite(path);
    f.sortAndWrite(path);
    std::vector<std::string> lines = f.fileLines(path);
    ASSERT_EQ(lines.size(), 3u);
    // The unclosed field comes back closed and quoted, holding what it held before, and the gained
    // fields follow it instead of being swallowed.
    EXPECT_EQ(lines[1],
              "Ann,75201,\"open, never closed\",\"00001\",\"00001\",\"*******5-DIGIT 75201\"");
    // The doubled quote inside a quoted field is kept as written.
    EXPECT_EQ(lines[2], "Bo,75202,\"x\"\"y\",\"00002\",\"00002\",\"*******5-DIGIT 75202\"");
}

TEST(TextListWriter, RewrittenListKeepsTheLineEndsItWasReadWith) {
    struct Case {
        std::string bytes;
        const char* end;
    };
    // The first line's end is used for every line: "\n" then "\r\n" then "\r" gives "\n"
    // throughout, and a file without a final end gets one.
    for (const Case& c : {Case{"NAME,ZIP\nAnn,75201\nBo,75202\n", "\n"},
                          Case{"NAME,ZIP\r\nAnn,75201\r\nBo,75202\r\n", "\r\n"},
                          Case{"NAME,ZIP\nAnn,75201\r\nBo,75202\r", "\n"},
                          Case{"NAME,ZIP\rAnn,75201\rBo,75202", "\r"},
                          Case{"NAME,ZIP\n\rAnn,75201\n\rBo,75202\n\r", "\n\r"}}) {
        WriterFixture f;
        std::string path = f.write("m.txt", c.bytes);
        f.sortAndWrite(path);
        std::string e = c.end;
        EXPECT_EQ(platform::readFileBytes(path),
                  "NAME,ZIP,tray,package,endorsement" + e +
                      "Ann,75201,\"00001\",\"00001\",\"*******5-DIGIT 75201\"" + e +
                      "Bo,75202,\"00002\",\"00002\",\"*******5-DIGIT 75202\"" + e)
            << c.bytes;
    }
}

// The list has a second name; the rewrite must reach both names and keep the mode and, when run as
// root, the owner.
TEST(TextListWriter, ListWithASecondNameIsSortedUnderBoth) {
    WriterFixture f;
    std::string path = f.write("list.txt", crlf(commaList));
    std::string other = f.env.folder() + "copy-of-list.txt";
    ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
    chmod(path.c_str(), 0640);
    const bool root = geteuid() == 0;
    if (root) {
        // Only root can give the file another owner, so the owner check runs only then.
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    }
    f.sortAndWrite(path);
    EXPECT_EQ(f.fileLines(other).front(),
              "\"Cy, Ross\",Springfield,MA,01234,\"00001\",\"00001\",\"*******5-DIGIT 01234\"");
    EXPECT_EQ(platform::readFileBytes(other), platform::readFileBytes(path));
    struct stat st {};
    stat(path.c_str(), &st);
    // Two links show the file named by path is still the one the second name reaches, not a new
    // file that took its place.
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u);
    }
}

// A list without a heading names none of its fields, so a sort cannot find the ones the last
// sort wrote: each adds its fields after those the records have, only an endorsement line of
// flats is found again (by its "**") and written over, and the result says which fields the
// sort went into. A list with a heading is not told.
TEST(TextListWriter, ListWithoutAHeadingIsToldWhereEachSortWent) {
    struct Sort {
        const char* mailClass;
        const char* where;
        size_t fields; // of each record afterwards
        size_t tray;   // its field, from 0
    };
    // The third sort puts tray and package in new fields 10 and 11 and writes its endorsement over
    // field 9, where the second sort's endorsement stood.
    const Sort sorts[] = {{"RML", "fields 4 to 6", 6, 3},
                          {"RNAF", "fields 7 to 9", 9, 6},
                          {"RML", "fields 10, 11 and 9", 11, 9}};
    for (const char* kind : {KindComma, KindTab}) {
        SCOPED_TRACE(kind);
        const std::string d = kind == std::string(KindComma) ? "," : "\t";
        WriterFixture f;
        std::string path = f.write("list.txt", crlf({"Ann Lee" + d + "Dallas" + d + "75201",
                                                     "Bo Diaz" + d + "Dallas" + d + "75202",
                                                     "Cy Ross" + d + "Dallas" + d + "75201"}));
        for (const Sort& sort : sorts) {
            SCOPED_TRACE(sort.where);
            ASSERT_EQ(f.open(path), path);
            presortByZip(f.reading.mailing);
            f.mailClass = *MailClass::fromCode(sort.mailClass);
            EXPECT_EQ(writeSortInformation(f).fieldsWritten, sort.where);
            for (const std::string& line : f.fileLines(path)) {
                std::vector<std::string> read;
                // One field more is read than each record should have, so the last checked field
                // must be empty.
                SplitAsciiRecord(*formatNamed(kind), static_cast<int>(sort.fields) + 1, line, read);
                const bool bo = line.substr(0, 2) == "Bo";
                EXPECT_EQ(read[2], bo ? "75202" : "75201") << line;
                // Bo alone is in 75202 and gets 00002; the two 75201 records sort first and get
                // 00001.
                EXPECT_EQ(read[sort.tray], bo ? "00002" : "00001") << line;
                EXPECT_EQ(read[sort.tray + 1], read[sort.tray]) << "the package, one a tray";
                EXPECT_EQ(read[sort.fields], "") << "nothing after the last field: " << line;
            }
        }
    }
    // A list with a heading names its fields, so the result names none.
    WriterFixture f;
    std::string path = f.write("list.txt", crlf({"NAME,ZIP", "Ann,75201"}));
    ASSERT_EQ(f.open(path), path);
    presortByZip(f.reading.mailing);
    EXPECT_EQ(writeSortInformation(f).fieldsWritten, "");
}
