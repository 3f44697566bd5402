// Benchmark of the file paths, a program of its own (ctest does not run it).
// It measures, with the example template.xml and with generated big ones:
//   1. File Open (the real handler, its file dialog and chooser answered at
//      once): a template of about 8,000 lines with a file of N data lines
//      against one of about 16,000 lines with 2N (goal: at most 2.2 times the
//      time), and the 10 MB template with its full file (goal: under 3 s);
//   2. File Save (the real handler) of the same templates, with the items the
//      opened file gave the chooser;
//   3. the start-up of the whole program, each in a process of its own, with
//      the example and the 10 MB template (goals: under 2 s beyond the
//      example's, peak resident memory at most the example's plus ten times
//      the template's size);
//   4. the section chooser with the 10 MB template: loading it, a click on
//      the root's state picture (every node changes), and painting the tree
//      scrolled to its middle.
// The time of File Open and File Save is the program's own work: from the
// answered file dialog to the shown chooser and from its OK to the end (for
// File Save: from the start to the chooser and from the answered file
// dialog to the end); the time the answers wait for the event loop is left
// out.
// Run: build-rel/bench/file-bench [runs]   (runs of each measurement, default 5;
// the best run is shown, for the start-up the median time and memory). Exit code 0 when every goal
// is met, 1 when one is missed, 2 when the measurement itself failed.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

#include "editor/MainFrm.h"
#include "editor/Program.h"
#include "exchange/ParsFrm.h"
#include "platform/Application.h"
#include "platform/ComPort.h"
#include "platform/Globals.core.h"
#include "platform/Messages.h"
#include "platform/Wait.core.h"

namespace {

const QString kData = QStringLiteral(QV_SOURCE_DIR "/data");

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double MsSince(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// A generated data line: the address cycles through 0x0000..0x0FFF without
// the items of the configuration image (0x0600..0x083F), so every address is
// a valid one, the lookups meet many different keys, and what an opened file
// gives the image comes from the example's items.
QByteArray DataLine(int i, const QByteArray& value) {
    int a = i % (4096 - 0x240);
    if (a >= 0x0600) a += 0x240;
    const QByteArray address = QByteArray::number(a, 16).toUpper().rightJustified(3, '0');
    return "    <Data caption=\"Generated item of a large template\" address=\"0x0" + address +
           "\" length=\"16\">" + value + "</Data>";
}

// The example template with generated groups of 16 data lines before the
// root's end, up to Lines lines (or Bytes bytes, when given).
QByteArray BigTemplate(int lines, qsizetype bytes = 0) {
    QByteArrayList example = ReadAll(kData + QStringLiteral("/template.xml")).split('\n');
    for (QByteArray& l : example)
        if (l.endsWith('\r')) l.chop(1);
    while (!example.isEmpty() && example.last().isEmpty())
        example.removeLast();
    const QByteArray end = example.takeLast(); // </MachineData>
    QByteArray out;
    for (const QByteArray& l : example)
        out += l + "\r\n";
    int count = int(example.size()) + 1;
    for (int i = 0; bytes > 0 ? out.size() < bytes : count + 18 <= lines; count += 18) {
        out += "  <Group caption=\"Generated group\">\r\n";
        for (int k = 0; k < 16; ++k, ++i)
            out += DataLine(i, QByteArray()) + "\r\n";
        out += "  </Group>\r\n";
    }
    return out + end + "\r\n";
}

// The data lines of a file saved from the example configuration, by address.
QHash<QByteArray, QByteArray> g_exampleLines;

QByteArray AddressOf(const QByteArray& line) {
    const qsizetype at = line.indexOf("address=\"");
    return at < 0 ? QByteArray() : line.mid(at + 9, 6);
}

// A coin selector file of the template's data lines with values (those of
// the example's items from the saved example configuration), repeated and in
// reverse order until it has DataLines data lines.
QByteArray FileFor(const QByteArray& templ, int dataLines) {
    QByteArrayList data;
    for (QByteArray l : templ.split('\n')) {
        if (l.endsWith('\r')) l.chop(1);
        const qsizetype close = l.indexOf("></Data>");
        if (close < 0) continue;
        const auto saved = g_exampleLines.constFind(AddressOf(l));
        if (saved != g_exampleLines.constEnd()) {
            data << *saved;
            continue;
        }
        const qsizetype len = l.indexOf("length=\"");
        const int n = len < 0 ? 1 : l.mid(len + 8).split('"').first().toInt();
        data << l.left(close + 1) + QByteArray(2 * n, '0') + "</Data>";
    }
    QByteArray out = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                     "<!-- format=\"QV24/QV36\" -->\r\n<MachineData>\r\n";
    for (int i = 0; i < dataLines; ++i)
        out += data[data.size() - 1 - (i % data.size())] + "\r\n";
    return out + "</MachineData>\r\n";
}

// Answers the modal windows as they open, noting when each was answered.
class Answers {
public:
    using Action = std::function<void(QWidget*)>;
    Answers() {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start();
    }
    void Then(Action a) { m_queue.push_back(std::move(a)); }
    // When the window was seen and when its answer was given.
    std::vector<std::pair<double, double>> Times;
    QElapsedTimer Clock;

private:
    void Tick() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || m_queue.empty()) return;
        const double seen = MsSince(Clock);
        Action a = std::move(m_queue.front());
        m_queue.erase(m_queue.begin());
        a(w);
        Times.push_back({seen, MsSince(Clock)});
    }
    QTimer m_timer;
    std::vector<Action> m_queue;
};

