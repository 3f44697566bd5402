/*
 * Fills the data lines of an XML template from an INI-style dump. TDumpIni parses the dump text
 * once into sections, each with a lower-case index of its key names. TDumpSource takes the
 * configuration section from [Configurations]. DumpValueForAddress maps a line's hexadecimal
 * address to a section and key, and FillDumpLine keeps, fills or drops each line. ConvertDumpFile
 * reads the template and the dump and builds every line before it checks the output name and
 * writes.
 */
#include "exchange/DumpConvert.core.h"

#include <QFile>
#include <QFileInfo>

#include "exchange/TemplateFill.core.h"
#include "platform/Errors.core.h"
#include "platform/IniFile.core.h"

namespace {

// Only space, tab, CR and LF are trimmed from either end, so a line ending in "\r\n" loses its CR
// before keys are compared; other control bytes stay.
QByteArray TrimBlanks(const QByteArray& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r' || s[a] == '\n'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r' || s[b - 1] == '\n'))
        --b;
    return s.mid(a, b - a);
}

// A longer value is cut to this many bytes, not refused.
constexpr qsizetype MaxValueLength = 2047;

// Indexed by (address - 0x0700) / 8, so 0x0700 reads "Output1" and 0x0738 reads "Input1".
const char* const LineKeys[8] = {"Output1", "Output2", "Output3", "Output4",
                                 "Output5", "Output6", "In2Out7", "Input1"};

// Indexed by address - 0x07A0, so 0x07A0..0x07B1 cover all 18 entries; 0x07B1 reads "sorter num".
const char* const ParameterKeys[18] = {
    "Credit",       "Bonus1lev",    "Bonus1val",       "Bonus2lev",        "Bonus2val",
    "Bonus time",   "Rest time",    "Stop time",       "Time out warning", "Time multiplyer",
    "DIP sw mode",  "Mult val",     "Multiprice mode", "Display type",     "Disp show",
    "Disp options", "Inhibit time", "sorter num"};

struct FactoryKey {
    int address;
    const char* key;
};

// Matched one entry at a time in DumpValueForAddress; an address not listed here, such as 0x0745,
// gets nothing from [Factory].
const FactoryKey FactoryKeys[] = {
    {0x0744, "SERIAL_NUM"},    {0x0747, "COINSEL_MODE"},   {0x0748, "CCTALK_ADDR"},
    {0x0749, "CCT_POLL_UNIT"}, {0x074A, "CCT_POLL_VALUE"}, {0x0750, "DATA_BASE_VER"},
    {0x0751, "PH1_INIT"},      {0x0752, "PH2_INIT"},       {0x0753, "AM1_INIT"},
    {0x0754, "AM2_INIT"},      {0x0755, "REG1DUTYH"},      {0x0756, "REG1DUTYL"},
    {0x0757, "REG2DUTYH"},     {0x0758, "REG2DUTYL"},      {0x0759, "PI3_INIT"},
    {0x075A, "PI3DUTYH"},      {0x075B, "PI3DUTYL"},       {0x075C, "AM1_DELTA"},
    {0x075D, "PH1_DELTA"},     {0x075E, "AM2_DELTA"},      {0x075F, "PH2_DELTA"},
    {0x0760, "PI3_DELTA"},     {0x0761, "DIM_DELTA"},      {0x0762, "TIME_BASE"},
    {0x0764, "REC_CRD_TIME"},  {0x0765, "CRD_OPT_MAXT"},   {0x0766, "CRD_OPT_MINT"},
    {0x0767, "REC_ACC_DLY"},   {0x0768, "IN_SCAN_TIME"},   {0x0769, "REJCT_DLY"},
    {0x076A, "SORTER_TIME"},   {0x076B, "ADTIMEOUT"},      {0x076C, "CRYPTO_SER_NR"},
    {0x0774, "FK_READ_MASK"},  {0x0775, "FK_WRITE_MASK"},  {0x0776, "UK_READ_MASK"},
    {0x0777, "UK_WRITE_MASK"}, {0x079F, "FACT_DATA_VER"},
};

} // namespace

