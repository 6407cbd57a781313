/*
 * Checks the bytes of a BIFF spreadsheet workbook for structural consistency and returns one text
 * per problem found, so an empty result means nothing was flagged. If the bytes carry a
 * compound-file signature, the "Workbook" or "Book" stream is read out of them; otherwise the
 * bytes are walked directly as a record stream. The stream is split into records once, and the
 * first BOF fixes the version (4, 5 or 8) that later checks depend on. Further passes then check
 * record sizes, CONTINUE placement, records allowed only in BIFF8, BOF/EOF balance, BOUNDSHEET
 * offsets, and XF, font, format and STYLE references, and in BIFF8 the drawing shape ids.
 */
#include "tests/xls/StructureCheck.h"

#include "platform/storage/CompoundFile.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>

namespace xls::test {

namespace {

// One record: its id, the stream offset of its 4-byte header, and its body without that header.
struct Rec {
    uint16_t id;
    size_t position;
    std::string body;
};

// Little-endian read, so bytes 0x34 0x12 give 0x1234; a read past the end yields 0, which lets
// later checks read short bodies without failing.
uint16_t u16(const std::string& s, size_t at) {
    if (at + 2 > s.size())
        return 0;
    return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) |
                                 (static_cast<uint8_t>(s[at + 1]) << 8));
}

// Two little-endian halves; each half that lies past the end reads as 0.
uint32_t u32(const std::string& s, size_t at) {
    return u16(s, at) | (static_cast<uint32_t>(u16(s, at + 2)) << 16);
}

// At least four hex digits, so 0x3C prints as "0x003C".
std::string hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

// Records that a CONTINUE may follow.
const std::set<uint16_t> Continued = {0x003C, 0x00FC, 0x00EB, 0x00EC, 0x01B6, 0x0207,
                                      0x0017, 0x0018, 0x01AE, 0x0023, 0x005D, 0x1066};
// The same in Excel 5 only, whose long cell texts other writers continue (LABEL, RSTRING).
const std::set<uint16_t> ContinuedInBiff5 = {0x0204, 0x00D6};
// Records flagged only when the first BOF marks the file as version 5.
const std::set<uint16_t> Biff8Only = {0x00FC, 0x00FF, 0x00FD, 0x01AE, 0x0161, 0x013D,
                                      0x0160, 0x01B8, 0x00E5, 0x00EB, 0x00EC, 0x01B6,
                                      0x01B2, 0x01BE, 0x01AF, 0x01BC};
// Cell records whose XF index sits at body offset 4.
const std::set<uint16_t> CellsWithXf = {0x0201, 0x0203, 0x0204, 0x0205, 0x027E,
                                        0x00FD, 0x0006, 0x0406, 0x00D6};

// The Office Drawing records of a buffer walked flat (containers entered), as type, instance
// and body; a record running past the buffer ends the walk.
struct MsoAtom {
    uint16_t type;
    uint16_t instance;
    std::string body;
};

// Each header is 8 bytes: a u16 whose low 4 bits are the version and high 12 bits the instance,
// then a u16 type and a u32 length.
std::vector<MsoAtom> msoAtoms(const std::string& data, std::vector<std::string>& problems) {
    std::vector<MsoAtom> atoms;
    for (size_t at = 0; at + 8 <= data.size();) {
        uint16_t head = u16(data, at);
        uint16_t type = u16(data, at + 2);
        uint32_t length = u32(data, at + 4);
        at += 8;
        // For a container, only its header is skipped, so its children are walked as if they were
        // top-level records.
        if ((head & 0x0F) == 0x0F)
            continue; // a container: its children follow
        // After the header step, at is at most data.size(), so the subtraction cannot wrap.
        if (length > data.size() - at) {
            problems.push_back("drawing record " + hex(type) + " runs past its data");
            break;
        }
        // A picture store entry holds its blip.
        size_t body = type == 0xF007 ? std::min<size_t>(36, length) : length;
        atoms.push_back({type, static_cast<uint16_t>(head >> 4), data.substr(at, body)});
        at += body;
    }
    return atoms;
}

