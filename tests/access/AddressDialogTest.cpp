// The address dialog opened from the Configuration page's button, the new
// address typed with the keys and given with Return or a click on OK: the
// address that goes to the selector is the one the edit shows.
#include <QPushButton>
#include <QTimer>

#include "link/AddrFrm.h"
#include "platform/SpinEdit.h"

#include "AccessFixture.h"
#include "support/BusyIndication.h"
#include "support/UserInput.h"

namespace {

struct AddressCase {
    const char* typed;
    const char* shownTyped; // the edit after the keys
    int sent;               // the data byte of the address change
};

const AddressCase kAddressCases[] = {
    {"10", "10", 10}, {"254", "254", 254}, {"1O", "1", 2}, {"abc", "", 2},    {"77x", "77", 77},
    {"", "", 2},      {"0", "0", 2},       {"1", "1", 2},  {"255", "25", 25},
};

class AddressDialog : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        if (!AddrFrm) AddrFrm = new TAddrFrm;
        QObject::connect(&sim, &SimSelector::FrameReceived, &sim, [this](const QByteArray& f) {
            if (f.size() >= 5 && quint8(f[3]) == 251) {
                sent << int(quint8(f[4]));
                shownAtSend << AddrFrm->SpinEdit1->Text();
            }
        });
    }

    // Opens the dialog with the page's button; the keys are typed into the
    // new address, then OK is given with Return or a click.
    void ChangeAddress(const char* typed, bool byReturn) {
        QTimer::singleShot(0, AddrFrm, [this, typed, byReturn] {
            TSpinEdit* edit = AddrFrm->SpinEdit1;
            Retype(edit, QString::fromLatin1(typed));
            shownTyped = edit->Text();
            if (byReturn)
                QTest::keyClick(edit, Qt::Key_Return);
            else
                Click(AddrFrm->Button1);
            // The dialog is closed in every case; a refusal would leave it open.
            if (AddrFrm->isVisible()) AddrFrm->reject();
        });
        LetBusyIndicationEnd(); // the last exchange is over when the user clicks
        Click(m->Button8);
    }

    QList<int> sent;
    QStringList shownAtSend;
    QString shownTyped;
};

TEST_F(AddressDialog, TheAddressSentIsTheOneTheEditShows) {
    for (const bool byReturn : {true, false}) {
        for (const AddressCase& c : kAddressCases) {
            SCOPED_TRACE(testing::Message()
                         << "typed \"" << c.typed << "\", " << (byReturn ? "Return" : "OK"));
            sent.clear();
            shownAtSend.clear();
            MessageScript::Clear();
            DeviceAddress = 2;
            sim.SetAddress(2);
            ChangeAddress(c.typed, byReturn);
            EXPECT_EQ(shownTyped.toStdString(), c.shownTyped);
            EXPECT_EQ(sent, QList<int>{c.sent});
            EXPECT_EQ(shownAtSend.join(' ').toStdString(), std::to_string(c.sent));
            EXPECT_EQ(MessageScript::Shown(), QStringList{LoadText(52)});
            EXPECT_EQ(DeviceAddress, c.sent);
        }
    }
}

} // namespace
