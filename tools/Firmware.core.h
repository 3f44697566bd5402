#pragma once
// Firmware record files (.u19) and the boot loader's record protocol, without
// the widgets and without the port: the exchange of one record is handed in.
//
// A .u19 file is text, one record a line: character 1 a record mark (not
// examined), character 2 the record type, characters 3 on the record as pairs
// of hex digits. Line 1 is the header record; its characters 9 to 26 hold the
// 9-byte identification of the boot loader the file is meant for.
#include <QByteArray>
#include <QList>
#include <functional>

namespace Firmware {

constexpr char RecordStart = char(0x55);
constexpr char HeaderType = '0'; // line 1 goes out as type "0"
constexpr char IdentRequest = 'V';
constexpr int IdentLength = 9;
constexpr int IdentPolls = 50;
constexpr int HeaderPolls = 300;
constexpr int RecordPolls = 20;
constexpr int MaxSends = 3;
constexpr char StatusAccepted = '0';
constexpr char StatusTimeout = '6'; // no answer within the wait (the host's own code)
// A record's count byte counts the bytes that follow it (address, data and
// check byte): a record is at most the count byte and 255 bytes more.
constexpr int MaxRecordBytes = 1 + 255;

// The lines of the file's text: a line ends at LF, CR LF or CR; a last line
// without an end counts too. Empty lines after the last record are no
// records and are left out (an editor saves a file so); a file without any
// record line gives one empty line.
QList<QByteArray> SplitLines(const QByteArray& text);

// The identification that the header record names (characters 9 to 26 as
// hex), or a null array when they are missing or not hex digits.
QByteArray HeaderIdent(const QByteArray& line1);

// The bytes sent for a line: 0x55, the type character, then the bytes of the
// hex digits from character 3 on (an odd last digit is ignored, as the hex
// conversion does). A null array when the line is shorter than two characters,
// a character from 3 on is not a hex digit, or the record is longer than its
// count byte can tell (more than MaxRecordBytes bytes).
QByteArray RecordBytes(const QByteArray& line, char type);

// The number (1 on) of the first line that cannot be sent as a record: shorter
// than two characters, not hex from character 3 on, or too long (see
// RecordBytes); 0 when every line can be sent. A file without any record line
// (the single empty line SplitLines gives) is left to the header check.
int FirstUnsendableLine(const QList<QByteArray>& lines);

// True when a record with this status is sent again (any status but "0", "1", "2").
bool SendAgain(char status);
// The message of a status: 0 for "0" (accepted), otherwise the text number
// (303, 148, 64, 149, 306, 77; 308 for any other byte).
int StatusText(char status);

// Sends one record and waits for its status for the given number of polls;
// returns the status byte, StatusTimeout when none came.
using RecordExchange = std::function<char(const QByteArray& record, int polls)>;
// Called with the number of lines sent after line 1, the current one included.
using Progress = std::function<void(int sent)>;

struct Outcome {
    bool Success = false;
    int Text = 0;      // message of a failure (text number)
    char Status = 0;   // the last status received ('6': none)
    bool Sent = false; // something went to the boot loader
};

// The whole transfer of the lines to a boot loader that identified itself as
// bootIdent: every record is checked before the first one is sent (a line that
// is no record, or a header that names another boot loader, gives text 303 and
// nothing is sent); the header record waits 300 polls (no answer: text 299),
// every other record 20 polls and is sent again, up to three sends in all,
// while SendAgain(status); the first record not accepted ends the transfer.
Outcome Transfer(const QList<QByteArray>& lines, const QByteArray& bootIdent,
                 const RecordExchange& exchange, const Progress& progress);

} // namespace Firmware
