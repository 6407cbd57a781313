#pragma once

// What a reading found of a stopped write, asked the way the tests ask it.

#include "platform/fs/InterruptedWrite.h"

#include <string>
#include <variant>

namespace quillan::test {

template <class Kind>
bool found(const platform::InterruptedWrite& f) {
    return std::holds_alternative<Kind>(f.outcome);
}

// The file was put back from its copy.
inline bool restored(const platform::InterruptedWrite& f) {
    return found<platform::PutBack>(f);
}

// What the putting back did; nothing at all where there was none.
inline const platform::PutBack& putBack(const platform::InterruptedWrite& f) {
    static const platform::PutBack none;
    const auto* put = std::get_if<platform::PutBack>(&f.outcome);
    return put ? *put : none;
}

// The damaged copy that stops the reading; "" where there is none.
inline std::string damagedCopy(const platform::InterruptedWrite& f) {
    const auto* damaged = std::get_if<platform::DamagedCopy>(&f.outcome);
    return damaged ? damaged->copy : std::string();
}

// Nothing of a stopped write was met: no copy dealt with, nothing handed over.
inline bool nothingFound(const platform::InterruptedWrite& f) {
    return found<platform::NothingToPutBack>(f) && f.handedOver.empty() && !f.damagedCopyOfAnother;
}

} // namespace quillan::test
