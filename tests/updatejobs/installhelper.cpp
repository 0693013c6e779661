// Runs the data install of a catalogue folder in a process of its own, so that a test can kill
// it at any moment: installhelper FOLDER PUBLIC_KEY
#include "atualiza/jobs/datainstall.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    const kavrin::update::DataInstall result = kavrin::update::installDataArchive(
        arguments.at(1), kavrin::signature::parsePublicKeys(arguments.at(2)));
    if (!result.ok)
        std::fprintf(stderr, "%s\n", qPrintable(result.error));
    return result.ok ? 0 : 1;
}
