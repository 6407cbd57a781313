/*
 * Turns the token bytes of an Excel formula, BIFF2 to BIFF8, into formula text, and also measures
 * and rewrites those tokens. tokenSize gives each token's byte length for a version, so
 * decodeFormulaTokens, formulaDataLength and adjustSharedFormula all step through the token stream
 * the same way. The decoder pushes the text of each operand onto a string stack and merges the top
 * entries for operators and function calls; the final text is the top entry. Array constants and
 * ptgMemArea tokens carry extra bytes behind the tokens, consumed in token order through one
 * running offset. adjustSharedFormula rewrites relative references in place for a given cell.
 */
#include "xls/FormulaDecoder.h"

#include "platform/text/AnsiCodePage.h"
#include "xls/ExcelFunctions.h"
#include "xls/NumberText.h"
#include "xls/RecordCursor.h"
#include "xls/XlsError.h"
#include "xls/XlsUtils.h"

#include <cstdio>
#include <vector>

namespace xls {

namespace {

// Indexed by base token minus 0x03, so tokens 0x03 to 0x0E map in order: for example base 0x08
// gives index 5, "&".
const char* const BinaryOperators[] = {"+", "-",  "*", "/",  "^", "&",
                                       "<", "<=", "=", ">=", ">", "<>"};

// Formats one byte into a fixed 64-byte buffer; snprintf truncates rather than overflows, and a
// "%.2X" pattern gives two hex digits.
std::string hexTag(const char* pattern, uint8_t ptg) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, ptg);
    return text;
}

// The token class forms (value 0x40, array 0x60) share the reference form's meaning.
uint8_t baseToken(uint8_t ptg) {
    // Worked values: 0x44 and 0x64 both become (0x04 | 0x20) = 0x24, while 0x05 stays 0x05 because
    // operator tokens below 0x20 have no class forms.
    return ptg < 0x20 ? ptg : static_cast<uint8_t>((ptg & 0x1F) | 0x20);
}

// Treats the top bit of a `bits`-wide field as its sign. For bits 14, sign is 0x2000, and 0x3FFF
// gives (0x1FFF - 0x2000) = -1, while 0x0005 stays 5.
int signExtend(int value, int bits) {
    int sign = 1 << (bits - 1);
    return (value ^ sign) - sign;
}

// The byte size of a token whose size does not depend on its kind alone is worked out from
// its fields; 0 means a token this library does not know.
size_t tokenSize(ExcelVersion version, const RecordCursor& in, size_t at) {
    // Only these three version tests decide the sizes below; every other token has one size in all
    // versions.
    bool biff8 = version >= ExcelVersion::Excel97;
    bool biff5 = version == ExcelVersion::Excel50;
    bool early = version <= ExcelVersion::Excel30; // BIFF2 and BIFF3
    uint8_t ptg = in.u8(at);
    uint8_t base = baseToken(ptg);
    // Bytes 0x80 and above have no class form that baseToken maps, so they are reported as unknown
    // (0).
    if (ptg >= 0x80)
        return 0;
    switch (base) {
    case 0x01:
        return version <= ExcelVersion::Excel21 ? 4 : 5; // ptgExp: row and column of the master
    case 0x02:
        return 5; // ptgTbl
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x0E:
    case 0x0F:
    case 0x10:
    case 0x11:
    case 0x12:
    case 0x13:
    case 0x14:
    case 0x15:
    case 0x16:
        return 1;
    case 0x17: {
        // The character count is one byte. Before BIFF8 the characters follow directly. In BIFF8
        // an option byte comes next, and its bit 0 marks two-byte characters: count 3 with that
        // bit set gives 3 + 6 = 9 bytes.
        size_t count = in.u8(at + 1);
        if (!biff8)
            return 2 + count;
        return 3 + (in.u8(at + 2) & 0x01 ? 2 * count : count);
    }
    case 0x19:
        if (version <= ExcelVersion::Excel21)
            return 3;
        // The count is read at at+2, and the table holds count + 1 two-byte entries. For example,
        // count 2 gives 6 + 2 × 2 = 10 bytes.
        if (in.u8(at + 1) & 0x04) // choose: a jump table of count + 1 offsets
            return 6 + 2 * static_cast<size_t>(in.u16(at + 2));
        return 4;
    case 0x1A:
        return 11;
    case 0x1B:
        return 5;
    case 0x1C:
    case 0x1D:
        return 2;
    case 0x1E:
        return 3;
    case 0x1F:
        return 9;
    case 0x20:
        return 8;
    case 0x21:
        return early ? 2 : 3;
    case 0x22:
        return early ? 3 : 4;
    case 0x23:
        // The same base token has three sizes, depending on whether the version is BIFF8, BIFF5 or
        // earlier.
        return biff8 ? 5 : biff5 ? 15 : 11;
    case 0x24:
    case 0x2A:
    case 0x2C:
        return biff8 ? 5 : 4;
    case 0x25:
    case 0x2B:
    case 0x2D:
        return biff8 ? 9 : 7;
    case 0x26:
    case 0x27:
    case 0x28:
        return 7; // ptgMem*: the sub-expression follows
    case 0x29:
    case 0x2E:
    case 0x2F:
        return 3;
    case 0x39:
        // Before BIFF8 these tokens carry a 14-byte sheet block, read by biff5Sheets, ahead of the
        // row and column fields.
        return biff8 ? 7 : 25;
    case 0x3A:
    case 0x3C:
        return biff8 ? 7 : 18;
    case 0x3B:
    case 0x3D:
        return biff8 ? 11 : 21;
    default:
        return 0;
    }
}

