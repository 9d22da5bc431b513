/*
 * Reads lines of number and name into one block of text and looks up the name for a number. Parse
 * checks each line and appends key and name to storage_, then keeps only their offsets, sorted by
 * key: one list for whole numbers, one for beginnings marked with a final *. Find tries the whole
 * number first, then its beginnings from the longest down. NamingSink puts the result into a copy
 * of the call and hands that on. The names found point into storage_, so the book must outlive
 * their use.
 */
#include "report/phone_book.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "report/visible.h"

namespace {

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// The code point at `text[at]` and its length; length 0 where the bytes are
// no valid UTF-8 (overlong forms and surrogates included).
std::uint32_t DecodeUtf8(std::string_view text, std::size_t at, std::size_t& length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  length = 0;
  if (lead < 0x80) {
    length = 1;
    return lead;
  }
  std::size_t size;
  std::uint32_t code, least;
  // `least` is the smallest code that needs this many bytes: E0 80 80 decodes to 0, below 0x800,
  // and is refused at the end as overlong. The leads C0 and C1 could only begin such forms, and
  // leads above F4 would exceed 0x10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) size = 2, code = lead & 0x1F, least = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF) size = 3, code = lead & 0x0F, least = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4) size = 4, code = lead & 0x07, least = 0x10000;
  else return 0;
  if (at + size > text.size()) return 0;
  for (std::size_t i = 1; i < size; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(at + i) & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  length = size;
  return code;
}

// Characters a name must not carry into a report: C1 controls, and those
// that turn or embed the direction of the text around them.
bool IsHiddenControl(std::uint32_t code) {
  return (code >= 0x80 && code <= 0x9F) || code == 0x200E || code == 0x200F ||
         (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

// The name safe to show, or false when it is no UTF-8.
bool AppendSafeName(std::string& out, std::string_view name) {
  // On false, `out` keeps what was appended so far, so the caller has to drop it.
  for (std::size_t at = 0; at < name.size();) {
    std::size_t length;
    const std::uint32_t code = DecodeUtf8(name, at, length);
    if (length == 0) return false;
    if (code < 0x80 && IsControlByte(static_cast<unsigned char>(code))) {
      out += ControlPicture(static_cast<unsigned char>(code));
    } else if (IsHiddenControl(code)) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(name.substr(at, length));
    }
    at += length;
  }
  return true;
}

// The name field: quoted with "" for a quote, or the rest of the line as
// it stands. False for a quote that is not closed at the end.
bool NameField(std::string_view field, std::string& name) {
  if (!field.starts_with('"')) {
    name = field;
    return true;
  }
  // A doubled quote yields one and is skipped as a pair; a single one closes the field, after
  // which only blanks may follow. So "a ""b""" gives a "b", while "a" b is refused.
  for (std::size_t i = 1; i < field.size(); ++i) {
    if (field[i] != '"') {
      name += field[i];
    } else if (i + 1 < field.size() && field[i + 1] == '"') {
      name += '"';
      ++i;
    } else {
      return Trimmed(field.substr(i + 1)).empty();
    }
  }
  return false;
}

struct Entry {
  std::uint32_t at;  // offset of the number in the storage
  std::size_t line;
};

}  // namespace

std::optional<PhoneBook> PhoneBook::Parse(std::string_view text, std::string& error) {
  PhoneBook book;
  std::vector<Entry> whole, beginnings;
  // A byte order mark would otherwise stick to the first number and hide the header.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::size_t number = 0;
  bool first = true;
  const auto wrong = [&](const std::string& why) {
    error = std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    // Only the first comma splits, so a name without quotes may contain more of them.
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) return wrong("keine Zeile \"Nummer,Name\"");
    const std::string_view numberField = Trimmed(line.substr(0, comma));
    std::string name;
    if (!NameField(Trimmed(line.substr(comma + 1)), name))
      return wrong("Anführungszeichen nicht geschlossen");
    // Blank lines and comments may precede the header, as they leave `first` set. Further down the
    // same words are refused as no phone number.
    const bool header = first && numberField == "number" && name == "name";
    first = false;
    if (header) continue;

    std::string key;
    bool beginning = false;
    // Separators are dropped, and a * at the very end marks a beginning: 06 12/34-* gives the key
    // 061234. Any other * belongs to the number, as in *21#.
    for (std::size_t i = 0; i < numberField.size(); ++i) {
      const char c = numberField[i];
      if (c == ' ' || c == '\t' || c == '-' || c == '/' || c == '(' || c == ')' || c == '.') continue;
      if (c == '*' && i + 1 == numberField.size()) {
        beginning = true;
      } else if ((c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#') {
        key += c;
      } else {
        return wrong("keine Rufnummer: " + std::string(numberField));
      }
    }
    // A lone * is allowed with its empty key: it is a beginning of every number and names the
    // calls no other entry fits.
    if (key.empty() && !beginning) return wrong("keine Rufnummer: " + std::string(numberField));
    std::string safe;
    if (!AppendSafeName(safe, Trimmed(name))) return wrong("Name ist kein UTF-8");
    if (safe.empty()) return wrong("kein Name zu " + std::string(numberField));
    // Offsets have 32 bits, so the size is checked before the cast; the 2 counts the null bytes
    // that end key and name.
    if (book.storage_.size() + key.size() + safe.size() + 2 > std::numeric_limits<std::uint32_t>::max())
      return wrong("Telefonbuch ist zu groß");
    (beginning ? beginnings : whole).push_back(Entry{static_cast<std::uint32_t>(book.storage_.size()), number});
    book.storage_ += key;
    book.storage_ += '\0';
    book.storage_ += safe;
    book.storage_ += '\0';
    if (beginning) book.longestBeginning_ = std::max(book.longestBeginning_, key.size());
  }
  // Sorted for the search; a number named twice is a mistake of the book.
  for (auto* entries : {&whole, &beginnings}) {
    // Sorting makes equal keys neighbours, so one pass over adjacent pairs finds the duplicates.
    // The same digits may stand once as a whole number and once as a beginning.
    std::stable_sort(entries->begin(), entries->end(),
                     [&](const Entry& a, const Entry& b) { return book.KeyAt(a.at) < book.KeyAt(b.at); });
    for (std::size_t i = 1; i < entries->size(); ++i) {
      const Entry& a = (*entries)[i - 1];
      const Entry& b = (*entries)[i];
      if (book.KeyAt(a.at) == book.KeyAt(b.at)) {
        number = std::max(a.line, b.line);
        const std::string shown = std::string(book.KeyAt(a.at)) + (entries == &beginnings ? "*" : "");
        return wrong(shown + " steht schon in Zeile " + std::to_string(std::min(a.line, b.line)));
      }
    }
    std::vector<std::uint32_t>& keys = entries == &whole ? book.whole_ : book.beginnings_;
    keys.reserve(entries->size());
    for (const Entry& entry : *entries) keys.push_back(entry.at);
  }
  return book;
}

std::string_view PhoneBook::KeyAt(std::uint32_t at) const { return std::string_view(storage_.data() + at); }

// Needs the offsets in the key order Parse gave them. The name starts behind the key's null byte:
// offset 10 and a key of 4 characters give 15.
const char* PhoneBook::Search(const std::vector<std::uint32_t>& keys, std::string_view key) const {
  const auto found = std::lower_bound(keys.begin(), keys.end(), key,
                                      [&](std::uint32_t at, std::string_view k) { return KeyAt(at) < k; });
  if (found == keys.end() || KeyAt(*found) != key) return nullptr;
  return storage_.data() + *found + key.size() + 1;
}

const char* PhoneBook::Find(std::string_view number) const {
  if (const char* name = Search(whole_, number)) return name;
  if (beginnings_.empty()) return nullptr;
  // The longest beginning wins: if the longest in the book has 4 characters, 06123 is tried as
  // 0612, 061, 06, 0 and empty. Adding 1 and counting down in the condition lets the body run for
  // length 0 too, though the type is unsigned.
  for (std::size_t length = std::min(number.size(), longestBeginning_) + 1; length-- > 0;)
    if (const char* name = Search(beginnings_, number.substr(0, length))) return name;
  return nullptr;
}

void NamingSink::Call(const ReportCall& call) {
  ReportCall named = call;
  // Null where the book has no name for the number.
  named.party = book_.Find(TextView(call.record.number));
  next_.Call(named);
}
