/*
 * Builds the shared frame of the OK/Cancel dialogs. The constructor fixes the title, flags,
 * modality and size. AddOkCancel then adds the two buttons, wired through Guarded to the
 * subclass's Button1Click and to Button2Click. Each show that the program starts centres the
 * dialog and calls FormActivate.
 */
#include "link/OkCancelDialog.h"

#include <QPushButton>
#include <QShowEvent>

#include "platform/Guarded.core.h"
#include "platform/WindowPlacement.h"

TOkCancelDialog::TOkCancelDialog(QWidget* parent, const QString& className, const QString& caption,
                                 int clientWidth, int clientHeight)
    : QDialog(parent) {
    setObjectName(className);
    setWindowTitle(caption);
    // A customized window with only the title hint gets a title bar without the close, minimize or
    // maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFixedSize(clientWidth, clientHeight);
}

void TOkCancelDialog::AddOkCancel(int okX, int cancelX, int y) {
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(okX, y, 80, 26);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));

    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(cancelX, y, 80, 26);
    Button2->setAutoDefault(false);
    connect(Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));
}

void TOkCancelDialog::Button2Click() {
    reject();
}

void TOkCancelDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shows that the window system sends, such as a restore from minimized, are skipped, so the
    // edits are not cleared again.
    if (event->spontaneous()) return;
    CentreOnDesktop(this);
    Guarded([this] { FormActivate(); })();
}
