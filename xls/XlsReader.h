#pragma once

#include "xls/KeptRecords.h"
#include "xls/MsoDrawingReader.h"
#include "xls/RecordCursor.h"
#include "xls/RecordKeeping.h"
#include "xls/XlsError.h"
#include "xls/XlsStream.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
class StorageError;
class WindowsCodePage;
} // namespace platform

namespace xls {

class InFileChart;
class Note;
class Sheet;
class Workbook;

// Reads one workbook file into a cleared workbook: every record in file order, handed to a
// handler by its id, the current sheet switched at each BOF. One reader serves one read.
// Every length and count a record states is checked against the record; a failure while a
// record is handled raises RecordError, one line naming the record, the file and the cause,
// and what was read before it stays in the workbook. A damaged compound file raises
// platform::StorageError in words naming the file.
class XlsReader {
public:
    explicit XlsReader(Workbook& book);
    XlsReader(const XlsReader&) = delete;
    XlsReader& operator=(const XlsReader&) = delete;
    ~XlsReader();

    void read(const std::string& fileName);
    void readBytes(std::string fileBytes);

private:
    struct BoundSheetEntry {
        std::string name; // flagged in BIFF8, plain text before
        uint32_t offset = 0;
        uint8_t visibility = 0;
        uint8_t kind = 0;
    };
    struct SharedFormula {
        uint16_t firstRow = 0, lastRow = 0;
        uint8_t firstCol = 0, lastCol = 0;
        std::string tokens;
    };
    struct FollowingRecord {
        RecordHeader header;
        std::string_view body;
        uint64_t start = 0; // of its header
    };

    void run(ExcelVersion version);
    platform::StorageError damaged() const;
    // The current record cannot be what its header says; names its id and place.
    XlsError damagedRecord(const std::string& fault) const;
    XlsError damagedRecordAt(uint16_t id, uint64_t start, const std::string& fault) const;
    // Refuses a record longer than any of the version's, naming it and its place.
    void requireRecordLength(const RecordHeader& header, uint64_t start) const;
    // Refuses a record of a length its kind or its content cannot have.
    void requireShape(uint16_t id, const RecordCursor& body, uint64_t start) const;
    // Refuses a record a write drops where no writer puts it.
    void requirePlace(uint16_t id) const;
    void loop();
    void requireLastEof() const;
    void requireNamedSheets() const;
    void requireFirstBof() const;
    void dispatch();
    // Records other than cells: their handler, then kept or counted for the writer.
    void onOtherRecord();
    void finishSheets();
    void finishSheet(Sheet& s);
    void beginSheet();
    void endSheet();
    bool lastSubstreamDone() const;

    // The record after the current one, when a whole one is there; rewind() goes back to
    // the start of a record taken this way.
    bool nextRecord(FollowingRecord& next);
    void rewind(const FollowingRecord& record);
    // The body of a record before BIFF8 whose text of count bytes at textAt runs past its end,
    // with the CONTINUE records right after it that carry it on; a text that goes past them
    // too is a damaged record (id at start).
    std::string continuedBody(std::string_view body, size_t textAt, size_t count, uint16_t id,
                              uint64_t start);

    // What a write in the same version carries through (see KeptRecords).
    KeptRecords* keptRecords();
    Keeping keepingOfCurrent() const;
    bool keptUnread(const KeptRecords& kept);
    // The records from the current one's start to where the stream stands, kept.
    void keepCurrent(KeptRecords& kept, bool drawing, bool counts = true);
    // The made record just before the current one, when it was a cell, a ROW or DIMENSIONS.
    KeptRecords::Mark markOfCellRecordAt(uint64_t position);
    void startSubstream();

    // Substreams and their sheets.
    void onBof();
    void onEof();
    std::string openSubstreamName() const;
    // Refuses the current record when it is neither the next substream's BOF nor padding.
    void requireNextSubstream();
    // Whether a BOUNDSHEET offset names the BOF that is the current record.
    bool namesCurrentBof(uint64_t offset) const;
    void skipSubstream();
    void onEmbeddedChart();
    Sheet* sheet();

    // Cells and formulas.
    bool onCellRecord();
    int32_t biff2Xf();
    void onFormula();
    void storeFormulaResult(int col, int row, int32_t xf, std::string_view result,
                            std::string_view tokens, std::string_view constants);
    std::optional<std::string> followingString();
    std::string stringRecordText(const FollowingRecord& stringRecord);
    void storeSharedFormula(std::string_view body);
    bool applySharedFormula(int row, int col, std::string& tokens) const;
    void onDbCell();
    void onMulRk();
    void onMulBlank();
    void onLabel();
    void onLabel8(Sheet& s, int col, int row, int32_t xf, size_t count);
    // A STRING record read in a version before BIFF8 kept with its formula cell when long.
    void keepStringAsRead(Sheet& s, int col, int row);
    void setText8(Sheet& s, int col, int row, std::string_view bytes, int32_t xf);
    void setRichText8(Sheet& s, int col, int row, std::string_view bytes, std::string_view runs,
                      int32_t xf);
    static std::string wideRuns(std::string_view after);

