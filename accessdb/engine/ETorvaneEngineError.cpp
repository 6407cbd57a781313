/*
 * Throws the engine's error exceptions and narrows sizes. Each raise helper throws one kind. An
 * engine error carries a status code and, when given, a text cut at a word to at most 255 bytes.
 */
#include "accessdb/engine/ETorvaneEngineError.h"

#include "accessdb/engine/EngineText.h"

namespace accessdb {
namespace {

std::string cut255(const std::string& text) {
    return cutAtWord(text, 255);
}

} // namespace

ETorvaneEngineError::ETorvaneEngineError(Status code) : EAbort(), errorCode_(code) {}

ETorvaneEngineError::ETorvaneEngineError(Status code, const std::string& text)
    : EAbort(), errorCode_(code), errorText_(cut255(text)) {}

void raiseEngineError(Status code) {
    throw ETorvaneEngineError(code);
}

void raiseEngineErrorText(Status code, const std::string& text) {
    throw ETorvaneEngineError(code, text);
}

void raiseEOF() {
    throw ETorvaneEOFError();
}

void raiseBOF() {
    throw ETorvaneBOFError();
}

// The message id is not used, so every not-supported case gives the same status.
void raiseNotSupported(int /*messageId*/) {
    throw ETorvaneEngineError(dbierr::NOTSUPPORTED);
}

// 65535 passes as 0xFFFF and 65536 throws, so a size never wraps to a small 16-bit value.
std::uint16_t checked16(std::size_t value) {
    if (value > 0xFFFF)
        throw ERangeError();
    return static_cast<std::uint16_t>(value);
}

} // namespace accessdb
