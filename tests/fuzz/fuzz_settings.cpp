// Fuzz driver for the settings file readers, the line-function catalog
// rules of io.ini, the factory test limits of Production.ini and the
// INI-file object:
//   fuzz_settings [options of FuzzSupport.h] [seed files...]
// Random and mutated settings files (seeded from the shipped qv36.ini,
// io.ini and Production.ini) are read by every reader of the settings file;
// the only error a reader may raise is the conversion error of a value it
// converts. A write of one value must read back and leave every other value
// of the file as it was.
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>

#include "FuzzSupport.h"
#include "editor/LineRules.core.h"
#include "editor/Settings.core.h"
#include "platform/Errors.core.h"
#include "platform/IniFile.core.h"
#include "tools/FtFrm.core.h"

namespace {

QByteArray SettingsPiece(fuzz::Generator& gen) {
    static const char* const pieces[] = {"[SETTINGS]\r\n",
                                         "[SUPPORTED TYPES]\r\n",
                                         "[Configurations]\r\n",
                                         "[Separators]\r\n",
                                         "[Displays]\r\n",
                                         "[Country Codes]\r\n",
                                         "[Dip switch modes]\r\n",
                                         "[Warnings]\r\n",
                                         "[Statistic options]\r\n",
                                         "[COIN PROG]\r\n",
                                         "[BASE_1]\r\n",
                                         "[OUTPUTS]\r\n",
                                         "[INPUTS]\r\n",
                                         "ccTalkAddr=",
                                         "ComPort=",
                                         "Stop time min=",
                                         "Time base=",
                                         "MIN_INSERTION=",
                                         "AM1_ADD=",
                                         "dsp_opt=",
                                         "sorter num=",
                                         "Out4=",
                                         "Output1=",
                                         "=",
                                         "==",
                                         "[",
                                         "]",
                                         ";",
                                         " ",
                                         "\t",
                                         "\r\n",
                                         "\n",
                                         "\r",
                                         "$",
                                         "-",
                                         "+",
                                         "FF",
                                         "0096",
                                         "FFFFFFFFF",
                                         "2147483648",
                                         "\xef\xbb\xbf",
                                         "\xff\xfe",
                                         "\xc3\xa9",
                                         "\xc3",
                                         "\x80",
                                         "\0"};
    const unsigned n = sizeof(pieces) / sizeof(pieces[0]);
    const unsigned i = gen.Next(n);
    if (i == n - 1) return QByteArray(1, '\0');
    if (gen.Chance(3)) return QByteArray(int(2000 + gen.Next(200)), "x 0=F"[gen.Next(5)]);
    return QByteArray(pieces[i]);
}

// Most inputs take a part of a seed: the lines from one of its section
// headers on, up to 60 of them. Each reading, write and comparison of an
// input goes over all its lines, so parts keep the inputs small enough that
// the driver runs thousands of them in its time; a whole seed still comes
// in one input of ten.
QByteArray SeedPart(fuzz::Generator& gen, const QByteArray& seed) {
    if (gen.Chance(10)) return seed;
    const QByteArrayList lines = seed.split('\n');
    QList<int> headers;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].trimmed().startsWith('[')) headers << i;
    const int first = headers.isEmpty() ? 0 : headers[int(gen.Next(unsigned(headers.size())))];
    return lines.mid(first, int(1 + gen.Next(60))).join('\n');
}

QByteArray SettingsInput(fuzz::Generator& gen, const QByteArrayList& seeds) {
    if (gen.Chance(8)) return gen.RandomBytes(int(gen.Next(3000)));
    QByteArray s =
        gen.Chance(15) ? QByteArray() : SeedPart(gen, seeds[int(gen.Next(unsigned(seeds.size())))]);
    if (gen.Chance(50)) s = gen.Mutate(s);
    const unsigned extra = gen.Next(12);
    for (unsigned i = 0; i < extra; ++i)
        s.insert(s.isEmpty() ? 0 : int(gen.Next(unsigned(s.size()) + 1)), SettingsPiece(gen));
    return s;
}

void WriteFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        fuzz::Fail("cannot write the input file", data);
}

// Runs a reader that converts; the conversion error is its only allowed failure.
template <class F> void Converting(F f) {
    try {
        f();
    } catch (const EConvertError&) {
    }
}

