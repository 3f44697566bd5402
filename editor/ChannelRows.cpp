// The sixteen coin channel rows on the two Channels pages and their codec.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QTabWidget>

#include "editor/ChannelRecord.core.h"
#include "editor/MainFrm.h"
#include "platform/PlainText.h"
#include "widgets/Layout.h"
#include "widgets/ResourceLocalizer.core.h"
#include "widgets/umEdit.h"

namespace {

const char* const ParamNames[6] = {"AM1", "PH1", "AM2", "PH2", "PI3", "DIM"};
// The items follow the order of the 4-bit CVF field, so list index i is field value i; MintItems
// does the same for the 2-bit Mint field.
const char* const CvfItems[16] = {"001", "002", "2.5", "005", "010", "020", "025", "050",
                                  "100", "200", "250", "500", "1K0", "2K0", "5K0", "..."};
const char* const MintItems[4] = {"A", "B", "C", "."};

// Geometry of a page (pixels).
constexpr int RowTop = 50;
// Rows are 44 pixels apart and each frame is 42 high, leaving a 2-pixel gap; eight rows from y =
// 50 end at 50 + 8 * 44 = 402.
constexpr int RowHeight = 44;
constexpr int RowLeft = 6;
constexpr int RowWidth = 916;
constexpr int ParamLeft = 40;  // first parameter panel, in the row
constexpr int ParamPitch = 86; // distance of the parameter panels
constexpr int ParamWidth = 82;
constexpr int EditWidth = 36;
constexpr int StatusLeft = 564;
constexpr int StatusWidth = 96;
constexpr int OptionsLeft = 668;
// The four option lists sit left to right with 4-pixel gaps: Dir at 668, CVF at 716, Mint at 778
// and CC at 822, whose right edge at 870 stays left of Val. at 874.
constexpr int DirWidth = 44, CvfWidth = 58, MintWidth = 40, CcWidth = 48, OptionGap = 4;
constexpr int ValLeft = 874;
constexpr int ValWidth = 36;

QLabel* Heading(QWidget* page, const QString& text, int x, int y, int w, int h = 16) {
    auto* label = NewPlainLabel(page, text);
    label->setGeometry(x, y, w, h);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

int CvfLeft() {
    return OptionsLeft + DirWidth + OptionGap;
}
int MintLeft() {
    return CvfLeft() + CvfWidth + OptionGap;
}
int CcLeft() {
    return MintLeft() + MintWidth + OptionGap;
}

// Headings are placed in page coordinates, so RowLeft is added to the in-row positions that the
// rows themselves use.
void BuildHeadings(QWidget* page) {
    const int x0 = RowLeft;
    QFont bold = page->font();
    bold.setBold(true);
    // The group heading spans the six parameter panels: 6 * 86 - 4 = 512 pixels, the pitch times
    // six minus the 4-pixel gap after the last 82-pixel panel.
    Heading(page, QStringLiteral("Parameter / tollerance"), x0 + ParamLeft, 4, 6 * ParamPitch - 4)
        ->setFont(bold);
    for (int p = 0; p < 6; ++p)
        Heading(page, QString::fromLatin1(ParamNames[p]), x0 + ParamLeft + p * ParamPitch, 24,
                ParamWidth);
    Heading(page, QStringLiteral("Status"), x0 + StatusLeft, 4, StatusWidth)->setFont(bold);
    Heading(page, QStringLiteral("ccTalk  Sel."), x0 + StatusLeft, 20, StatusWidth, 14);
    Heading(page, QStringLiteral("Fake    En."), x0 + StatusLeft, 33, StatusWidth, 14);
    Heading(page, QStringLiteral("Options"), x0 + OptionsLeft, 4, CcLeft() + CcWidth - OptionsLeft)
        ->setFont(bold);
    Heading(page, QStringLiteral("Dir."), x0 + OptionsLeft, 24, DirWidth);
    Heading(page, QStringLiteral("CVF"), x0 + CvfLeft(), 24, CvfWidth);
    Heading(page, QStringLiteral("Mint"), x0 + MintLeft(), 24, MintWidth);
    Heading(page, QStringLiteral("CC"), x0 + CcLeft(), 24, CcWidth);
    Heading(page, QStringLiteral("Val."), x0 + ValLeft, 24, ValWidth);
}

// Number edits take 0 to 255 in at most three digits, the range of one record byte. They start at
// "0", so an untouched row encodes without an error.
TumNumberEdit* NumberEdit(QWidget* parent, int number, int x, int y) {
    auto* edit = PlaceN<TumNumberEdit>(parent, "umNumberEdit", number, x, y, EditWidth, 22);
    edit->SetMaxValue(255);
    edit->setMaxLength(3);
    edit->SetAlignment(taRightJustify);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setBold(true);
    edit->setFont(font);
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Text, QColor(0, 0, 128));
    edit->setPalette(pal);
    edit->setText(QStringLiteral("0"));
    return edit;
}

QComboBox* List(QWidget* parent, int number, int x, int y, int w, const QStringList& items) {
    auto* box = PlaceN<QComboBox>(parent, "ComboBox", number, x, y, w, 22);
    box->addItems(items);
    box->setCurrentIndex(-1);
    return box;
}

} // namespace

