#pragma once

#include <string>
#include <vector>

namespace quillan {

// Whether the first row of a worksheet, or the first line of a text list, names the list's
// fields rather than holding a customer. Every list whose field names would be the texts of
// that row asks here, so that a heading is told alike in all of them: the readers skip it,
// the writers keep it, and only a heading gives fields their roles by name.
//
// The first row is a record when the field taken for the ZIP (the one its names would
// give, or the one the records under it show) holds a ZIP code in it, or when its cells look
// like the records under them: it begins with a digit in a field where each of them does and
// not all of them are plain numbers (a house number), which a name never does (a number may
// name a column of amounts, "2024"). Otherwise it is a heading when the
// list's kind says its first line names the fields (a bar or merge list), or when it names
// one: a cell that says "zip" or is the name of a field role ("CITY", "ORDER").
//
// `rows` holds the first row and up to three rows under it, split into the list's fields.
bool firstRowNamesFields(const std::vector<std::vector<std::string>>& rows, int fieldCount,
                         bool kindNamesFields);

} // namespace quillan
