#pragma once
// The remote discovery request of the connection manager, which sits below this layer: an HTTP GET
// (redirects followed) of the service-URL key "autoconninfo" with "chave=" + the key, slash, country and
// language added.
#include <QString>

class TDescobertaRemota;

// The reply body; raises EqzHttp (or the platform's error) on failure.
QString AutoConnInfo(const QString &aChave);

// Fills the remote search's slot with AutoConnInfo (the program does it at start-up, before the first
// search).
void InstalaAutoConnInfo(TDescobertaRemota &aRemota);
