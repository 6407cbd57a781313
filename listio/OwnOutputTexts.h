#pragma once

#include "listio/FieldRoles.h"

#include <string>
#include <vector>

namespace quillan {

class ListSource;

// The rule, in one statement: a field is Quillan's own for the sort information only when
// every record holds nothing there or what a sort could have written there, as a
// spreadsheet or a database may have kept it since.
//
// What a sort writes: a sequence number (1 to the most records a mailing holds) into the
// sort field, a tray, sack or package number (0 for a record not placed) into those, each
// as a whole number with or without the zeros in front of it, as text or as a number (a
// spreadsheet turns "00007" into 7); an endorsement line ("*******5-DIGIT 12345"). A worksheet
// with a heading has its sort numbers after the sort field's name ("SORT000001"), and nothing
// bare there is a sort's.
bool isOwnOutputText(int FieldRoles::*role, const std::string& text, const std::string& sortPrefix);

// What a worksheet's sort numbers follow: the name its heading gives the sort field, without
// the blanks and control characters around it.
std::string sortNumberPrefix(const std::string& heading);

// A field that a role of the sort information was given (by its name, or by the guess of
// the endorsement line) but that holds the customer's data: the first record that shows it.
struct CustomersOutputField {
    int FieldRoles::*role = nullptr;
    std::string name; // the field's name, "" where the list names none
    long record = 0;
    std::string text;
};

// Takes away the roles of the sort information from the fields that are not Quillan's own
// by the rule above, reading every record (a dBase record marked deleted is none); the
// person, or the refusal of a run without one, then says where the sort goes. `names` are the
// fields' names as read; `prefixedSort`: the sort numbers follow the sort field's name.
std::vector<CustomersOutputField> keepOwnOutputFields(FieldRoles& roles, ListSource& source,
                                                      const std::vector<std::string>& names,
                                                      long records, bool prefixedSort);

} // namespace quillan
