#pragma once
// The editable text form of a journal: one line per recorded event, except
// that runs of ordinary typed characters read as plain text, so an
// administrator can see and change what a journal types.
//
//   INPUT_MOUSE    <flag> dx dy mouseData time dwExtraInfo        (input records)
//   INPUT_KEYBOARD <flag> wVk wScan time dwExtraInfo
//   INPUT_MOUSE    <message> x y time hwnd                        (message records)
//   INPUT_KEYBOARD <message> vk scan time hwnd
//   any other non-empty line, or one that begins with a space: typed text
//
// Lines are separated by "\r\n", as a multi-line edit box holds them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FileHandler.h"
#include "Platform.h"
#include "Records.h"

// The contents editor's line buffer holds 255 characters and a terminator; a
// longer line is refused rather than cut, so no typed text is lost silently.
constexpr std::size_t kMaxJournalTextLine = 255;

// Records built from text, or the 1-based number of the first line too long to
// convert (records is then empty).
template <class Record>
struct TextRecords {
    std::vector<Record> records;
    int tooLongLine = 0;
};

// Keys the text shows as typed characters rather than record lines.
bool IsCharacterKey(unsigned vk);

// The characters a layout's character keys type. Text typed back through the
// same layout gives the same keys, so a journal's text survives being shown and
// written again on every layout.
class KeyCharacters {
public:
    explicit KeyCharacters(const KeyboardLayout& layout);
    // The character with the given Shift and Caps Lock state: the layout's
    // unshifted character; with Shift, the Japanese (JIS) shifted form on a JIS
    // layout and the layout's own shifted character on any other. 0 when the
    // layout has no character for the key.
    char Of(unsigned vk, bool shift, bool capsLock) const;
    // The layout's shifted keys are those of the Japanese (JIS) arrangement.
    bool Jis() const { return jis_; }

private:
    const KeyboardLayout& layout_;
    char shifted_[256] = {};  // by virtual key: the character typed with Shift alone
    bool jis_ = false;
};

// One key's character, for a single look-up (KeyCharacters for many).
char KeyCharacter(unsigned vk, bool shift, bool capsLock, const KeyboardLayout& layout);

// Records to text (the editor's start).
std::string InputRecordsToText(const std::vector<InputRecord>& records, const KeyboardLayout& layout);
std::string MessageRecordsToText(const std::vector<MessageRecord>& records,
                                 const KeyboardLayout& layout);

// Text to records (the editor's OK and Convert).
TextRecords<InputRecord> TextToInputRecords(std::string_view text, const KeyboardLayout& layout);
TextRecords<MessageRecord> TextToMessageRecords(std::string_view text, const KeyboardLayout& layout);
// Message-record text written as input records.
TextRecords<InputRecord> MessageTextToInputRecords(std::string_view text,
                                                   const KeyboardLayout& layout);

struct JournalTextRead {
    JournalReadStatus status = JournalReadStatus::Read;
    std::string text;  // empty unless Read
    bool ok() const { return status == JournalReadStatus::Read; }
};
// The current journal of the handler's journal kind as text; empty for a
// journal that does not exist.
JournalTextRead ReadJournalText(CFileHandler& handler, const KeyboardLayout& layout);
// Replaces the current journal of the handler's journal kind with the
// records of the text. Anything but Written leaves the journal as it was.
JournalWriteResult WriteJournalText(CFileHandler& handler, std::string_view text,
                                    const KeyboardLayout& layout);
// Replaces the current journal's input-record file (.iof) with the records of
// a message-record text; the message-record file is not touched.
JournalWriteResult ConvertMessageTextToInputJournal(CFileHandler& handler, std::string_view text,
                                                    const KeyboardLayout& layout);
