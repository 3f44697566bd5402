// The transfer tests' fixture (template, settings and catalog in a working
// folder, answers for the chooser and the file dialogs), built into this
// program as well for the faults of Upload and Download.
#include "tests/exchange/ExchangeFixture.cpp"