// The data behind a formula's tokens: an array constant's values (each a kind byte, then 8
// bytes or a text), and the cached areas of a ptgMemArea.
enum ArrayKind : uint8_t {
    ArrayEmpty = 0x00,
    ArrayNumber = 0x01,
    ArrayText = 0x02,
    ArrayBoolean = 0x04,
    ArrayError = 0x10
};

// Thrown instead of XlsError, so callers can tell an unknown value kind apart from data that is
// cut short.
struct BadElement {
    uint8_t kind;
};

// Filled by takeArrayShape, which stores one more than each count in the data; a default shape has
// no values.
struct ArrayShape {
    size_t cols = 0, rows = 0;
};

struct ArrayElement {
    uint8_t kind = 0;
    // Points into the cursor's buffer, so it is valid only while that buffer lives.
    std::string_view bytes; // after the kind: 8 bytes, or a text without its count
};

ArrayShape takeArrayShape(RecordCursor& data, ExcelVersion version) {
    ArrayShape shape;
    // Counts are stored minus one: a column byte of 2 and a row count of 0 give a 3 × 1 array.
    shape.cols = static_cast<size_t>(data.takeU8()) + 1;
    bool wideRows = version >= ExcelVersion::Excel50;
    shape.rows = static_cast<size_t>(wideRows ? data.takeU16() : data.takeU8()) + 1;
    return shape;
}

// Raises BadElement for a kind of value no version has: its size is not known.
ArrayElement takeArrayElement(RecordCursor& data, ExcelVersion version) {
    // The layout depends on the kind byte, so a value's size is known only after that byte is
    // read.
    ArrayElement element;
    element.kind = data.takeU8();
    switch (element.kind) {
    case ArrayEmpty:
    case ArrayNumber:
    case ArrayBoolean:
    case ArrayError:
        // Empty, boolean and error values take the same 8 bytes as a number, so every non-text
        // value steps the cursor by the same amount.
        element.bytes = data.take(8);
        return element;
    case ArrayText: {
        // Before BIFF8 a text is a count byte followed by that many bytes.
        if (version < ExcelVersion::Excel97) {
            element.bytes = data.take(data.takeU8());
            return element;
        }
        size_t count = data.takeU16();
        // Marks the option byte, so the view returned below keeps it; arrayValue reads the wide
        // flag from its first byte.
        size_t at = data.position();
        bool wide = data.takeU8() & 0x01;
        data.skip(wide ? 2 * count : count);
        element.bytes = data.data().substr(at, data.position() - at); // the option byte on
        return element;
    }
    default:
        throw BadElement{element.kind};
    }
}

void skipMemAreaData(RecordCursor& data, ExcelVersion version) {
    // A two-byte area count, followed by areas of 8 bytes each in BIFF8 and 6 bytes before it.
    size_t count = data.takeU16();
    data.skip(count * (version >= ExcelVersion::Excel97 ? 8 : 6));
}

void skipArrayConstant(RecordCursor& data, ExcelVersion version) {
    // Reads every value only to move the cursor past it; a kind without a known size throws
    // BadElement out to the caller.
    ArrayShape shape = takeArrayShape(data, version);
    for (size_t i = 0; i < shape.cols * shape.rows; ++i)
        takeArrayElement(data, version);
}

