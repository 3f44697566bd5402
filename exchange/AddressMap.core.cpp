#include "exchange/AddressMap.core.h"

#include "link/NVMemory.core.h"
#include "platform/Errors.core.h"

namespace {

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

// The part of a line up to and including its first ">" (empty when none).
QByteArray StartTag(const QByteArray& line) {
    const qsizetype gt = line.indexOf('>');
    return gt < 0 ? QByteArray() : line.left(gt + 1);
}

} // namespace

const std::array<TMapItem, 84>& AddressMapItems() {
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
    return "0x" + QByteArray::number(Address, 16).toUpper().rightJustified(4, '0');
}

QString MergeParameter(const QString& Params, int K, const QString& ItemText) {
    const qsizetype at = 2 * qsizetype(K);
    // The text keeps its length: a parameter beyond its end is not placed.
    if (ItemText.size() < 2 || K < 0 || Params.size() < at + 2) return Params;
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
        if (pair.size() < 2) throw EConvertError(QStringLiteral("$") + pair);
        StrToInt(QStringLiteral("$") + pair);
    }
}

QString CountryCodesFromHex(const QByteArray& Hex) {
    QString codes;
    for (int k = 0; k < 8; ++k) {
        const int value = StrToInt(QStringLiteral("$") + QString::fromLatin1(Hex.mid(2 * k, 2)));
        codes.append(QChar(char16_t(value & 0xFF)));
    }
    return codes;
}

QByteArray CountryCodesToHex(const QString& Codes) {
    return Codes.toLatin1().toHex().toUpper();
}

std::optional<int> StopModeText(quint8 ModeByte) {
    switch (ModeByte & 0x0C) {
    case 0x00:
        return 38;
    case 0x04:
        return 36;
    case 0x08:
        return 37;
    default:
        return std::nullopt;
    }
}

std::optional<int> AutoprogModeText(quint8 ModeByte) {
    switch (ModeByte & 0x03) {
    case 0:
        return 38;
    case 1:
        return 36;
    case 2:
        return 37;
    default:
        return std::nullopt;
    }
}

std::optional<TBlockArea> BlockAreaOf(quint16 Address) {
    const quint8 area = AreaOfAddress(Address);
    if (area == 0) return std::nullopt;
    return TBlockArea{area, SectionOfArea(area)};
}

TBlockArea TBlockAreaWalk::Next(quint16 Address) {
    if (const auto block = BlockAreaOf(Address)) {
        m_area = block->Area;
        return *block;
    }
    return TBlockArea{m_area, 0};
}

quint16 DownloadBlockAddress(const QByteArray& AddressText) {
    return quint16(StrToInt(QStringLiteral("$") + QString::fromLatin1(AddressText.mid(2, 4))));
}

int DownloadBlockLength(const QByteArray& LengthText) {
    return StrToInt(QString::fromLatin1(LengthText));
}

quint16 UploadBlockAddress(const QByteArray& AddressText) {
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
        if (line.contains("format=\"QV24/QV36\"")) return true;
    return false;
}

QByteArray TemplateLineKey(const QByteArray& Line) {
    const qsizetype at = Line.indexOf("address");
    return at < 0 ? QByteArray() : Line.mid(at + 11, 4);
}

QByteArrayList MergeTemplateLines(const QByteArrayList& TemplateLines,
                                  const QByteArrayList& FileLines) {
    QByteArrayList out;
    out.reserve(TemplateLines.size());
    for (const QByteArray& line : TemplateLines) {
        if (!line.contains("address")) {
            out.append(line);
            continue;
        }
        const QByteArray key = TemplateLineKey(line);
        const QByteArray* found = nullptr;
        if (!key.isEmpty()) {
            for (const QByteArray& m : FileLines) {
                if (StartTag(m).contains(key)) {
                    found = &m;
                    break;
                }
            }
        }
        if (!found) {
            out.append(line);
            continue;
        }
        const qsizetype gt = found->indexOf('>');
        out.append(StartTag(line) + found->mid(gt + 1));
    }
    return out;
}

QByteArray JoinCrLf(const QByteArrayList& Lines) {
    QByteArray out;
    for (const QByteArray& line : Lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}
