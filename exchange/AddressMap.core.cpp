/*
 * Builds the fixed table between memory addresses and parts of the configuration image, converts
 * item texts to and from hex, maps block addresses to memory areas and section bits, and merges a
 * template with a file's lines for File Open. The table is built once on first use and shared by
 * every lookup. TTemplateMerge packs each template key of one to four bytes with its length into a
 * 64-bit code, so file start tags are scanned by hash lookups. It keeps only the first file line
 * for each key and ignores further lines once all keys are found.
 */
#include "exchange/AddressMap.core.h"

#include <QHash>

#include "exchange/FileWork.core.h"
#include "link/NVMemory.core.h"
#include "platform/Errors.core.h"
#include "platform/Hex.core.h"

namespace {

// The loops and single adds give 16 + 8 + 18 + 1 + 1 + 20 + 20 = 84 items; each add advances i, so
// this count must match the array size.
std::array<TMapItem, 84> BuildItems() {
    std::array<TMapItem, 84> items{};
    size_t i = 0;
    auto add = [&](quint16 address, quint8 size, TImagePart part, int index, quint8 section) {
        items[i++] = TMapItem{address, size, part, index, section};
    };
    for (int n = 1; n <= 16; ++n)
        add(quint16(0x0600 + 0x10 * (n - 1)), 16, TImagePart::Channel, n, SectionChannels);
    for (int k = 1; k <= 8; ++k)
        add(quint16(0x0700 + 8 * (k - 1)), 8, TImagePart::LineRecord, k, SectionConfiguration);
    for (int k = 0; k <= 17; ++k)
        add(quint16(0x07A0 + k), 1, TImagePart::Parameter, k, SectionConfiguration);
    add(0x07B2, 8, TImagePart::CountryCodes, 0, SectionConfiguration);
    add(0x0747, 1, TImagePart::ModeByte, 0, SectionFactory);
    for (int k = 0; k <= 19; ++k)
        add(quint16(0x07EA + k), 1, TImagePart::StatOption, k, SectionStatistics);
    for (int k = 0; k <= 19; ++k)
        add(quint16(0x0800 + 3 * k), 3, TImagePart::StatCounter, k, SectionStatistics);
    return items;
}

// The section bit that Upload sets for a block of each memory area.
quint8 SectionOfArea(quint8 area) {
    // Line and parameter areas share the configuration bit, option and counter areas the
    // statistics bit; any other area gives 0.
    switch (area) {
    case AreaChannels:
        return SectionChannels;
    case AreaIoLines:
    case AreaParameters:
        return SectionConfiguration;
    case AreaFactory:
        return SectionFactory;
    case AreaStatOptions:
    case AreaStatCounters:
        return SectionStatistics;
    default:
        return 0;
    }
}

// The four characters that begin 11 characters behind a line's first
// "address" (fewer at the line's end; empty when it holds none).
QByteArrayView KeyOf(QByteArrayView line) {
    const qsizetype at = line.indexOf("address");
    // With address="0x0610" the eleven skipped characters are address=" and 0x, so the key is
    // 0610. Nothing after them gives an empty key; otherwise up to four characters are taken.
    if (at < 0 || at + 11 >= line.size()) return QByteArrayView();
    return line.sliced(at + 11, qMin<qsizetype>(4, line.size() - at - 11));
}

} // namespace

const std::array<TMapItem, 84>& AddressMapItems() {
    // Function-local static: built on the first call, then the same table is returned by
    // reference.
    static const std::array<TMapItem, 84> items = BuildItems();
    return items;
}

QList<TMapItem> AddressMapPart(TImagePart Part) {
    QList<TMapItem> out;
    for (const TMapItem& item : AddressMapItems())
        if (item.Part == Part) out.append(item);
    return out;
}

QByteArray MapAddressText(quint16 Address) {
    // For example 0x7A0 gives "0x07A0": upper-case hex padded on the left to four digits.
    return "0x" + QByteArray::number(Address, 16).toUpper().rightJustified(4, '0');
}

QString MergeParameter(const QString& Params, int K, const QString& ItemText) {
    const qsizetype at = 2 * qsizetype(K);
    // The text keeps its length: a parameter beyond its end is not placed.
    if (ItemText.size() < 2 || K < 0 || Params.size() < at + 2) return Params;
    // For example K = 17 writes offsets 34 and 35, so Params needs at least 36 characters.
    QString out = Params;
    out[at] = ItemText[0];
    out[at + 1] = ItemText[1];
    return out;
}

