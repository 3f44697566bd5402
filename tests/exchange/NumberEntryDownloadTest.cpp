// Number entries of the Configuration page typed with the keys and sent with
// a click on Download while the edit still holds what was typed: the
// selector gets the values the page shows, and an Upload shows them again.
#include <QToolButton>

#include "platform/SpinEdit.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/BusyIndication.h"
#include "tests/support/UserInput.h"

namespace {

class NumberDownload : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        ASSERT_TRUE(sim.SetMemory(SimSelector::MemoryStart, ExampleMemory()));
        // The start-up's "Stop time min" of 06.
        m->SpinEdit[8]->SetMinValue(6);
    }

    void Upload() {
        answers.Then(ChooserOk());
        LetBusyIndicationEnd();
        Click(m->SpeedButton10);
        ASSERT_EQ(MessageScript::Last(), Text(192));
        LetBusyIndicationEnd(); // the user's keys come after the exchange
    }
};

TEST_F(NumberDownload, TheSelectorGetsTheValuesThePageShows) {
    Upload();
    m->ComboBox[93]->setCurrentIndex(2); // the value multiplier "2"
    const struct {
        int edit;
        const char* typed;
        const char* shown; // once downloaded
        quint16 address;
        int byte;
    } cases[] = {
        {1, "0", "1", 0x07A0, 0x01},     // Credit, 1..255
        {8, "4", "6", 0x07A7, 0x06},     // Stop time, "Stop time min"..255
        {13, "2", "0", 0x07AC, 0x00},    // Multiprice mode, 0..1
        {36, "9", "0", 0x07AE, 0x20},    // Decimals, 0..3, beside the multiplier
        {12, "300", "30", 0x07AB, 0x1E}, // Input value multiplier, 0..255
    };
    for (const auto& c : cases)
        Retype(m->SpinEdit[size_t(c.edit)], QString::fromLatin1(c.typed));
    m->SpinEdit[12]->setFocus(); // the focus stays in the last edit typed
    MessageScript::Clear();
    answers.Then(ChooserOk());
    LetBusyIndicationEnd();
    Click(m->SpeedButton9);
    ASSERT_EQ(MessageScript::Last(), Text(192));
    ASSERT_EQ(sim.StoreCount(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "SpinEdit" << c.edit << " typed \"" << c.typed << "\"");
        EXPECT_EQ(m->SpinEdit[size_t(c.edit)]->Text().toStdString(), c.shown);
        EXPECT_EQ(int(quint8(Mem(sim, c.address, 1)[0])), c.byte);
    }

    // The round trip is stable: an Upload shows the same values.
    for (const auto& c : cases)
        m->SpinEdit[size_t(c.edit)]->SetValue(200);
    Upload();
    for (const auto& c : cases)
        EXPECT_EQ(m->SpinEdit[size_t(c.edit)]->Text().toStdString(), c.shown)
            << "SpinEdit" << c.edit;
}

} // namespace
