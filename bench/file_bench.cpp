// Benchmark of the file paths, a program of its own (ctest does not run it).
// It measures, with the example template.xml and with generated big ones:
//   1. File Open (the real handler, its file dialog and chooser answered at
//      once) of the file the converter writes from the example dump with the
//      template in use: a template of about 8,000 lines against one of about
//      16,000 (goal: at most 2.2 times the time), and the node-dense 10 MB
//      template (goal: under 3 s);
//   2. File Save (the real handler) of the same templates, with the items the
//      opened file gave the chooser;
//   3. the start-up of the whole program, each in a process of its own, with
//      the example, a 10 MB template of long captions and the node-dense 10 MB
//      template (goals: under 2 s beyond the example's, peak resident memory at
//      most the example's plus ten times the template's size);
//   4. the section chooser with the node-dense 10 MB template: loading it, a
//      click on the root's state picture (every node changes), and painting
//      the tree scrolled to its middle.
// File Open and File Save are timed from the click on the tool bar button
// to the main window repainted with the result: the dialogs' own work, the
// chooser's OK handler with its pass over every node and the repaint are
// in; the answers are given as soon as each window is shown. Beside the
// times: the longest time the event loop went without a pass (nothing
// repainted, the busy picture still) during File Open, File Save and the
// start-up with the 10 MB templates (goal: under half a second).
// The node-dense template holds as many nodes per byte as the example
// template.xml (about 70 bytes a node); the other 10 MB template has longer
// captions (about 90 bytes a node).
// Run: build-rel/bench/file-bench [runs]   (runs of each measurement, default 5;
// the best run is shown, for the start-up the median time and memory). Exit code 0 when every goal
// is met, 1 when one is missed, 2 when the measurement itself failed.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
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
#include "exchange/DumpConvert.core.h"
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

// The longest time the event loop went without a pass while the probe
// lived: the longest piece of work in which nothing was repainted and the
// busy picture stood still.
class HoldProbe {
public:
    HoldProbe() {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Pass(); });
        m_since.start();
        m_timer.start();
    }
    double Longest() {
        Pass();
        return m_longest;
    }

private:
    void Pass() {
        m_longest = std::max(m_longest, MsSince(m_since));
        m_since.start();
    }
    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longest = 0;
};

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// The data lines that the converter fills from the example dump: their
// address and length attributes, in the order of the example template.
QByteArrayList g_filledAttributes;

bool FindFilledAttributes() {
    const TDumpIni ini = TDumpIni::FromFile(kData + QStringLiteral("/example.csd"));
    const TDumpSource source(ini);
    for (QByteArray l : ReadAll(kData + QStringLiteral("/template.xml")).split('\n')) {
        const qsizetype at = l.indexOf(" address=\"0x");
        const qsizetype gt = l.indexOf("\">", at);
        if (!l.contains("Data caption") || at < 0 || gt < 0) continue;
        QByteArray out;
        if (FillDumpLine(l, source, out)) g_filledAttributes << l.mid(at, gt + 1 - at);
    }
    return !g_filledAttributes.isEmpty();
}

// A generated data line: its address and length cycle through the items the
// converter fills, so that the converted file holds nearly every data line
// of the template; the first node of an address is the example's own, so
// what an opened file gives the image comes from the example's items.
QByteArray DataLine(int i, const QByteArray& caption) {
    return "    <Data caption=\"" + caption + QByteArray::number(i) + "\"" +
           g_filledAttributes[i % g_filledAttributes.size()] + "></Data>";
}

// The example template with generated groups of 16 data lines before the
// root's end, up to Lines lines (or Bytes bytes, when given). Caption: the
// data lines' captions, before their number.
QByteArray BigTemplate(int lines, qsizetype bytes, const QByteArray& caption) {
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
    for (int i = 0, g = 0; bytes > 0 ? out.size() < bytes : count + 18 <= lines; count += 18, ++g) {
        out += "  <Group caption=\"Group " + QByteArray::number(g) + "\">\r\n";
        for (int k = 0; k < 16; ++k, ++i)
            out += DataLine(i, caption) + "\r\n";
        out += "  </Group>\r\n";
    }
    return out + end + "\r\n";
}

// Captions of the generated lines: long ones (about 90 bytes a node) and
// short ones, as dense in nodes as the example template (about 70).
const QByteArray kLongCaption = "Generated item of a large template ";
const QByteArray kShortCaption = "Section ";

// Nodes of a template as the chooser makes them: the root and every element.
int NodesOf(const QByteArray& templ) {
    return 1 + int(templ.count("<Data ")) + int(templ.count("<Group "));
}