QString ParameterDigits(const QString& Params, int K) {
    return Params.mid(2 * K, 2);
}

void CheckHexPairs(const QString& ItemText, int Pairs) {
    for (int k = 0; k < Pairs; ++k) {
        const QString pair = ItemText.mid(2 * k, 2);
        // A pair cut short at the end is quoted as it stands, possibly only "$".
        if (pair.size() < 2) throw EConvertError(QStringLiteral("$") + pair);
        // Only the conversion error matters here; the value is discarded.
        StrToInt(QStringLiteral("$") + pair);
    }
}

void CheckHexBytes(QByteArrayView ItemText, int Bytes) {
    const auto refuse = [](QByteArrayView text) {
        throw EConvertError(QStringLiteral("$") + QString::fromLatin1(text));
    };
    // The size is checked before the digits, so a wrong-sized text is quoted whole; Bytes = 3
    // needs exactly 6 digits.
    if (Bytes > 0 && ItemText.size() != 2 * qsizetype(Bytes)) refuse(ItemText);
    for (qsizetype at = 0; at < ItemText.size(); at += 2) {
        // With an odd length the last slice is one digit and is refused.
        const QByteArrayView pair = ItemText.sliced(at, qMin<qsizetype>(2, ItemText.size() - at));
        if (pair.size() < 2 || !IsHexText(pair)) refuse(pair);
    }
}

QString CountryCodesFromHex(const QByteArray& Hex) {
    QString codes;
    for (int k = 0; k < 8; ++k) {
        // Each pair becomes one character code; for example "41" gives 65.
        const int value = StrToInt(QStringLiteral("$") + QString::fromLatin1(Hex.mid(2 * k, 2)));
        codes.append(QChar(char16_t(value & 0xFF)));
    }
    return codes;
}

QByteArray CountryCodesToHex(const QString& Codes) {
    // Each Latin-1 byte becomes two hex digits: "AB" gives "4142".
    return Codes.toLatin1().toHex().toUpper();
}

namespace {

// Text number for a two-bit mode field: 0 "Disabled", 1 "Mode 1", 2 "Mode 2",
// nothing for 3.
std::optional<int> ModeFieldText(int Field) {
    // Indexed by field value: 0 gives 38, 1 gives 36, 2 gives 37; field 3 gives nullopt.
    constexpr int Texts[] = {38, 36, 37};
    if (Field < 0 || Field > 2) return std::nullopt;
    return Texts[Field];
}

} // namespace

std::optional<int> StopModeText(quint8 ModeByte) {
    // For example mode byte 0x06 gives field 1 (text 36) here and field 2 (text 37) for Autoprog
    // mode.
    return ModeFieldText((ModeByte >> 2) & 0x03);
}

std::optional<int> AutoprogModeText(quint8 ModeByte) {
    return ModeFieldText(ModeByte & 0x03);
}

std::optional<TBlockArea> BlockAreaOf(quint16 Address) {
    const quint8 area = AreaOfAddress(Address);
    if (area == 0) return std::nullopt;
    return TBlockArea{area, SectionOfArea(area)};
}

TBlockArea TBlockAreaWalk::Next(quint16 Address) {
    // Inside a range the area is remembered; outside, the remembered area comes back with section
    // 0, so such a block sets no section bit.
    if (const auto block = BlockAreaOf(Address)) {
        m_area = block->Area;
        return *block;
    }
    return TBlockArea{m_area, 0};
}

quint16 DownloadBlockAddress(const QByteArray& AddressText) {
    // Characters 3-6 skip the leading "0x": "0x07A0" reads as 0x07A0.
    return quint16(StrToInt(QStringLiteral("$") + QString::fromLatin1(AddressText.mid(2, 4))));
}

int DownloadBlockLength(const QByteArray& LengthText) {
    return StrToInt(QString::fromLatin1(LengthText));
}

quint16 UploadBlockAddress(const QByteArray& AddressText) {
    // Upload turns a text that cannot be read into 0 instead of passing the conversion error on.
    try {
        return DownloadBlockAddress(AddressText);
    } catch (const EConvertError&) {
        return 0;
    }
}

int UploadBlockLength(const QByteArray& LengthText) {
    try {
        return DownloadBlockLength(LengthText);
    } catch (const EConvertError&) {
        return 0;
    }
}

bool HasFormatMarker(const QByteArrayList& Lines) {
    for (const QByteArray& line : Lines)
        if (HasFormatMarkerText(line)) return true;
    return false;
}

bool HasFormatMarkerText(QByteArrayView Text) {
    return Text.contains("format=\"QV24/QV36\"");
}

