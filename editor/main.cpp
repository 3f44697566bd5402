#include "editor/MainFrm.h"
#include "platform/Application.h"

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    MainFrm = new TMainFrm;
    MainFrm->show();
    return app.exec();
}