// Every reader of the settings file on the file.
void ReadEverything(const TSettingsFile& s, const QByteArray& input, fuzz::Generator& gen) {
    Converting([&] { s.StopTimeMin(); });
    Converting([&] { s.ccTalkAddr(); });
    Converting([&] { s.TimeBaseFactor(); });
    Converting([&] { s.MinInsertion(); });
    s.ComPort();
    s.Exists();
    const QStringList types = s.SupportedTypes();
    for (const QString& t : types)
        if (!s.IsSupportedType(t)) fuzz::Fail("a listed device type is not supported", input);
    for (const QString& p : s.PresetNames()) {
        s.PresetLineRecords(p);
        s.PresetParameters(p);
    }
    for (const QString& sep : s.SeparatorNames()) {
        s.SeparatorSorterNum(sep);
        for (int out = 4; out <= 6; ++out)
            s.SeparatorOutput(sep, out, QString());
    }
    for (const QString& d : s.DisplayTypes()) {
        for (const QString& o : s.DisplayShowOptions(d))
            Converting([&] { s.ShowOptionValue(d, o, QStringLiteral("0F")); });
        Converting([&] { s.ShowOptionValue(d, QStringLiteral("Not programmed"), "FF"); });
        Converting([&] { s.DisplayOptions(d); });
    }
    for (const QString& c : s.CountryNames())
        s.CountryCode(c, QStringLiteral(".."));
    for (const QString& m : s.DipSwitchModes())
        s.DipSwitchModeValue(m, QStringLiteral("00"));
    for (const QString& o : s.StatisticOptions())
        s.StatisticOptionValue(o, QStringLiteral("FF"));
    for (const QString& w : s.Warnings())
        s.WarningValue(w, QStringLiteral("FF"));
    for (quint8 v : {quint8(0), quint8(1), quint8(2), quint8(207), quint8(255)})
        Converting([&] { s.BaseAdditions(v); });
    // The line-function catalog, as io.ini is read: a few functions of both
    // lists (each choice reads the whole file) chosen on a line.
    const TIniFile catalog(s.Path());
    const QStringList outputs = catalog.ReadSection(QStringLiteral("OUTPUTS"));
    const QStringList inputs = catalog.ReadSection(QStringLiteral("INPUTS"));
    TLineRecords records;
    records.fill(QStringLiteral("0000000000000000NNNN"));
    const QString common = QString(36, QLatin1Char('0')) + QString(18, QLatin1Char('N'));
    for (int choice = 0; choice < 4 && !(outputs.isEmpty() && inputs.isEmpty()); ++choice) {
        const bool output = inputs.isEmpty() || (!outputs.isEmpty() && gen.Chance(60));
        const QStringList& names = output ? outputs : inputs;
        const QString function = names[int(gen.Next(unsigned(names.size())))];
        const int line = output ? int(1 + gen.Next(7)) : 8;
        Converting([&] {
            const TLineAssignment a = AssignLineFunctionRules(
                s.Path(), line, output ? QStringLiteral("OUTPUTS") : QStringLiteral("INPUTS"),
                function, records, common, outputs);
            if (a.RefusalText == 0 && a.Records[size_t(line - 1)].isEmpty())
                fuzz::Fail("an assigned line without its record", input);
        });
    }
    // The factory test limits of every section, as Production.ini is read.
    const TIniFile production(s.Path());
    for (const QString& section : production.ReadSections()) {
        Converting([&] { ReadProductionLimits(production, section); });
        Converting([&] { ReadCalibrationErrors(production, section); });
    }
}

