#pragma once

#include <string>
#include <vector>

namespace quillan {

// What the first row of a worksheet, or the first line of a text list, holds: the names of
// the list's fields (a heading), a customer, or what the rows cannot tell. Every list whose
// field names would be the texts of that row asks here, so that a heading is told alike in
// all of them: the readers skip it, the writers keep it, and only a heading gives fields
// their roles by name.
enum class FirstRow { Heading, Record, Undecided };

struct FirstRowReading {
    FirstRow row = FirstRow::Record;
    // What the first row holds in the field that holds the ZIP codes under it, as read: the
    // cell the person is asked about where the rows cannot tell.
    std::string zipCell;
};

// The rule, in one statement: the first row names the fields exactly when its cell in the
// field that holds the ZIP names that field as a whole (ZIP, ZIP CODE, POSTCODE, any case;
// namesTheZipField) and holds no ZIP code.
//
// The field that holds the ZIP is the one the rows under the first show: where at least half
// of them hold a ZIP code (several such fields, as a tray number has five digits, are each
// looked at). A ZIP code there makes the first row a customer, a ZIP name there a heading.
// What a customer may hold there instead (nothing, a number gone wrong, a note about the ZIP,
// "N/A", the keyword of another field such as "SORT") keeps it a customer. Only another word
// ("PC", "Z") leaves it to the rest of the row: a heading where the row names two fields or
// more by their keywords ("CITY", "TRAY"), as a heading does; otherwise the rows cannot tell
// (Undecided), the person is asked, and a run without one refuses. Where the rows under it
// show no ZIP field at all (a list of one row, ZIPs the records do not hold), the first row is
// a heading when it names the ZIP field or two fields or more, or when the list's kind says
// its first line names the fields (a bar or merge list), and holds no ZIP code.
//
// `rows` holds the first row and up to three rows under it, split into the list's fields.
FirstRowReading whatTheFirstRowIs(const std::vector<std::vector<std::string>>& rows, int fieldCount,
                                  bool kindNamesFields);

// Whether a text names the ZIP field as a whole: "ZIP", "Zip Code", "ZIP_CODE", "ZIP+4",
// "POSTCODE", "Postal", "Postal Code", "OWNERZIP", with any blanks and punctuation between the
// words.
bool namesTheZipField(const std::string& text);

} // namespace quillan
