// The dump converter: one window, no command line.
#include <QApplication>

#include "converter/dumpconvform.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Tdumpconvform form;
    form.show();
    return app.exec();
}
