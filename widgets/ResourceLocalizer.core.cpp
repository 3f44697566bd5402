#include "widgets/ResourceLocalizer.core.h"

int LanguageBase = 0;

QString TResourceLocalizer::LoadLocalizedString(int) { return QString(); }

QString LoadText(int n) { return TResourceLocalizer::LoadLocalizedString(n + LanguageBase); }
