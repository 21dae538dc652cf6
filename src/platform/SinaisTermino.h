#pragma once

#include <functional>

// The requests to end the program that come as signals (SIGTERM, SIGINT, SIGHUP: a
// shutdown, Ctrl+C, a closed terminal) reach the program as a call on the GUI thread,
// from its event loop, so the program ends as it decides (its databases closed, a sale
// in progress left as it is) instead of inside a signal handler.
//
// The Firebird client library catches SIGINT and SIGTERM itself and, unless a shutdown
// callback refuses, shuts its engine down (every attachment of the process) while the
// program goes on running on dead connections. The callback installed here refuses that
// shutdown and hands the signal to the program instead.
namespace SinaisTermino {

// Installs the handlers (once; a later call only replaces Tratador). Tratador runs on
// the GUI thread with the signal number, once for each signal received; it may be called
// more than once for one signal (the client library and the handler both report it).
// Call before the first database connection, with the application created.
void Instala(std::function<void(int Sinal)> Tratador);

}  // namespace SinaisTermino
