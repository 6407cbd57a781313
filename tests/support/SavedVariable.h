#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace quillan::test {

// The value an environment variable has when this is made, given back to it (or its absence)
// when this goes, whatever a test set in between: a test that points the program's state
// folders into its own scratch folder leaves the tests after it the folders it found (those
// a run under disk-without is given), not a folder it removed.
class SavedVariable {
public:
    explicit SavedVariable(std::string name) : name_(std::move(name)) {
        if (const char* value = std::getenv(name_.c_str()))
            value_ = value;
    }
    ~SavedVariable() {
        if (value_)
            setenv(name_.c_str(), value_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> value_;
};

} // namespace quillan::test