void TMainFrm::BuildChannelPages(QWidget* page1, QWidget* page2) {
    ChannelPage1 = page1;
    ChannelPage2 = page2;
    QStringList dirItems;
    for (int i = 0; i < SorterItems; ++i)
        dirItems << QString::number(i);
    QStringList cvfItems, mintItems;
    for (const char* s : CvfItems)
        cvfItems << QString::fromLatin1(s);
    for (const char* s : MintItems)
        mintItems << QString::fromLatin1(s);

    for (QWidget* page : {page1, page2})
        BuildHeadings(page);

    // Channels 1 to 8 go on the first page and 9 to 16 on the second, each page starting at the
    // same top: channel 9 gets y = 50 like channel 1.
    for (int n = 1; n <= ChannelCount; ++n) {
        QWidget* page = n <= 8 ? page1 : page2;
        const int y = RowTop + ((n - 1) % 8) * RowHeight;
        auto* row = PlaceN<QFrame>(page, "ChannelPanel", n, RowLeft, y, RowWidth, RowHeight - 2);
        row->setFrameShape(QFrame::Panel);
        row->setFrameShadow(QFrame::Raised);

        auto* number = NewPlainLabel(row, QString::number(n) + QLatin1Char('.'));
        number->setObjectName(QStringLiteral("ChannelLabel") + QString::number(n));
        number->setGeometry(6, 11, 30, 20);
        QFont bold = number->font();
        bold.setBold(true);
        number->setFont(bold);

        // Each channel owns 13 number-edit numbers: base+1 to base+12 for the parameters and 13 *
        // n for Val. Channel 2 uses 14 to 25 and 26.
        const int base = 13 * (n - 1);
        for (int p = 1; p <= 6; ++p) {
            auto* panel = new QFrame(row);
            panel->setGeometry(ParamLeft + (p - 1) * ParamPitch, 4, ParamWidth, 34);
            panel->setFrameShape(QFrame::StyledPanel);
            panel->setFrameShadow(QFrame::Sunken);
            // In a panel, the odd number is the value edit on the left and the even number the
            // tolerance edit on the right; PH1 of channel 1 uses edits 3 and 4.
            umNumberEdit[base + 2 * p - 1] = NumberEdit(panel, base + 2 * p - 1, 3, 6);
            umNumberEdit[base + 2 * p] =
                NumberEdit(panel, base + 2 * p, ParamWidth - EditWidth - 3, 6);
        }

        // Status boxes: ccTalk and Sel. on top, Fake and En. below.
        const int cb = 4 * (n - 1);
        // Each channel owns check-box and list numbers cb + 1 to cb + 4. Check boxes are numbered
        // ccTalk, Sel., En., Fake, and the decode and encode code below relies on that numbering,
        // not on where the boxes sit on screen.
        auto box = [&](int k, int x, int yy) {
            auto* c = PlaceN<QCheckBox>(row, "CheckBox", cb + k, StatusLeft + x, yy, 20, 18);
            ChannelCheckBox[cb + k] = c;
        };
        box(1, 22, 3);  // ccTalk
        box(2, 62, 3);  // Sel.
        box(4, 22, 21); // Fake
        box(3, 62, 21); // En.

        ChannelComboBox[cb + 1] = List(row, cb + 1, OptionsLeft, 10, DirWidth, dirItems);
        ChannelComboBox[cb + 2] = List(row, cb + 2, CvfLeft(), 10, CvfWidth, cvfItems);
        ChannelComboBox[cb + 3] = List(row, cb + 3, MintLeft(), 10, MintWidth, mintItems);
        // The CC list is created empty; while it has no items, StringToChannel shows any decoded
        // CC as no selection.
        ChannelComboBox[cb + 4] = List(row, cb + 4, CcLeft(), 10, CcWidth, {});

        umNumberEdit[13 * n] = NumberEdit(row, 13 * n, ValLeft, 10);
    }
}

