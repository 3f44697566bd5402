#pragma once
// The program's string table: three language blocks (base 1000 English,
// 2000 Italian, 3000 Croatian) compiled in from resources/strings.txt.
#include <QString>

extern int LanguageBase;

class TResourceLocalizer {
public:
    // Entry Ident of the table (base already added); at most 255 characters,
    // empty when the entry is missing.
    static QString LoadLocalizedString(int Ident);
};

// Text N of the selected language: LoadLocalizedString(N + LanguageBase).
QString LoadText(int n);