    // Sheet, print and page records.
    bool onSheetRecord();
    void onDimensions();
    void onColInfo();
    void onWindow2();
    void onSetup();
    void onPageBreaks(bool horizontal);
    void onHeaderFooter(bool header);
    void onMergedCells();
    void onHyperlink();
    std::string hyperlinkText() const;
    std::string monikerTarget(RecordCursor& in) const;
    void onDataValidations();

    // Drawings, notes and charts.
    void onDrawingGroup();
    void onDrawing();
    void onObject();
    void readNoteText(int32_t objectId);
    void onNote();
    void onLegacyNote(Sheet& s);
    void readChart(InFileChart& chart);

    // Workbook globals.
    bool onGlobalRecord();
    void onBoundSheet();
    void onFont();
    void onFormat();
    void onXf();
    void onPalette();
    void onWriteAccess();
    void readUserName();
    void onSst();
    int32_t fileString(int32_t index) const;
    void onNameRecord();
    void readBiff5Name();
    void onCodeName();

    bool biff8() const;
    // 8-bit text of a file before BIFF8 in the code page its CODEPAGE record names: its
    // characters, or nothing where the ANSI code page reads it as it is (or it holds bytes
    // the code page has no character for, and stays the bytes it is).
    std::optional<std::u16string> decoded(std::string_view bytes) const;
    // The same as a flagged string; the ANSI text made one where nothing is decoded.
    std::string flaggedText8(std::string_view bytes) const;
    // count 8-bit characters of the body; the body from an offset on (empty past its end).
    std::string text8(size_t offset, size_t count) const;
    std::string_view tail(size_t offset) const;

    Workbook& book_;
    XlsStream stream_;
    std::string fileLabel_; // the name of the file read, for messages
    std::unique_ptr<platform::WindowsCodePage> codePage_;
    ExcelVersion version_ = ExcelVersion::None;
    RecordHeader header_;
    RecordCursor body_;
    std::string continuedBody_; // the current record's body joined with its CONTINUE records
    std::string stringAsRead_;  // the last STRING record's body (before BIFF8)
    uint64_t recordStart_ = 0;
    uint64_t previousStart_ = 0; // of the record dispatched before the current one
    uint32_t recordNumber_ = 0;
    bool finished_ = false;

    int curSheet_ = -1;
    Sheet* sinkSheet_ = nullptr; // the sheet whose cells go to the cell sink now
    std::vector<BoundSheetEntry> sheetNames_;
    int sheetNameIndex_ = -1;
    bool inWorksheet_ = false;
    bool substreamOpen_ = false;  // a BOF read and its EOF not yet
    bool substreamEnded_ = false; // a top-level substream's EOF read, only padding since
    std::vector<SharedFormula> sharedFormulas_;
    // The row block being read: where its first ROW record is, whether it holds cells, and
    // how many ROW and cell records.
    struct RowBlock {
        std::optional<uint64_t> firstRow;
        bool cells = false;
        size_t records = 0;
    };
    RowBlock rowBlock_;
    uint16_t lastId_ = 0; // of the record dispatched before the current one
    // The strings the file's shared-string table holds: the texts of RSTRING and LABEL cells
    // join the table behind them, and are no strings a LABELSST of the file can name.
    size_t fileStrings_ = 0;
    // The last FORMULA read: whether its tokens name a shared or array formula (a ptgExp),
    // and whether its result is a text.
    struct LastFormula {
        bool namesAnother = false;
        bool textResult = false;
    };
    LastFormula lastFormula_;
    // The globals' TABID record: where it is and how many sheet ids it gives.
    struct TabIds {
        uint64_t start = 0;
        size_t count = 0;
    };
    std::optional<TabIds> tabIds_;
    size_t sinceBof_ = 0; // records dispatched since the substream's BOF
    // BIFF2 cell formats: from XF records, the one an IXFE record names, or made from the
    // cells' attribute bytes.
    bool biff2XfRecords_ = false;
    int32_t ixfe_ = 0;
    std::unordered_map<uint16_t, int32_t> attributeFormats_;
    // The place of the next kept record among the made ones, and whether the record before
    // it was kept too, and was a drawing's.
    KeptRecords::Mark placeMark_;
    uint32_t lastOtherRecord_ = 0;
    bool lastKept_ = false;
    bool lastKeptDrawing_ = false;
    bool inCustomView_ = false;
    MsoDrawingReader drawingReader_;
    // What the last shape the drawing reader handed over became.
    enum class TakenShape : uint8_t { None, Picture, Chart };
    TakenShape takenShape_ = TakenShape::None;
    bool afterDrawing_ = false; // the last record was a drawing's, which CONTINUE may carry on
    std::unordered_map<int32_t, Note*> notesByObject_; // the current sheet's notes
};

} // namespace xls
