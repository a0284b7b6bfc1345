#pragma once
// A refused action's message over the window that refused it, after the debug log line. What a user reads of
// a failure never holds SQL, a column list or the database's address with its user: those go to the log.
#include <exception>

#include <QString>

class QWidget;

void MostraExcecao(QWidget *Dono, const QString &Contexto, const std::exception &e);

// What a failure says of the store: out of reach (its database, or the store server), or neither.
enum class TSemConexao { Nao, Banco, Servidor };
TSemConexao SemConexao(const std::exception &e);

// What a save that could not reach the store says: the sale stays open, to be saved again.
QString MsgVendaSemConexao(TSemConexao aSem);

// The failure's text as a user reads it: a database error without the statement it came from.
QString TextoParaUsuario(const std::exception &e);
