#pragma once
// The store server program: command line, logs, database, listeners, and a clean stop on SIGTERM/SIGINT.
namespace qz::server {

// Runs until stopped; needs the program's QCoreApplication. Exit codes: 0 after a clean stop (or a probe
// that found a server), 1 when the server cannot start (or the probe found none), 2 for a bad command line.
int runServerProgram();

} // namespace qz::server