Answers::Action ChooseFile(const QString& path) {
    return [path](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        if (!d) return;
        if (auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(path);
        d->selectFile(path);
        static_cast<QDialog*>(d)->done(QDialog::Accepted);
    };
}

Answers::Action ChooserOk() {
    return [](QWidget* w) {
        if (w == ParsFrm) ParsFrm->Button1Click();
    };
}

// Runs a handler; an error it raises is shown and ends the measurement.
bool Handled(const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "file-bench: %s\n", e.what());
        return false;
    }
}

bool PrepareFolder(const QDir& dir, const QByteArray& templ) {
    for (const QString& name : QDir(kData).entryList(QDir::Files))
        if (name != QLatin1String("template.xml") &&
            !QFile::copy(QDir(kData).filePath(name), dir.filePath(name)))
            return false;
    return WriteAll(dir.filePath(QStringLiteral("template.xml")), templ);
}

// File Open of File in a folder whose template is Templ: the program's own
// time in ms, -1 when it did not run through.
double TimeFileOpen(const QString& folder, const QString& file) {
    MainFrm->ProgramDir = folder;
    Answers answers;
    answers.Then(ChooseFile(file));
    answers.Then(ChooserOk());
    answers.Clock.start();
    if (!Handled([] { MainFrm->SpeedButton3Click(); })) return -1;
    const double end = MsSince(answers.Clock);
    if (answers.Times.size() != 2) return -1;
    return (answers.Times[1].first - answers.Times[0].second) + (end - answers.Times[1].second);
}

// File Save with the sections of Mask from the screen and the chooser's items
// as they are.
double TimeFileSave(const QString& folder, const QString& file, quint8 mask) {
    MainFrm->ProgramDir = folder;
    MainFrm->SectionsMask = mask;
    Answers answers;
    answers.Then(ChooserOk());
    answers.Then(ChooseFile(file));
    answers.Clock.start();
    if (!Handled([] { MainFrm->SpeedButton4Click(); })) return -1;
    const double end = MsSince(answers.Clock);
    if (answers.Times.size() != 2 || !QFile::exists(file)) return -1;
    return answers.Times[0].first + (end - answers.Times[1].second);
}

// The best of the runs: on a shared machine the other work only ever adds.
double Repeat(int runs, const std::function<double()>& f) {
    std::vector<double> v;
    for (int i = 0; i < runs; ++i) {
        const double ms = f();
        if (ms < 0) return -1;
        v.push_back(ms);
    }
    return *std::min_element(v.begin(), v.end());
}

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

// The child of the start-up measurement: the program's start-up sequence in
// Folder, then its time and the process's peak resident memory.
int StartupChild(int argc, char** argv, const QString& folder) {
    QElapsedTimer t;
    t.start();
    TApplication app(argc, argv);
    MessageScript::SetAutoAnswer(true);
    QDir::setCurrent(folder);
    TComPort::SetPortListForTests(QStringList{}); // no port: the Search ends at once
    CreateAllWindows();
    MainFrm->show();
    MainFrm->FormActivate();
    WaitProcessingEvents(0);
    const double ms = MsSince(t);
    // The peak of this program's own memory (the high-water mark of the
    // process image; the usage figure of the process would count the
    // benchmark that started it, as it was when it started it).
    long peakKb = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                peakKb = line.mid(6).trimmed().split(' ').first().toLong();
    std::printf("startup %.1f %ld %d\n", ms, peakKb, ParsFrm->NodeCount());
    std::fflush(stdout);
    std::_Exit(0); // the figures are out; tearing the windows down is not measured
}