// ---------------------------------------------------------------- TDumpIni

TDumpIni::TDumpIni(const QByteArray& Data) {
    // Null before the first header and after a repeated one, so the keys in those places are
    // skipped.
    Section* current = nullptr;
    qsizetype start = 0;
    while (start < Data.size()) {
        qsizetype lf = Data.indexOf('\n', start);
        // A last line without a trailing LF is still read.
        if (lf < 0) lf = Data.size();
        const QByteArray line = TrimBlanks(Data.mid(start, lf - start));
        start = lf + 1;
        // After trimming, blank lines and lines starting with ';' are skipped.
        if (line.isEmpty() || line.startsWith(';')) continue;
        if (line.startsWith('[')) {
            qsizetype close = line.indexOf(']');
            // A header without ']' takes the rest of the line as its name, so "[Factory" names
            // "Factory".
            if (close < 0) close = line.size();
            const QByteArray name = TrimBlanks(line.mid(1, close - 1));
            const auto found = m_index.constFind(name.toLower());
            if (found == m_index.constEnd()) {
                m_index.insert(name.toLower(), int(m_sections.size()));
                m_sections.append(Section{name, {}, {}});
                current = &m_sections.last();
            } else {
                current = nullptr; // a later section of the same name does not count
            }
            continue;
        }
        if (!current) continue;
        const qsizetype eq = line.indexOf('=');
        // A line without '=' becomes a key with an empty value.
        const QByteArray key = TrimBlanks(eq < 0 ? line : line.left(eq));
        QByteArray value =
            eq < 0 ? QByteArray() : DropEnclosingQuotes(TrimBlanks(line.mid(eq + 1)));
        if (value.size() > MaxValueLength) value.truncate(MaxValueLength);
        // Only the first key of a name counts, so a later "credit" after "Credit" is dropped; an
        // empty key, as in "=5", is dropped too.
        if (key.isEmpty() || current->known.contains(key.toLower())) continue;
        current->known.insert(key.toLower(), current->keys.size());
        current->keys.append({key, value});
    }
}

TDumpIni TDumpIni::FromFile(const QString& FileName) {
    // A dump that cannot be read is an error naming it, not an empty
    // conversion written over an earlier one.
    return TDumpIni(ReadWholeFile(FileName));
}

const TDumpIni::Section* TDumpIni::Find(const QByteArray& name) const {
    // The pointer stays valid only while m_sections is unchanged.
    const auto found = m_index.constFind(name.toLower());
    return found == m_index.constEnd() ? nullptr : &m_sections[*found];
}

// Key names keep their spelling and file order; a missing section gives an empty list.
QByteArrayList TDumpIni::ReadSection(const QByteArray& SectionName) const {
    QByteArrayList keys;
    if (const Section* s = Find(SectionName))
        for (const auto& kv : s->keys)
            keys.append(kv.first);
    return keys;
}

QByteArray TDumpIni::ReadString(const QByteArray& SectionName, const QByteArray& Key) const {
    // By the section's index of its key names: a lookup for each template
    // line does not walk the keys.
    if (const Section* s = Find(SectionName)) {
        const auto found = s->known.constFind(Key.toLower());
        if (found != s->known.constEnd()) return s->keys[*found].second;
    }
    return QByteArray();
}

// ---------------------------------------------------------------- conversion

TDumpSource::TDumpSource(const TDumpIni& Ini)
    : Ini(Ini), ConfigurationKeys(Ini.ReadSection("Configurations")),
      ConfigSection(ConfigurationKeys.isEmpty() ? QByteArray("Custom")
                                                : ConfigurationKeys.first()) {}