// Shape ids: unique in the workbook, each drawing's DG giving its shape count and last id,
// the group's DGG its clusters, shape count and drawing count.
void checkDrawings(const std::vector<Rec>& records, std::vector<std::string>& problems) {
    // Each substream has a drawing of its own, a chart inside a worksheet too; the worksheet's
    // drawing goes on after the chart's EOF.
    std::string group;
    // One drawing buffer per BOF 0x0809, indexed in the order the BOFs appear.
    std::vector<std::string> drawings;
    std::vector<size_t> open; // the drawings of the substreams being read
    for (size_t i = 0; i < records.size(); ++i) {
        const Rec& r = records[i];
        // The group drawing is its 0x00EB record followed by any CONTINUE records directly behind
        // it.
        if (r.id == 0x00EB) {
            group += r.body;
            for (size_t j = i + 1; j < records.size() && records[j].id == 0x003C; ++j)
                group += records[j].body;
        }
        if (r.id == 0x0809) {
            open.push_back(drawings.size());
            drawings.emplace_back();
        }
        if (r.id == 0x000A && !open.empty())
            open.pop_back();
        // MSODRAWING bytes go to the innermost open substream, so a chart's records never mix with
        // those of its worksheet.
        if (r.id == 0x00EC && !open.empty())
            drawings[open.back()] += r.body;
    }
    std::set<uint32_t> ids;
    uint32_t shapes = 0, drawingCount = 0, maxId = 0;
    // emplace keeps the first drawing seen for a cluster.
    std::map<uint32_t, uint32_t> clusterOf; // cluster index -> drawing id
    for (const std::string& drawing : drawings) {
        if (drawing.empty())
            continue;
        ++drawingCount;
        // Shape ids are checked across the whole workbook through ids, while the counts here are
        // per drawing.
        uint32_t drawingId = 0, declaredShapes = 0, lastId = 0, seen = 0, highest = 0;
        for (const MsoAtom& atom : msoAtoms(drawing, problems)) {
            // The DG's instance is the drawing id; its body holds the shape count and then the
            // last shape id.
            if (atom.type == 0xF008) {
                drawingId = atom.instance;
                declaredShapes = u32(atom.body, 0);
                lastId = u32(atom.body, 4);
            }
            if (atom.type == 0xF00A) {
                uint32_t id = u32(atom.body, 0);
                if (!ids.insert(id).second)
                    problems.push_back("shape id " + std::to_string(id) + " used twice");
                highest = std::max(highest, id);
                ++seen;
                // Clusters hold 1024 ids each, starting at 1024; for example, id 2049 gives
                // 2049/1024 - 1 = 1.
                clusterOf.emplace(id / 1024 - 1, drawingId);
            }
        }
        // Both the count and the highest id must match the DG, so shape ids 1025 and 1027 need a
        // DG saying 2 shapes up to 1027.
        if (seen != declaredShapes || highest != lastId)
            problems.push_back("DG says " + std::to_string(declaredShapes) + " shapes up to " +
                               std::to_string(lastId) + ", the drawing has " +
                               std::to_string(seen) + " up to " + std::to_string(highest));
        shapes += seen;
        maxId = std::max(maxId, highest);
    }
    // A workbook with no drawings and no group drawing needs no DGG.
    if (drawingCount == 0 && group.empty())
        return;
    for (const MsoAtom& atom : msoAtoms(group, problems)) {
        if (atom.type != 0xF006)
            continue;
        // DGG body: maximum id at 0, cluster count at 4, total shapes at 8, drawing count at 12,
        // then 8-byte cluster entries from 16 that start with the drawing id.
        uint32_t spidMax = u32(atom.body, 0), clusters = u32(atom.body, 4);
        if (spidMax <= maxId || u32(atom.body, 8) != shapes || u32(atom.body, 12) != drawingCount)
            problems.push_back("DGG disagrees with the drawings");
        for (const auto& [cluster, drawingId] : clusterOf)
            if (cluster + 1 >= clusters || u32(atom.body, 16 + 8 * cluster) != drawingId)
                problems.push_back("shape cluster " + std::to_string(cluster) +
                                   " not the drawing's in the DGG");
        // Only the first DGG atom is checked.
        return;
    }
    problems.push_back("drawings without a DGG");
}

} // namespace

