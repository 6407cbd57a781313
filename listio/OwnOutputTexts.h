#pragma once

#include "listio/FieldRoles.h"

#include <string>
#include <vector>

namespace quillan {

class ListSource;

// A field that a heading row's texts name for the sort information ("ORDER", "TRAY") takes
// it only while it holds nothing of the customer's: in every record it is blank, or holds
// what a sort wrote there (a sequence number, after the field's name where a sorted sheet
// has it, a tray, sack or package number, an endorsement line). A field holding anything
// else keeps it: the name gives it no role, and the person, or the refusal of an unattended
// run, says where the sort goes. `names` are the texts of the heading row as read.
void keepOutputFieldsOfOwnTexts(FieldRoles& roles, ListSource& source,
                                const std::vector<std::string>& names, long records);

} // namespace quillan