QByteArray TemplateLineKey(const QByteArray& Line) {
    return KeyOf(Line).toByteArray();
}

namespace {

// Up to four bytes and their number as one value (0: no key).
quint64 KeyCode(const char* p, qsizetype len) {
    // The length in bits 32 and up keeps keys of different lengths apart and makes every valid
    // code nonzero, so 0 can mean no key.
    if (len <= 0 || len > 4) return 0;
    quint64 code = quint64(len) << 32;
    for (qsizetype i = 0; i < len; ++i)
        code |= quint64(quint8(p[i])) << (8 * i);
    return code;
}

} // namespace

TTemplateMerge::TTemplateMerge(const QByteArrayList& TemplateLines) : m_template(TemplateLines) {
    m_keys.reserve(m_template.size());
    for (const QByteArray& line : std::as_const(m_template)) {
        const QByteArrayView key = KeyOf(line);
        const quint64 code = KeyCode(key.data(), key.size());
        m_keys.append(code);
        if (code == 0) continue;
        // Duplicate keys share one entry, so m_missing counts distinct keys; m_lengths marks the
        // key lengths AddFileLine has to try.
        m_found.insert(code, -1);
        m_lengths[key.size()] = true;
    }
    m_missing = m_found.size();
}

void TTemplateMerge::AddFileLine(QByteArrayView Line) {
    // Every key already has its line, so later lines change nothing.
    if (m_missing == 0) return;
    FileWorkStep();
    const qsizetype gt = Line.indexOf('>');
    if (gt < 0) return; // no start tag: holds no key
    // A key is found wherever it stands in the start tag, as a plain search
    // finds it; the line's value is kept once for all the keys it holds.
    qsizetype value = -1;
    const char* tag = Line.data();
    for (int len = 1; len <= 4; ++len) {
        if (!m_lengths[len]) continue;
        // The window of len bytes stays inside the tag, its '>' included; every offset is tried
        // for each used length, so a key is found anywhere in the tag.
        for (qsizetype at = 0; at + len <= gt + 1; ++at) {
            const auto found = m_found.find(KeyCode(tag + at, len));
            // A key that an earlier line already gave keeps that line: the first file line wins.
            if (found == m_found.end() || *found >= 0) continue;
            // The value behind '>' is stored once and shared by all keys this line gives.
            if (value < 0) {
                value = m_values.size();
                m_values.append(Line.sliced(gt + 1).toByteArray());
            }
            *found = value;
            --m_missing;
        }
    }
}

QByteArrayList TTemplateMerge::Lines() const {
    QByteArrayList out;
    out.reserve(m_template.size());
    for (qsizetype i = 0; i < m_template.size(); ++i) {
        FileWorkStep();
        const QByteArray& line = m_template[i];
        // A line without a key, or whose key no file line gave, is kept unchanged.
        const qsizetype found = m_keys[i] == 0 ? -1 : m_found.value(m_keys[i], -1);
        if (found < 0) {
            out.append(line); // shared, not copied
            continue;
        }
        // The template line's own tag up to its first '>' is kept and the file line's value
        // appended.
        const QByteArrayView tag = QByteArrayView(line).first(line.indexOf('>') + 1);
        const QByteArray& value = m_values[found];
        QByteArray merged;
        merged.reserve(tag.size() + value.size());
        out.append(merged.append(tag).append(value));
    }
    return out;
}

namespace {

template <typename Lines>
QByteArrayList MergeAll(const QByteArrayList& TemplateLines, const Lines& FileLines) {
    TTemplateMerge merge(TemplateLines);
    // Reading stops once every key is found.
    for (qsizetype n = 0; n < FileLines.size() && !merge.Complete(); ++n)
        merge.AddFileLine(FileLines[n]);
    return merge.Lines();
}

} // namespace

QByteArrayList MergeTemplateLines(const QByteArrayList& TemplateLines,
                                  const QList<QByteArrayView>& FileLines) {
    return MergeAll(TemplateLines, FileLines);
}

QByteArrayList MergeTemplateLines(const QByteArrayList& TemplateLines,
                                  const QByteArrayList& FileLines) {
    return MergeAll(TemplateLines, FileLines);
}

QByteArray JoinCrLf(const QByteArrayList& Lines) {
    QByteArray out;
    // The total size is summed first so the output is allocated once; every line, the last
    // included, ends with CR LF.
    qsizetype size = 0;
    for (const QByteArray& line : Lines)
        size += line.size() + 2;
    out.reserve(size);
    for (const QByteArray& line : Lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}