// Lives for one decodeFormulaTokens call and keeps references to that call's name callback and
// syntax. at_ walks the tokens and dataAt_ walks the data behind them.
class Decoder {
public:
    // Splits the buffer at tokenLength, clamped to the buffer size. When tokenLength is larger
    // than the buffer, the tokens are known to be cut short before decoding starts.
    Decoder(ExcelVersion version, std::string_view buffer, size_t tokenLength,
            const NameTextCallback& names, const FormulaSyntax& syntax, int baseRow, int baseCol)
        : version_(version), tokens_(buffer.substr(0, std::min(tokenLength, buffer.size()))),
          data_(buffer.substr(std::min(tokenLength, buffer.size()))), names_(names),
          syntax_(syntax), baseRow_(baseRow), baseCol_(baseCol),
          cutShort_(tokenLength > buffer.size()) {}

    // Decodes until the tokens end or step returns false. Only the top stack entry becomes the
    // text; any operands left below it are dropped.
    std::string run() {
        try {
            while (at_ < tokens_.size() && step()) {
            }
        } catch (const XlsError&) {
            // A read past the end stops decoding but keeps what was decoded, so the text still
            // ends with "[ERROR]".
            cutShort_ = true;
        }
        std::string top = stack_.empty() ? std::string() : stack_.back();
        if (cutShort_)
            return top + "[ERROR]";
        // If nothing was pushed, the result is "[ERROR]" rather than an empty string.
        return stack_.empty() ? "[ERROR]" : top;
    }

private:
    bool biff8() const { return version_ >= ExcelVersion::Excel97; }
    bool biff5() const { return version_ == ExcelVersion::Excel50; }

    std::string pop() {
        if (stack_.empty())
            return "<Val missing>";
        std::string top = std::move(stack_.back());
        stack_.pop_back();
        return top;
    }

    // The last n operands in source order; those the stack lacks read "<Val missing>".
    std::vector<std::string> popArguments(size_t n) {
        // Fills from the right. For example, n 3 with two entries on the stack gives {"<Val
        // missing>", lower, upper} and leaves the stack empty.
        std::vector<std::string> arguments(n, "<Val missing>");
        size_t available = std::min(n, stack_.size());
        for (size_t i = 0; i < available; ++i)
            arguments[n - available + i] = std::move(stack_[stack_.size() - available + i]);
        stack_.resize(stack_.size() - available);
        return arguments;
    }

    void binary(const std::string& op) {
        // If fewer than two operands are present, the whole stack is replaced by a single
        // placeholder instead of merging partial text.
        if (stack_.size() < 2) {
            stack_.clear();
            stack_.push_back("<Val missing>");
            return;
        }
        std::string right = pop();
        std::string left = pop();
        stack_.push_back(left + op + right);
    }