std::vector<std::string> checkWorkbookStructure(const std::string& fileBytes) {
    std::vector<std::string> problems;
    std::string stream = fileBytes;
    // Prefers "Workbook" and falls back to "Book"; a file with neither is rejected at once.
    if (platform::CompoundFile::hasSignature(fileBytes)) {
        platform::CompoundFile file = platform::CompoundFile::open(fileBytes);
        const char* name = file.find("Workbook") ? "Workbook" : "Book";
        if (!file.find(name))
            return {"no workbook stream"};
        stream = file.readStream(name);
    }
    std::vector<Rec> records;
    std::map<size_t, size_t> byPosition;
    // Each record header is a u16 id then a u16 body length.
    for (size_t at = 0; at + 4 <= stream.size();) {
        uint16_t id = u16(stream, at);
        size_t length = u16(stream, at + 2);
        // A truncated record ends the split, but the records before it are still checked.
        if (at + 4 + length > stream.size()) {
            problems.push_back("record " + hex(id) + " runs past the end of the stream");
            break;
        }
        // Maps header offsets to record indexes so BOUNDSHEET offsets can be resolved.
        byPosition[at] = records.size();
        records.push_back({id, at, stream.substr(at + 4, length)});
        at += 4 + length;
    }
    // All BOF ids, 0x0009, 0x0209, 0x0409 and 0x0809, end in 0x09.
    if (records.empty() || (records[0].id & 0xFF) != 0x09)
        return {"the stream does not begin with a BOF"};
    // BOF 0x0409 means version 4, a version field of 0x0600 means 8, and anything else is treated
    // as 5.
    int version = records[0].id == 0x0409 ? 4 : u16(records[0].body, 0) == 0x0600 ? 8 : 5;
    size_t maxBody = version == 8 ? 8224 : 2080;

    size_t xfs = 0, fonts = 0, bofs = 0, eofs = 0;
    std::set<unsigned> formats;
    std::vector<const Rec*> xfRecords, styles;
    for (size_t i = 0; i < records.size(); ++i) {
        const Rec& r = records[i];
        if (r.body.size() > maxBody)
            problems.push_back("record " + hex(r.id) + " of " + std::to_string(r.body.size()) +
                               " bytes at " + std::to_string(r.position));
        // CONTINUE is itself in Continued, so chains of CONTINUEs pass; one at the very start is
        // reported as behind 0x0000.
        if (r.id == 0x003C &&
            (i == 0 || !(Continued.count(records[i - 1].id) ||
                         (version == 5 && ContinuedInBiff5.count(records[i - 1].id)))))
            problems.push_back("CONTINUE behind " + hex(i ? records[i - 1].id : 0));
        if (version == 5 && Biff8Only.count(r.id))
            problems.push_back("BIFF8 record " + hex(r.id) + " in a BIFF5 file");
        if (r.id == 0x0009 || r.id == 0x0209 || r.id == 0x0409 || r.id == 0x0809)
            ++bofs;
        if (r.id == 0x000A)
            ++eofs;
        if (r.id == 0x00E0 || r.id == 0x0443) {
            ++xfs;
            xfRecords.push_back(&r);
        }
        if (r.id == 0x0031 || r.id == 0x0231)
            ++fonts;
        // In version 4, formats are numbered by their order of appearance, so the third FORMAT
        // becomes 2; other versions store the index at body offset 0.
        if (r.id == 0x041E)
            formats.insert(version == 4 ? static_cast<unsigned>(formats.size()) : u16(r.body, 0));
        if (r.id == 0x0293)
            styles.push_back(&r);
        // The u32 at body offset 0 must be the exact header offset of a BOF 0x0809 in the same
        // stream.
        if (r.id == 0x0085) {
            uint32_t offset = u32(r.body, 0);
            auto target = byPosition.find(offset);
            if (target == byPosition.end() || records[target->second].id != 0x0809)
                problems.push_back("BOUNDSHEET offset " + std::to_string(offset) +
                                   " does not point at a BOF");
        }
    }
    if (bofs != eofs)
        problems.push_back(std::to_string(bofs) + " BOF records against " + std::to_string(eofs) +
                           " EOF records");
    for (const Rec& r : records) {
        if (CellsWithXf.count(r.id) && u16(r.body, 4) >= xfs)
            problems.push_back("cell " + hex(r.id) + " at " + std::to_string(r.position) +
                               " uses XF " + std::to_string(u16(r.body, 4)) + " of " +
                               std::to_string(xfs));
        // Entries start after the row and first-column fields; the loop leaves out the final 2
        // bytes, so a 10-byte MULBLANK yields XFs at offsets 4 and 6.
        if (r.id == 0x00BD || r.id == 0x00BE) {
            size_t step = r.id == 0x00BD ? 6 : 2;
            for (size_t at = 4; at + 2 + step <= r.body.size(); at += step)
                if (u16(r.body, at) >= xfs)
                    problems.push_back("MULRK/MULBLANK XF beyond the XF count");
        }
    }
    for (const Rec* xf : xfRecords) {
        // Version 4 XFs store the font and format indexes in one byte each; later versions use u16
        // fields.
        unsigned font = version == 4 ? static_cast<uint8_t>(xf->body[0]) : u16(xf->body, 0);
        unsigned format = version == 4 ? static_cast<uint8_t>(xf->body[1]) : u16(xf->body, 2);
        // Font index 4 is never valid and higher indexes are shifted down by one, so with 5 fonts,
        // indexes 0–3 and 5 pass.
        bool fontThere = font == 4 ? false : (font < 4 ? font < fonts : font - 1 < fonts);
        if (!fontThere)
            problems.push_back("XF font " + std::to_string(font) + " of " + std::to_string(fonts));
        // Outside version 4, formats below 50 count as built-in and need no FORMAT record.
        bool builtIn = version != 4 && format < 50;
        if (!builtIn && !formats.count(format))
            problems.push_back("XF number format " + std::to_string(format) + " not defined");
    }
    for (const Rec* style : styles)
        if ((u16(style->body, 0) & 0x0FFF) >= xfs)
            problems.push_back("STYLE for XF " + std::to_string(u16(style->body, 0) & 0x0FFF));
    // Drawing records are examined only for version 8.
    if (version == 8)
        checkDrawings(records, problems);
    return problems;
}

} // namespace xls::test
