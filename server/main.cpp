// tolvane-server: the demo alert server.
#include "alert_server.h"
#include "server_log.h"
#include "server_options.h"

#include "core/platform/termination_signals.h"

#include <QCoreApplication>

#include <cstdio>

// Exit codes: 0 after the help text or an orderly stop, 2 for bad options, 1 when the server can't
// start.
int main(int argc, char** argv) {
    using namespace tolvane::server;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("tolvane-server");

    ServerOptions options;
    QString message;
    switch (ParseServerOptions(QCoreApplication::arguments(), options, message)) {
        case OptionsOutcome::kHelp: std::fputs(message.toLocal8Bit().constData(), stdout); return 0;
        case OptionsOutcome::kError:
            std::fprintf(stderr, "tolvane-server: %s\n", message.toLocal8Bit().constData());
            return 2;
        case OptionsOutcome::kRun: break;
    }

    // Locals are destroyed in reverse order, so the signal object goes before the server and the
    // log that its handler captures by reference.
    ServerLog log;
    AlertServer server(options, log);
    // SIGTERM, SIGINT or SIGHUP (the console's close on Windows): stop in order.
    tolvane::TerminationSignals shutdownSignals;
    // Without the handlers the server still runs, so this is a warning and not an exit.
    if (!shutdownSignals.Install()) {
        std::fprintf(stderr, "tolvane-server: signal handlers not installed\n");
    }
    QObject::connect(&shutdownSignals, &tolvane::TerminationSignals::terminationRequested, &server,
                     [&](int number) {
                         log.Line("signal " + std::to_string(number));
                         server.Stop();
                     });
    // The event loop ends on the server's stopped signal, not when Stop returns. Both connections
    // are made before Start, so nothing emitted from then on is missed.
    QObject::connect(&server, &AlertServer::stopped, &app, [] { QCoreApplication::exit(0); });

    QString error;
    if (!server.Start(&error)) {
        std::fprintf(stderr, "tolvane-server: cannot listen on port %u: %s\n",
                     static_cast<unsigned>(options.port), error.toLocal8Bit().constData());
        return 1;
    }
    return app.exec();
}
