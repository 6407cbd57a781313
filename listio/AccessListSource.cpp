/*
 * Reads an open Access table's records by number from 1, moving the table's cursor through moveTo
 * and remembering where it stands. read gives each field as accessFieldText renders it, and
 * readValues falls back to the field's own string for types that function leaves empty. Destroying
 * the source closes the table.
 */
#include "listio/AccessListSource.h"

#include "accessdb/access/TtaTable.h"
#include "xls/NumberText.h"

namespace quillan {

using accessdb::TFieldType;

AccessListSource::AccessListSource(accessdb::TtaTable& table) : table_(table) {}

AccessListSource::~AccessListSource() {
    try {
        // An exception escaping a destructor would end the program, so every exception is
        // swallowed.
        table_.setActive(false);
    } catch (...) {
        // Nothing was changed through the source, so closing has nothing to lose.
    }
}

std::vector<std::string> AccessListSource::fieldNames() {
    std::vector<std::string> names;
    for (int i = 0; i < table_.fieldCount(); ++i)
        names.push_back(table_.fields(i).fieldName());
    return names;
}

// Walking on or back by one is the cheap case; anything else walks from the first record.
bool AccessListSource::moveTo(long k) {
    if (k == position_)
        return true;
    // A position_ of 0 means unknown, so next and prior are used only from a known record; from 5,
    // k=9 goes first and then moveBy(8), and k=1 only goes first.
    if (position_ > 0 && k == position_ + 1) {
        table_.next();
    } else if (position_ > 1 && k == position_ - 1) {
        table_.prior();
    } else {
        table_.first();
        if (k > 1 && !table_.eof())
            table_.moveBy(static_cast<int>(k - 1));
    }
    // Running past the end forgets the position, so the next call starts again from the first
    // record.
    position_ = table_.eof() ? 0 : k;
    return position_ == k;
}

bool AccessListSource::read(long k, int fields, ListRecord& record) {
    // A k below 1 is refused first, so that 0 never matches the unknown position.
    if (k < 1 || !moveTo(k))
        return false;
    record.fillFields(std::min(fields, table_.fieldCount()),
                      [this](int i) { return accessFieldText(table_.fields(i)); });
    return true;
}

bool AccessListSource::readValues(long k, int fields, ListRecord& record) {
    if (k < 1 || !moveTo(k))
        return false;
    record.fillFields(std::min(fields, table_.fieldCount()), [this](int i) {
        const accessdb::TField& field = table_.fields(i);
        if (field.isNull())
            return std::string();
        const std::string text = accessFieldText(field);
        return text.empty() ? field.asString() : text;
    });
    return true;
}

std::string accessFieldText(const accessdb::TField& field) {
    if (field.isNull())
        return {};
    switch (field.dataType()) {
    case TFieldType::String:
        return field.asString();
    case TFieldType::Integer:
    case TFieldType::Largeint:
        return std::to_string(field.asInteger());
    case TFieldType::Float:
        // The general form numbers take everywhere in the lists: up to 15 digits.
        return xls::numberText(field.asFloat(), '.');
    default:
        return {};
    }
}

} // namespace quillan
