#pragma once
// The question the connection manager asks before it tries a found store server that is not the last one
// used: install it with TConnMgr::SetConfirmaServidor.
#include <QString>

// "Não" is the default answer.
bool ConfirmaServidorEncontrado(const QString &aHost);
