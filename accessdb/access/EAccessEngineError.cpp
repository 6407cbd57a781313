/*
 * Turns DAO results into engine exceptions. checkAccess throws an EAccessEngineError whenever the
 * low 16 bits of a result are nonzero, and raiseAccessError throws one for a bare Access status
 * number. Each exception carries three things: the full result as its native error, an engine
 * status made by looking the low word up in daoToEngine through mapErrorCode, and a driver
 * message. That message is built from the shared DAO engine's error collection or from a status
 * description.
 */
#include "accessdb/access/EAccessEngineError.h"

#include "accessdb/access/TAccessSession.h"
#include "accessdb/access/TDAOEngine.h"
#include "accessdb/access/TDAOErrors.h"
#include "accessdb/engine/EngineText.h"
#include "mdbengine/dao/Errors.h"

#include <array>

namespace accessdb {
namespace {

// DAO status numbers that have their own engine status; mapErrorCode looks the low word of a
// result up here.
constexpr std::array<StatusMapping, 3> daoToEngine{{
    {3021, dbierr::NOCURRREC},
    {3031, dbierr::INVALIDPASSWORD},
    {3078, dbierr::NOSUCHTABLE},
}};

std::string cut255(const std::string& text) {
    return cutAtWord(text, 255);
}

} // namespace

// The base class gets the mapped status, while the full HResult is kept both in result_ and as the
// native error.
EAccessEngineError::EAccessEngineError(HResult result, std::string driverMessage)
    : ETorvaneEngineError(engineCode(result)), result_(result),
      driverMessage_(cut255(std::move(driverMessage))) {
    setNativeError(static_cast<std::int32_t>(result));
}

Status EAccessEngineError::engineCode(HResult result) {
    return mapErrorCode(daoToEngine, static_cast<Status>(result & 0xFFFF));
}

std::string EAccessEngineError::messageFor(std::uint16_t number, const std::string& description) {
    return cut255("Access Status " + std::to_string(number) + " - " + description);
}

std::string EAccessEngineError::messageFrom(TDAOEngine* engine) {
    if (!engine)
        return {};
    auto errors = engine->errors();
    std::int16_t count = errors->count();
    std::string message;
    // Collecting stops once the message passes 255 characters, so the final cut only trims what
    // the last appended description added.
    for (std::int16_t i = 0; i < count && message.size() <= 255; ++i) {
        auto error = errors->item(i);
        if (i == 0)
            message = messageFor(static_cast<std::uint16_t>(error->number()), error->description());
        else
            message += "\r\n" + error->description();
    }
    return cut255(message);
}

void checkAccess(HResult result) {
    // Only the low word decides failure, so a result with high bits set but a zero low word
    // passes.
    if ((result & 0xFFFF) == 0)
        return;
    throw EAccessEngineError(result,
                             EAccessEngineError::messageFrom(TAccessSession::sharedEngine()));
}

void raiseAccessError(std::uint16_t number) {
    auto daoNumber = static_cast<mdbengine::ErrorNumber>(number);
    throw EAccessEngineError(
        mdbengine::failure(daoNumber),
        EAccessEngineError::messageFor(number, mdbengine::Errors::description(daoNumber, {})));
}

} // namespace accessdb
