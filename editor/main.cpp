/*
 * Runs the editor: creates all windows, shows the main one, runs the event loop, then destroys
 * them.
 */
#include "editor/MainFrm.h"
#include "editor/Program.h"
#include "platform/Application.h"

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    CreateAllWindows();
    MainFrm->show();
    const int result = app.exec();
    DestroyAllWindows();
    return result;
}
