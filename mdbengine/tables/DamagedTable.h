#pragma once

#include "mdbengine/pages/FormatError.h"

#include <string>

namespace mdbengine::file {

// A table that does not read whole, found before a change was written into it.
class DamagedTable : public FormatError {
public:
    DamagedTable(std::string table, std::string problem)
        : FormatError("the table '" + table + "' is damaged: " + problem), table_(std::move(table)),
          problem_(std::move(problem)) {}

    const std::string& table() const { return table_; }
    const std::string& problem() const { return problem_; }

private:
    std::string table_;
    std::string problem_;
};

} // namespace mdbengine::file