    std::string joined(const std::vector<std::string>& parts) const {
        std::string text;
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i)
                text += syntax_.argumentSeparator;
            text += parts[i];
        }
        return text;
    }

    std::string name(int kind, int index, int second) const {
        // Without a callback, every name, extern name and sheet reads "#NAME?".
        return names_ ? names_(kind, index, second) : "#NAME?";
    }

    std::string cellText(int col, int row, bool colRelative, bool rowRelative) const {
        // The relative flags are negated before they are passed on.
        return colRowToRefText(col, row, !colRelative, !rowRelative);
    }

    // One row and column of a reference; relative tokens (ptgRefN, ptgAreaN) add the base.
    std::string ref(size_t rowAt, size_t colAt, bool shared) const {
        RecordCursor in(tokens_);
        int row, col;
        bool rowRelative, colRelative;
        if (biff8()) {
            // In BIFF8 the row is a full 16-bit word. The relative flags sit in bits 15 and 14 of
            // the column word, and the column number is in its low 14 bits.
            row = in.u16(rowAt);
            int field = in.u16(colAt);
            rowRelative = field & 0x8000;
            colRelative = field & 0x4000;
            col = field & 0x3FFF;
            if (shared && rowRelative)
                row = (baseRow_ + static_cast<int16_t>(row)) & 0xFFFF;
            if (shared && colRelative)
                col = (baseCol_ + static_cast<int8_t>(field & 0xFF)) & 0xFF;
        } else {
            // Before BIFF8 the flags share the row word instead, the row has 14 bits, and the
            // column is a single byte.
            int field = in.u16(rowAt);
            rowRelative = field & 0x8000;
            colRelative = field & 0x4000;
            row = field & 0x3FFF;
            col = in.u8(colAt);
            if (shared && rowRelative)
                row = (baseRow_ + signExtend(row, 14)) & 0xFFFF;
            if (shared && colRelative)
                col = (baseCol_ + static_cast<int8_t>(col)) & 0xFF;
        }
        return cellText(col, row, colRelative, rowRelative);
    }

    // A cell (ptgRef) or an area (ptgArea) whose fields start at `at`.
    std::string refText(size_t at, bool shared) const { return ref(at, at + 2, shared); }

    std::string areaText(size_t at, bool shared) const {
        if (biff8())
            return ref(at, at + 4, shared) + ":" + ref(at + 2, at + 6, shared);
        return ref(at, at + 4, shared) + ":" + ref(at + 2, at + 5, shared);
    }

    // The sheet part of a BIFF5 3-D reference, "!" included.
    std::string biff5Sheets(size_t at) const {
        RecordCursor in(tokens_);
        // A negative word at the start means the reference stays within this workbook, so no
        // extern prefix is added.
        std::string text = in.i16(at) < 0 ? "" : "[EXTERN ???]:";
        int first = in.i16(at + 10);
        int last = in.i16(at + 12);
        // A sheet index of -1 at either end means the range is shown as "[DELETED]" instead of
        // being named.
        if (first == -1 || last == -1)
            text += "[DELETED]";
        else if (first == last)
            text += name(3, first, 0);
        else
            text += name(3, first, 0) + ":" + name(3, last, 0);
        return text + "!";
    }

    std::string arrayValue(RecordCursor& data) {
        ArrayElement element = takeArrayElement(data, version_);
        RecordCursor value(element.bytes);
        switch (element.kind) {
        case ArrayNumber:
            return numberText(value.f64(0), syntax_.decimalSeparator);
        case ArrayText: {
            if (!biff8())
                return "\"" + quotedText(std::string(element.bytes)) + "\"";
            bool wide = value.u8(0) & 0x01;
            // Rebuilds the text with a plain 0 or 1 flag byte ahead of the characters, so
            // readXlsString sees only the wide flag. Wide text of 7 bytes gives a count of (7 - 1)
            // / 2 = 3.
            std::string flagged(1, wide ? '\x01' : '\0');
            flagged += element.bytes.substr(1);
            size_t count = (element.bytes.size() - 1) / (wide ? 2 : 1);
            return "\"" + quotedText(readXlsString(version_, flagged, count)) + "\"";
        }
        case ArrayBoolean:
            // Only the first of the value's 8 bytes is read, for booleans and errors alike.
            return value.u8(0) ? syntax_.trueText : syntax_.falseText;
        case ArrayError:
            return errorCodeToText(value.u8(0));
        default:
            // Empty values come out as empty text between separators.
            return "";
        }
    }

    // Doubles each quote mark, so a"b becomes a""b, as required inside a quoted formula string.
    static std::string quotedText(const std::string& text) {
        std::string result;
        for (char c : text) {
            result += c;
            if (c == '"')
                result += '"';
        }
        return result;
    }

    // Array constants take their values from the data behind the tokens, row by row.
    std::string arrayConstant() {
        RecordCursor data(data_);
        // Starts where the previous array constant or ptgMemArea stopped, so each constant reads
        // its own block in token order.
        data.seek(dataAt_);
        ArrayShape shape = takeArrayShape(data, version_);
        std::string text = "{";
        try {
            for (size_t r = 0; r < shape.rows; ++r) {
                if (r)
                    text += ';';
                for (size_t c = 0; c < shape.cols; ++c) {
                    if (c)
                        text += syntax_.argumentSeparator;
                    text += arrayValue(data);
                }
            }
        } catch (const BadElement& bad) {
            // Without the element's size the position of later data is unknown. Later readers
            // therefore start at the end of the data.
            dataAt_ = data_.size(); // the values cannot be stepped over
            return text + "Bad element ID#" + std::to_string(bad.kind) + " in array}";
        }
        // Saving the cursor position moves the shared offset past this constant for the next
        // data-carrying token.
        dataAt_ = data.position();
        return text + "}";
    }

    void skipMemAreas() {
        RecordCursor data(data_);
        data.seek(dataAt_);
        // Nothing is shown for the cached areas, but skipping them keeps dataAt_ aligned for any
        // array constant that follows.
        skipMemAreaData(data, version_);
        dataAt_ = data.position();
    }

    std::string functionName(int number) const { return excelFunction(number).name; }

    void callFunction(const std::string& name, size_t count) {
        std::vector<std::string> arguments = popArguments(count);
        std::string function = name;
        // A name starting with a digit, such as the "1" given below for an unknown function
        // number, marks a call whose first argument names the function.
        if (!name.empty() && name[0] >= '0' && name[0] <= '9') {
            // An add-in call: the first argument names the function.
            function = arguments.empty() ? "<Val missing>" : arguments.front();
            if (!arguments.empty())
                arguments.erase(arguments.begin());
        }
        stack_.push_back(function + "(" + joined(arguments) + ")");
    }

    // Decodes one token; false when decoding ends.
    bool step() {
        RecordCursor in(tokens_);
        uint8_t ptg = in.u8(at_);
        size_t size = tokenSize(version_, in, at_);
        // A zero byte ends decoding quietly; any other token of unknown size ends it with a tag
        // naming that byte.
        if (size == 0 || ptg == 0x00) {
            if (ptg != 0x00)
                stack_.push_back(hexTag("Unknown ptg[%.2X]", ptg));
            return false;
        }
        // Checks the whole token before any field is read, so the reads below stay within it.
        in.require(at_, size);
        size_t at = at_;
        // Moves past the token before decoding it, so the next step starts at the following token
        // whatever this one does.
        at_ += size;
        uint8_t base = baseToken(ptg);
        bool early = version_ <= ExcelVersion::Excel30;
        switch (base) {
        case 0x01:
        case 0x02:
            break; // an unresolved array or table formula: no text of its own
        case 0x03:
        case 0x04:
        case 0x05:
        case 0x06:
        case 0x07:
        case 0x08:
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x0E:
            binary(BinaryOperators[base - 0x03]);
            break;
        case 0x0F:
            binary(" ");
            break;
        case 0x10:
            binary(",");
            break;
        case 0x11:
            binary(":");
            break;
        case 0x12:
            // Unary plus leaves its operand as it is and only supplies a placeholder when the
            // stack is empty.
            if (stack_.empty())
                stack_.push_back("<Val missing>");
            break;
        case 0x13:
            stack_.push_back("-" + pop());
            break;
        case 0x14:
            stack_.push_back(pop() + "%");
            break;
        case 0x15:
            stack_.push_back("(" + pop() + ")");
            break;
        case 0x16:
            stack_.push_back("");
            break;
        case 0x17: {
            size_t count = in.u8(at + 1);
            std::string text = biff8() ? readXlsString(version_, in.bytes(at + 2, size - 2), count)
                                       : std::string(in.bytes(at + 2, count));
            stack_.push_back("\"" + quotedText(text) + "\"");
            break;
        }
        case 0x19:
            // Only this flag produces text, by wrapping the operand in SUM(); the token's other
            // forms leave the stack unchanged.
            if (in.u8(at + 1) & 0x10)
                stack_.push_back("SUM(" + pop() + ")");
            break;
        case 0x1A:
            // This flag only matters for name tokens before BIFF5, where it picks "[EXTERNNAME]"
            // over "[NAME]".
            inExternSheet_ = true;
            break;
        case 0x1B:
            inExternSheet_ = false;
            break;
        case 0x1C:
            stack_.push_back(errorCodeToText(in.u8(at + 1)));
            break;
        case 0x1D:
            stack_.push_back(in.u8(at + 1) ? syntax_.trueText : syntax_.falseText);
            break;
        case 0x1E:
            stack_.push_back(std::to_string(in.u16(at + 1)));
            break;
        case 0x1F:
            stack_.push_back(numberText(in.f64(at + 1), syntax_.decimalSeparator));
            break;
        case 0x20:
            stack_.push_back(arrayConstant());
            break;
        case 0x21: {
            // Early versions store the function number in one byte, later ones in the low 15 bits
            // of a word. The argument count comes from the function table's minimum.
            int number = early ? in.u8(at + 1) : in.u16(at + 1) & 0x7FFF;
            if (number >= ExcelFunctionCount) {
                // An out-of-range number pops only one operand, whatever the call really took.
                stack_.push_back("?<" + std::to_string(number) + ">?(" + pop() + ")");
                break;
            }
            callFunction(functionName(number), excelFunction(number).minArgs);
            break;
        }
        case 0x22: {
            // The low 7 bits carry the argument count, and the function number follows it.
            size_t count = in.u8(at + 1) & 0x7F;
            int number = early ? in.u8(at + 2) : in.u16(at + 2) & 0x7FFF;
            std::string function;
            if (biff8() || biff5())
                function = number < ExcelFunctionCount ? functionName(number) : "1";
            else
                function = functionName(number & 0xFF);
            callFunction(function, count);
            break;
        }
        case 0x23:
            if (biff8() || biff5())
                stack_.push_back(name(0, in.u16(at + 1), 0));
            else
                stack_.push_back(inExternSheet_ ? "[EXTERNNAME]" : "[NAME]");
            break;
        case 0x24:
            stack_.push_back(refText(at + 1, false));
            break;
        case 0x25:
            stack_.push_back(areaText(at + 1, false));
            break;
        case 0x26:
            // The token's cached areas sit in the data behind the tokens and must be consumed in
            // order.
            skipMemAreas();
            break;
        case 0x27:
        case 0x28:
        case 0x29:
        case 0x2E:
        case 0x2F:
            break; // the sub-expression that follows gives the text
        case 0x2A:
        case 0x2B:
            // These carry the same fields as a reference or area but are always shown as "#REF!".
            stack_.push_back("#REF!");
            break;
        case 0x2C:
            // The true flag makes ref() add the base cell to the relative parts.
            stack_.push_back(refText(at + 1, true));
            break;
        case 0x2D:
            stack_.push_back(areaText(at + 1, true));
            break;
        case 0x39:
            if (biff8())
                stack_.push_back(name(2, in.u16(at + 1), in.u16(at + 3)));
            else
                stack_.push_back(name(1, in.i16(at + 1), in.u16(at + 11)));
            break;
        case 0x3A:
        case 0x3B:
        case 0x3C:
        case 0x3D: {
            bool isArea = base == 0x3B || base == 0x3D;
            bool isError = base >= 0x3C;
            if (biff8()) {
                // BIFF8 names the sheet by an extern-sheet index, and the callback's text already
                // ends in "!". The cell fields follow at at+3.
                std::string sheet = name(2, in.u16(at + 1), 0);
                stack_.push_back(sheet + (isError  ? "#REF!"
                                          : isArea ? areaText(at + 3, false)
                                                   : refText(at + 3, false)));
            } else {
                // BIFF5 puts a 14-byte sheet block first, so the cell fields start at at+15.
                std::string sheet = biff5Sheets(at + 1);
                stack_.push_back(sheet + (isError  ? "#REF!"
                                          : isArea ? areaText(at + 15, false)
                                                   : refText(at + 15, false)));
            }
            break;
        }
        default:
            stack_.push_back(hexTag("Unknown ptg[%.2X]", ptg));
            return false;
        }
        return true;
    }

    ExcelVersion version_;
    std::string_view tokens_;
    std::string_view data_;
    // Offset of the next token in tokens_.
    size_t at_ = 0;
    // Offset into data_ shared by arrayConstant and skipMemAreas, which lets the data blocks be
    // read in token order.
    size_t dataAt_ = 0;
    const NameTextCallback& names_;
    const FormulaSyntax& syntax_;
    int baseRow_;
    int baseCol_;
    // Set when the tokens run past their data, either at construction or when a read fails; the
    // text then ends with "[ERROR]".
    bool cutShort_;
    bool inExternSheet_ = false;
    std::vector<std::string> stack_;
};

