#include "tools/FtFrm.h"

#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "editor/Layout.h"
#include "widgets/ResourceLocalizer.core.h"

TFtFrm* FtFrm = nullptr;

TFtFrm::TFtFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFtFrm"));
    setWindowTitle(QStringLiteral("Factory test"));
    SetFixedForm(this, 480, 420, false);
    Panel2 = Place<QFrame>(this, "Panel2", 8, 8, 464, 120);
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setAutoFillBackground(true);
    Panel1 = Place<QFrame>(this, "Panel1", 8, 136, 464, 40);
    Panel1->setFrameShape(QFrame::Panel);
    Label2 = Place<QLabel>(Panel1, "Label2", 4, 4, 456, 32);
    Label2->setAlignment(Qt::AlignCenter);
    QFont big = Label2->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    Label2->setFont(big);
    ListBox1 = Place<QListWidget>(this, "ListBox1", 8, 184, 464, 160);
    ListBox1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ListBox1->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    Edit1 = Place<QLineEdit>(this, "Edit1", 8, 352, 464, 24);
    Edit1->setReadOnly(true);
    ListBox2 = Place<QListWidget>(this, "ListBox2", 0, 0, 10, 10);
    ListBox2->hide();
    Button1 = Place<QPushButton>(this, "Button1", 372, 384, 100, 28);
    Button1->setText(QStringLiteral("Close"));
    Timer84 = new QTimer(this);
    Timer84->setObjectName(QStringLiteral("Timer84"));
    Timer84->setInterval(350);
}

void TFtFrm::init_language() {
    setWindowTitle(LoadText(140));
    Button1->setText(LoadText(68));
}
