/*
 * Maps OBJ object types to shape kinds and turns the per-kind counts into a total and a readable
 * list. The names table is indexed by each kind's number, so every count prints with its singular
 * or plural name.
 */
#include "xls/UnkeptShapes.h"

#include "platform/text/Listing.h"

#include <numeric>
#include <vector>

namespace xls {

namespace {

struct KindName {
    const char* one;
    const char* many;
};

// Entries follow ShapeKind order and number KindCount, since describe indexes this table by the
// kind's number.
constexpr KindName KindNames[UnkeptShapes::KindCount] = {
    {"text box", "text boxes"},
    {"line", "lines"},
    {"form control", "form controls"},
    {"shape", "shapes"},
    {"group of shapes", "groups of shapes"},
    {"picture", "pictures"},
    {"embedded object", "embedded objects"},
    {"chart", "charts"},
    {"note", "notes"},
};

} // namespace

// Types not listed and outside 0x0B to 0x14 count as Shape; EmbeddedObject is never returned here.
ShapeKind UnkeptShapes::kindOfObject(uint16_t objectType) {
    switch (objectType) {
    case 0x00:
        return ShapeKind::Group;
    case 0x01:
        return ShapeKind::Line;
    case 0x05:
        return ShapeKind::Chart;
    case 0x06:
        return ShapeKind::TextBox;
    case 0x07: // button
        return ShapeKind::FormControl;
    case 0x08:
        return ShapeKind::Picture;
    case 0x19:
        return ShapeKind::Note;
    default:
        // Check boxes, option buttons, edit boxes, labels, dialog frames, spinners, scroll
        // bars, list boxes, group boxes and drop-down lists.
        if (objectType >= 0x0B && objectType <= 0x14)
            return ShapeKind::FormControl;
        return ShapeKind::Shape;
    }
}

size_t UnkeptShapes::total() const {
    return std::accumulate(counts_.begin(), counts_.end(), size_t{0});
}

// Kinds with a zero count are left out; a count of 1 takes the singular name, and the parts follow
// ShapeKind order.
std::string UnkeptShapes::describe() const {
    std::vector<std::string> parts;
    for (size_t kind = 0; kind < KindCount; ++kind) {
        size_t n = counts_[kind];
        if (n > 0)
            parts.push_back(std::to_string(n) + " " +
                            (n == 1 ? KindNames[kind].one : KindNames[kind].many));
    }
    return platform::listed(parts);
}

} // namespace xls
