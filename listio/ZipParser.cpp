/*
 * Trims ZIP texts, takes their five-digit ZIP and decides whether and why each is refused,
 * counting refusals and co-sacked pieces without ZIP+4 in the shared counters. hasZipForm applies
 * only the form check, without the chart or the settings.
 */
#include "listio/ZipParser.h"

namespace quillan {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(const std::string& s, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
        if (!isDigit(s[i]))
            return false;
    return true;
}

void trimBlanks(std::string& s) {
    size_t lead = 0;
    // Stops one short of the end, so an all-blank text such as "   " keeps one blank.
    while (lead + 1 < s.size() && s[lead] == ' ')
        ++lead;
    s.erase(0, lead);
    while (s.size() > 1 && s.back() == ' ')
        s.pop_back();
}

bool wellFormed(const std::string& s) {
    switch (s.size()) {
    case 5:
    case 9:
        return allDigits(s, 0, s.size());
    case 6:
        return allDigits(s, 0, 5) && s[5] == '-';
    case 10:
        return allDigits(s, 0, 5) && s[5] == '-' && allDigits(s, 6, 10);
    default:
        return false;
    }
}

int32_t fiveDigits(const std::string& s) {
    int32_t z = 0;
    // Non-digits among the first five characters are passed over: "12a45" gives 1245.
    for (size_t i = 0; i < s.size() && i < 5; ++i)
        if (isDigit(s[i]))
            z = z * 10 + (s[i] - '0');
    return z;
}

} // namespace

bool hasZipForm(std::string text) {
    trimBlanks(text);
    return wellFormed(text);
}

ZipParser::ZipParser(const SettingsLists& settings, MailingCounters& counters)
    : counters_(counters), chart_(settings.threeDigitChart),
      requireZip4_(settings.prefsList.rejectsMissingZip4() && settings.mailTypeList.isAutomation()),
      coSacked_(settings.mailTypeList.isCoSacked()) {}

Piece ZipParser::parse(std::string& text) {
    trimBlanks(text);
    Piece piece{.zip = fiveDigits(text)};
    // Texts of eight characters or fewer skip the form check here; a ZIP below 100 still becomes
    // Form on the next step.
    if (text.size() <= 8 && requireZip4_)
        piece.rejection = ZipRejection::Zip4Missing;
    else if (!wellFormed(text))
        piece.rejection = ZipRejection::Form;
    // "00099" is refused as Form even though well formed; otherwise the prefix (12345 gives 123)
    // is looked up, and a zero there replaces an earlier Zip4Missing with NotServed.
    if (piece.zip < 100 || piece.rejection == ZipRejection::Form)
        piece.rejection = ZipRejection::Form;
    else if (chart_.value(piece.zip / 100) == 0)
        piece.rejection = ZipRejection::NotServed;
    if (piece.rejected()) {
        ++counters_.rejectedCount;
        return piece;
    }
    // Sizes 5 and 6 are the accepted forms NNNNN and NNNNN-, the ones without ZIP+4.
    if (coSacked_ && (text.size() == 5 || text.size() == 6)) {
        ++counters_.missingZip4Count;
        piece.withoutZip4 = true;
    }
    return piece;
}

} // namespace quillan
