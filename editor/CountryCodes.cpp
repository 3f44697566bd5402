// The country codes: the channel rows' country lists and the three code lists.
#include <QComboBox>
#include <array>

#include "editor/ChannelRecord.core.h"
#include "editor/MainFrm.h"
#include "editor/Settings.core.h"
#include "editor/SorterRules.core.h"
#include "platform/ListItems.h"

namespace {

// Gives a list new items and keeps its selected index.
void SetItemsKeepingIndex(QComboBox* list, const QStringList& items) {
    if (!list) return;
    const int index = list->currentIndex();
    list->clear();
    list->addItems(items);
    // A selected index beyond the new list becomes no selection: index 5 with three new items
    // gives -1. An index of -1 stays -1.
    list->setCurrentIndex(index < list->count() ? index : -1);
}

} // namespace

void TMainFrm::RefreshCountryCodes() {
    const QStringList codes = CountryCodeItems(CountryCodes);
    for (int n = 1; n <= ChannelCount; ++n)
        SetItemsKeepingIndex(ChannelComboBox[size_t(4 * n)], codes);

    const TSettingsFile settings(SettingsPath);
    for (int j = 0; j < 3; ++j) {
        QComboBox* list = ComboBox[size_t(90 + j)];
        if (!list) continue;
        // List j shows the country whose code is the j-th element of codes; an index past the end
        // of codes yields a default-constructed string.
        list->setCurrentIndex(CountryNameIndex(settings, ItemsOf(list), codes.value(j)));
    }
}

void TMainFrm::Button7Click() {
    std::array<QString, 3> names;
    for (int j = 0; j < 3; ++j) {
        const QComboBox* list = ComboBox[size_t(90 + j)];
        // A list with nothing selected leaves its name default-constructed.
        if (list && list->currentIndex() >= 0) names[size_t(j)] = list->currentText();
    }
    CountryCodes = ChosenCountryCodes(TSettingsFile(SettingsPath), names);
    // Redrawn after the store, so the channel lists and the three lists show the new codes.
    RefreshCountryCodes();
}