void putWord(std::string& tokens, size_t at, int value) {
    // Writes a 16-bit value low byte first, which is the byte order the token fields are read in.
    tokens[at] = static_cast<char>(value & 0xFF);
    tokens[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// One row and column of a relative token made absolute for the cell. A reference past the
// sheet's edge wraps around it, as Excel resolves relative references.
void adjustCell(bool biff8, std::string& tokens, size_t rowAt, size_t colAt, int row, int col) {
    RecordCursor in(tokens);
    if (biff8) {
        int field = in.u16(colAt);
        // In BIFF8 the flags are in the column word, so both row and column relativity are tested
        // there.
        if (field & 0x8000)
            putWord(tokens, rowAt, (row + static_cast<int16_t>(in.u16(rowAt))) & 0xFFFF);
        if (field & 0x4000)
            putWord(tokens, colAt,
                    (field & 0xC000) | ((col + static_cast<int8_t>(field & 0xFF)) & 0xFF));
        return;
    }
    int field = in.u16(rowAt);
    if (field & 0x8000)
        putWord(tokens, rowAt,
                (field & 0xC000) | ((row + signExtend(field & 0x3FFF, 14)) & 0x3FFF));
    if (field & 0x4000)
        tokens[colAt] = static_cast<char>((col + static_cast<int8_t>(in.u8(colAt))) & 0xFF);
}

} // namespace

FormulaSyntax FormulaSyntax::fromLocale(const platform::LocaleSettings& locale) {
    platform::NumberSeparators separators = locale.separators();
    FormulaSyntax syntax;
    // Only the two separators come from the locale; trueText and falseText keep their defaults.
    syntax.argumentSeparator = separators.list;
    syntax.decimalSeparator = separators.decimal;
    return syntax;
}

std::string decodeFormulaTokens(ExcelVersion version, std::string_view buffer, size_t tokenLength,
                                const NameTextCallback& names, const FormulaSyntax& syntax,
                                int baseRow, int baseCol) {
    // Each call builds a new decoder, so no state carries over between formulas.
    return Decoder(version, buffer, tokenLength, names, syntax, baseRow, baseCol).run();
}

std::optional<size_t> formulaDataLength(ExcelVersion version, std::string_view tokens,
                                        std::string_view data) {
    RecordCursor in(tokens);
    RecordCursor behind(data);
    try {
        // Walks the tokens without building text. It uses the same tokenSize and the same data
        // readers as the decoder, so its count matches what decoding consumes.
        for (size_t at = 0; at < tokens.size();) {
            size_t size = tokenSize(version, in, at);
            // Here even a zero byte has no size, so the data length cannot be told.
            if (size == 0)
                return std::nullopt;
            in.require(at, size);
            uint8_t base = baseToken(in.u8(at));
            if (base == 0x20)
                skipArrayConstant(behind, version);
            else if (base == 0x26)
                skipMemAreaData(behind, version);
            at += size;
        }
    } catch (const XlsError&) {
        return std::nullopt;
    } catch (const BadElement&) {
        return std::nullopt;
    }
    // The cursor position is the number of data bytes the tokens used.
    return behind.position();
}

void adjustSharedFormula(bool biff8, std::string& tokens, int row, int col) {
    // Only the two versions that have ptgRefN and ptgAreaN are used to size tokens.
    ExcelVersion version = biff8 ? ExcelVersion::Excel97 : ExcelVersion::Excel50;
    size_t at = 0;
    while (at < tokens.size()) {
        // Rebuilt each pass because the bytes of the tokens string are rewritten below.
        RecordCursor in(tokens);
        uint8_t ptg = in.u8(at);
        size_t size = tokenSize(version, in, at);
        if (size == 0)
            throw XlsError(hexTag("Unknown ptg[%.2X] in Shared Formula", ptg));
        uint8_t base = baseToken(ptg);
        in.require(at, size);
        if (base == 0x2C || base == 0x2D) {
            // Subtracting 0x08 keeps the class bits, so 0x4C becomes 0x44 and 0x6D becomes 0x65.
            tokens[at] = static_cast<char>(ptg - 0x08); // ptgRefN to ptgRef, ptgAreaN to ptgArea
            if (base == 0x2C) {
                adjustCell(biff8, tokens, at + 1, at + 3, row, col);
            } else if (biff8) {
                // In BIFF8 each corner's column word is at +4 past its row word: the first corner
                // is at+1 and at+5, the second at+3 and at+7.
                adjustCell(true, tokens, at + 1, at + 5, row, col);
                adjustCell(true, tokens, at + 3, at + 7, row, col);
            } else {
                // Before BIFF8 the column bytes are at at+5 and at+6, right after the two row
                // words.
                adjustCell(false, tokens, at + 1, at + 5, row, col);
                adjustCell(false, tokens, at + 3, at + 6, row, col);
            }
        }
        // Tokens other than ptgRefN and ptgAreaN are left unchanged; only their size is used to
        // move on.
        at += size;
    }
}

} // namespace xls
