// File Open and File Save of coin selector XML files.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <exception>
#include <optional>

#include "editor/MainFrm.h"
#include "exchange/AddressMap.core.h"
#include "exchange/FileWorkIndication.h"
#include "exchange/ParsFrm.h"
#include "exchange/TemplateFill.core.h"
#include "platform/FileWriter.core.h"
#include "platform/Messages.h"
#include "widgets/ResourceLocalizer.core.h"

namespace {

// The chosen file of a file dialog; empty when it was cancelled.
QString ChosenFile(QFileDialog* dialog) {
    if (dialog->exec() != QDialog::Accepted) return QString();
    const QStringList files = dialog->selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

} // namespace

bool TMainFrm::MayWriteOver(const QString& Chosen, const QString& Written) {
    if (QFileInfo(Written) == QFileInfo(Chosen) || !QFileInfo::exists(Written)) return true;
    return MessageDlg(QDir::toNativeSeparators(Written) + LoadText(327), TMsgDlgType::Confirmation,
                      TMsgButtons::YesNo) == QMessageBox::Yes;
}

QFileDialog* TMainFrm::SaveDialog() {
    if (!SaveDialog1) {
        SaveDialog1 = new QFileDialog(this);
        SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
        SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
        SaveDialog1->setFileMode(QFileDialog::AnyFile);
        // The dialog asks before it overwrites; the chosen name gets ".xml"
        // when it has no extension, so the file it asked for is the one written.
        SaveDialog1->setDefaultSuffix(QStringLiteral("xml"));
        SaveDialog1->setNameFilter(QStringLiteral("Corvanti coin selector xml files (*.xml)"));
    }
    return SaveDialog1;
}

void TMainFrm::SpeedButton3Click() {
    const QString chosen = ChosenFile(OpenDialog1);
    if (chosen.isEmpty()) return;
    const QString temporary = JoinDirFile(ProgramDir, QStringLiteral("temporary.xml"));
    bool marked = false;
    {
        const TFileWorkIndication busy(this);
        // The template comes first, for the keys the merge looks for; a fault
        // of it counts only for a file with the marker, after the file's own.
        std::optional<TTemplateMerge> merge;
        std::exception_ptr templateFault;
        try {
            merge.emplace(
                ReadTemplateLines(JoinDirFile(ProgramDir, QStringLiteral("template.xml"))));
        } catch (...) {
            templateFault = std::current_exception();
        }
        // The chosen file is read whole, in pieces, in one pass that finds
        // the marker and merges; it is closed on every way out.
        ReadFileLines(chosen, [&](QByteArrayView line) {
            if (!marked) marked = HasFormatMarkerText(line);
            if (merge && !merge->Complete()) merge->AddFileLine(line);
        });
        if (marked) {
            if (templateFault) std::rethrow_exception(templateFault);
            // The file is replaced where a link leads: never over a data file,
            // and never through a link (symbolic or another name of a file).
            RefuseToOverwrite(temporary, DataFiles(ProgramDir));
            RefuseLinkedFile(temporary);
            WriteWholeFile(temporary, JoinCrLf(merge->Lines()));
        }
    }
    if (!marked) {
        MessageDlg(LoadText(91), TMsgDlgType::Error, TMsgButtons::OK);
        return;
    }

    ParsFrm->setWindowTitle(LoadText(234));
    // The chooser's document takes the file only when it is applied: after
    // a Cancel, or when the file is refused, the document is the one of
    // before, and no later File Save or Download finds the file's items.
    TParsFrm::TTrialLoad trial(ParsFrm, temporary);
    if (ParsFrm->exec() != QDialog::Accepted) return;
    xml_2_screen();
    trial.Keep();
}

void TMainFrm::SpeedButton4Click() {
    screen_2_xml();
    if (AllBuffersEmpty()) {
        MessageDlg(LoadText(29), TMsgDlgType::Error, TMsgButtons::OK);
        return;
    }
    if (!ShowSectionChooser(235)) return;
    const QString chosen = ChosenFile(SaveDialog());
    if (chosen.isEmpty()) return;
    // The file is written with ".xml"; an existing one of that name is
    // replaced only when the user agrees.
    if (!MayWriteOver(chosen, XmlFileNameFor(chosen))) return;
    ParsFrm->SaveSelectedSections(chosen);
}