// Answers the modal windows as soon as they are shown, in order. Each
// answer names the window it is for, so that a window still open while an
// answer's handler works (the chooser during its OK pass) is not answered
// again with the next one.
class Answers {
public:
    using Action = std::function<void(QWidget*)>;
    using Match = std::function<bool(QWidget*)>;
    Answers() {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start();
    }
    void Then(Match m, Action a) { m_queue.push_back({std::move(m), std::move(a)}); }
    size_t Given = 0;

private:
    void Tick() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || m_queue.empty() || !m_queue.front().first(w)) return;
        Action a = std::move(m_queue.front().second);
        m_queue.erase(m_queue.begin());
        ++Given;
        a(w);
    }
    QTimer m_timer;
    std::vector<std::pair<Match, Action>> m_queue;
};

bool IsFileDialog(QWidget* w) {
    return qobject_cast<QFileDialog*>(w) != nullptr;
}
bool IsChooser(QWidget* w) {
    return w == ParsFrm;
}

Answers::Action ChooseFile(const QString& path) {
    return [path](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        if (auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(path);
        d->selectFile(path);
        static_cast<QDialog*>(d)->done(QDialog::Accepted);
    };
}

// The click on the chooser's OK button: its handler, with the pass over
// every node, runs as for the user's click.
Answers::Action ChooserOk() {
    return [](QWidget*) { ParsFrm->Button1->click(); };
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

// The main window shows the result: its whole window repainted after the
// events the handler left (layouts, updates).
void RepaintMainWindow() {
    QCoreApplication::sendPostedEvents();
    MainFrm->repaint();
}

// File Open of File in a folder whose template is Templ: the time in ms from
// the click to the repainted window, -1 when it did not run through.
double TimeFileOpen(const QString& folder, const QString& file, std::vector<double>& holds) {
    MainFrm->ProgramDir = folder;
    HoldProbe probe;
    Answers answers;
    answers.Then(IsFileDialog, ChooseFile(file));
    answers.Then(IsChooser, ChooserOk());
    QElapsedTimer t;
    t.start();
    if (!Handled([] { MainFrm->SpeedButton3Click(); })) return -1;
    RepaintMainWindow();
    const double ms = MsSince(t);
    holds.push_back(probe.Longest());
    return answers.Given == 2 ? ms : -1;
}

// File Save with the sections of Mask from the screen and the chooser's items
// as they are.
double TimeFileSave(const QString& folder, const QString& file, quint8 mask,
                    std::vector<double>& holds) {
    MainFrm->ProgramDir = folder;
    MainFrm->SectionsMask = mask;
    QFile::remove(file);
    HoldProbe probe;
    Answers answers;
    answers.Then(IsChooser, ChooserOk());
    answers.Then(IsFileDialog, ChooseFile(file));
    QElapsedTimer t;
    t.start();
    if (!Handled([] { MainFrm->SpeedButton4Click(); })) return -1;
    RepaintMainWindow();
    const double ms = MsSince(t);
    holds.push_back(probe.Longest());
    return answers.Given == 2 && QFile::exists(file) ? ms : -1;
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

// Work longer than this shows the busy indication: the event loop runs
// (the picture plays, the window is repainted) at least this often.
constexpr double MaxHoldMs = 500;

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
    HoldProbe probe; // over the start-up sequence
    MainFrm->FormActivate();
    WaitProcessingEvents(0);
    // The chooser's rows laid out, as they are when it is first shown.
    ParsFrm->TreeView1->doItemsLayout();
    const double ms = MsSince(t);
    const double hold = probe.Longest();
    // The peak of this program's own memory (the high-water mark of the
    // process image; the usage figure of the process would count the
    // benchmark that started it, as it was when it started it).
    long peakKb = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                peakKb = line.mid(6).trimmed().split(' ').first().toLong();
    std::printf("startup %.1f %ld %d %.1f\n", ms, peakKb, ParsFrm->NodeCount(), hold);
    std::fflush(stdout);
    std::_Exit(0); // the figures are out; tearing the windows down is not measured
}

struct Startup {
    double ms = -1;
    double rssMb = 0;
    int nodes = 0;
    double holdMs = 0; // the longest hold of the event loop
};

Startup RunStartup(const QString& exe, const QString& folder, int runs) {
    std::vector<double> ms, rss, hold;
    Startup s;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        p.start(exe, {QStringLiteral("--startup"), folder});
        if (!p.waitForFinished(300000)) return s;
        const QList<QByteArray> f =
            p.readAllStandardOutput().trimmed().split('\n').last().split(' ');
        if (f.size() != 5 || f[0] != "startup") return s;
        ms.push_back(f[1].toDouble());
        rss.push_back(f[2].toDouble() / 1024.0);
        s.nodes = f[3].toInt();
        hold.push_back(f[4].toDouble());
    }
    s.ms = Median(ms);
    s.rssMb = Median(rss);
    s.holdMs = Median(hold);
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
    if (!FindFilledAttributes()) {
        std::fprintf(stderr, "file-bench: the converter fills no line of the example\n");
        return 2;
    }

    QTemporaryDir tmp;
    if (!tmp.isValid()) return 2;
    // FILE_BENCH_KEEP=1 keeps the generated folders, for a closer look.
    tmp.setAutoRemove(qEnvironmentVariableIsEmpty("FILE_BENCH_KEEP"));
    if (!tmp.autoRemove()) std::printf("folders kept in %s\n", qPrintable(tmp.path()));
    const QDir root(tmp.path());

    struct Case {
        const char* name;
        QByteArray templ;
        bool files; // File Open and File Save measured
    };
    const QByteArray example = ReadAll(kData + QStringLiteral("/template.xml"));
    constexpr qsizetype TenMb = 10 * 1024 * 1024;
    std::vector<Case> cases = {
        {"example", example, true},
        {"t8k", BigTemplate(8000, 0, kShortCaption), true},
        {"t16k", BigTemplate(16000, 0, kShortCaption), true},
        {"t10mb", BigTemplate(0, TenMb, kLongCaption), false},
        {"dense", BigTemplate(0, TenMb, kShortCaption), true},
    };
    enum { Example, T8k, T16k, T10mb, Dense };
    std::vector<QString> opened(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const QDir folder(root.filePath(QString::fromLatin1(c.name)));
        QDir().mkpath(folder.path());
        if (!PrepareFolder(folder, c.templ)) return 2;
        // The file to open: the example dump converted with this template,
        // as the converter writes it.
        QByteArray file;
        if (!Handled([&] {
                opened[i] =
                    ConvertDumpFile(folder.path(), folder.filePath(QStringLiteral("example.csd")))
                        .OutputFile;
                file = ReadAll(opened[i]);
            }))
            return 2;
        std::printf("%-8s template %d lines (%d data lines, %d nodes, %.1f bytes a node, %.1f MB), "
                    "converted file %d data lines (%.1f MB)\n",
                    c.name, int(c.templ.count('\n')), int(c.templ.count("</Data>")),
                    NodesOf(c.templ), double(c.templ.size()) / NodesOf(c.templ),
                    c.templ.size() / 1048576.0, int(file.count("</Data>")),
                    file.size() / 1048576.0);
    }
    std::fflush(stdout);

    bool met = true;
    // 3. Start-up, each in a process of its own (before this process grows).
    const QString exe = QCoreApplication::applicationFilePath();
    const Startup s0 = RunStartup(exe, root.filePath(QStringLiteral("example")), runs);
    std::printf("start-up: example %.0f ms, %.0f MB peak\n", s0.ms, s0.rssMb);
    for (const int big : {T10mb, Dense}) {
        const Startup s1 =
            RunStartup(exe, root.filePath(QString::fromLatin1(cases[big].name)), runs);
        if (s0.ms < 0 || s1.ms < 0) {
            std::fprintf(stderr, "file-bench: the start-up did not run through\n");
            return 2;
        }
        const double templMb = cases[big].templ.size() / 1048576.0;
        const bool startTime = s1.ms - s0.ms < 2000;
        const bool startMem = s1.rssMb <= s0.rssMb + 10 * templMb;
        const bool startHold = s1.holdMs < MaxHoldMs;
        met = met && startTime && startMem && startHold;
        std::printf("start-up with the %s 10 MB template (%d nodes, %.0f bytes a node): %.0f ms, "
                    "%.0f ms beyond the example's; goal under 2000 ms: %s\n",
                    big == Dense ? "node-dense" : "long-caption", s1.nodes,
                    double(cases[big].templ.size()) / s1.nodes, s1.ms, s1.ms - s0.ms,
                    Verdict(startTime));
        std::printf("start-up with the %s 10 MB template: peak %.1f MB, %.0f bytes a node beyond "
                    "the example's; goal at most %.1f MB (the example's plus ten times %.1f MB): "
                    "%s\n",
                    big == Dense ? "node-dense" : "long-caption", s1.rssMb,
                    (s1.rssMb - s0.rssMb) * 1048576.0 / s1.nodes, s0.rssMb + 10 * templMb, templMb,
                    Verdict(startMem));
        std::printf("start-up with the %s 10 MB template: the event loop held at most %.0f ms at "
                    "a time; goal under %.0f ms: %s\n",
                    big == Dense ? "node-dense" : "long-caption", s1.holdMs, MaxHoldMs,
                    Verdict(startHold));
        std::fflush(stdout);
    }

    // The program as it starts, in the example's folder, the Configuration
    // page in front (the page the opened files fill).
    QDir::setCurrent(root.filePath(QStringLiteral("example")));
    CreateAllWindows();
    MainFrm->show();
    MainFrm->FormActivate();
    WaitProcessingEvents(0);
    MainFrm->TabbedNotebook1->setCurrentIndex(0);

    // 1. File Open and 2. File Save.
    std::vector<double> open(cases.size(), -1), save(cases.size(), -1);
    std::vector<double> openHold(cases.size()), saveHold(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        if (!cases[i].files) continue;
        const QString folder = root.filePath(QString::fromLatin1(cases[i].name));
        // A first load of the template, as the start-up makes it.
        ParsFrm->LoadTemplate(QDir(folder).filePath(QStringLiteral("template.xml")));
        std::vector<double> openHolds, saveHolds;
        open[i] = Repeat(runs, [&] { return TimeFileOpen(folder, opened[i], openHolds); });
        save[i] = Repeat(runs, [&] {
            // The items of the opened file as File Open left them: the
            // screen's sections add nothing the file path depends on.
            return TimeFileSave(folder, QDir(folder).filePath(QStringLiteral("out.xml")), 0,
                                saveHolds);
        });
        openHold[i] = Median(openHolds);
        saveHold[i] = Median(saveHolds);
        if (open[i] < 0 || save[i] < 0) {
            std::fprintf(stderr, "file-bench: File Open or File Save of %s did not run through\n",
                         cases[i].name);
            return 2;
        }
        std::printf("%-8s File Open %.0f ms, File Save %.0f ms; the event loop held at most "
                    "%.0f ms and %.0f ms at a time\n",
                    cases[i].name, open[i], save[i], openHold[i], saveHold[i]);
        std::fflush(stdout);
    }
    const double openRatio = open[T16k] / open[T8k];
    const double saveRatio = save[T16k] / save[T8k];
    met = met && openRatio <= 2.2 && open[Dense] < 3000 && saveRatio <= 2.2;
    std::printf("File Open, template and converted file doubled: %.0f ms / %.0f ms = %.2f; goal "
                "at most 2.2: %s\n",
                open[T16k], open[T8k], openRatio, Verdict(openRatio <= 2.2));
    std::printf("File Open of the node-dense 10 MB template's converted file: %.0f ms; goal under "
                "3000 ms: %s\n",
                open[Dense], Verdict(open[Dense] < 3000));
    std::printf("File Save, template doubled: %.0f ms / %.0f ms = %.2f; goal (linear) at most "
                "2.2: %s\n",
                save[T16k], save[T8k], saveRatio, Verdict(saveRatio <= 2.2));
    std::printf("File Save of the node-dense 10 MB template: %.0f ms (no goal of its own)\n",
                save[Dense]);
    const bool holds = openHold[Dense] < MaxHoldMs && saveHold[Dense] < MaxHoldMs;
    met = met && holds;
    std::printf("File Open and File Save of the node-dense 10 MB template: the event loop held "
                "at most %.0f ms and %.0f ms at a time; goal under %.0f ms: %s\n",
                openHold[Dense], saveHold[Dense], MaxHoldMs, Verdict(holds));

    // 4. The chooser with the node-dense 10 MB template.
    const QString big = root.filePath(QStringLiteral("dense/template.xml"));
    const double load = Repeat(runs, [&] {
        QElapsedTimer t;
        t.start();
        ParsFrm->LoadTemplate(big);
        ParsFrm->TreeView1->doItemsLayout();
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
    std::printf("chooser, node-dense 10 MB template (%d nodes): load %.0f ms, click on the root's "
                "state picture %.0f ms, scroll and paint %.1f ms; goal (responsive) each under "
                "100 ms: %s\n",
                ParsFrm->NodeCount(), load, toggle, paint, Verdict(responsive));
    met = met && responsive;
    std::fflush(stdout);
    // The windows are not torn down (that is not measured), so the folders
    // go by hand.
    if (tmp.autoRemove()) tmp.remove();
    std::_Exit(met ? 0 : 1);
}
