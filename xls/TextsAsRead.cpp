/*
 * Gives back a cell's kept as-read text only while its identity string still matches.
 */
#include "xls/TextsAsRead.h"

namespace xls {

const TextsAsRead::Text* TextsAsRead::unchanged(int32_t key, std::string_view identity) const {
    auto found = texts_.find(key);
    if (found == texts_.end() || found->second.identity != identity)
        return nullptr;
    return &found->second;
}

} // namespace xls
