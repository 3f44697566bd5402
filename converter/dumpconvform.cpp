/*
 * A fixed-size window for converting dump files: the Open button runs a multi-select file dialog,
 * and ConvertFiles hands each chosen file, with TemplateDir, to ConvertDumpFile. Each result's
 * configuration keys and output lines are copied into three hidden lists. Those lists are cleared
 * per file, so after a run they hold only the last converted file's data. Label2 is the status
 * line, emptied when a run starts and set to "Finished" once every file has converted; errors go
 * through the replaceable ShowError.
 */
#include "converter/dumpconvform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include "exchange/DumpConvert.core.h"
#include "platform/Guarded.core.h"
#include "platform/PlainText.h"
#include "platform/WindowPlacement.h"

Tdumpconvform::Tdumpconvform(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Tdumpconvform"));
    setWindowTitle(QStringLiteral("Corvanti CSD to XML dump converter ver 1.2"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // With CustomizeWindowHint and only WindowTitleHint, the title bar asks for no minimise,
    // maximise or close buttons, and the Exit button closes the window.
    setFixedSize(558, 97);

    Label1 = NewPlainLabel(
        this,
        QStringLiteral("Open one or more csd files. They will be automatically converted into xml "
                       "files with same name(s) and directory."));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 8, 534, 34);
    Label1->setWordWrap(true);

    Button3 = new QPushButton(QStringLiteral("Open file(s)"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setGeometry(12, 56, 100, 29);
    connect(Button3, &QPushButton::clicked, this, Guarded([this] { Button3Click(); }));

    Button2 = new QPushButton(QStringLiteral("Exit"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(446, 56, 100, 29);
    connect(Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));

    Label2 = NewPlainLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(130, 56, 300, 29);
    Label2->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    font.setBold(true);
    Label2->setFont(font);
    Label2->setStyleSheet(QStringLiteral("color: #008000;"));

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setNameFilters(
        {QStringLiteral("Corvanti CSD files (*.csd)"), QStringLiteral("All files (*.*)")});
    OpenDialog1->setFileMode(QFileDialog::ExistingFiles);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setOption(QFileDialog::ReadOnly, false);

    // The three lists are created hidden: they only hold the data of the file being converted and
    // are never laid out on the form.
    for (QListWidget** box : {&ListBox1, &ListBox3, &ListBox4}) {
        *box = new QListWidget(this);
        (*box)->hide();
    }
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox3->setObjectName(QStringLiteral("ListBox3"));
    ListBox4->setObjectName(QStringLiteral("ListBox4"));

    ShowError = [this](const QString& text) {
        QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), text,
                        QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText); // the text names the user's files
        box.exec();
    };
}

void Tdumpconvform::showEvent(QShowEvent* event) {
    // m_activated makes the centring and FormActivate run on the first show only; later shows
    // leave the position and TemplateDir alone.
    if (!m_activated) {
        m_activated = true;
        CentreOnDesktop(this);
        Guarded([this] { FormActivate(); })();
    }
    QWidget::showEvent(event);
}

void Tdumpconvform::FormActivate() {
    TemplateDir = QDir::currentPath();
}

void Tdumpconvform::Button3Click() {
    Label2->clear();
    if (OpenDialog1->exec() != QDialog::Accepted) return;
    ConvertFiles(OpenDialog1->selectedFiles());
}

void Tdumpconvform::ConvertFiles(const QStringList& Files) {
    Label2->clear();
    // ConvertFiles can run before the window was ever shown, when FormActivate has not set
    // TemplateDir yet; the working directory is taken here then.
    if (TemplateDir.isEmpty()) TemplateDir = QDir::currentPath();
    try {
        for (const QString& file : Files) {
            // Clearing per file keeps two files' data from mixing: after a run over files A and B
            // the lists hold only B's keys and lines.
            ListBox1->clear();
            ListBox3->clear();
            ListBox4->clear();
            const TDumpConversion done = ConvertDumpFile(TemplateDir, file);
            for (const QByteArray& key : done.ConfigurationKeys) {
                // Keys and lines are bytes; fromLatin1 maps each byte to one character, so no byte
                // sequence fails to convert.
                ListBox3->addItem(QString::fromLatin1(key));
                ListBox4->addItem(QString::fromLatin1(key));
            }
            QStringList lines;
            lines.reserve(done.Lines.size());
            for (const QByteArray& line : done.Lines)
                lines.append(QString::fromLatin1(line));
            ListBox1->addItems(lines); // one insertion, not one per line
        }
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    // Reached only when the loop ran to its end; an empty Files list also ends here and shows
    // "Finished".
    Label2->setText(QStringLiteral("Finished"));
}

void Tdumpconvform::Button2Click() {
    close();
}
