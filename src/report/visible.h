#ifndef KOSTBUCH_REPORT_VISIBLE_H_
#define KOSTBUCH_REPORT_VISIBLE_H_

#include <string>
#include <string_view>

/// Bytes of a log that a reader of the report must see, not meet: control
/// bytes (0x00-0x1F, 0x7F) become the Unicode control pictures (ESC is
/// U+241B "␛", DEL U+2421), one character each, so a column keeps its
/// width; and a csv field that a spreadsheet would take for a formula gets
/// an apostrophe in front. Pure functions.

/// The byte is a control byte.
inline bool IsControlByte(unsigned char b) { return b < 0x20 || b == 0x7F; }

/// A control byte that html shows as its picture: all but the white space
/// TAB, LF and CR, which html passes as blanks.
inline bool IsHtmlControlByte(unsigned char b) {
  return IsControlByte(b) && b != '\t' && b != '\n' && b != '\r';
}

/// The UTF-8 of the control picture of a control byte (three bytes).
inline std::string_view ControlPicture(unsigned char b) {
  // U+2400 + b for 0x00-0x1F: E2 90 80+b; U+2421 for DEL.
  static constexpr char kPictures[] =
      "\xE2\x90\x80\xE2\x90\x81\xE2\x90\x82\xE2\x90\x83\xE2\x90\x84\xE2\x90\x85\xE2\x90\x86"
      "\xE2\x90\x87\xE2\x90\x88\xE2\x90\x89\xE2\x90\x8A\xE2\x90\x8B\xE2\x90\x8C\xE2\x90\x8D"
      "\xE2\x90\x8E\xE2\x90\x8F\xE2\x90\x90\xE2\x90\x91\xE2\x90\x92\xE2\x90\x93\xE2\x90\x94"
      "\xE2\x90\x95\xE2\x90\x96\xE2\x90\x97\xE2\x90\x98\xE2\x90\x99\xE2\x90\x9A\xE2\x90\x9B"
      "\xE2\x90\x9C\xE2\x90\x9D\xE2\x90\x9E\xE2\x90\x9F\xE2\x90\xA1";
  return std::string_view(kPictures + 3 * (b == 0x7F ? 32 : b), 3);
}

/// `text` (UTF-8) with each control byte as its picture.
void AppendVisible(std::string& out, std::string_view text);

/// Room that PutVisibleFrom850 needs for each byte of its text.
inline constexpr std::size_t kMaxVisibleFrom850 = 3;

/// AppendVisible of the UTF-8 of `text` (code page 850) in one pass,
/// written at `out`; gives the end. Needs kMaxVisibleFrom850 * text.size()
/// chars; bytes of that room behind the end may change.
char* PutVisibleFrom850(char* out, std::string_view text);

/// A csv field (UTF-8 or code page 850) that a spreadsheet would run as a
/// formula: it begins with "=", "@", TAB or CR, or with "+" or "-" and holds
/// more than a number's characters (digits, blank, + - / ( ) . :). Numbers
/// such as "+49 89 123456" and "-5" are none.
bool LooksLikeFormula(std::string_view field);

/// What goes in front of such a field: an apostrophe, which spreadsheets
/// take as "text follows" and which a reader sees.
inline constexpr char kFormulaGuard = '\'';

#endif  // KOSTBUCH_REPORT_VISIBLE_H_