void TMainFrm::init_language_channels() {
    // The page names, where the pages sit in a notebook.
    const std::pair<QWidget*, int> pages[2] = {{ChannelPage1, 61}, {ChannelPage2, 62}};
    // Tab texts come from resource texts 61 and 62; a page that is still null is skipped.
    for (const auto& [page, text] : pages) {
        if (!page) continue;
        // The search stops at the nearest QTabWidget ancestor; if the page is not one of its tabs,
        // no text changes.
        for (QWidget* w = page->parentWidget(); w; w = w->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
                const int index = tabs->indexOf(page);
                if (index >= 0) tabs->setTabText(index, LoadText(text));
                break;
            }
        }
    }
}

// A channel number outside 1 to 16, a record shorter than 16 bytes or rows not built yet all leave
// the screen unchanged, because every check comes before ChannelFlagsHigh is stored.
void TMainFrm::StringToChannel(quint8 n, const QByteArray& Rec) {
    if (n < 1 || n > ChannelCount) return;
    ChannelRowState row;
    quint8 high = 0;
    if (!DecodeChannelRecord(Rec, row, high)) return;
    const int base = 13 * (n - 1);
    if (!umNumberEdit[base + 1]) return; // the rows are not built
    ChannelFlagsHigh[n - 1] = high;
    for (int k = 0; k < 12; ++k) {
        // Record bytes 0..5 are the values, 6..11 the tolerances of parameter k mod 6.
        const int p = k % 6 + 1;
        // Example for channel 2 (base 13): byte 1, the PH1 value, goes to edit 16, and byte 7, the
        // PH1 tolerance, goes to edit 17.
        const int number = k < 6 ? base + 2 * p - 1 : base + 2 * p;
        umNumberEdit[number]->setText(row.Params[k]);
    }
    const int cb = 4 * (n - 1);
    ChannelCheckBox[cb + 1]->setChecked(row.CcTalk);
    ChannelCheckBox[cb + 2]->setChecked(row.Sel);
    ChannelCheckBox[cb + 3]->setChecked(row.En);
    ChannelCheckBox[cb + 4]->setChecked(row.Fake);
    const int indexes[4] = {row.Dir, row.Cvf, row.Mint, row.Cc};
    for (int k = 0; k < 4; ++k) {
        QComboBox* list = ChannelComboBox[cb + 1 + k];
        // An index the list cannot show becomes no selection, so no index past the end of a list
        // is ever set.
        list->setCurrentIndex(indexes[k] < list->count() ? indexes[k] : -1);
    }
    umNumberEdit[13 * n]->setText(row.Value);
}

QByteArray TMainFrm::ChannelToString(quint8 n) {
    if (n < 1 || n > ChannelCount) return QByteArray();
    const int base = 13 * (n - 1);
    if (!umNumberEdit[base + 1]) return QByteArray();
    ChannelRowState row;
    for (int k = 0; k < 12; ++k) {
        const int p = k % 6 + 1;
        const int number = k < 6 ? base + 2 * p - 1 : base + 2 * p;
        row.Params[k] = umNumberEdit[number]->text();
    }
    row.Value = umNumberEdit[13 * n]->text();
    const int cb = 4 * (n - 1);
    row.CcTalk = ChannelCheckBox[cb + 1]->isChecked();
    row.Sel = ChannelCheckBox[cb + 2]->isChecked();
    row.En = ChannelCheckBox[cb + 3]->isChecked();
    row.Fake = ChannelCheckBox[cb + 4]->isChecked();
    row.Dir = ChannelComboBox[cb + 1]->currentIndex();
    row.Cvf = ChannelComboBox[cb + 2]->currentIndex();
    row.Mint = ChannelComboBox[cb + 3]->currentIndex();
    row.Cc = ChannelComboBox[cb + 4]->currentIndex();
    // The upper flag bits kept by the last StringToChannel for this channel are written back, so
    // bits that have no box survive a round trip. EncodeChannelRecord throws EConvertError when an
    // edit holds no decimal number.
    return EncodeChannelRecord(row, ChannelFlagsHigh[n - 1]);
}