// Every (section, key) -> value of the file as the INI object reads it, from
// one reading of the file (as one action of the program reads it): without
// the scope each lookup would read and parse the whole file again.
QList<QPair<QPair<QString, QString>, QString>> Snapshot(const TIniFile& ini) {
    const TIniReadScope scope;
    QList<QPair<QPair<QString, QString>, QString>> all;
    for (const QString& section : ini.ReadSections())
        for (const QString& key : ini.ReadSection(section))
            all.append({{section, key}, ini.ReadString(section, key, QStringLiteral("<none>"))});
    return all;
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A name the program could write: the writer refuses the others, or they
// would not read back as the same name.
bool Writable(const QString& name, bool section) {
    if (name.trimmed() != name || name.isEmpty()) return false;
    if (name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n'))) return false;
    if (section) return !name.contains(QLatin1Char(']'));
    return !name.contains(QLatin1Char('=')) && !name.startsWith(QLatin1Char(';')) &&
           !name.startsWith(QLatin1Char('['));
}

// Writes one value and checks that it reads back and that nothing else changed.
void WriteAndCompare(const QString& path, fuzz::Generator& gen, const QByteArray& input) {
    TIniFile ini(path);
    const auto before = Snapshot(ini);
    QString section, key;
    if (!before.isEmpty() && gen.Chance(70)) {
        const auto& pick = before[int(gen.Next(unsigned(before.size())))];
        section = pick.first.first;
        key = pick.first.second;
    } else {
        static const char* const names[] = {"SETTINGS", "ccTalkAddr", "ComPort", "New section",
                                            "x"};
        section = QString::fromLatin1(names[gen.Next(5)]);
        key = QString::fromLatin1(names[gen.Next(5)]);
    }
    if (!Writable(section, true) || !Writable(key, false)) return;
    const QString value = gen.Chance(50) ? QStringLiteral("0A") : QStringLiteral("/dev/pts/7");
    try {
        ini.WriteString(section, key, value);
    } catch (const EFileError&) {
        fuzz::Fail("the write of a plain value failed", input);
    }
    if (ini.ReadString(section, key, QStringLiteral("<none>")) != value)
        fuzz::Fail("the written value does not read back", input);
    // The values after the write by name (a name the file lists twice has
    // each of its values), so that each earlier value is found without a
    // walk over all of them.
    QHash<QPair<QString, QString>, QStringList> after;
    for (const auto& entry : Snapshot(ini))
        after[entry.first].append(entry.second);
    for (const auto& entry : before) {
        if (SameName(entry.first.first, section) && SameName(entry.first.second, key)) continue;
        const auto found = after.constFind(entry.first);
        if (found == after.constEnd()) fuzz::Fail("a write lost another key", input);
        for (const QString& value : *found)
            if (value != entry.second) {
                std::fprintf(stderr, "wrote [%s] %s; [%s] %s was \"%s\", is \"%s\"\n",
                             qPrintable(section), qPrintable(key), qPrintable(entry.first.first),
                             qPrintable(entry.first.second), qPrintable(entry.second),
                             qPrintable(value));
                fuzz::Fail("a write changed another value", input);
            }
    }
}

} // namespace

int main(int argc, char** argv) {
    const fuzz::Options options = fuzz::ParseArgs(argc, argv);
    const QByteArrayList seeds = fuzz::SeedsOf(options);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString path = dir.filePath(QStringLiteral("qv36.ini"));
    auto run = [&](const QByteArray& input, int writes, fuzz::Generator& gen) {
        for (int w = 0; w < writes; ++w) {
            WriteFile(path, input);
            try {
                const TSettingsFile settings(path);
                if (w == 0) {
                    const TIniReadScope scope; // as one action of the program reads
                    ReadEverything(settings, input, gen);
                }
                {
                    const TIniFile ini(path);
                    const TIniReadScope scope; // the listing and its lookups: one reading
                    for (const QString& section : ini.ReadSections()) {
                        if (!ini.SectionExists(section))
                            fuzz::Fail("a listed section reads as missing", input);
                        const QStringList keys = ini.ReadSection(section);
                        for (int i = 0; i < keys.size(); ++i) {
                            if (keys[i].isEmpty()) fuzz::Fail("an empty key name is listed", input);
                            for (int j = 0; j < i; ++j)
                                if (SameName(keys[i], keys[j]))
                                    fuzz::Fail("a key is listed twice", input);
                            if (ini.ReadString(section, keys[i], QString()).isNull())
                                fuzz::Fail("a listed key reads as missing", input);
                        }
                    }
                }
                WriteAndCompare(path, gen, input);
            } catch (const std::exception& e) {
                fuzz::Fail(e.what(), input);
            }
        }
    };
    // The seed files (the shipped files and the kept findings) as they are,
    // with several writes each (their choices from a generator of their own),
    // then the random and mutated inputs.
    fuzz::Generator fileGen(1);
    return fuzz::Run(
        options, [&](const QByteArray& file) { run(file, 20, fileGen); },
        [&](fuzz::Generator& gen) {
            const QByteArray input = SettingsInput(gen, seeds);
            fuzz::Current(input);
            run(input, 1, gen);
        });
}