struct Startup {
    double ms = -1;
    double rssMb = 0;
    int nodes = 0;
};

Startup RunStartup(const QString& exe, const QString& folder, int runs) {
    std::vector<double> ms, rss;
    Startup s;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        p.start(exe, {QStringLiteral("--startup"), folder});
        if (!p.waitForFinished(300000)) return s;
        const QList<QByteArray> f =
            p.readAllStandardOutput().trimmed().split('\n').last().split(' ');
        if (f.size() != 4 || f[0] != "startup") return s;
        ms.push_back(f[1].toDouble());
        rss.push_back(f[2].toDouble() / 1024.0);
        s.nodes = f[3].toInt();
    }
    s.ms = Median(ms);
    s.rssMb = Median(rss);
    return s;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 2 && QByteArray(argv[1]) == "--startup")
        return StartupChild(argc, argv, QString::fromLocal8Bit(argv[2]));
    TApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    MessageScript::SetAutoAnswer(true);
    TComPort::SetPortListForTests(QStringList{});

    QTemporaryDir tmp;
    if (!tmp.isValid()) return 2;
    // FILE_BENCH_KEEP=1 keeps the generated folders, for a closer look.
    tmp.setAutoRemove(qEnvironmentVariableIsEmpty("FILE_BENCH_KEEP"));
    if (!tmp.autoRemove()) std::printf("folders kept in %s\n", qPrintable(tmp.path()));
    const QDir root(tmp.path());

    // The program as it starts, in a folder with the example files; then the
    // example configuration saved, for the values of the opened files.
    {
        const QString folder = root.filePath(QStringLiteral("saved"));
        QDir().mkpath(folder);
        if (!PrepareFolder(QDir(folder), ReadAll(kData + QStringLiteral("/template.xml"))))
            return 2;
        QDir::setCurrent(folder);
        CreateAllWindows();
        MainFrm->show();
        MainFrm->FormActivate();
        WaitProcessingEvents(0);
        const QString saved = QDir(folder).filePath(QStringLiteral("example.xml"));
        if (TimeFileSave(folder, saved, 0x0F) < 0) {
            std::fprintf(stderr, "file-bench: the example configuration was not saved\n");
            return 2;
        }
        for (QByteArray l : ReadAll(saved).split('\n')) {
            if (l.endsWith('\r')) l.chop(1);
            // Items the configuration left empty get zeros, as the others.
            if (l.contains("</Data>") && !l.contains("></Data>"))
                g_exampleLines.insert(AddressOf(l), l);
        }
    }
    struct Case {
        const char* name;
        QByteArray templ;
        int fileLines; // data lines of the opened file
    };
    constexpr int N = 70000;
    const QByteArray example = ReadAll(kData + QStringLiteral("/template.xml"));
    std::vector<Case> cases = {
        {"example", example, 0},
        {"t8k", BigTemplate(8000), N},
        {"t16k", BigTemplate(16000), 2 * N},
        {"t10mb", BigTemplate(0, 10 * 1024 * 1024), 0},
    };
    for (Case& c : cases) {
        const QString folder = root.filePath(QString::fromLatin1(c.name));
        QDir().mkpath(folder);
        const int dataLines = int(c.templ.count("</Data>"));
        // The example's and the 10 MB template's files hold every item once.
        const QByteArray file = FileFor(c.templ, c.fileLines ? c.fileLines : dataLines);
        if (!PrepareFolder(QDir(folder), c.templ) ||
            !WriteAll(QDir(folder).filePath(QStringLiteral("in.xml")), file))
            return 2;
        std::printf(
            "%-8s template %d lines (%d data lines, %.1f MB), file %d data lines (%.1f MB)\n",
            c.name, int(c.templ.count('\n')), dataLines, c.templ.size() / 1048576.0,
            int(file.count("</Data>")), file.size() / 1048576.0);
    }
    std::fflush(stdout);

    bool met = true;
    // 3. Start-up, each in a process of its own (before this process grows).
    const QString exe = QCoreApplication::applicationFilePath();
    const Startup s0 = RunStartup(exe, root.filePath(QStringLiteral("example")), runs);
    const Startup s1 = RunStartup(exe, root.filePath(QStringLiteral("t10mb")), runs);
    if (s0.ms < 0 || s1.ms < 0) {
        std::fprintf(stderr, "file-bench: the start-up did not run through\n");
        return 2;
    }
    const double templMb = cases[3].templ.size() / 1048576.0;
    const bool startTime = s1.ms - s0.ms < 2000;
    const bool startMem = s1.rssMb <= s0.rssMb + 10 * templMb;
    met = met && startTime && startMem;
    std::printf("start-up: example %.0f ms, %.0f MB peak; 10 MB template (%d nodes) %.0f ms, "
                "%.0f MB peak\n",
                s0.ms, s0.rssMb, s1.nodes, s1.ms, s1.rssMb);
    std::printf("start-up with the 10 MB template: %.0f ms beyond the example's; goal under "
                "2000 ms: %s\n",
                s1.ms - s0.ms, Verdict(startTime));
    std::printf("start-up with the 10 MB template: peak %.0f MB; goal at most %.0f MB (the "
                "example's plus ten times %.1f MB): %s\n",
                s1.rssMb, s0.rssMb + 10 * templMb, templMb, Verdict(startMem));
    std::fflush(stdout);

    // 1. File Open.
    std::vector<double> open(cases.size()), save(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const QString folder = root.filePath(QString::fromLatin1(cases[i].name));
        // A first load of the template, as the start-up makes it.
        ParsFrm->LoadTemplate(QDir(folder).filePath(QStringLiteral("template.xml")));
        open[i] = Repeat(runs, [&] {
            return TimeFileOpen(folder, QDir(folder).filePath(QStringLiteral("in.xml")));
        });
        save[i] = Repeat(runs, [&] {
            // The items of the opened file as File Open left them: the
            // screen's sections add nothing the file path depends on.
            return TimeFileSave(folder, QDir(folder).filePath(QStringLiteral("out.xml")), 0);
        });
        if (open[i] < 0 || save[i] < 0) {
            std::fprintf(stderr, "file-bench: File Open or File Save of %s did not run through\n",
                         cases[i].name);
            return 2;
        }
        std::printf("%-8s File Open %.0f ms, File Save %.0f ms\n", cases[i].name, open[i], save[i]);
        std::fflush(stdout);
    }
    const double openRatio = open[2] / open[1];
    const double saveRatio = save[2] / save[1];
    met = met && openRatio <= 2.2 && open[3] < 3000 && saveRatio <= 2.2;
    std::printf("File Open, template and file doubled: %.0f ms / %.0f ms = %.2f; goal at most "
                "2.2: %s\n",
                open[2], open[1], openRatio, Verdict(openRatio <= 2.2));
    std::printf("File Open of the 10 MB template's full file: %.0f ms; goal under 3000 ms: %s\n",
                open[3], Verdict(open[3] < 3000));
    std::printf("File Save, template doubled: %.0f ms / %.0f ms = %.2f; goal (linear) at most "
                "2.2: %s\n",
                save[2], save[1], saveRatio, Verdict(saveRatio <= 2.2));

    // 4. The chooser with the 10 MB template.
    const QString big = root.filePath(QStringLiteral("t10mb/template.xml"));
    const double load = Repeat(runs, [&] {
        QElapsedTimer t;
        t.start();
        ParsFrm->LoadTemplate(big);
        return MsSince(t);
    });
    ParsFrm->show();
    WaitProcessingEvents(0);
    const double toggle = Repeat(runs, [&] {
        QElapsedTimer t;
        t.start();
        ParsFrm->ToggleNodeState(ParsFrm->Node(0), TParsFrm::StateUnchosen, TParsFrm::StateChosen);
        WaitProcessingEvents(0);
        return MsSince(t);
    });
    const double paint = Repeat(runs, [&] {
        QScrollBar* bar = ParsFrm->TreeView1->verticalScrollBar();
        QElapsedTimer t;
        t.start();
        bar->setValue(bar->value() == bar->maximum() / 2 ? 0 : bar->maximum() / 2);
        ParsFrm->TreeView1->viewport()->repaint();
        return MsSince(t);
    });
    ParsFrm->hide();
    const bool responsive = toggle < 100 && paint < 100;
    std::printf("chooser, 10 MB template (%d nodes): load %.0f ms, click on the root's state "
                "picture %.0f ms, scroll and paint %.1f ms; goal (responsive) each under 100 ms: "
                "%s\n",
                ParsFrm->NodeCount(), load, toggle, paint, Verdict(responsive));
    met = met && responsive;
    std::fflush(stdout);
    std::_Exit(met ? 0 : 1); // the windows are not torn down: that is not measured
}
