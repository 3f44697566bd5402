#pragma once
// The address map between the configuration image and the items of a coin
// selector XML document, the memory areas and sections of a transfer block,
// and the line merge of File Open. Widget-free; the main window's
// screen_2_xml, xml_2_screen, Upload, Download and File Open use it.
#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// Which part of the configuration image an item of the map fills.
enum class TImagePart : quint8 {
    Channel,      // channel row Index (1..16), 16 bytes
    LineRecord,   // LineRecord Index (1..8), Edit2..Edit9, 8 bytes
    Parameter,    // common parameter Index (0..17), 1 byte
    CountryCodes, // the 8 country-code characters
    ModeByte,     // factory mode byte: Stop mode and Autoprog mode labels
    StatOption,   // statistic option Index (0..19), 1 byte
    StatCounter,  // statistic counter Index (0..19), 3 bytes
};

// One item of the map: its memory address, size, place in the image and
// SectionsMask bit.
struct TMapItem {
    quint16 Address;
    quint8 Size;
    TImagePart Part;
    int Index;
    quint8 Section;
};

// SectionsMask bits.
enum TSection : quint8 {
    SectionChannels = 0x01,
    SectionConfiguration = 0x02,
    SectionFactory = 0x04,
    SectionStatistics = 0x08,
    SectionAll = 0x0F,
};

// Every item of the map in table order: channels 1..16, lines 1..8,
// parameters 0..17, country codes, mode byte, options 0..19, counters 0..19.
const std::array<TMapItem, 84>& AddressMapItems();
// The items of one image part, in order.
QList<TMapItem> AddressMapPart(TImagePart Part);

// The address text of an item: "0x" and four upper-case hex digits.
QByteArray MapAddressText(quint16 Address);

// --- common parameters, statistics, country codes, mode byte -------------

// CommonParameters with characters 2k+1, 2k+2 replaced by the first two
// characters of ItemText; unchanged when the item text has fewer than two
// characters or the parameter lies beyond the end of Params.
QString MergeParameter(const QString& Params, int K, const QString& ItemText);
// Characters 2k+1, 2k+2 of CommonParameters (a shorter text gives what it has).
QString ParameterDigits(const QString& Params, int K);

// Checks that the first Pairs pairs of characters of an item text are two hex
// digits each; the first pair that is missing, cut short or not hex raises
// EConvertError quoting it with "$". xml_2_screen checks every line record
// (8 pairs) and common parameter (1 pair) that it takes, before it applies any.
void CheckHexPairs(const QString& ItemText, int Pairs);
// Checks that an item text is whole bytes of hex digits (either case): an
// even number of digits and, with Bytes above 0, exactly Bytes bytes. A text
// of another size raises EConvertError quoting it with "$", else the first
// pair that is not hex, or an odd last digit, quoted the same way.
void CheckHexBytes(QByteArrayView ItemText, int Bytes = 0);

// The eight country-code characters of an item text: each of its eight hex
// digit pairs read as a hexadecimal number. A pair that is missing or not
// hexadecimal raises EConvertError.
QString CountryCodesFromHex(const QByteArray& Hex);
// Each character of Codes as two upper-case hex digits of its character code.
QByteArray CountryCodesToHex(const QString& Codes);

// Text number for a mode label: Stop mode from bits 2-3 of the mode byte,
// Autoprog mode from bits 0-1 (38 "Disabled", 36 "Mode 1", 37 "Mode 2");
// nullopt when the label stays as it is (both bits set).
std::optional<int> StopModeText(quint8 ModeByte);
std::optional<int> AutoprogModeText(quint8 ModeByte);

// --- transfer blocks ----------------------------------------------------------

// Memory area (NVArea bit) and the SectionsMask bit that Upload sets for a
// block address; nullopt for an address outside the six ranges.
struct TBlockArea {
    quint8 Area;
    quint8 Section;
};
std::optional<TBlockArea> BlockAreaOf(quint16 Address);

// The area of each block of a walk: a block outside the ranges takes the area
// of the last block before it that lay in one (none before the first: 0).
class TBlockAreaWalk {
public:
    // Area and section bit (0 outside the ranges) of the next block.
    TBlockArea Next(quint16 Address);

private:
    quint8 m_area = 0;
};

// An item's block as Upload reads it: the address is characters 3 to 6 of
// the address text read as hex (0 when they are not), the length the length
// text read as a number (0 when it is not).
quint16 UploadBlockAddress(const QByteArray& AddressText);
int UploadBlockLength(const QByteArray& LengthText);
// The same for Download: a text that is not a number raises EConvertError.
quint16 DownloadBlockAddress(const QByteArray& AddressText);
int DownloadBlockLength(const QByteArray& LengthText);

// --- File Open -----------------------------------------------------------------

// True when some line holds the marker format="QV24/QV36".
bool HasFormatMarker(const QByteArrayList& Lines);
// The same for a whole text: the marker holds no line end, so it is on one of
// the text's lines when it is in the text.
bool HasFormatMarkerText(QByteArrayView Text);
// The key of a template line: the four characters that begin 11 characters
// behind its first "address" (empty when the line holds none).
QByteArray TemplateLineKey(const QByteArray& Line);
// temporary.xml: each template line that holds "address" takes the value part
// (behind the first ">") of the first file line whose start tag (up to and
// including its first ">") holds the line's key; other lines stay as they are.
QByteArrayList MergeTemplateLines(const QByteArrayList& TemplateLines,
                                  const QByteArrayList& FileLines);
// The same on the file's lines as views (SplitTextLineViews), so that a
// large file is not copied line by line.
QByteArrayList MergeTemplateLines(const QByteArrayList& TemplateLines,
                                  const QList<QByteArrayView>& FileLines);
// The same merge fed with the file's lines one by one, in the file's order,
// so that the file need not be held whole: each line's start tag is searched
// once for every key of the template, and only the values of the lines that
// give a key are kept.
class TTemplateMerge {
public:
    explicit TTemplateMerge(const QByteArrayList& TemplateLines);
    // The next line of the file (without its line end).
    void AddFileLine(QByteArrayView Line);
    // True when every key has its line: the lines after it change nothing.
    bool Complete() const { return m_missing == 0; }
    // The lines of temporary.xml, as MergeTemplateLines gives them.
    QByteArrayList Lines() const;

private:
    QByteArrayList m_template;
    QList<quint64> m_keys;             // the key of each template line, 0: none
    QHash<quint64, qsizetype> m_found; // key: its value in m_values, -1: not yet
    QByteArrayList m_values;
    qsizetype m_missing = 0;
    bool m_lengths[5] = {};
};
// Lines joined, each ended by CR LF.
QByteArray JoinCrLf(const QByteArrayList& Lines);