QByteArray DumpValueForAddress(const TDumpSource& Source, int Address) {
    const TDumpIni& ini = Source.Ini;
    // The ranges are tested in order. Channel addresses step by 16, so 0x0620 reads key "3" of
    // [CHANNEL]. An address inside a range but off its step falls through to the later tests.
    if (Address >= 0x0600 && Address <= 0x06F0 && (Address - 0x0600) % 16 == 0)
        return ini.ReadString("CHANNEL", QByteArray::number((Address - 0x0600) / 16 + 1));
    if (Address >= 0x0700 && Address <= 0x0738 && (Address - 0x0700) % 8 == 0)
        return ini.ReadString(Source.ConfigSection, LineKeys[(Address - 0x0700) / 8]);
    for (const FactoryKey& f : FactoryKeys)
        if (f.address == Address) return ini.ReadString("Factory", f.key);
    if (Address >= 0x07A0 && Address <= 0x07B1)
        return ini.ReadString(Source.ConfigSection, ParameterKeys[Address - 0x07A0]);
    if (Address == 0x07B2) {
        // Without [Configurations] keys there is no country line; otherwise the stored bytes
        // become upper-case hex, so "AB" gives "4142".
        if (Source.ConfigurationKeys.isEmpty()) return QByteArray();
        return ini.ReadString("SETTINGS", "COUNTRY_CODE").toHex().toUpper();
    }
    if (Address >= 0x07EA && Address <= 0x07FD)
        return ini.ReadString("STATISTIC", "Set" + QByteArray::number(Address - 0x07EA + 1));
    return QByteArray();
}

bool FillDumpLine(const QByteArray& Line, const TDumpSource& Source, QByteArray& Out) {
    // Only the first marker in a line counts, and the four bytes after it are the address field.
    static const QByteArray marker("address=\"0x");
    const qsizetype at = Line.indexOf(marker);
    if (at < 0) {
        Out = Line;
        return true;
    }
    const QByteArray field = Line.mid(at + marker.size(), 4);
    // The "$" prefix makes StrToInt read the field as hexadecimal; a field that is not hex raises
    // here.
    const int address = StrToInt(QStringLiteral("$") + QString::fromLatin1(field));
    const QByteArray value = DumpValueForAddress(Source, address);
    // A marked line whose address has no dump value is left out of the output.
    if (value.isEmpty()) return false;
    const qsizetype tagEnd = Line.indexOf("\">");
    // Keeps everything up to the first '">' in the line, then adds the value and the closing tag.
    // For `<Data address="0x0620">old</Data>` this gives `<Data address="0x0620">` followed by the
    // value and `</Data>`. Without '">' only the first byte is kept.
    Out = (tagEnd < 0 ? Line.left(1) : Line.left(tagEnd + 2)) + value + "</Data>";
    return true;
}

QByteArrayList FillTemplateFromDump(const QByteArrayList& TemplateLines,
                                    const TDumpSource& Source) {
    QByteArrayList out;
    QByteArray line;
    // One buffer is reused for every line, and dropped lines leave no gap.
    for (const QByteArray& l : TemplateLines)
        if (FillDumpLine(l, Source, line)) out.append(line);
    return out;
}

TDumpConversion ConvertDumpFile(const QString& TemplateDir, const QString& DumpFile) {
    const QString templateFile = JoinDirFile(TemplateDir, QStringLiteral("template.xml"));
    // The template is read and the dump parsed before anything is written, so a read error leaves
    // an earlier output untouched.
    const QByteArrayList templateLines = ReadTemplateLines(templateFile);
    const TDumpIni ini = TDumpIni::FromFile(DumpFile);
    const TDumpSource source(ini);
    TDumpConversion result;
    result.OutputFile = XmlFileNameFor(DumpFile);
    result.ConfigurationKeys = source.ConfigurationKeys;
    result.Lines = FillTemplateFromDump(templateLines, source);
    // Never write over the chosen file itself or over the template.
    RefuseToOverwrite(result.OutputFile, {DumpFile, templateFile});
    WriteFilledTemplate(result.Lines, result.OutputFile);
    return result;
}
